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
from typing import Any, Dict, List, NoReturn, Optional, TypeVar, Union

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

_Result = TypeVar("_Result")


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


def _raise_failure(failure: _core.TextFailure) -> NoReturn:
    error = UnknownPipelineError if failure.unknown_name else PipelineTextError
    raise error(failure.text, failure.column, failure.message, failure.report)


def _checked(result: Union[_Result, _core.TextFailure]) -> _Result:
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


def _entries(passes: List[Dict[str, Any]]) -> List[Union[Pass, Nest]]:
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

    def __init__(self, built: object) -> None:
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


def options(name: str) -> List[OptionInfo]:
    """The options of the pipeline ``name`` in declaration order.

    Raises UnknownPipelineError when no pipeline of that name is registered.
    """
    return [OptionInfo(*option) for option in _checked(_core.options(name))]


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
    return PassManager(_checked(_core.build("build", pipeline, options)))


def print_options(pipeline: str, **options: object) -> str:
    """What the tool's ``print`` writes for the pipeline (without its final newline).

    Takes the pipeline as :func:`build` does; the result is pipeline text
    with every option explicit, which reads back to the same options.
    """
    return _checked(_core.print_options("print_options", pipeline, options))


def _pass_manager(value: Union[PassManager, str], argument: str) -> _core.BuiltPipeline:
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
    return _checked(_core.explain(pipeline, option))
