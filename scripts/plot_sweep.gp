# CPU time per solver call, hypervolume ratio and the best ratio that any
# max_size points of the exact front reach, against the label limit, from a
# mospp_sweep CSV. Columns are found by their names, and the rows are drawn
# in the order of their limits (rows of one limit are averaged).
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

set terminal pngcairo noenhanced size 900,540 font "sans,11"
set output output
set title title
set key below horizontal
set grid xtics ytics
set xlabel "label limit (max_size)"
set ylabel "CPU seconds per solver call"
set y2label "hypervolume ratio"
set xrange [0:*]
set yrange [0:*]
set y2range [0:1.05]
set ytics nomirror
set y2tics 0.1

plot input using "max_size":"cpu_seconds" smooth unique axes x1y1 with linespoints pt 7 ps 0.8 lw 2 \
       lc rgb "#1f77b4" title "CPU seconds", \
     input using "max_size":"hypervolume_ratio" smooth unique axes x1y2 with linespoints pt 5 ps 0.8 lw 2 \
       lc rgb "#d62728" title "hypervolume ratio", \
     input using "max_size":"best_hypervolume_ratio" smooth unique axes x1y2 with linespoints pt 9 ps 0.8 lw 2 dt 2 \
       lc rgb "#2ca02c" title "best possible ratio"
