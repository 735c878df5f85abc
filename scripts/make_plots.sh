#!/usr/bin/env bash
# Runs mospp_sweep and mospp_solve on an instance and draws both pictures:
# OUT_DIR/sweep.png (CPU time, hypervolume ratio and the best ratio of as many
# exact points against the label limit) and OUT_DIR/front.png (the exact
# front, the front under --max-size K and the best K points of the exact
# front).
# Fails unless each picture is a non-empty PNG.
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 6 ]; then
  echo "usage: $0 BIN_DIR INSTANCE OUT_DIR [MAX_SIZE=10 [LIMITS [RUNS]]]" >&2
  echo "LIMITS and RUNS go to mospp_sweep --limits and --runs; without them it takes its defaults." >&2
  exit 2
fi
bin=$1 instance=$2 out=$3 max_size=${4:-10} limits=${5:-} runs=${6:-}
sweep_options=()
[ -n "$limits" ] && sweep_options+=(--limits "$limits")
[ -n "$runs" ] && sweep_options+=(--runs "$runs")
scripts=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

"$bin/mospp_sweep" "$instance" "${sweep_options[@]}" >"$work/sweep.csv"
"$bin/mospp_solve" "$instance" >"$work/exact.csv"
"$bin/mospp_solve" "$instance" --max-size "$max_size" >"$work/limited.csv"
"$bin/mospp_solve" "$instance" --best-subset "$max_size" >"$work/best.csv"

name=$(basename "$instance")
# The title names the limits as the table holds them, first to last.
first=$(sed -n 2p "$work/sweep.csv" | cut -d, -f1)
last=$(tail -n 1 "$work/sweep.csv" | cut -d, -f1)
title="$name: label limits $first to $last"
[ -n "$runs" ] && title="$title, $runs runs each"
gnuplot -e "input='$work/sweep.csv'; output='$out/sweep.png'; title='$title'" \
  "$scripts/plot_sweep.gp"
gnuplot -e "exact='$work/exact.csv'; limited='$work/limited.csv'; best='$work/best.csv'; output='$out/front.png';
  title='$name: first vertex to last'; limited_title='max_size $max_size';
  best_title='best $max_size points of the exact front'" "$scripts/plot_front.gp"

for png in "$out/sweep.png" "$out/front.png"; do
  if [ ! -s "$png" ] || [ "$(head -c 4 "$png" | tail -c 3)" != PNG ]; then
    echo "$0: $png is not a non-empty PNG" >&2
    exit 1
  fi
  echo "$0: wrote $png ($(wc -c <"$png") bytes)" >&2
done
