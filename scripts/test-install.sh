#!/usr/bin/env bash
# Installs a Release build into a fresh prefix and proves that a program
# outside the tree builds against it: examples/consumer with find_package
# only, then the same source with pkg-config only (after moving the prefix,
# which an installed copy must survive). scripts/test-docs.sh checks that the
# C++ examples of the docs are excerpts of that source.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=${VGP_JOBS:-$(nproc)}
build="$root/build/install-check"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
unset LD_LIBRARY_PATH

fail() { echo "test-install: $*" >&2; exit 1; }
# expect FILE PATTERN...: each extended regular expression matches a line of FILE.
expect() {
  local file=$1 pattern
  shift
  for pattern in "$@"; do
    grep -Eq -- "$pattern" "$file" || fail "no line matches '$pattern' in $file"
  done
}
# check_consumer BINARY: runs it and checks what it built, then that it
# rejects bad option text with status 1 and a message.
check_consumer() {
  local consumer=$1 status=0
  "$consumer" >"$scratch/out.txt"
  expect "$scratch/out.txt" \
    '^direct: 23 passes$' 'gpu-nvvm-attach-target\{.* target-chip=sm_90 .* optimization-level=3 ' \
    'gpu-to-quor-conversion\{host-bare-ptr-convention=true ' \
    '^registered: gpu-lower-to-nvvm-pipeline$' '^registered: gpu-lower-to-rocdl-pipeline$' \
    '^registered: gpu-lower-to-xevm-pipeline$' \
    '^by name: 22 passes$' 'gpu-rocdl-attach-target\{.* target-chip=gfx90a .* wave64-mode=false ' \
    '^by pipeline text: 25 passes$' \
    "^fingerprint: $("$prefix/bin/vorn-gpu-pipelines" fingerprint \
      'gpu-lower-to-xevm-pipeline{xegpu-op-level=lane zebin-chip=pvc}')\$"
  "$consumer" 'gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}' >"$scratch/out.txt"
  expect "$scratch/out.txt" '^by pipeline text: 37 passes$' \
    "^fingerprint: $("$prefix/bin/vorn-gpu-pipelines" fingerprint \
      'gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}')\$"
  "$consumer" 'gpu-lower-to-nvvm-pipeline{opt-level=abc}' >/dev/null 2>"$scratch/err.txt" ||
    status=$?
  [ "$status" -eq 1 ] || fail "$consumer: rejected option text gave status $status, not 1"
  expect "$scratch/err.txt" "invalid value 'abc' for option 'opt-level'"
}

echo "-- build and install into $prefix"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVGP_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null

echo "-- what the prefix holds"
libdir=$(dirname "$(find "$prefix" -name 'libgpu_pipelines.so' -print -quit)")
[ -d "$libdir" ] || fail "libgpu_pipelines.so not installed"
for name in quor vorn gpu_pipelines vgp_inspection; do
  soname=$(readelf -d "$libdir/lib$name.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [[ "$soname" =~ ^lib$name\.so\.[0-9]+\.[0-9]+$ ]] || fail "lib$name.so: SONAME '$soname'"
  [ -e "$libdir/$soname" ] || fail "lib$name.so: $soname not installed"
done
for header in gpu_pipelines/Pipelines.h pass_options/Option.h vorn/PipelineRegistry.h \
  quor/raw_ostream.h inspection/Fingerprint.h inspection/PipelineReading.h; do
  [ -f "$prefix/include/$header" ] || fail "header $header not installed"
done
[ -z "$(find "$prefix" -name '*vgp_tool*')" ] || fail "the tool's internal library was installed"
[ ! -e "$prefix/include/vorn/OptionTextScanner.h" ] || fail "a framework-internal header was installed"
targets="$libdir/cmake/VornGpuPipelines/VornGpuPipelinesTargets.cmake"
exported=$(sed -n 's/^add_library(\([^ ]*\) .*/\1/p' "$targets" | sort | tr '\n' ' ')
[ "$exported" = "VornGpuPipelines::gpu_pipelines VornGpuPipelines::inspection \
VornGpuPipelines::pass_options VornGpuPipelines::quor VornGpuPipelines::vorn " ] || fail "exported targets: $exported"
! grep -rqF "$root" "$libdir/cmake" "$libdir/pkgconfig" || fail "the package refers to the source tree"

echo "-- installed tool"
"$prefix/bin/vorn-gpu-pipelines" build gpu-lower-to-nvvm-pipeline >"$scratch/out.txt"
expect "$scratch/out.txt" '^builtin\.module\($' 'gpu-nvvm-attach-target\{.* target-chip=sm_75 '

echo "-- consumer with find_package"
cmake -S "$root/examples/consumer" -B "$scratch/consumer-cmake" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >/dev/null
expect "$scratch/consumer-cmake/CMakeCache.txt" \
  "^VornGpuPipelines_DIR:PATH=$libdir/cmake/VornGpuPipelines\$"
cmake --build "$scratch/consumer-cmake" >/dev/null
check_consumer "$scratch/consumer-cmake/consumer"

echo "-- moved prefix: installed tool, and consumer with pkg-config"
mv "$prefix" "$scratch/moved"
prefix="$scratch/moved"
libdir="$prefix/${libdir#"$scratch/prefix/"}"
"$prefix/bin/vorn-gpu-pipelines" list >"$scratch/out.txt"
expect "$scratch/out.txt" '^gpu-lower-to-nvvm-pipeline$' '^gpu-lower-to-rocdl-pipeline$' \
  '^gpu-lower-to-xevm-pipeline$'
# Our package from the moved prefix first; what it requires from the system.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
unset PKG_CONFIG_LIBDIR
flags=$(pkg-config --cflags --libs vorn-gpu-pipelines-inspection)
echo "   pkg-config --cflags --libs vorn-gpu-pipelines-inspection: $flags"
c++ -std=c++17 -Wall -Wextra -Werror "$root/examples/consumer/main.cpp" $flags \
  -Wl,-rpath,"$(pkg-config --variable=libdir vorn-gpu-pipelines)" -o "$scratch/consumer-pc"
check_consumer "$scratch/consumer-pc"

echo "-- install and consumer checks passed"
