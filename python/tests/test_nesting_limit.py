"""Text at the nesting limit builds, and so does what its pass manager prints."""

import copy
import pickle

import pytest

import vorn_gpu_pipelines as vgp

LIMIT = 200


def nested(levels: int) -> str:
    return "cse," + "a(" * levels + "cse" + ")" * levels


def test_what_a_pass_manager_prints_at_the_limit_builds_again():
    pm = vgp.build(nested(LIMIT))
    assert vgp.build(str(pm)) == pm


def test_one_level_past_the_limit_is_refused():
    with pytest.raises(vgp.PipelineTextError, match="nests deeper than 200 levels"):
        vgp.build(nested(LIMIT + 1))


# (id, an edit of the pipeline at the limit that would nest one level past it)
PAST_THE_LIMIT = [
    ("insert-before", lambda pm: pm.insert(2, "b(cse),cse")),
    ("insert-after", lambda pm: pm.insert("cse", "cse,b(cse)", after=True)),
    ("replace", lambda pm: pm.replace(2, "cse,b(cse)")),
    ("insert-a-pipeline-that-nests", lambda pm: pm.insert(2, "gpu-lower-to-nvvm-pipeline")),
]


@pytest.mark.parametrize("case", PAST_THE_LIMIT, ids=[case[0] for case in PAST_THE_LIMIT])
def test_an_edit_past_the_limit_is_refused_as_reading_refuses_the_text(case):
    _, edit = case
    pm = vgp.build(nested(LIMIT))
    with pytest.raises(vgp.PipelineTextError, match="nests deeper than 200 levels"):
        edit(pm)


def test_every_value_an_edit_makes_prints_pickles_and_copies():
    pm = vgp.build(nested(LIMIT - 2))
    refused = 0
    for _ in range(90):
        try:
            pm = pm.insert(2, "b(cse),cse")
        except vgp.PipelineTextError:
            refused += 1
            continue
        assert vgp.build(str(pm)) == pm and vgp.build(pm.to_text()) == pm
        assert pickle.loads(pickle.dumps(pm)) == pm and copy.deepcopy(pm) == pm
    assert refused == 88
