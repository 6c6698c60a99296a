#!/usr/bin/env bash
# Builds the fuzz targets (clang++, libFuzzer, AddressSanitizer +
# UndefinedBehaviorSanitizer, leak checking on) in the sanitized build that
# the suite runs in (build/asan, scripts/check-build.sh), replays their seed
# corpora, then fuzzes each for VGP_FUZZ_SECONDS (default: fuzz/run-fuzzers.sh). Any finding
# fails the run; see fuzz/CMakeLists.txt for longer runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VGP_JOBS:-$(nproc)}
build="$root/build/asan"

"$root/scripts/check-build.sh" asan fuzz-targets

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" -L fuzz --no-tests=error --output-on-failure -j "$jobs"
"$root/fuzz/run-fuzzers.sh" "$root/fuzz" "$build/fuzz" \
  "$build/fuzz/option_text_fuzzer" "$build/fuzz/pipeline_text_fuzzer" \
  "$build/fuzz/round_trip_fuzzer" "$build/fuzz/pipeline_grammar_fuzzer" \
  "$build/fuzz/pipeline_edit_fuzzer" "$build/fuzz/c_interface_fuzzer"
