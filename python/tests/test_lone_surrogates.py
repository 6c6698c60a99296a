"""Text that is not UTF-8: bytes that arrived as lone surrogates go back as
those bytes; any other lone surrogate stands for no byte, and escaped bytes
that together are UTF-8 would come back as other text: both are refused with
ValueError, never an internal error."""

import pytest

import vorn_gpu_pipelines as vgp
from conftest import built, case_ids

NVVM = "gpu-lower-to-nvvm-pipeline"
XEVM = "gpu-lower-to-xevm-pipeline"

# (id, call) each refused with ValueError
REFUSED = [
    ("keyword-string", lambda: vgp.build(NVVM, cubin_chip="sm\ud800")),
    ("keyword-list-element", lambda: vgp.build(XEVM, math_extend_extra_types=["f16", "\udfff"])),
    ("print-keyword", lambda: vgp.print_options(NVVM, cubin_features="\ud83d")),
    ("pipeline-text", lambda: vgp.build(NVVM + "{cubin-chip=\ud800}")),
    ("print-text", lambda: vgp.print_options(NVVM + "{cubin-chip=\ud800}")),
    ("explain-text", lambda: vgp.explain(NVVM + "{cubin-chip=\ud800}", "opt-level")),
    ("explain-option", lambda: vgp.explain(NVVM, "opt\ud800level")),
    ("options-name", lambda: vgp.options("gpu\ud800")),
    # Escaped bytes that together are UTF-8 would arrive as the text they spell.
    ("escaped-utf8-keyword", lambda: vgp.build(XEVM, zebin_chip="\udcc3\udca9")),
    ("escaped-utf8-text", lambda: vgp.build(NVVM + "{cubin-chip=\udcc3\udca9}")),
    ("escaped-utf8-list-element",
     lambda: vgp.build(XEVM, math_extend_extra_types=["f16", "\udce2\udc82\udcac"])),
    ("escaped-utf8-after-text",
     lambda: vgp.print_options(NVVM, cubin_features="+\udcf0\udc9f\udc98\udc80")),
]


@pytest.mark.parametrize("case", REFUSED, ids=case_ids(REFUSED))
def test_a_lone_surrogate_that_would_not_arrive_as_given_is_a_value_error(case, capfd):
    _, call = case
    with pytest.raises(ValueError) as raised:
        call()
    assert not isinstance(raised.value, vgp.PipelineTextError)
    assert "lone surrogate" in str(raised.value)
    assert capfd.readouterr() == ("", "")


def test_the_keyword_is_named_when_its_value_is_refused():
    with pytest.raises(ValueError, match=r"option 'cubin_chip' \(cubin-chip\)"):
        vgp.build(NVVM, cubin_chip="\ud800")


def test_an_escaped_byte_goes_back_as_that_byte():
    # The byte 0xff comes out of the library as '\udcff' and goes back in as 0xff.
    printed = vgp.print_options(NVVM, cubin_chip="sm\udcff")
    assert "cubin-chip=sm\udcff " in printed
    assert built(printed) == built(NVVM, cubin_chip="sm\udcff")
    assert built(NVVM + "{cubin-chip=sm\udcff}") == built(printed)


def test_a_near_miss_keyword_with_a_lone_surrogate_is_still_a_type_error():
    with pytest.raises(TypeError, match="unknown option"):
        vgp.build(NVVM, **{"cubin_chip\ud800": "sm_90"})


def test_explain_takes_text():
    with pytest.raises(TypeError):
        vgp.explain(NVVM, 3)  # type: ignore[arg-type]


def test_escaped_bytes_that_spell_utf8_are_refused_with_the_text_they_spell():
    with pytest.raises(ValueError) as raised:
        vgp.build(XEVM, zebin_chip="pvc\udcc3\udca9")
    message = str(raised.value)
    assert "option 'zebin_chip' (zebin-chip)" in message
    assert "at index 3" in message and "'\u00e9'" in message


# (id, str whose escaped bytes are not UTF-8 where they stand)
ARRIVE_AS_GIVEN = [
    ("a-lead-byte-alone", "\udcc3"),
    ("a-lead-byte-before-ascii", "\udcc3x"),
    ("a-continuation-byte-after-a-character", "\u00e9\udca9"),
    ("a-sequence-cut-short", "\udce2\udc82"),
    ("the-bytes-of-an-encoded-surrogate", "\udced\udca0\udc80"),
]


@pytest.mark.parametrize("case", ARRIVE_AS_GIVEN, ids=case_ids(ARRIVE_AS_GIVEN))
def test_escaped_bytes_that_are_not_utf8_arrive_as_given(case):
    _, value = case
    printed = vgp.print_options(XEVM, zebin_chip=value)
    assert vgp.option_values(printed)["zebin_chip"] == value
    assert vgp.option_values(XEVM + "{zebin-chip=" + value + "}")["zebin_chip"] == value
