"""Two pipelines compared step by step, and what one option reaches, as typed results."""

from __future__ import annotations

from . import _vorn_gpu_pipelines as _core
from ._errors import _checked
from ._pipeline import PassManager, Step
from ._record import _Record, _set
from ._values import FieldValue, OptionValue


class FieldDifference(_Record):
    """A record field whose value differs between paired steps; ``a`` or ``b``
    is None on the side whose record lacks the field."""

    __match_args__ = __slots__ = ("name", "a", "b")
    name: str
    a: FieldValue | None
    b: FieldValue | None

    def __init__(self, name: str, a: FieldValue | None, b: FieldValue | None) -> None:
        _set(self, "name", name)
        _set(self, "a", a)
        _set(self, "b", b)


class StepDifference(_Record):
    """One difference: ``change`` is "removed" (a step only A runs, ``b`` None),
    "added" (only B runs it, ``a`` None) or "changed" (paired steps whose
    constructor, record or ``fields`` differ)."""

    __match_args__ = __slots__ = ("change", "a", "b", "fields")
    change: str
    a: Step | None
    b: Step | None
    fields: tuple[FieldDifference, ...]

    def __init__(self, change: str, a: Step | None, b: Step | None,
                 fields: tuple[FieldDifference, ...]) -> None:
        _set(self, "change", change)
        _set(self, "a", a)
        _set(self, "b", b)
        _set(self, "fields", fields)


class Diff(_Record):
    """Two pipelines compared step by step, as the tool's ``diff`` compares them.

    True when the pipelines differ. ``differences`` lists the steps removed,
    added and changed in the order of the alignment; ``nesting_differs`` is
    true when the steps agree but their grouping into nested managers does
    not. ``str(d)`` is the text the tool's ``diff`` prints (nothing when the
    pipelines agree).
    """

    __match_args__ = __slots__ = ("steps_a", "steps_b", "nesting_differs", "differences", "text")
    _uncompared = ("text",)
    steps_a: int
    steps_b: int
    nesting_differs: bool
    differences: tuple[StepDifference, ...]
    text: str

    def __init__(self, steps_a: int, steps_b: int, nesting_differs: bool,
                 differences: tuple[StepDifference, ...], text: str) -> None:
        _set(self, "steps_a", steps_a)
        _set(self, "steps_b", steps_b)
        _set(self, "nesting_differs", nesting_differs)
        _set(self, "differences", differences)
        _set(self, "text", text)

    @property
    def equal(self) -> bool:
        """The pipelines run the same steps, nested the same way."""
        return not self.differences and not self.nesting_differs

    def _count(self, change: str) -> int:
        return sum(1 for difference in self.differences if difference.change == change)

    @property
    def removed(self) -> int:
        """How many steps only A runs."""
        return self._count("removed")

    @property
    def added(self) -> int:
        """How many steps only B runs."""
        return self._count("added")

    @property
    def changed(self) -> int:
        """How many paired steps differ."""
        return self._count("changed")

    def __bool__(self) -> bool:
        """True when the pipelines differ."""
        return not self.equal

    def __str__(self) -> str:
        """The text the tool's ``diff`` prints for the two pipelines."""
        return self.text


def _compared(value: PassManager | str, argument: str) -> PassManager:
    if isinstance(value, PassManager):
        return value
    if isinstance(value, str):
        # Its notes are warned for the caller of diff.
        pm: PassManager = _checked(_core.build("diff", value, {}, 3))
        return pm
    raise TypeError(f"diff() takes a PassManager or pipeline text as {argument}, "
                    f"not {type(value).__name__}")


def _side(steps: list[Step], number: int | None) -> Step | None:
    return None if number is None else steps[number - 1]


def diff(a: PassManager | str, b: PassManager | str) -> Diff:
    """Compares two pipelines step by step, as the tool's ``diff`` does.

    Each side is a PassManager or pipeline text, which is built (warning
    its notes, as :func:`build` does). The text form is headed by the text
    each side was built from.
    """
    pa, pb = _compared(a, "a"), _compared(b, "b")
    steps_a, steps_b, nesting_differs, differences, text = _core.diff(
        pa._built, pb._built, pa._built.source(), pb._built.source())
    a_steps = pa.steps() if differences else []
    b_steps = pb.steps() if differences else []
    return Diff(
        steps_a=steps_a,
        steps_b=steps_b,
        nesting_differs=nesting_differs,
        differences=tuple(
            StepDifference(change, _side(a_steps, a_number), _side(b_steps, b_number),
                           tuple(FieldDifference(*field) for field in fields))
            for change, a_number, b_number, fields in differences),
        text=text,
    )


class ExplainedOption(_Record):
    """The option explained, with the value the pipeline text gives it."""

    __match_args__ = __slots__ = ("name", "type", "value", "description")
    name: str
    type: str
    value: OptionValue
    description: str

    def __init__(self, name: str, type: str, value: OptionValue, description: str) -> None:
        _set(self, "name", name)
        _set(self, "type", type)
        _set(self, "value", value)
        _set(self, "description", description)


class AddedStep(_Record):
    """A step that a trial build runs and the first build lacks: ``after`` is
    the number of the first build's step it follows (0: before every step),
    ``step`` its number in the trial build."""

    __match_args__ = __slots__ = ("after", "step", "anchor", "pass_name")
    after: int
    step: int
    anchor: str
    pass_name: str

    def __init__(self, after: int, step: int, anchor: str, pass_name: str) -> None:
        _set(self, "after", after)
        _set(self, "step", step)
        _set(self, "anchor", anchor)
        _set(self, "pass_name", pass_name)


class ExplainTrial(_Record):
    """One more build, with the option at ``value``: how many ``steps`` it
    runs, the first build's steps it lacks and the steps it adds."""

    __match_args__ = __slots__ = ("value", "steps", "same_passes", "without_steps", "added_steps")
    value: OptionValue
    steps: int
    same_passes: bool
    without_steps: tuple[int, ...]
    added_steps: tuple[AddedStep, ...]

    def __init__(self, value: OptionValue, steps: int, same_passes: bool,
                 without_steps: tuple[int, ...], added_steps: tuple[AddedStep, ...]) -> None:
        _set(self, "value", value)
        _set(self, "steps", steps)
        _set(self, "same_passes", same_passes)
        _set(self, "without_steps", without_steps)
        _set(self, "added_steps", added_steps)


class FieldTrial(_Record):
    """What a reached field receives in a trial that changes it."""

    __match_args__ = __slots__ = ("value", "field_value")
    value: OptionValue
    field_value: FieldValue

    def __init__(self, value: OptionValue, field_value: FieldValue) -> None:
        _set(self, "value", value)
        _set(self, "field_value", field_value)


class ReachedField(_Record):
    """A record field of a step of the first build that some trial changes:
    its ``value`` there and the ``trials`` that change it."""

    __match_args__ = __slots__ = ("step", "anchor", "pass_name", "record", "field", "value",
                                  "trials")
    step: int
    anchor: str
    pass_name: str
    record: str
    field: str
    value: FieldValue
    trials: tuple[FieldTrial, ...]

    def __init__(self, step: int, anchor: str, pass_name: str, record: str, field: str,
                 value: FieldValue, trials: tuple[FieldTrial, ...]) -> None:
        _set(self, "step", step)
        _set(self, "anchor", anchor)
        _set(self, "pass_name", pass_name)
        _set(self, "record", record)
        _set(self, "field", field)
        _set(self, "value", value)
        _set(self, "trials", trials)


class Explanation(_Record):
    """What one option of a named pipeline reaches, measured as the tool's
    ``explain`` measures it: the pipeline is built as given and again with
    the option at other values (``trials``); ``fields`` are the record fields
    those builds change; ``notes`` the notes the tool prints on the pipeline
    as given. ``str(e)`` is the text the tool prints."""

    __match_args__ = __slots__ = ("pipeline", "options", "option", "steps", "changes_passes",
                                  "trials", "fields", "notes", "text")
    _uncompared = ("text",)
    pipeline: str
    options: str
    option: ExplainedOption
    steps: int
    changes_passes: bool
    trials: tuple[ExplainTrial, ...]
    fields: tuple[ReachedField, ...]
    notes: tuple[str, ...]
    text: str

    def __init__(self, pipeline: str, options: str, option: ExplainedOption, steps: int,
                 changes_passes: bool, trials: tuple[ExplainTrial, ...],
                 fields: tuple[ReachedField, ...], notes: tuple[str, ...], text: str) -> None:
        _set(self, "pipeline", pipeline)
        _set(self, "options", options)
        _set(self, "option", option)
        _set(self, "steps", steps)
        _set(self, "changes_passes", changes_passes)
        _set(self, "trials", trials)
        _set(self, "fields", fields)
        _set(self, "notes", notes)
        _set(self, "text", text)

    def __str__(self) -> str:
        """The text the tool's ``explain`` prints."""
        return self.text


def explain(pipeline: str, option: str) -> Explanation:
    """What one option of a named pipeline reaches, as the tool's ``explain`` finds it.

    ``pipeline`` is ``NAME`` or ``NAME{option text}``; ``option`` the
    option's name (``cubin-chip`` or ``cubin_chip``).
    """
    if not isinstance(pipeline, str) or not isinstance(option, str):
        raise TypeError("explain() takes the pipeline text and the option name as str")
    (name, options, explained, steps, changes_passes, trials, fields, notes,
     text) = _checked(_core.explain(pipeline, option))
    return Explanation(
        pipeline=name,
        options=options,
        option=ExplainedOption(*explained),
        steps=steps,
        changes_passes=changes_passes,
        trials=tuple(
            ExplainTrial(value, trial_steps, same, tuple(without),
                         tuple(AddedStep(*added_step) for added_step in added))
            for value, trial_steps, same, without, added in trials),
        fields=tuple(
            ReachedField(step, anchor, pass_name, record, field, value,
                         tuple(FieldTrial(*trial) for trial in field_trials))
            for step, anchor, pass_name, record, field, value, field_trials in fields),
        notes=tuple(notes),
        text=text,
    )
