#!/usr/bin/env bash
# Installs the Release build (build/release, scripts/check-build.sh; built
# here unless an earlier check built it) into a fresh prefix and proves that
# a program
# outside the tree builds against it: examples/consumer with find_package,
# with both components and, on a machine view without nlohmann_json and
# OpenSSL, with the pipelines component alone; then the same source with
# pkg-config only (after moving the prefix, which an installed copy must
# survive). Compiles every installed header alone, as a consumer's source
# that includes only it, with g++ and clang++ under stricter warnings than
# the project's own (-Wpedantic -Wshadow -Wconversion) as errors, through
# -I (not as a system header, as pkg-config and Meson give it). Checks that every place that states the version states the
# project's, that the package refuses unknown and unmet components by name,
# that the installed tool's JSON documents are valid against the installed
# schemas, and that the uninstall target removes exactly what the install
# wrote.
# scripts/test-docs.sh checks that the C++ examples of the docs are excerpts
# of the consumer's source.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
unset LD_LIBRARY_PATH
version=$(sed -n 's/^project(VornGpuPipelines VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "test-install: no version in CMakeLists.txt" >&2; exit 1; }
line=${version%.*}
IFS=. read -r major minor patch <<<"$version"

fail() { echo "test-install: $*" >&2; exit 1; }
# expect FILE PATTERN...: each extended regular expression matches a line of FILE.
expect() {
  local file=$1 pattern
  shift
  for pattern in "$@"; do
    grep -Eq -- "$pattern" "$file" || fail "no line matches '$pattern' in $file"
  done
}
# check_consumer BINARY [pipelines]: runs it and checks what it built (with
# "pipelines", a build without the inspection component: no fingerprint),
# then that it rejects bad option text with status 1 and a message.
check_consumer() {
  local consumer=$1 status=0
  "$consumer" >"$scratch/out.txt"
  expect "$scratch/out.txt" "^built against vorn-gpu-pipelines ${version//./\\.}\$" \
    '^direct: 23 passes$' 'gpu-nvvm-attach-target\{.* target-chip=sm_90 .* optimization-level=3 ' \
    'gpu-to-quor-conversion\{host-bare-ptr-convention=true ' \
    '^by name: 22 passes$' 'gpu-rocdl-attach-target\{.* target-chip=gfx90a .* wave64-mode=false ' \
    '^by pipeline text: 25 passes$'
  # It registers every pipeline of the library's list: those the tool lists.
  sed -n 's/^registered: //p' "$scratch/out.txt" | LC_ALL=C sort >"$scratch/registered.txt"
  diff -u "$scratch/listed.txt" "$scratch/registered.txt" >&2 ||
    fail "$consumer registered other pipelines than the installed tool lists"
  "$consumer" 'gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}' >"$scratch/out2.txt"
  expect "$scratch/out2.txt" '^by pipeline text: 37 passes$'
  if [ "${2:-}" = pipelines ]; then
    ! grep -q '^fingerprint:' "$scratch/out.txt" || fail "$consumer: a fingerprint without inspection"
    [[ "$(readelf -d "$consumer")" != *libvgp_inspection* ]] ||
      fail "$consumer links the inspection library"
  else
    expect "$scratch/out.txt" "^fingerprint: $("$prefix/bin/vorn-gpu-pipelines" fingerprint \
      'gpu-lower-to-xevm-pipeline{xegpu-op-level=lane zebin-chip=pvc}')\$"
    expect "$scratch/out2.txt" "^fingerprint: $("$prefix/bin/vorn-gpu-pipelines" fingerprint \
      'gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}')\$"
  fi
  "$consumer" 'gpu-lower-to-nvvm-pipeline{opt-level=abc}' >/dev/null 2>"$scratch/err.txt" ||
    status=$?
  [ "$status" -eq 1 ] || fail "$consumer: rejected option text gave status $status, not 1"
  expect "$scratch/err.txt" "invalid value 'abc' for option 'opt-level'"
}

# find_package_status NAME ARGUMENTS [-DVAR=VALUE...]: configures a project
# whose only step is find_package(VornGpuPipelines ARGUMENTS), with the
# installed prefix; prints configure's status, its output in $scratch/NAME.log
# and on one line in $scratch/NAME.line.
find_package_status() {
  local name=$1 arguments=$2 status=0
  shift 2
  mkdir -p "$scratch/$name"
  printf 'cmake_minimum_required(VERSION 3.20)\nproject(%s LANGUAGES CXX)\n%s\n' "$name" \
    "find_package(VornGpuPipelines $arguments)" >"$scratch/$name/CMakeLists.txt"
  cmake -S "$scratch/$name" -B "$scratch/$name/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@" >"$scratch/$name.log" 2>&1 || status=$?
  # CMake wraps long messages; one line holds all of it.
  tr -s ' \n' '  ' <"$scratch/$name.log" >"$scratch/$name.line"
  echo "$status"
}
no_inspection_dependencies=(-DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON)

echo "-- build and install into $prefix"
# A file of someone else's in the prefix, which uninstall must leave alone.
mkdir -p "$prefix/share"
echo "not ours" >"$prefix/share/unrelated.txt"
"$root/scripts/check-build.sh" release >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null

echo "-- configure names each optional part: on, or off and why"
cp "$build/configure.log" "$scratch/configure.log"
expect "$scratch/configure.log" "^-- VornGpuPipelines ${version//./\\.}\$" '^--   tool: on$' \
  '^--   Python module: on, for /usr/bin/python3 \(Python 3\.[0-9]+\.[0-9]+, pybind11 [0-9.]+\), installs into \$PREFIX/lib/python3\.[0-9]+/site-packages/vorn_gpu_pipelines$' \
  '^--   tests: off \(VGP_BUILD_TESTS=OFF\)$' \
  "^--   ABI check: off \\(build type 'Release' has no debug information, use RelWithDebInfo or Debug\\)\$" \
  '^--   benchmarks: off \(VGP_BUILD_BENCH=OFF\)$' '^--   fuzz targets: off \(VGP_BUILD_FUZZ=OFF\)$'
# Without pybind11: left out by default, an error when asked for.
configure_without_pybind11() {
  cmake -S "$root" -B "$scratch/no-pybind11" -G Ninja -DVGP_BUILD_TESTS=OFF -DVGP_BUILD_TOOLS=OFF \
    -DPython_EXECUTABLE=/usr/bin/python3 -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON "$@" 2>&1
}
configure_without_pybind11 >"$scratch/no-pybind11.log"
expect "$scratch/no-pybind11.log" \
  '^--   Python module: off \(pybind11 not found for /usr/bin/python3, install pybind11-dev or set pybind11_DIR\)$'
! configure_without_pybind11 -DVGP_BUILD_PYTHON=ON >"$scratch/no-pybind11.log" ||
  fail "VGP_BUILD_PYTHON=ON configured without pybind11"
expect "$scratch/no-pybind11.log" 'VGP_BUILD_PYTHON=ON, but pybind11 not found for /usr/bin/python3'

echo "-- what the prefix holds"
libdir=$(dirname "$(find "$prefix" -name 'libgpu_pipelines.so' -print -quit)")
[ -d "$libdir" ] || fail "libgpu_pipelines.so not installed"
for name in quor vorn gpu_pipelines vgp_inspection; do
  soname=$(readelf -d "$libdir/lib$name.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "lib$name.so.$line" ] || fail "lib$name.so: SONAME '$soname', not lib$name.so.$line"
  [ -e "$libdir/$soname" ] || fail "lib$name.so: $soname not installed"
done
for header in gpu_pipelines/Pipelines.h gpu_pipelines/Version.h pass_options/Option.h \
  vorn/PipelineRegistry.h vorn/Plugin.h quor/raw_ostream.h inspection/Fingerprint.h inspection/PipelineReading.h; do
  [ -f "$prefix/include/$header" ] || fail "header $header not installed"
done
[ ! -e "$prefix/include/gpu_pipelines/Version.h.in" ] || fail "the version header's template was installed"
expect "$prefix/include/gpu_pipelines/Version.h" \
  "^#define VORN_GPU_PIPELINES_VERSION_MAJOR $major\$" "^#define VORN_GPU_PIPELINES_VERSION_MINOR $minor\$" \
  "^#define VORN_GPU_PIPELINES_VERSION_PATCH $patch\$" \
  "^#define VORN_GPU_PIPELINES_VERSION_STRING \"${version//./\\.}\"\$"
# The documentation as the checkout lays it out, so that relative links hold.
docdir="$prefix/share/doc/VornGpuPipelines"
for file in README.md LICENSE CHANGELOG.md docs/*.md examples/consumer/main.cpp \
  examples/plugin/AcmePlugin.cpp examples/plugin/main.cpp; do
  cmp -s "$root/$file" "$docdir/$file" || fail "$file not installed"
done
(cd "$root" && find docs -type f | LC_ALL=C sort) >"$scratch/docs-source.txt"
(cd "$docdir" && find docs -type f | LC_ALL=C sort) >"$scratch/docs-installed.txt"
cmp -s "$scratch/docs-source.txt" "$scratch/docs-installed.txt" || fail "docs/ installed incompletely"
python3 - "$docdir" <<'EOF_LINKS' || fail "a link of the installed documentation dangles"
import pathlib, re, sys
docdir = pathlib.Path(sys.argv[1])
dangling = []
for page in [docdir / "README.md", *sorted((docdir / "docs").glob("*.md"))]:
    for target in re.findall(r"\]\(([^)#\s]+)(?:#[^)]*)?\)", page.read_text()):
        if "://" not in target and not (page.parent / target).exists():
            dangling.append(f"{page.relative_to(docdir)}: {target}")
for link in dangling:
    print(f"test-install: dangling link in {link}", file=sys.stderr)
sys.exit(1 if dangling else 0)
EOF_LINKS
[ -z "$(find "$prefix" -name '*vgp_tool*')" ] || fail "the tool's internal library was installed"
[ ! -e "$prefix/include/vorn/OptionTextScanner.h" ] || fail "a framework-internal header was installed"
package="$libdir/cmake/VornGpuPipelines"
exported_by() {
  sed -n 's/^add_library(\([^ ]*\) .*/\1/p' "$package/$1" | sort | tr '\n' ' '
}
exported=$(exported_by VornGpuPipelinesTargets.cmake)
[ "$exported" = "VornGpuPipelines::gpu_pipelines VornGpuPipelines::pass_options \
VornGpuPipelines::quor VornGpuPipelines::vorn " ] || fail "pipelines targets: $exported"
exported=$(exported_by VornGpuPipelinesInspectionTargets.cmake)
[ "$exported" = "VornGpuPipelines::inspection " ] || fail "inspection targets: $exported"
! grep -rqF "$root" "$libdir/cmake" "$libdir/pkgconfig" || fail "the package refers to the source tree"
expect "$package/VornGpuPipelinesConfigVersion.cmake" "^set\(PACKAGE_VERSION \"${version//./\\.}\"\)\$"
expect "$package/VornGpuPipelinesConfig.cmake" '^set\(VornGpuPipelines_LICENSE "Apache-2\.0"\)$'

echo "-- every installed header alone, with a consumer's strict warnings"
header_flags=(-std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror
  -I "$prefix/include")
headers=$(cd "$prefix/include" && find . -name '*.h' | sed 's|^\./||' | LC_ALL=C sort)
[ -n "$headers" ] || fail "no header installed"
for compiler in g++ clang++; do
  # One compiler run per header, several at once; each prints the header's
  # name when it does not compile clean.
  failed=$(printf '%s\n' $headers | xargs -P "${VGP_JOBS:-$(nproc)}" -I '{}' sh -c \
    'h=$1; shift; printf "#include <%s>\n" "$h" | "$0" -x c++ - "$@" >/dev/null 2>&1 || echo "$h"' \
    "$compiler" '{}' "${header_flags[@]}")
  if [ -n "$failed" ]; then
    first=$(printf '%s\n' $failed | head -n 1)
    printf '#include <%s>\n' "$first" | "$compiler" -x c++ - "${header_flags[@]}" >&2 || true
    fail "$compiler: installed headers not clean alone: $(echo $failed)"
  fi
  echo "   $compiler: $(printf '%s\n' $headers | wc -l) headers clean"
done

echo "-- installed tool"
"$prefix/bin/vorn-gpu-pipelines" --version >"$scratch/out.txt"
expect "$scratch/out.txt" "^vorn-gpu-pipelines ${version//./\\.}\$"
# The names that `list` prints, each on a line of its own above its
# indented description; sorted, as the registry lists them.
"$prefix/bin/vorn-gpu-pipelines" list | grep -v '^ ' | LC_ALL=C sort >"$scratch/listed.txt"
[ -s "$scratch/listed.txt" ] || fail "the installed tool lists no pipeline"
"$prefix/bin/vorn-gpu-pipelines" build gpu-lower-to-nvvm-pipeline >"$scratch/out.txt"
expect "$scratch/out.txt" '^builtin\.module\($' 'gpu-nvvm-attach-target\{.* target-chip=sm_75 '
echo "-- installed tool's JSON against the installed schemas"
/usr/bin/python3 "$root/tests/json/check_documents.py" --tool "$prefix/bin/vorn-gpu-pipelines" \
  --schemas "$prefix/share/vorn-gpu-pipelines/schemas"

echo "-- find_package: versions and components"
# check_find_package NAME ARGUMENTS STATUS [PATTERN...] [-- -DVAR=VALUE...]
check_find_package() {
  local name=$1 arguments=$2 expected=$3 status
  shift 3
  local patterns=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do patterns+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  status=$(find_package_status "$name" "$arguments" "$@")
  [ "$status" = "$expected" ] ||
    { cat "$scratch/$name.log" >&2; fail "find_package($arguments): status $status, expected $expected"; }
  [ ${#patterns[@]} -eq 0 ] || expect "$scratch/$name.line" "${patterns[@]}"
}
check_find_package same-line "$line CONFIG REQUIRED" 0
check_find_package newer-line "$major.$((minor + 1)) CONFIG REQUIRED" 1 "$version"
if [ "$minor" -gt 0 ]; then
  check_find_package older-line "$major.$((minor - 1)) CONFIG REQUIRED" 1 "$version"
fi
check_find_package unknown-component "$line CONFIG REQUIRED COMPONENTS pipelines bogus" 1 \
  "component 'bogus' is unknown"
check_find_package unmet-inspection "$line CONFIG REQUIRED COMPONENTS inspection" 1 \
  "component 'inspection' needs nlohmann_json 3.2 and OpenSSL" "not found: nlohmann_json 3.2, OpenSSL" \
  -- "${no_inspection_dependencies[@]}"
# Without COMPONENTS, the inspection library is only taken where it can be.
check_find_package no-components "$line CONFIG REQUIRED" 0 -- "${no_inspection_dependencies[@]}"

echo "-- consumer with find_package, both components"
cmake -S "$root/examples/consumer" -B "$scratch/consumer-cmake" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >"$scratch/consumer-cmake.log"
expect "$scratch/consumer-cmake.log" '^-- inspection component: TRUE$'
expect "$scratch/consumer-cmake/CMakeCache.txt" \
  "^VornGpuPipelines_DIR:PATH=$libdir/cmake/VornGpuPipelines\$"
cmake --build "$scratch/consumer-cmake" >/dev/null
check_consumer "$scratch/consumer-cmake/consumer"

echo "-- consumer of the pipelines component, without nlohmann_json and OpenSSL"
cmake -S "$root/examples/consumer" -B "$scratch/consumer-pipelines" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  "${no_inspection_dependencies[@]}" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" \
  >"$scratch/consumer-pipelines.log"
expect "$scratch/consumer-pipelines.log" '^-- inspection component: FALSE$'
! grep -Eq '^(nlohmann_json_DIR|OPENSSL_CRYPTO_LIBRARY):[A-Z]*=/' \
  "$scratch/consumer-pipelines/CMakeCache.txt" ||
  fail "the pipelines consumer found the inspection library's dependencies"
cmake --build "$scratch/consumer-pipelines" >/dev/null
check_consumer "$scratch/consumer-pipelines/consumer" pipelines

# The example plugin (examples/plugin/), built against the installed package
# with find_package, and driven through the C++ program beside it and
# through the installed Python module: both load the same file and must give
# the same fingerprints, and every JSON document Python writes of it is
# valid against the installed schemas. (The tool's drive of the plugin,
# --load, is a block of its own.)
check_example_plugin() {
  echo "-- the example plugin, built against the installed package"
  cmake -S "$root/examples/plugin" -B "$scratch/plugin" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" \
    >"$scratch/plugin.log" || { cat "$scratch/plugin.log" >&2; fail "examples/plugin does not configure"; }
  cmake --build "$scratch/plugin" >>"$scratch/plugin.log" ||
    { cat "$scratch/plugin.log" >&2; fail "examples/plugin does not build"; }
  local plugin="$scratch/plugin/acme_plugin.so" host="$scratch/plugin/acme-host" status=0
  # The plugin shows the host its entry point and nothing else of its own.
  local shown
  shown=$(nm -D --defined-only "$plugin" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' | grep -v '^_' || true)
  [ "$shown" = vornGetPluginDescriptor ] || fail "acme_plugin.so exports: $shown"
  local texts=(
    'acme-nvvm-pipeline'
    'acme-nvvm-pipeline{chip=sm_90 fold-depth=4 aggressive-fold}'
    'builtin.module(acme-fold{depth=3},gpu.module(cse,acme-fold{aggressive}),gpu-lower-to-nvvm-pipeline)'
  )
  "$host" "$plugin" "${texts[@]}" >"$scratch/plugin-host.txt"
  expect "$scratch/plugin-host.txt" '^loaded: acme-gpu 1\.2\.0$' '^pipeline: acme-nvvm-pipeline$' \
    '^pass: acme-fold \(plugin acme-gpu 1\.2\.0\)$'
  grep -E '^[0-9a-f]{64}  ' "$scratch/plugin-host.txt" >"$scratch/plugin-host-fingerprints.txt"
  [ "$(wc -l <"$scratch/plugin-host-fingerprints.txt")" -eq ${#texts[@]} ] ||
    fail "acme-host printed no fingerprint for some text"
  # A refused plugin: status 2 and one line naming the file.
  "$host" "$scratch/no-such-plugin.so" 2>"$scratch/plugin-err.txt" >/dev/null || status=$?
  [ "$status" -eq 2 ] || fail "acme-host: a missing plugin gave status $status, not 2"
  [ "$(cat "$scratch/plugin-err.txt")" = "error: cannot load plugin '$scratch/no-such-plugin.so': no such file" ] ||
    fail "acme-host: a missing plugin: $(cat "$scratch/plugin-err.txt")"

  local site_dir
  site_dir=$(sed -n 's/^VGP_PYTHON_INSTALL_DIR:STRING=//p' "$build/CMakeCache.txt")
  PYTHONPATH="$prefix/$site_dir" /usr/bin/python3 - "$plugin" "$prefix/share/vorn-gpu-pipelines/schemas" \
    "${texts[@]}" >"$scratch/plugin-python-fingerprints.txt" <<'EOF_PLUGIN' || fail "the plugin in Python"
import json, sys
from pathlib import Path

import jsonschema
import vorn_gpu_pipelines as vgp

plugin, schemas, texts = sys.argv[1], Path(sys.argv[2]), sys.argv[3:]
loaded = vgp.load_plugin(plugin)
assert (loaded.name, loaded.version, loaded.pipelines, loaded.passes) == (
    "acme-gpu", "1.2.0", ("acme-nvvm-pipeline",), ("acme-fold",)), loaded
for text in texts:
    pm = vgp.build(text)
    document = json.loads(pm.to_json())
    kind = document["format"].split("/")[1]
    schema = json.loads((schemas / f"{kind}.schema.json").read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator(schema).validate(document)
    print(f"{pm.fingerprint()}  {text}")
EOF_PLUGIN
  diff -u "$scratch/plugin-host-fingerprints.txt" "$scratch/plugin-python-fingerprints.txt" >&2 ||
    fail "Python and acme-host give the plugin's pipelines other fingerprints"
  echo "   acme-host and Python: ${#texts[@]} fingerprints alike, JSON valid"
}
check_example_plugin

# ---- The example plugin through the installed tool -------------------------
# --load before and after the command and VORN_GPU_PIPELINES_PLUGINS: `list`
# and `passes` show the plugin's pipeline and pass with their origin; build
# (text, JSON, DOT), diff against the NVVM pipeline, explain, fingerprint and
# `-`/@PATH input work on text that mixes its pass with built-in ones; every
# JSON document is valid against the installed schemas, and the fingerprints
# are those acme-host and Python gave (check_example_plugin above).
check_example_plugin_in_the_tool() {
  echo "-- the example plugin through the installed tool (--load)"
  local tool="$prefix/bin/vorn-gpu-pipelines" plugin="$scratch/plugin/acme_plugin.so"
  local dir="$scratch/plugin-tool" status
  local mixed='builtin.module(acme-fold{depth=3},gpu.module(cse,acme-fold{aggressive}),gpu-lower-to-nvvm-pipeline)'
  mkdir -p "$dir"
  "$tool" --load "$plugin" list >"$dir/list.txt" || fail "--load PLUGIN list failed"
  expect "$dir/list.txt" '^acme-nvvm-pipeline$' '^    origin: plugin acme-gpu 1\.2\.0$' \
    '^gpu-lower-to-nvvm-pipeline$' '^    origin: built in$'
  "$tool" list --load="$plugin" --format=json >"$dir/list.json" || fail "list --load=PLUGIN failed"
  VORN_GPU_PIPELINES_PLUGINS=":$plugin:" "$tool" passes acme-fold >"$dir/pass.txt" ||
    fail "passes with VORN_GPU_PIPELINES_PLUGINS failed"
  expect "$dir/pass.txt" '^    origin: plugin acme-gpu 1\.2\.0$' '^      depth \(int32, default: 2\)$'
  VORN_GPU_PIPELINES_PLUGINS="$plugin" "$tool" passes acme-fold --format=json >"$dir/pass.json"
  "$tool" --load "$plugin" passes --format=json >"$dir/passes.json"
  "$tool" --load "$plugin" options acme-nvvm-pipeline --format=json >"$dir/options.json"
  "$tool" --load "$plugin" print 'acme-nvvm-pipeline{chip=sm_90}' --format=json >"$dir/print.json"

  "$tool" --load "$plugin" build "$mixed" >"$dir/build.txt" || fail "build of the mixed text failed"
  expect "$dir/build.txt" '^  acme-fold\{depth=3 aggressive=false\},$' \
    '^    acme-fold\{depth=2 aggressive=true\},$' 'gpu-nvvm-attach-target\{'
  "$tool" build "$mixed" --format=json --load "$plugin" >"$dir/build.json"
  "$tool" --load "$plugin" build "$mixed" --format=dot >"$dir/build.dot"
  grep -q '^digraph ' "$dir/build.dot" || fail "build --format=dot of the mixed text wrote no graph"
  if command -v dot >/dev/null; then
    dot -Tsvg "$dir/build.dot" >/dev/null || fail "dot cannot read the mixed text's picture"
  fi
  status=0
  "$tool" --load "$plugin" diff gpu-lower-to-nvvm-pipeline acme-nvvm-pipeline >"$dir/diff.txt" ||
    status=$?
  [ "$status" -eq 1 ] || fail "diff NVVM acme-nvvm-pipeline exited $status, not 1"
  expect "$dir/diff.txt" '^\+ +B[0-9]+ +builtin\.module/gpu\.module +acme-fold\{' \
    '^[0-9]+ removed, [0-9]+ added, [0-9]+ changed$'
  status=0
  "$tool" --load "$plugin" diff gpu-lower-to-nvvm-pipeline acme-nvvm-pipeline --format=json \
    >"$dir/diff.json" || status=$?
  [ "$status" -eq 1 ] || fail "diff --format=json NVVM acme-nvvm-pipeline exited $status, not 1"
  "$tool" --load "$plugin" explain acme-nvvm-pipeline fold-depth >"$dir/explain.txt" ||
    fail "explain acme-nvvm-pipeline fold-depth failed"
  expect "$dir/explain.txt" 'acme-fold'
  "$tool" --load "$plugin" explain acme-nvvm-pipeline fold-depth --format=json >"$dir/explain.json"
  "$tool" --load "$plugin" fingerprint "$mixed" --format=json >"$dir/fingerprint.json"

  # The same digest from the text, from what build printed (@PATH), and from
  # standard input (-); and per text the digest acme-host and Python gave.
  local digest
  digest=$("$tool" --load "$plugin" fingerprint "$mixed")
  [ "$("$tool" --load "$plugin" fingerprint "@$dir/build.txt")" = "$digest" ] ||
    fail "fingerprint @PATH of the built mixed text differs"
  [ "$(printf '%s\n' "$mixed" | "$tool" fingerprint - --load "$plugin")" = "$digest" ] ||
    fail "fingerprint - of the mixed text differs"
  local line text
  : >"$dir/tool-fingerprints.txt"
  while IFS= read -r line; do
    text=${line#*  }
    printf '%s  %s\n' "$("$tool" --load "$plugin" fingerprint "$text")" "$text" \
      >>"$dir/tool-fingerprints.txt"
  done <"$scratch/plugin-host-fingerprints.txt"
  diff -u "$scratch/plugin-host-fingerprints.txt" "$dir/tool-fingerprints.txt" >&2 ||
    fail "the tool and acme-host give the plugin's texts other fingerprints"

  # A plugin that cannot be loaded: one line, status 2, the error document.
  status=0
  "$tool" --load "$scratch/no-such-plugin.so" list --format=json >"$dir/error.json" \
    2>"$dir/error.txt" || status=$?
  [ "$status" -eq 2 ] || fail "--load of a missing plugin exited $status, not 2"
  [ "$(cat "$dir/error.txt")" = "error: cannot load plugin '$scratch/no-such-plugin.so': no such file" ] ||
    fail "--load of a missing plugin: $(cat "$dir/error.txt")"

  /usr/bin/python3 - "$prefix/share/vorn-gpu-pipelines/schemas" "$dir"/*.json <<'EOF_TOOL' ||
import json, sys
from pathlib import Path

import jsonschema

schemas = Path(sys.argv[1])
for path in sys.argv[2:]:
    document = json.loads(Path(path).read_text(encoding="utf-8"))
    kind = document["format"].split("/")[1]
    schema = json.loads((schemas / f"{kind}.schema.json").read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator(schema).validate(document)
listed = json.loads((Path(sys.argv[2]).parent / "list.json").read_text(encoding="utf-8"))
origins = {p["name"]: p["origin"] for p in listed["pipelines"]}
assert origins["acme-nvvm-pipeline"] == {"plugin": "acme-gpu", "version": "1.2.0"}, origins
assert origins["gpu-lower-to-nvvm-pipeline"] == {"plugin": None, "version": None}, origins
EOF_TOOL
    fail "the tool's JSON of the plugin is not valid against the installed schemas"
  echo "   list, passes, build (text, JSON, DOT), diff, explain, fingerprint (-, @PATH): ok;" \
    "$(wc -l <"$dir/tool-fingerprints.txt") fingerprints as acme-host's; $(ls "$dir"/*.json | wc -l) JSON documents valid"
}
check_example_plugin_in_the_tool

echo "-- moved prefix: installed tool, and consumer with pkg-config"
mv "$prefix" "$scratch/moved"
prefix="$scratch/moved"
libdir="$prefix/${libdir#"$scratch/prefix/"}"
"$prefix/bin/vorn-gpu-pipelines" list | grep -v '^ ' | LC_ALL=C sort >"$scratch/out.txt"
cmp -s "$scratch/listed.txt" "$scratch/out.txt" || fail "the moved tool lists other pipelines"
# Our package from the moved prefix first; what it requires from the system.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
unset PKG_CONFIG_LIBDIR
for module in vorn-gpu-pipelines vorn-gpu-pipelines-inspection; do
  [ "$(pkg-config --modversion "$module")" = "$version" ] || fail "$module: version is not $version"
  expect "$libdir/pkgconfig/$module.pc" '^License: Apache-2\.0$'
done
flags=$(pkg-config --cflags --libs vorn-gpu-pipelines-inspection)
echo "   pkg-config --cflags --libs vorn-gpu-pipelines-inspection: $flags"
c++ -std=c++17 -Wall -Wextra -Werror -DCONSUMER_WITH_INSPECTION "$root/examples/consumer/main.cpp" \
  $flags -Wl,-rpath,"$(pkg-config --variable=libdir vorn-gpu-pipelines)" -o "$scratch/consumer-pc"
check_consumer "$scratch/consumer-pc"

echo "-- C interface: its library, headers and clients, against the installed copy"
# Its own version line: the SONAME of the C library is not the C++ line's.
c_version=$(sed -n 's/^set(VGP_C_LIBRARY_VERSION \([0-9.]*\))$/\1/p' "$root/c_interface/CMakeLists.txt")
[[ "$c_version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no version in c_interface/CMakeLists.txt"
c_soname=$(readelf -d "$libdir/libvorn-gpu-pipelines-c.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$c_soname" = "libvorn-gpu-pipelines-c.so.${c_version%%.*}" ] || fail "C library SONAME '$c_soname'"
[ "$c_soname" != "libvorn-gpu-pipelines-c.so.$line" ] || fail "the C library follows the C++ line"
[ "$(pkg-config --modversion vorn-gpu-pipelines-c)" = "$c_version" ] ||
  fail "vorn-gpu-pipelines-c.pc: version is not $c_version"
c_flags=$(pkg-config --cflags --libs vorn-gpu-pipelines-c)
"$root/tests/c_interface/check-headers.sh" "$prefix/include" cc c++
python3 "$root/tests/c_interface/check-exports.py" "$libdir/libvorn-gpu-pipelines-c.so" \
  "$prefix/include/vorn-gpu-pipelines-c"
# The C example of docs/c-api.md, with nothing but pkg-config's flags.
cc -std=c11 -Wall -Wextra -Wpedantic -Werror "$root/examples/c/pipelines.c" $c_flags \
  -Wl,-rpath,"$libdir" -o "$scratch/c-example"
"$scratch/c-example" >"$scratch/c-example.txt"
expect "$scratch/c-example.txt" '^23 steps$' '^0 removed, 0 added, 1 changed$' \
  ': yes$' "^invalid-text at column 38: invalid value 'abc' for option 'opt-level'"
# A plugin built against the installed framework, for the ctypes client to load.
c++ -std=c++17 -shared -fPIC -Wall -Wextra -Werror "$root/tests/c_interface/TestPlugin.cpp" \
  -I"$prefix/include" -L"$libdir" -lvorn -lquor -Wl,-rpath,"$libdir" \
  -o "$scratch/libc-interface-test-plugin.so"
echo "   ctypes client"
PYTHONDONTWRITEBYTECODE=1 python3 "$root/tests/c_interface/ctypes_client.py" \
  "$libdir/libvorn-gpu-pipelines-c.so.${c_version%%.*}" "$prefix/bin/vorn-gpu-pipelines" \
  "$scratch/libc-interface-test-plugin.so" 2>"$scratch/ctypes.log" ||
  { cat "$scratch/ctypes.log" >&2; fail "the ctypes client failed"; }
tail -n 3 "$scratch/ctypes.log" | sed 's/^/   /'
echo "   Rust client (Debian's rustc, no crates)"
"$root/tests/c_interface/run-rust-client.sh" /usr/bin/rustc "$libdir" \
  "$prefix/bin/vorn-gpu-pipelines" | sed 's/^/   /'

echo "-- uninstall removes exactly what install wrote"
mv "$prefix" "$scratch/prefix"
prefix="$scratch/prefix"
installed=$(wc -l <"$build/install_manifest.txt")
cmake --build "$build" --target uninstall >/dev/null
left=$(cd "$prefix" && find . -not -type d | sort)
[ "$left" = "./share/unrelated.txt" ] || fail "after uninstall the prefix holds: $left"
echo "   $installed files removed, the unrelated file kept"
# Again: nothing is left to remove, and saying so is no failure.
cmake --build "$build" --target uninstall >"$scratch/uninstall.log"
expect "$scratch/uninstall.log" "^-- Already gone: $prefix/bin/vorn-gpu-pipelines\$"
! cmake -DVGP_INSTALL_MANIFEST="$scratch/no-such-manifest.txt" \
  -P "$root/cmake/RemoveInstalledFiles.cmake" 2>&1 | tr -s ' \n' '  ' >"$scratch/uninstall.line" ||
  fail "uninstall without a manifest succeeded"
expect "$scratch/uninstall.line" "nothing to uninstall: $scratch/no-such-manifest.txt does not exist"

echo "-- install and consumer checks passed"
