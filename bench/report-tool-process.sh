#!/usr/bin/env bash
# The tool's whole-process cost against the floor of any C++ tool: a minimal
# program that prints one line (bench/process/PrintOneLine.cpp), built with
# the same compiler, flags and standard library and dynamically linked as an
# ordinary program is. Builds both in Release under build/bench-tool-process
# and installs the tool there (installed/), as users run it: the installed
# tool finds our shared libraries in its one library directory. Times each
# command over whole processes (bench/process/ProcessTimer.cpp:
# spawn to exit on a monotonic clock, output to /dev/null), all on one CPU,
# interleaved, after untimed warm-up rounds, and prints the medians' ratios
# as one Markdown table. The target is the tool's `build` at most 1.5 times
# the minimal program; `list` and `--version` are held to the same bound.
# Below the table, where the time goes: the minimal program made to load our
# shared libraries (what loading them costs), and `build` over that (the
# tool's own work).
# `fingerprint` is shown below the table without a target: what the digest
# adds.
#
#   bench/report-tool-process.sh
#
# VGP_BENCH_PIN_CPU chooses the CPU (default: the last one this process may
# run on); VGP_JOBS the build's parallelism. Exits non-zero only when it
# cannot measure; a missed target shows as MISSED in the table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-tool-process"
runs=20
warmup=3
target=1.50

"$root/scripts/install-deps.sh"
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVGP_BUILD_TESTS=OFF \
  -DVGP_BUILD_BENCH=OFF -DVGP_BUILD_PYTHON=OFF -DVGP_BUILD_TOOLS=ON >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "${VGP_JOBS:-3}" >"$build/build.log" 2>&1 ||
  { cat "$build/build.log" >&2; exit 1; }
rm -rf "$build/installed"
cmake --install "$build" --prefix "$build/installed" >"$build/install.log" 2>&1 ||
  { cat "$build/install.log" >&2; exit 1; }

# The helpers are compiled exactly as the tool's sources are in this tree.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
compiler=$(cache CMAKE_CXX_COMPILER)
read -r -a flags <<<"$(cache CMAKE_CXX_FLAGS) $(cache CMAKE_CXX_FLAGS_RELEASE)"
for program in PrintOneLine ProcessTimer; do
  "$compiler" "${flags[@]}" -std=c++17 "$root/bench/process/$program.cpp" -o "$build/$program"
done
# Where the time goes: the minimal program again, made to load the shared
# libraries the tool loads (found as the installed tool finds them, in one
# directory) and to do nothing with them. Beside the floor it is what
# loading the libraries costs; beside the tool, the tool's own work.
libdir="$build/installed/$(cache CMAKE_INSTALL_LIBDIR)"
"$compiler" "${flags[@]}" -std=c++17 "$root/bench/process/PrintOneLine.cpp" \
  -o "$build/PrintOneLineWithLibraries" -L"$libdir" -Wl,--no-as-needed -lvgp_inspection \
  -lgpu_pipelines -lvorn -lquor -Wl,--as-needed -Wl,-rpath,"$libdir"

cpu=${VGP_BENCH_PIN_CPU:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
tool="$build/installed/bin/vorn-gpu-pipelines"
# label <TAB> program and arguments, tab-separated; the first is the floor.
commands=$(printf '%s\n' \
  "minimal C++ program"$'\t'"$build/PrintOneLine" \
  "minimal C++ program loading our shared libraries"$'\t'"$build/PrintOneLineWithLibraries" \
  "build gpu-lower-to-nvvm-pipeline"$'\t'"$tool"$'\t'build$'\t'gpu-lower-to-nvvm-pipeline \
  "list"$'\t'"$tool"$'\t'list \
  "--version"$'\t'"$tool"$'\t'--version \
  "fingerprint gpu-lower-to-nvvm-pipeline"$'\t'"$tool"$'\t'fingerprint$'\t'gpu-lower-to-nvvm-pipeline)
medians=$(taskset -c "$cpu" "$build/ProcessTimer" "$runs" "$warmup" <<<"$commands")

echo "Tool process ($runs runs each, pinned to CPU $cpu, interleaved, medians)"
awk -F '\t' -v target="$target" '
  NR == 1 { floor = $2; floorName = $1; next }
  {
    ratio = $2 / floor
    if (!header) {
      header = 1
      print "| measurement | measured | target | result |"
      print "|---|---|---|---|"
    }
    if ($1 ~ /loading our shared libraries/) {
      libraries = $2
      untargeted = untargeted sprintf("`%s` (%.2f ms) / %s: %.2fx, no target (what loading the libraries costs)\n",
        $1, $2 / 1000, floorName, ratio)
      next
    }
    if ($1 ~ /^build/)
      untargeted = untargeted sprintf("`%s` over the minimal program loading our shared libraries: %.2f ms, the tool'"'"'s own work\n",
        $1, ($2 - libraries) / 1000)
    if ($1 ~ /^fingerprint/) {
      untargeted = untargeted sprintf("`%s` (%.2f ms) / %s: %.2fx, no target (what the digest adds)\n",
        $1, $2 / 1000, floorName, ratio)
      next
    }
    printf "| `%s` (%.2f ms) / %s (%.2f ms) | %.2fx | <= %.2fx | %s |\n", $1, $2 / 1000,
      floorName, floor / 1000, ratio, target, (ratio <= target + 0) ? "ok" : "MISSED"
  }
  END { printf "%s", untargeted }' <<<"$medians"
