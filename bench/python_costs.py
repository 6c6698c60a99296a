#!/usr/bin/env python3
"""Measures what the Python module costs and prints the bench report's Python section.

Usage: python_costs.py PACKAGE_PARENT CXX_BENCH

PACKAGE_PARENT is the directory that holds the built package
vorn_gpu_pipelines; CXX_BENCH the C++ twin of build() (vgp_bench_build_call).
Run it pinned to one CPU (bench/report-python.sh does): every process it
starts inherits the pin.

Two figures:
- the import: the time of a whole interpreter process that imports the
  package over the same process that does not, started the same way (-I -S,
  the package's directory put on sys.path by both), runs interleaved,
  medians: its CPU time (user + system), which other work on the machine
  cannot add to, and its wall time from start to end;
- build() per call for each case, next to the C++ twin of the same call,
  in interleaved rounds of the two, medians.
"""
import json
import os
import statistics
import subprocess
import sys
import time

IMPORT_RUNS = 41
ROUNDS = 3
REPEATS_PER_ROUND = 5
IMPORT_TARGET_MS = 4.0
CALL_RATIO_TARGET = 1.15
CALL_SLACK_NS = 1000.0

# (label, pipeline, keyword, value): keep in step with BuildCallBenchmarks.cpp.
CASES = [
    ("nvvm", "gpu-lower-to-nvvm-pipeline", "cubin_chip", "sm_90"),
    ("rocdl", "gpu-lower-to-rocdl-pipeline", "chip", "gfx90a"),
    ("xevm", "gpu-lower-to-xevm-pipeline", "zebin_chip", "pvc"),
]

# Times build() for each case in the interpreter it runs in; prints
# {benchmark name: [ns per call, one per repeat]}. Notes are warned as
# usual and ignored by the filter, as a program that has seen them does.
CALL_TIMER = r"""
import json, sys, timeit, warnings
import vorn_gpu_pipelines as vgp
warnings.simplefilter("ignore")
cases, repeats = json.loads(sys.argv[1]), int(sys.argv[2])
results = {}
for label, pipeline, keyword, value in cases:
    for kind, keywords in (("defaults", {}), ("keyword", {keyword: value})):
        call = lambda: vgp.build(pipeline, **keywords)
        timer = timeit.Timer(call, setup="gc.enable()")
        number, _ = timer.autorange()
        number *= 4
        samples = timer.repeat(repeat=repeats, number=number)
        results[f"BuildCall/{label}-{kind}"] = [s / number * 1e9 for s in samples]
print(json.dumps(results))
"""


def interpreter(package_parent, code):
    return [sys.executable, "-I", "-S", "-c",
            f"import sys; sys.path.insert(0, {package_parent!r}){code}"]


def process_ms(command):
    """The CPU time and the wall time, in ms, of a process that runs ``command`` to its end."""
    start = time.perf_counter_ns()
    pid = os.posix_spawn(command[0], command, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter_ns() - start) / 1e6
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"error: {command} failed with status {os.waitstatus_to_exitcode(status)}")
    return (usage.ru_utime + usage.ru_stime) * 1e3, wall


def import_cost(package_parent):
    bare = interpreter(package_parent, "")
    importing = interpreter(package_parent, "; import vorn_gpu_pipelines")
    # The first import writes the bytecode cache, as the first import after
    # installing does; only later ones count.
    process_ms(importing)
    times = {"bare": [], "import": []}
    for run in range(IMPORT_RUNS):
        order = [("bare", bare), ("import", importing)]
        for name, command in order if run % 2 else reversed(order):
            times[name].append(process_ms(command))
    # {"cpu" or "wall": (bare median, import median)}
    return {kind: tuple(statistics.median(sample[index] for sample in times[name])
                        for name in ("bare", "import"))
            for index, kind in enumerate(("cpu", "wall"))}


def cxx_round(cxx_bench):
    output = subprocess.run(
        [cxx_bench, f"--benchmark_repetitions={REPEATS_PER_ROUND}", "--benchmark_min_time=0.1",
         "--benchmark_format=json"],
        check=True, stdout=subprocess.PIPE, text=True).stdout
    samples = {}
    for bench in json.loads(output)["benchmarks"]:
        if bench.get("run_type") != "iteration":
            continue
        if bench.get("error_occurred"):
            sys.exit(f"error: {bench['name']} failed: {bench.get('error_message')}")
        assert bench["time_unit"] == "ns", bench["time_unit"]
        samples.setdefault(bench["run_name"], []).append(bench["real_time"])
    return samples


def python_round(package_parent):
    command = interpreter(package_parent, "\n" + CALL_TIMER)
    output = subprocess.run(command + [json.dumps(CASES), str(REPEATS_PER_ROUND)], check=True,
                            stdout=subprocess.PIPE, text=True).stdout
    return json.loads(output)


def call_costs(package_parent, cxx_bench):
    cxx, python = {}, {}
    for _ in range(ROUNDS):
        for measured, samples in ((cxx, cxx_round(cxx_bench)), (python, python_round(package_parent))):
            for name, values in samples.items():
                measured.setdefault(name, []).extend(values)
    missing = set(python) ^ set(cxx)
    if missing:
        sys.exit(f"error: the Python and C++ cases differ: {sorted(missing)}")
    return {name: (statistics.median(cxx[name]), statistics.median(python[name])) for name in python}


def mark(ok):
    return "ok" if ok else "MISSED"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    package_parent, cxx_bench = sys.argv[1], sys.argv[2]
    imports = import_cost(package_parent)
    calls = call_costs(package_parent, cxx_bench)

    print(f"Python module (import: {IMPORT_RUNS} interleaved runs each; "
          f"build(): {ROUNDS} interleaved rounds of {REPEATS_PER_ROUND} repeats; pinned, medians)")
    print("| measurement | baseline | measured | target | result |")
    print("|---|---|---|---|---|")
    for kind, label in (("cpu", "CPU time"), ("wall", "wall time")):
        bare_ms, import_ms = imports[kind]
        over = import_ms - bare_ms
        print(f"| import vorn_gpu_pipelines over a bare interpreter (-I -S), {label} "
              f"| {bare_ms:.1f} ms bare | {over:.1f} ms | <= {IMPORT_TARGET_MS:g} ms "
              f"| {mark(over <= IMPORT_TARGET_MS)} |")
    for label, pipeline, keyword, value in CASES:
        for kind, call in (("defaults", f'build("{pipeline}")'),
                           ("keyword", f'build("{pipeline}", {keyword}="{value}")')):
            cxx_ns, python_ns = calls[f"BuildCall/{label}-{kind}"]
            target_ns = CALL_RATIO_TARGET * cxx_ns + CALL_SLACK_NS
            print(f"| {call} / C++ | {cxx_ns / 1e3:.2f} us C++ | {python_ns / 1e3:.2f} us "
                  f"({python_ns / cxx_ns:.2f}x) | <= {target_ns / 1e3:.2f} us "
                  f"({CALL_RATIO_TARGET:g}x + {CALL_SLACK_NS / 1e3:g} us) "
                  f"| {mark(python_ns <= target_ns)} |")


if __name__ == "__main__":
    main()
