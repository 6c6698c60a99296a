#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench), runs them and prints one
# table: per pipeline and configuration, the time and allocations of the
# registry invocation next to its allocation-floor twin, with their ratios,
# and the parse-time scaling over 1, 10 and 100 KiB of option text. Then
# checks that none of the shared libraries runs code at load time.
#
#   scripts/bench-report.sh                      # the full report
#   scripts/bench-report.sh --benchmark_filter=nvvm   # extra flags go to the benchmark
#
# VGP_BENCH_REPETITIONS (default 5) sets how many times each benchmark runs;
# the table shows medians. The raw results stay in build/bench/bench-results.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/bench"
repetitions=${VGP_BENCH_REPETITIONS:-5}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVGP_BUILD_BENCH=ON \
  -DVGP_BUILD_TESTS=OFF -DVGP_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" --target vgp_bench -j "${VGP_JOBS:-4}" >/dev/null

# One core for the whole run keeps the figures of one run comparable.
pin=()
if command -v taskset >/dev/null 2>&1; then
  pin=(taskset -c "$(($(nproc) - 1))")
fi

results="$build/bench-results.json"
log="$build/bench-run.log"
echo "running the benchmarks ($repetitions repetitions)..." >&2
# Repetitions run in random order, so that a slow spell of the machine does
# not land on one benchmark of a pair that the table compares.
"${pin[@]}" "$build/bench/vgp_bench" --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 \
  --benchmark_report_aggregates_only=true --benchmark_out="$results" \
  --benchmark_out_format=json "$@" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }

python3 "$root/bench/report.py" "$results"
echo
echo "Static initializers in the Release shared libraries:"
python3 "$root/tests/exports/check-no-static-init.py" \
  "$build/platform/quor/libquor.so" "$build/platform/vorn/libvorn.so" \
  "$build/lib/gpu_pipelines/libgpu_pipelines.so"
