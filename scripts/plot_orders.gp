# The two orders of the bounded search against the label limit, over a query
# set: (left) the median CPU time per query of each order and rule against the
# limit, log-log, with the exact front's median time as a horizontal line;
# (right) the median hypervolume ratio with the band between the first and
# third quartile (of the first rule of the file, for legibility), and the ceiling (the median best ratio that as many points
# of the exact front reach). Reads the rows of mospp_sweep --queries (with
# --order all), columns by name. A search stopped at --time-limit counts in
# the time at the time it ran (so a median is then a lower bound) and is left
# out of the ratios, as in the summary; the titles say how many stopped.
# With rows of --epsilons (rule 'epsilon=E', no limit), a third panel draws
# quality against time: the median hypervolume ratio against the median CPU
# time of each order's limits and of each epsilon, and the exact front's
# median time as a vertical line.
# Needs plot_common.gp beside it.
#   gnuplot -c scripts/plot_orders.gp ROWS.csv OUT.png [TITLE]
#   gnuplot -e "input='rows.csv'; output='out.png'" scripts/plot_orders.gp
# Set `rule='NAME'` (-e) to draw one rule of the file only, `dump=1` to print
# the medians and quartiles drawn (order rule limit ms q1 median q3 ceiling
# stopped rows).
if (ARGC >= 2) { input = ARG1; output = ARG2 }
if (ARGC >= 3) { title = ARG3 }
if (!exists("input") || !exists("output")) {
  print "usage: gnuplot -c plot_orders.gp ROWS.csv OUT.png [TITLE]"
  exit status 2
}
if (!exists("title")) title = "The two orders of the bounded search against the label limit"

set datafile separator ","
set datafile columnheaders
undefine STATS_*
stats input using "max_size" nooutput
if (!exists("STATS_records") || STATS_records < 1) {
  print "plot_orders.gp: no rows read from '".input."'"
  exit status 1
}
directory_of(path, i) = i < 1 ? "." : (path[i:i] eq "/" ? path[1:i - 1] : directory_of(path, i - 1))
load directory_of(ARG0, strlen(ARG0)) . "/plot_common.gp"
# The approximate fronts' rows (rule 'epsilon=E') apart from the rules.
eps_rules = ""
cap_rules = ""
do for [i = 1:words(rules)] {
  r = word(rules, i)
  if (strstrt(r, "epsilon=") == 1) { eps_rules = eps_rules . " " . r } else { cap_rules = cap_rules . " " . r }
}
rules = cap_rules
rule_count = words(rules)
is_cap(x) = strstrt(strcol("rule"), "epsilon=") != 1
if (exists("rule")) { rules = " " . rule; rule_count = 1 }

# The header line (the first that is not a comment) must name the order.
header = system(sprintf("sed -n '/^[^#]/{s/\\r$//;p;q;}' '%s'", input))
if (strstrt("," . header . ",", ",order,") == 0) {
  print "plot_orders.gp: '".input."' has no column 'order' (run mospp_sweep with --order)"
  exit status 1
}
# The orders and the limits of the file, in the order they first appear.
orders = ""
limits = ""
undefine STATS_*
stats input using (!is_cap(0) ? 0 : (order_seen = strcol("order"), limit_seen = sprintf("%d", column("max_size")), \
                   word_index(orders, order_seen, 1) == 0 ? (orders = orders . " " . order_seen) : 0, \
                   word_index(limits, limit_seen, 1) == 0 ? (limits = limits . " " . limit_seen) : 0), 0) nooutput
order_colour(order) = order eq "index" ? "#D55E00" : (order eq "lexicographic" ? "#0072B2" : "#009E73")
# A rule's dash and marker: solid and filled for the first rule, dashed and open for the next.
rule_dash(i) = i == 1 ? 1 : 2
rule_mark(i) = i == 1 ? 7 : 6

is_row(o, r, k) = strcol("order") eq o && strcol("rule") eq r && column("max_size") == k
# Searches and stopped searches per order.
count_line = ""
do for [j = 1:words(orders)] {
  o = word(orders, j)
  undefine STATS_*
  stats input using (strcol("order") eq o && word_index(rules, strcol("rule"), 1) > 0 ? 1 : 0):\
                    (strcol("order") eq o && word_index(rules, strcol("rule"), 1) > 0 && strcol("stopped") eq "true" ? 1 : 0) nooutput
  count_line = count_line . sprintf("%s%s: %d of %d searches stopped at the time limit", \
                                    j > 1 ? "; " : "", o, int(STATS_sum_y), int(STATS_sum_x))
}

# One line a (order, rule, limit): medians of the time in ms (all rows) and
# quartiles of the ratio (rows not stopped) and the median ceiling, NaN for none.
set print $table
do for [j = 1:words(orders)] {
  do for [i = 1:rule_count] {
    do for [l = 1:words(limits)] {
      o = word(orders, j); r = word(rules, i); k = int(word(limits, l))
      undefine STATS_*
      stats input using (is_row(o, r, k) ? 1 : 0):(is_row(o, r, k) && strcol("stopped") ne "true" ? 1 : 0) nooutput
      all_rows = int(STATS_sum_x); kept_rows = int(STATS_sum_y)
      t = NaN; q1 = NaN; q2 = NaN; q3 = NaN; c = NaN
      if (all_rows > 0) {
        stats input using (is_row(o, r, k) ? 1000 * column("cpu_seconds") : 1/0) nooutput
        t = STATS_median
      }
      if (kept_rows > 0) {
        stats input using (is_row(o, r, k) && strcol("stopped") ne "true" ? column("hypervolume_ratio") : 1/0) nooutput
        q1 = STATS_lo_quartile; q2 = STATS_median; q3 = STATS_up_quartile
      }
      if (all_rows > 0) {
        # The ceiling is the exact front's: from every row of the rule and limit, whatever the order.
        stats input using (strcol("rule") eq r && column("max_size") == k ? column("best_hypervolume_ratio") : 1/0) nooutput
        c = STATS_median
      }
      print sprintf("%s %s %d %g %g %g %g %g %d %d", o, r, k, t, q1, q2, q3, c, all_rows - kept_rows, all_rows)
    }
  }
}
unset print
if (exists("dump")) { print $table }
# One line an epsilon: its value, the median time in ms, the quartiles of the
# ratio (rows not stopped), stopped rows and rows.
set print $eps_table
do for [i = 1:words(eps_rules)] {
  r = word(eps_rules, i)
  undefine STATS_*
  stats input using (strcol("rule") eq r ? 1 : 0):(strcol("rule") eq r && strcol("stopped") ne "true" ? 1 : 0) nooutput
  all_rows = int(STATS_sum_x); kept_rows = int(STATS_sum_y)
  t = NaN; q1 = NaN; q2 = NaN; q3 = NaN
  if (all_rows > 0) {
    stats input using (strcol("rule") eq r ? 1000 * column("cpu_seconds") : 1/0) nooutput
    t = STATS_median
  }
  if (kept_rows > 0) {
    stats input using (strcol("rule") eq r && strcol("stopped") ne "true" ? column("hypervolume_ratio") : 1/0) nooutput
    q1 = STATS_lo_quartile; q2 = STATS_median; q3 = STATS_up_quartile
  }
  print sprintf("%s %g %g %g %g %d %d", r[9:], t, q1, q2, q3, all_rows - kept_rows, all_rows)
}
unset print
if (exists("dump") && words(eps_rules) > 0) { print $eps_table }
# The exact front's median time: one row a query (the first order, rule and limit).
o = word(orders, 1); r = word(rules, 1); k = int(word(limits, 1))
stats input using (is_row(o, r, k) ? 1000 * column("exact_cpu_seconds") : 1/0) nooutput
exact_ms = STATS_median
query_count = STATS_records

set datafile separator whitespace
unset datafile columnheaders
set datafile missing NaN
of(o, r, c) = strcol(1) eq o && strcol(2) eq r ? column(c) : NaN

panels = words(eps_rules) > 0 ? 3 : 2
if (exists("terminal")) { eval "set terminal " . terminal } else { eval sprintf("set terminal pngcairo noenhanced size %d,600 font \"sans,11\"", 700 * panels) }
set output output
set multiplot layout 1,panels title sprintf("%s\n%d queries; %s", title, query_count, count_line)
set grid
set logscale x
set xlabel "label limit K (max_size)"
set xtics (1, 2, 3, 5, 10, 20, 50, 100, 200, 500, 1000)
smallest = int(word(limits, 1)); largest = smallest
do for [l = 1:words(limits)] { k = int(word(limits, l)); smallest = k < smallest ? k : smallest; largest = k > largest ? k : largest }
if (largest > smallest) { set xrange [smallest / 1.15 : largest * 1.15] }
# "stopped/searches" beside the first rule's points where searches stopped.
stopped_label(o, r) = strcol(1) eq o && strcol(2) eq r && column(9) > 0 ? sprintf("%d/%d", column(9), column(10)) : ""

set title "median CPU time per query (n/m: n of m searches stopped, counted at the time they ran)"
set logscale y
set ylabel "median CPU milliseconds per query (log)"
set key outside bottom center horizontal maxrows 3
plot for [j = 1:words(orders)] for [i = 1:rule_count] $table using 3:(of(word(orders, j), word(rules, i), 4)) \
       with linespoints lw 2 dt rule_dash(i) pt rule_mark(i) lc rgb order_colour(word(orders, j)) \
       title word(orders, j) . " order, " . rule_title(word(rules, i)), \
     for [j = 1:words(orders)] $table using 3:(of(word(orders, j), word(rules, 1), 4)):(stopped_label(word(orders, j), word(rules, 1))) \
       with labels offset 0,1 font ",9" tc rgb order_colour(word(orders, j)) notitle, \
     exact_ms with lines lw 2 dt 3 lc rgb "#000000" title sprintf("exact front (median %.3g ms)", exact_ms)

set title "hypervolume ratio (median; band: quartiles, " . word(rules, 1) . ")"
unset logscale y
set ylabel "hypervolume ratio (stopped searches left out)"
set yrange [0:1.05]
set style fill transparent solid 0.15 noborder
plot for [j = 1:words(orders)] $table using 3:(of(word(orders, j), word(rules, 1), 5)):(of(word(orders, j), word(rules, 1), 7)) \
       with filledcurves lc rgb order_colour(word(orders, j)) notitle, \
     for [j = 1:words(orders)] for [i = 1:rule_count] $table using 3:(of(word(orders, j), word(rules, i), 6)) \
       with linespoints lw 2 dt rule_dash(i) pt rule_mark(i) lc rgb order_colour(word(orders, j)) \
       title word(orders, j) . " order, " . rule_title(word(rules, i)), \
     $table using 3:(of(word(orders, 1), word(rules, 1), 8)) \
       with lines dt 2 lw 2 lc rgb "#444444" title "ceiling: best ratio of K exact points (median)"

if (panels == 3) {
  set title "quality against time: the limits K of each order (" . word(rules, 1) . ") and the epsilons"
  set xlabel "median CPU milliseconds per query (log)"
  set logscale x
  set xtics autofreq
  set autoscale x
  set ylabel "median hypervolume ratio (stopped searches left out)"
  set arrow 1 from exact_ms, graph 0 to exact_ms, graph 1 nohead lw 2 dt 3 lc rgb "#000000"
  set key outside bottom center horizontal maxrows 3
  plot for [j = 1:words(orders)] $table using (of(word(orders, j), word(rules, 1), 4)):(of(word(orders, j), word(rules, 1), 6)) \
         with linespoints lw 2 pt 7 lc rgb order_colour(word(orders, j)) title word(orders, j) . " order, K = " . limits, \
       $eps_table using 2:4 with linespoints lw 2 pt 5 lc rgb "#CC79A7" title "approximate front, epsilon", \
       $eps_table using 2:4:(sprintf("%s", strcol(1))) with labels offset 0,-1 font ",9" tc rgb "#CC79A7" notitle, \
       NaN with lines lw 2 dt 3 lc rgb "#000000" title sprintf("exact front (median %.3g ms)", exact_ms)
  unset arrow 1
}
unset multiplot
