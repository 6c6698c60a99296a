#!/usr/bin/env bash
# The bench report's Python section: builds the Python module and the C++
# twin of its build() in Release (build/bench-python), then prints one table
# (bench/python_costs.py): the import over a bare interpreter, and build()
# per call for each pipeline, with its defaults and with one keyword, next to
# the same call in C++. Runs alone or from scripts/bench-report.sh.
#
# VGP_BENCH_PIN_CPU names the CPU to measure on (by default the last CPU of
# this process's affinity mask); VGP_JOBS the build's parallelism.
# Exits non-zero only when it cannot measure, never for a missed target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-python"
python=${VGP_PYTHON:-/usr/bin/python3}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVGP_BUILD_BENCH=ON \
  -DVGP_BUILD_TESTS=OFF -DVGP_BUILD_TOOLS=OFF -DVGP_BUILD_PYTHON=ON \
  -DPython_EXECUTABLE="$python" >/dev/null
cmake --build "$build" --target _vorn_gpu_pipelines vgp_python_building_stub vgp_bench_build_call \
  -j "${VGP_JOBS:-4}" >/dev/null

pin=${VGP_BENCH_PIN_CPU:-$("$python" -c 'import os; print(max(os.sched_getaffinity(0)))')}
echo "measuring the Python module on CPU $pin..." >&2
taskset -c "$pin" "$python" "$root/bench/python_costs.py" "$build/python" \
  "$build/bench/vgp_bench_build_call"
