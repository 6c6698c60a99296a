"""The result classes as values: made from their fields, equal and hashed by them, frozen,
shown, pickled, copied and matched by position."""

import copy
import pickle

import pytest

import vorn_gpu_pipelines as vgp
from conftest import built

NVVM = "gpu-lower-to-nvvm-pipeline"


def results():
    """{class name: one value of it}, from the calls that hand them out."""
    pm = built("gpu-lower-to-xevm-pipeline")
    difference = vgp.diff(NVVM, NVVM + "{cubin-chip=sm_90}")
    explanation = vgp.explain(NVVM, "cubin-chip")
    with_fields = next(p for p in vgp.passes() if p.fields)
    values = [
        vgp.pipelines()[0], vgp.options(NVVM)[0], with_fields, with_fields.fields[0],
        pm.steps()[0], next(entry for entry in pm if isinstance(entry, vgp.Nest)),
        difference, difference.differences[0], difference.differences[0].fields[0],
        explanation, explanation.option, explanation.trials[0], explanation.fields[0],
        explanation.fields[0].trials[0],
        # No registered pipeline adds steps in a trial; made as a caller may make one.
        vgp.AddedStep(after=0, step=1, anchor="builtin.module", pass_name="cse"),
    ]
    return {type(value).__name__: value for value in values}


RESULT_CLASSES = sorted(results())


@pytest.mark.parametrize("name", RESULT_CLASSES)
def test_a_result_is_a_frozen_value_of_its_fields(name):
    value = results()[name]
    cls = type(value)
    assert cls is getattr(vgp, name)
    fields = cls.__match_args__
    given = [getattr(value, field) for field in fields]
    for made in (cls(*given), cls(**dict(zip(fields, given)))):
        assert made == value and hash(made) == hash(value)
    for copied in (pickle.loads(pickle.dumps(value)), copy.copy(value), copy.deepcopy(value)):
        assert type(copied) is cls and copied == value and hash(copied) == hash(value)
    with pytest.raises(AttributeError):
        setattr(value, fields[0], given[0])
    with pytest.raises(AttributeError):
        value.unknown_field = 1
    shown = [field for field in fields if field != "text"]
    assert repr(value) == f"{name}({', '.join(f'{f}={getattr(value, f)!r}' for f in shown)})"
    match value:
        case cls(first):
            assert first == given[0]
        case _:
            pytest.fail(f"{name} does not match by position")


@pytest.mark.parametrize("name", ["Diff", "Explanation"])
def test_a_results_text_is_left_out_of_its_comparison(name):
    value = results()[name]
    fields = type(value).__match_args__
    other = type(value)(**{f: getattr(value, f) for f in fields if f != "text"}, text="other")
    assert other == value and hash(other) == hash(value) and str(other) == "other"
    changed = dict(zip(fields, (getattr(value, f) for f in fields)))
    changed[fields[0]] = "another"
    assert type(value)(**changed) != value
