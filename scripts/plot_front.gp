# The exact front of a query and a limited front, as a scatter of the two
# objectives, from two mospp_solve CSVs; the legend names the label limit.
# Optionally also the best subset of the exact front (mospp_solve
# --best-subset K), a third CSV `best`.
#   gnuplot -e "exact='exact.csv'; limited='limited.csv'; limit=10; output='front.png'" scripts/plot_front.gp
#   gnuplot -e "exact='exact.csv'; limited='limited.csv'; best='best.csv'; limit=10; output='front.png'" scripts/plot_front.gp
#   gnuplot -c scripts/plot_front.gp exact.csv limited.csv 10 front.png [TITLE [BEST.csv]]
# `limited_title` in place of `limit` sets the whole legend entry. The
# picture is written only once the inputs have been read.
if (ARGC >= 4) { exact = ARG1; limited = ARG2; limit = ARG3; output = ARG4 }
if (ARGC >= 5) { title = ARG5 }
if (ARGC >= 6) { best = ARG6 }
if (!exists("exact") || !exists("limited") || !exists("output") || (!exists("limit") && !exists("limited_title"))) {
  print "usage: gnuplot -e \"exact='EXACT.csv'; limited='LIMITED.csv'; [best='BEST.csv';] limit=K; output='OUT.png'\" plot_front.gp"
  print "   or: gnuplot -c plot_front.gp EXACT.csv LIMITED.csv K OUT.png [TITLE [BEST.csv]]"
  exit status 2
}
if (!exists("title")) title = "Exact and limited front"
if (!exists("limited_title")) limited_title = sprintf("front under the limit max_size %s", "".limit)
if (!exists("best_title")) {
  best_title = exists("limit") ? sprintf("best %s points of the exact front", "".limit) : "best subset of the exact front"
}

set datafile separator ","
set datafile columnheaders
do for [file in (exists("best") ? "exact limited best" : "exact limited")] {
  undefine STATS_*
  name = value(file)
  stats name using 1 nooutput
  if (!exists("STATS_records") || STATS_records < 1) {
    print "plot_front.gp: no solutions read from '".name."'"
    exit status 1
  }
}

set terminal pngcairo noenhanced size 900,640 font "sans,11"
set output output
set title title
set key top right
set grid
set xlabel "first objective"
set ylabel "second objective"

if (exists("best")) {
  plot exact using "first":"second" with points pt 7 ps 0.5 lc rgb "#7f7f7f" title "exact front (no limit)", \
       limited using "first":"second" with points pt 6 ps 1.6 lw 2 lc rgb "#d62728" title limited_title, \
       best using "first":"second" with points pt 4 ps 2.0 lw 2 lc rgb "#2ca02c" title best_title
} else {
  plot exact using "first":"second" with points pt 7 ps 0.5 lc rgb "#7f7f7f" title "exact front (no limit)", \
       limited using "first":"second" with points pt 6 ps 1.6 lw 2 lc rgb "#d62728" title limited_title
}
