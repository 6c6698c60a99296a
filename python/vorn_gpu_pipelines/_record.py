"""The behaviour every result class shares: a frozen value with named fields.

A result class lists its fields in ``__slots__``, in order, matches them
positionally (``__match_args__ = __slots__``) and sets them in its own typed
``__init__`` through ``_set``. It then compares, hashes, prints and
pickles as a frozen dataclass of the same fields does, without the cost of
making dataclasses when the package is imported.
"""

from __future__ import annotations

# attrgetter without importing the operator module, which only re-exports it.
import _operator

# The type checker's names, which the package never needs at run time.
TYPE_CHECKING = False
if TYPE_CHECKING:
    import typing


class _Record:
    """A frozen value whose fields are its ``__slots__``.

    Fields named in ``_uncompared`` are left out of ``==``, the hash and
    the repr (a result's text, which its fields determine).
    """

    __slots__: typing.ClassVar[tuple[str, ...]] = ()
    _uncompared: typing.ClassVar[tuple[str, ...]] = ()
    # The compared fields' values of a value of the class, as a tuple.
    _compared_of: typing.ClassVar[typing.Callable[[_Record], tuple[typing.Any, ...]]]

    def __init_subclass__(cls, **kwargs: typing.Any) -> None:
        super().__init_subclass__(**kwargs)
        compared = [name for name in cls.__slots__ if name not in cls._uncompared]
        if len(compared) > 1:
            cls._compared_of = _operator.attrgetter(*compared)
        else:
            # attrgetter of one name gives the value itself rather than a
            # tuple, and takes no fewer names.
            cls._compared_of = lambda value: tuple(getattr(value, name) for name in compared)

    def _compared(self) -> tuple[typing.Any, ...]:
        # Through the class, where a function stays unbound.
        return type(self)._compared_of(self)

    def __eq__(self, other: object) -> bool:
        """The same class and the same field values."""
        if not isinstance(other, _Record) or other.__class__ is not self.__class__:
            return NotImplemented
        return self._compared() == other._compared()

    def __hash__(self) -> int:
        """Consistent with ``==``."""
        return hash(self._compared())

    def __repr__(self) -> str:
        """The class and its fields, as a dataclass shows them."""
        shown = ", ".join(f"{name}={getattr(self, name)!r}" for name in self.__slots__
                          if name not in self._uncompared)
        return f"{type(self).__qualname__}({shown})"

    def __setattr__(self, name: str, value: object) -> None:
        raise AttributeError(f"cannot assign to field {name!r}")

    def __delattr__(self, name: str) -> None:
        raise AttributeError(f"cannot delete field {name!r}")

    def __reduce__(self) -> tuple[type, tuple[typing.Any, ...]]:
        """Pickles and copies as the field values that make the same value."""
        return (type(self), tuple(getattr(self, name) for name in self.__slots__))


#: Sets a field of a value being made: its ``__init__`` calls this for each
#: field, past the ``__setattr__`` that refuses every later change.
_set = object.__setattr__
