#!/usr/bin/env bash
# The generated man page renders with groff's man macros without a single
# warning, and documents every command, flag and exit status the tool has.
# usage: man-page-test.sh MAN-PAGE TOOL
set -uo pipefail
page=$1
tool=$2
failures=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

rendered=$(mktemp)
warnings=$(mktemp)
trap 'rm -f "$rendered" "$warnings"' EXIT
groff -man -Tutf8 -ww "$page" >"$rendered" 2>"$warnings"
status=$?
[ "$status" -eq 0 ] || fail "groff exited $status"
[ ! -s "$warnings" ] || fail "groff warned: $(cat "$warnings")"

# Plain text of the page, overstriking removed.
text=$(sed -e 's/.\x08//g' "$rendered")

# The commands and flags as the tool's own help lists them.
commands=$("$tool" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || fail "the tool's help lists no commands"
for command in $commands; do
  grep -Eq "^       $command( |$)" <<<"$text" || fail "no entry for the command $command"
done
for flag in $("$tool" --help | sed -n '/^Flags/,/^$/p' | grep -Eo -- '--[a-z]+'); do
  grep -q -- "$flag" <<<"$text" || fail "the flag $flag is not on the page"
done
grep -q 'VORN_GPU_PIPELINES_PLUGINS' <<<"$text" || fail "the plugins variable is not on the page"
for status in $("$tool" help exit-status | awk '$1 ~ /^[0-9]+$/ { print $1 }' | sort -u); do
  grep -Eq "^ +$status +" <<<"$text" || fail "the exit status $status is not on the page"
done

[ "$failures" -eq 0 ] || exit 1
echo "the man page renders cleanly and covers the tool"
