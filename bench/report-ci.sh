#!/usr/bin/env bash
# The whole CI job (.ci/run, the README's test command) on two CPUs, as on a
# 2-core CI machine: a fresh clone of the committed HEAD in a scratch
# directory (no build directory to reuse, uncommitted changes left out), run
# with VGP_JOBS=2 on the first two CPUs of this run's affinity mask, timed
# from start to end. Prints one Markdown table; the target is 12 minutes.
#
#   bench/report-ci.sh
#
# It takes as long as CI does; VGP_BENCH_CI=0 skips it (the report then shows
# the target as not measured). Exits non-zero only when it cannot measure,
# which includes a failing CI run: its log is kept and named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target_minutes=12

[ "${VGP_BENCH_CI:-1}" != 0 ] || exit 0

cpus=$(python3 -c 'import os; print(",".join(str(c) for c in sorted(os.sched_getaffinity(0))[:2]))')
[ "$(tr ',' '\n' <<<"$cpus" | wc -l)" -eq 2 ] ||
  { echo "report-ci: two CPUs are needed, this run may use only $cpus" >&2; exit 1; }

scratch=$(mktemp -d)
log="$root/build/bench-ci.log"
mkdir -p "$root/build"
git clone --quiet "$root" "$scratch/clone"
start=$(date +%s)
if ! (cd "$scratch/clone" && VGP_JOBS=2 taskset -c "$cpus" .ci/run) >"$log" 2>&1; then
  echo "report-ci: .ci/run failed on the fresh clone; its log: $log" >&2
  rm -rf "$scratch"
  exit 1
fi
seconds=$(($(date +%s) - start))
rm -rf "$scratch"

echo "CI (.ci/run on a fresh clone of $(git -C "$root" rev-parse --short HEAD), CPUs $cpus, VGP_JOBS=2)"
echo "| measurement | measured | target | result |"
echo "|---|---|---|---|"
awk -v s="$seconds" -v t="$target_minutes" 'BEGIN {
  printf "| .ci/run on 2 cores | %d min %02d s | <= %d min | %s |\n", s / 60, s % 60, t,
    (s <= t * 60) ? "ok" : "MISSED"
}'
