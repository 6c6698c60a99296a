"""Refused pipeline text: the error classes, their attributes and message."""

import pytest

import vorn_gpu_pipelines as vgp
from conftest import case_ids

# (id, text, error class)
REFUSED = [
    ("unknown-pipeline", "gpu-lower-to-nvvm-pipelin", vgp.UnknownPipelineError),
    ("unknown-pipeline-with-options", "no-such-pipeline{a=b}", vgp.UnknownPipelineError),
    ("bad-integer", "gpu-lower-to-nvvm-pipeline{opt-level=abc}", vgp.PipelineTextError),
    ("unknown-option", "gpu-lower-to-nvvm-pipeline{cubin-chp=sm_90}", vgp.PipelineTextError),
    ("value-missing", "gpu-lower-to-rocdl-pipeline{chip}", vgp.PipelineTextError),
    ("unbalanced-brace", "gpu-lower-to-xevm-pipeline{zebin-chip={pvc}", vgp.PipelineTextError),
    ("unterminated-quote", "gpu-lower-to-xevm-pipeline{zebin-chip='pvc}", vgp.PipelineTextError),
    ("out-of-range", "gpu-lower-to-xevm-pipeline{opt-level=-1}", vgp.PipelineTextError),
    ("scalar-twice", "gpu-lower-to-nvvm-pipeline{opt-level=1 opt-level=2}", vgp.PipelineTextError),
    ("empty-text", "", vgp.PipelineTextError),
]


@pytest.mark.parametrize("case", REFUSED, ids=case_ids(REFUSED))
def test_refused_text_raises_with_the_tools_message(case, run_tool, capfd):
    _, text, error_class = case
    with pytest.raises(error_class) as raised:
        vgp.build(text)
    error = raised.value
    assert isinstance(error, ValueError)
    assert isinstance(error, LookupError) is (error_class is vgp.UnknownPipelineError)
    assert error.text == text
    assert 0 <= error.column <= len(text)
    assert error.message and "\n" not in error.message
    assert str(error).startswith("error: " + error.message + "\n")
    # Nothing of it reached the process's standard error.
    assert capfd.readouterr().err == ""
    tool = run_tool("build", text, check=False)
    assert tool.returncode in (1, 2)
    assert tool.stdout == b""
    expected = tool.stderr.decode("utf-8")
    if tool.returncode == 2:
        # A usage error ends in the tool's pointer to its --help, which means
        # nothing in Python.
        pointer = "Try 'vorn-gpu-pipelines build --help'.\n"
        assert expected.endswith(pointer)
        expected = expected[: -len(pointer)]
    first, rest = expected.split("\n", 1)
    if first != f"error: {error.message}":
        # Without a near miss the tool points at its own listing commands,
        # which mean nothing in Python; the rest of its message is the module's.
        assert error_class is vgp.UnknownPipelineError
        assert first.startswith(f"error: {error.message}; ") and "vorn-gpu-pipelines " in first
        expected = f"error: {error.message}\n{rest}"
    assert str(error) == expected


@pytest.mark.parametrize("case", REFUSED, ids=case_ids(REFUSED))
def test_every_entry_point_refuses_the_same_way(case):
    _, text, error_class = case
    with pytest.raises(error_class) as from_build:
        vgp.build(text)
    with pytest.raises(error_class) as from_print:
        vgp.print_options(text)
    with pytest.raises(error_class) as from_diff:
        vgp.diff(text, "gpu-lower-to-nvvm-pipeline")
    assert str(from_print.value) == str(from_diff.value) == str(from_build.value)


def test_the_caret_line_marks_the_column():
    with pytest.raises(vgp.PipelineTextError) as raised:
        vgp.build("gpu-lower-to-nvvm-pipeline{opt-level=abc}")
    error = raised.value
    assert error.text[error.column:].startswith("abc")
    lines = str(error).splitlines()
    text_line, caret_line = lines[1], lines[2]
    assert caret_line.strip() == "^"
    assert text_line[caret_line.index("^"):].startswith("abc")


def test_unknown_pipeline_is_a_lookup_error():
    with pytest.raises(LookupError):
        vgp.options("no-such-pipeline")
    with pytest.raises(LookupError):
        vgp.explain("no-such-pipeline", "chip")


def test_errors_can_be_made_and_caught_as_their_bases():
    error = vgp.UnknownPipelineError("x", 0, "unknown pipeline 'x'")
    assert isinstance(error, vgp.PipelineTextError)
    assert str(error) == "error: unknown pipeline 'x'"
    assert (error.text, error.column, error.message) == ("x", 0, "unknown pipeline 'x'")


def test_nothing_reaches_standard_error(capfd, run_tool):
    # The tool notes a likely mistake here (ROCDL without a chip) on its
    # standard error; the module hands back results only.
    assert run_tool("build", "gpu-lower-to-rocdl-pipeline").stderr != b""
    vgp.build("gpu-lower-to-rocdl-pipeline")
    vgp.build("gpu-lower-to-xevm-pipeline{xegpu-op-level=warp}")
    vgp.print_options("gpu-lower-to-rocdl-pipeline", chip="")
    vgp.explain("gpu-lower-to-rocdl-pipeline", "chip")
    for text in ("x{", "gpu-lower-to-rocdl-pipeline{wave64=2}"):
        with pytest.raises(vgp.PipelineTextError):
            vgp.build(text)
    captured = capfd.readouterr()
    assert (captured.out, captured.err) == ("", "")


# (id, text, what keyword options with that text raise)
NOT_PIPELINES = [
    ("near-miss", "gpu-lower-to-nvvm-pipelin", vgp.UnknownPipelineError),
    ("a-pass", "cse", vgp.UnknownPipelineError),
    ("nested-text", "builtin.module(cse)", TypeError),
]


@pytest.mark.parametrize("case", NOT_PIPELINES, ids=case_ids(NOT_PIPELINES))
def test_options_of_text_that_is_no_pipeline_name(case):
    _, text, with_keywords = case
    with pytest.raises(vgp.UnknownPipelineError) as raised:
        vgp.options(text)
    error = raised.value
    assert error.text == text and error.column == 0
    assert str(error).splitlines()[1:] == ["  " + text, "  ^"]
    with pytest.raises(with_keywords):
        vgp.build(text, opt_level=1)
