#!/usr/bin/env bash
# The plot scripts run on small inputs, one case a call:
#   plots_test.sh CASE SCRIPTS_DIR WORK_DIR [BIN_DIR]
# The gnuplot scripts draw into gnuplot's text terminal, whose picture holds
# the legend and the axis labels as text; make_plots.sh runs the programs of
# BIN_DIR. Exit status 77 (skipped): gnuplot is not installed
# (`scripts/setup plots` installs gnuplot-nox).
set -euo pipefail
case_name=$1 scripts=$2 work=$3 bin=${4:-}
command -v gnuplot >/dev/null || { echo "gnuplot is not installed: skipped" >&2; exit 77; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"

fail() {
  echo "$case_name: $*" >&2
  exit 1
}
# Draws with script $1 as text into picture.txt, the rest being its
# arguments (none with a quote), and adds the axis labels as gnuplot shows
# them (the text terminal writes the left one downwards).
draw() {
  local script=$1 arguments="" argument
  shift
  for argument in "$@"; do arguments="$arguments '$argument'"; done
  gnuplot -e "terminal='dumb noenhanced size 200,50'" -e "call '$scripts/$script' $arguments" \
    -e "show xlabel; show ylabel; show y2label" 2>labels.txt >/dev/null || fail "$script failed: $(cat labels.txt)"
  cat labels.txt >>picture.txt
}
has() { grep -qF -- "$1" picture.txt || fail "the picture lacks '$1'"; }
lacks() { ! grep -qF -- "$1" picture.txt || fail "the picture shows '$1'"; }

# A sweep of two rules, its columns in another order than mospp_sweep's and
# with a column the scripts do not know, rows of two queries per limit.
two_rules() {
  printf 'rule,query,max_size,cpu_seconds,best_hypervolume_ratio,hypervolume_ratio\n'
  for limit in 1 2 3; do
    for query in 1 2; do
      printf 'geometric,%s,%s,0.00%s,0.9,0.5\n' "$query" "$limit" "$limit"
      printf 'hypervolume-sorted,%s,%s,0.00%s,0.9,0.8\n' "$query" "$limit" "$((limit + 1))"
    done
  done
}
# A front CSV of mospp_solve from the points "first,second" given one a line.
front() {
  printf 'first,second,path\n'
  sed 's/$/,1 2/'
}
# The exact front of the front pictures: 41 points from (0, 400) to (400, 0).
for i in $(seq 0 40); do echo "$((i * 10)),$(((40 - i) * (40 - i) / 4))"; done | front >exact.csv

case $case_name in
sweep-one-rule)
  two_rules | grep -v '^hypervolume-sorted' >sweep.csv
  draw plot_sweep.gp sweep.csv picture.txt
  has "mean CPU ms per call (left axis)"
  has "hypervolume ratio, rule geometric (right axis)"
  has "best possible ratio (right axis)"
  lacks "hypervolume-sorted"
  # Comment lines before the header, and the runs' median beside their mean.
  { printf '# version: 1\n# stopped: no\n'; sed '1s/$/,cpu_seconds_median/; 2,$s/$/,0.001/' sweep.csv; } >median.csv
  draw plot_sweep.gp median.csv picture.txt
  has "median CPU ms per call (left axis)"
  has 'ylabel is "median CPU milliseconds per solver call'
  ;;
sweep-one-curve-per-rule)
  two_rules >sweep.csv
  draw plot_sweep.gp sweep.csv picture.txt
  for rule in "geometric (default)" hypervolume-sorted; do
    has "$rule: mean CPU ms (left)"
    has "$rule: ratio (right)"
  done
  has "best possible ratio (right axis)"
  ;;
rules-of-the-file)
  # Every rule the file holds, a rule the script does not know among them,
  # and no rule it does not hold.
  two_rules | sed 's/^hypervolume-sorted,/a-new-rule,/' >rules.csv
  draw plot_rules.gp rules.csv picture.txt
  has "geometric (default)"
  has "a-new-rule"
  has "best possible ratio"
  lacks "crowding"
  lacks "hypervolume-sorted"
  ;;
front-axes)
  printf '0,400\n400,0\n' | front >limited.csv
  draw plot_front.gp exact.csv limited.csv 2 picture.txt "" ""
  has 'xlabel is "distance"'
  has 'ylabel is "length"'
  draw plot_front.gp exact.csv limited.csv 2 picture.txt "" "" "travel time (a.t.gr)" "cost of b.gr"
  has 'xlabel is "travel time (a.t.gr)"'
  has 'ylabel is "cost of b.gr"'
  ;;
front-enlarges-crowded-points)
  # Four points within a few units of (200, 100), far less than a marker's
  # width in a picture 400 wide, and the two ends of the front.
  printf '0,400\n199,102\n200,101\n201,100\n202,99\n400,0\n' | front >limited.csv
  draw plot_front.gp exact.csv limited.csv 6 picture.txt
  has "the box, enlarged: 4 points of the limited front"
  # Spread points need no second panel.
  printf '0,400\n100,225\n200,100\n300,25\n400,0\n' | front >limited.csv
  draw plot_front.gp exact.csv limited.csv 5 picture.txt
  lacks "enlarged"
  ;;
make-plots-query)
  # 1 -> 2 -> 3 -> 4 and 1 -> 3, 2 -> 4: no route leads back to vertex 1.
  printf '4\n1 2 1 4\n1 3 3 1\n2 3 1 1\n2 4 2 1\n3 4 1 1\n' >small.dat
  "$scripts/make_plots.sh" --from 2 --to 4 "$bin" small.dat out 2 3:1 1 2>log || fail "status $?: $(cat log)"
  for picture in sweep.png front.png rules.png; do test -s "out/$picture" || fail "no out/$picture"; done
  # The query reaches the programs: from 4 to 1 there is no route, so no front.
  status=0
  "$scripts/make_plots.sh" --from 4 --to 1 "$bin" small.dat none 2 3:1 1 2>log || status=$?
  [ "$status" = 1 ] || fail "status $status for a query without a route, not 1"
  ! ls none/*.png >/dev/null 2>&1 || fail "pictures of a query without a route"
  ;;
make-plots-dimacs)
  printf 'p sp 3 3\na 1 2 1\na 2 3 1\na 1 3 5\n' >pair.d.gr
  printf 'p sp 3 3\na 1 2 4\na 2 3 4\na 1 3 1\n' >pair.t.gr
  "$scripts/make_plots.sh" --dimacs pair.d.gr pair.t.gr "$bin" out 2 2:1 1 2>log || fail "status $?: $(cat log)"
  for picture in sweep.png front.png rules.png; do test -s "out/$picture" || fail "no out/$picture"; done
  status=0
  "$scripts/make_plots.sh" --dimacs pair.d.gr missing.t.gr "$bin" none 2>log || status=$?
  [ "$status" = 1 ] && grep -q "missing.t.gr" log || fail "status $status for a missing file: $(cat log)"
  status=0
  "$scripts/make_plots.sh" --dimacs pair.d.gr "$bin" none 2>/dev/null || status=$?
  [ "$status" = 2 ] || fail "status $status for a DIMACS option without its second file, not 2"
  ;;
map-routes)
  # The routes of mospp_solve --format geojson on their network, a DIMACS
  # pair with its coordinates beside it; a file that is no GeoJSON fails.
  printf 'p sp 4 5\na 1 2 1\na 2 4 1\na 1 3 2\na 3 4 2\na 1 4 5\n' >map.d.gr
  printf 'p sp 4 5\na 1 2 4\na 2 4 4\na 1 3 2\na 3 4 2\na 1 4 1\n' >map.t.gr
  printf 'p aux sp co 4\nv 1 8400000 49000000\nv 2 8401000 49001000\nv 3 8401000 48999000\nv 4 8402000 49000000\n' >map.co
  "$bin/mospp_solve" --dimacs map.d.gr map.t.gr --format geojson -q -o routes.geojson 2>log || fail "status $?: $(cat log)"
  "$scripts/plot_map" routes.geojson map.png 2>log || fail "plot_map: status $?: $(cat log)"
  test -s map.png || fail "no map.png"
  status=0
  echo 'p sp 4 5' >not.geojson
  "$scripts/plot_map" not.geojson none.png 2>log || status=$?
  [ "$status" = 1 ] && grep -q "not.geojson" log && [ ! -e none.png ] || fail "status $status for a file that is no GeoJSON: $(cat log)"
  ;;
orders-both-orders)
  # Rows of mospp_sweep --queries --order all (two queries, two rules, two
  # orders, three limits), its columns in another order and one it does not
  # know; one index search stopped.
  {
    printf 'order,rule,query,max_size,cpu_seconds,exact_cpu_seconds,hypervolume_ratio,best_hypervolume_ratio,stopped,extra\n'
    for limit in 1 2 3; do
      for query in 1 2; do
        for rule in hypervolume-sorted geometric; do
          stopped=false
          [ "$limit$query$rule" = 32geometric ] && stopped=true
          printf 'index,%s,%s,%s,0.%s,0.002,0.5,0.9,%s,x\n' "$rule" "$query" "$limit" "$limit" "$stopped"
          printf 'lexicographic,%s,%s,%s,0.003,0.002,0.8,0.9,false,x\n' "$rule" "$query" "$limit"
        done
      done
    done
  } >rows.csv
  draw plot_orders.gp rows.csv picture.txt
  for order in index lexicographic; do
    has "$order order, hypervolume-sorted"
    has "$order order, geometric (default)"
  done
  has "exact front (median 2 ms)"
  has "ceiling: best ratio of K exact points (median)"
  has "index: 1 of 12 searches stopped at the time limit; lexicographic: 0 of 12"
  has 'ylabel is "hypervolume ratio (stopped searches left out)"'
  # One rule only, when asked; rows without an order column are refused.
  gnuplot -e "terminal='dumb noenhanced size 200,50'; rule='geometric'" -e "call '$scripts/plot_orders.gp' 'rows.csv' 'one.txt'" \
    >/dev/null 2>&1 || fail "plot_orders.gp with rule= failed"
  grep -qF "hypervolume-sorted" one.txt && fail "rule='geometric' still draws hypervolume-sorted"
  cut -d, -f2- rows.csv >no_order.csv
  status=0
  gnuplot -c "$scripts/plot_orders.gp" no_order.csv out.png 2>log || status=$?
  [ "$status" = 1 ] && grep -q "no column 'order'" log || fail "status $status without an order column: $(cat log)"
  [ ! -e out.png ] || fail "a picture was written without an order column"
  ;;
*)
  fail "unknown case"
  ;;
esac
