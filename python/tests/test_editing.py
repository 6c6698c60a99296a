"""Edits of pass managers and passes: each is the C++ editing core's, seen from Python."""

import pytest

import vorn_gpu_pipelines as vgp
from conftest import built, case_ids

PASSES = "builtin.module(cse,canonicalizer,gpu.module(cse,canonicalizer),cse)"
ATTACH = "builtin.module(gpu-nvvm-attach-target)"
EXTEND = "builtin.module(math-extend-to-supported-types)"

# (id, text, edit, the text that builds the same pipeline)
EDITS = [
    ("without-a-step", PASSES, lambda pm: pm.without(2),
     "builtin.module(cse,gpu.module(cse,canonicalizer),cse)"),
    ("without-every-step-of-a-pass", PASSES, lambda pm: pm.without("cse"),
     "builtin.module(canonicalizer,gpu.module(canonicalizer))"),
    ("without-several", PASSES, lambda pm: pm.without(1, 5, "canonicalizer"),
     "builtin.module(gpu.module(cse))"),
    ("without-nothing", PASSES, lambda pm: pm.without(), PASSES),
    ("an-emptied-nesting-goes", "builtin.module(cse,gpu.module(canonicalizer))",
     lambda pm: pm.without(2), "builtin.module(cse)"),
    ("nestings-brought-together-are-one",
     "builtin.module(gpu.module(cse),canonicalizer,gpu.module(cse))",
     lambda pm: pm.without("canonicalizer"), "builtin.module(gpu.module(cse,cse))"),
    ("insert-before", PASSES, lambda pm: pm.insert(2, "loop-invariant-code-motion"),
     "builtin.module(cse,loop-invariant-code-motion,canonicalizer,"
     "gpu.module(cse,canonicalizer),cse)"),
    ("insert-after-every-step-of-a-pass", PASSES,
     lambda pm: pm.insert("canonicalizer", "cse", after=True),
     "builtin.module(cse,canonicalizer,cse,gpu.module(cse,canonicalizer,cse),cse)"),
    ("insert-several-elements", "builtin.module(cse)",
     lambda pm: pm.insert(1, "canonicalizer, gpu.module(cse)"),
     "builtin.module(canonicalizer,gpu.module(cse),cse)"),
    ("insert-a-pipeline", "builtin.module(cse)",
     lambda pm: pm.insert(1, "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", after=True),
     "builtin.module(cse,gpu-lower-to-xevm-pipeline{xegpu-op-level=lane})"),
    ("replace-a-step", PASSES, lambda pm: pm.replace(4, "loop-invariant-code-motion"),
     "builtin.module(cse,canonicalizer,gpu.module(cse,loop-invariant-code-motion),cse)"),
    ("replace-every-step-of-a-pass", PASSES, lambda pm: pm.replace("cse", "canonicalizer"),
     "builtin.module(canonicalizer,canonicalizer,gpu.module(canonicalizer,canonicalizer),"
     "canonicalizer)"),
    ("with-a-string-and-an-int", ATTACH,
     lambda pm: pm.with_fields(1, target_chip="sm_90", optimization_level=3),
     "builtin.module(gpu-nvvm-attach-target{target-chip=sm_90 optimization-level=3})"),
    ("with-a-bool", ATTACH, lambda pm: pm.with_fields("gpu-nvvm-attach-target", flag1=True),
     "builtin.module(gpu-nvvm-attach-target{flag1=true})"),
    ("with-a-list", EXTEND, lambda pm: pm.with_fields(1, extra_types=["f16", "a b"]),
     "builtin.module(math-extend-to-supported-types{extra-types={f16,{a b}}})"),
    ("with-a-tuple-replacing-a-list",
     "builtin.module(math-extend-to-supported-types{extra-types=x})",
     lambda pm: pm.with_fields(1, extra_types=("y",)),
     "builtin.module(math-extend-to-supported-types{extra-types=y})"),
    ("with-the-kebab-spelling", ATTACH,
     lambda pm: pm.with_fields(1, **{"target-chip": "sm_80"}),
     "builtin.module(gpu-nvvm-attach-target{target-chip=sm_80})"),
    ("with-a-uint32-at-its-top", "builtin.module(convert-vector-to-scf)",
     lambda pm: pm.with_fields(1, setting=2**32 - 1),
     "builtin.module(convert-vector-to-scf{setting=4294967295})"),
]


@pytest.mark.parametrize("case", EDITS, ids=case_ids(EDITS))
def test_an_edit_builds_what_the_same_text_builds(case):
    _, text, edit, same = case
    original = built(text)
    before = (original.to_text(), original.fingerprint())
    edited = edit(original)
    expected = built(same)
    assert edited == expected and hash(edited) == hash(expected)
    assert str(edited) == str(expected) and edited.to_text() == expected.to_text()
    # The value it was made from is as it was.
    assert (original.to_text(), original.fingerprint()) == before
    # An edited pipeline comes from its own canonical text.
    assert edited.to_json() == built(edited.to_text()).to_json()
    assert edited.notes == ()


def test_a_pass_with_fields_is_the_pass_the_text_builds():
    attach = built(ATTACH)[0]
    edited = attach.with_fields(target_chip="sm_90", string_list=["a"])
    assert isinstance(edited, vgp.Pass)
    assert edited == built("gpu-nvvm-attach-target{target-chip=sm_90 string-list=a}")[0]
    assert edited.fields["target-chip"] == "sm_90" and edited.fields["string-list"] == ("a",)
    assert attach.fields["target-chip"] == "sm_75"
    assert attach.with_fields() == attach


# (id, text, edit, error class, what the message holds)
REFUSED = [
    ("step-zero", PASSES, lambda pm: pm.without(0), vgp.UnknownStepError,
     "step 0 is out of range"),
    ("step-past-the-end", PASSES, lambda pm: pm.insert(6, "cse"), vgp.UnknownStepError,
     "the pipeline has steps 1 to 5"),
    ("a-negative-step", PASSES, lambda pm: pm.replace(-1, "cse"), vgp.UnknownStepError,
     "step -1 is out of range"),
    ("a-huge-step", PASSES, lambda pm: pm.without(2**70), vgp.UnknownStepError,
     f"step {2**70} is out of range: the pipeline has 5 steps"),
    ("a-step-beyond-the-end-of-every-pipeline", PASSES, lambda pm: pm.without(2**63 - 1),
     vgp.UnknownStepError, f"step {2**63 - 1} is out of range"),
    ("a-pass-no-step-runs", PASSES, lambda pm: pm.without("canonicaliser"), vgp.UnknownStepError,
     "did you mean 'canonicalizer'?"),
    ("one-selector-of-several", PASSES, lambda pm: pm.without(1, "no-such-pass"),
     vgp.UnknownStepError, "'no-such-pass'"),
    ("a-bool-selector", PASSES, lambda pm: pm.without(True), TypeError, "not bool"),
    ("a-selector-of-no-selecting-type", PASSES, lambda pm: pm.with_fields(object()), TypeError,
     "not object"),
    ("text-that-does-not-read", PASSES, lambda pm: pm.insert(1, "cse{"), vgp.PipelineTextError,
     ""),
    ("an-unknown-pass-in-text", PASSES, lambda pm: pm.replace(1, "csee"),
     vgp.PipelineTextError, "did you mean 'cse'?"),
    ("an-unknown-field", ATTACH, lambda pm: pm.with_fields(1, target_chp="sm_90"), TypeError,
     "did you mean 'target-chip'?"),
    ("a-field-of-a-pass-without-a-record", PASSES, lambda pm: pm.with_fields("cse", x=1),
     TypeError, "pass 'cse' has no options"),
    ("a-string-for-an-int", ATTACH, lambda pm: pm.with_fields(1, optimization_level="3"),
     TypeError, "expected int32"),
    ("a-list-for-a-string", ATTACH, lambda pm: pm.with_fields(1, target_chip=["a"]), TypeError,
     "expected string"),
    ("an-int-out-of-range", ATTACH, lambda pm: pm.with_fields(1, optimization_level=2**40),
     ValueError, "optimization-level"),
    ("a-negative-unsigned", "builtin.module(convert-vector-to-scf)",
     lambda pm: pm.with_fields(1, setting=-1), ValueError, "setting"),
    ("an-int-beyond-64-bits", ATTACH, lambda pm: pm.with_fields(1, optimization_level=2**64),
     ValueError, "optimization_level"),
    ("a-value-no-option-takes", ATTACH, lambda pm: pm.with_fields(1, optimization_level=object()),
     TypeError, "not object"),
    ("a-value-option-text-cannot-hold", ATTACH, lambda pm: pm.with_fields(1, target_chip="a {"),
     ValueError, "target-chip"),
    ("a-pass-with-an-unknown-field", ATTACH, lambda pm: pm[0].with_fields(target_chp="x"),
     TypeError, "did you mean 'target-chip'?"),
]


@pytest.mark.parametrize("case", REFUSED, ids=case_ids(REFUSED))
def test_a_refused_edit_raises_and_changes_nothing(case):
    _, text, edit, error_class, fragment = case
    pm = built(text)
    before = (pm.to_text(), pm.fingerprint(), len(pm), pm.pass_count)
    with pytest.raises(error_class) as raised:
        edit(pm)
    assert fragment in str(raised.value)
    assert (pm.to_text(), pm.fingerprint(), len(pm), pm.pass_count) == before
    assert pm == built(text)


def test_text_refused_in_an_insert_points_into_that_text():
    text = "canonicalizer,\n  cse{é=1}"
    with pytest.raises(vgp.PipelineTextError) as raised:
        built(PASSES).insert(3, text)
    error = raised.value
    assert error.text == text
    assert error.text[error.column:].startswith("é=1")
    assert (error.lineno, error.offset) == (2, 7)
