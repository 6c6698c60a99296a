#!/usr/bin/env bash
# The tool and every plugin it loads share one image of each layer: the tool
# loads our shared libraries (the registries live in libvorn) and defines no
# name of a layer itself, so no second copy of a registry can hide in it.
# Where the build linked libcrypto from its static archive (STATIC-CRYPTO is
# ON), neither the tool nor the inspection library loads the shared one, and
# the inspection library shows none of libcrypto's names.
# usage: tool-image-test.sh TOOL INSPECTION-LIBRARY STATIC-CRYPTO
set -uo pipefail
tool=$1
inspection=$2
static_crypto=$3
failures=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

# needed IMAGE: its NEEDED entries, one a line.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }

tool_needs=$(needed "$tool")
# The list is read correctly only if it holds what every program needs.
grep -qx 'libc\.so\.6' <<<"$tool_needs" || fail "no libc.so.6 among the tool's NEEDED: $tool_needs"
for library in libvorn libquor libvgp_inspection; do
  grep -q "^$library\.so" <<<"$tool_needs" || fail "the tool does not load $library: $tool_needs"
done

# Names of the layers that the tool itself defines as globals (inline
# functions and templates it compiles are local or weak and hold no state of
# a registry).
own=$(nm -C --defined-only "$tool" | awk '$2 ~ /^[TDBR]$/' |
  grep -E ' (quor|vorn|vgp)::' | grep -v ' vgp::tool::' | head -n 5)
[ -z "$own" ] || fail "the tool defines names of a layer itself: $own"
# The registries are reached through libvorn, never resolved in the tool.
grep -q 'loadPlugin' <<<"$(nm -D --undefined-only "$tool")" ||
  fail "the tool does not take the plugin loader from a shared library"

if [ "$static_crypto" = ON ]; then
  ! grep -q '^libcrypto\.so' <<<"$tool_needs" || fail "the tool loads the shared libcrypto"
  ! grep -q '^libcrypto\.so' <<<"$(needed "$inspection")" ||
    fail "the inspection library loads the shared libcrypto"
  ! grep -qE ' (EVP_|OPENSSL_)' <<<"$(nm -D --defined-only "$inspection")" ||
    fail "the inspection library shows libcrypto's names"
fi

digest=$("$tool" fingerprint gpu-lower-to-nvvm-pipeline)
status=$?
[ "$status" -eq 0 ] || fail "fingerprint exited $status"
[[ "$digest" =~ ^[0-9a-f]{64}$ ]] || fail "fingerprint printed '$digest'"

[ "$failures" -eq 0 ] || exit 1
echo "tool image: ok"
