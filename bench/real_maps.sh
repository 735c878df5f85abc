#!/usr/bin/env bash
# Real road networks and their query sets, measured: per map the query
# count, the median and largest exact front, the median exact time (thread
# CPU seconds per query), the batch throughput of mospp_solve --exact
# --queries on one thread and on all, side by side, and the sweep's summary
# at the limits 1, 3, 10 and 50 for the geometric and the
# hypervolume-sorted rule. Markdown tables on standard output, progress on
# standard error. A benchmark, not a test: it needs the maps.
#
#   bench/real_maps.sh BIN_DIR DATA_DIR [EXTRACT.osm...]
#
# DATA_DIR holds MAP.d.gr, MAP.t.gr and MAP.queries for every MAP (as
# /work/shared/data does). Each EXTRACT is converted with mospp_convert osm
# and gets 50 random queries (mospp_generate queries --seed 1).
# Environment: THREADS (default: the cores this process may use),
# TIME_LIMIT (seconds per bounded search in the sweep, default 10; the
# bounded search in the index order is slow on road maps), ORDER (passed as
# --order to the sweep when set, e.g. ORDER=all or ORDER=index; the sweep's
# default is lexicographic), BATCH_SECONDS (the single-thread batch is
# the query set repeated until it takes about this long, default 3),
# SUMMARY_DIR (where to keep each map's sweep rows and summary CSV).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BIN_DIR DATA_DIR [EXTRACT.osm...]" >&2; exit 2; }
bin=$1 data=$2
shift 2
threads=${THREADS:-$(nproc)}
time_limit=${TIME_LIMIT:-10}
batch_seconds=${BATCH_SECONDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

maps=()
for queries in "$data"/*.queries; do
  [ -e "$queries" ] || continue
  name=$(basename "$queries" .queries)
  maps+=("$name|$data/$name.d.gr|$data/$name.t.gr|$queries")
done
for extract in "$@"; do
  name=$(basename "$extract"); name=${name%%.*}
  "$bin/mospp_convert" osm "$extract" --output "$work/$name" --quiet
  "$bin/mospp_generate" queries --count 50 --seed 1 --dimacs "$work/$name.d.gr" "$work/$name.t.gr" --quiet \
    -o "$work/$name.queries"
  maps+=("$name (OSM)|$work/$name.d.gr|$work/$name.t.gr|$work/$name.queries")
done

echo "Machine: $(nproc) cores available, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; $threads threads."
echo
echo "| map | vertices | arcs | queries | median front | largest front | median exact time (ms) | batch q/s, 1 thread | batch q/s, $threads threads | speed-up |"
echo "|---|---|---|---|---|---|---|---|---|---|"
sweeps=()
for entry in "${maps[@]}"; do
  IFS='|' read -r name first second queries <<<"$entry"
  echo "$name: exact fronts" >&2
  header=$(grep -m1 '^p sp' "$first")
  vertices=$(echo "$header" | awk '{ print $3 }') arcs=$(echo "$header" | awk '{ print $4 }')
  "$bin/mospp_solve" --dimacs "$first" "$second" --exact --queries "$queries" --threads 1 -q -o "$work/exact.csv"
  # One line per query: front size and CPU seconds (columns 4 and 5).
  awk -F, 'NR > 1 && !seen[$1]++ { print $4, $5 }' "$work/exact.csv" >"$work/per_query"
  count=$(wc -l <"$work/per_query")
  front_median=$(awk '{ print $1 }' "$work/per_query" | median)
  front_max=$(awk '{ print $1 }' "$work/per_query" | sort -g | tail -n 1)
  time_median=$(awk '{ print $2 * 1000 }' "$work/per_query" | median)
  total=$(awk '{ s += $2 } END { print s }' "$work/per_query")
  repeat=$(awk -v t="$total" -v b="$batch_seconds" 'BEGIN { r = t > 0 ? int(b / t) + 1 : 100; print r < 1 ? 1 : r }')
  : >"$work/batch.queries"
  for _ in $(seq "$repeat"); do grep -v '^#' "$queries" >>"$work/batch.queries"; done
  batch=$(grep -c . "$work/batch.queries")
  head -n 1 "$queries" | grep -v '^#' >"$work/one.queries" || grep -m1 -v '^#' "$queries" >"$work/one.queries"
  # Side by side: one thread, all threads, three times each in turn; the
  # time of reading the graph (a batch of one query) is taken off.
  one=() all=() load=()
  for _ in 1 2 3; do
    s=$(now); "$bin/mospp_solve" --dimacs "$first" "$second" --exact --queries "$work/one.queries" --threads 1 -q >/dev/null; e=$(now)
    load+=("$(awk -v a="$s" -v b="$e" 'BEGIN { print b - a }')")
    s=$(now); "$bin/mospp_solve" --dimacs "$first" "$second" --exact --queries "$work/batch.queries" --threads 1 -q >/dev/null; e=$(now)
    one+=("$(awk -v a="$s" -v b="$e" 'BEGIN { print b - a }')")
    s=$(now); "$bin/mospp_solve" --dimacs "$first" "$second" --exact --queries "$work/batch.queries" --threads "$threads" -q >/dev/null; e=$(now)
    all+=("$(awk -v a="$s" -v b="$e" 'BEGIN { print b - a }')")
  done
  l=$(printf '%s\n' "${load[@]}" | median)
  t1=$(printf '%s\n' "${one[@]}" | median)
  tn=$(printf '%s\n' "${all[@]}" | median)
  q1=$(awk -v q="$batch" -v t="$t1" -v l="$l" 'BEGIN { printf "%.0f", q / (t - l) }')
  qn=$(awk -v q="$batch" -v t="$tn" -v l="$l" 'BEGIN { printf "%.0f", q / (t - l) }')
  speedup=$(awk -v a="$t1" -v b="$tn" -v l="$l" 'BEGIN { printf "%.1f", (a - l) / (b - l) }')
  printf '| %s | %s | %s | %s | %s | %s | %.2f | %s | %s | %s× |\n' "$name" "$vertices" "$arcs" "$count" \
    "$front_median" "$front_max" "$time_median" "$q1" "$qn" "$speedup"

  echo "$name: sweep" >&2
  order_flag=()
  [ -n "${ORDER:-}" ] && order_flag=(--order "$ORDER")
  "$bin/mospp_sweep" --dimacs "$first" "$second" --queries "$queries" --limits 1,3,10,50 \
    --rule geometric --rule hypervolume-sorted --runs 1 --time-limit "$time_limit" "${order_flag[@]}" \
    --threads "$threads" --quiet -o "$work/rows.csv" --summary "$work/$name.summary" 2>"$work/sweep.err" ||
    [ $? -eq 3 ] || { cat "$work/sweep.err" >&2; exit 1; }
  [ -z "${SUMMARY_DIR:-}" ] || cp "$work/rows.csv" "$SUMMARY_DIR/$name.rows.csv"
  sweeps+=("$name|$work/$name.summary")
done

echo
echo "Sweep summary (--time-limit $time_limit s per bounded search${ORDER:+, --order $ORDER}; quartiles over the queries whose search did not stop):"
echo
echo "| map | rule | order | limit | hypervolume ratio: median (q1–q3) | ceiling (median) | ε mult. (median) | time / exact (median) | stopped |"
echo "|---|---|---|---|---|---|---|---|---|"
for entry in "${sweeps[@]}"; do
  IFS='|' read -r name summary <<<"$entry"
  # Columns by name: the record's columns follow `stopped`.
  awk -F, -v map="$name" 'NR == 1 { for (i = 1; i <= NF; ++i) c[$i] = i; next }
    function v(n, f) { return $c[n] == "" ? "–" : sprintf(f, $c[n]) }
    {
      f = "%.3f"
      printf "| %s | %s | %s | %s | %s (%s–%s) | %s | %s | %s | %s/%s |\n", map, $c["rule"], $c["order"], $c["max_size"],
        v("hypervolume_ratio_median", f), v("hypervolume_ratio_q1", f), v("hypervolume_ratio_q3", f),
        v("best_hypervolume_ratio_median", f), v("epsilon_multiplicative_median", f), v("time_ratio_median", "%.1f"),
        $c["stopped"], $c["rows"]
    }' "$summary"
  [ -z "${SUMMARY_DIR:-}" ] || cp "$summary" "$SUMMARY_DIR/$name.summary.csv"
done
