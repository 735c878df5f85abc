#!/bin/bash
# A query batch of mospp_sweep or mospp_solve as a Slurm job array: task I
# of the array answers the part I of PARTS (--shard I/PARTS) on the cores
# Slurm gave it and writes it to part-I.csv:
#
#   PARTS=10 sbatch --array=0-9 scripts/slurm/query-array.sh mospp_sweep --dimacs BAY5.d.gr BAY5.t.gr \
#     --queries BAY5.queries --limits 1,3,10,50 --rule geometric --rule hypervolume-sorted --runs 1 --time-limit 30
#   PARTS=10 sbatch --array=0-9 scripts/slurm/query-array.sh mospp_solve --dimacs BAY5.d.gr BAY5.t.gr \
#     --queries BAY5.queries --exact
#   scripts/slurm/merge-parts.sh part-*.csv > rows.csv      # when all are done
#
# The arguments are the program (a name on PATH or a path) and its options
# for the whole batch; the script adds --threads, --shard and -o. A task
# whose part-I.csv.partial is there (left by a part that Slurm stopped at its
# wall time or that was cancelled) goes on from it with --resume: resubmit
# the parts that did not finish, e.g. PARTS=10 sbatch --array=3,7 ...
#
# Environment: PARTS, the number of parts (default: the array's task count;
# give it when resubmitting only some parts); OUT, the name of a part with %a
# for the task's number (default part-%a.csv), relative to the job's working
# directory (sbatch --chdir; the directory of sbatch by default).
#SBATCH --job-name=mospp-queries
#SBATCH --cpus-per-task=16
#SBATCH --time=02:00:00
set -euo pipefail

if [ $# -lt 1 ] || [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "query-array.sh: submit it as a job array: PARTS=N sbatch --array=0-N-1 $0 PROGRAM OPTIONS..." >&2
  exit 2
fi
parts=${PARTS:-$SLURM_ARRAY_TASK_COUNT}
out=${OUT:-part-%a.csv}
out=${out//%a/$SLURM_ARRAY_TASK_ID}
resume=()
if [ -e "$out.partial" ]; then
  resume=(--resume "$out.partial")
  echo "query-array.sh: part $SLURM_ARRAY_TASK_ID/$parts goes on from $out.partial" >&2
fi
exec "$@" --threads "${SLURM_CPUS_PER_TASK:-1}" --shard "$SLURM_ARRAY_TASK_ID/$parts" -o "$out" "${resume[@]}"
