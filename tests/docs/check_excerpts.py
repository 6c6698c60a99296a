"""Every C++ example of the given Markdown files is an excerpt of one of the source files, which
are built, so that the examples are compiled (and run) where their source is.

usage: check_excerpts.py [--language LANGUAGE] SOURCE... FILE.md...
  (the arguments ending in .md are the documents; LANGUAGE is the info string of the examples
  checked: cpp, the default, or c)
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from markdown_blocks import fenced_blocks  # noqa: E402


def main(arguments) -> int:
    language = "cpp"
    if arguments[:1] == ["--language"]:
        language, arguments = arguments[1], arguments[2:]
    paths = [Path(argument) for argument in arguments]
    sources = [path for path in paths if path.suffix != ".md"]
    documents = [path for path in paths if path.suffix == ".md"]
    texts = ["\n" + path.read_text(encoding="utf-8") for path in sources]
    checked, failures = 0, 0
    for document in documents:
        for block in fenced_blocks(document):
            if block.info[:1] != [language]:
                continue
            checked += 1
            # Whole lines of the source, not the tail of one.
            excerpt = "\n" + "\n".join(block.lines) + "\n"
            if not any(excerpt in text for text in texts):
                failures += 1
                print(f"{document}:{block.first_line}: this example is in none of "
                      f"{', '.join(map(str, sources))}")
    if checked == 0:
        print(f"no {language} examples in {', '.join(map(str, documents))}")
        return 1
    print(f"excerpts: {checked} {language} examples checked against {', '.join(map(str, sources))}, "
          f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
