"""Keyword options: every option of every pipeline, its type checks and range."""

import pytest

import vorn_gpu_pipelines as vgp
from conftest import built, handed_out
from vorn_gpu_pipelines import _building, _pipeline
from vorn_gpu_pipelines import _vorn_gpu_pipelines as core

OPTIONS = [
    (pipeline.name, option) for pipeline in vgp.pipelines() for option in vgp.options(pipeline.name)
]
# Every option type the library knows, as OptionInfo.type spells it; each
# table below has a row for each.
KINDS = core.option_kinds()
INTEGER_RANGES = {"int32": (-(2**31), 2**31 - 1), "uint32": (0, 2**32 - 1),
                  "int64": (-(2**63), 2**63 - 1)}


def option_id(case):
    pipeline, option = case
    return f"{pipeline}-{option.name}"


def keyword(option):
    return option.name.replace("-", "_")


ZERO_VALUES = {"bool": False, "int32": 0, "uint32": 0, "int64": 0, "string": "",
               "list<string>": ()}
# A value of the kind other than the given one.
OTHER_VALUES = {
    "bool": lambda value: not value,
    "int32": lambda value: value + 1,
    "uint32": lambda value: value + 1,
    "int64": lambda value: value + 1,
    "string": lambda value: value + " other{value}",
    "list<string>": lambda value: ("x y", "a,b", "") if value != ("x y", "a,b", "") else (),
}


def value_when_not_given(option):
    """The default, or the type's zero for an option declared without one."""
    return ZERO_VALUES[option.type] if option.default is None else option.default


def other_value(option):
    """A value of the option's type that is not its value when not given."""
    return OTHER_VALUES[option.type](value_when_not_given(option))


def record_value(pm, option_name):
    return dict(pm._built.record_values())[option_name]


def test_every_kind_has_a_row_in_each_table():
    assert len(set(KINDS)) == len(KINDS)
    for table in (ZERO_VALUES, OTHER_VALUES, WRONG_TYPES):
        assert sorted(table) == sorted(KINDS)
    assert set(INTEGER_RANGES) <= set(KINDS)


def test_every_option_has_a_known_kind():
    assert {option.type for _, option in OPTIONS} <= set(KINDS)


@pytest.mark.parametrize("case", OPTIONS, ids=option_id)
def test_keyword_sets_its_option(case):
    pipeline, option = case
    value = other_value(option)
    pm = built(pipeline, **{keyword(option): value})
    assert record_value(pm, option.name) == value
    assert record_value(built(pipeline), option.name) == value_when_not_given(option)
    # Only that option moved: the keyword form names the same option text.
    text = f"{pipeline}{{{option.name}={core.format_option_value(option.type, value)}}}"
    assert pm == built(text)
    assert vgp.print_options(pipeline, **{keyword(option): value}) == vgp.print_options(text)


@pytest.mark.parametrize("case", OPTIONS, ids=option_id)
def test_default_as_keyword_builds_the_default(case):
    pipeline, option = case
    given = value_when_not_given(option)
    assert built(pipeline, **{keyword(option): given}) == built(pipeline)


@pytest.mark.parametrize("case", OPTIONS, ids=option_id)
def test_default_matches_the_tool(case, run_tool):
    import json

    pipeline, option = case
    listed = json.loads(run_tool("options", "--format=json", pipeline).stdout)["options"]
    entry = next(entry for entry in listed if entry["name"] == option.name)
    assert entry["description"] == option.description
    assert entry["type"] == option.type
    assert handed_out(entry["default"]) == option.default
    assert type(handed_out(entry["default"])) is type(option.default)
    assert (tuple(entry["knownValues"]), tuple(entry["knownPatterns"])) == (
        option.known_values, option.known_patterns)


def test_an_option_without_default_says_so():
    chip = next(o for o in vgp.options("gpu-lower-to-rocdl-pipeline") if o.name == "chip")
    assert chip.default is None


WRONG_TYPES = {
    "bool": [1, 0, "true", None, 1.0],
    "int32": [True, False, 1.5, "1", None],
    "uint32": [True, 2.0, "2", None],
    "int64": [True, 64.0, "64", None],
    "string": [1, True, b"bytes", None, ["a"]],
    "list<string>": ["a,b", [1], ("a", 2), None, [b"x"], {"a": "b"}],
}


@pytest.mark.parametrize("kind", KINDS)
def test_each_kind_takes_its_own_values_and_refuses_other_types(kind):
    assert core.format_option_value(kind, ZERO_VALUES[kind]) is not None
    assert core.format_option_value(kind, OTHER_VALUES[kind](ZERO_VALUES[kind])) is not None
    for value in WRONG_TYPES[kind]:
        with pytest.raises(TypeError, match=f"kind '{kind}'"):
            core.format_option_value(kind, value)


@pytest.mark.parametrize("case", OPTIONS, ids=option_id)
def test_keyword_refuses_a_value_of_another_type(case):
    pipeline, option = case
    for value in WRONG_TYPES[option.type]:
        with pytest.raises(TypeError, match=f"'{keyword(option)}'"):
            built(pipeline, **{keyword(option): value})
        with pytest.raises(TypeError, match=f"'{keyword(option)}'"):
            vgp.print_options(pipeline, **{keyword(option): value})


def test_list_option_takes_a_tuple_too():
    pm = built("gpu-lower-to-xevm-pipeline", math_extend_extra_types=("f16", "bf16"))
    assert record_value(pm, "math-extend-extra-types") == ("f16", "bf16")


INTEGER_OPTIONS = [case for case in OPTIONS if case[1].type in INTEGER_RANGES]


@pytest.mark.parametrize("case", INTEGER_OPTIONS, ids=option_id)
def test_integer_keyword_within_range(case):
    pipeline, option = case
    low, high = INTEGER_RANGES[option.type]
    for value in (low, high):
        assert record_value(built(pipeline, **{keyword(option): value}), option.name) == value
    for value in (low - 1, high + 1, high * 2**64):
        with pytest.raises(ValueError, match=f"'{keyword(option)}'"):
            built(pipeline, **{keyword(option): value})


UNKNOWN_KEYWORDS = [
    ("near-miss", "gpu-lower-to-nvvm-pipeline", "cubin_chp", "did you mean 'cubin_chip'"),
    ("near-miss-with-hyphen", "gpu-lower-to-rocdl-pipeline", "wave_64", "did you mean 'wave64'"),
    ("far-from-every-option", "gpu-lower-to-xevm-pipeline", "colour", None),
]


@pytest.mark.parametrize("case", UNKNOWN_KEYWORDS, ids=lambda case: case[0])
def test_unknown_keyword_is_a_type_error_naming_it(case):
    _, pipeline, name, suggestion = case
    with pytest.raises(TypeError) as error:
        built(pipeline, **{name: "x"})
    assert f"'{name}'" in str(error.value)
    if suggestion is None:
        assert "did you mean" not in str(error.value)
    else:
        assert suggestion in str(error.value)


def test_keyword_with_its_hyphenated_spelling_counts_as_the_same_option():
    pm = built("gpu-lower-to-nvvm-pipeline", **{"cubin-chip": "sm_80"})
    assert record_value(pm, "cubin-chip") == "sm_80"
    with pytest.raises(TypeError, match="twice"):
        built("gpu-lower-to-nvvm-pipeline", cubin_chip="sm_80", **{"cubin-chip": "sm_90"})


# (id, text, keywords, the same pipeline as text alone, the options it reports)
OVERRIDES = [
    ("another-option", "gpu-lower-to-nvvm-pipeline{opt-level=1}", {"cubin_chip": "sm_90"},
     "gpu-lower-to-nvvm-pipeline{opt-level=1 cubin-chip=sm_90}", "cubin-chip=sm_90 opt-level=1"),
    ("over-the-text", "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_80 opt-level=1}",
     {"cubin_chip": "sm_90"}, "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 opt-level=1}",
     "cubin-chip=sm_90 opt-level=1"),
    ("a-list-replaced", "gpu-lower-to-xevm-pipeline{math-extend-extra-types=a,b}",
     {"math_extend_extra_types": ["c"]}, "gpu-lower-to-xevm-pipeline{math-extend-extra-types=c}",
     "math-extend-extra-types={c}"),
    ("braces-without-options", "gpu-lower-to-rocdl-pipeline{}", {"chip": "gfx942"},
     "gpu-lower-to-rocdl-pipeline{chip=gfx942}", "chip=gfx942"),
]


@pytest.mark.parametrize("case", OVERRIDES, ids=lambda case: case[0])
def test_keywords_set_options_over_what_the_text_sets(case):
    _, text, keywords, same, reported = case
    pm = built(text, **keywords)
    assert pm == built(same)
    assert pm.to_dict()["options"] == reported
    assert built(f"{pm.to_dict()['pipeline']}{{{reported}}}") == pm
    assert vgp.print_options(text, **keywords) == vgp.print_options(same)


# (id, text, what keywords with it raise)
NOT_ONE_PIPELINE = [
    # A pass is not a named pipeline, as the documentation says.
    ("a-pass", "cse", TypeError),
    ("unknown-name", "gpu-lower-to-nvvm-pipelin", vgp.UnknownPipelineError),
    ("passes", "builtin.module(cse,canonicalizer)", TypeError),
    ("two-pipelines", "gpu-lower-to-nvvm-pipeline,gpu-lower-to-nvvm-pipeline", TypeError),
    ("anchored-pipeline", "builtin.module(gpu-lower-to-nvvm-pipeline)", TypeError),
    ("text-refused", "gpu-lower-to-nvvm-pipeline{opt-level=x}", vgp.PipelineTextError),
]


@pytest.mark.parametrize("case", NOT_ONE_PIPELINE, ids=lambda case: case[0])
def test_keywords_need_one_named_pipeline(case):
    _, text, error = case
    with pytest.raises(error):
        built(text, cubin_chip="sm_90")
    with pytest.raises(error):
        vgp.print_options(text, cubin_chip="sm_90")


def test_keywords_over_text_are_checked_as_with_a_name():
    with pytest.raises(TypeError, match="did you mean 'cubin_chip'"):
        built("gpu-lower-to-nvvm-pipeline{opt-level=1}", cubin_chp="sm_90")
    with pytest.raises(TypeError, match="'opt_level'"):
        built("gpu-lower-to-nvvm-pipeline{opt-level=1}", opt_level="3")


def test_keyword_order_does_not_matter_and_all_arrive():
    a = built("gpu-lower-to-nvvm-pipeline", cubin_chip="sm_90", opt_level=3)
    b = built("gpu-lower-to-nvvm-pipeline", opt_level=3, cubin_chip="sm_90")
    assert a == b
    assert record_value(a, "cubin-chip") == "sm_90"
    assert record_value(a, "opt-level") == 3


def test_a_call_with_keyword_options_is_one_call_into_the_library(monkeypatch):
    """The keywords go over as typed values, never as option text to read again."""
    calls = []

    class CountingModule:
        def __getattr__(self, name):
            attribute = getattr(core, name)
            if isinstance(attribute, type) or not callable(attribute):
                return attribute

            def counted(*arguments, **keywords):
                calls.append(name)
                return attribute(*arguments, **keywords)

            return counted

    for module in (_building, _pipeline):
        monkeypatch.setattr(module, "_core", CountingModule())
    pm = built("gpu-lower-to-nvvm-pipeline", cubin_chip="sm_90", opt_level=3,
                   cubin_features="+ptx80")
    printed = vgp.print_options("gpu-lower-to-xevm-pipeline", math_extend_extra_types=["f16"])
    assert calls == ["build", "print_options"]
    assert record_value(pm, "opt-level") == 3
    assert "math-extend-extra-types={f16}" in printed
