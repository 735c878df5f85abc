#!/usr/bin/env bash
# Runs mospp_sweep and mospp_solve on an instance and draws the pictures:
# OUT_DIR/sweep.png (CPU time, hypervolume ratio and the best ratio of as many
# exact points against the label limit), OUT_DIR/front.png (the exact
# front, the front under --max-size K and the best K points of the exact
# front) and OUT_DIR/rules.png (the hypervolume ratio of every replacement
# rule against the best ratio).
# Any file names will do. A picture is drawn in a scratch directory and
# moved into OUT_DIR only when it is a non-empty PNG; on any failure the
# script says what failed and exits with 1, leaving no new picture behind.
set -euo pipefail

me=$(basename "$0")
if [ $# -lt 3 ] || [ $# -gt 6 ]; then
  echo "usage: $me BIN_DIR INSTANCE OUT_DIR [MAX_SIZE=10 [LIMITS [RUNS]]]" >&2
  echo "LIMITS and RUNS go to mospp_sweep --limits and --runs; without them it takes its defaults." >&2
  exit 2
fi
bin=$1 instance=$2 out=$3 max_size=${4:-10} limits=${5:-} runs=${6:-}
sweep_options=()
[ -n "$limits" ] && sweep_options+=(--limits "$limits")
[ -n "$runs" ] && sweep_options+=(--runs "$runs")
scripts=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "$me: $*" >&2
  exit 1
}
for program in mospp_sweep mospp_solve; do
  [ -x "$bin/$program" ] || fail "no program '$bin/$program' (BIN_DIR is the directory of mospp_sweep and mospp_solve)"
done
for script in plot_sweep.gp plot_front.gp plot_rules.gp; do
  [ -r "$scripts/$script" ] || fail "no plot script '$scripts/$script'"
done
command -v gnuplot >/dev/null || fail "gnuplot is not installed (Debian package gnuplot-nox)"
[ -e "$instance" ] || fail "the instance '$instance' does not exist"
[ -f "$instance" ] && [ -r "$instance" ] || fail "the instance '$instance' is not a readable file"
mkdir -p -- "$out" || fail "cannot make the output directory '$out'"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/mospp_sweep" "$instance" "${sweep_options[@]}" -o "$work/sweep.csv" ||
  fail "mospp_sweep failed on '$instance' (status $?)"
"$bin/mospp_solve" "$instance" --exact -o "$work/exact.csv" ||
  fail "mospp_solve --exact failed on '$instance' (status $?)"
"$bin/mospp_solve" "$instance" --max-size "$max_size" -o "$work/limited.csv" ||
  fail "mospp_solve --max-size $max_size failed on '$instance' (status $?)"
"$bin/mospp_solve" "$instance" --exact --best-subset "$max_size" -o "$work/best.csv" ||
  fail "mospp_solve --exact --best-subset $max_size failed on '$instance' (status $?)"
# The rules' picture shows quality only: one timed run each, against the
# exact front already found.
"$bin/mospp_sweep" "$instance" ${limits:+--limits "$limits"} --runs 1 --rule all --front "$work/exact.csv" --quiet \
  -o "$work/rules.csv" || fail "mospp_sweep --rule all failed on '$instance' (status $?)"

name=$(basename -- "$instance")
# The title names the limits as the table holds them, first to last.
first=$(sed -n 2p "$work/sweep.csv" | cut -d, -f1)
last=$(tail -n 1 "$work/sweep.csv" | cut -d, -f1)
title="$name: label limits $first to $last"
[ -n "$runs" ] && title="$title, $runs runs each"
gnuplot -c "$scripts/plot_sweep.gp" "$work/sweep.csv" "$work/sweep.png" "$title" || fail "plot_sweep.gp failed"
gnuplot -c "$scripts/plot_front.gp" "$work/exact.csv" "$work/limited.csv" "$max_size" "$work/front.png" \
  "$name: first vertex to last" "$work/best.csv" || fail "plot_front.gp failed"
gnuplot -c "$scripts/plot_rules.gp" "$work/rules.csv" "$work/rules.png" \
  "$name: hypervolume ratio of every replacement rule, label limits $first to $last" || fail "plot_rules.gp failed"

for picture in sweep.png front.png rules.png; do
  png=$work/$picture
  if [ ! -s "$png" ] || [ "$(head -c 4 "$png" | tail -c 3)" != PNG ]; then
    fail "$picture is not a non-empty PNG"
  fi
done
for picture in sweep.png front.png rules.png; do
  mv -f -- "$work/$picture" "$out/$picture" || fail "cannot write '$out/$picture'"
  echo "$me: wrote $out/$picture ($(wc -c <"$out/$picture") bytes)" >&2
done
