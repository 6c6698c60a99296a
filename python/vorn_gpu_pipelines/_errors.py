"""The package's exceptions and warnings, and how refusals of the extension become them."""

from __future__ import annotations

from . import _vorn_gpu_pipelines as _core

# The type checker's names, which the package never needs at run time.
TYPE_CHECKING = False
if TYPE_CHECKING:
    import typing

    _Result = typing.TypeVar("_Result")


def _place(text: str, column: int) -> tuple[int, int]:
    """The 1-based line and column (in characters) of the index ``column`` into ``text``."""
    line_start = text.rfind("\n", 0, column) + 1
    return text.count("\n", 0, column) + 1, column - line_start + 1


class PipelineTextError(ValueError):
    """Pipeline text that was refused.

    ``text`` is the whole text as given and ``message`` the one-line reason.
    ``column`` is the 0-based index into ``text``, in characters, that the
    message points at; ``lineno`` and ``offset`` are the same place as
    :class:`SyntaxError` gives it, 1-based, the line and the column (in
    characters) on that line. ``str()`` gives the message as the tool prints
    it, caret lines included. The error pickles, so it crosses process pools.
    """

    text: str
    column: int
    message: str
    lineno: int
    offset: int

    def __init__(
        self,
        text: str,
        column: int,
        message: str,
        report: str | None = None,
        lineno: int | None = None,
        offset: int | None = None,
    ) -> None:
        """Holds the refused text, the place and the reason.

        ``report`` is the message as the tool prints it; by default
        ``"error: " + message``. ``lineno`` and ``offset`` default to the
        place of ``column`` in ``text``.
        """
        self.text = text
        self.column = column
        self.message = message
        line, line_offset = _place(text, column)
        self.lineno = line if lineno is None else lineno
        self.offset = line_offset if offset is None else offset
        self._report = report if report is not None else "error: " + message
        super().__init__(self._report)

    def __str__(self) -> str:
        """The message as the tool prints it, caret lines included."""
        return self._report

    def __reduce__(self) -> tuple[type, tuple[str, int, str, str, int, int]]:
        """Pickles as the arguments that make the same error."""
        return (type(self), (self.text, self.column, self.message, self._report, self.lineno,
                             self.offset))


class UnknownPipelineError(PipelineTextError, LookupError):
    """A name for something that does not exist: a pipeline or pass that is not registered,
    or an option the pipeline or pass does not have, in pipeline text or given by name."""


class UnknownStepError(LookupError):
    """A step selector that picks no step: a step number out of range, or the
    name of a pass that no step runs (with "did you mean")."""


class PipelineNote(UserWarning):
    """A note the tool prints on a pipeline: a value the pipeline accepts but
    likely did not mean, or one it narrows or falls back from."""


def _text_error(failure: _core.TextFailure) -> PipelineTextError:
    error = UnknownPipelineError if failure.unknown_name else PipelineTextError
    return error(failure.text, failure.column, failure.message, failure.report, failure.lineno,
                 failure.offset)


def _checked(result: _Result | _core.TextFailure) -> _Result:
    if isinstance(result, _core.TextFailure):
        raise _text_error(result)
    return result


def _raise_edit_failure(caller: str, failure: _core.EditFailure) -> typing.NoReturn:
    text_failure = failure.text_failure
    if text_failure is not None:
        raise _text_error(text_failure)
    if failure.kind in ("step-out-of-range", "unknown-pass"):
        raise UnknownStepError(failure.message)
    if failure.kind in ("unknown-field", "wrong-value-type"):
        raise TypeError(f"{caller}(): {failure.message}")
    raise ValueError(f"{caller}(): {failure.message}")


def _edited(caller: str, result: _Result | _core.EditFailure) -> _Result:
    if isinstance(result, _core.EditFailure):
        _raise_edit_failure(caller, result)
    return result
