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


def signature(function):
    """[(keyword, annotation)] of the stub's one signature of ``function``."""
    found = [node for node in ast.parse(STUB.read_text(encoding="utf-8")).body
             if isinstance(node, ast.FunctionDef) and node.name == function]
    (node,) = found
    assert node.decorator_list == []
    (pipeline,) = node.args.args
    assert ast.unparse(pipeline.annotation) == "Union[PipelineName, str]"
    assert len(node.args.kw_defaults) == len(node.args.kwonlyargs)
    return [(a.arg, ast.unparse(a.annotation)) for a in node.args.kwonlyargs]


def built_in_pipelines():
    """The package's own pipelines: those of the stub, without any a plugin registered."""
    return [info for info in vgp.pipelines() if info.origin is None]


def pipeline_name_literal():
    """The names the stub's PipelineName lists."""
    for node in ast.parse(STUB.read_text(encoding="utf-8")).body:
        if isinstance(node, ast.Assign) and ast.unparse(node.targets[0]) == "PipelineName":
            return [element.value for element in node.value.slice.elts]
    raise AssertionError("the stub defines no PipelineName")


@pytest.mark.parametrize("function", ["build", "print_options"])
def test_the_stub_takes_every_pipelines_options_as_typed_keywords(function):
    expected = {}
    # The stub is written for the package's own pipelines, not a plugin's.
    for info in built_in_pipelines():
        for option in vgp.options(info.name):
            annotations = expected.setdefault(option.name.replace("-", "_"), [])
            if ANNOTATIONS[option.type] not in annotations:
                annotations.append(ANNOTATIONS[option.type])
    found = signature(function)
    assert [keyword for keyword, _ in found] == list(expected)
    for keyword, annotation in found:
        types = expected[keyword]
        assert annotation == (types[0] if len(types) == 1 else f"Union[{', '.join(types)}]")


def test_pipeline_name_is_the_literal_of_the_packages_pipeline_names():
    names = [info.name for info in built_in_pipelines()]
    assert pipeline_name_literal() == names
    # At run time too, made on first use.
    import typing
    assert [value for literal in typing.get_args(vgp.PipelineName)
            for value in typing.get_args(literal)] == names
    assert "PipelineName" in vgp.__all__


def test_pipelines_and_the_stubs_names_are_in_one_order_by_name():
    names = [info.name for info in vgp.pipelines()]
    assert names == sorted(names), "pipelines() gives them by name, as the registry holds them"
    assert pipeline_name_literal() == [info.name for info in built_in_pipelines()]


# (line, call) each of which mypy --strict must refuse
REFUSED_CALLS = [
    'vgp.build("gpu-lower-to-nvvm-pipeline", cubin_chip=3)',
    'vgp.build("gpu-lower-to-nvvm-pipeline", cubin_chp="sm_90")',
    'vgp.build("gpu-lower-to-xevm-pipeline", math_extend_extra_types="f16")',
    'vgp.build("gpu-lower-to-rocdl-pipeline", wave64="yes")',
    'vgp.print_options("gpu-lower-to-nvvm-pipeline", opt_level="3")',
    'bad_name: vgp.PipelineName = "gpu-lower-to-cuda-pipeline"',
]
ACCEPTED_CALLS = [
    'vgp.build("gpu-lower-to-nvvm-pipeline", cubin_chip="sm_90", opt_level=3)',
    'vgp.build("gpu-lower-to-xevm-pipeline", math_extend_extra_types=("f16",))',
    'vgp.build("gpu-lower-to-xevm-pipeline", unsupported_source_types=["bf16"])',
    'vgp.build("builtin.module(cse)").without(1).with_fields("cse")',
    'vgp.print_options("gpu-lower-to-rocdl-pipeline", chip="gfx942")',
    # A name held as a str, and the text of one named pipeline, take keywords.
    'name = "gpu-lower-to-nvvm-pipeline"',
    'vgp.build(name, cubin_chip="sm_90", opt_level=3)',
    'vgp.build("gpu-lower-to-nvvm-pipeline{opt-level=3}", cubin_chip="sm_90")',
    'literal_name: vgp.PipelineName = "gpu-lower-to-rocdl-pipeline"',
    'vgp.build(literal_name, chip="gfx942")',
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


def test_mypy_names_a_misspelt_keyword_in_one_line_with_a_suggestion(tmp_path):
    calls = tmp_path / "typo.py"
    calls.write_text("import vorn_gpu_pipelines as vgp\n"
                     'vgp.build("gpu-lower-to-nvvm-pipeline", cubin_chp="sm_90")\n'
                     'name = "gpu-lower-to-nvvm-pipeline"\n'
                     'vgp.build(name, cubin_chp="sm_90")\n', encoding="utf-8")
    result = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-error-summary",
         "--cache-dir", str(tmp_path / "cache"), str(calls)],
        cwd=tmp_path, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    errors = [line for line in result.stdout.splitlines() if line.startswith("typo.py:")]
    assert errors == [
        f'typo.py:{line}: error: Unexpected keyword argument "cubin_chp" for "build"; '
        'did you mean "cubin_chip"?  [call-arg]' for line in (2, 4)], result.stdout
    # At most the note on where build is defined beside each.
    assert len(result.stdout.splitlines()) <= 2 * len(errors), result.stdout
