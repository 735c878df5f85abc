# CPU time per solver call, hypervolume ratio and the best ratio that any
# max_size points of the exact front reach, against the label limit, from a
# mospp_sweep CSV.
#   gnuplot -e "input='sweep.csv'; output='sweep.png'" scripts/plot_sweep.gp
if (!exists("input") || !exists("output")) {
  print "usage: gnuplot -e \"input='SWEEP.csv'; output='OUT.png'\" plot_sweep.gp"
  exit status 2
}
if (!exists("title")) title = "CPU time and quality against the label limit"

set terminal pngcairo noenhanced size 900,540 font "sans,11"
set output output
set datafile separator ","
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

plot input skip 1 using 1:2 axes x1y1 with linespoints pt 7 ps 0.8 lw 2 lc rgb "#1f77b4" title "CPU seconds", \
     input skip 1 using 1:4 axes x1y2 with linespoints pt 5 ps 0.8 lw 2 lc rgb "#d62728" title "hypervolume ratio", \
     input skip 1 using 1:5 axes x1y2 with linespoints pt 9 ps 0.8 lw 2 dt 2 lc rgb "#2ca02c" \
       title "best possible ratio"
