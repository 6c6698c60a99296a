"""The tests exercise the installed package, not the build tree."""

import inspect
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


def test_every_public_function_class_and_method_has_a_docstring():
    # The type aliases (OptionValue, Selector, ...) are the only other names.
    public = [getattr(vgp, name) for name in vgp.__all__]
    documented = [item for item in public if inspect.isclass(item) or inspect.isfunction(item)]
    assert documented
    assert [item.__name__ for item in documented if not (item.__doc__ or "").strip()] == []
    members = [
        (cls, name) for cls in (vgp.PassManager, vgp.Pass, vgp.PassFields)
        for name, member in vars(cls).items()
        if not name.startswith("_") or name in ("__eq__", "__len__", "__str__", "__iter__")
        if callable(member) or isinstance(member, property)
    ]
    assert members
    assert [f"{cls.__name__}.{name}" for cls, name in members
            if not (getattr(cls, name).__doc__ or "").strip()] == []
