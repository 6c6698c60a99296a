#!/usr/bin/env bash
# Builds the tree with ThreadSanitizer (clang++, build/tsan) and runs the
# whole suite under it, the 16-thread stress test (tests/stress) among it;
# any data race fails the run. VGP_TSAN_STRESS_ONLY=1 builds and runs only
# the stress test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VGP_JOBS:-$(nproc)}
build="$root/build/tsan"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVGP_SANITIZE=thread >/dev/null

export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# This toolchain's ThreadSanitizer cannot map its shadow memory under the
# wider address randomisation of newer kernels; run without randomisation.
norandom=()
if command -v setarch >/dev/null 2>&1 && setarch "$(uname -m)" -R true 2>/dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi
if [ "${VGP_TSAN_STRESS_ONLY:-0}" = 1 ]; then
  cmake --build "$build" -j "$jobs" --target stress_tests
  "${norandom[@]}" "$build/tests/stress/stress_tests"
else
  cmake --build "$build" -j "$jobs"
  "${norandom[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs"
fi
