#!/usr/bin/env bash
# The road networks of mospp_generate at 1, 4 and 24 million vertices
# (bench/scale.sh roads runs this; not a test). For each size: generating the
# binary graph and the text, reading each (mospp_read_bench --file), the exact
# front centre -> corner and corner -> corner and one origin to every vertex
# (--sizes) under a time limit, and 100 random queries on as many threads as
# the memory allows (at most all cores) under a limit per query: how many
# finish. Every search reports its settled labels and bytes per settled
# label, stopped or not (mospp_scale_bench). Runs one program at a time, each
# under an address-space cap (ulimit -v), so that a run beyond it ends in an
# allocation failure instead of the system's OOM killer.
#
# Usage: bench/scale.sh roads [BIN_DIR [WORK_DIR [SECONDS [MEMORY_GIB]]]]
#   defaults: build/release/bin, build/scale, 30 (the limit of one search; a
#   tenth of it, at least 2 s, per query of the batch), 8 GiB
#   SIDES="1000 2000 4900": the networks' sides (SIDE x SIDE vertices)
# Markdown tables go to standard output, a data file for
# scripts/plot_scale.gp to WORK_DIR/scale.dat, progress to standard error.
set -euo pipefail

bin=${1:-build/release/bin}
work=${2:-build/scale}
seconds=${3:-30}
memory_gib=${4:-8}
sides=${SIDES:-1000 2000 4900}
batch_seconds=$(awk -v s="$seconds" 'BEGIN { b = s / 10; if (b < 2) b = 2; print b }')

[ -x /usr/bin/time ] || { echo "scale.sh: needs /usr/bin/time (Debian package 'time')" >&2; exit 1; }
for program in mospp_generate mospp_read_bench mospp_scale_bench; do
  [ -x "$bin/$program" ] || { echo "scale.sh: no $bin/$program; build the release preset first" >&2; exit 1; }
done
mkdir -p "$work"
cap_kib=$((memory_gib * 1024 * 1024))

# Runs a program under the cap and /usr/bin/time; "wall peak_kib status" of
# the run go to $work/last.time.
measure() {
  local out=$1
  shift
  local status=0
  (
    ulimit -v "$cap_kib"
    exec /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >"$out" 2>"$work/err.txt"
  ) || status=$?
  echo "$(tail -n 1 "$work/time.txt") $status" >"$work/last.time"
  if [ "$status" != 0 ]; then echo "scale.sh:   exit $status: $(head -c 300 "$work/err.txt")" >&2; fi
}
wall() { cut -d ' ' -f 1 "$work/last.time"; }
peak_mib() { awk '{ printf "%.0f", $2 / 1024 }' "$work/last.time"; }
# A column of the last data row of a CSV file.
column() { awk -F, -v name="$1" 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == name) c = i; next } { v = $c } END { print v }' "$2"; }
mib_of() { awk '{ printf "%.0f", $1 / 1048576 }' <<<"$(stat -c %s "$1")"; }

echo "machine: $(nproc) CPUs, $(awk '/^MemTotal:/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo) GiB memory, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), load $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "limits: ${seconds} s per search, ${batch_seconds} s per query of the batch, ${memory_gib} GiB address space per run"
echo
: >"$work/scale.tables"
echo "# vertices arcs gen_bin_s gen_bin_mib read_bin_s read_bin_mib read_text_s read_text_mib query_s query_mib query_labels" >"$work/scale.dat"
table1="| vertices | arcs | binary MiB | text MiB | generate binary: s, peak MiB | generate text: s, peak MiB | read binary: s, peak MiB | read text: s, peak MiB | text / binary |
|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
table2="| vertices | search | s | stopped | front | settled labels | search bytes / label | RSS growth bytes / label | peak MiB |
|---:|---|---:|---|---:|---:|---:|---:|---:|"
table3="| vertices | threads | per-query limit s | finished | wall s | median s of the finished | peak MiB |
|---:|---:|---:|---:|---:|---:|---:|"

for side in $sides; do
  n=$((side * side))
  bin_file=$work/road-$side.bin
  text_file=$work/road-$side.dat
  generate=("$bin/mospp_generate" road --width "$side" --height "$side" --seed 1)
  echo "scale.sh: $n vertices: generating the binary graph" >&2
  measure /dev/null "${generate[@]}" -o "$bin_file"
  gen_bin="$(wall) s, $(peak_mib)"
  gen_bin_s=$(wall) gen_bin_mib=$(peak_mib)
  echo "scale.sh: $n vertices: generating the text" >&2
  measure /dev/null "${generate[@]}" -o "$text_file"
  gen_text="$(wall) s, $(peak_mib)"
  echo "scale.sh: $n vertices: reading the binary graph (3 runs) and the text (1 run)" >&2
  measure "$work/read.csv" "$bin/mospp_read_bench" --runs 3 --file "$bin_file"
  read_bin_s=$(column median_wall_seconds "$work/read.csv")
  read_bin_mib=$(peak_mib)
  arcs=$(od -An -t u8 -j 24 -N 8 "$bin_file" | tr -d ' ')
  measure "$work/read.csv" "$bin/mospp_read_bench" --runs 1 --file "$text_file"
  read_text_s=$(column median_wall_seconds "$work/read.csv")
  read_text_mib=$(peak_mib)
  ratio=$(awk -v t="$read_text_s" -v b="$read_bin_s" 'BEGIN { printf "%.1f×", t / b }')
  table1+=$'\n'"| $n | $arcs | $(mib_of "$bin_file") | $(mib_of "$text_file") | $gen_bin | $gen_text | $(printf '%.2f' "$read_bin_s") s, $read_bin_mib | $(printf '%.2f' "$read_text_s") s, $read_text_mib | $ratio |"
  rm -f "$text_file"

  centre=$(((side / 2) * side + side / 2 + 1))
  query_s="" query_mib="" query_labels=""
  for search in "centre→corner query $centre $n" "corner→corner query 1 $n" "one-to-all sizes $centre"; do
    read -r name kind ends <<<"$search"
    echo "scale.sh: $n vertices: $name under ${seconds} s" >&2
    # shellcheck disable=SC2086
    measure "$work/search.csv" "$bin/mospp_scale_bench" "$bin_file" --time-limit "$seconds" "$kind" $ends
    if [ "$(cut -d ' ' -f 3 "$work/last.time")" = 0 ]; then
      f=$work/search.csv
      table2+=$'\n'"| $n | $name | $(column seconds "$f") | $(column stopped "$f") | $(column front_size "$f") | $(column labels_settled "$f") | $(column bytes_per_label "$f") | $(column rss_bytes_per_label "$f") | $(peak_mib) |"
      if [ "$name" = "corner→corner" ]; then
        query_s=$(column seconds "$f") query_mib=$(peak_mib) query_labels=$(column labels_settled "$f")
      fi
    else
      table2+=$'\n'"| $n | $name | failed (exit $(cut -d ' ' -f 3 "$work/last.time")) | | | | | | $(peak_mib) |"
    fi
  done

  # Threads: all cores, or as many as the cap holds: the graph, and per
  # thread the exact search's arrays (about 110 bytes a vertex) and the
  # labels of a query at its limit (about 5 million labels a second of
  # 10 bytes each, measured on these networks).
  graph_kib=$(($(stat -c %s "$bin_file") / 1024))
  per_thread_kib=$(awk -v n="$n" -v s="$batch_seconds" 'BEGIN { printf "%.0f", (110 * n + 5e6 * s * 10) / 1024 }')
  threads=$(((cap_kib - graph_kib - 262144) / per_thread_kib))
  [ "$threads" -le "$(nproc)" ] || threads=$(nproc)
  [ "$threads" -ge 1 ] || threads=1
  "$bin/mospp_generate" queries --count 100 --seed 1 "$bin_file" 2>/dev/null | grep -v '^#' >"$work/road-$side.queries"
  echo "scale.sh: $n vertices: 100 random queries on $threads threads, ${batch_seconds} s each" >&2
  measure "$work/batch.csv" "$bin/mospp_scale_bench" "$bin_file" --time-limit "$batch_seconds" batch \
    "$work/road-$side.queries" "$threads"
  if [ "$(cut -d ' ' -f 3 "$work/last.time")" = 0 ]; then
    finished=$(awk -F, 'NR > 1 && $5 == "false"' "$work/batch.csv" | wc -l)
    median=$(awk -F, 'NR > 1 && $5 == "false" { print $4 }' "$work/batch.csv" | sort -g |
      awk '{ v[NR] = $1 } END { if (NR == 0) print "–"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    table3+=$'\n'"| $n | $threads | $batch_seconds | $finished/100 | $(wall) | $median | $(peak_mib) |"
  else
    table3+=$'\n'"| $n | $threads | $batch_seconds | failed (exit $(cut -d ' ' -f 3 "$work/last.time")) | $(wall) | | $(peak_mib) |"
  fi
  echo "$n $arcs $gen_bin_s $gen_bin_mib $read_bin_s $read_bin_mib $read_text_s $read_text_mib ${query_s:-NaN} ${query_mib:-NaN} ${query_labels:-NaN}" >>"$work/scale.dat"
done

printf '%s\n\n%s\n\n%s\n' "$table1" "$table2" "$table3"
