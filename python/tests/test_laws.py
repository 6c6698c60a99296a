"""The laws of pipeline values, over random configurations and random edits.

Each law holds for every pipeline the strategies make: no example is
filtered out. The examples are drawn from a fixed seed and bounded in
number, so a run is repeatable and quick.
"""

import pickle

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import vorn_gpu_pipelines as vgp
from vorn_gpu_pipelines import _vorn_gpu_pipelines as core

pytestmark = pytest.mark.filterwarnings("ignore::vorn_gpu_pipelines.PipelineNote")

LAWS = settings(max_examples=100, derandomize=True, deadline=None, database=None,
                suppress_health_check=[HealthCheck.too_slow])

BOOL, INT32, UINT32, INT64, STRING, LIST = core.option_kinds()
# Characters option text gives meaning to, and others; every string of them
# can be written as option text (no lone brace or quote).
TEXT = st.text(alphabet=" ,=ab_+-.0é", max_size=6)
VALUES = {
    BOOL: st.booleans(),
    INT32: st.integers(-(2**31), 2**31 - 1),
    UINT32: st.integers(0, 2**32 - 1),
    INT64: st.integers(-(2**63), 2**63 - 1),
    STRING: TEXT,
    LIST: st.lists(TEXT, max_size=3),
}
# Record fields have the 32-bit kinds and the textual ones.
FIELD_VALUES = {"bool": VALUES[BOOL], "int32": VALUES[INT32], "uint32": VALUES[UINT32],
                "string": TEXT, "list<string>": VALUES[LIST]}
PIPELINES = [info.name for info in vgp.pipelines()]
OPTIONS = {name: vgp.options(name) for name in PIPELINES}
LIBRARY = {info.name: info for info in vgp.passes()}
# Text that inserts or replaces: passes, a nesting, a pipeline.
INSERTED = ["cse", "canonicalizer,loop-invariant-code-motion", "cse,gpu.module(canonicalizer)",
            "gpu-nvvm-attach-target{target-chip=sm_90}", "gpu-lower-to-xevm-pipeline"]


@st.composite
def configurations(draw):
    """(pipeline name, keyword options): some of its options at random values."""
    name = draw(st.sampled_from(PIPELINES))
    chosen = draw(st.lists(st.sampled_from(OPTIONS[name]), unique_by=lambda o: o.name,
                           max_size=4))
    return name, {o.name.replace("-", "_"): draw(VALUES[o.type]) for o in chosen}


@st.composite
def edited_pipelines(draw):
    """A random configuration, built, and then edited a few times at random."""
    name, options = draw(configurations())
    pm = vgp.build(name, **options)
    for _ in range(draw(st.integers(0, 3))):
        pm = draw(edits(pm))
    return pm


@st.composite
def edits(draw, pm):
    """One random edit of `pm`, by a step number or a pass name that it runs."""
    steps = pm.steps()
    step = draw(st.sampled_from(steps))
    selector = draw(st.sampled_from([step.number, step.pass_.name]))
    fields = LIBRARY[step.pass_.name].fields
    kind = draw(st.sampled_from(["without", "insert", "replace"] + (["fields"] if fields else [])))
    if kind == "without":
        if len(steps) == 1:
            return pm
        return pm.without(step.number)
    if kind == "fields":
        field = draw(st.sampled_from(fields))
        value = draw(FIELD_VALUES[field.type])
        return pm.with_fields(selector, **{field.name.replace("-", "_"): value})
    text = draw(st.sampled_from(INSERTED))
    if kind == "insert":
        return pm.insert(selector, text, after=draw(st.booleans()))
    return pm.replace(selector, text)


@LAWS
@given(configurations())
def test_built_configurations_read_back_from_their_text_and_pickles(configuration):
    name, options = configuration
    pm = vgp.build(name, **options)
    for other in (vgp.build(str(pm)), vgp.build(pm.to_text()), pickle.loads(pickle.dumps(pm))):
        assert other == pm and hash(other) == hash(pm)


@LAWS
@given(configurations())
def test_option_values_rebuild_the_text(configuration):
    name, options = configuration
    text = vgp.print_options(name, **options)
    assert vgp.build(name, **vgp.option_values(text)) == vgp.build(text)
    values = vgp.option_values(text)
    assert vgp.option_values(vgp.print_options(name, **values)) == values


@LAWS
@given(edited_pipelines())
def test_edited_pipelines_read_back_from_their_text_and_pickles(pm):
    for other in (vgp.build(str(pm)), vgp.build(pm.to_text()), pickle.loads(pickle.dumps(pm))):
        assert other == pm and hash(other) == hash(pm)
        assert other.steps() == pm.steps()


@LAWS
@given(edited_pipelines(), st.data())
def test_without_a_step_runs_one_step_less(pm, data):
    number = data.draw(st.integers(1, pm.pass_count))
    shorter = pm.without(number)
    assert shorter.pass_count == pm.pass_count - 1
    kept = [step.pass_ for step in pm.steps() if step.number != number]
    assert [step.pass_ for step in shorter.steps()] == kept


@LAWS
@given(edited_pipelines(), edited_pipelines())
def test_equal_pipelines_hash_alike(a, b):
    for other in (b, vgp.build(a.to_text())):
        assert (a == other) is (a.to_text() == other.to_text())
        assert (a == other) is (a.fingerprint() == other.fingerprint())
        assert (a == other) is not vgp.diff(a, other)
        if a == other:
            assert hash(a) == hash(other)


# Small trees of pipeline text: passes, nestings on a few operations, and
# nestings that hold no pass at all.
LEAVES = st.sampled_from(["cse", "canonicalizer", "lower-affine", "loop-invariant-code-motion"])
OPERATIONS = st.sampled_from(["gpu.module", "func.func", "a"])


@st.composite
def trees(draw, depth=3):
    """A list of elements: (pass name) or (operation, children)."""
    elements = []
    for _ in range(draw(st.integers(0, 4))):
        if depth > 0 and draw(st.booleans()):
            elements.append((draw(OPERATIONS), draw(trees(depth=depth - 1))))
        else:
            elements.append(draw(LEAVES))
    return elements


def tree_text(elements):
    return ",".join(e if isinstance(e, str) else f"{e[0]}({tree_text(e[1])})" for e in elements)


def holds_a_pass(element):
    return isinstance(element, str) or any(holds_a_pass(child) for child in element[1])


def without_empty_nestings(elements):
    return [e if isinstance(e, str) else (e[0], without_empty_nestings(e[1]))
            for e in elements if holds_a_pass(e)]


@LAWS
@given(trees())
def test_texts_that_build_the_same_passes_share_a_fingerprint(elements):
    # A nesting that holds no pass is no nesting: the text with every such
    # nesting left out builds the same passes, and so is the same value.
    with_empty = vgp.build(f"builtin.module({tree_text(elements)})")
    without = vgp.build(f"builtin.module({tree_text(without_empty_nestings(elements))})")
    assert with_empty == without and hash(with_empty) == hash(without)
    assert with_empty.fingerprint() == without.fingerprint()
    assert with_empty.to_text() == without.to_text() and str(with_empty) == str(without)
    assert not vgp.diff(with_empty, without)


def pass_lines(dump):
    """The indexes of the lines of a build dump that each hold one pass."""
    return [i for i, line in enumerate(dump.splitlines())
            if not line.endswith("(") and not line.lstrip().startswith(")")]


@LAWS
@given(st.one_of(edited_pipelines(), trees().map(
    lambda elements: vgp.build(f"builtin.module(cse,{tree_text(elements)})"))), st.data())
def test_deleting_any_pass_line_of_the_dump_reads_as_the_pipeline_without_that_pass(pm, data):
    lines = str(pm).splitlines(keepends=True)
    passes = pass_lines(str(pm))
    assert len(passes) == pm.pass_count
    step = data.draw(st.integers(1, pm.pass_count))
    del lines[passes[step - 1]]
    read = vgp.build("".join(lines))
    expected = pm.without(step)
    assert read == expected and read.fingerprint() == expected.fingerprint()
    assert str(read) == str(expected)
    assert not vgp.diff(read, expected)
