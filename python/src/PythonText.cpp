//===- PythonText.cpp - Library strings as Python strings, and back -------===//
#include "PythonText.h"

#include <algorithm>
#include <string>

namespace py = pybind11;

namespace vgp::python {

py::str pythonText(std::string_view bytes) {
  PyObject *text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (!text)
    throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

namespace {

/// The index of the first character where `a` and `b` differ (the shorter
/// length when one begins the other).
Py_ssize_t firstDifference(py::handle a, py::handle b) {
  Py_ssize_t length = std::min(PyUnicode_GET_LENGTH(a.ptr()), PyUnicode_GET_LENGTH(b.ptr()));
  Py_ssize_t i = 0;
  while (i < length && PyUnicode_READ_CHAR(a.ptr(), i) == PyUnicode_READ_CHAR(b.ptr(), i))
    ++i;
  return i;
}

/// How many of the characters from `start` are escaped bytes (U+DC80 to U+DCFF).
Py_ssize_t escapedRun(py::handle text, Py_ssize_t start) {
  Py_ssize_t end = start;
  for (Py_ssize_t length = PyUnicode_GET_LENGTH(text.ptr()); end < length; ++end) {
    Py_UCS4 c = PyUnicode_READ_CHAR(text.ptr(), end);
    if (c < 0xDC80 || c > 0xDCFF)
      break;
  }
  return end - start;
}

} // namespace

bool libraryBytes(py::handle text, std::string &bytes, py::object &problem) {
  // Text without lone surrogates, by far the most common: its UTF-8, which
  // Python keeps with the str (pure ASCII is its own UTF-8).
  Py_ssize_t size = 0;
  if (const char *utf8 = PyUnicode_AsUTF8AndSize(text.ptr(), &size)) {
    bytes.assign(utf8, static_cast<size_t>(size));
    return true;
  }
  {
    py::error_already_set error;
    if (!error.matches(PyExc_UnicodeEncodeError))
      throw error;
  }
  PyObject *encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (!encoded) {
    py::error_already_set error;
    if (!error.matches(PyExc_UnicodeEncodeError))
      throw error;
    py::object start = error.value().attr("start");
    problem = py::str("{!r} holds the lone surrogate {!r} at index {}, which stands for no byte "
                      "of UTF-8 text")
                  .format(text, text[start], start);
    return false;
  }
  bytes = py::reinterpret_steal<py::bytes>(encoded);
  // Escaped bytes that together are UTF-8 would come back as the characters
  // they spell, not as given: refused, so that every str taken arrives as
  // itself and is handed back equal.
  py::str handedBack = pythonText(bytes);
  if (handedBack.equal(text))
    return true;
  Py_ssize_t start = firstDifference(text, handedBack);
  py::bytes runBytes = text[py::slice(start, start + escapedRun(text, start), 1)].attr("encode")(
      "utf-8", "surrogateescape");
  py::str run = pythonText(std::string(runBytes));
  problem = py::str("{!r} holds lone surrogates at index {} that stand for the UTF-8 of {!r}, so "
                    "they would not arrive as given; give that text itself")
                .format(text, start, run);
  return false;
}

std::string libraryBytes(py::handle text) {
  if (!PyUnicode_Check(text.ptr()))
    raise(PyExc_TypeError,
          py::str("expected a str, not {}").format(py::type::handle_of(text).attr("__name__")));
  std::string bytes;
  py::object problem;
  if (!libraryBytes(text, bytes, problem))
    raise(PyExc_ValueError, problem);
  return bytes;
}

void raise(PyObject *exceptionType, const py::object &message) {
  PyErr_SetObject(exceptionType, message.ptr());
  throw py::error_already_set();
}

} // namespace vgp::python
