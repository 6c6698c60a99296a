#!/usr/bin/env python3
"""Prints the benchmark table from the JSON output of vgp_bench.

Usage: report.py RESULTS.json [--rounds DIR [--before-name NAME]]

Every figure is the median over the run's repetitions (or the single run
when there were none); every ratio is taken within this one run. With
--rounds, a directory of before-N.json and after-N.json (rounds in which an
earlier revision's benchmarks and this tree's ran in turn on the same CPU),
the report closes with the registry invocation's ratio to its floor before
and after: the median over the rounds of each round's ratio.
"""
import glob
import json
import os
import sys

TIME_TARGET = 2.0        # invocation time / floor-twin time
ALLOC_SLACK = 1.10       # invocation allocations / F
PER_PASS_TARGET = 2.0    # XeVM (build - floor) per pass / NVVM's
READ_TARGET = 2.0        # printed text read back / registry invocation, same pipeline
READ_ALLOC_SLACK = 1.25  # read-back allocations / F of the manager read
READ_MEMORY_TARGET = 40.0  # bytes of memory per byte of printed text, at 10 MB
SCALING_TARGET = 12.0    # parse time of 10x the text / parse time of the text

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
# Rows in this order; configurations the list does not know come after.
CONFIG_ORDER = ["nvvm", "rocdl", "xevm-workgroup", "xevm-subgroup", "xevm-lane"]
SHAPE_ORDER = ["long-value", "long-list"]


def ordered(names, order):
    known = [n for n in order if n in names]
    return known + sorted(n for n in names if n not in order)


def load(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for bench in data["benchmarks"]:
        if bench.get("error_occurred"):
            sys.exit("error: benchmark %s failed: %s" % (bench["name"], bench.get("error_message")))
        aggregate = bench.get("aggregate_name")
        if bench.get("run_type") == "aggregate" and aggregate != "median":
            continue
        name = bench["run_name"].replace("/manual_time", "")
        if name in runs and aggregate != "median":
            continue  # keep the median when both kinds are present
        # Batched benchmarks time a batch of fresh records per iteration.
        bench["ns"] = bench["real_time"] * UNIT_NS[bench["time_unit"]] / bench.get("records", 1)
        runs[name] = bench
    return data.get("context", {}), runs


def mark(ok):
    return "ok" if ok else "MISSED"


def ratio(value):
    return "%.2fx" % value


def target_row(targets, missed, measurement, measured, target, ok, what_missed):
    """One row of the targets table; a missed one is also named in `missed`."""
    targets.append([measurement, measured, target, mark(ok)])
    if not ok:
        missed.append(what_missed)


def markdown(heading, rows):
    print(heading)
    print("| measurement | measured | target | result |")
    print("|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


def table(header, rows):
    widths = [max(len(str(cell)) for cell in column) for column in zip(header, *rows)]
    def line(cells):
        return "  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w)
                         for i, (c, w) in enumerate(zip(cells, widths)))
    out = [line(header), line(["-" * w for w in widths])]
    out += [line(row) for row in rows]
    return "\n".join(out)


def invocation_ratios(runs):
    """Each configuration's registry invocation time over its floor's."""
    ratios = {}
    for name, bench in runs.items():
        config = name.split("/", 1)[1] if name.startswith("Invoke/") else None
        if config and "Floor/" + config in runs:
            ratios[config] = bench["ns"] / runs["Floor/" + config]["ns"]
    return ratios


def median(values):
    ordered_values = sorted(values)
    middle = len(ordered_values) // 2
    if len(ordered_values) % 2:
        return ordered_values[middle]
    return (ordered_values[middle - 1] + ordered_values[middle]) / 2.0


def round_ratios(directory, side):
    """Per configuration, the ratios of every round of one side."""
    per_config = {}
    paths = sorted(glob.glob(os.path.join(directory, "%s-*.json" % side)))
    for path in paths:
        for config, value in invocation_ratios(load(path)[1]).items():
            per_config.setdefault(config, []).append(value)
    return per_config, len(paths)


def print_before_and_after(before_name, directory):
    before, before_rounds = round_ratios(directory, "before")
    after, after_rounds = round_ratios(directory, "after")
    configs = ordered(set(before) | set(after), CONFIG_ORDER)
    rows = []
    for config in configs:
        old = median(before[config]) if config in before else None
        new = median(after[config]) if config in after else None
        rows.append([config, ratio(old) if old else "-", ratio(new) if new else "-",
                     "%+.0f%%" % (100.0 * (new - old) / old) if old and new else "-"])
    print("Before and after: registry invocation / floor, median of %d rounds in which %s and "
          "this tree ran in turn on this CPU" % (min(before_rounds, after_rounds), before_name))
    print(table(["configuration", "before (%s)" % before_name, "after", "change"], rows))


def parse_arguments(argv):
    results, rounds, before_name = None, None, "before"
    rest = list(argv)
    while rest:
        argument = rest.pop(0)
        if argument in ("--rounds", "--before-name") and rest:
            value = rest.pop(0)
            if argument == "--rounds":
                rounds = value
            else:
                before_name = value
        elif results is None and not argument.startswith("--"):
            results = argument
        else:
            sys.exit(__doc__)
    if results is None:
        sys.exit(__doc__)
    return results, rounds, before_name


def main():
    results, rounds, before_name = parse_arguments(sys.argv[1:])
    context, runs = load(results)
    configs = ordered({name.split("/", 1)[1] for name in runs if name.startswith("Invoke/")},
                      CONFIG_ORDER)
    repetitions = max((b.get("repetitions", 1) for b in runs.values()), default=1)

    print("Registry invocation (construct record + parse + build + destroy the manager;")
    print("lookup excluded) against its allocation-floor twin. Median of %d runs." % repetitions)
    if context:
        print("Host: %s x %.0f MHz, load average %s; Google Benchmark library: %s build." % (
            context.get("num_cpus", "?"), context.get("mhz_per_cpu", 0),
            " ".join("%.2f" % x for x in context.get("load_avg", [])),
            context.get("library_build_type", "?")))
    print()
    rows = []
    missed = []
    targets = []
    for config in configs:
        invoke, floor = runs["Invoke/" + config], runs["Floor/" + config]
        by_name = runs.get("InvokeByName/" + config)
        f = floor["F"]
        time_ratio = invoke["ns"] / floor["ns"]
        alloc_ratio = invoke["allocs"] / f
        time_ok, alloc_ok = time_ratio <= TIME_TARGET, alloc_ratio <= ALLOC_SLACK
        target_row(targets, missed, "registry invocation / floor, %s" % config, ratio(time_ratio),
                   "<= %s" % ratio(TIME_TARGET), time_ok, "%s time" % config)
        target_row(targets, missed, "registry invocation allocations / F, %s" % config,
                   "%.2f F" % alloc_ratio, "<= %.2f F" % ALLOC_SLACK, alloc_ok,
                   "%s allocations" % config)
        rows.append([
            config, "%d" % floor["F_passes"],
            "%.0f" % invoke["ns"], "%.0f" % floor["ns"],
            "%.2f %s" % (time_ratio, mark(time_ok)),
            "%.1f" % invoke["allocs"], "%d" % f,
            "%.2f %s" % (alloc_ratio, mark(alloc_ok)),
            "%.0f" % by_name["ns"] if by_name else "-",
        ])
    print(table(["configuration", "passes", "invoke ns", "floor ns",
                 "time ratio (<=%.2f)" % TIME_TARGET, "invoke allocs", "F",
                 "alloc ratio (<=%.2f)" % ALLOC_SLACK, "by name ns"], rows))
    print()
    print("F = passes + nested managers + entry storage + strings + lists:")
    rows = []
    for config in configs:
        floor = runs["Floor/" + config]
        rows.append([config, "%d" % floor["F"], "%d" % floor["F_passes"], "%d" % floor["F_nested"],
                     "%d" % floor["F_storage"], "%d" % floor["F_strings"],
                     "%d" % floor["F_lists"]])
    print(table(["configuration", "F", "passes", "nested", "storage", "strings", "lists"], rows))
    print()

    print("Steps, ns (allocations):")
    rows = []
    for config in configs:
        pipeline = config.split("-", 1)[0]
        def cell(name):
            bench = runs.get(name)
            return "%.0f (%.0f)" % (bench["ns"], bench["allocs"]) if bench else "-"
        rows.append([config, cell("ConstructRecord/" + pipeline), cell("Parse/" + config),
                     cell("Build/" + config), cell("WalkPassManager/" + config),
                     cell("PrintPassManager/" + config), cell("PrintRecord/" + pipeline)])
    print(table(["configuration", "construct record", "parse", "build", "walk manager",
                 "print manager", "print record"], rows))
    print()

    print("Where the invocation's time beyond its floor goes, ns (the steps measured alone;")
    print("'rest' is what the steps do not show when run together: the registry's calls,")
    print("caches shared between the steps):")
    rows = []
    for config in configs:
        pipeline = config.split("-", 1)[0]
        names = ["Invoke/" + config, "Floor/" + config, "ConstructRecord/" + pipeline,
                 "Parse/" + config, "Build/" + config]
        if not all(name in runs for name in names):
            continue
        invoke, floor, record, parse, build = (runs[name]["ns"] for name in names)
        rows.append([config, "%.0f" % (invoke - floor), "%.0f" % record, "%.0f" % parse,
                     "%.0f" % (build - floor), "%.0f" % (invoke - record - parse - build)])
    print(table(["configuration", "invoke - floor", "record (construct + destroy)", "parse",
                 "build - floor", "rest"], rows))
    print()

    def build_over_floor_per_pass(config):
        build, floor = runs.get("Build/" + config), runs.get("Floor/" + config)
        if not build or not floor:
            return None
        return (build["ns"] - floor["ns"]) / floor["F_passes"]

    print("Build beyond its floor, per pass, ns:")
    nvvm_per_pass = build_over_floor_per_pass("nvvm")
    rows = []
    for config in configs:
        per_pass = build_over_floor_per_pass(config)
        if per_pass is None:
            continue
        row = [config, "%.1f" % per_pass]
        if config.startswith("xevm") and nvvm_per_pass:
            relative = per_pass / nvvm_per_pass
            target_row(targets, missed, "XeVM build - floor per pass / NVVM's, %s" % config,
                       ratio(relative), "<= %s" % ratio(PER_PASS_TARGET),
                       relative <= PER_PASS_TARGET, "%s build per pass" % config)
            row.append(ratio(relative))
        else:
            row.append("-")
        rows.append(row)
    print(table(["configuration", "build - floor per pass", "/ nvvm's"], rows))
    print()

    print("Parse scaling (XeVM record, fresh record per parse), ns:")
    shapes = ordered({name.split("/")[1] for name in runs if name.startswith("ParseScaling/")},
                     SHAPE_ORDER)
    rows = []
    for shape in shapes:
        sizes = sorted(int(n.split("/")[2]) for n in runs if n.startswith("ParseScaling/%s/" % shape))
        times = [runs["ParseScaling/%s/%d" % (shape, s)]["ns"] for s in sizes]
        ratios = []
        for (small, t_small), (large, t_large) in zip(zip(sizes, times), zip(sizes[1:], times[1:])):
            per_10x = (t_large / t_small) * (10.0 * small / large)  # normalised to 10x text
            ok = per_10x <= SCALING_TARGET
            target_row(targets, missed, "option-text parse, %s, %d -> %d KiB" % (
                shape, small // 1024, large // 1024), "%.2f" % per_10x,
                "<= %.0f per 10x" % SCALING_TARGET, ok,
                "%s scaling %d->%d" % (shape, small, large))
            ratios.append("%.2f %s" % (per_10x, mark(ok)))
        rows.append([shape] + ["%.0f" % t for t in times] + ratios)
    if rows:
        sizes = sorted(int(n.split("/")[2]) for n in runs if n.startswith("ParseScaling/%s/" % shapes[0]))
        kib = ["%d KiB" % (s // 1024) for s in sizes]
        header = ["shape"] + kib + ["%s->%s (<=12)" % (a, b) for a, b in zip(kib, kib[1:])]
        print(table(header, rows))
    print()

    print("Printed pipeline read back (parsePassPipeline of the text the build prints, into a")
    print("fresh manager, destroyed) next to the registry invocation of the same pipeline:")
    rows = []
    for config in configs:
        parse = runs.get("ParsePrinted/" + config)
        if not parse:
            continue
        invoke = runs.get("Invoke/" + config)
        by_name = runs.get("InvokeByName/" + config)
        alloc_ratio = parse["allocs"] / parse["F"]
        alloc_ok = alloc_ratio <= READ_ALLOC_SLACK
        if not alloc_ok:
            missed.append("%s printed-text allocations" % config)
        if invoke:
            read_ratio = parse["ns"] / invoke["ns"]
            target_row(targets, missed, "printed text read back / registry invocation, %s" % config,
                       ratio(read_ratio), "<= %s" % ratio(READ_TARGET), read_ratio <= READ_TARGET,
                       "%s read back time" % config)
        rows.append([config, "%d" % parse["bytes"], "%.0f" % parse["ns"],
                     "%.0f" % invoke["ns"] if invoke else "-",
                     "%.0f" % by_name["ns"] if by_name else "-",
                     "%.1f" % parse["allocs"], "%d" % parse["F"],
                     "%.2f %s" % (alloc_ratio, mark(alloc_ok))])
    if rows:
        print(table(["configuration", "bytes", "read back ns", "invoke ns", "by name ns",
                     "allocs", "F", "alloc ratio (<=%.2f)" % READ_ALLOC_SLACK], rows))
    scaling = sorted(int(n.split("/")[1]) for n in runs if n.startswith("ParsePrintedScaling/"))
    if scaling:
        print()
        print("Printed XeVM workgroup pipeline with its elements K times, ns:")
        times = [runs["ParsePrintedScaling/%d" % k]["ns"] for k in scaling]
        ratios = []
        for (small, t_small), (large, t_large) in zip(zip(scaling, times),
                                                      zip(scaling[1:], times[1:])):
            per_10x = (t_large / t_small) * (10.0 * small / large)
            ok = per_10x <= SCALING_TARGET
            target_row(targets, missed, "printed text read back, %dx -> %dx its elements" % (
                small, large), "%.2f" % per_10x, "<= %.0f per 10x" % SCALING_TARGET, ok,
                "printed-text scaling %dx->%dx" % (small, large))
            ratios.append("%.2f %s" % (per_10x, mark(ok)))
        header = ["K=%d" % k for k in scaling] + ["%dx->%dx (<=12)" % (a, b)
                                                 for a, b in zip(scaling, scaling[1:])]
        print(table(header, [["%.0f" % t for t in times] + ratios]))
    print()

    # Memory of reading: ReadingMemory/S reads a text of shape S into one
    # manager and reports "bytes" (the text's size) and "heap_per_byte" (the
    # heap the read manager holds per byte of it). The target is the printed
    # text's; the bare names' figure is the manager their passes need, shown
    # beside it without a target.
    printed = runs.get("ReadingMemory/printed-xevm")
    if printed and "heap_per_byte" in printed and "bytes" in printed:
        per_byte = printed["heap_per_byte"]
        target_row(targets, missed, "heap held after reading printed text, per byte, at %.0f MB" % (
            printed["bytes"] / 1e6), "%.1f" % per_byte, "<= %.0f" % READ_MEMORY_TARGET,
            per_byte <= READ_MEMORY_TARGET, "read memory per byte")
    else:
        targets.append(["heap held after reading printed text, per byte, at 10 MB", "not measured",
                        "<= %.0f" % READ_MEMORY_TARGET, "MISSED (not measured)"])
        missed.append("read memory per byte (not measured)")
    names = runs.get("ReadingMemory/xevm-names")
    if names and "heap_per_byte" in names and "heap_per_pass" in names:
        targets.append(["heap held after reading bare XeVM names, per byte (per pass), at %.0f MB" % (
            names["bytes"] / 1e6), "%.1f (%.0f)" % (names["heap_per_byte"], names["heap_per_pass"]),
            "none: each name builds its passes", "-"])

    pin = os.environ.get("VGP_BENCH_PIN_CPU")
    markdown("Targets of the data model (medians of %d repetitions%s)" % (
        repetitions, ", pinned to CPU %s" % pin if pin else ""), targets)
    print()
    if missed:
        print("Targets missed in this run: " + ", ".join(missed))
    else:
        print("Every target met in this run.")
    if rounds:
        print()
        print_before_and_after(before_name, rounds)


if __name__ == "__main__":
    main()
