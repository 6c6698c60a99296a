#!/usr/bin/env python3
"""Fails unless the C interface's library exports exactly the functions its headers declare.

Usage: check-exports.py LIBRARY.so HEADER_DIR

Every defined dynamic symbol must be a function that a header declares with VGP_C_API (no C++
name, no helper, no name of another library), and every declared function must be exported.
"""
import pathlib
import re
import subprocess
import sys


def declared(header_dir):
    names = set()
    for header in pathlib.Path(header_dir).glob("*.h"):
        text = header.read_text()
        for declaration in re.findall(r"VGP_C_API\b[^;]*;", text):
            match = re.search(r"\b(vgp_\w+)\s*\(", declaration)
            if match:
                names.add(match.group(1))
    return names


def exported(library):
    output = subprocess.run(["nm", "-D", "--defined-only", library], check=True,
                            capture_output=True, text=True).stdout
    return {line.split()[-1] for line in output.splitlines() if line.strip()}


def main():
    library, header_dir = sys.argv[1], sys.argv[2]
    wanted, found = declared(header_dir), exported(library)
    status = 0
    for name in sorted(found - wanted):
        print(f"exported but declared in no header: {name}")
        status = 1
    for name in sorted(wanted - found):
        print(f"declared but not exported: {name}")
        status = 1
    if not wanted:
        print(f"no declarations under {header_dir}")
        status = 1
    print(f"{len(found)} exports, {len(wanted)} declared functions")
    return status


if __name__ == "__main__":
    sys.exit(main())
