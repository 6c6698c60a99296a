"""What is registered: pipelines, their options, the pass library; an option text's values."""

import dataclasses
from typing import Dict, List, Optional, Tuple, Union, overload

from . import _vorn_gpu_pipelines as _core
from ._errors import _checked
from ._values import FieldValue, OptionValue


@dataclasses.dataclass(frozen=True)
class PipelineInfo:
    """A registered pipeline: its name and one-line description."""

    name: str
    description: str


@dataclasses.dataclass(frozen=True)
class OptionInfo:
    """One option of a pipeline.

    ``type`` is spelled as the tool and the JSON spell it ("bool", "int32",
    "uint32", "int64", "string", "list<string>"); ``default`` is the value
    the option has when not given (a tuple for a list option), or None when
    it was declared without one. ``known_values`` are the values the
    pipeline knows the option to take and ``known_patterns`` families of
    them, in which N stands for one decimal digit ("sm_NN"); both are empty
    for most options.
    """

    name: str
    type: str
    default: Optional[OptionValue]
    description: str
    known_values: Tuple[str, ...]
    known_patterns: Tuple[str, ...]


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
    fields: Tuple[FieldInfo, ...]


def pipelines() -> List[PipelineInfo]:
    """Every registered pipeline, ordered by name."""
    return [PipelineInfo(name, description) for name, description in _core.pipelines()]


def _pass_info(described: "_core._PassDescription") -> PassInfo:
    name, summary, constructor, record, fields = described
    return PassInfo(name, summary, constructor, record,
                    tuple(FieldInfo(*field) for field in fields))


@overload
def passes(name: None = None) -> List[PassInfo]: ...


@overload
def passes(name: str) -> PassInfo: ...


def passes(name: Optional[str] = None) -> Union[List[PassInfo], PassInfo]:
    """Every pass of the pass library, ordered by name; with ``name``, that pass.

    Raises UnknownPipelineError, a LookupError, with "did you mean" for a
    name the pass library lacks.
    """
    if name is None:
        return [_pass_info(described) for described in _core.passes()]
    if not isinstance(name, str):
        raise TypeError(f"passes() takes a pass name as a str, not {type(name).__name__}")
    return _pass_info(_checked(_core.pass_named(name)))


def options(name: str) -> List[OptionInfo]:
    """The options of the pipeline ``name`` in declaration order.

    Raises UnknownPipelineError when no pipeline of that name is registered.
    """
    return [OptionInfo(*option) for option in _checked(_core.options(name))]


def option_values(pipeline: str) -> Dict[str, OptionValue]:
    """Every option of the one named pipeline of the text, with the value the text gives it.

    Keyed by keyword name (``cubin_chip``) in declaration order, defaults
    included, so that ``build(name, **option_values(text)) == build(text)``.
    Raises PipelineTextError for text that is refused and TypeError for
    text that is not one named pipeline.
    """
    return dict(_checked(_core.option_values(pipeline)))
