"""Refused pipeline text: the error classes, their attributes, message and pickling; notes."""

import json
import pickle
import warnings
from concurrent.futures import ProcessPoolExecutor

import pytest

import vorn_gpu_pipelines as vgp
from conftest import built, case_ids

# (id, text, error class)
REFUSED = [
    ("unknown-pipeline", "gpu-lower-to-nvvm-pipelin", vgp.UnknownPipelineError),
    ("unknown-pipeline-with-options", "no-such-pipeline{a=b}", vgp.UnknownPipelineError),
    ("bad-integer", "gpu-lower-to-nvvm-pipeline{opt-level=abc}", vgp.PipelineTextError),
    ("unknown-option", "gpu-lower-to-nvvm-pipeline{cubin-chp=sm_90}", vgp.UnknownPipelineError),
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
    assert error.lineno >= 1 and error.offset >= 1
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
    assert (error.lineno, error.offset) == (1, 1)
    later = vgp.PipelineTextError("ab\ncdé\nf", 7, "here")
    assert (later.lineno, later.offset) == (3, 1)
    assert issubclass(vgp.UnknownStepError, LookupError)


# (id, text given to build) that the tool notes
NOTED = [
    ("rocdl-without-chip", "gpu-lower-to-rocdl-pipeline"),
    ("xevm-lane-fallback", "gpu-lower-to-xevm-pipeline{xegpu-op-level=warp}"),
    ("narrowed-index-bitwidth", "gpu-lower-to-nvvm-pipeline{index-bitwidth=4294967360}"),
    ("two-notes", "gpu-lower-to-rocdl-pipeline{index-bitwidth=4294967360}"),
    ("inside-a-larger-text",
     "cse,\n  gpu.module(gpu-lower-to-rocdl-pipeline{chip=mi300}),gpu-lower-to-rocdl-pipeline"),
    ("nothing-to-note", "gpu-lower-to-nvvm-pipeline"),
    ("no-named-pipeline", "builtin.module(cse)"),
    ("long-unknown-chip", "gpu-lower-to-nvvm-pipeline{cubin-chip=" + "s" * 100000 + "}"),
    ("long-level", "gpu-lower-to-xevm-pipeline{xegpu-op-level=" + "w" * 100000 + "}"),
]

# A note quotes at most this much of a value, as an error does: the line
# stays readable however long the value.
NOTE_LINE_LIMIT = 200


@pytest.mark.parametrize("case", NOTED, ids=case_ids(NOTED))
def test_build_warns_each_note_the_tool_prints(case, run_tool, capfd):
    _, text = case
    tool = run_tool("build", text).stderr.decode("utf-8").splitlines()
    assert all(line.startswith("note: ") for line in tool)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        pm = vgp.build(text)
    assert [type(w.message) for w in caught] == [vgp.PipelineNote] * len(tool)
    assert [str(w.message) for w in caught] == [line[len("note: "):] for line in tool]
    assert list(pm.notes) == [str(w.message) for w in caught]
    assert all(len(line) < NOTE_LINE_LIMIT for line in tool)
    # Each warning points at the caller's line, not into the package.
    assert all(w.filename == __file__ for w in caught)
    assert issubclass(vgp.PipelineNote, UserWarning)
    # Nothing else reached the process's standard streams.
    assert capfd.readouterr() == ("", "")


# (id, a call that builds text, the notes it warns): each warned as build
# warns them, for the line in this file that made the call.
WARNING_CALLS = [
    ("build-keywords",
     lambda: vgp.build("gpu-lower-to-rocdl-pipeline", index_bitwidth=4294967360), 2),
    ("build-keyword-fallback",
     lambda: vgp.build("gpu-lower-to-xevm-pipeline", xegpu_op_level="warp"), 1),
    ("diff-first-side",
     lambda: vgp.diff("gpu-lower-to-rocdl-pipeline", "gpu-lower-to-nvvm-pipeline"), 1),
    ("diff-both-sides",
     lambda: vgp.diff("gpu-lower-to-rocdl-pipeline", "gpu-lower-to-xevm-pipeline{"
                      "xegpu-op-level=warp}"), 2),
    ("diff-of-pass-managers",
     lambda: vgp.diff(built("gpu-lower-to-rocdl-pipeline"),
                      built("gpu-lower-to-nvvm-pipeline")), 0),
]


@pytest.mark.parametrize("case", WARNING_CALLS, ids=case_ids(WARNING_CALLS))
def test_calls_that_build_text_warn_its_notes_for_their_caller(case):
    _, call, count = case
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        call()
    assert [type(w.message) for w in caught] == [vgp.PipelineNote] * count
    assert all(w.filename == __file__ for w in caught)
    assert all(w.message.args == (str(w.message),) for w in caught)


def test_a_note_turned_into_an_error_is_raised_by_build():
    with warnings.catch_warnings():
        warnings.simplefilter("error", vgp.PipelineNote)
        with pytest.raises(vgp.PipelineNote, match="no chip given"):
            vgp.build("gpu-lower-to-rocdl-pipeline")
        assert vgp.build("gpu-lower-to-nvvm-pipeline").pass_count > 0


def test_a_note_inside_a_larger_text_names_its_place():
    pm = built("cse,\n  gpu.module(gpu-lower-to-rocdl-pipeline)")
    assert pm.notes == (
        "gpu-lower-to-rocdl-pipeline at 2:14: no chip given for gpu-lower-to-rocdl-pipeline, so "
        "every chip field stays empty; the option's description calls the chip required (e.g. "
        "chip=gfx942)",)
    assert [note["place"] for note in json.loads(pm.to_json())["notes"]] == [
        {"offset": 18, "line": 2, "column": 14}]
    assert pickle.loads(pickle.dumps(pm)).notes == pm.notes


def test_edited_pipelines_carry_no_notes():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", vgp.PipelineNote)
        pm = vgp.build("gpu-lower-to-rocdl-pipeline")
    assert pm.notes
    assert pm.without("cse").notes == ()


def test_refusals_write_nothing(capfd):
    vgp.print_options("gpu-lower-to-rocdl-pipeline", chip="")
    vgp.explain("gpu-lower-to-rocdl-pipeline{chip=gfx90a}", "chip")
    for text in ("x{", "gpu-lower-to-rocdl-pipeline{wave64=2}"):
        with pytest.raises(vgp.PipelineTextError):
            vgp.build(text)
    assert capfd.readouterr() == ("", "")


# (id, text, the text at the place the error points at)
PLACED = [
    ("one-line", "gpu-lower-to-nvvm-pipeline{opt-level=abc}", "abc}"),
    ("after-multibyte-characters", "gpu-lower-to-rocdl-pipeline{features=éü wave64=2}", "2}"),
    ("second-line", "builtin.module(\n  cse,\n  no-such-pass,\n)", "no-such-pass"),
    ("line-after-multibyte", "builtin.module(\n  gpu.module(é)\n)", "é"),
    ("escaped-byte-before", "gpu-lower-to-rocdl-pipeline{features=\udcff\udcfe opt-level=x}", "x}"),
]


@pytest.mark.parametrize("case", PLACED, ids=case_ids(PLACED))
def test_errors_place_their_column_in_characters_and_lines(case):
    _, text, at = case
    with pytest.raises(vgp.PipelineTextError) as raised:
        vgp.build(text)
    error = raised.value
    assert error.text[error.column:].startswith(at)
    lines = text.split("\n")
    assert error.lineno == text.count("\n", 0, error.column) + 1
    assert lines[error.lineno - 1][error.offset - 1:].startswith(at)
    assert isinstance(error, ValueError)


@pytest.mark.parametrize("case", REFUSED, ids=case_ids(REFUSED))
def test_errors_pickle_with_every_attribute(case):
    _, text, error_class = case
    with pytest.raises(error_class) as raised:
        vgp.build(text)
    error = raised.value
    copied = pickle.loads(pickle.dumps(error))
    assert type(copied) is error_class
    attributes = ("text", "column", "lineno", "offset", "message")
    assert [getattr(copied, a) for a in attributes] == [getattr(error, a) for a in attributes]
    assert str(copied) == str(error)


def build_refused(text):
    return vgp.build(text)


def test_an_error_raised_in_a_process_pool_arrives_as_itself():
    with ProcessPoolExecutor(max_workers=1) as pool:
        with pytest.raises(vgp.PipelineTextError) as raised:
            pool.submit(build_refused, "gpu-lower-to-nvvm-pipeline{opt-level=abc}").result()
        assert raised.value.text[raised.value.column:] == "abc}"
        with pytest.raises(vgp.UnknownPipelineError):
            pool.submit(build_refused, "gpu-lower-to-nvvm-pipelin").result()


# (id, text, what keyword options with that text raise)
NOT_PIPELINES = [
    ("near-miss", "gpu-lower-to-nvvm-pipelin", vgp.UnknownPipelineError),
    # A pass is text that reads, just not one named pipeline: keywords need one.
    ("a-pass", "cse", TypeError),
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


def _shown_raw(text):
    """The characters of ``text`` that a terminal would act on: controls but newline, DEL, C1."""
    return [c for c in text if (ord(c) < 0x20 and c != "\n") or 0x7F <= ord(c) < 0xA0]


# (id, call refused with text that holds control characters)
CONTROL_CHARACTERS = [
    ("options-of-pipeline-text",
     lambda: vgp.options("gpu-lower-to-nvvm-pipeline{cubin-chip=\x1b[2J}")),
    ("options-of-a-pass-list", lambda: vgp.options("cse,cse\x1b[2J")),
    ("build-of-an-unknown-name", lambda: vgp.build("\x1b]0;pwned\x07")),
    ("unknown-pass", lambda: vgp.passes("\x1b[2J")),
    ("explain-of-an-unknown-option", lambda: vgp.explain("gpu-lower-to-nvvm-pipeline", "x\x1b")),
    ("bad-value-beside-an-escape",
     lambda: vgp.build("gpu-lower-to-nvvm-pipeline{cubin-chip=\x1b[2J opt-level=\x9b}")),
]


@pytest.mark.parametrize("case", CONTROL_CHARACTERS, ids=case_ids(CONTROL_CHARACTERS))
def test_refusals_show_control_characters_escaped(case):
    _, call = case
    with pytest.raises(vgp.PipelineTextError) as raised:
        call()
    error = raised.value
    assert _shown_raw(error.message) == []
    assert _shown_raw(str(error)) == []
    assert "\\x" in error.message


def test_quoted_text_is_cut_short_in_a_refusal():
    text = ",".join(["cse"] * 5000)
    with pytest.raises(vgp.UnknownPipelineError) as raised:
        vgp.options(text)
    error = raised.value
    assert error.text == text
    assert error.message.startswith("unknown pipeline 'cse,cse,")
    assert error.message.endswith("...'")
    assert len(error.message) < 100
    assert len(str(error)) < 300


# (id, call with a keyword or field name that holds control characters)
CONTROL_KEYWORDS = [
    ("build-keyword", lambda: vgp.build("gpu-lower-to-nvvm-pipeline", **{"\x1b[2J": 1})),
    ("with-fields-keyword",
     lambda: vgp.build("builtin.module(cse)").with_fields(1, **{"\x1b[2J": object()})),
]


@pytest.mark.parametrize("case", CONTROL_KEYWORDS, ids=case_ids(CONTROL_KEYWORDS))
def test_a_refused_keyword_is_shown_escaped(case):
    _, call = case
    with pytest.raises(TypeError) as raised:
        call()
    message = str(raised.value)
    assert "'\\x1b[2J'" in message
    assert _shown_raw(message) == []


# (id, call given something other than a str where text goes, the function it names)
NOT_TEXT = [
    ("options", lambda: vgp.options(None), "options"),
    ("passes", lambda: vgp.passes(3), "passes"),
    ("build", lambda: vgp.build(None), "build"),
    ("print-options", lambda: vgp.print_options(b"cse"), "print_options"),
    ("option-values", lambda: vgp.option_values(None), "option_values"),
    ("explain", lambda: vgp.explain(None, "chip"), "explain"),
    ("diff", lambda: vgp.diff(None, "cse"), "diff"),
]


@pytest.mark.parametrize("case", NOT_TEXT, ids=case_ids(NOT_TEXT))
def test_text_of_another_type_is_a_type_error_naming_the_function(case):
    _, call, function = case
    with pytest.raises(TypeError, match=rf"^{function}\(\) takes "):
        call()  # type: ignore[arg-type]
