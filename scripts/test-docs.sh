#!/usr/bin/env bash
# Installs the Release build (build/release, scripts/check-build.sh; built
# here unless an earlier check built it) into a fresh prefix and runs every
# shell transcript of README.md and docs/*.md against that installed copy;
# also checks that the C++ examples are excerpts of examples/consumer/main.cpp
# and examples/plugin/, and the C examples of examples/c/pipelines.c, which
# the install check builds and runs.
# In the transcripts X.Y.Z stands for the installed version and X.Y for its
# release line, so a release changes none of them. With --update, outputs
# that differ are written into the documents instead (see
# tests/docs/run_transcripts.py).
set -euo pipefail
update=()
[ "${1:-}" != --update ] || update=(--update)
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
unset LD_LIBRARY_PATH PYTHONPATH
export PYTHONDONTWRITEBYTECODE=1

echo "-- build and install into $prefix"
"$root/scripts/check-build.sh" release >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null

echo "-- C and C++ examples"
python3 "$root/tests/docs/check_excerpts.py" "$root/examples/consumer/main.cpp" \
  "$root/examples/plugin/AcmePlugin.cpp" "$root/examples/plugin/main.cpp" \
  "$root/README.md" "$root/docs/library.md"
python3 "$root/tests/docs/check_excerpts.py" --language c "$root/examples/c/pipelines.c" \
  "$root/README.md" "$root/docs/c-api.md"

echo "-- transcripts"
version=$("$prefix/bin/vorn-gpu-pipelines" --version)
version=${version##* }
python3 "$root/tests/docs/run_transcripts.py" --prefix "$prefix" --copy "$root/examples" \
  --substitute "X.Y.Z=$version" --substitute "X.Y=${version%.*}" "${update[@]}" \
  "$root/README.md" "$root/docs/"*.md
echo "-- documentation checks passed"
