#!/usr/bin/env bash
# The tool as a process: every command (and --help, --version) that cannot
# write its output (a full disk, a closed standard output, a pipe without a
# reader) exits 4 with one line on standard error; the canonical
# form digests with sha256sum(1) to the fingerprint the tool prints.
set -uo pipefail
tool=$1
failures=0

fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

# Each line: a name, then the arguments of one command that writes output.
commands=(
  "list|list"
  "options|options gpu-lower-to-rocdl-pipeline"
  "print|print gpu-lower-to-nvvm-pipeline"
  "build|build gpu-lower-to-xevm-pipeline"
  "build-json|build gpu-lower-to-nvvm-pipeline --format=json"
  "explain|explain gpu-lower-to-nvvm-pipeline opt-level"
  "diff|diff gpu-lower-to-nvvm-pipeline gpu-lower-to-rocdl-pipeline{chip=gfx90a}"
  "fingerprint|fingerprint gpu-lower-to-nvvm-pipeline"
  "canonical|fingerprint --canonical gpu-lower-to-nvvm-pipeline"
  "help|--help"
  "command-help|build --help"
  "version|--version"
  "passes|passes"
  "passes-one|passes cse --format=json"
  "pass-list|build cse,gpu-lower-to-nvvm-pipeline,gpu.module(canonicalizer)"
)

for entry in "${commands[@]}"; do
  name=${entry%%|*}
  read -r -a args <<<"${entry#*|}"

  if [ -e /dev/full ]; then
    err=$("$tool" "${args[@]}" 2>&1 >/dev/full)
    status=$?
    [ "$status" -eq 4 ] || fail "$name >/dev/full: status $status, expected 4"
    [ "$err" = "error: cannot write standard output: No space left on device" ] ||
      fail "$name >/dev/full: standard error was: $err"
  fi

  err=$("$tool" "${args[@]}" 2>&1 >&-)
  status=$?
  [ "$status" -eq 4 ] || fail "$name with standard output closed: status $status, expected 4"
  [ "$err" = "error: cannot write standard output: Bad file descriptor" ] ||
    fail "$name with standard output closed: standard error was: $err"

  # A pipe whose reader has gone: the write fails (EPIPE) instead of SIGPIPE
  # ending the tool without a word. The child starts with SIGPIPE at its
  # default, as from a shell.
  err=$(python3 -c '
import os, subprocess, sys
reader, writer = os.pipe()
os.close(reader)
run = subprocess.run(sys.argv[1:], stdout=writer, stderr=subprocess.PIPE)
sys.stdout.write("status %d: %s" % (run.returncode, run.stderr.decode()))' "$tool" "${args[@]}")
  [ "$err" = "status 4: error: cannot write standard output: Broken pipe" ] ||
    fail "$name into a pipe without a reader: $err"

  "$tool" "${args[@]}" >/dev/null 2>&1
  status=$?
  case $name in
    diff) expected=1 ;;
    *) expected=0 ;;
  esac
  [ "$status" -eq "$expected" ] || fail "$name to /dev/null: status $status, expected $expected"
done

# Nothing to write is no write error: equal pipelines diff to no output.
"$tool" diff gpu-lower-to-nvvm-pipeline gpu-lower-to-nvvm-pipeline >&- 2>/dev/null
status=$?
[ "$status" -eq 0 ] || fail "diff of equal pipelines with standard output closed: status $status"

# The canonical form, digested by a tool that owes nothing to ours.
for pipeline in gpu-lower-to-nvvm-pipeline 'gpu-lower-to-rocdl-pipeline{chip=gfx90a}' \
  gpu-lower-to-xevm-pipeline; do
  digest=$("$tool" fingerprint "$pipeline")
  summed=$("$tool" fingerprint --canonical "$pipeline" | sha256sum)
  [ "$summed" = "$digest  -" ] || fail "sha256sum of the canonical form of $pipeline: $summed"
done

[ "$failures" -eq 0 ] || exit 1
echo "all process output checks passed"
