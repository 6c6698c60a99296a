"""Built pipelines as values: PassManager, its entries Pass and Nest, and its steps.

Every edit is made by the extension's editing core and returns a new value;
nothing here changes a pipeline.
"""

from __future__ import annotations

# The classes of collections.abc, without importing the collections package.
import _collections_abc
import sys

from . import _vorn_gpu_pipelines as _core
from ._errors import PipelineNote, UnknownStepError, _checked, _edited
from ._record import _Record, _set
from ._values import FieldValue, GivenValue

# The type checker's names, which the package never needs at run time.
TYPE_CHECKING = False
if TYPE_CHECKING:
    import collections.abc
    import typing

    _FieldMapping = collections.abc.Mapping[str, FieldValue]
    _EntrySequence = collections.abc.Sequence["Entry"]
else:
    _FieldMapping = _collections_abc.Mapping
    _EntrySequence = _collections_abc.Sequence

# The read-only view of a mapping, without importing the types module.
if TYPE_CHECKING:
    from types import MappingProxyType as _MappingProxy
else:
    _MappingProxy = type(type.__dict__)


def _frozen(value: typing.Any) -> typing.Any:
    # A list field's value is a tuple; a list given here is made one.
    return tuple(value) if isinstance(value, list) else value


#: A selector of steps: a step number, counted from 1 as ``steps()`` and
#: ``diff`` count them, or a pass name, which picks every step of that pass.
Selector = int | str


class PassFields(_FieldMapping):
    """The fields of a pass's record, read-only and hashable.

    Keyed by the field's name in pipeline text (``"target-chip"``), in
    declaration order; a list field's value is a tuple of str.
    """

    __slots__ = ("_items",)
    _items: collections.abc.Mapping[str, FieldValue]

    def __init__(self, items: collections.abc.Iterable[tuple[str, FieldValue]] = ()) -> None:
        """The fields ``items``, (name, value) pairs in declaration order."""
        # A read-only view of a dict that nothing else holds: the values are
        # str, int, bool and tuples of str, so nothing in it can change.
        _set(self, "_items", _MappingProxy({name: _frozen(value) for name, value in items}))

    def __getitem__(self, name: str) -> FieldValue:
        """The value of the field ``name``."""
        return self._items[name]

    def __iter__(self) -> collections.abc.Iterator[str]:
        """The field names in declaration order."""
        return iter(self._items)

    def __len__(self) -> int:
        """The number of fields."""
        return len(self._items)

    def __hash__(self) -> int:
        """Consistent with ``==``, which compares names and values whatever their order."""
        return hash(frozenset(self._items.items()))

    def __repr__(self) -> str:
        """The fields as a dict shows them."""
        return f"PassFields({dict(self._items)!r})"

    __setattr__ = _Record.__setattr__
    __delattr__ = _Record.__delattr__

    def __reduce__(self) -> tuple[type, tuple[tuple[tuple[str, FieldValue], ...]]]:
        """Pickles and copies as its (name, value) pairs."""
        return (PassFields, (tuple(self._items.items()),))


def _selector(pm: PassManager, value: Selector) -> Selector:
    # Steps count from 1; the editing core refuses the other numbers it can
    # hold with the range it has, and a number below 1 or beyond what a step
    # number holds never reaches it.
    if isinstance(value, int) and not isinstance(value, bool):
        if value < 1:
            raise UnknownStepError(f"step {value} is out of range: steps are numbered from 1")
        if value > sys.maxsize:
            raise UnknownStepError(
                f"step {value} is out of range: the pipeline has {pm.pass_count} steps")
    return value


class Pass:
    """One pass of a built pipeline: an immutable, hashable value.

    ``constructor`` is the pass library's constructor that made it;
    ``record`` the name of its option record (None for a pass without one)
    and ``fields`` the record's fields. ``str(p)`` and ``p.to_text()`` are
    its canonical pipeline text, ``name{field=value ...}``. Two passes are
    equal when their name, constructor, record and field values are.
    """

    __slots__ = ("_built", "_name", "_constructor", "_record", "_fields")
    _built: _core.BuiltPass
    _name: str
    _constructor: str
    _record: str | None
    _fields: PassFields

    def __init__(self, built: object) -> None:
        """Wraps a pass the extension hands out; passes come from a PassManager."""
        if not isinstance(built, _core.BuiltPass):
            raise TypeError("a Pass comes from a PassManager: iterate it, index it or call steps()")
        _set(self, "_built", built)
        _set(self, "_name", built.name())
        _set(self, "_constructor", built.constructor())
        _set(self, "_record", built.record())
        _set(self, "_fields", PassFields(built.fields()))

    @property
    def name(self) -> str:
        """The pass's name in pipeline text: ``"gpu-kernel-outlining"``."""
        return self._name

    @property
    def constructor(self) -> str:
        """The constructor that made it, relative to namespace vorn."""
        return self._constructor

    @property
    def record(self) -> str | None:
        """The name of its options record, or None."""
        return self._record

    @property
    def fields(self) -> PassFields:
        """The record's fields by their kebab-case names (none without a record)."""
        return self._fields

    def to_text(self) -> str:
        """The canonical pipeline text of the pass: ``name{every field}``, or ``name``."""
        return self._built.text()

    def __str__(self) -> str:
        """The canonical pipeline text of the pass, as :meth:`to_text`."""
        return self.to_text()

    def with_fields(self, **fields: GivenValue) -> Pass:
        """A copy with ``fields`` set: ``target_chip="sm_90"`` sets ``target-chip``.

        The values are checked as the same fields in pipeline text are:
        TypeError for an unknown field or a value of another type, ValueError
        for a value the field refuses.
        """
        return Pass(_edited("with_fields", _core.pass_with_fields(self._built, fields)))

    def _key(self) -> tuple[str, str, str | None, PassFields]:
        return (self._name, self._constructor, self._record, self._fields)

    def __eq__(self, other: object) -> bool:
        """The same name, constructor, record and field values."""
        if not isinstance(other, Pass):
            return NotImplemented
        return self._key() == other._key()

    def __hash__(self) -> int:
        """Consistent with ``==``."""
        return hash(self._key())

    def __repr__(self) -> str:
        """The pass by its canonical text."""
        return f"<Pass {self.to_text()!r}>"

    def __reduce__(self) -> tuple[typing.Any, tuple[str]]:
        """Pickles as its canonical text."""
        return (_pass_from_text, (self.to_text(),))

    # A value: nothing is assigned once it is made.
    __setattr__ = _Record.__setattr__
    __delattr__ = _Record.__delattr__


def _pass_from_text(text: str) -> Pass:
    built = _checked(_core.pass_from_text(text))
    if built is None:
        raise ValueError(f"{text!r} is not the text of one pass")
    return Pass(built)


class Nest(_Record):
    """A nested pass manager: ``entries`` run on each operation ``anchor``."""

    __match_args__ = __slots__ = ("anchor", "entries")
    anchor: str
    entries: tuple[Entry, ...]

    def __init__(self, anchor: str, entries: tuple[Entry, ...]) -> None:
        _set(self, "anchor", anchor)
        _set(self, "entries", entries)


#: A top-level entry of a pass manager, or of a nested one.
Entry = Pass | Nest


class Step(_Record):
    """One step of a pipeline: a pass, numbered from 1 in execution order
    across every nesting, and the path of anchors it runs under
    (``"builtin.module/gpu.module"``)."""

    __match_args__ = __slots__ = ("number", "anchor", "pass_")
    number: int
    anchor: str
    pass_: Pass

    def __init__(self, number: int, anchor: str, pass_: Pass) -> None:
        _set(self, "number", number)
        _set(self, "anchor", anchor)
        _set(self, "pass_", pass_)


# How much of the text a pipeline came from its repr shows.
#: Hex digits of the fingerprint a repr shows: enough to tell values apart at a glance.
_REPR_FINGERPRINT = 12
_REPR_WIDTH = 60


def _entries(built: list[typing.Any]) -> tuple[Entry, ...]:
    entries: list[Entry] = []
    for entry in built:
        if entry[0] == "nest":
            entries.append(Nest(entry[1], _entries(entry[2])))
        else:
            entries.append(Pass(entry[1]))
    return tuple(entries)


class PassManager(_EntrySequence):
    """A built pipeline: an immutable, hashable value.

    A sequence of its top-level entries in execution order: ``Pass`` and
    ``Nest`` objects (``len(pm)`` counts them; ``pm.pass_count`` counts
    every pass). ``pm.steps()`` lists every pass with its step number. The
    edits ``without``, ``insert``, ``replace`` and ``with_fields`` return new
    pass managers. Two pass managers are equal when they run the same
    passes, nested the same way, with the same records and field values
    (whatever text they were built from); equal pass managers have the same
    fingerprint. Made by :func:`build`; pickles, copies and deep copies go
    through the canonical text.
    """

    __slots__ = ("_built", "_entries")
    _built: _core.BuiltPipeline
    _entries: tuple[Entry, ...] | None

    def __init__(self, built: object) -> None:
        """Wraps a pipeline built by the extension; use :func:`build`."""
        if not isinstance(built, _core.BuiltPipeline):
            raise TypeError("PassManager is made by vorn_gpu_pipelines.build()")
        # The extension's build sets the same two slots on the values it
        # makes (passManagerOf in PipelineBindings.cpp): keep them in step.
        _set(self, "_built", built)
        # Made when first asked for; the value it caches never changes.
        _set(self, "_entries", None)

    @property
    def anchor(self) -> str:
        """The operation the top-level manager runs on: "builtin.module"."""
        return self._built.anchor()

    @property
    def entries(self) -> tuple[Entry, ...]:
        """The top-level entries in execution order: Pass and Nest objects."""
        entries: tuple[Entry, ...] | None = self._entries
        if entries is None:
            entries = _entries(self._built.entries())
            _set(self, "_entries", entries)
        return entries

    @property
    def pass_count(self) -> int:
        """The number of passes, nested ones included: the number of steps."""
        return self._built.pass_count()

    @property
    def notes(self) -> tuple[str, ...]:
        """The notes the tool prints for the text this was built from, without
        "note: " (none for an edited pipeline)."""
        return tuple(self._built.notes())

    def __len__(self) -> int:
        """The number of top-level entries."""
        return len(self.entries)

    def __iter__(self) -> collections.abc.Iterator[Entry]:
        """The top-level entries in execution order."""
        return iter(self.entries)

    if TYPE_CHECKING:
        @typing.overload
        def __getitem__(self, index: int) -> Entry: ...

        @typing.overload
        def __getitem__(self, index: slice) -> tuple[Entry, ...]: ...

    def __getitem__(self, index: int | slice) -> Entry | tuple[Entry, ...]:
        """A top-level entry by index, or a tuple of them by slice."""
        return self.entries[index]

    def steps(self) -> list[Step]:
        """Every pass in execution order, numbered from 1, with its anchor path."""
        return [Step(number, anchor, Pass(built)) for number, anchor, built in self._built.steps()]

    def without(self, *selectors: Selector) -> PassManager:
        """Without the steps that any of ``selectors`` picks.

        A selector is a step number or a pass name (every step of that
        pass). An unknown one raises UnknownStepError, a LookupError.
        """
        picked = [_selector(self, selector) for selector in selectors]
        return PassManager(_edited("without", _core.without(self._built, picked)))

    def insert(self, selector: Selector, text: str, *, after: bool = False) -> PassManager:
        """With pipeline ``text`` inserted before (or ``after``) each step ``selector`` picks.

        The text is read in the step's nesting; text that does not read
        raises PipelineTextError.
        """
        result = _core.insert(self._built, _selector(self, selector), text, after)
        return PassManager(_edited("insert", result))

    def replace(self, selector: Selector, text: str) -> PassManager:
        """With each step ``selector`` picks replaced by pipeline ``text``."""
        result = _core.replace(self._built, _selector(self, selector), text)
        return PassManager(_edited("replace", result))

    def with_fields(self, selector: Selector, **fields: GivenValue) -> PassManager:
        """With ``fields`` set on each step ``selector`` picks, as :meth:`Pass.with_fields`."""
        result = _core.with_fields(self._built, _selector(self, selector), fields)
        return PassManager(_edited("with_fields", result))

    def __str__(self) -> str:
        """Exactly the nested text the tool's ``build`` prints; :func:`build` reads it back."""
        return self._built.text()

    def to_text(self) -> str:
        """The canonical pipeline text on one line, every pass explicit; it reads back
        to an equal pass manager."""
        return self._built.canonical_text()

    def __repr__(self) -> str:
        """The pipeline it was built from on one line (shortened), its number of passes and
        the start of its fingerprint, which tells pass managers that are not equal apart."""
        pipeline = " ".join(self._built.pipeline().split())
        if len(pipeline) > _REPR_WIDTH:
            pipeline = pipeline[:_REPR_WIDTH - 3] + "..."
        count = self.pass_count
        return (f"<PassManager {pipeline!r}: {count} {'pass' if count == 1 else 'passes'}, "
                f"fingerprint {self.fingerprint()[:_REPR_FINGERPRINT]}>")

    def to_json(self) -> str:
        """The JSON ``build --format=json`` prints for the same text (without its final newline)."""
        return self._built.json()

    def to_dict(self) -> dict[str, typing.Any]:
        """The JSON tree of :meth:`to_json` as Python values."""
        import json  # only here: most programs never ask for the tree

        tree: dict[str, typing.Any] = json.loads(self.to_json())
        return tree

    def fingerprint(self) -> str:
        """The SHA-256 digest of the canonical form: the 64 hex digits ``fingerprint`` prints."""
        return self._built.fingerprint()

    def __eq__(self, other: object) -> bool:
        """The same passes, nesting, records and field values."""
        if not isinstance(other, PassManager):
            return NotImplemented
        return self._built.canonical_form() == other._built.canonical_form()

    def __ne__(self, other: object) -> bool:
        """Not the same passes, nesting, records and field values."""
        equal = self.__eq__(other)
        return equal if equal is NotImplemented else not equal

    def __hash__(self) -> int:
        """Consistent with ``==``: the hash of the canonical form."""
        return hash(self._built.canonical_form())

    def __reduce__(self) -> tuple[typing.Any, tuple[str, str, str, str]]:
        """Pickles as its canonical text and where it came from."""
        built = self._built
        return (_restore, (built.canonical_text(), built.source(), built.pipeline(),
                           built.options()))

    # A value: nothing is assigned once it is made.
    __setattr__ = _Record.__setattr__
    __delattr__ = _Record.__delattr__


def _restore(canonical_text: str, source: str, pipeline: str, options: str) -> PassManager:
    return PassManager(_checked(_core.restore(canonical_text, source, pipeline, options)))


# The extension's build makes PassManager values itself, as __init__ does,
# and warns their notes as PipelineNote.
_core.set_build_classes(PassManager, PipelineNote)
