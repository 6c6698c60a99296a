"""Pipelines, options, passes, print, diff and explain against the tool."""

import json

import pytest

import vorn_gpu_pipelines as vgp
from conftest import case_ids, tool_stdout_line
from vorn_gpu_pipelines import _vorn_gpu_pipelines as core


def test_pipelines_are_the_tools_list_in_name_order(run_tool):
    listed = run_tool("list").stdout.decode().splitlines()
    names = [line for line in listed if line and not line.startswith(" ")]
    descriptions = [line.strip() for line in listed if line.startswith(" ")]
    infos = vgp.pipelines()
    assert all(isinstance(info, vgp.PipelineInfo) for info in infos)
    assert [info.name for info in infos] == names == sorted(names)
    assert [info.description for info in infos] == descriptions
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
    ("other-pipelines", "gpu-lower-to-nvvm-pipeline", "gpu-lower-to-rocdl-pipeline"),
]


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
    assert result.nesting_differs == expected["nestingDiffers"]
    assert result.differences == expected["differences"]
    assert result.equal is (vgp.build(a) == vgp.build(b))


def test_diff_counts_what_it_lists():
    result = vgp.diff("gpu-lower-to-xevm-pipeline", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}")
    kinds = [difference["change"] for difference in result.differences]
    assert result.removed == kinds.count("removed") > 0
    assert result.added == kinds.count("added")
    assert result.changed == kinds.count("changed")
    assert not result.equal


def test_diff_refuses_other_objects():
    with pytest.raises(TypeError):
        vgp.diff(vgp.build("gpu-lower-to-nvvm-pipeline"), 3)  # type: ignore[arg-type]


EXPLAINED = [
    ("nvvm-chip", "gpu-lower-to-nvvm-pipeline", "cubin-chip"),
    ("nvvm-level-underscored", "gpu-lower-to-nvvm-pipeline{opt-level=1}", "opt_level"),
    ("xevm-op-level", "gpu-lower-to-xevm-pipeline", "xegpu-op-level"),
    ("xevm-list", "gpu-lower-to-xevm-pipeline", "math-extend-extra-types"),
]


@pytest.mark.parametrize("case", EXPLAINED, ids=case_ids(EXPLAINED))
def test_explain_is_the_tools_json(case, run_tool):
    _, pipeline, option = case
    result = vgp.explain(pipeline, option)
    printed = run_tool("explain", "--format=json", pipeline, option.replace("_", "-")).stdout
    assert result == json.loads(printed)
    assert list(result) == list(json.loads(printed))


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
        for built in all_passes(vgp.build(pipeline.name).entries):
            info = library[built.name]
            assert (info.constructor, info.record) == (built.constructor, built.record)
            assert [field.name for field in info.fields] == [kebab(n) for n in built.fields]
            for field, value in zip(info.fields, built.fields.values()):
                assert type(field.default) is type(value), (built.name, field.name)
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
            (entry["name"], entry["type"], entry["default"]) for entry in described["fields"]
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


FIELD_TYPES = {"bool": bool, "int32": int, "uint32": int, "string": str, "list<string>": list}


def test_pass_fields_have_defaults_of_their_type():
    fields = [field for info in vgp.passes() for field in info.fields]
    assert fields
    for field in fields:
        assert isinstance(field, vgp.FieldInfo)
        assert type(field.default) is FIELD_TYPES[field.type], field
