# The hypervolume ratio of every replacement rule against the best ratio that
# any max_size points of the exact front reach, over the label limits, from a
# mospp_sweep CSV with several rules (mospp_sweep --rule all). Columns are
# found by their names in the header.
#   gnuplot -e "input='rules.csv'; output='rules.png'" scripts/plot_rules.gp
if (!exists("input") || !exists("output")) {
  print "usage: gnuplot -e \"input='SWEEP.csv'; output='OUT.png'\" plot_rules.gp"
  exit status 2
}
if (!exists("title")) title = "Hypervolume ratio of each replacement rule against the best possible"

set terminal pngcairo noenhanced size 900,540 font "sans,11"
set output output
set datafile separator ","
set datafile columnheaders
# Rows of the other rules are skipped, and the lines go on across them.
set datafile missing NaN
set title title
set key below horizontal
set grid xtics ytics
set xlabel "label limit (max_size)"
set ylabel "hypervolume ratio"
set xrange [0:*]
set yrange [0:1.05]
set ytics 0.1

# The value of column `name` in the rows of `rule`, else undefined.
of_rule(rule, name) = strcol("rule") eq rule ? column(name) : NaN

plot input using "max_size":(of_rule("geometric", "best_hypervolume_ratio")) \
       with linespoints pt 9 ps 0.8 lw 2 dt 2 lc rgb "#2ca02c" title "best possible ratio", \
     input using "max_size":(of_rule("geometric", "hypervolume_ratio")) \
       with linespoints pt 7 ps 0.8 lw 2 lc rgb "#d62728" title "geometric (default)", \
     input using "max_size":(of_rule("hypervolume", "hypervolume_ratio")) \
       with linespoints pt 5 ps 0.8 lw 2 lc rgb "#1f77b4" title "hypervolume", \
     input using "max_size":(of_rule("crowding", "hypervolume_ratio")) \
       with linespoints pt 13 ps 0.8 lw 2 lc rgb "#9467bd" title "crowding"
