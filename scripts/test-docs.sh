#!/usr/bin/env bash
# Installs a Release build, configured as the README's install commands
# configure it, into a fresh prefix and runs every shell transcript of
# README.md and docs/*.md against that installed copy; also checks that the
# C++ examples are excerpts of examples/consumer/main.cpp, which the install
# check builds and runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=${VGP_JOBS:-$(nproc)}
build="$root/build/docs-check"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
unset LD_LIBRARY_PATH PYTHONPATH
export PYTHONDONTWRITEBYTECODE=1

echo "-- build and install into $prefix"
# Debian's interpreter, as scripts/test-python.sh builds the module for it.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVGP_BUILD_TESTS=OFF \
  -DPython_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null

echo "-- C++ examples"
python3 "$root/tests/docs/check_excerpts.py" "$root/examples/consumer/main.cpp" \
  "$root/README.md" "$root/docs/library.md"

echo "-- transcripts"
python3 "$root/tests/docs/run_transcripts.py" --prefix "$prefix" --copy "$root/examples" \
  "$root/README.md" "$root/docs/"*.md
echo "-- documentation checks passed"
