"""Pipelines, options, passes, print, diff and explain against the tool."""

import json

import pytest

import vorn_gpu_pipelines as vgp
from conftest import built, case_ids, handed_out, tool_stdout_line
from vorn_gpu_pipelines import _vorn_gpu_pipelines as core


def test_pipelines_are_the_tools_list_in_name_order(run_tool):
    listed = run_tool("list").stdout.decode().splitlines()
    names = [line for line in listed if line and not line.startswith(" ")]
    indented = [line.strip() for line in listed if line.startswith(" ")]
    # Under each name: its description, then where it comes from.
    descriptions, origins = indented[0::2], indented[1::2]
    infos = vgp.pipelines()
    assert all(isinstance(info, vgp.PipelineInfo) for info in infos)
    assert [info.name for info in infos] == names == sorted(names)
    assert [info.description for info in infos] == descriptions
    assert origins == ["origin: built in" for info in infos if info.origin is None]
    assert infos and len({info.name for info in infos}) == len(infos)


def test_options_of_an_unknown_pipeline_raise():
    with pytest.raises(vgp.UnknownPipelineError) as raised:
        vgp.options("gpu-lower-to-nvvm")
    assert raised.value.text == "gpu-lower-to-nvvm"


def test_options_keep_declaration_order():
    names = [option.name for option in vgp.options("gpu-lower-to-nvvm-pipeline")]
    assert names[:3] == ["index-bitwidth", "cubin-triple", "cubin-chip"]
    assert names[-1] == "allow-pattern-rollback"


PRINTED = [
    ("nvvm-default", "gpu-lower-to-nvvm-pipeline", {}),
    ("nvvm-keywords", "gpu-lower-to-nvvm-pipeline", {"cubin_chip": "sm_90", "opt_level": 3}),
    ("xevm-bool-keyword", "gpu-lower-to-xevm-pipeline", {"use_64bit_index": False}),
    ("xevm-list-keyword", "gpu-lower-to-xevm-pipeline",
     {"math_extend_extra_types": ["x y", "a,b", "", "{c}"]}),
    ("rocdl-text", "gpu-lower-to-rocdl-pipeline{chip=gfx90a}", {}),
]


@pytest.mark.parametrize("case", PRINTED, ids=case_ids(PRINTED))
def test_print_options_is_what_print_writes(case, run_tool):
    _, pipeline, keywords = case
    printed = vgp.print_options(pipeline, **keywords)
    if keywords:
        # The tool takes text only; what the module prints is such text.
        assert tool_stdout_line(run_tool("print", printed).stdout) == printed
        assert vgp.print_options(printed) == printed
    else:
        assert tool_stdout_line(run_tool("print", pipeline).stdout) == printed
    assert vgp.build(printed) == vgp.build(pipeline, **keywords)


DIFFS = [
    ("same", "gpu-lower-to-nvvm-pipeline", "gpu-lower-to-nvvm-pipeline{opt-level=2}"),
    ("fields-changed", "gpu-lower-to-nvvm-pipeline",
     "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 opt-level=3}"),
    ("passes-removed", "gpu-lower-to-xevm-pipeline",
     "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}"),
    ("passes-added", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
     "gpu-lower-to-xevm-pipeline"),
    ("other-pipelines", "gpu-lower-to-nvvm-pipeline", "gpu-lower-to-rocdl-pipeline{chip=gfx90a}"),
    ("list-field", "builtin.module(math-extend-to-supported-types)",
     "builtin.module(math-extend-to-supported-types{extra-types={f16,bf16}})"),
]


def json_value(value):
    return list(value) if isinstance(value, tuple) else value


def step_json(step, full):
    """A Step as the tool's diff JSON shows a step: in full for a step one side lacks."""
    shown = {"step": step.number, "anchor": step.anchor, "name": step.pass_.name}
    if not full:
        return shown
    shown["constructor"] = step.pass_.constructor
    if step.pass_.record is not None:
        shown["record"] = step.pass_.record
        shown["fields"] = [{"name": name, "value": json_value(value)}
                           for name, value in step.pass_.fields.items()]
    return shown


def difference_json(difference):
    """A StepDifference as the tool's JSON writes one."""
    if difference.change == "removed":
        return {"change": "removed", "a": step_json(difference.a, True)}
    if difference.change == "added":
        return {"change": "added", "b": step_json(difference.b, True)}
    a, b = difference.a.pass_, difference.b.pass_
    shown = {"change": "changed", "a": step_json(difference.a, False),
             "b": step_json(difference.b, False)}
    if a.constructor != b.constructor:
        shown["constructor"] = {"a": a.constructor, "b": b.constructor}
    if a.record != b.record:
        shown["record"] = {"a": a.record, "b": b.record}
    shown["fields"] = [{"name": f.name, "a": json_value(f.a), "b": json_value(f.b)}
                       for f in difference.fields]
    return shown


@pytest.mark.parametrize("case", DIFFS, ids=case_ids(DIFFS))
def test_diff_is_what_the_tool_reports(case, run_tool):
    _, a, b = case
    result = vgp.diff(vgp.build(a), b)
    tool = run_tool("diff", "--format=json", a, b, check=False)
    assert tool.returncode == (0 if result.equal else 1)
    expected = json.loads(tool.stdout)
    assert isinstance(result, vgp.Diff)
    assert (result.equal, result.removed, result.added, result.changed) == (
        expected["equal"], expected["removed"], expected["added"], expected["changed"])
    assert (result.steps_a, result.steps_b) == (expected["steps"]["a"], expected["steps"]["b"])
    assert result.nesting_differs == expected["nestingDiffers"]
    assert [difference_json(d) for d in result.differences] == expected["differences"]
    assert result.equal is (vgp.build(a) == vgp.build(b)) is (not result)


@pytest.mark.parametrize("case", DIFFS, ids=case_ids(DIFFS))
def test_diff_text_is_what_the_tool_prints(case, run_tool):
    _, a, b = case
    text = run_tool("diff", a, b, check=False).stdout.decode("utf-8")
    assert str(vgp.diff(a, b)) == text
    # A pass manager is headed by the text it was built from.
    assert str(vgp.diff(vgp.build(a), vgp.build(b))) == text


def test_diff_steps_are_the_pipelines_own():
    a = vgp.build("gpu-lower-to-xevm-pipeline")
    b = vgp.build("gpu-lower-to-xevm-pipeline{xegpu-op-level=lane zebin-chip=bmg}")
    result = vgp.diff(a, b)
    steps_a, steps_b = a.steps(), b.steps()
    assert result.differences
    for difference in result.differences:
        assert difference.a is None or difference.a == steps_a[difference.a.number - 1]
        assert difference.b is None or difference.b == steps_b[difference.b.number - 1]
        assert (difference.a is None) is (difference.change == "added")
        assert (difference.b is None) is (difference.change == "removed")
        for field in difference.fields:
            assert field.a == difference.a.pass_.fields.get(field.name)
            assert field.b == difference.b.pass_.fields.get(field.name)
    hash(result)


def test_diff_counts_what_it_lists():
    result = vgp.diff("gpu-lower-to-xevm-pipeline", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}")
    kinds = [difference.change for difference in result.differences]
    assert result.removed == kinds.count("removed") > 0
    assert result.added == kinds.count("added")
    assert result.changed == kinds.count("changed")
    assert not result.equal and result


def test_diff_refuses_other_objects():
    with pytest.raises(TypeError):
        vgp.diff(vgp.build("gpu-lower-to-nvvm-pipeline"), 3)  # type: ignore[arg-type]


EXPLAINED = [
    ("nvvm-chip", "gpu-lower-to-nvvm-pipeline", "cubin-chip"),
    ("nvvm-level-underscored", "gpu-lower-to-nvvm-pipeline{opt-level=1}", "opt_level"),
    ("xevm-op-level", "gpu-lower-to-xevm-pipeline", "xegpu-op-level"),
    ("xevm-list", "gpu-lower-to-xevm-pipeline", "math-extend-extra-types"),
    ("xevm-bool", "gpu-lower-to-xevm-pipeline", "use-64bit-index"),
]


@pytest.mark.parametrize("case", EXPLAINED, ids=case_ids(EXPLAINED))
def test_explain_is_what_the_tool_finds(case, run_tool):
    _, pipeline, option = case
    result = vgp.explain(pipeline, option)
    name = option.replace("_", "-")
    expected = json.loads(run_tool("explain", "--format=json", pipeline, name).stdout)
    assert isinstance(result, vgp.Explanation)
    assert (result.pipeline, result.options, result.steps, result.changes_passes) == (
        expected["pipeline"], expected["options"], expected["steps"], expected["changesPasses"])
    assert {"name": result.option.name, "type": result.option.type,
            "value": json_value(result.option.value),
            "description": result.option.description} == expected["option"]
    assert [{"value": json_value(t.value), "steps": t.steps, "samePasses": t.same_passes,
             "withoutSteps": list(t.without_steps),
             "addedSteps": [{"after": s.after, "step": s.step, "anchor": s.anchor,
                             "pass": s.pass_name} for s in t.added_steps]}
            for t in result.trials] == expected["trials"]
    assert [{"step": f.step, "anchor": f.anchor, "pass": f.pass_name, "record": f.record,
             "name": f.field, "value": json_value(f.value),
             "trials": [{"value": json_value(t.value), "fieldValue": json_value(t.field_value)}
                        for t in f.trials]}
            for f in result.fields] == expected["fields"]
    assert [note["message"] for note in expected["notes"]] == list(result.notes)
    assert str(result) == run_tool("explain", pipeline, name).stdout.decode("utf-8")
    hash(result)


def test_explain_of_an_unknown_option_raises():
    with pytest.raises(vgp.PipelineTextError) as raised:
        vgp.explain("gpu-lower-to-nvvm-pipeline", "cubin-chp")
    assert "cubin-chp" in raised.value.message


def all_passes(entries):
    for entry in entries:
        if isinstance(entry, vgp.Nest):
            yield from all_passes(entry.entries)
        else:
            yield entry


def kebab(name):
    return "".join("-" + c.lower() if c.isupper() else c for c in name)


def test_passes_describe_the_passes_pipelines_build():
    library = {info.name: info for info in vgp.passes()}
    assert list(library) == sorted(library)
    assert all(info.summary for info in library.values())
    seen = 0
    for pipeline in vgp.pipelines():
        for made in all_passes(built(pipeline.name).entries):
            info = library[made.name]
            assert (info.constructor, info.record) == (made.constructor, made.record)
            assert [field.name for field in info.fields] == [kebab(n) for n in made.fields]
            for field, value in zip(info.fields, made.fields.values()):
                assert type(field.default) is type(value), (made.name, field.name)
            seen += 1
    assert seen > 0


def test_passes_are_the_tools_pass_listing(run_tool):
    listed = json.loads(run_tool("passes", "--format=json").stdout)["passes"]
    assert [(p.name, p.summary, p.constructor, p.record) for p in vgp.passes()] == [
        (entry["name"], entry["summary"], entry["constructor"], entry["record"])
        for entry in listed
    ]


def test_pass_fields_are_the_tools_and_their_defaults_read_back(run_tool):
    for info in vgp.passes():
        described = json.loads(run_tool("passes", "--format=json", info.name).stdout)
        assert [(f.name, f.type, f.default) for f in info.fields] == [
            (entry["name"], entry["type"], handed_out(entry["default"]))
            for entry in described["fields"]
        ]
        # A pass named alone has its record's defaults.
        alone = vgp.build(info.name).entries
        assert len(alone) == 1 and alone[0].name == info.name
        # A built pass keys its fields by the names the pass library gives them.
        assert list(alone[0].fields.items()) == [(f.name, f.default) for f in info.fields]
        for field in info.fields:
            text = core.format_option_value(field.type, field.default)
            written = vgp.build(f"{info.name}{{{field.name}={text}}}").entries[0]
            assert written.fields[field.name] == field.default, (info.name, field.name)


FIELD_TYPES = {"bool": bool, "int32": int, "uint32": int, "string": str, "list<string>": tuple}


def test_one_pass_by_name():
    library = vgp.passes()
    assert [vgp.passes(info.name) for info in library] == library
    hash(library[0])


# (id, name, what the message suggests or None)
UNKNOWN_PASSES = [
    ("near-miss", "csee", "did you mean 'cse'?"),
    ("far-from-every-pass", "no-such-pass-at-all", None),
    ("a-pipeline", "gpu-lower-to-nvvm-pipeline", None),
]


@pytest.mark.parametrize("case", UNKNOWN_PASSES, ids=case_ids(UNKNOWN_PASSES))
def test_an_unknown_pass_is_a_lookup_error(case):
    _, name, suggestion = case
    with pytest.raises(vgp.UnknownPipelineError) as raised:
        vgp.passes(name)
    error = raised.value
    assert isinstance(error, LookupError)
    assert error.message.startswith(f"unknown pass '{name}'")
    assert (suggestion in error.message) if suggestion else ("did you mean" not in error.message)


def test_pass_fields_have_defaults_of_their_type():
    fields = [field for info in vgp.passes() for field in info.fields]
    assert fields
    for field in fields:
        assert isinstance(field, vgp.FieldInfo)
        assert type(field.default) is FIELD_TYPES[field.type], field
