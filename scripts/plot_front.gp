# The exact front of a query and a limited front, as a scatter of the two
# objectives, from two mospp_solve CSVs.
#   gnuplot -e "exact='exact.csv'; limited='limited.csv'; output='front.png'" scripts/plot_front.gp
if (!exists("exact") || !exists("limited") || !exists("output")) {
  print "usage: gnuplot -e \"exact='EXACT.csv'; limited='LIMITED.csv'; output='OUT.png'\" plot_front.gp"
  exit status 2
}
if (!exists("title")) title = "Exact and limited front"
if (!exists("limited_title")) limited_title = "limited front"

set terminal pngcairo noenhanced size 900,640 font "sans,11"
set output output
set datafile separator ","
set title title
set key top right
set grid
set xlabel "first objective"
set ylabel "second objective"

plot exact skip 1 using 1:2 with points pt 7 ps 0.5 lc rgb "#7f7f7f" title "exact front (no limit)", \
     limited skip 1 using 1:2 with points pt 6 ps 1.6 lw 2 lc rgb "#d62728" title limited_title
