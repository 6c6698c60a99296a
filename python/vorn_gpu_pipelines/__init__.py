"""Build, edit, inspect, compare and fingerprint the GPU lowering pipelines.

    >>> import vorn_gpu_pipelines as vgp
    >>> pm = vgp.build("gpu-lower-to-nvvm-pipeline", cubin_chip="sm_90")
    >>> pm.anchor
    'builtin.module'

A pipeline is given as pipeline text, exactly as the vorn-gpu-pipelines tool
takes it, or as a pipeline's name with its options as keywords
(``cubin_chip`` stands for ``cubin-chip``). Every result is the one the tool
gives for the same text: ``str(pm)`` is what ``build`` prints,
``pm.to_json()`` what ``build --format=json`` prints, ``pm.fingerprint()``
the digest ``fingerprint`` prints. A pass manager is an immutable value:
its edits (``without``, ``insert``, ``replace``, ``with_fields``) return new
ones.

Importing the package registers the pipelines; ``load_plugin`` adds those
and the passes of a plugin. Every function may be called from several
threads at once.
"""

from . import _vorn_gpu_pipelines as _core
from ._building import build, print_options
from ._errors import PipelineNote, PipelineTextError, UnknownPipelineError, UnknownStepError
from ._pipeline import Entry, Nest, Pass, PassFields, PassManager, Selector, Step
from ._values import FieldValue, GivenValue, OptionValue

__version__: str = _core.version

# The parts that most programs never use (the catalogue, plugins, diff and
# explain) are imported when one of their names is first asked for (below),
# which spares every other program their import; the type checker sees them
# here. So does PipelineName, made on first use so that importing the package
# imports no typing.
TYPE_CHECKING = False
if TYPE_CHECKING:
    from ._building import PipelineName as PipelineName
    from ._catalogue import (
        FieldInfo,
        OptionInfo,
        Origin,
        PassInfo,
        PipelineInfo,
        option_values,
        options,
        passes,
        pipelines,
    )
    from ._plugins import Plugin, PluginError, load_plugin, loaded_plugins
    from ._results import (
        AddedStep,
        Diff,
        ExplainedOption,
        Explanation,
        ExplainTrial,
        FieldDifference,
        FieldTrial,
        ReachedField,
        StepDifference,
        diff,
        explain,
    )

#: The module of each name imported on first use.
_ON_FIRST_USE = {
    **dict.fromkeys(("FieldInfo", "OptionInfo", "Origin", "PassInfo", "PipelineInfo",
                     "option_values", "options", "passes", "pipelines"), "_catalogue"),
    **dict.fromkeys(("Plugin", "PluginError", "load_plugin", "loaded_plugins"), "_plugins"),
    **dict.fromkeys(("AddedStep", "Diff", "ExplainedOption", "Explanation", "ExplainTrial",
                     "FieldDifference", "FieldTrial", "ReachedField", "StepDifference", "diff",
                     "explain"), "_results"),
}

__all__ = [
    "AddedStep",
    "Diff",
    "Entry",
    "ExplainTrial",
    "ExplainedOption",
    "Explanation",
    "FieldDifference",
    "FieldInfo",
    "FieldTrial",
    "FieldValue",
    "GivenValue",
    "Nest",
    "OptionInfo",
    "OptionValue",
    "Origin",
    "Pass",
    "PassFields",
    "PassInfo",
    "PassManager",
    "PipelineInfo",
    "PipelineName",
    "PipelineNote",
    "PipelineTextError",
    "Plugin",
    "PluginError",
    "ReachedField",
    "Selector",
    "Step",
    "StepDifference",
    "UnknownPipelineError",
    "UnknownStepError",
    "build",
    "diff",
    "explain",
    "load_plugin",
    "loaded_plugins",
    "option_values",
    "options",
    "passes",
    "pipelines",
    "print_options",
]


def _shown_here(names: list[str]) -> None:
    """help() and repr() name the public module for ``names``, where every name is found,
    rather than the private one that defines each."""
    for name in names:
        value: object = globals().get(name)
        if str(getattr(value, "__module__", "")).startswith(__name__ + "._"):
            setattr(value, "__module__", __name__)


_shown_here(__all__)

if not TYPE_CHECKING:
    # Hidden from type checkers, which would take any unknown attribute of
    # the module for one that __getattr__ makes.
    def __getattr__(name: str) -> object:
        """``PipelineName`` (see ``_building``), made on first use, and the names of the
        parts imported on first use."""
        if name == "PipelineName":
            from . import _building

            made = _building.PipelineName
            globals()[name] = made
            return made
        part = _ON_FIRST_USE.get(name)
        if part is None:
            raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
        module = __import__(f"{__name__}.{part}", fromlist=[name])
        names = [each for each, its_part in _ON_FIRST_USE.items() if its_part == part]
        # Several threads may get here at once: each puts the same values.
        for each in names:
            globals()[each] = getattr(module, each)
        _shown_here(names)
        return globals()[name]

    def __dir__() -> list[str]:
        """The module's names, those not yet imported included."""
        return sorted(set(globals()) | set(__all__))
