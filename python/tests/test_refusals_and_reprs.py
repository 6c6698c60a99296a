"""What a user meets first: which exception each mistake raises, with the tool's "did you mean",
invisible characters shown escaped, reprs that tell values apart, and help() under the public
module."""

import pydoc

import pytest

import vorn_gpu_pipelines as vgp
from conftest import built, case_ids

NVVM = "gpu-lower-to-nvvm-pipeline"
ROCDL = "gpu-lower-to-rocdl-pipeline"

# (id, call, exception class, text the message holds: the suggestion, or why)
REFUSALS = [
    ("keywords-with-a-pass", lambda: vgp.build("cse", opt_level=3), TypeError,
     "only with a pipeline name"),
    ("option-values-of-a-pass", lambda: vgp.option_values("cse"), TypeError,
     "only with a pipeline name"),
    ("keywords-with-an-unknown-name", lambda: vgp.build("cse2", opt_level=3),
     vgp.UnknownPipelineError, "unknown pipeline 'cse2'"),
    ("keywords-with-a-pipeline-typed-short", lambda: vgp.build("gpu-lower-to-nvvm", opt_level=3),
     vgp.UnknownPipelineError, f"did you mean '{NVVM}'?"),
    ("options-of-a-pipeline-typed-short", lambda: vgp.options("gpu-lower-to-nvvm"),
     vgp.UnknownPipelineError, f"unknown pipeline 'gpu-lower-to-nvvm'; did you mean '{NVVM}'?"),
    ("options-of-a-pipeline-in-capitals", lambda: vgp.options(NVVM.upper()),
     vgp.UnknownPipelineError, f"did you mean '{NVVM}'?"),
    ("explain-a-misspelt-option", lambda: vgp.explain(NVVM, "cubin-chp"),
     vgp.UnknownPipelineError, "did you mean 'cubin-chip'?"),
    ("misspelt-keyword", lambda: vgp.build(NVVM, cubin_chp="sm_90"), TypeError,
     "did you mean 'cubin_chip'?"),
    ("keyword-in-capitals", lambda: vgp.build(NVVM, CUBIN_CHIP="sm_90"), TypeError,
     "did you mean 'cubin_chip'?"),
    ("misspelt-option-in-text", lambda: vgp.build(NVVM + "{cubin_chip=sm_90}"),
     vgp.UnknownPipelineError, "did you mean 'cubin-chip'?"),
    ("misspelt-pass-name", lambda: vgp.passes("canonicaliser"), vgp.UnknownPipelineError,
     "did you mean 'canonicalizer'?"),
    ("zero-width-space-in-a-name", lambda: vgp.build("cse,\u200bcanonicalizer"),
     vgp.UnknownPipelineError, "'\\u200bcanonicalizer'; did you mean 'canonicalizer'?"),
    ("bidirectional-control-in-a-value", lambda: vgp.build(NVVM + "{opt-level=\u202e3}"),
     vgp.PipelineTextError, "invalid value '\\u202e3'"),
]


@pytest.mark.parametrize("case", REFUSALS, ids=case_ids(REFUSALS))
def test_each_mistake_raises_its_class_with_the_tools_words(case):
    _, call, error_class, words = case
    with pytest.raises(error_class) as raised:
        call()
    assert type(raised.value) is error_class
    assert words in str(raised.value)
    # Nothing invisible reaches a message unescaped.
    assert not any(ch in str(raised.value) for ch in "\u200b\u202e")


def test_python_suggests_what_the_tool_suggests(run_tool):
    for arguments, call in [(("options", "gpu-lower-to-nvvm"), lambda: vgp.options("gpu-lower-to-nvvm")),
                            (("explain", NVVM, "cubin-chp"), lambda: vgp.explain(NVVM, "cubin-chp"))]:
        tool = run_tool(*arguments, check=False)
        assert tool.returncode == 2
        with pytest.raises(LookupError) as raised:
            call()
        first_line = tool.stderr.decode("utf-8").splitlines()[0]
        assert first_line == f"error: {raised.value.message}"


# (id, two pass managers that are not equal)
UNEQUAL = [
    ("chips-by-keyword", lambda: built(ROCDL, chip="gfx90a"), lambda: built(ROCDL, chip="gfx942")),
    ("chips-by-text", lambda: built(ROCDL + "{chip=gfx90a}"), lambda: built(ROCDL + "{chip=gfx942}")),
    ("text-of-several-lines", lambda: built(str(built(NVVM))),
     lambda: built(str(built(NVVM, cubin_chip="sm_90")))),
    ("an-edit", lambda: built(NVVM), lambda: built(NVVM).without(1)),
]


@pytest.mark.parametrize("case", UNEQUAL, ids=case_ids(UNEQUAL))
def test_reprs_tell_unequal_pass_managers_apart(case):
    _, make_a, make_b = case
    a, b = make_a(), make_b()
    assert a != b
    assert repr(a) != repr(b)
    # Equal values have equal reprs; a repr is one line.
    assert repr(make_a()) == repr(a)
    assert "\n" not in repr(a) and "\n" not in repr(b)


def test_a_pipeline_read_from_text_shows_on_one_line():
    text = str(built(NVVM))
    shown = repr(built(text))
    assert shown.startswith("<PassManager 'builtin.module( convert-nvgpu-to-nvvm, ")
    assert repr(built(NVVM)) != repr(built(NVVM, opt_level=3))


@pytest.mark.parametrize("name", ["PassManager", "Pass", "PipelineTextError", "build", "diff",
                                  "Diff", "OptionInfo"])
def test_help_names_the_public_module(name):
    value = getattr(vgp, name)
    assert value.__module__ == "vorn_gpu_pipelines"
    page = pydoc.render_doc(value, renderer=pydoc.plaintext)
    assert page.splitlines()[0].endswith(" in module vorn_gpu_pipelines"), page.splitlines()[0]
