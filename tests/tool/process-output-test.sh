#!/usr/bin/env bash
# The tool as a process: every command (and --help, --version) that cannot
# write its output (a full disk, a closed standard output) exits 4 with one
# line on standard error; a reader that closes the pipe early ends the tool as
# quietly as SIGPIPE ends a process; colour reaches a terminal only; the
# canonical form digests with sha256sum(1) to the fingerprint the tool prints.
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
# Output that outgrows what the tool holds back is written as it comes, and
# its failures are caught all the same.
large=$(python3 -c 'print(",".join(["gpu-lower-to-xevm-pipeline"] * 3000), end="")')
commands+=("large-output|build --format=json $large")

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

  # A pipe whose reader has gone: no word, and the death by SIGPIPE that a
  # shell reports as 141, whether the parent left SIGPIPE at its default or
  # ignored it.
  for parent in default ignore; do
    err=$(python3 -c '
import os, signal, subprocess, sys
reader, writer = os.pipe()
os.close(reader)
ignore = (lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if sys.argv[1] == "ignore" else None
run = subprocess.run(sys.argv[2:], stdout=writer, stderr=subprocess.PIPE, preexec_fn=ignore)
ended = "SIGPIPE" if run.returncode == -signal.SIGPIPE else "status %d" % run.returncode
sys.stdout.write("%s: %s" % (ended, run.stderr.decode()))' "$parent" "$tool" "${args[@]}")
    [ "$err" = "SIGPIPE: " ] ||
      fail "$name into a pipe without a reader (SIGPIPE $parent in the parent): $err"
  done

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

# A reader that stops early, as people use one: the shell reports 141 for
# the tool and it says nothing.
big=gpu-lower-to-xevm-pipeline
for _ in $(seq 40); do big+=,gpu-lower-to-xevm-pipeline; done
err=$( { "$tool" build --format=json "$big" | head -c 10 >/dev/null; } 2>&1; echo "statuses ${PIPESTATUS[*]}")
[ "$err" = "statuses 141 0" ] || fail "build | head -c 10: $err"

# Reports come before output that is written as it comes, as before output
# that is held, when both go to one place.
first=$("$tool" build --format=json "$large,gpu-lower-to-xevm-pipeline{zebin-chip=x}" 2>&1 |
  head -n 1)
[[ $first == "note: gpu-lower-to-xevm-pipeline at "* ]] ||
  fail "large output with a note, 2>&1: the first line is ${first:0:100}"

# Colour only on a terminal: with standard error a terminal, a usage error
# is coloured unless NO_COLOR or --color=never says otherwise; into a pipe
# it is plain unless --color=always asks.
on_terminal() {
  python3 -c '
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    os.execvp(sys.argv[1], sys.argv[1:])
output = b""
while True:
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    output += chunk
os.waitpid(pid, 0)
sys.stdout.write("coloured" if b"\x1b[" in output else "plain")' "$@"
}
colour_cases=(
  "coloured|on_terminal env -u NO_COLOR TERM=xterm $tool buidl"
  "plain|on_terminal env NO_COLOR=1 TERM=xterm $tool buidl"
  "coloured|on_terminal env NO_COLOR=1 TERM=xterm $tool buidl --color=always"
  "plain|on_terminal env -u NO_COLOR TERM=xterm $tool buidl --color=never"
  "plain|on_terminal env -u NO_COLOR TERM=dumb $tool buidl"
  "coloured|on_terminal env -u NO_COLOR TERM=xterm $tool diff -q cse canonicalizer"
  "plain|on_terminal env NO_COLOR=1 TERM=xterm $tool diff -q cse canonicalizer"
)
for entry in "${colour_cases[@]}"; do
  expected=${entry%%|*}
  read -r -a command <<<"${entry#*|}"
  got=$("${command[@]}")
  [ "$got" = "$expected" ] || fail "${entry#*|}: $got, expected $expected"
done
piped=$(env -u NO_COLOR TERM=xterm "$tool" buidl 2>&1 | cat)
[[ $piped != *$'\x1b['* ]] || fail "a usage error into a pipe holds colour codes"
piped=$(env -u NO_COLOR TERM=xterm "$tool" diff -q cse canonicalizer | cat)
[[ $piped != *$'\x1b['* ]] || fail "a diff into a pipe holds colour codes"
piped=$("$tool" buidl --color=always 2>&1 | cat)
[[ $piped == *$'\x1b['* ]] || fail "--color=always into a pipe holds no colour codes"

# The canonical form, digested by a tool that owes nothing to ours.
for pipeline in gpu-lower-to-nvvm-pipeline 'gpu-lower-to-rocdl-pipeline{chip=gfx90a}' \
  gpu-lower-to-xevm-pipeline "$large"; do
  digest=$("$tool" fingerprint "$pipeline")
  summed=$("$tool" fingerprint --canonical "$pipeline" | sha256sum)
  [ "$summed" = "$digest  -" ] || fail "sha256sum of the canonical form of ${pipeline:0:80}: $summed"
done

[ "$failures" -eq 0 ] || exit 1
echo "all process output checks passed"
