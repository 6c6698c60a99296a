"""Shared fixtures and helpers: the installed tool and README, named by the test script."""

import os
import subprocess
import warnings
from pathlib import Path
from typing import List

import pytest

import vorn_gpu_pipelines as vgp


def _environment_path(name: str) -> Path:
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set; run the tests through scripts/test-python.sh")
    return Path(value)


@pytest.fixture(scope="session")
def tool_path() -> Path:
    """The vorn-gpu-pipelines tool installed beside the module."""
    return _environment_path("VGP_TOOL")


@pytest.fixture(scope="session")
def readme_path() -> Path:
    return _environment_path("VGP_README")


@pytest.fixture(scope="session")
def run_tool(tool_path):
    """Runs the installed tool; returns the completed process (bytes)."""

    def run(*arguments: str, check: bool = True) -> subprocess.CompletedProcess:
        result = subprocess.run(
            [str(tool_path), *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE
        )
        if check and result.returncode != 0:
            raise AssertionError(
                f"{arguments} exited {result.returncode}: {result.stderr.decode(errors='replace')}"
            )
        return result

    return run


def tool_stdout_line(output: bytes) -> str:
    """The tool's output without the one final newline it ends with."""
    assert output.endswith(b"\n"), output[-40:]
    return output[:-1].decode("utf-8")


def case_ids(cases: List[tuple]) -> List[str]:
    """Test ids from the first element of each case (a name, never parameter bytes)."""
    return [case[0] for case in cases]


def built(pipeline: str, **options: object) -> vgp.PassManager:
    """vgp.build, without the notes it warns of: for tests about other things."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", vgp.PipelineNote)
        return vgp.build(pipeline, **options)


def handed_out(value: object) -> object:
    """A value as the module hands it out: a list as a tuple."""
    return tuple(value) if isinstance(value, list) else value
