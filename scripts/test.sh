#!/usr/bin/env bash
# Builds and runs every test: the suite with g++, then again with clang++
# under AddressSanitizer + UndefinedBehaviorSanitizer with leak checking.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=${VGP_JOBS:-$(nproc)}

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

step "g++: build and test"
cmake -S "$root" -B "$root/build/gcc" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build "$root/build/gcc" -j "$jobs"
ctest --test-dir "$root/build/gcc" --output-on-failure -j "$jobs"

step "clang++ with AddressSanitizer + UndefinedBehaviorSanitizer: build and test"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DVGP_SANITIZE=address,undefined >/dev/null
cmake --build "$root/build/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"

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
