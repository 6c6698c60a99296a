"""Plugins: what load_plugin registers, and every refusal leaving the registries as they were."""

import os
import pickle
import shutil
from pathlib import Path

import pytest

import vorn_gpu_pipelines as vgp

from conftest import case_ids


@pytest.fixture(scope="module")
def plugin_path() -> Path:
    """The example plugin (examples/plugin/), built against the installed package."""
    value = os.environ.get("VGP_PLUGIN")
    if not value:
        pytest.fail("VGP_PLUGIN is not set; run the tests through scripts/test-python.sh")
    return Path(value)


@pytest.fixture(scope="module")
def plugin(plugin_path) -> vgp.Plugin:
    return vgp.load_plugin(plugin_path)


def registries():
    """Everything registered, with origins: what a refusal must leave as it was."""
    return vgp.pipelines(), vgp.passes(), vgp.loaded_plugins()


def test_loading_returns_what_the_plugin_registered(plugin, plugin_path):
    assert plugin == vgp.Plugin("acme-gpu", "1.2.0", str(plugin_path.resolve()),
                                ("acme-nvvm-pipeline",), ("acme-fold",))
    assert vgp.loaded_plugins() == [plugin]
    with pytest.raises(AttributeError):
        plugin.name = "other"  # type: ignore[misc]


def test_the_catalogue_shows_where_each_pipeline_and_pass_comes_from(plugin):
    origin = vgp.Origin("acme-gpu", "1.2.0")
    by_name = {info.name: info for info in vgp.pipelines()}
    assert by_name["acme-nvvm-pipeline"].origin == origin
    assert by_name["gpu-lower-to-nvvm-pipeline"].origin is None
    fold = vgp.passes("acme-fold")
    assert fold.origin == origin
    assert fold.constructor == "acme::createAcmeFoldPass"
    assert fold.record == "AcmeFoldOptions"
    assert fold.fields == (vgp.FieldInfo("depth", "int32", 2),
                           vgp.FieldInfo("aggressive", "bool", False))
    assert vgp.passes("cse").origin is None
    assert [info.name for info in vgp.passes()] == sorted(info.name for info in vgp.passes())


def test_the_plugins_pipeline_and_pass_work_as_built_in_ones(plugin):
    pm = vgp.build("acme-nvvm-pipeline", chip="sm_90", fold_depth=3)
    assert "acme-fold{depth=3 aggressive=false}" in str(pm)
    assert vgp.build(str(pm)).fingerprint() == pm.fingerprint()
    mixed = vgp.build("builtin.module(acme-fold{aggressive},gpu.module(cse,acme-fold))")
    assert [step.pass_.name for step in mixed.steps()] == ["acme-fold", "cse", "acme-fold"]
    assert vgp.build(str(mixed)).fingerprint() == mixed.fingerprint()
    assert not vgp.diff("acme-nvvm-pipeline", "gpu-lower-to-nvvm-pipeline").equal
    explained = vgp.explain("acme-nvvm-pipeline", "fold-depth")
    assert [(field.pass_name, field.field) for field in explained.fields] == [("acme-fold",
                                                                              "depth")]
    with pytest.raises(vgp.PipelineTextError, match="expected an integer"):
        vgp.build("acme-fold{depth=deep}")


def _missing(tmp_path, plugin_path):
    return str(tmp_path / "no-such-plugin.so")


def _directory(tmp_path, plugin_path):
    return str(tmp_path)


def _text_file(tmp_path, plugin_path):
    path = tmp_path / "not-a-library.so"
    path.write_text("plain text\n")
    return str(path)


def _bare_name(tmp_path, plugin_path):
    # On the loader's search path, but not in the working directory.
    return "libc.so.6"


def _nul_byte(tmp_path, plugin_path):
    # The system would read the bytes before the NUL only: the plugin itself.
    return str(plugin_path) + "\0.txt"


def _copy_under_another_name(tmp_path, plugin_path):
    path = tmp_path / "acme-copy.so"
    shutil.copy(plugin_path, path)
    return str(path)


REFUSALS = [
    ("missing file", _missing, "no such file"),
    ("directory", _directory, "not a regular file"),
    ("not a shared library", _text_file, "not a shared library that can be loaded"),
    ("bare name not searched for", _bare_name, "no such file"),
    ("path with a NUL byte", _nul_byte, "the path holds a NUL byte"),
    ("plugin of that name already loaded", _copy_under_another_name,
     "a plugin named 'acme-gpu' is already loaded"),
]


@pytest.mark.parametrize("label, make_path, reason", REFUSALS, ids=case_ids(REFUSALS))
def test_a_refused_plugin_raises_plugin_error_and_registers_nothing(
        plugin, plugin_path, tmp_path, monkeypatch, label, make_path, reason):
    monkeypatch.chdir(tmp_path)
    path = make_path(tmp_path, plugin_path)
    before = registries()
    with pytest.raises(vgp.PluginError) as raised:
        vgp.load_plugin(path)
    error = raised.value
    assert isinstance(error, ImportError)
    shown = path.replace("\0", "\\x00")
    assert str(error).startswith(f"cannot load plugin '{shown}': "), str(error)
    assert reason in str(error)
    assert "\n" not in str(error)
    assert error.path == path
    assert registries() == before
    again = pickle.loads(pickle.dumps(error))
    assert type(again) is vgp.PluginError and str(again) == str(error) and again.path == path


def test_loading_the_same_file_again_by_any_path_registers_nothing(plugin, plugin_path, tmp_path):
    link = tmp_path / "linked.so"
    link.symlink_to(plugin_path)
    before = registries()
    for again in (plugin_path, str(plugin_path), link):
        assert vgp.load_plugin(again) == plugin
        assert registries() == before


@pytest.mark.parametrize("path", [None, 3, b"/bytes/path.so"], ids=["None", "int", "bytes"])
def test_a_path_that_is_not_text_is_a_type_error(path):
    with pytest.raises(TypeError, match="load_plugin"):
        vgp.load_plugin(path)  # type: ignore[arg-type]
