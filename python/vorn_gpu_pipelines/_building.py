"""Building pipelines: pipeline text, or a pipeline's name with its options as keywords.

The typed signatures of these functions, with every pipeline's options as
keywords, and ``PipelineName``, are in the stub beside this file, which the
build writes from the package's pipeline list.
"""

from . import _vorn_gpu_pipelines as _core
from ._errors import _checked, _text_error
from ._pipeline import PassManager

_TextFailure = _core.TextFailure


def build(pipeline: str, **options: object) -> PassManager:
    """Builds pipeline text into a pass manager.

    ``pipeline`` is any pipeline text the tool's ``build`` takes, e.g.
    ``"gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}"``. Keyword options
    (``cubin_chip="sm_90"`` for ``cubin-chip``) go with a pipeline's name,
    or with the text of one named pipeline, over what the text sets. Each
    value must have the option's type: bool for bool options, int for
    integer options, str for string options, a list or tuple of str for
    list options; any str arrives exactly as given.

    Warns a PipelineNote for each note the tool prints for the same text.
    Raises PipelineTextError (UnknownPipelineError for an unknown name) when
    the text is refused; TypeError for keywords with other text, an unknown
    keyword or a value of the wrong type; ValueError for a number out of the
    option's range, a value option text cannot hold, or a str with lone
    surrogates that would not arrive as given.
    """
    # The call programs make most: the extension makes the PassManager and
    # warns its notes (for this function's caller) in one call.
    pm = _core.build("build", pipeline, options, 2)
    if isinstance(pm, _TextFailure):
        raise _text_error(pm)
    return pm


def print_options(pipeline: str, **options: object) -> str:
    """What the tool's ``print`` writes for the pipeline (without its final newline).

    Takes the pipeline as :func:`build` does; the result is pipeline text
    with every option explicit, which reads back to the same options.
    """
    printed: str = _checked(_core.print_options("print_options", pipeline, options))
    return printed


def __getattr__(name: str) -> object:
    """``PipelineName``, the Literal of the package's pipeline names (not those of plugins, which
    the stub cannot know), made on first use: only type checkers and annotations need it, and
    making it imports typing."""
    if name != "PipelineName":
        raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
    import typing

    from ._catalogue import pipelines

    # A union of one Literal per name: the form a type checker makes of
    # Literal["a", "b"], which stubtest compares it with.
    made = typing.Union[tuple(typing.Literal[info.name] for info in pipelines()
                              if info.origin is None)]
    globals()[name] = made
    return made
