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


class PipelineInfo(_Record):
    """A registered pipeline: its name and one-line description."""

    __match_args__ = __slots__ = ("name", "description")
    name: str
    description: str

    def __init__(self, name: str, description: str) -> None:
        _set(self, "name", name)
        _set(self, "description", description)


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
    """One pass of the pass library.

    ``constructor`` is the name of the function that makes it (relative to
    namespace vorn), ``record`` the name of its option record (None for a
    pass without one) and ``fields`` the record's fields in declaration order.
    """

    __match_args__ = __slots__ = ("name", "summary", "constructor", "record", "fields")
    name: str
    summary: str
    constructor: str
    record: str | None
    fields: tuple[FieldInfo, ...]

    def __init__(self, name: str, summary: str, constructor: str, record: str | None,
                 fields: tuple[FieldInfo, ...]) -> None:
        _set(self, "name", name)
        _set(self, "summary", summary)
        _set(self, "constructor", constructor)
        _set(self, "record", record)
        _set(self, "fields", fields)


def pipelines() -> list[PipelineInfo]:
    """Every registered pipeline, ordered by name."""
    return [PipelineInfo(name, description) for name, description in _core.pipelines()]


def _pass_info(described: _core._PassDescription) -> PassInfo:
    name, summary, constructor, record, fields = described
    return PassInfo(name, summary, constructor, record,
                    tuple(FieldInfo(*field) for field in fields))


if TYPE_CHECKING:
    @typing.overload
    def passes(name: None = None) -> list[PassInfo]: ...

    @typing.overload
    def passes(name: str) -> PassInfo: ...


def passes(name: str | None = None) -> list[PassInfo] | PassInfo:
    """Every pass of the pass library, ordered by name; with ``name``, that pass.

    Raises UnknownPipelineError, a LookupError, with "did you mean" for a
    name the pass library lacks.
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
