#!/usr/bin/env bash
# docs/pictures holds one picture per registered pipeline at its defaults,
# as Graphviz draws what 'build --format=dot' writes, and nothing else. The
# test draws them again and compares; with --update it writes them instead.
# usage: pictures-test.sh TOOL PICTURES-DIRECTORY [--update]
set -uo pipefail
tool=$1
pictures=$2
update=${3:-}
failures=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

names=$("$tool" list --format=json | python3 -c '
import json, sys
for pipeline in json.load(sys.stdin)["pipelines"]:
    print(pipeline["name"])')
[ -n "$names" ] || fail "the tool lists no pipelines"

drawn=$(mktemp)
trap 'rm -f "$drawn"' EXIT
for name in $names; do
  picture="$pictures/$name.svg"
  if ! "$tool" build --quiet --format=dot "$name" | dot -Tsvg >"$drawn"; then
    fail "$name: the picture could not be drawn"
    continue
  fi
  if [ "$update" = --update ]; then
    cat "$drawn" >"$picture"
  elif ! cmp -s "$drawn" "$picture"; then
    fail "$picture is not what the tool draws now; run: $0 $tool $pictures --update"
  fi
done

for picture in "$pictures"/*.svg; do
  [ -e "$picture" ] || continue
  name=$(basename "$picture" .svg)
  grep -qxF "$name" <<<"$names" || fail "$picture shows no registered pipeline"
done

[ "$failures" -eq 0 ] || exit 1
echo "the pictures in $pictures are up to date"
