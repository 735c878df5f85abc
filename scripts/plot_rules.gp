# The hypervolume ratio of every replacement rule against the best ratio that
# any max_size points of the exact front reach, over the label limits, from a
# mospp_sweep CSV with several rules (mospp_sweep --rule all). Columns are
# found by their names in the header; rules missing from the file draw
# nothing.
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

set terminal pngcairo noenhanced size 960,600 font "sans,11"
set output output
# Rows of the other rules are skipped, and the lines go on across them.
set datafile missing NaN
set title title
set key below horizontal maxrows 2 width 2
set grid xtics ytics
set xlabel "label limit (max_size)"
set ylabel "hypervolume ratio"
set xrange [0:*]
set yrange [0:1.05]
set ytics 0.1

# The value of column `name` in the rows of `rule`, else NaN.
of_rule(rule, name) = strcol("rule") eq rule ? column(name) : NaN

# One colour per score; the appended list dashed, the sorted list solid. The
# ceiling is a wide pale band under them.
rules = "geometric hypervolume crowding geometric-sorted hypervolume-sorted crowding-sorted"
colour(i) = word("#d62728 #1f77b4 #9467bd #d62728 #1f77b4 #9467bd", i)
point(i) = int(word("7 5 13 6 4 12", i))
dash(i) = i <= 3 ? 2 : 1
label(i) = word(rules, i) . (i == 1 ? " (default)" : "")

plot input using "max_size":(of_rule("geometric", "best_hypervolume_ratio")) \
       with lines lw 7 lc rgb "#902ca02c" title "best possible ratio", \
     for [i = 1:words(rules)] input using "max_size":(of_rule(word(rules, i), "hypervolume_ratio")) \
       with linespoints pt point(i) ps 0.7 lw 2 dt dash(i) lc rgb colour(i) title label(i)
