#!/usr/bin/env bash
# Runs mospp_sweep and mospp_solve on an instance and draws the pictures:
# OUT_DIR/sweep.png (CPU time, hypervolume ratio and the best ratio of as many
# exact points against the label limit), OUT_DIR/front.png (the exact
# front, the front under --max-size K and the best K points of the exact
# front) and OUT_DIR/rules.png (the hypervolume ratio of every replacement
# rule against the best ratio).
#   make_plots.sh [--from V] [--to V] BIN_DIR INSTANCE OUT_DIR [MAX_SIZE=10 [LIMITS [RUNS]]]
#   make_plots.sh [--from V] [--to V] --dimacs FIRST SECOND BIN_DIR OUT_DIR [MAX_SIZE=10 [LIMITS [RUNS]]]
# --from, --to and --dimacs go to every program as they are (vertices counted
# from 1; by default the first to the last). The front's axes are named
# "distance" and "length" for an instance file, and after the two files of a
# DIMACS pair.
# Any file names will do. A picture is drawn in a scratch directory and
# moved into OUT_DIR only when it is a non-empty PNG; on any failure the
# script says what failed and exits with 1, leaving no new picture behind.
set -euo pipefail

me=$(basename "$0")
usage() {
  echo "usage: $me [--from V] [--to V] BIN_DIR INSTANCE OUT_DIR [MAX_SIZE=10 [LIMITS [RUNS]]]" >&2
  echo "   or: $me [--from V] [--to V] --dimacs FIRST SECOND BIN_DIR OUT_DIR [MAX_SIZE=10 [LIMITS [RUNS]]]" >&2
  echo "LIMITS and RUNS go to mospp_sweep --limits and --runs; without them it takes its defaults." >&2
  exit 2
}
query=() dimacs=() positional=()
while [ $# -gt 0 ]; do
  case $1 in
    --from | --to)
      [ $# -ge 2 ] || usage
      query+=("$1" "$2")
      shift 2
      ;;
    --dimacs)
      [ $# -ge 3 ] && [ ${#dimacs[@]} -eq 0 ] || usage
      dimacs=("$2" "$3")
      shift 3
      ;;
    --) shift; positional+=("$@"); break ;;
    -?*) echo "$me: unknown option '$1'" >&2; usage ;;
    *) positional+=("$1"); shift ;;
  esac
done
if [ ${#dimacs[@]} -eq 0 ]; then
  [ ${#positional[@]} -ge 3 ] && [ ${#positional[@]} -le 6 ] || usage
  bin=${positional[0]} instance=${positional[1]}
  positional=("${positional[@]:2}")
  input=("$instance") files=("$instance")
else
  [ ${#positional[@]} -ge 2 ] && [ ${#positional[@]} -le 5 ] || usage
  bin=${positional[0]}
  positional=("${positional[@]:1}")
  input=(--dimacs "${dimacs[@]}") files=("${dimacs[@]}")
fi
out=${positional[0]} max_size=${positional[1]:-10} limits=${positional[2]:-} runs=${positional[3]:-}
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
for script in plot_sweep.gp plot_front.gp plot_rules.gp plot_common.gp; do
  [ -r "$scripts/$script" ] || fail "no plot script '$scripts/$script'"
done
command -v gnuplot >/dev/null || fail "gnuplot is not installed (Debian package gnuplot-nox)"
for file in "${files[@]}"; do
  [ -e "$file" ] || fail "the instance '$file' does not exist"
  [ -f "$file" ] && [ -r "$file" ] || fail "the instance '$file' is not a readable file"
done
mkdir -p -- "$out" || fail "cannot make the output directory '$out'"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ${#dimacs[@]} -eq 0 ]; then
  name=$(basename -- "$instance") what="'$instance'"
  first_name=distance second_name=length
else
  name="$(basename -- "${dimacs[0]}") + $(basename -- "${dimacs[1]}")" what="the DIMACS pair '${dimacs[0]}' '${dimacs[1]}'"
  # A DIMACS pair's costs are what its files hold: the road networks' files
  # say d (distance) or t (travel time) in their names.
  cost_name() {
    local base
    base=$(basename -- "$1")
    case $base in
      *[.-]d.*) echo "distance ($base)" ;;
      *[.-]t.*) echo "travel time ($base)" ;;
      *) echo "cost of $base" ;;
    esac
  }
  first_name=$(cost_name "${dimacs[0]}") second_name=$(cost_name "${dimacs[1]}")
fi

"$bin/mospp_sweep" "${input[@]}" "${query[@]}" "${sweep_options[@]}" -o "$work/sweep.csv" ||
  fail "mospp_sweep failed on $what (status $?)"
"$bin/mospp_solve" "${input[@]}" "${query[@]}" --exact -o "$work/exact.csv" ||
  fail "mospp_solve --exact failed on $what (status $?)"
"$bin/mospp_solve" "${input[@]}" "${query[@]}" --max-size "$max_size" -o "$work/limited.csv" ||
  fail "mospp_solve --max-size $max_size failed on $what (status $?)"
"$bin/mospp_solve" "${input[@]}" "${query[@]}" --exact --best-subset "$max_size" -o "$work/best.csv" ||
  fail "mospp_solve --exact --best-subset $max_size failed on $what (status $?)"
# The rules' picture shows quality only: one timed run each, against the
# exact front already found.
"$bin/mospp_sweep" "${input[@]}" "${query[@]}" ${limits:+--limits "$limits"} --runs 1 --rule all \
  --front "$work/exact.csv" --quiet -o "$work/rules.csv" || fail "mospp_sweep --rule all failed on $what (status $?)"

# The value of the column named $1 in the first (or with $3 = last, the
# last) row of the CSV $2, after its comment lines ('#' first) and its
# header; the columns up to it hold no quoted comma.
column_of() {
  awk -F, -v name="$1" -v row="${3:-first}" '
    /^#/ { next }
    !header { header = 1; for (i = 1; i <= NF; i++) if ($i == name) c = i; next }
    c { value = $c; if (row == "first") { print value; exit } }
    END { if (row == "last" && c) print value }' "$2"
}
# The titles name the query and the limits as the table holds them, first
# to last.
from=$(column_of from "$work/sweep.csv") to=$(column_of to "$work/sweep.csv")
if [ -n "$from" ] && [ -n "$to" ]; then query_text="vertex $from to vertex $to"; else query_text="first vertex to last"; fi
first=$(column_of max_size "$work/sweep.csv")
last=$(column_of max_size "$work/sweep.csv" last)
title="$name, $query_text: label limits $first to $last"
[ -n "$runs" ] && title="$title, $runs run$([ "$runs" = 1 ] || echo s) each"
gnuplot -c "$scripts/plot_sweep.gp" "$work/sweep.csv" "$work/sweep.png" "$title" || fail "plot_sweep.gp failed"
gnuplot -c "$scripts/plot_front.gp" "$work/exact.csv" "$work/limited.csv" "$max_size" "$work/front.png" \
  "$name: $query_text" "$work/best.csv" "$first_name" "$second_name" || fail "plot_front.gp failed"
gnuplot -c "$scripts/plot_rules.gp" "$work/rules.csv" "$work/rules.png" \
  "$name, $query_text: hypervolume ratio of every replacement rule, label limits $first to $last" ||
  fail "plot_rules.gp failed"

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
