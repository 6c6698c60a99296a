"""Fails when a layer reaches up into one above it: when the shared library needs the other's
library (a NEEDED entry), or when a file of the layer's sources includes one of its headers.

usage: check-layer-apart.py LIBRARY SOURCE-DIRECTORY ABOVE-LIBRARY-NAME ABOVE-HEADER-FOLDER
  e.g. check-layer-apart.py libvgp_inspection.so inspection/ libgpu_pipelines gpu_pipelines
"""

import re
import subprocess
import sys
from pathlib import Path


def needed(library: str):
    dynamic = subprocess.run(["readelf", "-d", library], check=True, capture_output=True,
                             text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)


def main(arguments) -> int:
    if len(arguments) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    library, sources, above_library, above_headers = arguments
    include = re.compile(r'^\s*#\s*include\s*[<"]' + re.escape(above_headers) + "/", re.M)
    problems = [f"{library} needs {name}" for name in needed(library)
                if name.startswith(above_library + ".so")]
    for path in sorted(Path(sources).rglob("*")):
        if path.is_file() and include.search(path.read_text(encoding="utf-8", errors="replace")):
            problems.append(f"{path} includes a header of {above_headers}/")
    for problem in problems:
        print(f"error: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
