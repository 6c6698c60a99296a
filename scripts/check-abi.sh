#!/usr/bin/env bash
# Compares shared libraries with the ABI of the last release, or records it.
#
#   check-abi.sh BASELINE_DIR LIBRARY...            compare each library
#   check-abi.sh --update BASELINE_DIR LIBRARY...   renew the baseline
#
# BASELINE_DIR/libNAME.abi is the abidw XML of libNAME.so. A library passes
# when it has the baseline's SONAME and abidiff reports no change to what the
# baseline holds; added functions and variables keep old programs working
# and pass. Any other change fails with abidiff's report: undo it, or start
# a new release line (a new minor version, hence a new SONAME) and renew the
# baseline. A new SONAME fails until the baseline is renewed, so that the
# baseline always is the ABI of the line being built. Exit status: 0 all
# pass, 1 a library fails, 2 usage or tool error.
set -euo pipefail

# What abidw records: only what the libraries export, without paths, source
# locations or parameter names, and with type ids that hash the type, so that
# the baseline changes only when the ABI does. abidiff leaves out what
# abi-suppressions.abignore names.
abidw_flags=(--no-corpus-path --no-comp-dir-path --no-show-locs --no-parameter-names
  --type-id-style hash --exported-interfaces-only)
abidiff_flags=(--no-added-syms --no-show-locs --exported-interfaces-only
  --suppressions "$(cd "$(dirname "$0")" && pwd)/abi-suppressions.abignore")

usage() {
  echo "usage: $0 [--update] BASELINE_DIR LIBRARY..." >&2
  exit 2
}

update=false
if [ "${1:-}" = --update ]; then
  update=true
  shift
fi
[ $# -ge 2 ] || usage
baseline_dir=$1
shift

soname_of_library() {
  readelf -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p'
}
soname_of_baseline() {
  sed -n "1s/.* soname='\([^']*\)'.*/\1/p" "$1"
}
baseline_of() {
  local name
  name=$(basename "$1")
  echo "$baseline_dir/${name%%.so*}.abi"
}

status=0
for library in "$@"; do
  [ -f "$library" ] || { echo "error: no library $library" >&2; exit 2; }
  baseline=$(baseline_of "$library")
  soname=$(soname_of_library "$library")
  [ -n "$soname" ] || { echo "error: $library has no SONAME" >&2; exit 2; }

  if $update; then
    mkdir -p "$baseline_dir"
    abidw "${abidw_flags[@]}" --out-file "$baseline.tmp" "$library" ||
      { echo "error: abidw failed on $library" >&2; rm -f "$baseline.tmp"; exit 2; }
    mv "$baseline.tmp" "$baseline"
    echo "wrote $baseline ($soname)"
    continue
  fi

  if [ ! -f "$baseline" ]; then
    echo "error: no ABI baseline $baseline for $soname; record one with --update" >&2
    exit 2
  fi
  baseline_soname=$(soname_of_baseline "$baseline")
  if [ "$soname" != "$baseline_soname" ]; then
    echo "FAIL $soname: the baseline $baseline is of $baseline_soname." >&2
    echo "  A new SONAME starts a new release line: renew the baseline from this build" >&2
    echo "  (cmake --build BUILD --target abi-baseline) and commit it." >&2
    status=1
    continue
  fi

  result=0
  report=$(abidiff "${abidiff_flags[@]}" "$baseline" "$library") || result=$?
  # abidiff's status is a bit set: 1 error, 2 usage error, 4 ABI change,
  # 8 incompatible change.
  if [ $((result & 3)) -ne 0 ]; then
    printf '%s\n' "$report" >&2
    echo "error: abidiff failed ($result) on $library against $baseline" >&2
    exit 2
  fi
  if [ "$result" -ne 0 ]; then
    printf '%s\n' "$report" >&2
    echo "FAIL $soname: its ABI differs from $baseline without a new SONAME." >&2
    echo "  Programs built against $baseline_soname would load this library and break." >&2
    echo "  Undo the change, or raise the minor version in CMakeLists.txt (a new SONAME)" >&2
    echo "  and renew the baseline (cmake --build BUILD --target abi-baseline)." >&2
    status=1
    continue
  fi
  echo "ok $soname matches $baseline"
done
exit $status
