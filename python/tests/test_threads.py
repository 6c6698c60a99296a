"""Calls from several threads at once give what the same calls give one by one."""

from concurrent.futures import ThreadPoolExecutor

import vorn_gpu_pipelines as vgp

TEXTS = [
    "gpu-lower-to-nvvm-pipeline",
    "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 opt-level=3}",
    "gpu-lower-to-rocdl-pipeline{chip=gfx942}",
    "gpu-lower-to-xevm-pipeline",
    "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
    "gpu-lower-to-nvvm-pipeline{opt-level=abc}",
]


def everything_about(text):
    """Every kind of call on one text; a refusal counts as its message."""
    try:
        pm = vgp.build(text)
    except vgp.PipelineTextError as error:
        return ("refused", str(error))
    return (
        str(pm),
        pm.to_json(),
        pm.fingerprint(),
        len(pm),
        repr(pm.entries),
        vgp.print_options(text),
        vgp.diff(pm, TEXTS[0]).differences,
        vgp.build("gpu-lower-to-xevm-pipeline", math_extend_extra_types=["a b", text]) ==
        vgp.build("gpu-lower-to-xevm-pipeline", math_extend_extra_types=("a b", text)),
        [option.name for option in vgp.options("gpu-lower-to-rocdl-pipeline")],
        len(vgp.passes()),
    )


def test_concurrent_calls_agree_with_serial_ones():
    serial = {text: everything_about(text) for text in TEXTS}
    work = TEXTS * 40
    with ThreadPoolExecutor(max_workers=8) as pool:
        concurrent = list(pool.map(everything_about, work))
    assert concurrent == [serial[text] for text in work]


def test_explain_from_several_threads():
    def explain(option):
        return vgp.explain("gpu-lower-to-xevm-pipeline", option)

    options = ["xegpu-op-level", "zebin-chip", "opt-level", "use-64bit-index"] * 6
    serial = {option: explain(option) for option in set(options)}
    with ThreadPoolExecutor(max_workers=6) as pool:
        assert list(pool.map(explain, options)) == [serial[option] for option in options]
