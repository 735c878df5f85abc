#!/usr/bin/env bash
# Scale measurements, not a test: generates three large instances with
# mospp_generate, then reads and solves each with mospp_solve --format json at
# the label limits 0 (reading and setting up only), 50, 5 and -1 (no limit),
# and prints a Markdown table of wall time, peak memory (/usr/bin/time -v),
# the solver's CPU time, offered labels, solutions and whether the search
# cycled. A second table follows lot-sizing networks of growing length at
# fixed limits: how peak memory grows with the offers while the labels kept
# stay at most (vertices x limit). A run that takes longer than MINUTES is stopped and reported as
# "did not finish"; a run is also refused memory beyond MEMORY_GIB, so that it
# ends in the tool's clear out-of-memory message instead of the system's OOM
# killer.
#
# Usage: bench/scale.sh [BIN_DIR [WORK_DIR [MINUTES [MEMORY_GIB]]]]
#        bench/scale.sh roads [...]   road networks of 1, 4 and 24 million
#                                     vertices instead: see bench/scale_roads.sh
#   defaults: build/release/bin, build/scale, 5, three quarters of the memory
# The table goes to standard output, progress to standard error.
set -euo pipefail
if [ "${1:-}" = roads ]; then
  shift
  exec "$(dirname "$0")/scale_roads.sh" "$@"
fi

bin=${1:-build/release/bin}
work=${2:-build/scale}
minutes=${3:-5}
total_kib=$(awk '/^MemTotal:/ { print $2 }' /proc/meminfo)
memory_gib=${4:-$((total_kib * 3 / 4 / 1024 / 1024))}

if [ ! -x /usr/bin/time ]; then
  echo "scale.sh: needs /usr/bin/time (Debian package 'time')" >&2
  exit 1
fi
for program in mospp_generate mospp_solve; do
  if [ ! -x "$bin/$program" ]; then
    echo "scale.sh: no $bin/$program; build the release preset first" >&2
    exit 1
  fi
done
mkdir -p "$work"

# name | generator arguments
instances=(
  "lot-sizing 2000|lot-sizing --periods 2000 --demand 1:7 --holding 0:1 --seed 1"
  "grid 300x300|grid --width 300 --height 300 --seed 1"
  "random 100k/400k|random --vertices 100000 --arcs 400000 --seed 1"
)
limits=(0 50 5 -1)

# The value of "key": in the JSON of mospp_solve (numbers and booleans).
json_value() { sed -n "s/^  \"$1\": \([^,]*\),\{0,1\}$/\1/p" "$2" | head -n 1; }
# A field of /usr/bin/time -v.
time_field() { sed -n "s/^[[:space:]]*$1: //p" "$2" | head -n 1; }
# Elapsed wall time h:mm:ss or m:ss.ss as seconds.
wall_seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; printf "%.2f", s }' <<<"$1"; }
mib() { awk '{ printf "%.0f", $1 / 1024 }' <<<"$1"; }

echo "machine: $(nproc) CPUs, $((total_kib / 1024 / 1024)) GiB memory, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "limits: ${minutes} min and ${memory_gib} GiB per run"
echo
echo "| instance | vertices | arcs | file MiB | max_size | wall s | peak MiB | solver CPU s | offers | solutions | cycled |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|"

for entry in "${instances[@]}"; do
  name=${entry%%|*}
  read -r -a arguments <<<"${entry#*|}"
  file="$work/$(tr ' /' '__' <<<"$name").dat"
  echo "scale.sh: generating $name: mospp_generate ${arguments[*]}" >&2
  /usr/bin/time -v -o "$work/generate.time" "$bin/mospp_generate" "${arguments[@]}" -o "$file"
  echo "scale.sh:   $(wall_seconds "$(time_field 'Elapsed (wall clock) time (h:mm:ss or m:ss)' "$work/generate.time")") s, peak $(mib "$(time_field 'Maximum resident set size (kbytes)' "$work/generate.time")") MiB" >&2
  vertices=$(head -n 1 "$file" | cut -d ' ' -f 1)
  arcs=$(($(wc -l <"$file") - 1))
  file_mib=$(awk '{ printf "%.0f", $1 / 1048576 }' <<<"$(stat -c %s "$file")")
  for limit in "${limits[@]}"; do
    echo "scale.sh: solving $name with --max-size $limit" >&2
    json="$work/solve.json"
    status=0
    (
      ulimit -v $((memory_gib * 1024 * 1024))
      exec /usr/bin/time -v -o "$work/solve.time" timeout "${minutes}m" \
        "$bin/mospp_solve" "$file" --format json --max-size "$limit" >"$json" 2>"$work/solve.err"
    ) || status=$?
    wall=$(wall_seconds "$(time_field 'Elapsed (wall clock) time (h:mm:ss or m:ss)' "$work/solve.time")")
    peak=$(mib "$(time_field 'Maximum resident set size (kbytes)' "$work/solve.time")")
    if [ "$status" = 0 ]; then
      cpu=$(json_value cpu_seconds "$json")
      offers=$(json_value offers "$json")
      cycled=$(json_value cycled "$json")
      solutions=$(grep -c '"path"' "$json" || true)
      row="$wall | $peak | $cpu | $offers | $solutions | $cycled"
    elif [ "$status" = 124 ]; then
      row="did not finish in $minutes min | $peak | | | |"
    else
      row="failed (exit $status: $(head -c 120 "$work/solve.err" | tr '\n' ' ')) after $wall s | $peak | | | |"
    fi
    echo "| $name | $vertices | $arcs | $file_mib | $limit | $row |"
    echo "scale.sh:   $row" >&2
  done
done

echo
echo "Growth under a limit: lot-sizing networks, full horizon, --demand 1:7 --holding 0:1"
echo
echo "| periods | arcs | max_size | offers | wall s | peak MiB | peak MiB at max_size 0 | bytes per offer above it |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
for periods in 500 1000 2000; do
  file="$work/lot-sizing-$periods.dat"
  "$bin/mospp_generate" lot-sizing --periods "$periods" --demand 1:7 --holding 0:1 --seed 1 -o "$file"
  arcs=$(($(wc -l <"$file") - 1))
  /usr/bin/time -v -o "$work/base.time" "$bin/mospp_solve" "$file" --max-size 0 >/dev/null
  base=$(time_field 'Maximum resident set size (kbytes)' "$work/base.time")
  for limit in 5 50; do
    echo "scale.sh: growth: $periods periods, --max-size $limit" >&2
    /usr/bin/time -v -o "$work/solve.time" "$bin/mospp_solve" "$file" --format json --max-size "$limit" >"$work/solve.json"
    peak=$(time_field 'Maximum resident set size (kbytes)' "$work/solve.time")
    offers=$(json_value offers "$work/solve.json")
    wall=$(wall_seconds "$(time_field 'Elapsed (wall clock) time (h:mm:ss or m:ss)' "$work/solve.time")")
    per_offer=$(awk -v p="$peak" -v b="$base" -v o="$offers" 'BEGIN { printf "%.1f", (p - b) * 1024 / o }')
    echo "| $periods | $arcs | $limit | $offers | $wall | $(mib "$peak") | $(mib "$base") | $per_offer |"
  done
done
