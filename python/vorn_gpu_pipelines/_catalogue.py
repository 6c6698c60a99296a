"""What is registered: pipelines, their options, the pass library; an option text's values."""

from __future__ import annotations

from . import _vorn_gpu_pipelines as _core
from ._errors import _checked
from ._record import _Record, _set
from ._values import FieldValue, OptionValue

# The type checker's names, which the package never needs at run time.
TYPE_CHECKING = False
if TYPE_CHECKING:
    import typing


class Origin(_Record):
    """The plugin that registered a pipeline or pass: its name and version.

    A pipeline or pass registered by the program itself (built in) has no
    origin: its ``origin`` is None.
    """

    __match_args__ = __slots__ = ("plugin", "version")
    plugin: str
    version: str

    def __init__(self, plugin: str, version: str) -> None:
        _set(self, "plugin", plugin)
        _set(self, "version", version)


def _origin(described: tuple[str, str] | None) -> Origin | None:
    return None if described is None else Origin(*described)


class PipelineInfo(_Record):
    """A registered pipeline: its name, one-line description and origin.

    ``origin`` is the plugin that registered it, None for one built in.
    """

    __match_args__ = __slots__ = ("name", "description", "origin")
    name: str
    description: str
    origin: Origin | None

    def __init__(self, name: str, description: str, origin: Origin | None = None) -> None:
        _set(self, "name", name)
        _set(self, "description", description)
        _set(self, "origin", origin)


class OptionInfo(_Record):
    """One option of a pipeline.

    ``type`` is spelled as the tool and the JSON spell it ("bool", "int32",
    "list<string>" and the other types of option text); ``default`` is the
    value the option has when not given (a tuple for a list option), or None
    when it was declared without one. ``known_values`` are the values the
    pipeline knows the option to take and ``known_patterns`` families of
    them, in which N stands for one decimal digit ("sm_NN"); both are empty
    for most options.
    """

    __match_args__ = __slots__ = ("name", "type", "default", "description", "known_values",
                                  "known_patterns")
    name: str
    type: str
    default: OptionValue | None
    description: str
    known_values: tuple[str, ...]
    known_patterns: tuple[str, ...]

    def __init__(self, name: str, type: str, default: OptionValue | None, description: str,
                 known_values: tuple[str, ...], known_patterns: tuple[str, ...]) -> None:
        _set(self, "name", name)
        _set(self, "type", type)
        _set(self, "default", default)
        _set(self, "description", description)
        _set(self, "known_values", known_values)
        _set(self, "known_patterns", known_patterns)


class FieldInfo(_Record):
    """One field of a pass's option record, as pipeline text names it.

    ``name`` is the kebab-case name written in ``pass{name=value}``;
    ``type`` is "bool", "int32", "uint32", "string" or "list<string>";
    ``default`` the record's default as a Python value.
    """

    __match_args__ = __slots__ = ("name", "type", "default")
    name: str
    type: str
    default: FieldValue | None

    def __init__(self, name: str, type: str, default: FieldValue | None) -> None:
        _set(self, "name", name)
        _set(self, "type", type)
        _set(self, "default", default)


class PassInfo(_Record):
    """One registered pass: of the pass library, or of a plugin.

    ``constructor`` is the name of the function that makes it (relative to
    namespace vorn for the pass library's), ``record`` the name of its
    option record (None for a pass without one), ``fields`` the record's
    fields in declaration order and ``origin`` the plugin that registered
    it, None for one built in.
    """

    __match_args__ = __slots__ = ("name", "summary", "constructor", "record", "fields", "origin")
    name: str
    summary: str
    constructor: str
    record: str | None
    fields: tuple[FieldInfo, ...]
    origin: Origin | None

    def __init__(self, name: str, summary: str, constructor: str, record: str | None,
                 fields: tuple[FieldInfo, ...], origin: Origin | None = None) -> None:
        _set(self, "name", name)
        _set(self, "summary", summary)
        _set(self, "constructor", constructor)
        _set(self, "record", record)
        _set(self, "fields", fields)
        _set(self, "origin", origin)


def pipelines() -> list[PipelineInfo]:
    """Every registered pipeline, ordered by name."""
    return [PipelineInfo(name, description, _origin(origin))
            for name, description, origin in _core.pipelines()]


def _pass_info(described: _core._PassDescription) -> PassInfo:
    name, summary, constructor, record, fields, origin = described
    return PassInfo(name, summary, constructor, record,
                    tuple(FieldInfo(*field) for field in fields), _origin(origin))


if TYPE_CHECKING:
    @typing.overload
    def passes(name: None = None) -> list[PassInfo]: ...

    @typing.overload
    def passes(name: str) -> PassInfo: ...


def passes(name: str | None = None) -> list[PassInfo] | PassInfo:
    """Every registered pass, ordered by name; with ``name``, that pass.

    Raises UnknownPipelineError, a LookupError, with "did you mean" for a
    name that names no pass.
    """
    if name is None:
        return [_pass_info(described) for described in _core.passes()]
    if not isinstance(name, str):
        raise TypeError(f"passes() takes a pass name as a str, not {type(name).__name__}")
    return _pass_info(_checked(_core.pass_named(name)))


def options(name: str) -> list[OptionInfo]:
    """The options of the pipeline ``name`` in declaration order.

    Raises UnknownPipelineError when no pipeline of that name is registered.
    """
    if not isinstance(name, str):
        raise TypeError(f"options() takes a pipeline name as a str, not {type(name).__name__}")
    return [OptionInfo(*option) for option in _checked(_core.options(name))]


def option_values(pipeline: str) -> dict[str, OptionValue]:
    """Every option of the one named pipeline of the text, with the value the text gives it.

    Keyed by keyword name (``cubin_chip``) in declaration order, defaults
    included, so that ``build(name, **option_values(text)) == build(text)``.
    Raises PipelineTextError for text that is refused and TypeError for
    text that is not one named pipeline.
    """
    return dict(_checked(_core.option_values(pipeline)))
