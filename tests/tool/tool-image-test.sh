#!/usr/bin/env bash
# The tool is one image with its own copy of our layers: it loads none of our
# shared libraries, so the registry's global state has exactly one home in
# its process. Where the build found libcrypto's static archive (STATIC-CRYPTO
# is ON), the tool does not load the shared libcrypto either. Then the tool
# runs with our libraries out of reach.
# usage: tool-image-test.sh TOOL STATIC-CRYPTO
set -uo pipefail
tool=$1
static_crypto=$2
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
unwanted=(libquor libvorn libgpu_pipelines libvgp_inspection libssl)
[ "$static_crypto" != ON ] || unwanted+=(libcrypto)
for library in "${unwanted[@]}"; do
  ! grep -q "^$library\.so" <<<"$tool_needs" || fail "the tool loads $library at start-up"
done

# A copy of the tool alone in an empty directory finds nothing of ours there.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$tool" "$scratch/vorn-gpu-pipelines"
digest=$(env -u LD_LIBRARY_PATH "$scratch/vorn-gpu-pipelines" fingerprint gpu-lower-to-nvvm-pipeline)
status=$?
[ "$status" -eq 0 ] || fail "the tool alone exited $status"
[ "$digest" = "$("$tool" fingerprint gpu-lower-to-nvvm-pipeline)" ] ||
  fail "the tool alone printed '$digest'"

[ "$failures" -eq 0 ] || exit 1
echo "tool image: ok"
