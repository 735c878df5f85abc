# CPU time per solver call, hypervolume ratio and the best ratio that any
# max_size points of the exact front reach, against the label limit, from a
# mospp_sweep CSV. Columns are found by their names (the CPU time is the
# runs' median, cpu_seconds_median, when the file has it, else their mean,
# cpu_seconds), comment lines ('#' first) are skipped, and the rows are drawn
# in the order of their limits (rows of one rule and limit, from several
# queries, are averaged). A sweep of one rule gives one curve for each
# measure; a sweep of several rules (--rule repeated, or all) one CPU curve
# and one ratio curve for each rule, in the rule's colour of plot_rules.gp.
# The CPU time belongs to the left axis, the ratios to the right one. Needs
# plot_common.gp beside it.
#   gnuplot -e "input='sweep.csv'; output='sweep.png'" scripts/plot_sweep.gp
#   gnuplot -c scripts/plot_sweep.gp sweep.csv sweep.png [TITLE]
# The picture is written only once the input has been read.
if (ARGC >= 2) { input = ARG1; output = ARG2 }
if (ARGC >= 3) { title = ARG3 }
if (!exists("input") || !exists("output")) {
  print "usage: gnuplot -e \"input='SWEEP.csv'; output='OUT.png'\" plot_sweep.gp"
  print "   or: gnuplot -c plot_sweep.gp SWEEP.csv OUT.png [TITLE]"
  exit status 2
}
if (!exists("title")) title = "CPU time and quality against the label limit"

set datafile separator ","
set datafile columnheaders
undefine STATS_*
stats input using "max_size" nooutput
if (!exists("STATS_records") || STATS_records < 1) {
  print "plot_sweep.gp: no rows read from '".input."'"
  exit status 1
}
directory_of(path, i) = i < 1 ? "." : (path[i:i] eq "/" ? path[1:i - 1] : directory_of(path, i - 1))
load directory_of(ARG0, strlen(ARG0)) . "/plot_common.gp"
# The median CPU time of a row's runs where the sweep gives it (a load on
# the machine that comes and goes moves it less than the mean), else the mean.
has_median = 0
stats input every ::0::0 using (has_median = sum [i = 1:200] (columnhead(i) eq "cpu_seconds_median" ? 1 : 0), 0) nooutput
cpu_column = has_median ? "cpu_seconds_median" : "cpu_seconds"
cpu_what = has_median ? "median" : "mean"

# `terminal` replaces the PNG terminal, e.g. terminal='pdfcairo noenhanced
# size 8in,5in' for a paper, or terminal='dumb noenhanced size 160,50'.
if (exists("terminal")) { eval "set terminal " . terminal } else { set terminal pngcairo noenhanced size (rule_count == 1 ? 900 : 1200),600 font "sans,11" }
set output output
# Rows of the other rules are missing points, and the lines go on across them.
set datafile missing NaN
set title title
# The legend below the axis label, one entry a line for one rule; beside the
# graph for several.
if (rule_count == 1) {
  set key outside below center vertical Left reverse samplen 4 spacing 1.2 height 1.5
} else {
  set key outside right center vertical Left reverse samplen 4 spacing 1.2
}
set grid xtics ytics
set xlabel "label limit (max_size)"
set ylabel sprintf("%s CPU milliseconds per solver call (solid lines)", cpu_what)
set y2label "hypervolume ratio (dashed lines)"
set xrange [0:*]
set yrange [0:*]
set y2range [0:1.05]
set ytics nomirror
set y2tics 0.1

first_rule = word(rules, 1)
milliseconds(rule) = 1000 * of_rule(rule, cpu_column)
if (rule_count == 1) {
  plot input using "max_size":(milliseconds(first_rule)) smooth unique axes x1y1 with linespoints pt 7 ps 0.8 lw 2 \
         lc rgb "#0072B2" title cpu_what." CPU ms per call (left axis)", \
       input using "max_size":(of_rule(first_rule, "hypervolume_ratio")) smooth unique axes x1y2 \
         with linespoints pt 5 ps 0.8 lw 2 dt 2 lc rgb "#D55E00" title "hypervolume ratio, rule ".first_rule." (right axis)", \
       input using "max_size":(of_rule(first_rule, "best_hypervolume_ratio")) smooth unique axes x1y2 \
         with linespoints pt 9 ps 0.8 lw 2 dt 3 lc rgb "#009E73" title "best possible ratio (right axis)"
} else {
  plot input using "max_size":(of_rule(first_rule, "best_hypervolume_ratio")) smooth unique axes x1y2 \
         with lines lw 9 lc rgb "#C8C8C8" title "best possible ratio (right axis)", \
       for [i = 1:rule_count] input using "max_size":(milliseconds(word(rules, i))) smooth unique axes x1y1 \
         with linespoints pt rule_point(word(rules, i)) ps 0.7 lw 1.5 lc rgb rule_colour(word(rules, i)) \
         title rule_title(word(rules, i)).": ".cpu_what." CPU ms (left)", \
       for [i = 1:rule_count] input using "max_size":(of_rule(word(rules, i), "hypervolume_ratio")) smooth unique \
         axes x1y2 with linespoints pt rule_point(word(rules, i)) ps 0.7 lw 2 dt 2 lc rgb rule_colour(word(rules, i)) \
         title rule_title(word(rules, i)).": ratio (right)"
}
