"""Build, inspect, compare and fingerprint the GPU lowering pipelines.

    >>> import vorn_gpu_pipelines as vgp
    >>> pm = vgp.build("gpu-lower-to-nvvm-pipeline", cubin_chip="sm_90")
    >>> pm.anchor
    'builtin.module'

A pipeline is given as pipeline text, exactly as the vorn-gpu-pipelines tool
takes it, or as a bare pipeline name with its options as keywords
(``cubin_chip`` stands for ``cubin-chip``). Every result is the one the tool
gives for the same text: ``str(pm)`` is what ``build`` prints,
``pm.to_json()`` what ``build --format=json`` prints, ``pm.fingerprint()``
the digest ``fingerprint`` prints.

Importing the package registers the pipelines. Every function may be called
from several threads at once.
"""

from __future__ import annotations

import dataclasses
from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple, Union

from . import _vorn_gpu_pipelines as _core

__version__: str = _core.version

__all__ = [
    "Diff",
    "FieldInfo",
    "FieldValue",
    "Nest",
    "OptionInfo",
    "OptionValue",
    "Pass",
    "PassInfo",
    "PassManager",
    "PipelineInfo",
    "PipelineTextError",
    "UnknownPipelineError",
    "build",
    "diff",
    "explain",
    "options",
    "passes",
    "pipelines",
    "print_options",
]

#: The Python value of an option: bool, int, str, or a list of str.
OptionValue = Union[bool, int, str, List[str]]
#: The Python value of a record field, as in the JSON.
FieldValue = Union[bool, int, str, List[str]]

# Integer kinds and the values option text accepts for them, as the
# library's option types hold them.
_INTEGER_RANGES: Dict[str, Tuple[int, int]] = {
    kind: _core.integer_range(kind) for kind in ("int32", "uint32", "int64")
}


class PipelineTextError(ValueError):
    """Pipeline text that was refused.

    ``text`` is the whole text as given, ``column`` the 0-based index into it
    that the message points at and ``message`` the one-line reason. ``str()``
    gives the message as the tool prints it, caret lines included.
    """

    text: str
    column: int
    message: str

    def __init__(self, text: str, column: int, message: str, report: Optional[str] = None) -> None:
        """Holds the refused text, the column and the reason.

        ``report`` is the message as the tool prints it; by default
        ``"error: " + message``.
        """
        self.text = text
        self.column = column
        self.message = message
        self._report = report if report is not None else "error: " + message
        super().__init__(self._report)

    def __str__(self) -> str:
        """The message as the tool prints it, caret lines included."""
        return self._report


class UnknownPipelineError(PipelineTextError, LookupError):
    """Pipeline text that names no registered pipeline (or pass)."""


def _raise_failure(failure: Any) -> Any:
    error = UnknownPipelineError if failure.unknown_name else PipelineTextError
    raise error(failure.text, failure.column, failure.message, failure.report)


def _checked(result: Any) -> Any:
    if isinstance(result, _core.TextFailure):
        _raise_failure(result)
    return result


@dataclasses.dataclass(frozen=True)
class PipelineInfo:
    """A registered pipeline: its name and one-line description."""

    name: str
    description: str


@dataclasses.dataclass(frozen=True)
class OptionInfo:
    """One option of a pipeline.

    ``type`` is "bool", "int32", "uint32", "int64", "string" or
    "list<string>", as the tool and the JSON spell it; ``default`` is the
    value the option has when not given (a list for a list option), or None
    when it was declared without one. ``known_values`` are the values the
    pipeline knows the option to take and ``known_patterns`` families of
    them, in which N stands for one decimal digit ("sm_NN"); both are empty
    for most options.
    """

    name: str
    type: str
    default: Optional[OptionValue]
    description: str
    known_values: List[str]
    known_patterns: List[str]


@dataclasses.dataclass(frozen=True)
class FieldInfo:
    """One field of a pass's option record, as pipeline text names it.

    ``name`` is the kebab-case name written in ``pass{name=value}``;
    ``type`` is "bool", "int32", "uint32", "string" or "list<string>";
    ``default`` the record's default as a Python value.
    """

    name: str
    type: str
    default: Optional[FieldValue]


@dataclasses.dataclass(frozen=True)
class PassInfo:
    """One pass of the pass library.

    ``constructor`` is the name of the function that makes it (relative to
    namespace vorn), ``record`` the name of its option record (None for a
    pass without one) and ``fields`` the record's fields in declaration order.
    """

    name: str
    summary: str
    constructor: str
    record: Optional[str]
    fields: List[FieldInfo]


@dataclasses.dataclass(frozen=True)
class Pass:
    """One pass of a built pipeline.

    ``constructor`` is the pass library's constructor that made it;
    ``record`` the name of its option record (None for a pass without one)
    and ``fields`` the record's fields in declaration order, keyed by their
    names in pipeline text and JSON (``"target-chip"``).
    """

    name: str
    constructor: str
    record: Optional[str]
    fields: Dict[str, FieldValue]


@dataclasses.dataclass(frozen=True)
class Nest:
    """A nested pass manager: the passes run on each operation ``anchor``."""

    anchor: str
    entries: List[Union[Pass, Nest]]


@dataclasses.dataclass(frozen=True)
class Diff:
    """Two pipelines compared step by step, as ``diff --format=json`` gives.

    ``removed``, ``added`` and ``changed`` count the steps of each kind of
    difference; ``differences`` lists them as the JSON does.
    ``nesting_differs`` is true when the steps agree but their grouping into
    nested managers does not.
    """

    equal: bool
    removed: int
    added: int
    changed: int
    nesting_differs: bool
    differences: List[Dict[str, Any]]


def _entries(passes: Sequence[Mapping[str, Any]]) -> List[Union[Pass, Nest]]:
    entries: List[Union[Pass, Nest]] = []
    for entry in passes:
        if "anchor" in entry:
            entries.append(Nest(entry["anchor"], _entries(entry["passes"])))
        else:
            fields = {field["name"]: field["value"] for field in entry.get("fields", [])}
            entries.append(Pass(entry["name"], entry["constructor"], entry.get("record"), fields))
    return entries


class PassManager:
    """A built pipeline: the passes in execution order, nested managers included.

    Made by :func:`build`. Two pass managers are equal when they run the same
    passes, nested the same way, with the same records and field values
    (whatever text they were built from); equal pass managers have the same
    fingerprint.
    """

    __slots__ = ("_built",)

    def __init__(self, built: Any) -> None:
        """Wraps a pipeline built by the extension; use :func:`build`."""
        if not isinstance(built, _core.BuiltPipeline):
            raise TypeError("PassManager is made by vorn_gpu_pipelines.build()")
        self._built = built

    @property
    def anchor(self) -> str:
        """The operation the top-level manager runs on: "builtin.module"."""
        return str(self._built.anchor())

    @property
    def entries(self) -> List[Union[Pass, Nest]]:
        """The top-level entries in execution order: Pass and Nest objects."""
        return _entries(self._built.tree()["passes"])

    def __len__(self) -> int:
        """The number of passes, nested ones included."""
        return int(self._built.num_passes())

    def __str__(self) -> str:
        """Exactly the nested text the tool's ``build`` prints; :func:`build` reads it back."""
        return str(self._built.text())

    def __repr__(self) -> str:
        """The pipeline it was built from and its number of passes."""
        return f"<PassManager {self._built.pipeline()!r}: {len(self)} passes>"

    def to_json(self) -> str:
        """The JSON ``build --format=json`` prints for the same text (without its final newline)."""
        return str(self._built.json())

    def fingerprint(self) -> str:
        """The SHA-256 digest of the canonical form: the 64 hex digits ``fingerprint`` prints."""
        return str(self._built.fingerprint())

    def __eq__(self, other: object) -> bool:
        """The same passes, nesting, records and field values."""
        if not isinstance(other, PassManager):
            return NotImplemented
        return bool(self._built.canonical_form() == other._built.canonical_form())

    def __ne__(self, other: object) -> bool:
        """Not the same passes, nesting, records and field values."""
        equal = self.__eq__(other)
        return equal if equal is NotImplemented else not equal

    def __hash__(self) -> int:
        """Consistent with ``==``: the hash of the canonical form."""
        return hash(self._built.canonical_form())


def pipelines() -> List[PipelineInfo]:
    """Every registered pipeline, ordered by name."""
    return [PipelineInfo(name, description) for name, description in _core.pipelines()]


def passes() -> List[PassInfo]:
    """Every pass of the pass library, ordered by name."""
    return [
        PassInfo(name, summary, constructor, record, [FieldInfo(*field) for field in fields])
        for name, summary, constructor, record, fields in _core.passes()
    ]


def _library_bytes(text: str) -> bytes:
    """The bytes the library reads for ``text``.

    The library works on bytes and hands back text that is not UTF-8 as lone
    surrogates (surrogateescape); the same rule runs backwards here, so such
    text reads back as the bytes it came from. Any other lone surrogate
    stands for no byte at all: ValueError.
    """
    try:
        return text.encode("utf-8", "surrogateescape")
    except UnicodeEncodeError as error:
        raise ValueError(
            f"{text!r} holds the lone surrogate {text[error.start]!r} at index {error.start}, "
            "which stands for no byte of UTF-8 text"
        ) from None


def _registered_options(name: str) -> Optional[List[OptionInfo]]:
    described = _core.options(_library_bytes(name))
    if described is None:
        return None
    return [OptionInfo(*option) for option in described]


def options(name: str) -> List[OptionInfo]:
    """The options of the pipeline ``name`` in declaration order.

    Raises UnknownPipelineError when no pipeline of that name is registered.
    """
    described = _registered_options(name)
    if described is None:
        _refuse_as_pipeline_name(name)
    return described


def _refuse_as_pipeline_name(name: str) -> None:
    """Raises the error for text that names no registered pipeline."""
    # The reader words the error (with its "did you mean") as the tool does;
    # text it reads, a pass say, still names no pipeline.
    _checked(_core.read_pipeline(_library_bytes(name)))
    _raise_failure(_core.name_failure(_library_bytes(name), _library_bytes(f"unknown pipeline '{name}'")))


def _is_bare_name(text: str) -> bool:
    return bool(text) and not any(c in text for c in "{}(),='\" \t\n\r")


def _keyword_suggestion(keyword: str, described: Sequence[OptionInfo]) -> str:
    names = [option.name for option in described]
    try:
        wanted = _library_bytes(keyword.replace("_", "-"))
    except ValueError:
        return ""
    index = _core.near_miss(wanted, names)
    if index is None:
        return ""
    return f"; did you mean '{names[index].replace('-', '_')}'?"


def _check_value(keyword: str, option: OptionInfo, value: object) -> None:
    kind = option.type
    if kind == "bool":
        ok = isinstance(value, bool)
        expected = "a bool"
    elif kind in _INTEGER_RANGES:
        ok = isinstance(value, int) and not isinstance(value, bool)
        expected = "an int"
    elif kind == "string":
        ok = isinstance(value, str)
        expected = "a str"
    else:
        ok = isinstance(value, (list, tuple)) and all(isinstance(e, str) for e in value)
        expected = "a list or tuple of str"
    if not ok:
        raise TypeError(
            f"option '{keyword}' ({option.name}, {kind}) takes {expected}, "
            f"not {type(value).__name__}"
        )
    if kind in ("string", "list<string>"):
        texts: Sequence[str] = [value] if isinstance(value, str) else value  # type: ignore[assignment]
        for text in texts:
            try:
                _library_bytes(text)
            except ValueError as error:
                raise ValueError(f"option '{keyword}' ({option.name}): {error}") from None
    if kind in _INTEGER_RANGES:
        low, high = _INTEGER_RANGES[kind]
        if not low <= value <= high:  # type: ignore[operator]
            raise ValueError(
                f"option '{keyword}' ({option.name}, {kind}): {value} is outside {low}..{high}"
            )


def _library_value(value: object) -> object:
    """A checked keyword value with its text as the bytes the library reads."""
    if isinstance(value, str):
        return _library_bytes(value)
    if isinstance(value, (list, tuple)):
        return [_library_bytes(element) for element in value]
    return value


def _pipeline_text(caller: str, name: str, keywords: Mapping[str, object]) -> str:
    """Pipeline text for ``name`` with the keyword options written as option text."""
    if not isinstance(name, str):
        raise TypeError(f"{caller}() takes pipeline text as a str, not {type(name).__name__}")
    if not keywords:
        return name
    described = _registered_options(name)
    if described is None:
        if not _is_bare_name(name):
            raise TypeError(
                f"{caller}() takes keyword options only with a bare pipeline name, "
                f"not with pipeline text {name!r}"
            )
        _refuse_as_pipeline_name(name)
    by_name = {option.name: option for option in described}
    items: List[str] = []
    given: Dict[str, str] = {}
    for keyword, value in keywords.items():
        option_name = keyword.replace("_", "-")
        option = by_name.get(option_name)
        if option is None:
            raise TypeError(
                f"{caller}() got an unknown option '{keyword}' for pipeline '{name}'"
                + _keyword_suggestion(keyword, described)
            )
        if option_name in given:
            raise TypeError(
                f"{caller}() got option '{option_name}' twice "
                f"(as '{given[option_name]}' and '{keyword}')"
            )
        given[option_name] = keyword
        _check_value(keyword, option, value)
        text = _core.format_option_value(option.type, _library_value(value))
        if text is None:
            raise ValueError(
                f"option '{keyword}' ({option.name}): option text cannot hold the value {value!r}"
            )
        items.append(f"{option_name}={text}")
    return name + "{" + " ".join(items) + "}"


def build(pipeline: str, **options: object) -> PassManager:
    """Builds pipeline text into a pass manager.

    ``pipeline`` is any pipeline text the tool's ``build`` takes, e.g.
    ``"gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}"``, or a bare pipeline
    name with its options as keywords, ``cubin_chip="sm_90"`` for
    ``cubin-chip``. Each keyword value must have the option's type: bool for
    bool options, int for integer options, str for string options, a list or
    tuple of str for list options; any str arrives exactly as given.

    Raises PipelineTextError (UnknownPipelineError for an unknown name) when
    the text is refused, TypeError for an unknown keyword or a value of the
    wrong type, and ValueError for a number out of the option's range or a
    value option text cannot hold.
    """
    text = _pipeline_text("build", pipeline, options)
    return PassManager(_checked(_core.read_pipeline(_library_bytes(text))))


def print_options(pipeline: str, **options: object) -> str:
    """What the tool's ``print`` writes for the pipeline (without its final newline).

    Takes the pipeline as :func:`build` does; the result is pipeline text
    with every option explicit, which reads back to the same options.
    """
    text = _pipeline_text("print_options", pipeline, options)
    return str(_checked(_core.print_pipeline(_library_bytes(text))))


def _pass_manager(value: Union[PassManager, str], argument: str) -> Any:
    if isinstance(value, PassManager):
        return value._built
    if isinstance(value, str):
        return build(value)._built
    raise TypeError(f"diff() takes a PassManager or pipeline text as {argument}")


def diff(a: Union[PassManager, str], b: Union[PassManager, str]) -> Diff:
    """Compares two pipelines step by step, as the tool's ``diff`` does.

    Each side is a PassManager or pipeline text.
    """
    result = _core.diff(_pass_manager(a, "a"), _pass_manager(b, "b"))
    return Diff(
        equal=result["equal"],
        removed=result["removed"],
        added=result["added"],
        changed=result["changed"],
        nesting_differs=result.get("nestingDiffers", False),
        differences=result["differences"],
    )


def explain(pipeline: str, option: str) -> Dict[str, Any]:
    """What one option of a named pipeline reaches: the ``explain --format=json`` object.

    ``pipeline`` is ``NAME`` or ``NAME{option text}``; ``option`` the
    option's name (``cubin-chip`` or ``cubin_chip``).
    """
    if not isinstance(pipeline, str) or not isinstance(option, str):
        raise TypeError("explain() takes the pipeline text and the option name as str")
    result: Dict[str, Any] = _checked(
        _core.explain(_library_bytes(pipeline), _library_bytes(option.replace("_", "-")))
    )
    return result
