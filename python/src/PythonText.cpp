//===- PythonText.cpp - Library strings as Python strings, and back -------===//
#include "PythonText.h"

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

bool libraryBytes(py::handle text, std::string &bytes, py::object &problem) {
  PyObject *encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (encoded) {
    bytes = py::reinterpret_steal<py::bytes>(encoded);
    return true;
  }
  py::error_already_set error;
  if (!error.matches(PyExc_UnicodeEncodeError))
    throw error;
  py::object start = error.value().attr("start");
  problem = py::str("{!r} holds the lone surrogate {!r} at index {}, which stands for no byte of "
                    "UTF-8 text")
                .format(text, text[start], start);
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
