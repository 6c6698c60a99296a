"""Plugins: shared libraries that register pipelines and passes of their own."""

from __future__ import annotations

from . import _vorn_gpu_pipelines as _core
from ._record import _Record, _set

# The type checker's names; os is imported where a plugin is loaded, as
# most programs never load one and the import would cost every program that
# imports the package.
TYPE_CHECKING = False
if TYPE_CHECKING:
    import os


class Plugin(_Record):
    """A plugin that is loaded: its name and version, the file it was
    loaded from (made absolute) and the names of the pipelines and passes
    it registered, each sorted."""

    __match_args__ = __slots__ = ("name", "version", "path", "pipelines", "passes")
    name: str
    version: str
    path: str
    pipelines: tuple[str, ...]
    passes: tuple[str, ...]

    def __init__(self, name: str, version: str, path: str, pipelines: tuple[str, ...],
                 passes: tuple[str, ...]) -> None:
        _set(self, "name", name)
        _set(self, "version", version)
        _set(self, "path", path)
        _set(self, "pipelines", pipelines)
        _set(self, "passes", passes)


class PluginError(ImportError):
    """A plugin that was refused, with every registry left as it was.

    ``str()`` is the one-line reason, which names the file; ``path`` is the
    path as given.
    """

    def __init__(self, message: str, path: str | None = None) -> None:
        """The reason, and the path as given."""
        super().__init__(message, path=path)


def _plugin(described: tuple[str, str, str, list[str], list[str]]) -> Plugin:
    name, version, path, pipelines, passes = described
    return Plugin(name, version, path, tuple(pipelines), tuple(passes))


def load_plugin(path: str | os.PathLike[str]) -> Plugin:
    """Loads the plugin at ``path`` and returns what it registered.

    The file named and no other: a path without a slash is a file in the
    working directory, never one looked up on a search path. Loading a file
    already loaded (by any path) returns it again and registers nothing.
    Raises PluginError for a plugin refused (no such file, not a shared
    library, no entry point, another interface version, a name already
    taken, a registration that fails), with nothing of it registered.
    """
    import os

    if not isinstance(path, (str, os.PathLike)):
        raise TypeError(f"load_plugin() takes a path as a str or os.PathLike, not "
                        f"{type(path).__name__}")
    given = os.fspath(path)
    if not isinstance(given, str):
        raise TypeError(f"load_plugin() takes a path as a str or os.PathLike, not "
                        f"{type(given).__name__}")
    result = _core.load_plugin(os.fsencode(given))
    if isinstance(result, str):
        raise PluginError(result, given)
    return _plugin(result)


def loaded_plugins() -> list[Plugin]:
    """Every plugin loaded so far, in load order."""
    return [_plugin(described) for described in _core.loaded_plugins()]
