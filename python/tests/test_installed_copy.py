"""The tests exercise the installed package, not the build tree."""

import inspect
import json
import os
import subprocess
import sys
from pathlib import Path

import pytest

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


# (a name of a part imported on first use, its module, another name of it)
FIRST_USES = [
    ("pipelines", "_catalogue", "OptionInfo"),
    ("PipelineInfo", "_catalogue", "option_values"),
    ("load_plugin", "_plugins", "Plugin"),
    ("Diff", "_results", "explain"),
    ("explain", "_results", "FieldTrial"),
]
PARTS = sorted({part for _, part, _ in FIRST_USES})

# Run in an interpreter of its own, which has imported nothing of the
# package: the parts imported after the import, after the name given is
# used (as `from vorn_gpu_pipelines import NAME`), and what the other name
# then is.
FIRST_USE_SCRIPT = """
import json, sys
import vorn_gpu_pipelines as vgp
parts = sys.argv[3:]
loaded = lambda: [part for part in parts if "vorn_gpu_pipelines." + part in sys.modules]
before = loaded()
exec("from vorn_gpu_pipelines import " + sys.argv[1])
after = loaded()
other = vars(vgp).get(sys.argv[2])
print(json.dumps([before, after, getattr(other, "__module__", None),
                  sorted(set(vgp.__all__) - set(dir(vgp)))]))
"""


@pytest.mark.parametrize("case", FIRST_USES, ids=[case[0] for case in FIRST_USES])
def test_a_part_is_imported_when_one_of_its_names_is_first_used(case):
    name, part, other = case
    site = str(Path(vgp.__file__).parents[1])
    completed = subprocess.run([sys.executable, "-c", FIRST_USE_SCRIPT, name, other, *PARTS],
                               check=True, stdout=subprocess.PIPE,
                               env={**os.environ, "PYTHONPATH": site})
    before, after, other_module, undiscoverable = json.loads(completed.stdout)
    assert before == []
    assert after == [part]
    # Every name of the part arrives with it, shown under the public module.
    assert other_module == "vorn_gpu_pipelines"
    assert undiscoverable == []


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
