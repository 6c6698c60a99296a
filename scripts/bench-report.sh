#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench), runs them on one CPU and
# prints their tables: per pipeline and configuration, the registry
# invocation next to its allocation-floor twin, the steps, the parse-time
# scaling, printed pipelines read back, and a table of the targets with "ok"
# or "MISSED". Checks that none of the shared libraries runs code at load
# time. Then runs every executable bench/report-*.sh, in name order, each of
# which prints one section of its own.
#
#   scripts/bench-report.sh                      # the full report
#   scripts/bench-report.sh --benchmark_filter=nvvm   # extra flags go to the benchmark
#
# The run pins to the last CPU of the affinity mask it was started with
# (`taskset -c 5 scripts/bench-report.sh` measures on CPU 5);
# VGP_BENCH_PIN_CPU=N pins to CPU N instead. VGP_BENCH_REPETITIONS (default
# 5) sets how many times each benchmark runs; the tables show medians. The
# raw results stay in build/bench/bench-results.json. VGP_JOBS (default 4)
# sets the parallel build jobs, here and in the sections.
#
# VGP_BENCH_BEFORE=REV (a commit, tag or branch of this repository) also
# builds the benchmarks of REV from its files (git archive, into
# build/bench-before/), then runs the registry invocations and floors of REV
# and of this tree in turn on the same CPU, VGP_BENCH_REPETITIONS rounds;
# the report closes with the median of each round's ratios, before and after.
#
# A section script is started with VGP_BENCH_PIN_CPU and VGP_JOBS in its
# environment and the repository root as its working directory. It builds
# what it needs under build/bench-<name>/, measures, and prints one heading
# line and one Markdown table whose last three columns are
# `measured | target | result`, result "ok" or "MISSED". It exits non-zero
# only when it cannot measure; this script then says so, goes on with the
# other sections and exits 1 at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/bench"
repetitions=${VGP_BENCH_REPETITIONS:-5}
jobs=${VGP_JOBS:-4}

if [ -n "${VGP_BENCH_PIN_CPU:-}" ]; then
  case "$VGP_BENCH_PIN_CPU" in
    *[!0-9]*) echo "error: VGP_BENCH_PIN_CPU must be a CPU number, not '$VGP_BENCH_PIN_CPU'" >&2
      exit 2 ;;
  esac
  pin_cpu=$VGP_BENCH_PIN_CPU
else
  # The mask this run may use, which `taskset -c ...` around it narrows.
  pin_cpu=$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')
fi

before_rev=""
if [ -n "${VGP_BENCH_BEFORE:-}" ]; then
  # Checked before the long run: a revision, never an option of git's.
  case "$VGP_BENCH_BEFORE" in
    -*) before_rev="" ;;
    *) before_rev=$(git -C "$root" rev-parse --verify --quiet "${VGP_BENCH_BEFORE}^{commit}") ||
      before_rev="" ;;
  esac
  if [ -z "$before_rev" ]; then
    echo "error: VGP_BENCH_BEFORE names no commit of this repository: '$VGP_BENCH_BEFORE'" >&2
    exit 2
  fi
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVGP_BUILD_BENCH=ON \
  -DVGP_BUILD_TESTS=OFF -DVGP_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" --target vgp_bench -j "$jobs" >/dev/null

# One core for the whole run keeps the figures of one run comparable.
pin=()
if command -v taskset >/dev/null 2>&1; then
  pin=(taskset -c "$pin_cpu")
else
  echo "note: taskset is missing; the benchmarks run unpinned" >&2
fi

results="$build/bench-results.json"
log="$build/bench-run.log"
echo "running the benchmarks ($repetitions repetitions, CPU $pin_cpu)..." >&2
# Repetitions run in random order, so that a slow spell of the machine does
# not land on one benchmark of a pair that the table compares.
"${pin[@]}" "$build/bench/vgp_bench" --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 \
  --benchmark_report_aggregates_only=true --benchmark_out="$results" \
  --benchmark_out_format=json "$@" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }

before_args=()
if [ -n "$before_rev" ]; then
  before="$root/build/bench-before"
  # Archived files carry their commit's times: objects built from another
  # revision could look newer than them, so a new revision builds afresh.
  if [ "$(cat "$before/revision" 2>/dev/null)" != "$before_rev" ]; then
    rm -rf "$before/build"
  fi
  rm -rf "$before/src"
  mkdir -p "$before/src"
  git -C "$root" archive "$before_rev" | tar -x -C "$before/src"
  cmake -S "$before/src" -B "$before/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVGP_BUILD_BENCH=ON -DVGP_BUILD_TESTS=OFF -DVGP_BUILD_TOOLS=OFF >/dev/null
  cmake --build "$before/build" --target vgp_bench -j "$jobs" >/dev/null
  echo "$before_rev" >"$before/revision"
  # Rounds that alternate the two builds, one repetition each, so that a
  # slow spell of the machine falls on both alike.
  rounds="$before/rounds"
  rm -rf "$rounds"
  mkdir -p "$rounds"
  echo "running the invocations of $before_rev and of this tree in turn (CPU $pin_cpu)..." >&2
  for round in $(seq "$repetitions"); do
    for side in before after; do
      binary="$build/bench/vgp_bench"
      [ "$side" = after ] || binary="$before/build/bench/vgp_bench"
      "${pin[@]}" "$binary" --benchmark_filter='^(Invoke|Floor)/' --benchmark_min_time=0.2 \
        --benchmark_out="$rounds/$side-$round.json" --benchmark_out_format=json \
        >"$rounds/$side-$round.log" 2>&1 || { cat "$rounds/$side-$round.log" >&2; exit 1; }
    done
  done
  before_args=(--rounds "$rounds" --before-name "${before_rev:0:12}")
fi

VGP_BENCH_PIN_CPU=$pin_cpu python3 "$root/bench/report.py" "$results" "${before_args[@]}"
echo
echo "Static initializers in the Release shared libraries:"
python3 "$root/tests/exports/check-no-static-init.py" \
  "$build/platform/quor/libquor.so" "$build/platform/vorn/libvorn.so" \
  "$build/lib/gpu_pipelines/libgpu_pipelines.so"

# The sections, in name order whatever the locale.
status=0
section_output=""
while IFS= read -r section; do
  echo
  if output=$(cd "$root" && VGP_BENCH_PIN_CPU=$pin_cpu VGP_JOBS=$jobs "$section"); then
    printf '%s\n' "$output"
  else
    code=$?
    [ -z "$output" ] || printf '%s\n' "$output"
    echo "$(basename "$section"): could not measure (exit status $code)"
    status=1
  fi
  section_output+="$output"$'\n'
done < <(LC_ALL=C find "$root/bench" -maxdepth 1 -name 'report-*.sh' -perm -u+x | LC_ALL=C sort)

# Targets that belong to a section: a row for each one that no
# section showed, so that the report never passes over a target in silence.
unmeasured=()
while IFS='|' read -r key row; do
  grep -qiF -- "$key" <<<"$section_output" || unmeasured+=("$row")
done <<'EOF'
minimal C++ program|| tool process / minimal C++ program printing one line | not measured | <= 1.50x | MISSED (not measured) |
import vorn_gpu_pipelines|| import vorn_gpu_pipelines over a bare interpreter | not measured | <= 4 ms | MISSED (not measured) |
build("|| Python build() per call | not measured | <= 1.15x the C++ call + 1 us | MISSED (not measured) |
.ci/run|| .ci/run on 2 cores | not measured | <= 12 min | MISSED (not measured) |
EOF
if [ ${#unmeasured[@]} -gt 0 ]; then
  echo
  echo "Targets that no section measured"
  echo "| measurement | measured | target | result |"
  echo "|---|---|---|---|"
  printf '%s\n' "${unmeasured[@]}"
fi
exit "$status"
