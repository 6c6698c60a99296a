"""Builds the Python package vorn_gpu_pipelines with the project's CMake.

pip runs this through pyproject.toml. The build_ext step configures the
project for the interpreter that runs it (Python_EXECUTABLE), builds the
extension, and installs the CMake component "python" into the wheel's tree:
the package's Python files and stubs, the extension, and the shared
libraries it needs, which the extension finds beside itself ($ORIGIN).
CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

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


class CMakeBuild(build_ext):
    def run(self) -> None:
        if self.inplace:
            sys.exit("setup.py: in-place (editable) builds are not supported; "
                     "use pip install --no-build-isolation .")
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


# setuptools' own files go out of the way of the CMake build directories.
BUILD_BASE = ROOT / "build" / "pip"
BUILD_BASE.mkdir(parents=True, exist_ok=True)

setup(
    version=project_version(),
    options={"build": {"build_base": str(BUILD_BASE)}, "egg_info": {"egg_base": str(BUILD_BASE)}},
    ext_modules=[CMakeExtension("vorn_gpu_pipelines._vorn_gpu_pipelines")],
    cmdclass={"build_ext": CMakeBuild},
)
