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
from ._errors import PipelineNote, PipelineTextError, UnknownPipelineError, UnknownStepError
from ._plugins import Plugin, PluginError, load_plugin, loaded_plugins
from ._pipeline import Entry, Nest, Pass, PassFields, PassManager, Selector, Step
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
from ._values import FieldValue, GivenValue, OptionValue

__version__: str = _core.version

# The type checker's view of PipelineName; at run time it is made on first
# use (below), so that importing the package imports no typing.
TYPE_CHECKING = False
if TYPE_CHECKING:
    from ._building import PipelineName as PipelineName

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

# help() and repr() name the public module, where every name is found,
# rather than the private one that defines it.
for _name in __all__:
    _value: object = globals().get(_name)
    if str(getattr(_value, "__module__", "")).startswith(__name__ + "._"):
        setattr(_value, "__module__", __name__)
del _name, _value

if not TYPE_CHECKING:
    # Hidden from type checkers, which would take any unknown attribute of
    # the module for one that __getattr__ makes.
    def __getattr__(name: str) -> object:
        """``PipelineName`` (see ``_building``), made on first use."""
        if name == "PipelineName":
            from . import _building

            made = _building.PipelineName
            globals()[name] = made
            return made
        raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
