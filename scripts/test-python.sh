#!/usr/bin/env bash
# Builds the Python module, installs it with the rest into a fresh prefix and
# checks that installed copy, never the build tree: its stub against the
# module (mypy's stubtest), then the tests in python/tests with pytest.
# VGP_PYTHON_BUILD names a build directory to reuse (configured here with the
# interpreter below); by default build/python.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=${VGP_JOBS:-$(nproc)}
# Debian's interpreter: the one whose pybind11, pytest and mypy the packages install.
python=${VGP_PYTHON:-/usr/bin/python3}
build=${VGP_PYTHON_BUILD:-$root/build/python}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
unset LD_LIBRARY_PATH PYTHONPATH

fail() { echo "test-python: $*" >&2; exit 1; }

echo "-- build and install into $prefix"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVGP_BUILD_TESTS=OFF \
  -DVGP_BUILD_PYTHON=ON -DPython3_EXECUTABLE="$python" >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null

site_dir=$(sed -n 's/^VGP_PYTHON_INSTALL_DIR:STRING=//p' "$build/CMakeCache.txt")
site="$prefix/$site_dir"
[ -f "$site/vorn_gpu_pipelines/__init__.py" ] || fail "the package is not in $site"
[ -f "$site/vorn_gpu_pipelines/py.typed" ] || fail "py.typed is not installed"
[ -f "$site/vorn_gpu_pipelines/_vorn_gpu_pipelines.pyi" ] || fail "the compiled module's stub is not installed"
echo "   package in \$PREFIX/$site_dir"

export PYTHONPATH="$site" PYTHONDONTWRITEBYTECODE=1
export VGP_PYTHON_SITE="$site" VGP_TOOL="$prefix/bin/vorn-gpu-pipelines" VGP_README="$root/README.md"
# From a directory of its own, so that nothing but the installed copy is importable.
cd "$scratch"

echo "-- stubtest"
"$python" -m mypy.stubtest vorn_gpu_pipelines || fail "the stub does not match the installed module"

echo "-- pytest"
"$python" -m pytest -p no:cacheprovider -q "$root/python/tests"

echo "-- moved prefix: the module still finds the shared libraries"
mv "$prefix" "$scratch/moved"
PYTHONPATH="$scratch/moved/$site_dir" "$python" -c '
import vorn_gpu_pipelines as vgp
assert vgp.__file__.startswith("'"$scratch/moved/"'"), vgp.__file__
print("   ", len(vgp.build("gpu-lower-to-nvvm-pipeline")), "passes from", vgp.__file__)
'
echo "-- Python checks passed"
