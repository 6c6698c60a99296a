"""Text that is not UTF-8: bytes that arrived as lone surrogates go back as
those bytes; any other lone surrogate stands for no byte and is refused with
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
]


@pytest.mark.parametrize("case", REFUSED, ids=case_ids(REFUSED))
def test_a_lone_surrogate_that_stands_for_no_byte_is_a_value_error(case, capfd):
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
