#!/usr/bin/env python3
"""Every JSON document of the tool is valid against the schema its format names.

    check_documents.py --tool TOOL --schemas DIR

Runs the tool on a table of requests, ordinary and hostile (invalid UTF-8,
control bytes, quotes and braces, text over several lines, refusals of each
kind), each with --format=json, and checks that standard output holds one
JSON document whose "format" is the kind the request gives, that it is valid
against DIR/KIND.schema.json (JSON Schema 2020-12), and that the exit status
is the one the request has without --format=json. Checks too that every
schema in DIR is a valid schema, names its own kind, shares each definition
it has with the other schemas word for word, and is met by some request.

Within one format version a later release may add keys: every object of
every schema allows keys it does not list ("additionalProperties": true),
so that a program that pins this release's schemas still reads a later
release's documents. The documents of this release hold exactly the keys
the schemas list: each is checked, too, against the schema with every such
object closed. And the rule itself is checked: each kind's document with a
key added to every object is valid against its schema and invalid against
the closed one.
Works with the jsonschema of Debian and with later ones.
"""

import argparse
import json
import subprocess
import sys
from pathlib import Path
from typing import Dict, List, Optional, Tuple

import jsonschema

FORMAT_PREFIX = "vorn-gpu-pipelines/"

NVVM = b"gpu-lower-to-nvvm-pipeline"
ROCDL = b"gpu-lower-to-rocdl-pipeline"
XEVM = b"gpu-lower-to-xevm-pipeline"


def pipeline(name: bytes, options: bytes) -> bytes:
    return name + b"{" + options + b"}"


# Option texts that give every writer bytes to carry: invalid UTF-8 (a lone
# byte, a sequence cut short, a surrogate, beyond U+10FFFF), controls,
# quotes, backslashes and braces, a long value.
HOSTILE_OPTION_TEXTS = [
    (b"bytes", NVVM, b"cubin-chip=\xff\xfe\x80 cubin-features=\x01\x02", b"cubin-chip"),
    (b"cut-short", NVVM, b"cubin-format=\xe2\x82 ptxas-cmd-options='a\"b'", b"cubin-format"),
    (b"surrogate", ROCDL, b"chip=\xed\xa0\x80 features=\xf4\x90\x80\x80", b"features"),
    (b"escape", ROCDL, b"chip=\x1b[2J rocdl-cmd-options={a\\b \"c\"}", b"chip"),
    (b"list-bytes", XEVM, b"zebin-chip='q\"' math-extend-extra-types={\xc3,\xe2\x82,{x y}}",
     b"math-extend-extra-types"),
    (b"long", NVVM, b"cubin-chip=" + b"sm_9" * 500, b"cubin-chip"),
    (b"lines", XEVM, b"\n  xegpu-op-level=Lane\n  opt-level=4294967295\n", b"opt-level"),
]

Request = Tuple[str, List[bytes], str, int]

#: The key the additions rule adds to documents; no release has it.
ADDED_KEY = "addedByALaterRelease"


OPENNESS = ("additionalProperties", "unevaluatedProperties")


def object_schemas(schema: object):
    """Every object schema with "properties", or that says whether it takes other keys,
    within ``schema``, outermost first."""
    if isinstance(schema, dict):
        if "properties" in schema or any(key in schema for key in OPENNESS):
            yield schema
        for value in schema.values():
            yield from object_schemas(value)
    elif isinstance(schema, list):
        for value in schema:
            yield from object_schemas(value)


def closed(schema: dict) -> dict:
    """A copy of ``schema`` in which every object allows only the keys it lists."""
    copy = json.loads(json.dumps(schema))
    for described in object_schemas(copy):
        for key in OPENNESS:
            if described.get(key) is True:
                described[key] = False
    return copy


def with_added_keys(document: object) -> object:
    """``document`` with ADDED_KEY in every object, as a later release might add one."""
    if isinstance(document, dict):
        grown = {key: with_added_keys(value) for key, value in document.items()}
        grown[ADDED_KEY] = "a value this release does not know"
        return grown
    if isinstance(document, list):
        return [with_added_keys(value) for value in document]
    return document


def requests() -> List[Request]:
    """(name, arguments, kind of the document, exit status)."""
    table: List[Request] = [
        ("list", [b"list"], "list", 0),
        ("passes", [b"passes"], "passes", 0),
        ("pass-with-record", [b"passes", b"gpu-nvvm-attach-target"], "pass", 0),
        ("pass-with-list-fields", [b"passes", b"math-extend-to-supported-types"], "pass", 0),
        ("pass-without-record", [b"passes", b"cse"], "pass", 0),
        ("unknown-pass", [b"passes", b"cse\x1b[2J"], "error", 2),
        ("unknown-pipeline-options", [b"options", b"gpu-lower-to-cuda-pipeline"], "error", 2),
        ("general-text-print", [b"print", b"cse,gpu.module(canonicalizer)," + ROCDL], "print", 0),
        ("build-notes", [b"build", pipeline(NVVM, b"cubin-chip=sm90 cubin-format=fatbn "
                                                  b"index-bitwidth=4294967360")], "build", 0),
        ("build-missing-chip", [b"build", ROCDL], "build", 0),
        ("build-notes-inside-a-text",
         [b"build", b"cse,\n  gpu.module(" + pipeline(ROCDL, b"chip=") + b"),"
                    + pipeline(NVVM, b"cubin-chip=sm90")], "build", 0),
        ("build-general-text", [b"build", b"builtin.module(cse,gpu.module(canonicalizer))"],
         "build", 0),
        ("build-invalid-value", [b"build", pipeline(NVVM, b"opt-level=abc")], "error", 1),
        ("build-unknown-name", [b"build", b"gpu-lower-to-cuda-pipeline"], "error", 2),
        ("build-unbalanced", [b"build", NVVM + b"{cubin-chip=sm_90"], "error", 1),
        ("build-error-on-a-later-line", [b"build", b"builtin.module(\n  cse,\n  nope\n)"],
         "error", 2),
        ("print-invalid-value", [b"print", pipeline(XEVM, b"use-64bit-index=maybe")], "error", 1),
        ("explain-changes-passes", [b"explain", pipeline(XEVM, b"xegpu-op-level=subgrup"),
                                    b"xegpu-op-level"], "explain", 0),
        ("explain-unknown-option", [b"explain", NVVM, b"cubin-chp\x07"], "error", 2),
        ("explain-general-text", [b"explain", b"cse", b"opt-level"], "error", 2),
        ("explain-invalid-value", [b"explain", pipeline(NVVM, b"opt-level=x"), b"opt-level"],
         "error", 1),
        ("diff-equal", [b"diff", NVVM, pipeline(NVVM, b"opt-level=2")], "diff", 0),
        ("diff-removed-and-changed", [b"diff", XEVM,
                                      pipeline(XEVM, b"xegpu-op-level=subgroup "
                                                     b"use-64bit-index=false")], "diff", 1),
        ("diff-added-with-notes", [b"diff", ROCDL, pipeline(NVVM, b"cubin-chip=sm90")], "diff", 1),
        ("diff-notes-inside-a-text", [b"diff", b"cse," + ROCDL, b"builtin.module(" + ROCDL + b")"],
         "diff", 1),
        ("diff-nesting", [b"diff", b"builtin.module(gpu.module(cse),gpu.module(cse))",
                          b"builtin.module(gpu.module(cse),func.func(),gpu.module(cse))"],
         "diff", 1),
        ("diff-refused", [b"diff", NVVM, pipeline(NVVM, b"cubin-chp=x")], "error", 2),
        ("fingerprint", [b"fingerprint", pipeline(XEVM, b"zebin-chip=PVC")], "fingerprint", 0),
        ("fingerprint-refused", [b"fingerprint", pipeline(ROCDL, b"wave64=maybe")], "error", 1),
    ]
    for name in (NVVM, ROCDL, XEVM):
        short = name.decode().split("-")[3]
        table.append((f"options-{short}", [b"options", name], "options", 0))
        table.append((f"print-{short}", [b"print", name], "print", 0))
        table.append((f"build-{short}", [b"build", name], "build", 0))
        table.append((f"fingerprint-{short}", [b"fingerprint", name], "fingerprint", 0))
    # One option of each type.
    for option in (b"kernel-bare-ptr-calling-convention", b"opt-level", b"index-bitwidth",
                   b"cubin-format"):
        table.append((f"explain-nvvm-{option.decode()}", [b"explain", NVVM, option], "explain", 0))
    for option in (b"opt-level", b"unsupported-source-types", b"zebin-chip"):
        table.append((f"explain-xevm-{option.decode()}", [b"explain", XEVM, option], "explain", 0))
    for label, name, options, option in HOSTILE_OPTION_TEXTS:
        text = pipeline(name, options)
        tag = label.decode()
        table += [
            (f"hostile-{tag}-print", [b"print", text], "print", 0),
            (f"hostile-{tag}-build", [b"build", text], "build", 0),
            (f"hostile-{tag}-explain", [b"explain", text, option], "explain", 0),
            (f"hostile-{tag}-diff", [b"diff", text, NVVM], "diff", 1),
            (f"hostile-{tag}-fingerprint", [b"fingerprint", text], "fingerprint", 0),
            (f"hostile-{tag}-refused", [b"build", text + b"}"], "error", 1),
        ]
    return table


class Checker:
    def __init__(self, tool: Path, schema_dir: Path) -> None:
        self.tool = tool
        self.schemas: Dict[str, dict] = {}
        self.failures: List[str] = []
        self.met: Dict[str, int] = {}
        # The first document of each kind, for the additions rule.
        self.first: Dict[str, dict] = {}
        for path in sorted(schema_dir.glob("*.schema.json")):
            kind = path.name[: -len(".schema.json")]
            self.schemas[kind] = json.loads(path.read_text(encoding="utf-8"))

    def fail(self, message: str) -> None:
        self.failures.append(message)

    def check_schemas(self) -> None:
        if not self.schemas:
            self.fail("no schema found")
        shared: Dict[str, Tuple[str, dict]] = {}
        for kind, schema in self.schemas.items():
            try:
                jsonschema.Draft202012Validator.check_schema(schema)
            except jsonschema.SchemaError as error:
                self.fail(f"{kind}.schema.json is no valid schema: {error.message}")
            if schema.get("$schema") != "https://json-schema.org/draft/2020-12/schema":
                self.fail(f"{kind}.schema.json does not declare JSON Schema 2020-12")
            named = schema.get("properties", {}).get("format", {}).get("const")
            if named != f"{FORMAT_PREFIX}{kind}/1":
                self.fail(f"{kind}.schema.json describes the format {named!r}")
            # A definition is closed, or not, where it is used: a note of diff
            # adds "side" to the shared note.
            definitions = [id(definition) for definition in schema.get("$defs", {}).values()]
            for described in object_schemas(schema):
                if id(described) in definitions:
                    continue
                if not any(described.get(key) is True for key in OPENNESS) or any(
                        described.get(key) is False for key in OPENNESS):
                    self.fail(f"{kind}.schema.json has an object that does not allow the keys "
                              f"a later release may add: {sorted(described.get('properties', {}))}")
            for name, definition in schema.get("$defs", {}).items():
                first = shared.setdefault(name, (kind, definition))
                if first[1] != definition:
                    self.fail(f"$defs/{name} of {kind}.schema.json differs from that of "
                              f"{first[0]}.schema.json")

    def run(self, arguments: List[bytes]) -> subprocess.CompletedProcess:
        return subprocess.run([bytes(self.tool), *arguments], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, check=False)

    def document(self, name: str, output: bytes) -> Optional[dict]:
        try:
            text = output.decode("utf-8")
        except UnicodeDecodeError as error:
            self.fail(f"{name}: standard output is not UTF-8: {error}")
            return None
        if not text.endswith("}\n"):
            self.fail(f"{name}: standard output is not one JSON object and a newline: "
                      f"{text[-60:]!r}")
            return None
        try:
            return json.loads(text)
        except json.JSONDecodeError as error:
            self.fail(f"{name}: standard output is not JSON: {error}")
            return None

    def check_request(self, name: str, arguments: List[bytes], kind: str, status: int) -> None:
        as_text = self.run(arguments)
        as_json = self.run([*arguments, b"--format=json"])
        if as_text.returncode != status or as_json.returncode != status:
            self.fail(f"{name}: exit status {as_text.returncode} as text and "
                      f"{as_json.returncode} as JSON, expected {status}: "
                      f"{as_json.stderr.decode(errors='replace')}")
        if as_json.stderr != as_text.stderr:
            self.fail(f"{name}: standard error differs between the formats")
        document = self.document(name, as_json.stdout)
        if document is None:
            return
        expected_format = f"{FORMAT_PREFIX}{kind}/1"
        if document.get("format") != expected_format:
            self.fail(f"{name}: format {document.get('format')!r}, expected {expected_format!r}")
            return
        schema = self.schemas.get(kind)
        if schema is None:
            self.fail(f"{name}: no schema for the kind {kind!r}")
            return
        self.met[kind] = self.met.get(kind, 0) + 1
        self.first.setdefault(kind, document)
        # Valid as a consumer reads it, and with exactly the keys listed.
        for checked in (schema, closed(schema)):
            validator = jsonschema.Draft202012Validator(checked)
            for error in sorted(validator.iter_errors(document), key=lambda e: list(e.path)):
                path = "/".join(str(part) for part in error.path)
                self.fail(f"{name}: /{path}: {error.message[:300]}")
        if kind == "error":
            self.check_error(name, arguments, document["error"], as_text)

    def check_error(self, name: str, arguments: List[bytes], error: dict,
                    as_text: subprocess.CompletedProcess) -> None:
        if as_text.stdout:
            self.fail(f"{name}: a refusal as text wrote to standard output")
        report = as_text.stderr.decode("utf-8", errors="replace")
        if error["message"] not in report:
            self.fail(f"{name}: the message {error['message']!r} is not in the report {report!r}")
        refused = [argument for argument in arguments if argument.decode("utf-8", "replace")
                   == error["text"]]
        if not refused:
            self.fail(f"{name}: the text {error['text']!r} is none of the arguments")
            return
        # Line and column counted here apart from the tool: by lines and by
        # characters before the offset, each byte of malformed UTF-8 one.
        before = refused[0][: error["offset"]]
        line = before.count(b"\n") + 1
        column = len(before.rsplit(b"\n", 1)[-1].decode("utf-8", errors="surrogateescape")) + 1
        if (error["line"], error["column"]) != (line, column):
            self.fail(f"{name}: offset {error['offset']} stands at {line}:{column}, "
                      f"not {error['line']}:{error['column']}")

    def check_additions_rule(self) -> None:
        for kind, document in self.first.items():
            grown = with_added_keys(document)
            schema = self.schemas[kind]
            if not jsonschema.Draft202012Validator(schema).is_valid(grown):
                self.fail(f"{kind}: a document with keys added is refused by its schema, so a "
                          "program that pins this release would refuse a later release's")
            if jsonschema.Draft202012Validator(closed(schema)).is_valid(grown):
                self.fail(f"{kind}: the closed schema takes keys it does not list")

    def check_all_met(self) -> None:
        for kind in self.schemas:
            if kind not in self.met:
                self.fail(f"no request gives a document of the kind {kind!r}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", type=Path, required=True)
    parser.add_argument("--schemas", type=Path, required=True)
    arguments = parser.parse_args()
    checker = Checker(arguments.tool, arguments.schemas)
    checker.check_schemas()
    table = requests()
    for name, request, kind, status in table:
        checker.check_request(name, request, kind, status)
    checker.check_all_met()
    checker.check_additions_rule()
    for failure in checker.failures:
        print(f"FAIL {failure}", file=sys.stderr)
    print(f"{len(table)} requests against {len(checker.schemas)} schemas: "
          f"{len(checker.failures)} failures")
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
