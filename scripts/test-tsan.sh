#!/usr/bin/env bash
# Builds, with ThreadSanitizer (clang++, build/tsan), the test binaries that
# run code on several threads at once (those tests/CMakeLists.txt marks
# THREADS: tests/stress, with the 16-thread stress test and every other test
# that starts threads) and runs them whole; any data race fails the run. The
# other binaries run on one thread, where no race can show.
# VGP_TSAN_STRESS_ONLY=1 builds and runs only the stress test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VGP_JOBS:-$(nproc)}
build="$root/build/tsan"

# Only test targets are built; the Python module would not be one of them.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVGP_SANITIZE=thread -DVGP_BUILD_PYTHON=OFF >/dev/null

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
  cmake --build "$build" -j "$jobs" --target thread-tests
  "${norandom[@]}" ctest --test-dir "$build" -L threads --no-tests=error --output-on-failure -j "$jobs"
fi
