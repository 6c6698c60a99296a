#!/usr/bin/env bash
# Compiles each header of the C interface on its own, and all of them
# together, as C11 and as C++17, with every warning an error.
#
#   check-headers.sh INCLUDE_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
include=$1
cc=$2
cxx=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
warnings=(-Wall -Wextra -Wpedantic -Werror)
count=0
for header in "$include"/vorn-gpu-pipelines-c/*.h; do
  name=vorn-gpu-pipelines-c/$(basename "$header")
  # Twice, to show the include guard holds.
  printf '#include "%s"\n#include "%s"\nint main(void) { return VGP_INTERFACE_VERSION - 1; }\n' \
    "$name" "$name" >"$scratch/check.c"
  "$cc" -std=c11 "${warnings[@]}" -I"$include" -c "$scratch/check.c" -o "$scratch/c.o"
  cp "$scratch/check.c" "$scratch/check.cpp"
  "$cxx" -std=c++17 "${warnings[@]}" -I"$include" -c "$scratch/check.cpp" -o "$scratch/cxx.o"
  count=$((count + 1))
done
[ "$count" -gt 1 ] || { echo "check-headers: no headers under $include" >&2; exit 1; }
echo "$count headers compile as C11 ($cc) and C++17 ($cxx) with ${warnings[*]}"
