"""Text at the nesting limit builds, and so does what its pass manager prints."""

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
