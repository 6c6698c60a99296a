"""Static types: the generated overloads of build() and what mypy --strict makes of calls."""

import ast
import re
import subprocess
import sys
from pathlib import Path

import pytest

import vorn_gpu_pipelines as vgp
from test_documented_sessions import sessions_of
from vorn_gpu_pipelines import _vorn_gpu_pipelines as core

STUB = Path(vgp.__file__).parent / "_building.pyi"
# The annotation of a keyword of each option type, in the order of the kinds.
ANNOTATIONS = dict(zip(core.option_kinds(),
                       ["bool", "int", "int", "int", "str", "Union[List[str], Tuple[str, ...]]"],
                       strict=True))


def overloads(function):
    """{pipeline name or None for text: [(keyword, annotation)]} of the stub's overloads."""
    found = {}
    for node in ast.parse(STUB.read_text(encoding="utf-8")).body:
        if not isinstance(node, ast.FunctionDef) or node.name != function:
            continue
        assert [ast.unparse(d) for d in node.decorator_list] == ["overload"]
        (pipeline,) = node.args.args
        annotation = ast.unparse(pipeline.annotation)
        match = re.fullmatch(r"Literal\['([^']*)'\]", annotation)
        name = match.group(1) if match else None
        assert match or annotation == "str", annotation
        assert name not in found
        found[name] = [(a.arg, ast.unparse(a.annotation)) for a in node.args.kwonlyargs]
        assert len(node.args.kw_defaults) == len(node.args.kwonlyargs)
    return found


@pytest.mark.parametrize("function", ["build", "print_options"])
def test_the_stub_has_an_overload_per_pipeline_with_its_typed_options(function):
    found = overloads(function)
    assert found.pop(None) == [], "text takes no keywords in the stub"
    # The stub is written for the package's own pipelines, not a plugin's.
    assert list(found) == [info.name for info in vgp.pipelines() if info.origin is None]
    for name, keywords in found.items():
        assert keywords == [(option.name.replace("-", "_"), ANNOTATIONS[option.type])
                            for option in vgp.options(name)], name


# (line, call) each of which mypy --strict must refuse
REFUSED_CALLS = [
    'vgp.build("gpu-lower-to-nvvm-pipeline", cubin_chip=3)',
    'vgp.build("gpu-lower-to-nvvm-pipeline", cubin_chp="sm_90")',
    'vgp.build("gpu-lower-to-xevm-pipeline", math_extend_extra_types="f16")',
    'vgp.build("gpu-lower-to-rocdl-pipeline", wave64="yes")',
    'vgp.print_options("gpu-lower-to-nvvm-pipeline", opt_level="3")',
    'vgp.build("gpu-lower-to-nvvm-pipeline{opt-level=3}", cubin_chip="sm_90")',
]
ACCEPTED_CALLS = [
    'vgp.build("gpu-lower-to-nvvm-pipeline", cubin_chip="sm_90", opt_level=3)',
    'vgp.build("gpu-lower-to-xevm-pipeline", math_extend_extra_types=("f16",))',
    'vgp.build("gpu-lower-to-xevm-pipeline", unsupported_source_types=["bf16"])',
    'vgp.build("builtin.module(cse)").without(1).with_fields("cse")',
    'vgp.print_options("gpu-lower-to-rocdl-pipeline", chip="gfx942")',
]


def test_mypy_strict_refuses_wrong_keywords_and_accepts_the_sessions(tmp_path, readme_path):
    scripts = []
    for document in ("docs/python.md", "README.md"):
        for index, (session, _) in enumerate(sessions_of(readme_path.parent / document)):
            script = tmp_path / f"{Path(document).stem}_session{index}.py"
            script.write_text(session, encoding="utf-8")
            scripts.append(script)
    calls = tmp_path / "calls.py"
    lines = ["import vorn_gpu_pipelines as vgp"] + REFUSED_CALLS + ACCEPTED_CALLS
    calls.write_text("\n".join(lines) + "\n", encoding="utf-8")
    result = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-error-summary",
         "--cache-dir", str(tmp_path / "cache"), *map(str, scripts), str(calls)],
        cwd=tmp_path, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    errors = [line for line in result.stdout.splitlines() if ": error:" in line]
    refused_lines = {int(line.split(":")[1]) for line in errors if line.startswith("calls.py:")}
    assert refused_lines == set(range(2, 2 + len(REFUSED_CALLS))), result.stdout
    assert all(line.startswith("calls.py:") for line in errors), result.stdout
    assert result.returncode == 1 and result.stderr == ""
