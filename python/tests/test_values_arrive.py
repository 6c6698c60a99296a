"""Keyword values reach the options record, and the passes, exactly as given."""

import random

import pytest

import vorn_gpu_pipelines as vgp
from conftest import built, handed_out

STRING_OPTIONS = [
    (pipeline.name, option.name)
    for pipeline in vgp.pipelines()
    for option in vgp.options(pipeline.name)
    if option.type == "string"
]
LIST_OPTIONS = [
    (pipeline.name, option.name)
    for pipeline in vgp.pipelines()
    for option in vgp.options(pipeline.name)
    if option.type == "list<string>"
]

# The bytes option text gives meaning to, and a few it does not.
ALPHABET = [" ", "\t", "\n", "{", "}", "'", '"', ",", "=", "\\", "(", ")", "a", "b", "é", "0"]


def random_strings(seed, count):
    generator = random.Random(seed)
    return [
        "".join(generator.choice(ALPHABET) for _ in range(generator.randint(0, 8)))
        for _ in range(count)
    ]


def random_lists(seed, count):
    generator = random.Random(seed)
    return [random_strings(generator.random(), generator.randint(0, 4)) for _ in range(count)]


def case_id(case):
    return f"{case[0]}-{case[1]}"


def keyword(option_name):
    return option_name.replace("-", "_")


def record_value(pm, option_name):
    return dict(pm._built.record_values())[option_name]


def arrives_or_is_refused(pipeline, option_name, value):
    """True when the value arrived exactly; False when it was refused, naming the option."""
    try:
        pm = built(pipeline, **{keyword(option_name): value})
    except ValueError as error:
        assert not isinstance(error, vgp.PipelineTextError), error
        assert f"'{keyword(option_name)}'" in str(error)
        return False
    assert record_value(pm, option_name) == handed_out(value)
    # What print and build write reads back to the same value too.
    printed = vgp.print_options(pipeline, **{keyword(option_name): value})
    assert record_value(built(printed), option_name) == handed_out(value)
    assert built(str(pm)) == pm
    return True


# What the option text of strings and lists must carry.
STRINGS_THAT_ARRIVE = ["", " ", "a b", "\ta\n", "{a b}", "{x}", "a{b}c", "{}", "'q'", '"x y"',
                       "'a b' c", "a,b", "x=y", "é ü", "a\\b"]
LISTS_THAT_ARRIVE = [[], [""], ["", ""], ["a,b"], [" a"], ["a "], ["x y", "z"], ["{a}"],
                     ["{a b}", "c"], ["'q'", '"r"'], ["é"], ["a=b", "{}"]]


@pytest.mark.parametrize("case", STRING_OPTIONS, ids=case_id)
def test_strings_that_option_text_holds_arrive(case):
    pipeline, option_name = case
    for value in STRINGS_THAT_ARRIVE:
        assert arrives_or_is_refused(pipeline, option_name, value), repr(value)


@pytest.mark.parametrize("case", LIST_OPTIONS, ids=case_id)
def test_lists_that_option_text_holds_arrive(case):
    pipeline, option_name = case
    for value in LISTS_THAT_ARRIVE:
        assert arrives_or_is_refused(pipeline, option_name, value), repr(value)


@pytest.mark.parametrize("case", STRING_OPTIONS, ids=case_id)
def test_generated_strings_arrive_exactly_or_are_refused(case):
    pipeline, option_name = case
    values = random_strings(case_id(case), 300)
    arrived = [arrives_or_is_refused(pipeline, option_name, value) for value in values]
    assert any(arrived)


@pytest.mark.parametrize("case", LIST_OPTIONS, ids=case_id)
def test_generated_lists_arrive_exactly_or_are_refused(case):
    pipeline, option_name = case
    values = random_lists(case_id(case), 300)
    arrived = [arrives_or_is_refused(pipeline, option_name, value) for value in values]
    assert any(arrived)


def test_a_value_option_text_cannot_hold_is_refused_not_altered():
    with pytest.raises(ValueError, match="'cubin_chip'"):
        built("gpu-lower-to-nvvm-pipeline", cubin_chip="sm_90 {")
    with pytest.raises(ValueError, match="'math_extend_extra_types'"):
        vgp.print_options("gpu-lower-to-xevm-pipeline", math_extend_extra_types=["a", "b}"])


# Where a value ends up in the built passes: the option, the pass and its field.
FIELDS_REACHED = [
    ("nvvm-chip", "gpu-lower-to-nvvm-pipeline", "cubin-chip", "gpu-nvvm-attach-target",
     "target-chip"),
    ("rocdl-chip", "gpu-lower-to-rocdl-pipeline", "chip", "gpu-rocdl-attach-target", "target-chip"),
    ("xevm-compiler-options", "gpu-lower-to-xevm-pipeline", "igc-cmd-options",
     "gpu-module-to-binary", "downstream-compiler-options"),
    ("xevm-extra-types", "gpu-lower-to-xevm-pipeline", "math-extend-extra-types",
     "math-extend-to-supported-types", "extra-types"),
]


def passes_named(entries, name):
    for entry in entries:
        if isinstance(entry, vgp.Nest):
            yield from passes_named(entry.entries, name)
        elif entry.name == name:
            yield entry


@pytest.mark.parametrize("case", FIELDS_REACHED, ids=lambda case: case[0])
def test_values_reach_the_pass_fields_exactly(case):
    _, pipeline, option_name, pass_name, field = case
    is_list = any(o.name == option_name and o.type == "list<string>"
                  for o in vgp.options(pipeline))
    values = LISTS_THAT_ARRIVE if is_list else STRINGS_THAT_ARRIVE
    for value in values:
        pm = built(pipeline, **{keyword(option_name): value})
        reached = [p.fields[field] for p in passes_named(pm.entries, pass_name)]
        assert reached and all(got == handed_out(value) for got in reached), (value, reached)


# What print writes reads back to the same values, for values that need
# braces (white space, one group, an empty element, a comma) and values that
# must stay bare.
def printed_case(name, option_name, value):
    return pytest.param(option_name, value, id=name)


PRINTED_VALUES = [
    printed_case("string-plain", "cubin-chip", "sm_90"),
    printed_case("string-empty", "cubin-chip", ""),
    printed_case("string-space", "cubin-chip", "a b"),
    printed_case("string-inner-group", "cubin-chip", "a{b}c"),
    printed_case("string-quoted", "cubin-chip", "'q'"),
    printed_case("string-tab-newline", "cubin-chip", "\ta\n"),
    printed_case("string-one-group", "cubin-chip", "{x}"),
    printed_case("string-empty-group", "cubin-chip", "{}"),
    printed_case("string-quote-then-word", "cubin-chip", "'a b' c"),
    printed_case("list-empty", "math-extend-extra-types", []),
    printed_case("list-space", "math-extend-extra-types", ["x y", "z"]),
    printed_case("list-empty-element", "math-extend-extra-types", [""]),
    printed_case("list-comma-element", "math-extend-extra-types", ["a,b"]),
    printed_case("list-group-element", "math-extend-extra-types", ["{a}"]),
]
PRINT_PIPELINES = {"cubin-chip": "gpu-lower-to-nvvm-pipeline",
                   "math-extend-extra-types": "gpu-lower-to-xevm-pipeline"}


@pytest.mark.parametrize("option_name,value", PRINTED_VALUES)
def test_printed_options_read_back_to_the_same_values(option_name, value):
    pipeline = PRINT_PIPELINES[option_name]
    printed = vgp.print_options(pipeline, **{keyword(option_name): value})
    assert record_value(built(printed), option_name) == handed_out(value)
