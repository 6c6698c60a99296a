#!/usr/bin/env bash
# Installs the Python package both ways users install it and checks each
# installed copy, never the build tree: by CMake with the rest into a fresh
# prefix, and by `pip install --no-build-isolation .` (offline) into a fresh
# virtual environment. For each: its stub against the module (mypy's
# stubtest), then the tests in python/tests with pytest; for the pip copy
# also its dist metadata. The CMake install is of the Release build
# (build/release, scripts/check-build.sh; built here unless an earlier check
# built it); VGP_PYTHON_BUILD names another build directory to configure and
# install instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=${VGP_JOBS:-$(nproc)}
# Debian's interpreter: the one whose pybind11, pytest and mypy the packages install.
python=${VGP_PYTHON:-/usr/bin/python3}
build=${VGP_PYTHON_BUILD:-$root/build/release}
scratch=$(mktemp -d)
pip_pid=""
# A failed check stops the pip build running beside it before the scratch goes
# (the read-only checkout made writable again, so that it can go).
trap '[ -z "$pip_pid" ] || { kill "$pip_pid" 2>/dev/null; wait "$pip_pid" 2>/dev/null || true; }; chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
unset LD_LIBRARY_PATH PYTHONPATH
export PYTHONDONTWRITEBYTECODE=1
version=$(sed -n 's/^project(VornGpuPipelines VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "test-python: no version in CMakeLists.txt" >&2; exit 1; }

fail() { echo "test-python: $*" >&2; exit 1; }

# check_installed_copy INTERPRETER SITE: stubtest and pytest against the
# package installed in SITE, from a directory of its own, so that nothing but
# the installed copy is importable.
check_installed_copy() {
  local interpreter=$1 site=$2
  (
    cd "$scratch"
    export VGP_PYTHON_SITE="$site" VGP_TOOL="$prefix/bin/vorn-gpu-pipelines" VGP_README="$root/README.md"
    echo "-- stubtest"
    "$interpreter" -m mypy.stubtest vorn_gpu_pipelines ||
      fail "the stub does not match the module in $site"
    echo "-- pytest"
    "$interpreter" -m pytest -p no:cacheprovider -q "$root/python/tests"
  )
}

echo "-- build and install into $prefix"
if [ -n "${VGP_PYTHON_BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVGP_BUILD_TESTS=OFF \
    -DVGP_BUILD_PYTHON=ON -DPython_EXECUTABLE="$python" >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
else
  [ "$python" = /usr/bin/python3 ] || fail "VGP_PYTHON=$python needs a build of its own: set VGP_PYTHON_BUILD"
  "$root/scripts/check-build.sh" release >/dev/null
fi
cmake --install "$build" --prefix "$prefix" >/dev/null

# The example plugin (examples/plugin/), built against the prefix, for the
# tests of load_plugin in both installed copies.
echo "-- the example plugin, built against the installed package"
cmake -S "$root/examples/plugin" -B "$scratch/plugin" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$scratch/plugin.log" 2>&1 &&
  cmake --build "$scratch/plugin" >>"$scratch/plugin.log" 2>&1 ||
  { cat "$scratch/plugin.log" >&2; fail "the example plugin does not build against $prefix"; }
export VGP_PLUGIN="$scratch/plugin/acme_plugin.so"

# pip builds the package while the CMake copy is checked, which takes one
# core: from a copy of the checkout whose every file is read-only, in
# setup.py's temporary build directory, so that the check sees that nothing
# is written into the source tree.
echo "-- pip install --no-build-isolation . of a read-only checkout into a fresh virtual environment, started"
checkout="$scratch/checkout"
mkdir "$checkout"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$checkout" ||
  fail "cannot copy the checkout"
chmod -R a-w "$checkout"
(cd "$checkout" && find . | sort) >"$scratch/checkout-before"
venv="$scratch/venv"
"$python" -m venv --system-site-packages "$venv"
CMAKE_BUILD_PARALLEL_LEVEL="$jobs" "$venv/bin/python" -m pip install --no-build-isolation \
  --no-index --no-input --quiet "$checkout" >"$scratch/pip.log" 2>&1 &
pip_pid=$!

echo "-- the CMake copy"
site_dir=$(sed -n 's/^VGP_PYTHON_INSTALL_DIR:STRING=//p' "$build/CMakeCache.txt")
site="$prefix/$site_dir"
[ -f "$site/vorn_gpu_pipelines/__init__.py" ] || fail "the package is not in $site"
[ -f "$site/vorn_gpu_pipelines/py.typed" ] || fail "py.typed is not installed"
[ -f "$site/vorn_gpu_pipelines/_vorn_gpu_pipelines.pyi" ] || fail "the compiled module's stub is not installed"
[ -f "$site/vorn_gpu_pipelines/_building.pyi" ] || fail "the generated overloads of build are not installed"
echo "   package in \$PREFIX/$site_dir"
PYTHONPATH="$site" check_installed_copy "$python" "$site"

echo "-- the pip copy"
pip_status=0
wait "$pip_pid" || pip_status=$?
pip_pid=""
cat "$scratch/pip.log"
[ "$pip_status" -eq 0 ] || fail "pip install failed"
(cd "$checkout" && find . | sort) | diff "$scratch/checkout-before" - >&2 ||
  fail "pip install wrote into the source tree"
# An editable install is refused, with the reason.
if "$venv/bin/python" -m pip install --no-build-isolation --no-index --no-input -e "$checkout" \
  >"$scratch/pip-editable.log" 2>&1; then
  fail "pip install -e succeeded, which it cannot do properly"
fi
grep -q "cannot be installed in editable mode" "$scratch/pip-editable.log" ||
  { cat "$scratch/pip-editable.log" >&2; fail "pip install -e failed without saying why"; }
echo "   pip install -e refused: $(grep -o 'cannot be installed in editable mode[^:]*' "$scratch/pip-editable.log" | head -n 1)"
venv_site=$("$venv/bin/python" -c 'import sysconfig; print(sysconfig.get_path("platlib"))')
package="$venv_site/vorn_gpu_pipelines"
for file in __init__.py _building.pyi _vorn_gpu_pipelines.pyi py.typed; do
  [ -f "$package/$file" ] || fail "pip installed no $file"
done
# The extension's shared libraries come with it and are found beside it.
extension=$(find "$package" -name '_vorn_gpu_pipelines*.so' -print -quit)
[ -n "$extension" ] || fail "pip installed no extension"
for name in quor vorn gpu_pipelines vgp_inspection; do
  [ -f "$package/lib$name.so.${version%.*}" ] || fail "pip installed no lib$name.so.${version%.*}"
done
[[ "$(readelf -d "$extension")" =~ R(UN)?PATH.*\[\$ORIGIN\] ]] ||
  fail "the extension's run path is not \$ORIGIN"
[[ "$(ldd "$extension")" == *"=> $package/libvgp_inspection.so.${version%.*} "* ]] ||
  fail "the extension does not find libvgp_inspection beside it"
[ -z "$(find "$venv_site" -maxdepth 1 -name 'lib*')" ] || fail "pip installed libraries outside the package"
(
  cd "$scratch"
  "$venv/bin/python" - "$version" "$package" <<'EOF'
import importlib.metadata
import sys
from pathlib import Path

import vorn_gpu_pipelines as vgp

version, package = sys.argv[1], Path(sys.argv[2])
assert Path(vgp.__file__).parent == package, vgp.__file__
assert importlib.metadata.version("vorn-gpu-pipelines") == version
assert vgp.__version__ == version, vgp.__version__
metadata = importlib.metadata.metadata("vorn-gpu-pipelines")
assert metadata["Name"] == "vorn-gpu-pipelines", metadata["Name"]
assert metadata["License"] == "Apache-2.0", metadata["License"]
assert metadata["Requires-Python"] == ">=3.10", metadata["Requires-Python"]
assert metadata["Description-Content-Type"] == "text/markdown", metadata["Description-Content-Type"]
assert metadata.get_payload().startswith("# vorn-gpu-pipelines"), "the README is not the description"
files = {str(path) for path in importlib.metadata.files("vorn-gpu-pipelines")}
assert any(name.endswith("LICENSE") for name in files), sorted(files)
print("   vorn-gpu-pipelines", version, "from", package)
EOF
) || fail "the pip-installed package is not what it should be"
check_installed_copy "$venv/bin/python" "$venv_site"

echo "-- moved prefix: the module still finds the shared libraries"
mv "$prefix" "$scratch/moved"
(
  cd "$scratch"
  PYTHONPATH="$scratch/moved/$site_dir" "$python" -c '
import vorn_gpu_pipelines as vgp
assert vgp.__file__.startswith("'"$scratch/moved/"'"), vgp.__file__
print("   ", vgp.build("gpu-lower-to-nvvm-pipeline").pass_count, "passes from", vgp.__file__)
'
)
echo "-- Python checks passed"
