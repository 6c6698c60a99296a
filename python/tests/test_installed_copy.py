"""The tests exercise the installed package, not the build tree."""

import os
from pathlib import Path

import vorn_gpu_pipelines as vgp


def test_the_package_is_imported_from_the_installed_location():
    site = os.environ.get("VGP_PYTHON_SITE")
    assert site, "VGP_PYTHON_SITE is not set; run the tests through scripts/test-python.sh"
    package = Path(vgp.__file__).resolve().parent
    assert package == (Path(site) / "vorn_gpu_pipelines").resolve()
    assert (package / "py.typed").is_file()
    assert (package / "_vorn_gpu_pipelines.pyi").is_file()
    assert not (package / "__init__.pyi").exists(), "the package is typed inline"


def test_version_is_the_tools_version(run_tool):
    printed = run_tool("--version").stdout.decode()
    assert vgp.__version__
    assert vgp.__version__ in printed.split()


def test_every_public_function_and_class_has_a_docstring():
    missing = [name for name in vgp.__all__ if name not in ("OptionValue", "FieldValue")
               and not (getattr(vgp, name).__doc__ or "").strip()]
    assert missing == []
    methods = [
        getattr(vgp.PassManager, name)
        for name in ("to_json", "fingerprint", "__len__", "__str__", "__eq__")
    ]
    assert all((method.__doc__ or "").strip() for method in methods)
    assert (vgp.PassManager.entries.__doc__ or "").strip()
    assert (vgp.PassManager.anchor.__doc__ or "").strip()
