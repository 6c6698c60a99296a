"""Built pipelines: walking, text, JSON, fingerprint and equality against the tool."""

import json

import pytest

import vorn_gpu_pipelines as vgp
from conftest import case_ids, tool_stdout_line

# Pipeline texts the tool and the module must agree on, byte for byte.
PIPELINES = [
    ("nvvm-default", "gpu-lower-to-nvvm-pipeline"),
    ("nvvm-chip-and-level", "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 opt-level=3}"),
    ("nvvm-braced-string", "gpu-lower-to-nvvm-pipeline{ptxas-cmd-options={-v --lineinfo}}"),
    ("nvvm-quoted-string", "gpu-lower-to-nvvm-pipeline{cubin-features='+ptx80'}"),
    ("rocdl-chip", "gpu-lower-to-rocdl-pipeline{chip=gfx942 wave64=false}"),
    ("rocdl-non-ascii", "gpu-lower-to-rocdl-pipeline{features=é}"),
    ("xevm-default", "gpu-lower-to-xevm-pipeline"),
    ("xevm-subgroup", "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}"),
    ("xevm-lane-lists",
     "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane math-extend-extra-types={{x y}, z} "
     "unsupported-source-types=}"),
    ("xevm-white-space", "  gpu-lower-to-xevm-pipeline { use-64bit-index=false }  "),
]


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_text_is_what_build_prints(case, run_tool):
    _, text = case
    assert str(vgp.build(text)).encode("utf-8") == run_tool("build", text).stdout


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_json_is_what_build_prints_byte_for_byte(case, run_tool):
    _, text = case
    printed = run_tool("build", "--format=json", text).stdout
    assert vgp.build(text).to_json().encode("utf-8") + b"\n" == printed


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_fingerprint_is_what_the_tool_prints(case, run_tool):
    _, text = case
    assert vgp.build(text).fingerprint() == tool_stdout_line(run_tool("fingerprint", text).stdout)


def json_entries(passes):
    """The entries of a JSON "passes" list in the module's classes, built independently."""
    entries = []
    for entry in passes:
        if "anchor" in entry:
            entries.append(("nest", entry["anchor"], json_entries(entry["passes"])))
        else:
            fields = [(f["name"], f["value"]) for f in entry.get("fields", [])]
            entries.append(("pass", entry["name"], entry["constructor"], entry.get("record"),
                            fields))
    return entries


def module_entries(entries):
    result = []
    for entry in entries:
        if isinstance(entry, vgp.Nest):
            result.append(("nest", entry.anchor, module_entries(entry.entries)))
        else:
            assert isinstance(entry, vgp.Pass)
            result.append(("pass", entry.name, entry.constructor, entry.record,
                           list(entry.fields.items())))
    return result


def count_passes(entries):
    return sum(count_passes(e.entries) if isinstance(e, vgp.Nest) else 1 for e in entries)


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_entries_walk_the_passes_as_the_json_lists_them(case, run_tool):
    _, text = case
    pm = vgp.build(text)
    tree = json.loads(run_tool("build", "--format=json", text).stdout)
    assert pm.anchor == tree["anchor"] == "builtin.module"
    assert module_entries(pm.entries) == json_entries(tree["passes"])
    assert len(pm) == count_passes(pm.entries)


def test_entries_nest_and_records_are_as_built():
    pm = vgp.build("gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}")
    nests = [entry for entry in pm.entries if isinstance(entry, vgp.Nest)]
    assert nests and all(nest.anchor == "gpu.module" for nest in nests)
    attach = [e for e in pm.entries if isinstance(e, vgp.Pass) and e.name == "gpu-nvvm-attach-target"]
    assert len(attach) == 1
    assert attach[0].record is not None and attach[0].fields["target-chip"] == "sm_90"
    outlining = next(e for e in pm.entries if isinstance(e, vgp.Pass) and
                     e.name == "gpu-kernel-outlining")
    assert outlining.record is None and outlining.fields == {}


def test_length_counts_nested_passes():
    pm = vgp.build("gpu-lower-to-nvvm-pipeline")
    top_level = [e for e in pm.entries if isinstance(e, vgp.Pass)]
    assert len(pm) > len(top_level)
    assert len(pm) == 23


EQUALITY = [
    ("same-options-different-text", "gpu-lower-to-nvvm-pipeline",
     "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_75}", True),
    ("a-field-differs", "gpu-lower-to-nvvm-pipeline",
     "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}", False),
    ("other-pipeline", "gpu-lower-to-nvvm-pipeline", "gpu-lower-to-rocdl-pipeline", False),
    ("passes-chosen-by-an-option", "gpu-lower-to-xevm-pipeline",
     "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", False),
]


@pytest.mark.parametrize("case", EQUALITY, ids=case_ids(EQUALITY))
def test_equality_follows_the_passes_not_the_text(case):
    _, a, b, equal = case
    pa, pb = vgp.build(a), vgp.build(b)
    assert (pa == pb) is equal
    assert (pa != pb) is not equal
    assert (pa.fingerprint() == pb.fingerprint()) is equal
    if equal:
        assert hash(pa) == hash(pb)


def test_a_pass_manager_is_not_equal_to_other_objects():
    pm = vgp.build("gpu-lower-to-nvvm-pipeline")
    assert pm != str(pm)
    assert pm != None  # noqa: E711


def test_pass_manager_is_made_by_build_only():
    with pytest.raises(TypeError):
        vgp.PassManager("gpu-lower-to-nvvm-pipeline")


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_printed_text_reads_back_to_an_equal_pass_manager(case):
    _, text = case
    pm = vgp.build(text)
    assert vgp.build(str(pm)) == pm
