#!/usr/bin/env bash
# The tool under a 1 GB address space limit: every command either does its
# work or, where memory runs out, writes "error: out of memory" as its one
# line on standard error, nothing on standard output, and exits 3; it never
# dies of an exception. The 800-fold pipeline that diff once needed
# gigabytes for is compared within the limit.
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

repeated() { # NAME TIMES: NAME,NAME,... without a final newline
  python3 -c 'import sys; sys.stdout.write(",".join([sys.argv[1]] * int(sys.argv[2])))' "$@"
}

limited() { # runs the tool within the limit; sets status, out, err
  (ulimit -v 1000000 && exec "$tool" "$@") >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# Each line: a name, the status the command ends with when memory suffices,
# then its arguments. @big holds 8 MB of pipeline text: 13.5 million passes,
# more than 1 GB can build.
repeated gpu-lower-to-xevm-pipeline 300000 >"$work/big"
{ printf 'gpu-lower-to-nvvm-pipeline{cubin-chip='; head -c 8000000 /dev/zero | tr '\0' x; printf '}'; } \
  >"$work/big-option"
commands=(
  "list|0|list"
  "options|0|options gpu-lower-to-xevm-pipeline"
  "passes|0|passes --format=json"
  "help|0|help exit-status"
  "version|0|--version"
  "print|0|print @$work/big"
  "print-json|0|print @$work/big --format=json"
  "build|0|build @$work/big"
  "build-json|0|build @$work/big --format=json"
  "build-dot|0|build @$work/big --format=dot"
  "fingerprint|0|fingerprint @$work/big"
  "canonical|0|fingerprint --canonical @$work/big"
  "explain|0|explain @$work/big-option cubin-chip"
  "explain-json|0|explain @$work/big-option cubin-chip --format=json"
  "diff|1|diff @$work/big cse,gpu-lower-to-xevm-pipeline"
  "diff-json|1|diff gpu-lower-to-xevm-pipeline @$work/big --format=json"
  "diff-dot|1|diff @$work/big-option gpu-lower-to-nvvm-pipeline --format=dot"
)
for entry in "${commands[@]}"; do
  IFS='|' read -r name expected arguments <<<"$entry"
  read -r -a args <<<"$arguments"
  limited "${args[@]}"
  if [ "$status" -eq 3 ]; then
    [ "$err" = "error: out of memory" ] || fail "$name: status 3 with standard error: ${err:0:300}"
    [ -z "$out" ] || fail "$name: status 3 with output on standard output"
  elif [ "$status" -eq "$expected" ]; then
    [ -n "$out" ] || fail "$name: status $status and no output"
  else
    fail "$name: status $status, expected $expected or 3; standard error: ${err:0:300}"
  fi
done

# Building 13.5 million passes cannot fit: the path that reports running
# out of memory is taken, whatever else gets leaner.
limited build @"$work/big"
[ "$status" -eq 3 ] || fail "build of 13.5 million passes within 1 GB: status $status"

# explain refuses text that is not one named pipeline before it builds
# anything: the 13.5 million passes that cannot fit are never built, under
# either format.
for format in text json; do
  limited explain @"$work/big" zebin-chip --format=$format
  [ "$status" -eq 2 ] || fail "explain --format=$format of 13.5 million passes: status $status, expected 2; ${err:0:300}"
  [ "${err%%$'\n'*}" = "error: explain takes one named pipeline, NAME or NAME{option text}; 'vorn-gpu-pipelines list' shows them" ] ||
    fail "explain --format=$format of 13.5 million passes: ${err:0:300}"
done

# diff of a long pipeline against itself with one pass in front: the
# alignment fits, and finds the one pass.
long=$(repeated gpu-lower-to-xevm-pipeline 800)
limited diff "$long" "cse,$long"
[ "$status" -eq 1 ] || fail "diff of the 800-fold pipeline: status $status; ${err:0:300}"
[ "${out##*$'\n'}" = "0 removed, 1 added, 0 changed" ] ||
  fail "diff of the 800-fold pipeline ends: ${out##*$'\n'}"

[ "$failures" -eq 0 ] || exit 1
echo "all address space checks passed"
