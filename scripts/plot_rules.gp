# The hypervolume ratio of every replacement rule against the best ratio that
# any max_size points of the exact front reach, over the label limits, from a
# mospp_sweep CSV with several rules (mospp_sweep --rule all). Columns are
# found by their names in the header; one curve for each rule the file holds,
# drawn in the order of the limits (rows of one rule and limit, from several
# queries or runs, are averaged). Needs plot_common.gp beside it.
#   gnuplot -e "input='rules.csv'; output='rules.png'" scripts/plot_rules.gp
#   gnuplot -c scripts/plot_rules.gp rules.csv rules.png [TITLE]
# The picture is written only once the input has been read.
if (ARGC >= 2) { input = ARG1; output = ARG2 }
if (ARGC >= 3) { title = ARG3 }
if (!exists("input") || !exists("output")) {
  print "usage: gnuplot -e \"input='SWEEP.csv'; output='OUT.png'\" plot_rules.gp"
  print "   or: gnuplot -c plot_rules.gp SWEEP.csv OUT.png [TITLE]"
  exit status 2
}
if (!exists("title")) title = "Hypervolume ratio of each replacement rule against the best possible"

set datafile separator ","
set datafile columnheaders
undefine STATS_*
stats input using "max_size" nooutput
if (!exists("STATS_records") || STATS_records < 1) {
  print "plot_rules.gp: no rows read from '".input."'"
  exit status 1
}
directory_of(path, i) = i < 1 ? "." : (path[i:i] eq "/" ? path[1:i - 1] : directory_of(path, i - 1))
load directory_of(ARG0, strlen(ARG0)) . "/plot_common.gp"

# `terminal` replaces the PNG terminal, e.g. terminal='pdfcairo noenhanced
# size 8in,5in' for a paper, or terminal='dumb noenhanced size 160,50'.
if (exists("terminal")) { eval "set terminal " . terminal } else { set terminal pngcairo noenhanced size 1000,600 font "sans,11" }
set output output
# Rows of the other rules are missing points, and the lines go on across them.
set datafile missing NaN
set title title
# The legend beside the graph, in the order of the rules in the file, and
# apart from the axis label below it.
set key outside right center vertical Left reverse samplen 3 spacing 1.3
set grid xtics ytics
set xlabel "label limit (max_size)"
set ylabel "hypervolume ratio"
set xrange [0:*]
set yrange [0:1.05]
set ytics 0.1

# The ceiling is a wide pale band under the rules; the rows of the first rule
# carry it (it is the same for every rule). Every rule's line is solid; a
# wider line under a narrower one keeps both visible where two rules give the
# same ratios.
first_rule = word(rules, 1)
width(i) = 1.25 + 1.5 * (rule_count - i) / rule_count
plot input using "max_size":(of_rule(first_rule, "best_hypervolume_ratio")) smooth unique \
       with lines lw 9 lc rgb "#C8C8C8" title "best possible ratio", \
     for [i = 1:rule_count] input using "max_size":(of_rule(word(rules, i), "hypervolume_ratio")) smooth unique \
       with linespoints pt rule_point(word(rules, i)) ps 1.1 pi 2 lw width(i) lc rgb rule_colour(word(rules, i)) \
       title rule_title(word(rules, i))
