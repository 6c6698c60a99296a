#!/usr/bin/env bash
# Configures and builds one of the builds that several checks share, so that
# each is compiled once per run whichever check comes first:
#
#   check-build.sh asan [TARGET...]     build/asan: clang++, Debug,
#       AddressSanitizer + UndefinedBehaviorSanitizer, with the fuzz targets;
#       the sanitized suite (scripts/test.sh) and the fuzzing
#       (scripts/test-fuzz.sh) run in it.
#   check-build.sh release [TARGET...]  build/release: Release without tests,
#       as the README's install commands configure it, with the Python module
#       for Debian's interpreter; scripts/test-install.sh, test-docs.sh and
#       test-python.sh install it.
#
# Builds the given targets, by default all. Configure's output goes to
# BUILD/configure.log, the build's to standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VGP_JOBS:-$(nproc)}

[ $# -ge 1 ] || { echo "usage: $0 asan|release [TARGET...]" >&2; exit 2; }
kind=$1
shift
case "$kind" in
  asan)
    build="$root/build/asan"
    options=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++
      -DVGP_SANITIZE=address,undefined -DVGP_BUILD_FUZZ=ON) ;;
  release)
    build="$root/build/release"
    options=(-DCMAKE_BUILD_TYPE=Release -DVGP_BUILD_TESTS=OFF
      -DVGP_BUILD_PYTHON=ON -DPython_EXECUTABLE=/usr/bin/python3) ;;
  *)
    echo "$0: no build '$kind'; use asan or release" >&2
    exit 2 ;;
esac

mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja "${options[@]}" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$build" -j "$jobs" "${targets[@]}"
