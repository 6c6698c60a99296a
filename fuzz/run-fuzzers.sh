#!/usr/bin/env bash
# Fuzzes each given target for a bounded time, side by side, and fails if any
# of them finds something (a crash, a leak, undefined behaviour, a broken
# check or a timeout).
#
#   run-fuzzers.sh FUZZ_SOURCE_DIR WORK_DIR FUZZER...
#
# VGP_FUZZ_SECONDS: seconds per target (default VGP_FUZZ_DEFAULT_SECONDS;
# else 60 s each where the targets run in at most two rounds, and two
# minutes shared among the rounds, at least 30 s each, where they take more:
# the test command's fuzzing stays about two minutes on two cores as targets
# are added). VGP_FUZZ_PARALLEL: targets run at once (default: VGP_JOBS, else
# the number of cores). Each target fuzzes WORK_DIR/corpus-run/<target>, a
# copy of fuzz/corpus/<target> that keeps what earlier runs found; findings
# are written to WORK_DIR/findings/.
set -uo pipefail

source_dir=$1
work_dir=$2
shift 2
parallel=${VGP_FUZZ_PARALLEL:-${VGP_JOBS:-$(nproc)}}
rounds=$(( ($# + parallel - 1) / parallel ))
shared_seconds=$(( rounds <= 2 ? 60 : 120 / rounds ))
seconds=${VGP_FUZZ_SECONDS:-${VGP_FUZZ_DEFAULT_SECONDS:-$(( shared_seconds < 30 ? 30 : shared_seconds ))}}

mkdir -p "$work_dir/findings" "$work_dir/logs"

run_one() {
  local fuzzer=$1 target corpus
  target=$(basename "$fuzzer")
  corpus="$work_dir/corpus-run/$target"
  mkdir -p "$corpus"
  cp -r "$source_dir/corpus/$target/." "$corpus/"
  rm -f "$work_dir/findings/$target-"*
  # Leak checking is on (libFuzzer's default with AddressSanitizer); stderr
  # is closed because the pipelines write their own errors there, while the
  # sanitizers and libFuzzer keep reporting.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$fuzzer" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 -close_fd_mask=2 \
    -dict="$source_dir/options.dict" -artifact_prefix="$work_dir/findings/$target-" \
    "$corpus" >"$work_dir/logs/$target.log" 2>&1
  echo $? >"$work_dir/logs/$target.status"
}

echo "fuzzing ${#@} targets for ${seconds} s each, ${parallel} at a time"
for fuzzer in "$@"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n
  done
  rm -f "$work_dir/logs/$(basename "$fuzzer").status"
  run_one "$fuzzer" &
done
wait

status=0
for fuzzer in "$@"; do
  target=$(basename "$fuzzer")
  log="$work_dir/logs/$target.log"
  if [ "$(cat "$work_dir/logs/$target.status" 2>/dev/null)" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    corpus=$(ls "$work_dir/corpus-run/$target" | wc -l)
    echo "$target: ${runs:-?} runs, no findings, corpus of $corpus inputs"
  else
    status=1
    echo "$target: FINDING (log: $log)"
    tail -n 60 "$log"
  fi
done
exit $status
