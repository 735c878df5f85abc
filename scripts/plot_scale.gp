# Time and peak memory against the vertices of the road networks that
# bench/scale.sh roads measured, from its WORK_DIR/scale.dat (columns:
# vertices arcs gen_bin_s gen_bin_mib read_bin_s read_bin_mib read_text_s
# read_text_mib query_s query_mib query_labels; NaN where a run failed), in
# two panels, both axes logarithmic: seconds of generating the binary graph,
# reading it and reading the text; the peak resident MiB of the same runs.
#   gnuplot -c scripts/plot_scale.gp build/scale/scale.dat scale.png [TITLE]
if (ARGC < 2) {
  print "usage: gnuplot -c plot_scale.gp SCALE.dat OUT.png [TITLE]"
  exit status 2
}
input = ARG1
output = ARG2
title = ARGC >= 3 ? ARG3 : "Road networks of mospp_generate: time and memory against the vertices"
undefine STATS_*
stats input using 1 nooutput
if (!exists("STATS_records") || STATS_records < 1) {
  print "plot_scale.gp: no rows read from '".input."'"
  exit status 1
}
set terminal pngcairo noenhanced size 1100,480 font ",10"
set output output
set multiplot layout 1,2 title title
set logscale xy
set xrange [5e5:5e7]
set grid
set key top left
set xlabel "vertices"
set format x "%.0s%c"
set ylabel "seconds (wall clock)"
plot input using 1:3 with linespoints lw 2 pt 7 lc rgb "#0072B2" title "generate, binary", \
     input using 1:5 with linespoints lw 2 pt 5 lc rgb "#009E73" title "read binary", \
     input using 1:7 with linespoints lw 2 pt 9 lc rgb "#D55E00" title "read text"
set ylabel "peak resident MiB"
set key bottom right
plot input using 1:4 with linespoints lw 2 pt 7 lc rgb "#0072B2" title "generate, binary", \
     input using 1:6 with linespoints lw 2 pt 5 lc rgb "#009E73" title "read binary", \
     input using 1:8 with linespoints lw 2 pt 9 lc rgb "#D55E00" title "read text", \
     input using 1:10 with linespoints lw 2 pt 11 lc rgb "#CC79A7" title "exact corner to corner, at its time limit", \
     input using 1:(1.5e9 / 1048576) with lines dt 2 lc rgb "#999999" title "1.5 GB"
unset multiplot
