"""One name, one type spelling and one typed default: the module beside the tool.

The rows are those of tests/json/VocabularyTest.cpp, which walks the C++
results and the tool's text and JSON; here the module's OptionInfo,
FieldInfo, Pass fields, diff and explain are held against the tool's JSON.
"""

import json

import pytest

import vorn_gpu_pipelines as vgp
from conftest import built, case_ids, handed_out

NO_DEFAULT = None

# (name, pipeline, option, type, default, pass it reaches, field it reaches)
OPTIONS = [
    ("nvvm-int32", "gpu-lower-to-nvvm-pipeline", "opt-level", "int32", 2,
     "gpu-nvvm-attach-target", "optimization-level"),
    ("nvvm-int64", "gpu-lower-to-nvvm-pipeline", "index-bitwidth", "int64", 64,
     "convert-index-to-quor", "index-type-bitwidth"),
    ("xevm-uint32", "gpu-lower-to-xevm-pipeline", "opt-level", "uint32", 2,
     "gpu-xevm-attach-target", "optimization-level"),
    ("nvvm-bool", "gpu-lower-to-nvvm-pipeline", "allow-pattern-rollback", "bool", True,
     "convert-gpu-ops-to-nvvm-ops", "enable-pattern-rollback"),
    ("rocdl-string-without-default", "gpu-lower-to-rocdl-pipeline", "chip", "string", NO_DEFAULT,
     "gpu-rocdl-attach-target", "target-chip"),
    ("rocdl-empty-string", "gpu-lower-to-rocdl-pipeline", "features", "string", "",
     "gpu-rocdl-attach-target", "target-features"),
    ("xevm-list", "gpu-lower-to-xevm-pipeline", "unsupported-source-types", "list<string>",
     ("bf16",), "arith-emulate-unsupported-floats", "source-types"),
]


@pytest.mark.parametrize("case", OPTIONS, ids=case_ids(OPTIONS))
def test_an_option_has_one_name_type_and_default(case, run_tool):
    _, pipeline, name, type_name, default, pass_name, field = case
    option = next(o for o in vgp.options(pipeline) if o.name == name)
    assert (option.type, option.default) == (type_name, default)
    assert type(option.default) is type(default)
    listed = json.loads(run_tool("options", "--format=json", pipeline).stdout)["options"]
    entry = next(e for e in listed if e["name"] == name)
    assert (entry["type"], handed_out(entry["default"])) == (type_name, default)
    assert (tuple(entry["knownValues"]), tuple(entry["knownPatterns"])) == (
        option.known_values, option.known_patterns)
    explained = vgp.explain(pipeline, name)
    assert (explained.option.name, explained.option.type) == (name, type_name)
    from_tool = json.loads(
        run_tool("explain", "--format=json", "--quiet", pipeline, name).stdout)["option"]
    assert (from_tool["name"], from_tool["type"], handed_out(from_tool["value"])) == (
        explained.option.name, explained.option.type, explained.option.value)
    assert any(f.pass_name == pass_name and f.field == field for f in explained.fields)
    keyword = name.replace("-", "_")
    # The snake_case keyword stands for the option's own name, nothing else.
    assert built(pipeline, **{keyword: default if default is not None else ""}) == \
        built(pipeline)


def test_known_values_are_the_pipelines_own():
    chip = next(o for o in vgp.options("gpu-lower-to-nvvm-pipeline") if o.name == "cubin-chip")
    assert chip.known_patterns and all("N" in pattern for pattern in chip.known_patterns)
    formats = next(o for o in vgp.options("gpu-lower-to-nvvm-pipeline")
                   if o.name == "cubin-format")
    assert "fatbin" in formats.known_values and formats.known_patterns == ()
    triple = next(o for o in vgp.options("gpu-lower-to-nvvm-pipeline")
                  if o.name == "cubin-triple")
    assert (triple.known_values, triple.known_patterns) == ((), ())


# (name, pass, field, type, default, another value as option text, that value)
FIELDS = [
    ("int32", "gpu-nvvm-attach-target", "optimization-level", "int32", 2, "3", 3),
    ("uint32", "convert-vector-to-scf", "setting", "uint32", 1, "4294967295", 4294967295),
    ("string", "gpu-nvvm-attach-target", "target-chip", "string", "sm_75", "sm_90", "sm_90"),
    ("empty-string", "gpu-nvvm-attach-target", "target-features", "string", "", "+ptx80",
     "+ptx80"),
    ("list", "math-extend-to-supported-types", "extra-types", "list<string>", (), "{f16,bf16}",
     ("f16", "bf16")),
    ("bool", "gpu-to-quor-conversion", "host-bare-ptr-convention", "bool", False, "true", True),
]


@pytest.mark.parametrize("case", FIELDS, ids=case_ids(FIELDS))
def test_a_field_has_one_name_type_and_default(case, run_tool):
    _, pass_name, name, type_name, default, other_text, other = case
    info = next(p for p in vgp.passes() if p.name == pass_name)
    field = next(f for f in info.fields if f.name == name)
    assert (field.type, field.default) == (type_name, default)
    assert type(field.default) is type(default)
    described = json.loads(run_tool("passes", "--format=json", pass_name).stdout)["fields"]
    listed = next(f for f in described if f["name"] == name)
    assert (listed["name"], listed["type"], handed_out(listed["default"])) == (
        name, type_name, default)
    assert sorted(listed) == ["default", "name", "type"]
    built = vgp.build(f"builtin.module({pass_name})").entries[0]
    assert built.fields[name] == default
    changed = vgp.diff(f"builtin.module({pass_name})",
                       f"builtin.module({pass_name}{{{name}={other_text}}})")
    assert changed.differences[0].fields == (vgp.FieldDifference(name, default, other),)
