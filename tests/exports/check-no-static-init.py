#!/usr/bin/env python3
"""Fails when a shared library would run code of its own when it is loaded.

Usage: check-no-static-init.py LIBRARY.so...

Each entry of a library's .init_array (and .ctors, for older toolchains) is
resolved to the function it calls. The only ones allowed are the toolchain's:
the crtbegin entry frame_dummy, which every shared library carries, and the
module constructors that sanitizer and coverage instrumentation add
(asan.module_ctor, sancov.module_ctor_8bit_counters in a fuzz tree, and
the like), and libcrypto's probe of the processor, which the inspection
library holds where it links libcrypto from its static archive: the shared
libcrypto runs the same probe when it is loaded, so a host of the library
sees no new code at load time. A global constructor of ours shows up as another entry (GCC and
Clang name those functions _GLOBAL__sub_I_<file>), and so does any function
marked __attribute__((constructor)).
"""
import re
import subprocess
import sys

TOOLCHAIN_ENTRIES = {"frame_dummy", "OPENSSL_cpuid_setup"}
INSTRUMENTATION_ENTRY = re.compile(r"[a-z]+\.module_ctor(_[a-z0-9_]+)?")
ENTRY_SIZE = 8  # x86-64


def readelf(*args):
    return subprocess.run(["readelf", "-W"] + list(args), check=True, capture_output=True,
                          text=True).stdout


def sections(path):
    found = {}
    for line in readelf("-S", path).splitlines():
        match = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)", line)
        if match:
            found[match.group(1)] = (int(match.group(2), 16), int(match.group(4), 16),
                                     int(match.group(3), 16))
    return found


def stored_words(path, offset, size):
    """The words stored in the file at `offset`: where relative relocations
    are packed (RELR), each entry holds its target's link-time address."""
    with open(path, "rb") as image:
        image.seek(offset)
        data = image.read(size)
    return [int.from_bytes(data[i:i + ENTRY_SIZE], "little") for i in range(0, size, ENTRY_SIZE)]


def relocation_targets(path):
    """Relocated address -> (target address or None, target symbol or None)."""
    targets = {}
    for line in readelf("-r", path).splitlines():
        fields = line.split()
        if len(fields) < 4 or not re.fullmatch(r"[0-9a-f]{8,16}", fields[0]):
            continue
        offset, kind = int(fields[0], 16), fields[2]
        if kind.endswith("_RELATIVE"):
            targets[offset] = (int(fields[3], 16), None)
        elif len(fields) >= 5:
            targets[offset] = (None, fields[4])
    return targets


def functions_by_address(path):
    names = {}
    for line in readelf("-s", path).splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[3] == "FUNC" and re.fullmatch(r"[0-9a-f]+", fields[1]):
            names.setdefault(int(fields[1], 16), set()).add(fields[7].split("@")[0])
    return names


def check(path):
    problems = []
    found = sections(path)
    targets = relocation_targets(path)
    functions = functions_by_address(path)
    for section in (".init_array", ".ctors"):
        if section not in found:
            continue
        address, size, offset = found[section]
        stored = stored_words(path, offset, size)
        for index, entry in enumerate(range(address, address + size, ENTRY_SIZE)):
            target, symbol = targets.get(entry, (stored[index] or None, None))
            names = {symbol} if symbol else functions.get(target, set())
            if names & TOOLCHAIN_ENTRIES or any(INSTRUMENTATION_ENTRY.fullmatch(n) for n in names):
                continue
            shown = ", ".join(sorted(names)) or ("address 0x%x" % target if target is not None
                                                 else "an unrelocated entry")
            problems.append("%s runs %s at load time" % (section, shown))
    for names in functions.values():
        for name in sorted(names):
            if name.startswith(("_GLOBAL__sub_I", "_GLOBAL__I_")):
                problems.append("has the global constructor %s" % name)
    return sorted(set(problems))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    failed = False
    for path in sys.argv[1:]:
        problems = check(path)
        for problem in problems:
            print("%s: %s" % (path, problem))
        if problems:
            failed = True
        else:
            print("%s: no static initializers" % path)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
