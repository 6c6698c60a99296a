#!/usr/bin/env bash
# Fails when the library exports anything but its public interface.
set -euo pipefail
library=$1
expected=$2
actual=$(nm -DC --defined-only "$library" | cut -d' ' -f3- | sort -u)
if ! diff -u "$expected" <(printf '%s\n' "$actual"); then
  echo "error: $library exports differ from $expected" >&2
  exit 1
fi
