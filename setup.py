"""Builds the Python package vorn_gpu_pipelines with the project's CMake.

pip runs this through pyproject.toml. The build_ext step configures the
project for the interpreter that runs it (Python_EXECUTABLE), builds the
extension, and installs the CMake component "python" into the wheel's tree:
the package's Python files and stubs, the extension, and the shared
libraries it needs, which the extension finds beside itself ($ORIGIN).
CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs.

Nothing is written into the source tree, so a read-only checkout installs:
the build happens in a temporary directory, removed when the build ends,
or in VGP_PIP_BUILD_DIR when that is set (kept, so that a second build is
quick). An editable install (pip install -e) is refused: the package's
files are assembled by the CMake install, not found in the checkout.
"""

import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.develop import develop

ROOT = Path(__file__).resolve().parent


def project_version() -> str:
    """The version stated in the project() call of CMakeLists.txt."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"^project\(\s*VornGpuPipelines\s+VERSION\s+([0-9.]+)", text, re.M)
    if not match:
        sys.exit("setup.py: no project(VornGpuPipelines VERSION ...) in CMakeLists.txt")
    return match.group(1)


class CMakeExtension(Extension):
    """An extension that CMake builds; setuptools compiles nothing itself."""

    def __init__(self, name: str) -> None:
        super().__init__(name, sources=[])


EDITABLE_REFUSED = (
    "vorn-gpu-pipelines cannot be installed in editable mode (pip install -e): its package is "
    "assembled by the CMake install from built files, not found in the checkout. Install it with "
    "'pip install --no-build-isolation .', again after each change, or put a CMake build's "
    "python/ directory on PYTHONPATH (docs/python.md).")


class CMakeBuild(build_ext):
    def run(self) -> None:
        if self.inplace:
            sys.exit(EDITABLE_REFUSED)
        build_dir = Path(self.build_temp).resolve() / "cmake"
        package_root = Path(self.build_lib).resolve()
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build_dir), "-G", "Ninja",
            "-DCMAKE_BUILD_TYPE=Release",
            "-DVGP_BUILD_TESTS=OFF",
            "-DVGP_BUILD_TOOLS=OFF",
            "-DVGP_BUILD_PYTHON=ON",
            "-DVGP_PYTHON_SELF_CONTAINED=ON",
            "-DVGP_PYTHON_INSTALL_DIR=.",
            f"-DPython_EXECUTABLE={sys.executable}",
        ]
        # pybind11 as a Python package (PyPI's in an isolated build, Debian's
        # python3-pybind11) says where its CMake package is; Debian's
        # pybind11-dev is found without it.
        try:
            import pybind11
        except ImportError:
            pass
        else:
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build_dir)], check=True)
        # What an earlier build installed but this one does not stays out of the wheel.
        shutil.rmtree(package_root / "vorn_gpu_pipelines", ignore_errors=True)
        subprocess.run(["cmake", "--install", str(build_dir), "--component", "python",
                        "--prefix", str(package_root)], check=True)
        keep_only_soname_files(package_root / "vorn_gpu_pipelines")


def keep_only_soname_files(package_dir: Path) -> None:
    """Replaces each library's SONAME link by the file it names.

    A wheel stores files, not links, so libquor.so.0.3 -> libquor.so.0.3.0
    would carry the library twice; the loader asks only for the SONAME.
    """
    for link in sorted(package_dir.glob("lib*.so.*")):
        if link.is_symlink():
            target = package_dir / os.readlink(link)
            link.unlink()
            target.replace(link)


class RefuseEditable(develop):
    """``setup.py develop`` and pip's editable wheels: refused with the reason."""

    def run(self) -> None:
        sys.exit(EDITABLE_REFUSED)


def refuse_editable_wheel() -> type:
    """The editable_wheel command (setuptools 64 and later), refused; None before it."""
    try:
        from setuptools.command.editable_wheel import editable_wheel
    except ImportError:
        return None

    class RefuseEditableWheel(editable_wheel):
        def run(self) -> None:
            sys.exit(EDITABLE_REFUSED)

    return RefuseEditableWheel


def build_base() -> Path:
    """Where setuptools and CMake build: out of the source tree."""
    kept = os.environ.get("VGP_PIP_BUILD_DIR")
    if kept:
        base = Path(kept).resolve()
        base.mkdir(parents=True, exist_ok=True)
        return base
    base = Path(tempfile.mkdtemp(prefix="vorn-gpu-pipelines-pip-"))
    atexit.register(shutil.rmtree, base, ignore_errors=True)
    return base


BUILD_BASE = build_base()
COMMANDS = {"build_ext": CMakeBuild, "develop": RefuseEditable}
EDITABLE_WHEEL = refuse_editable_wheel()
if EDITABLE_WHEEL is not None:
    COMMANDS["editable_wheel"] = EDITABLE_WHEEL

setup(
    version=project_version(),
    options={"build": {"build_base": str(BUILD_BASE)}, "egg_info": {"egg_base": str(BUILD_BASE)}},
    ext_modules=[CMakeExtension("vorn_gpu_pipelines._vorn_gpu_pipelines")],
    cmdclass=COMMANDS,
)
