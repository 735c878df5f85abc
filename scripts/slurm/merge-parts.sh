#!/bin/bash
# Merges the CSV parts of a query batch split with --shard (by
# scripts/slurm/query-array.sh or by hand) into the CSV of the whole batch,
# on standard output: the comment lines and the header of the first part,
# then the rows of every part sorted by their query (the first column),
# stably, so that the rows of one query keep their order.
#
#   scripts/slurm/merge-parts.sh part-*.csv > rows.csv
#
# Every part must have the same comment lines and header (they describe the
# whole batch); a part that differs is an error, and so is a part that is
# missing its header (an empty file).
set -euo pipefail
export LC_ALL=C
if [ $# -lt 1 ]; then
  echo "usage: merge-parts.sh PART.csv..." >&2
  exit 2
fi
# The comment lines and the header: everything up to the first line that
# does not open with '#'.
head_of() { awk '{ print } !/^#/ { exit }' "$1"; }
first_head=$(head_of "$1")
for part in "$@"; do
  if [ "$(head_of "$part")" != "$first_head" ]; then
    echo "merge-parts.sh: $part does not begin with the comment lines and the header of $1" >&2
    exit 1
  fi
done
printf '%s\n' "$first_head"
for part in "$@"; do
  awk 'seen { print } !/^#/ { seen = 1 }' "$part"
done | sort -t, -k1,1n -s
