"""check-layer-apart.py on small cases: a library that needs the layer above, or a source that
includes one of its headers, fails the check; neither passes."""

import contextlib
import importlib.util
import io
import shutil
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
found = importlib.util.spec_from_file_location("check_layer_apart", HERE / "check-layer-apart.py")
check_layer_apart = importlib.util.module_from_spec(found)
found.loader.exec_module(check_layer_apart)

# readelf itself is a program that needs the C library.
PROGRAM = shutil.which("readelf")

CASES = [
    ("Apart", '#include "below/Header.h"\n', "libnothing", 0),
    ("IncludesAHeaderAbove", '#include "above/Header.h"\n', "libnothing", 1),
    ("IncludesAHeaderAboveInAngles", "  #  include <above/Header.h>\n", "libnothing", 1),
    ("AMentionIsNoInclude", "// registered in above/Header.h\n", "libnothing", 0),
    ("NeedsTheLibraryAbove", "", "libc", 1),
]


class LayerApartTest(unittest.TestCase):
    def test_each_case(self):
        for name, source, above_library, status in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                (Path(scratch) / "File.cpp").write_text(source, encoding="utf-8")
                with contextlib.redirect_stderr(io.StringIO()):
                    found = check_layer_apart.main([PROGRAM, scratch, above_library, "above"])
                self.assertEqual(found, status)


if __name__ == "__main__":
    unittest.main()
