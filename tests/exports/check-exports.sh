#!/usr/bin/env bash
# Fails when the library exports anything but the public interface that its
# pipeline list implies, as the expected_exports program prints it.
set -euo pipefail
library=$1
expected_exports=$2
expected=$("$expected_exports" | sort -u)
actual=$(nm -DC --defined-only "$library" | cut -d' ' -f3- | sort -u)
if ! diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$actual"); then
  echo "error: $library exports differ from what its pipeline list implies" >&2
  exit 1
fi
