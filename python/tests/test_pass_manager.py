"""Built pipelines: walking, text, JSON, fingerprint, equality and pickling against the tool."""

import copy
import json
import pickle
from collections.abc import Hashable, Mapping, Sequence

import pytest

import vorn_gpu_pipelines as vgp
from conftest import built, case_ids, tool_stdout_line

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
    ("passes-and-nesting", "builtin.module(cse,gpu.module(canonicalizer,cse),cse)"),
    ("noted-inside-a-text", "cse,gpu.module(gpu-lower-to-xevm-pipeline{xegpu-op-level=Lane})"),
]


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_text_is_what_build_prints(case, run_tool):
    _, text = case
    assert str(built(text)).encode("utf-8") == run_tool("build", text).stdout


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_json_is_what_build_prints_byte_for_byte(case, run_tool):
    _, text = case
    pm = built(text)
    printed = run_tool("build", "--format=json", text).stdout
    assert pm.to_json().encode("utf-8") + b"\n" == printed
    assert pm.to_dict() == json.loads(printed)


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_fingerprint_is_what_the_tool_prints(case, run_tool):
    _, text = case
    assert built(text).fingerprint() == tool_stdout_line(run_tool("fingerprint", text).stdout)


def json_entries(passes):
    """The entries of a JSON "passes" list as tuples, built independently of the module."""
    entries = []
    for entry in passes:
        if "anchor" in entry:
            entries.append(("nest", entry["anchor"], json_entries(entry["passes"])))
        else:
            fields = [(f["name"], tuple(f["value"]) if isinstance(f["value"], list) else f["value"])
                      for f in entry.get("fields", [])]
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
    pm = built(text)
    tree = json.loads(run_tool("build", "--format=json", text).stdout)
    assert pm.anchor == tree["anchor"] == "builtin.module"
    assert module_entries(pm) == module_entries(pm.entries) == json_entries(tree["passes"])
    assert len(pm) == len(tree["passes"])
    assert pm.pass_count == count_passes(pm) == len(pm.steps())


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_a_pass_manager_is_a_sequence_of_its_top_level_entries(case):
    _, text = case
    pm = built(text)
    entries = list(pm)
    assert isinstance(pm, Sequence)
    assert [pm[i] for i in range(len(pm))] == entries
    assert pm[-1] == entries[-1]
    assert pm[1:3] == tuple(entries[1:3]) and pm[::-1] == tuple(reversed(entries))
    assert all(entry in pm for entry in entries)
    with pytest.raises(IndexError):
        pm[len(pm)]


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_steps_number_every_pass_in_execution_order(case, run_tool):
    _, text = case
    pm = built(text)
    steps = pm.steps()
    assert [step.number for step in steps] == list(range(1, pm.pass_count + 1))

    def walk(entries, path):
        for entry in entries:
            if isinstance(entry, vgp.Nest):
                yield from walk(entry.entries, path + "/" + entry.anchor)
            else:
                yield path, entry

    assert [(step.anchor, step.pass_) for step in steps] == list(walk(pm, pm.anchor))


def test_nests_and_records_are_as_built():
    pm = built("gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}")
    nests = [entry for entry in pm if isinstance(entry, vgp.Nest)]
    assert nests and all(nest.anchor == "gpu.module" for nest in nests)
    attach = [e for e in pm if isinstance(e, vgp.Pass) and e.name == "gpu-nvvm-attach-target"]
    assert len(attach) == 1
    assert attach[0].record is not None and attach[0].fields["target-chip"] == "sm_90"
    outlining = next(e for e in pm if isinstance(e, vgp.Pass) and e.name == "gpu-kernel-outlining")
    assert outlining.record is None and outlining.fields == {}
    assert str(outlining) == "gpu-kernel-outlining"


def test_length_counts_top_level_entries_and_pass_count_every_pass():
    pm = built("builtin.module(cse,gpu.module(canonicalizer,cse),cse)")
    assert len(pm) == 3
    assert pm.pass_count == 4


def test_pass_text_is_canonical_and_reads_back():
    for step in built("gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}").steps():
        p = step.pass_
        assert str(p) == p.to_text()
        assert p.to_text().startswith(p.name)
        assert (p.to_text() != p.name) is (p.record is not None)
        assert built(p.to_text()).steps()[0].pass_ == p


def test_passes_and_their_fields_are_read_only_hashable_values():
    pm = built("gpu-lower-to-xevm-pipeline{math-extend-extra-types={a,b}}")
    for step in pm.steps():
        p = step.pass_
        assert isinstance(p, Hashable) and isinstance(p.fields, Mapping)
        assert hash(p) == hash(built(p.to_text()).steps()[0].pass_)
        with pytest.raises(TypeError):
            p.fields["x"] = 1  # type: ignore[index]
        with pytest.raises(AttributeError):
            p.name = "other"  # type: ignore[misc]
        for value in p.fields.values():
            assert not isinstance(value, list), "list values would make the fields mutable"
    extended = next(s.pass_ for s in pm.steps() if s.pass_.name == "math-extend-to-supported-types")
    assert extended.fields["extra-types"] == ("a", "b")
    hash(pm.entries)


IMMUTABLE_TEXT = "gpu-lower-to-xevm-pipeline{math-extend-extra-types={a,b}}"


def _extend_pass(pm):
    return next(s.pass_ for s in pm.steps() if s.pass_.name == "math-extend-to-supported-types")


def _set_item(mapping, key, value):
    mapping[key] = value


# (id, what is changed, the change): every attribute of a value, its own and
# its internals', is refused, as a Nest's and a Step's are.
CHANGES = [
    ("pass-manager-entries", lambda pm: pm, lambda v: setattr(v, "_entries", ())),
    ("pass-manager-core", lambda pm: pm, lambda v: setattr(v, "_built", None)),
    ("pass-manager-new-attribute", lambda pm: pm, lambda v: setattr(v, "extra", 1)),
    ("pass-manager-delete", lambda pm: pm, lambda v: delattr(v, "_entries")),
    ("pass-name", _extend_pass, lambda v: setattr(v, "_name", "cse")),
    ("pass-fields", _extend_pass, lambda v: setattr(v, "_fields", vgp.PassFields())),
    ("pass-delete", _extend_pass, lambda v: delattr(v, "_record")),
    ("fields-mapping", lambda pm: _extend_pass(pm).fields, lambda v: setattr(v, "_items", {})),
    ("fields-held-item", lambda pm: _extend_pass(pm).fields._items,
     lambda v: _set_item(v, "extra-types", ())),
    ("fields-held-clear", lambda pm: _extend_pass(pm).fields._items, lambda v: v.clear()),
]


@pytest.mark.parametrize("case", CHANGES, ids=case_ids(CHANGES))
def test_no_part_of_a_pass_manager_can_be_changed(case):
    _, part, change = case
    pm = built(IMMUTABLE_TEXT)
    before = (len(pm), hash(pm), pm.to_text(), hash(_extend_pass(pm)), dict(_extend_pass(pm).fields))
    with pytest.raises((AttributeError, TypeError)):
        change(part(pm))
    after = (len(pm), hash(pm), pm.to_text(), hash(_extend_pass(pm)), dict(_extend_pass(pm).fields))
    assert after == before


def test_frozen_values_still_compare_hash_pickle_and_copy():
    pm = built(IMMUTABLE_TEXT)
    p = _extend_pass(pm)
    for value in (pm, p, p.fields):
        for copied in (pickle.loads(pickle.dumps(value)), copy.copy(value), copy.deepcopy(value)):
            assert type(copied) is type(value)
            assert copied == value and hash(copied) == hash(value)
    assert p.fields["extra-types"] == ("a", "b") and repr(p.fields).startswith("PassFields({")
    assert vgp.PassFields([("a", ["x"])])["a"] == ("x",)


EQUALITY = [
    ("same-options-different-text", "gpu-lower-to-nvvm-pipeline",
     "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_75}", True),
    ("expanded-and-named", "builtin.module(cse)", "cse", True),
    ("a-field-differs", "gpu-lower-to-nvvm-pipeline",
     "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}", False),
    ("other-pipeline", "gpu-lower-to-nvvm-pipeline", "gpu-lower-to-rocdl-pipeline{chip=gfx90a}",
     False),
    ("passes-chosen-by-an-option", "gpu-lower-to-xevm-pipeline",
     "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", False),
    ("consecutive-nestings-are-one", "builtin.module(gpu.module(cse),gpu.module(cse))",
     "builtin.module(gpu.module(cse,cse))", True),
    ("order-differs", "builtin.module(cse,canonicalizer)", "builtin.module(canonicalizer,cse)",
     False),
]


@pytest.mark.parametrize("case", EQUALITY, ids=case_ids(EQUALITY))
def test_equality_follows_the_passes_not_the_text(case):
    _, a, b, equal = case
    pa, pb = built(a), built(b)
    assert (pa == pb) is equal
    assert (pa != pb) is not equal
    assert (pa.fingerprint() == pb.fingerprint()) is equal
    assert (len({pa, pb}) == 1) is equal
    if equal:
        assert hash(pa) == hash(pb)


def test_a_pass_manager_is_not_equal_to_other_objects():
    pm = built("gpu-lower-to-nvvm-pipeline")
    assert pm != str(pm)
    assert pm != None  # noqa: E711


@pytest.mark.parametrize("made", [
    lambda: vgp.PassManager("gpu-lower-to-nvvm-pipeline"),
    lambda: vgp.Pass("cse"),
], ids=["pass-manager", "pass"])
def test_pass_managers_and_passes_come_from_build_only(made):
    with pytest.raises(TypeError):
        made()


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_printed_and_canonical_text_read_back_to_an_equal_pass_manager(case):
    _, text = case
    pm = built(text)
    assert built(str(pm)) == pm
    assert built(pm.to_text()) == pm
    assert "\n" not in pm.to_text()


@pytest.mark.parametrize("case", PIPELINES, ids=case_ids(PIPELINES))
def test_pickles_and_copies_are_equal_and_say_where_they_came_from(case):
    _, text = case
    pm = built(text)
    for other in (pickle.loads(pickle.dumps(pm)), copy.copy(pm), copy.deepcopy(pm)):
        assert other == pm and hash(other) == hash(pm)
        assert (repr(other), other.to_json(), other.notes) == (repr(pm), pm.to_json(), pm.notes)
        assert str(vgp.diff(other, pm)) == ""
    for step in pm.steps():
        assert pickle.loads(pickle.dumps(step)) == step
    nests = [entry for entry in pm if isinstance(entry, vgp.Nest)]
    assert pickle.loads(pickle.dumps(nests)) == nests


def test_to_dict_is_the_json_tree():
    pm = built("gpu-lower-to-nvvm-pipeline{opt-level=3}")
    tree = pm.to_dict()
    assert tree == json.loads(pm.to_json())
    assert (tree["pipeline"], tree["options"], tree["anchor"]) == (
        "gpu-lower-to-nvvm-pipeline", "opt-level=3", "builtin.module")
