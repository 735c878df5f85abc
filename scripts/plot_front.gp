# The exact front of a query and a limited front, as a scatter of the two
# objectives, from two mospp_solve CSVs; the legend names the label limit.
# Optionally also the best subset of the exact front (mospp_solve
# --best-subset K), a third CSV `best`. When points of the limited front
# crowd so that their markers merge (at the front's knee, typically), a
# second panel shows that part enlarged, framed by a box in the first.
#   gnuplot -e "exact='exact.csv'; limited='limited.csv'; limit=10; output='front.png'" scripts/plot_front.gp
#   gnuplot -e "exact='exact.csv'; limited='limited.csv'; best='best.csv'; limit=10; output='front.png'" scripts/plot_front.gp
#   gnuplot -c scripts/plot_front.gp exact.csv limited.csv 10 front.png [TITLE [BEST.csv [FIRST [SECOND]]]]
# `limited_title` in place of `limit` sets the whole legend entry. The axes
# are named `first_name` and `second_name` (FIRST and SECOND): by default the
# instance format's "distance" and "length"; for a DIMACS pair, what its two
# files hold. BEST.csv may be "" for none. The picture is written only once
# the inputs have been read.
if (ARGC >= 4) { exact = ARG1; limited = ARG2; limit = ARG3; output = ARG4 }
if (ARGC >= 5) { title = ARG5 }
if (ARGC >= 6 && strlen(ARG6) > 0) { best = ARG6 }
if (ARGC >= 7) { first_name = ARG7 }
if (ARGC >= 8) { second_name = ARG8 }
if (!exists("exact") || !exists("limited") || !exists("output") || (!exists("limit") && !exists("limited_title"))) {
  print "usage: gnuplot -e \"exact='EXACT.csv'; limited='LIMITED.csv'; [best='BEST.csv';] limit=K; output='OUT.png'\" plot_front.gp"
  print "   or: gnuplot -c plot_front.gp EXACT.csv LIMITED.csv K OUT.png [TITLE [BEST.csv [FIRST [SECOND]]]]"
  exit status 2
}
if (!exists("title")) title = "Exact and limited front"
if (!exists("first_name")) first_name = "distance"
if (!exists("second_name")) second_name = "length"

set datafile separator ","
set datafile columnheaders
# Every input has rows; the ranges of the picture are those of all points.
x_low = 1e300; x_high = -1e300; y_low = 1e300; y_high = -1e300
do for [file in (exists("best") ? "exact limited best" : "exact limited")] {
  undefine STATS_*
  name = value(file)
  stats name using "first" nooutput
  if (!exists("STATS_records") || STATS_records < 1) {
    print "plot_front.gp: no solutions read from '".name."'"
    exit status 1
  }
  eval file."_count = STATS_records"
  x_low = STATS_min < x_low ? STATS_min : x_low
  x_high = STATS_max > x_high ? STATS_max : x_high
  stats name using "second" nooutput
  y_low = STATS_min < y_low ? STATS_min : y_low
  y_high = STATS_max > y_high ? STATS_max : y_high
}
plural(n, what) = sprintf("%d %s%s", n, what, n == 1 ? "" : "s")
if (!exists("limited_title")) {
  limited_title = sprintf("front under the limit max_size %s (%s)", "".limit, plural(limited_count, "point"))
}
if (!exists("best_title")) {
  best_title = exists("limit") ? sprintf("best %s points of the exact front", "".limit) : "best subset of the exact front"
}
exact_title = sprintf("exact front (no limit, %s)", plural(exact_count, "point"))

# Where the limited front crowds: the longest run of its points, in the
# order of the CSV (ascending first cost, so neighbours along the front),
# each of which lies within a marker's width (12 pixels of the first panel)
# of the one before in both directions. When such a run holds at least three
# points and its box spans less than a quarter of the picture each way, the
# second panel shows that box, with a margin.
pixel_x = (x_high > x_low ? x_high - x_low : 1) / 780.0
pixel_y = (y_high > y_low ? y_high - y_low : 1) / 540.0
overlaps(x, y) = abs(x - previous_x) < 12 * pixel_x && abs(y - previous_y) < 12 * pixel_y
lower(a, b) = a < b ? a : b
higher(a, b) = a > b ? a : b
run = 0; crowd_count = 0; previous_x = 0; previous_y = 0
stats limited using (point_x = column("first"), point_y = column("second"), \
  (run > 0 && overlaps(point_x, point_y)) \
    ? (run = run + 1, run_x_low = lower(run_x_low, point_x), run_x_high = higher(run_x_high, point_x), \
       run_y_low = lower(run_y_low, point_y), run_y_high = higher(run_y_high, point_y)) \
    : (run = 1, run_x_low = point_x, run_x_high = point_x, run_y_low = point_y, run_y_high = point_y), \
  run > crowd_count \
    ? (crowd_count = run, box_x_low = run_x_low, box_x_high = run_x_high, \
       box_y_low = run_y_low, box_y_high = run_y_high) : 0, \
  previous_x = point_x, previous_y = point_y, 0) nooutput
x_range = x_high > x_low ? x_high - x_low : 1
y_range = y_high > y_low ? y_high - y_low : 1
zoom = crowd_count >= 3 && box_x_high - box_x_low < x_range / 4 && box_y_high - box_y_low < y_range / 4
if (zoom) {
  # A margin of a fifth of the box, and at least a fiftieth of the picture.
  x_margin = higher((box_x_high - box_x_low) / 5, x_range / 50)
  y_margin = higher((box_y_high - box_y_low) / 5, y_range / 50)
  box_x_low = box_x_low - x_margin; box_x_high = box_x_high + x_margin
  box_y_low = box_y_low - y_margin; box_y_high = box_y_high + y_margin
}

# `terminal` replaces the PNG terminal, e.g. terminal='pdfcairo noenhanced
# size 8in,5in' for a paper, or terminal='dumb noenhanced size 160,50'.
if (exists("terminal")) { eval "set terminal " . terminal } else { set terminal pngcairo noenhanced size (zoom ? 1400 : 900),640 font "sans,11" }
set output output
set grid
set xlabel first_name
set ylabel second_name
set key top right spacing 1.3

exact_style = "with points pt 7 ps 0.5 lc rgb '#7f7f7f'"
limited_style = "with points pt 6 ps 1.8 lw 2 lc rgb '#D55E00'"
best_style = "with points pt 4 ps 2.0 lw 2 lc rgb '#0072B2'"
if (!zoom) {
  set title title
  if (exists("best")) {
    plot exact using "first":"second" @exact_style title exact_title, \
         limited using "first":"second" @limited_style title limited_title, \
         best using "first":"second" @best_style title best_title
  } else {
    plot exact using "first":"second" @exact_style title exact_title, \
         limited using "first":"second" @limited_style title limited_title
  }
} else {
  set multiplot title title
  set origin 0, 0
  set size 0.6, 0.96
  set object 1 rectangle from box_x_low, box_y_low to box_x_high, box_y_high front fillstyle empty border lc rgb "#000000" lw 1.5
  set title "the whole front; the box is enlarged on the right"
  if (exists("best")) {
    plot exact using "first":"second" @exact_style title exact_title, \
         limited using "first":"second" @limited_style title limited_title, \
         best using "first":"second" @best_style title best_title
  } else {
    plot exact using "first":"second" @exact_style title exact_title, \
         limited using "first":"second" @limited_style title limited_title
  }
  unset object 1
  set origin 0.6, 0
  set size 0.4, 0.96
  set title sprintf("the box, enlarged: %s of the limited front", plural(crowd_count, "point"))
  set xrange [box_x_low:box_x_high]
  set yrange [box_y_low:box_y_high]
  # About four labelled tics across the narrow panel: a step of 1, 2 or 5
  # times a power of ten.
  decade(r) = 10 ** floor(log10(r))
  nice_step(r) = r / 4 / decade(r / 4) < 2 ? decade(r / 4) : (r / 4 / decade(r / 4) < 5 ? 2 * decade(r / 4) : 5 * decade(r / 4))
  set xtics nice_step(box_x_high - box_x_low)
  set ytics nice_step(box_y_high - box_y_low)
  set border lw 1.5
  unset key
  if (exists("best")) {
    plot exact using "first":"second" with points pt 7 ps 0.7 lc rgb "#7f7f7f", \
         limited using "first":"second" @limited_style, \
         best using "first":"second" @best_style
  } else {
    plot exact using "first":"second" with points pt 7 ps 0.7 lc rgb "#7f7f7f", \
         limited using "first":"second" @limited_style
  }
  unset multiplot
}
