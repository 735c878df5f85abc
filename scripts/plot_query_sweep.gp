# The label limit across a query set: the median hypervolume ratio against
# the limit, one curve per rule with the band between its first and third
# quartile, and the ceiling (the median of the best ratio that as many
# points of the exact front reach), from the summary of
# mospp_sweep --queries (--summary FILE, or mospp_sweep summarize ROWS...).
# Needs plot_common.gp beside it.
#   gnuplot -c scripts/plot_query_sweep.gp SUMMARY.csv OUT.png [TITLE]
#   gnuplot -e "input='summary.csv'; output='out.png'" scripts/plot_query_sweep.gp
# The picture is written only once the input has been read.
if (ARGC >= 2) { input = ARG1; output = ARG2 }
if (ARGC >= 3) { title = ARG3 }
if (!exists("input") || !exists("output")) {
  print "usage: gnuplot -c plot_query_sweep.gp SUMMARY.csv OUT.png [TITLE]"
  exit status 2
}
if (!exists("title")) title = "Hypervolume ratio across the queries against the label limit"

set datafile separator ","
set datafile columnheaders
undefine STATS_*
stats input using "max_size" nooutput
if (!exists("STATS_records") || STATS_records < 1) {
  print "plot_query_sweep.gp: no rows read from '".input."'"
  exit status 1
}
directory_of(path, i) = i < 1 ? "." : (path[i:i] eq "/" ? path[1:i - 1] : directory_of(path, i - 1))
load directory_of(ARG0, strlen(ARG0)) . "/plot_common.gp"

if (exists("terminal")) { eval "set terminal " . terminal } else { set terminal pngcairo noenhanced size 1000,600 font "sans,11" }
set output output
set datafile missing NaN
set title title
set key inside right bottom vertical opaque
set logscale x
set xlabel "label limit (max_size)"
set ylabel "hypervolume ratio (median, band: quartiles)"
set yrange [0:1.05]
set grid
set style fill transparent solid 0.18 noborder

# The ceiling is the same for every rule: drawn from the first rule's rows.
first_rule = word(rules, 1)
plot for [i = 1:rule_count] input using "max_size":(of_rule(word(rules, i), "hypervolume_ratio_q1")):(of_rule(word(rules, i), "hypervolume_ratio_q3")) \
       with filledcurves lc rgb rule_colour(word(rules, i)) notitle, \
     for [i = 1:rule_count] input using "max_size":(of_rule(word(rules, i), "hypervolume_ratio_median")) \
       with linespoints lw 2 pt rule_point(word(rules, i)) lc rgb rule_colour(word(rules, i)) title rule_title(word(rules, i)), \
     input using "max_size":(of_rule(first_rule, "best_hypervolume_ratio_median")) \
       with lines dt 2 lw 2 lc rgb "#444444" title "ceiling: best ratio of max_size exact points (median)"
