#!/usr/bin/env bash
# Builds and runs every test: the suite with g++, then again with clang++
# under AddressSanitizer + UndefinedBehaviorSanitizer with leak checking,
# then the checks of the scripts below. Builds that several checks share are
# compiled once (scripts/check-build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
jobs=${VGP_JOBS:-$(nproc)}
# Most tests are short processes, and a core idles while one starts and
# ends: the suites run twice as many tests at once as there are build jobs.
test_jobs=${VGP_TEST_JOBS:-$((2 * jobs))}

# Each step prints its elapsed seconds when the next one starts; the last
# line sums them up.
started=$SECONDS
step_name=""
step_started=$SECONDS
step_done() {
  [ -z "$step_name" ] || printf '== %s: %d s\n' "$step_name" $((SECONDS - step_started))
}
step() {
  step_done
  step_name=$*
  step_started=$SECONDS
  printf '\n== %s\n' "$*"
}

# The Python module is compiled with g++, installed and tested from the
# Release build (scripts/test-python.sh); here it would only be compiled.
# The debug information leaves out where variables live, which a debugger
# shows and no check reads (the ABI check reads the types), and which takes
# much of g++'s time at -O2.
step "g++: build and test"
cmake -S "$root" -B "$root/build/gcc" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG -fno-var-tracking" \
  -DVGP_BUILD_PYTHON=OFF >/dev/null
cmake --build "$root/build/gcc" -j "$jobs"
ctest --test-dir "$root/build/gcc" --output-on-failure -j "$test_jobs"

# The build holds the fuzz targets too; their corpora are replayed, and the
# targets fuzzed, by scripts/test-fuzz.sh.
step "clang++ with AddressSanitizer + UndefinedBehaviorSanitizer: build and test"
"$root/scripts/check-build.sh" asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" -LE fuzz --output-on-failure -j "$test_jobs"

# Further checks, each in a script of its own (fuzzing, thread sanitizer,
# install and consumer build, Python, documentation), run when present.
for extra in test-tsan.sh test-fuzz.sh test-install.sh test-python.sh test-docs.sh; do
  if [ -x "$root/scripts/$extra" ]; then
    step "$extra"
    "$root/scripts/$extra"
  fi
done

step_done
printf '\n== all tests passed in %d s\n' $((SECONDS - started))
