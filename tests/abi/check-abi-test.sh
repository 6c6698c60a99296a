#!/usr/bin/env bash
# The ABI check's verdicts, on a small library built here in versions that
# differ from a recorded baseline in one way each: what a program built
# against the baseline survives passes, what breaks it fails with abidiff's
# report, and a new SONAME fails until the baseline is renewed.
#   check-abi-test.sh CHECK_ABI_SCRIPT CXX
set -euo pipefail
check_abi=$1
cxx=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

fail() { echo "check-abi-test: $*" >&2; exit 1; }

cat >record.cpp.in <<'SOURCE'
#include <vector>
#define API __attribute__((visibility("default")))
namespace sample {
struct API Record {
  Record();
  int chip = 0;
  long level = 0;
  @EXTRA_MEMBER@
};
Record::Record() {}
API int read(const Record &record) { return record.chip; }
@EXTRA_FUNCTIONS@
} // namespace sample
SOURCE

# build NAME SONAME EXTRA_MEMBER EXTRA_FUNCTIONS: builds NAME/libsample.so.
build() {
  mkdir -p "$1"
  sed -e "s|@EXTRA_MEMBER@|$3|" -e "s|@EXTRA_FUNCTIONS@|$4|" record.cpp.in >"$1/record.cpp"
  "$cxx" -std=c++17 -g -O1 -fPIC -fvisibility=hidden -shared -Wl,-soname,"$2" \
    "$1/record.cpp" -o "$1/libsample.so"
}
kept='API int level(const Record \&record) { return static_cast<int>(record.level); }'
# total() through a std::vector emits one of its instantiations as a weak export.
through_vector='std::vector<long> v; for (int i = 0; i < n; ++i) v.push_back(i); long t = 0; for (long x : v) t += x; return t;'
by_loop='long t = 0; for (int i = 0; i < n; ++i) t += i; return t;'
kept="$kept API long total(int n) { $through_vector }"
build release libsample.so.1 '' "$kept"
build without-vector libsample.so.1 '' "${kept/"$through_vector"/"$by_loop"}"
build same libsample.so.1 '' "$kept"
build added libsample.so.1 '' "$kept API int twice(int x) { return 2 * x; }"
build grown libsample.so.1 'int extra = 0;' "$kept"
build removed libsample.so.1 '' ''
build renamed libsample.so.2 'int extra = 0;' "$kept"

# verdict NAME STATUS [PATTERN]: the check of NAME against the baseline exits
# with STATUS, and its output holds PATTERN.
verdict() {
  local status=0
  "$check_abi" baseline "$1/libsample.so" >"$1.out" 2>&1 || status=$?
  [ "$status" -eq "$2" ] || { cat "$1.out" >&2; fail "$1: status $status, expected $2"; }
  if [ $# -eq 3 ]; then
    grep -q -- "$3" "$1.out" || { cat "$1.out" >&2; fail "$1: no '$3' in the output"; }
  fi
}

verdict release 2 "no ABI baseline baseline/libsample.abi"
"$check_abi" --update baseline release/libsample.so >/dev/null
[ -s baseline/libsample.abi ] || fail "--update wrote no baseline"
grep -q "soname='libsample.so.1'" baseline/libsample.abi || fail "the baseline lacks its SONAME"
! grep -q "$scratch" baseline/libsample.abi || fail "the baseline holds the build's paths"

verdict release 0 "ok libsample.so.1"
verdict same 0
verdict added 0
verdict without-vector 0
verdict grown 1 "type size changed"
verdict removed 1 "Removed function"
verdict renamed 1 "renew the baseline"

# Renewing from the new release line makes it the reference.
"$check_abi" --update baseline renamed/libsample.so >/dev/null
verdict renamed 0
verdict release 1 "the baseline baseline/libsample.abi is of libsample.so.2"
echo "ABI check verdicts as expected"
