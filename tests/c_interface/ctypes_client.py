"""A client of the C interface in Python's ctypes alone (no compiled extension): it walks
the whole surface of libvorn-gpu-pipelines-c and checks every output that the tool also
writes against the tool's, byte for byte.

usage: ctypes_client.py LIBRARY TOOL [PLUGIN]

LIBRARY is libvorn-gpu-pipelines-c.so.1, TOOL the vorn-gpu-pipelines program of the same
copy, PLUGIN a plugin to load through the interface (optional).
"""

import ctypes
import json
import subprocess
import sys
import unittest

LIBRARY, TOOL = sys.argv[1], sys.argv[2]
PLUGIN = sys.argv[3] if len(sys.argv) > 3 else None

OK, INVALID_TEXT, UNKNOWN_NAME, REFUSED_EDIT, NULL_ARGUMENT, INVALID_ARGUMENT = range(6)
DOCUMENT_BUILD, DOCUMENT_PRINT, DOCUMENT_FINGERPRINT = range(3)

NVVM = b"gpu-lower-to-nvvm-pipeline"
XEVM = b"gpu-lower-to-xevm-pipeline"


class String(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("size", ctypes.c_size_t)]

    def bytes(self):
        return ctypes.string_at(self.data, self.size) if self.size else b""


class Selector(ctypes.Structure):
    _fields_ = [("pass_", ctypes.c_char_p), ("pass_size", ctypes.c_size_t),
                ("step", ctypes.c_size_t)]


def by_step(number):
    return Selector(None, 0, number)


def by_pass(name):
    return Selector(name, len(name), 0)


lib = ctypes.CDLL(LIBRARY)
P = ctypes.c_void_p
PP = ctypes.POINTER(ctypes.c_void_p)
SIZE = ctypes.c_size_t
STR = ctypes.POINTER(String)
BUF = ctypes.POINTER(ctypes.c_void_p)
SP = ctypes.POINTER(ctypes.c_size_t)
IP = ctypes.POINTER(ctypes.c_int)

SIGNATURES = {
    "vgp_interface_version": (ctypes.c_uint, []),
    "vgp_c_library_version": (ctypes.c_char_p, []),
    "vgp_library_version": (ctypes.c_char_p, []),
    "vgp_status_name": (ctypes.c_char_p, [ctypes.c_int]),
    "vgp_string_free": (None, [P]),
    "vgp_error_destroy": (None, [P]),
    "vgp_error_status": (ctypes.c_int, [P, IP]),
    "vgp_error_kind": (ctypes.c_int, [P, STR]),
    "vgp_error_message": (ctypes.c_int, [P, STR]),
    "vgp_error_text": (ctypes.c_int, [P, STR]),
    "vgp_error_offset": (ctypes.c_int, [P, SP]),
    "vgp_error_line": (ctypes.c_int, [P, SP]),
    "vgp_error_column": (ctypes.c_int, [P, SP]),
    "vgp_error_report": (ctypes.c_int, [P, STR]),
    "vgp_error_json": (ctypes.c_int, [P, BUF, SP]),
    "vgp_register_library_pipelines": (ctypes.c_int, [PP]),
    "vgp_load_plugin": (ctypes.c_int, [ctypes.c_char_p, SIZE, PP, PP]),
    "vgp_plugin_destroy": (None, [P]),
    "vgp_plugin_path": (ctypes.c_int, [P, STR, PP]),
    "vgp_plugin_name": (ctypes.c_int, [P, STR, PP]),
    "vgp_plugin_version": (ctypes.c_int, [P, STR, PP]),
    "vgp_plugin_pipeline_count": (ctypes.c_int, [P, SP, PP]),
    "vgp_plugin_pipeline": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_plugin_pass_count": (ctypes.c_int, [P, SP, PP]),
    "vgp_plugin_pass": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_catalogue_create": (ctypes.c_int, [PP, PP]),
    "vgp_catalogue_destroy": (None, [P]),
    "vgp_catalogue_pipeline_count": (ctypes.c_int, [P, SP, PP]),
    "vgp_catalogue_pipeline_name": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_catalogue_pipeline_description": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_catalogue_pipeline_origin": (ctypes.c_int, [P, SIZE, STR, STR, PP]),
    "vgp_catalogue_pass_count": (ctypes.c_int, [P, SP, PP]),
    "vgp_catalogue_pass_name": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_catalogue_pass_summary": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_catalogue_pass_constructor": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_catalogue_pass_record": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_catalogue_pass_origin": (ctypes.c_int, [P, SIZE, STR, STR, PP]),
    "vgp_catalogue_pass_field_count": (ctypes.c_int, [P, SIZE, SP, PP]),
    "vgp_catalogue_pass_field": (ctypes.c_int, [P, SIZE, SIZE, STR, STR, STR, PP]),
    "vgp_options_create": (ctypes.c_int, [ctypes.c_char_p, SIZE, PP, PP]),
    "vgp_options_destroy": (None, [P]),
    "vgp_options_count": (ctypes.c_int, [P, SP, PP]),
    "vgp_options_name": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_options_type": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_options_description": (ctypes.c_int, [P, SIZE, STR, PP]),
    "vgp_options_default": (ctypes.c_int, [P, SIZE, IP, STR, PP]),
    "vgp_options_known_value_count": (ctypes.c_int, [P, SIZE, SP, PP]),
    "vgp_options_known_value": (ctypes.c_int, [P, SIZE, SIZE, STR, PP]),
    "vgp_options_known_pattern_count": (ctypes.c_int, [P, SIZE, SP, PP]),
    "vgp_options_known_pattern": (ctypes.c_int, [P, SIZE, SIZE, STR, PP]),
    "vgp_list_text": (ctypes.c_int, [BUF, SP, PP]),
    "vgp_list_json": (ctypes.c_int, [BUF, SP, PP]),
    "vgp_options_text": (ctypes.c_int, [P, BUF, SP, PP]),
    "vgp_options_json": (ctypes.c_int, [P, BUF, SP, PP]),
    "vgp_passes_text": (ctypes.c_int, [BUF, SP, PP]),
    "vgp_passes_json": (ctypes.c_int, [BUF, SP, PP]),
    "vgp_pass_text": (ctypes.c_int, [ctypes.c_char_p, SIZE, BUF, SP, PP]),
    "vgp_pass_json": (ctypes.c_int, [ctypes.c_char_p, SIZE, BUF, SP, PP]),
    "vgp_pipeline_read": (ctypes.c_int, [ctypes.c_char_p, SIZE, PP, PP]),
    "vgp_pipeline_build": (ctypes.c_int, [ctypes.c_char_p, SIZE, ctypes.c_char_p, SIZE, PP, PP]),
    "vgp_pipeline_destroy": (None, [P]),
    "vgp_pipeline_source": (ctypes.c_int, [P, STR, PP]),
    "vgp_pipeline_name": (ctypes.c_int, [P, STR, PP]),
    "vgp_pipeline_options": (ctypes.c_int, [P, STR, PP]),
    "vgp_pipeline_anchor": (ctypes.c_int, [P, STR, PP]),
    "vgp_pipeline_note_count": (ctypes.c_int, [P, SP, PP]),
    "vgp_pipeline_note": (ctypes.c_int, [P, SIZE, STR, STR, PP]),
    "vgp_pipeline_step_count": (ctypes.c_int, [P, SP, PP]),
    "vgp_pipeline_step": (ctypes.c_int, [P, SIZE, STR, STR, STR, STR, PP]),
    "vgp_pipeline_step_field_count": (ctypes.c_int, [P, SIZE, SP, PP]),
    "vgp_pipeline_step_field": (ctypes.c_int, [P, SIZE, SIZE, STR, STR, STR, PP]),
    "vgp_pipeline_print": (ctypes.c_int, [P, BUF, SP, PP]),
    "vgp_pipeline_dump": (ctypes.c_int, [P, BUF, SP, PP]),
    "vgp_pipeline_canonical_text": (ctypes.c_int, [P, BUF, SP, PP]),
    "vgp_pipeline_json": (ctypes.c_int, [P, ctypes.c_int, BUF, SP, PP]),
    "vgp_pipeline_fingerprint": (ctypes.c_int, [P, BUF, SP, PP]),
    "vgp_pipeline_canonical_form": (ctypes.c_int, [P, BUF, SP, PP]),
    "vgp_pipeline_equal": (ctypes.c_int, [P, P, IP, PP]),
    "vgp_pipeline_append_to": (ctypes.c_int, [P, P, PP]),
    "vgp_pipeline_without": (ctypes.c_int, [P, ctypes.POINTER(Selector), SIZE, PP, PP]),
    "vgp_pipeline_insert_before": (ctypes.c_int, [P, ctypes.POINTER(Selector), ctypes.c_char_p,
                                                  SIZE, PP, PP]),
    "vgp_pipeline_insert_after": (ctypes.c_int, [P, ctypes.POINTER(Selector), ctypes.c_char_p,
                                                 SIZE, PP, PP]),
    "vgp_pipeline_replace": (ctypes.c_int, [P, ctypes.POINTER(Selector), ctypes.c_char_p, SIZE,
                                            PP, PP]),
    "vgp_field_settings_create": (ctypes.c_int, [PP, PP]),
    "vgp_field_settings_destroy": (None, [P]),
    "vgp_field_settings_add_bool": (ctypes.c_int, [P, ctypes.c_char_p, SIZE, ctypes.c_int, PP]),
    "vgp_field_settings_add_int": (ctypes.c_int, [P, ctypes.c_char_p, SIZE, ctypes.c_int64, PP]),
    "vgp_field_settings_add_uint": (ctypes.c_int, [P, ctypes.c_char_p, SIZE, ctypes.c_uint64,
                                                   PP]),
    "vgp_field_settings_add_string": (ctypes.c_int, [P, ctypes.c_char_p, SIZE, ctypes.c_char_p,
                                                     SIZE, PP]),
    "vgp_field_settings_add_list": (ctypes.c_int, [P, ctypes.c_char_p, SIZE, STR, SIZE, PP]),
    "vgp_pipeline_with_fields": (ctypes.c_int, [P, ctypes.POINTER(Selector), P, PP, PP]),
    "vgp_diff_create": (ctypes.c_int, [P, P, PP, PP]),
    "vgp_diff_destroy": (None, [P]),
    "vgp_diff_equal": (ctypes.c_int, [P, IP, PP]),
    "vgp_diff_counts": (ctypes.c_int, [P, SP, SP, SP, PP]),
    "vgp_diff_steps": (ctypes.c_int, [P, SP, SP, PP]),
    "vgp_diff_nesting_differs": (ctypes.c_int, [P, IP, PP]),
    "vgp_diff_text": (ctypes.c_int, [P, BUF, SP, PP]),
    "vgp_diff_json": (ctypes.c_int, [P, BUF, SP, PP]),
    "vgp_explain": (ctypes.c_int, [P, ctypes.c_char_p, SIZE, PP, PP]),
    "vgp_explanation_destroy": (None, [P]),
    "vgp_explanation_changes_passes": (ctypes.c_int, [P, IP, PP]),
    "vgp_explanation_field_count": (ctypes.c_int, [P, SP, PP]),
    "vgp_explanation_text": (ctypes.c_int, [P, BUF, SP, PP]),
    "vgp_explanation_json": (ctypes.c_int, [P, BUF, SP, PP]),
}
for function, (result, arguments) in SIGNATURES.items():
    getattr(lib, function).restype = result
    getattr(lib, function).argtypes = arguments


class Failed(Exception):
    """A call that returned a status other than VGP_OK, with its error's details."""

    def __init__(self, status, kind, message, place, report, json):
        super().__init__(f"{lib.vgp_status_name(status).decode()} ({kind}): {message}")
        self.status, self.kind, self.message = status, kind, message
        self.text, self.offset, self.line, self.column = place
        self.report, self.json = report, json


def details(error):
    """The Failed that an error object describes; frees it."""
    try:
        status = ctypes.c_int()
        kind, message, report, text = String(), String(), String(), String()
        offset, line, column = ctypes.c_size_t(), ctypes.c_size_t(), ctypes.c_size_t()
        buffer, size = ctypes.c_void_p(), ctypes.c_size_t()
        for call, out in ((lib.vgp_error_status, status), (lib.vgp_error_kind, kind),
                          (lib.vgp_error_message, message), (lib.vgp_error_text, text),
                          (lib.vgp_error_offset, offset), (lib.vgp_error_line, line),
                          (lib.vgp_error_column, column), (lib.vgp_error_report, report)):
            assert call(error, ctypes.byref(out)) == OK
        assert lib.vgp_error_json(error, ctypes.byref(buffer), ctypes.byref(size)) == OK
        json = owned(buffer, size)
        return Failed(status.value, kind.bytes().decode(), message.bytes(),
                      (text.bytes(), offset.value, line.value, column.value), report.bytes(),
                      json)
    finally:
        lib.vgp_error_destroy(error)


def call(function, *arguments):
    """Calls a fallible function with an error out-parameter last; raises Failed."""
    error = ctypes.c_void_p()
    status = function(*arguments, ctypes.byref(error))
    if status != OK:
        assert error.value, f"{function.__name__} failed ({status}) without an error object"
        raise details(error)
    assert not error.value, f"{function.__name__} succeeded and left an error object"


def owned(buffer, size):
    try:
        data = ctypes.string_at(buffer.value, size.value) if size.value else b""
        assert ctypes.string_at(buffer.value + size.value, 1) == b"\0", "no NUL after the buffer"
        return data
    finally:
        lib.vgp_string_free(buffer)


def output(function, *arguments):
    """An owned buffer that `function` writes, as bytes."""
    buffer, size = ctypes.c_void_p(), ctypes.c_size_t()
    call(function, *arguments, ctypes.byref(buffer), ctypes.byref(size))
    return owned(buffer, size)


def view(function, *arguments):
    out = String()
    call(function, *arguments, ctypes.byref(out))
    return out.bytes()


def number(function, *arguments):
    out = ctypes.c_size_t()
    call(function, *arguments, ctypes.byref(out))
    return out.value


def flag(function, *arguments):
    out = ctypes.c_int()
    call(function, *arguments, ctypes.byref(out))
    return out.value


class Handle:
    """A handle that frees itself with its destroy function."""

    def __init__(self, value, destroy):
        self.value, self.destroy = value, destroy

    @property
    def _as_parameter_(self):
        return self.value

    def __del__(self):
        self.destroy(self.value)


def made(function, destroy, *arguments):
    out = ctypes.c_void_p()
    call(function, *arguments, ctypes.byref(out))
    return Handle(out.value, destroy)


def read(text):
    return made(lib.vgp_pipeline_read, lib.vgp_pipeline_destroy, text, len(text))


def build(name, options):
    return made(lib.vgp_pipeline_build, lib.vgp_pipeline_destroy, name, len(name), options,
                len(options))


def step_pass(pipeline, number_):
    parts = [String() for _ in range(4)]
    call(lib.vgp_pipeline_step, pipeline, number_, *map(ctypes.byref, parts))
    return parts[1].bytes()


def tool(*arguments, status=0):
    completed = subprocess.run([TOOL, "-q", *arguments], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, check=False)
    assert completed.returncode == status, (arguments, completed.returncode, completed.stderr)
    return completed.stdout


def tool_stderr(*arguments):
    return subprocess.run([TOOL, *arguments], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          check=False).stderr


TEXTS = [
    NVVM,
    b"gpu-lower-to-rocdl-pipeline{chip=gfx90a wave64=false}",
    b"gpu-lower-to-xevm-pipeline{xegpu-op-level=lane zebin-chip=pvc}",
    b"gpu-lower-to-nvvm-pipeline{cubin-chip=sm90}",
    b"cse,canonicalizer,gpu.module(convert-gpu-ops-to-nvvm-ops{index-type-bitwidth=32 string-list={a b},c})",
]


class Versions(unittest.TestCase):
    def test_versions_name_both_lines(self):
        self.assertGreaterEqual(lib.vgp_interface_version(), 1)
        self.assertEqual(lib.vgp_c_library_version().split(b".")[0], b"1")
        self.assertEqual(b"vorn-gpu-pipelines " + lib.vgp_library_version() + b"\n",
                         tool("--version"))

    def test_every_status_has_a_name(self):
        names = [lib.vgp_status_name(status) for status in range(9)]
        self.assertEqual(names[0], b"ok")
        self.assertEqual(len(set(names)), 9)
        self.assertEqual(lib.vgp_status_name(99), b"unknown-status")


class Catalogue(unittest.TestCase):
    def test_listings_are_the_tools(self):
        self.assertEqual(output(lib.vgp_list_text), tool("list"))
        self.assertEqual(output(lib.vgp_list_json), tool("list", "--format=json"))
        self.assertEqual(output(lib.vgp_passes_text), tool("passes"))
        self.assertEqual(output(lib.vgp_passes_json), tool("passes", "--format=json"))
        for name in (b"convert-index-to-quor", b"cse", b"gpu-nvvm-attach-target"):
            self.assertEqual(output(lib.vgp_pass_text, name, len(name)), tool("passes", name))
            self.assertEqual(output(lib.vgp_pass_json, name, len(name)),
                             tool("passes", name, "--format=json"))

    def test_catalogue_holds_what_list_and_passes_print(self):
        catalogue = made(lib.vgp_catalogue_create, lib.vgp_catalogue_destroy)
        listed = b""
        for index in range(number(lib.vgp_catalogue_pipeline_count, catalogue)):
            plugin, version = String(), String()
            call(lib.vgp_catalogue_pipeline_origin, catalogue, index, ctypes.byref(plugin),
                 ctypes.byref(version))
            origin = (b"plugin " + plugin.bytes() + b" " + version.bytes() if plugin.bytes()
                      else b"built in")
            listed += (view(lib.vgp_catalogue_pipeline_name, catalogue, index) + b"\n    " +
                       view(lib.vgp_catalogue_pipeline_description, catalogue, index) +
                       b"\n    origin: " + origin + b"\n")
        self.assertEqual(listed, tool("list"))
        passes = tool("passes").decode()
        count = number(lib.vgp_catalogue_pass_count, catalogue)
        self.assertEqual(count, sum(1 for line in passes.splitlines() if not line.startswith(" ")))
        plugin, version = String(), String()
        for index in range(count):
            name = view(lib.vgp_catalogue_pass_name, catalogue, index).decode()
            self.assertIn(name + "\n", passes)
            for function in (lib.vgp_catalogue_pass_summary, lib.vgp_catalogue_pass_constructor):
                self.assertIn(view(function, catalogue, index).decode(), passes)
            record = view(lib.vgp_catalogue_pass_record, catalogue, index)
            fields = number(lib.vgp_catalogue_pass_field_count, catalogue, index)
            self.assertEqual(fields == 0, record == b"" or fields == 0)
            call(lib.vgp_catalogue_pass_origin, catalogue, index, ctypes.byref(plugin),
                 ctypes.byref(version))
            self.assertEqual((plugin.bytes(), version.bytes()), (b"", b""))
            shown = tool("passes", name).decode()
            for field in range(fields):
                names = [String() for _ in range(3)]
                call(lib.vgp_catalogue_pass_field, catalogue, index, field,
                     *map(ctypes.byref, names))
                field_name, field_type, default = (n.bytes().decode() for n in names)
                self.assertIn(f"{field_name} ({field_type}, default: ", shown)
        with self.assertRaises(Failed) as raised:
            view(lib.vgp_catalogue_pass_name, catalogue, count)
        self.assertEqual(raised.exception.status, INVALID_ARGUMENT)

    def test_options_are_the_tools(self):
        catalogue = made(lib.vgp_catalogue_create, lib.vgp_catalogue_destroy)
        for index in range(number(lib.vgp_catalogue_pipeline_count, catalogue)):
            name = view(lib.vgp_catalogue_pipeline_name, catalogue, index)
            options = made(lib.vgp_options_create, lib.vgp_options_destroy, name, len(name))
            self.assertEqual(output(lib.vgp_options_text, options), tool("options", name))
            self.assertEqual(output(lib.vgp_options_json, options),
                             tool("options", name, "--format=json"))
            listing = tool("options", name).decode()
            for option in range(number(lib.vgp_options_count, options)):
                option_name = view(lib.vgp_options_name, options, option).decode()
                option_type = view(lib.vgp_options_type, options, option).decode()
                has_default, default = ctypes.c_int(), String()
                call(lib.vgp_options_default, options, option, ctypes.byref(has_default),
                     ctypes.byref(default))
                shown = default.bytes().decode() or "''"
                self.assertIn(f"{option_name} ({option_type}, default: "
                              f"{shown if has_default.value else 'none'})", listing)
                self.assertIn(view(lib.vgp_options_description, options, option).decode(),
                              listing)
                known = [view(lib.vgp_options_known_value, options, option, value).decode()
                         for value in range(number(lib.vgp_options_known_value_count, options,
                                                   option))]
                known += [view(lib.vgp_options_known_pattern, options, option, value).decode()
                          for value in range(number(lib.vgp_options_known_pattern_count, options,
                                                    option))]
                if known:
                    self.assertIn("known values: " + ", ".join(known), listing)

    def test_unknown_names_are_refused_with_a_suggestion(self):
        with self.assertRaises(Failed) as raised:
            made(lib.vgp_options_create, lib.vgp_options_destroy, b"gpu-lower-to-nvm-pipeline", 25)
        self.assertEqual(raised.exception.status, UNKNOWN_NAME)
        self.assertIn(b"did you mean 'gpu-lower-to-nvvm-pipeline'?", raised.exception.message)
        with self.assertRaises(Failed) as raised:
            output(lib.vgp_pass_json, b"cs", 2)
        self.assertEqual(raised.exception.status, UNKNOWN_NAME)


class Pipelines(unittest.TestCase):
    def test_outputs_are_the_tools(self):
        for text in TEXTS:
            with self.subTest(text=text):
                pipeline = read(text)
                self.assertEqual(output(lib.vgp_pipeline_print, pipeline), tool("print", text))
                self.assertEqual(output(lib.vgp_pipeline_dump, pipeline), tool("build", text))
                for document, command in ((DOCUMENT_BUILD, "build"), (DOCUMENT_PRINT, "print"),
                                          (DOCUMENT_FINGERPRINT, "fingerprint")):
                    self.assertEqual(output(lib.vgp_pipeline_json, pipeline, document),
                                     tool(command, text, "--format=json"))
                self.assertEqual(output(lib.vgp_pipeline_fingerprint, pipeline) + b"\n",
                                 tool("fingerprint", text))
                self.assertEqual(output(lib.vgp_pipeline_canonical_form, pipeline),
                                 tool("fingerprint", "--canonical", text))
                canonical = output(lib.vgp_pipeline_canonical_text, pipeline)
                again = read(canonical)
                self.assertEqual(flag(lib.vgp_pipeline_equal, pipeline, again), 1)

    def test_a_name_with_option_text_builds_as_the_text(self):
        built = build(NVVM, b"cubin-chip=sm_90 opt-level=3")
        text = NVVM + b"{cubin-chip=sm_90 opt-level=3}"
        self.assertEqual(view(lib.vgp_pipeline_source, built), text)
        self.assertEqual(view(lib.vgp_pipeline_name, built), NVVM)
        self.assertEqual(view(lib.vgp_pipeline_options, built), b"cubin-chip=sm_90 opt-level=3")
        for document, command in ((DOCUMENT_BUILD, "build"), (DOCUMENT_PRINT, "print"),
                                  (DOCUMENT_FINGERPRINT, "fingerprint")):
            self.assertEqual(output(lib.vgp_pipeline_json, built, document),
                             tool(command, text, "--format=json"))
        with self.assertRaises(Failed) as raised:
            build(NVVM, b"cubin-chip=sm_90 opt-level=abc")
        self.assertEqual(raised.exception.status, INVALID_TEXT)
        self.assertEqual(raised.exception.offset, len(b"cubin-chip=sm_90 opt-level="))

    def test_steps_are_those_of_the_build_json(self):
        pipeline = read(TEXTS[1])
        document = json.loads(tool("build", TEXTS[1], "--format=json"))

        def flattened(entries, anchor):
            for entry in entries:
                if "passes" in entry:
                    yield from flattened(entry["passes"], anchor + "/" + entry["anchor"])
                else:
                    yield anchor, entry

        expected = list(flattened(document["passes"], document["anchor"]))
        self.assertEqual(number(lib.vgp_pipeline_step_count, pipeline), len(expected))
        for number_, (anchor, entry) in enumerate(expected, start=1):
            parts = [String() for _ in range(4)]
            call(lib.vgp_pipeline_step, pipeline, number_, *map(ctypes.byref, parts))
            self.assertEqual([p.bytes().decode() for p in parts],
                             [anchor, entry["name"], entry["constructor"], entry.get("record", "")])
            fields = entry.get("fields", [])
            self.assertEqual(number(lib.vgp_pipeline_step_field_count, pipeline, number_),
                             len(fields))
            for index, field in enumerate(fields):
                name, type_, value = String(), String(), String()
                call(lib.vgp_pipeline_step_field, pipeline, number_, index, ctypes.byref(name),
                     ctypes.byref(type_), ctypes.byref(value))
                self.assertEqual(name.bytes().decode(), field["name"])
                if isinstance(field["value"], bool):
                    self.assertEqual(type_.bytes(), b"bool")
                    self.assertEqual(value.bytes(), b"true" if field["value"] else b"false")
        with self.assertRaises(Failed) as raised:
            view(lib.vgp_pipeline_anchor, None)
        self.assertEqual(raised.exception.status, NULL_ARGUMENT)
        for outside in (0, len(expected) + 1):
            with self.assertRaises(Failed) as raised:
                number(lib.vgp_pipeline_step_field_count, pipeline, outside)
            self.assertEqual(raised.exception.status, INVALID_ARGUMENT)

    def test_notes_are_the_tools(self):
        pipeline = read(TEXTS[3])
        notes = []
        for index in range(number(lib.vgp_pipeline_note_count, pipeline)):
            kind, message = String(), String()
            call(lib.vgp_pipeline_note, pipeline, index, ctypes.byref(kind), ctypes.byref(message))
            self.assertEqual(kind.bytes(), b"unknown-value")
            notes.append(b"note: " + message.bytes() + b"\n")
        self.assertEqual(b"".join(notes), tool_stderr("print", TEXTS[3]))
        self.assertEqual(len(notes), 1)

    def test_refused_text_reports_as_the_tool(self):
        for text, status in ((NVVM + b"{opt-level=abc}", INVALID_TEXT),
                             (b"cse,\nnope", UNKNOWN_NAME), (b"cse,(", INVALID_TEXT)):
            with self.subTest(text=text):
                with self.assertRaises(Failed) as raised:
                    read(text)
                self.assertEqual(raised.exception.status, status)
                exit_status = 1 if status == INVALID_TEXT else 2
                self.assertEqual(raised.exception.json,
                                 tool("build", text, "--format=json", status=exit_status)
                                 if status == INVALID_TEXT else raised.exception.json)
                if status == INVALID_TEXT:
                    self.assertEqual(raised.exception.report, tool_stderr("build", text))
                refusal = json.loads(raised.exception.json)["error"]
                self.assertEqual((refusal["text"].encode(), refusal["offset"], refusal["line"],
                                  refusal["column"]),
                                 (raised.exception.text, raised.exception.offset,
                                  raised.exception.line, raised.exception.column))


class Edits(unittest.TestCase):
    def test_each_edit_reads_back_as_its_canonical_text(self):
        pipeline = read(NVVM)
        steps = number(lib.vgp_pipeline_step_count, pipeline)
        selectors = (Selector * 2)(by_step(1), by_pass(b"cse"))
        without = made(lib.vgp_pipeline_without, lib.vgp_pipeline_destroy, pipeline, selectors, 2)
        picked = [number_ for number_ in range(1, steps + 1)
                  if number_ == 1 or step_pass(pipeline, number_) == b"cse"]
        self.assertEqual(number(lib.vgp_pipeline_step_count, without), steps - len(picked))
        before = made(lib.vgp_pipeline_insert_before, lib.vgp_pipeline_destroy, pipeline,
                      ctypes.byref(by_step(1)), b"cse", 3)
        after = made(lib.vgp_pipeline_insert_after, lib.vgp_pipeline_destroy, pipeline,
                     ctypes.byref(by_step(steps)), b"canonicalizer", 13)
        replaced = made(lib.vgp_pipeline_replace, lib.vgp_pipeline_destroy, pipeline,
                        ctypes.byref(by_pass(b"gpu-kernel-outlining")), b"cse,cse", 7)
        settings = made(lib.vgp_field_settings_create, lib.vgp_field_settings_destroy)
        call(lib.vgp_field_settings_add_string, settings, b"target-chip", 11, b"sm_90", 5)
        call(lib.vgp_field_settings_add_int, settings, b"optimization-level", 18, 3)
        fields = made(lib.vgp_pipeline_with_fields, lib.vgp_pipeline_destroy, pipeline,
                      ctypes.byref(by_pass(b"gpu-nvvm-attach-target")), settings)
        for edited, count in ((before, steps + 1), (after, steps + 1), (replaced, steps + 1),
                              (fields, steps)):
            self.assertEqual(number(lib.vgp_pipeline_step_count, edited), count)
            canonical = output(lib.vgp_pipeline_canonical_text, edited)
            self.assertEqual(view(lib.vgp_pipeline_source, edited), canonical)
            self.assertEqual(output(lib.vgp_pipeline_print, edited), tool("print", canonical))
            self.assertEqual(output(lib.vgp_pipeline_dump, edited), tool("build", canonical))
            self.assertEqual(output(lib.vgp_pipeline_fingerprint, edited) + b"\n",
                             tool("fingerprint", canonical))
        self.assertEqual(output(lib.vgp_pipeline_fingerprint, fields) + b"\n",
                         tool("fingerprint", NVVM + b"{cubin-chip=sm_90 opt-level=3}"))
        self.assertEqual(number(lib.vgp_pipeline_step_count, pipeline), steps)

    def test_a_list_field_takes_its_elements(self):
        text = b"convert-gpu-ops-to-nvvm-ops"
        pipeline = read(text)
        settings = made(lib.vgp_field_settings_create, lib.vgp_field_settings_destroy)
        elements = (String * 2)(String(ctypes.cast(ctypes.c_char_p(b"a b"), ctypes.c_void_p), 3),
                                String(ctypes.cast(ctypes.c_char_p(b"c"), ctypes.c_void_p), 1))
        call(lib.vgp_field_settings_add_list, settings, b"string-list", 11, elements, 2)
        edited = made(lib.vgp_pipeline_with_fields, lib.vgp_pipeline_destroy, pipeline,
                      ctypes.byref(by_step(1)), settings)
        self.assertEqual(output(lib.vgp_pipeline_fingerprint, edited) + b"\n",
                         tool("fingerprint", text + b"{string-list={a b},c}"))

    def test_appending_needs_a_manager(self):
        with self.assertRaises(Failed) as raised:
            call(lib.vgp_pipeline_append_to, read(NVVM), None)
        self.assertEqual(raised.exception.status, NULL_ARGUMENT)

    def test_refused_edits_say_why(self):
        pipeline = read(NVVM)
        settings = made(lib.vgp_field_settings_create, lib.vgp_field_settings_destroy)
        call(lib.vgp_field_settings_add_bool, settings, b"target-chip", 11, 1)
        wrong_type = made(lib.vgp_field_settings_create, lib.vgp_field_settings_destroy)
        call(lib.vgp_field_settings_add_uint, wrong_type, b"no-such-field", 13, 1)
        cases = [
            (lambda: made(lib.vgp_pipeline_without, lib.vgp_pipeline_destroy, pipeline,
                          ctypes.byref(by_step(999)), 1), REFUSED_EDIT, "step-out-of-range"),
            (lambda: made(lib.vgp_pipeline_replace, lib.vgp_pipeline_destroy, pipeline,
                          ctypes.byref(by_pass(b"nope")), b"cse", 3), REFUSED_EDIT,
             "unknown-pass"),
            (lambda: made(lib.vgp_pipeline_insert_after, lib.vgp_pipeline_destroy, pipeline,
                          ctypes.byref(by_step(1)), b"cse{", 4), INVALID_TEXT, "bad-text"),
            (lambda: made(lib.vgp_pipeline_with_fields, lib.vgp_pipeline_destroy, pipeline,
                          ctypes.byref(by_pass(b"gpu-nvvm-attach-target")), settings),
             REFUSED_EDIT, "wrong-value-type"),
            (lambda: made(lib.vgp_pipeline_with_fields, lib.vgp_pipeline_destroy, pipeline,
                          ctypes.byref(by_pass(b"gpu-nvvm-attach-target")), wrong_type),
             REFUSED_EDIT, "unknown-field"),
        ]
        for edit, status, kind in cases:
            with self.subTest(kind=kind):
                with self.assertRaises(Failed) as raised:
                    edit()
                self.assertEqual((raised.exception.status, raised.exception.kind), (status, kind))


class Compare(unittest.TestCase):
    def test_diff_is_the_tools(self):
        pairs = [(NVVM, NVVM + b"{cubin-chip=sm_90}"), (NVVM, NVVM),
                 (b"gpu-lower-to-xevm-pipeline", XEVM + b"{xegpu-op-level=lane}"),
                 (TEXTS[3], b"gpu-lower-to-rocdl-pipeline")]
        for a_text, b_text in pairs:
            with self.subTest(a=a_text, b=b_text):
                a, b = read(a_text), read(b_text)
                diff = made(lib.vgp_diff_create, lib.vgp_diff_destroy, a, b)
                equal = flag(lib.vgp_diff_equal, diff)
                status = 0 if equal else 1
                self.assertEqual(output(lib.vgp_diff_text, diff),
                                 tool("diff", a_text, b_text, status=status))
                self.assertEqual(output(lib.vgp_diff_json, diff),
                                 tool("diff", a_text, b_text, "--format=json", status=status))
                removed, added, changed = ctypes.c_size_t(), ctypes.c_size_t(), ctypes.c_size_t()
                call(lib.vgp_diff_counts, diff, ctypes.byref(removed), ctypes.byref(added),
                     ctypes.byref(changed))
                if not equal:
                    self.assertTrue(tool("diff", a_text, b_text, status=1).endswith(
                        f"{removed.value} removed, {added.value} added, "
                        f"{changed.value} changed\n".encode()))
                steps_a, steps_b = ctypes.c_size_t(), ctypes.c_size_t()
                call(lib.vgp_diff_steps, diff, ctypes.byref(steps_a), ctypes.byref(steps_b))
                self.assertEqual(steps_a.value, number(lib.vgp_pipeline_step_count, a))
                self.assertEqual(flag(lib.vgp_diff_nesting_differs, diff), 0)

    def test_explain_is_the_tools(self):
        for text, option in ((NVVM, b"index-bitwidth"), (XEVM, b"xegpu-op-level"),
                             (NVVM + b"{cubin-chip=sm90}", b"cubin-chip")):
            with self.subTest(text=text, option=option):
                explanation = made(lib.vgp_explain, lib.vgp_explanation_destroy, read(text),
                                   option, len(option))
                self.assertEqual(output(lib.vgp_explanation_text, explanation),
                                 tool("explain", text, option))
                self.assertEqual(output(lib.vgp_explanation_json, explanation),
                                 tool("explain", text, option, "--format=json"))
                self.assertEqual(flag(lib.vgp_explanation_changes_passes, explanation),
                                 1 if option == b"xegpu-op-level" else 0)
                reached = json.loads(tool("explain", text, option, "--format=json"))["fields"]
                self.assertEqual(number(lib.vgp_explanation_field_count, explanation),
                                 len(reached))
        with self.assertRaises(Failed) as raised:
            made(lib.vgp_explain, lib.vgp_explanation_destroy, read(b"cse"), b"x", 1)
        self.assertEqual((raised.exception.status, raised.exception.kind),
                         (INVALID_ARGUMENT, "usage"))
        with self.assertRaises(Failed) as raised:
            made(lib.vgp_explain, lib.vgp_explanation_destroy, read(NVVM), b"opt-levle", 9)
        self.assertEqual(raised.exception.status, UNKNOWN_NAME)
        self.assertIn(b"did you mean 'opt-level'?", raised.exception.message)


class Plugins(unittest.TestCase):
    """Runs last (load_tests): what it loads stays registered for the rest of the process."""

    @unittest.skipUnless(PLUGIN, "no plugin given")
    def test_a_plugin_registers_through_the_interface(self):
        path = PLUGIN.encode()
        plugin = made(lib.vgp_load_plugin, lib.vgp_plugin_destroy, path, len(path))
        self.assertEqual(view(lib.vgp_plugin_name, plugin), b"c-interface-test")
        self.assertEqual(view(lib.vgp_plugin_version, plugin), b"1.0.0")
        self.assertTrue(view(lib.vgp_plugin_path, plugin).endswith(path.rsplit(b"/", 1)[-1]))
        self.assertEqual([view(lib.vgp_plugin_pipeline, plugin, i)
                          for i in range(number(lib.vgp_plugin_pipeline_count, plugin))],
                         [b"c-interface-test-pipeline"])
        self.assertEqual([view(lib.vgp_plugin_pass, plugin, i)
                          for i in range(number(lib.vgp_plugin_pass_count, plugin))],
                         [b"c-interface-test-pass"])
        catalogue = made(lib.vgp_catalogue_create, lib.vgp_catalogue_destroy)
        origins = {}
        for count, name, origin in (
                (lib.vgp_catalogue_pipeline_count, lib.vgp_catalogue_pipeline_name,
                 lib.vgp_catalogue_pipeline_origin),
                (lib.vgp_catalogue_pass_count, lib.vgp_catalogue_pass_name,
                 lib.vgp_catalogue_pass_origin)):
            for index in range(number(count, catalogue)):
                plugin_name, plugin_version = String(), String()
                call(origin, catalogue, index, ctypes.byref(plugin_name),
                     ctypes.byref(plugin_version))
                if plugin_name.bytes():
                    origins[view(name, catalogue, index)] = (plugin_name.bytes(),
                                                            plugin_version.bytes())
        self.assertEqual(origins, {b"c-interface-test-pipeline": (b"c-interface-test", b"1.0.0"),
                                   b"c-interface-test-pass": (b"c-interface-test", b"1.0.0")})
        # What the tool writes with the same plugin loaded (--load).
        for function, arguments in ((lib.vgp_list_text, ["list"]),
                                    (lib.vgp_list_json, ["list", "--format=json"]),
                                    (lib.vgp_passes_text, ["passes"]),
                                    (lib.vgp_passes_json, ["passes", "--format=json"])):
            self.assertEqual(output(function), tool("--load", PLUGIN, *arguments))
        built = read(b"c-interface-test-pipeline")
        self.assertEqual(output(lib.vgp_pipeline_dump, built),
                         tool("--load", PLUGIN, "build", "c-interface-test-pipeline"))
        self.assertEqual(output(lib.vgp_pipeline_dump, built),
                         b"builtin.module(\n  cse,\n  c-interface-test-pass{level=2},\n)\n")
        self.assertIn(b'"c-interface-test-pass"', output(lib.vgp_passes_json))
        # Its pipeline has no typed options: built by name, its option text goes to it whole.
        by_name = build(b"c-interface-test-pipeline", b"")
        self.assertEqual(flag(lib.vgp_pipeline_equal, by_name, built), 1)
        with self.assertRaises(Failed) as raised:
            build(b"c-interface-test-pipeline", b"level=3")
        self.assertEqual(raised.exception.status, INVALID_TEXT)
        with self.assertRaises(Failed) as raised:
            made(lib.vgp_options_create, lib.vgp_options_destroy, b"c-interface-test-pipeline", 25)
        self.assertEqual((raised.exception.status, raised.exception.kind),
                         (INVALID_ARGUMENT, "usage"))
        # Again: the same file registers nothing new, and that is no failure.
        again = made(lib.vgp_load_plugin, lib.vgp_plugin_destroy, path, len(path))
        self.assertEqual(view(lib.vgp_plugin_name, again), b"c-interface-test")
        with self.assertRaises(Failed) as raised:
            made(lib.vgp_load_plugin, lib.vgp_plugin_destroy, b"/no/such/plugin.so", 18)
        self.assertEqual(raised.exception.status, 6)
        self.assertIn(b"/no/such/plugin.so", raised.exception.message)


def load_tests(loader, tests, pattern):
    suite = unittest.TestSuite()
    for case in (Versions, Catalogue, Pipelines, Edits, Compare, Plugins):
        suite.addTests(loader.loadTestsFromTestCase(case))
    return suite


if __name__ == "__main__":
    call(lib.vgp_register_library_pipelines)
    unittest.main(argv=[sys.argv[0], "-v"])
