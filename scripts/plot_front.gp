# The exact front of a query and a limited front, as a scatter of the two
# objectives, from two mospp_solve CSVs; optionally also the best subset of
# the exact front (mospp_solve --best-subset K), a third CSV `best`.
#   gnuplot -e "exact='exact.csv'; limited='limited.csv'; output='front.png'" scripts/plot_front.gp
#   gnuplot -e "exact='exact.csv'; limited='limited.csv'; best='best.csv'; output='front.png'" scripts/plot_front.gp
if (!exists("exact") || !exists("limited") || !exists("output")) {
  print "usage: gnuplot -e \"exact='EXACT.csv'; limited='LIMITED.csv'; output='OUT.png'\" plot_front.gp"
  exit status 2
}
if (!exists("title")) title = "Exact and limited front"
if (!exists("limited_title")) limited_title = "limited front"
if (!exists("best_title")) best_title = "best subset of the exact front"

set terminal pngcairo noenhanced size 900,640 font "sans,11"
set output output
set datafile separator ","
set title title
set key top right
set grid
set xlabel "first objective"
set ylabel "second objective"

if (exists("best")) {
  plot exact skip 1 using 1:2 with points pt 7 ps 0.5 lc rgb "#7f7f7f" title "exact front (no limit)", \
       limited skip 1 using 1:2 with points pt 6 ps 1.6 lw 2 lc rgb "#d62728" title limited_title, \
       best skip 1 using 1:2 with points pt 4 ps 2.0 lw 2 lc rgb "#2ca02c" title best_title
} else {
  plot exact skip 1 using 1:2 with points pt 7 ps 0.5 lc rgb "#7f7f7f" title "exact front (no limit)", \
       limited skip 1 using 1:2 with points pt 6 ps 1.6 lw 2 lc rgb "#d62728" title limited_title
}
