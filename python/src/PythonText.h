//===- PythonText.h - Library strings as Python strings, and back ---------===//
//
// The library works on bytes; Python wants text. Bytes that are not UTF-8
// come out as lone surrogates (surrogateescape) rather than making the call
// fail, so no result is lost on the way, and the same rule runs backwards:
// such text goes back in as the bytes it came from.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_PYTHON_PYTHONTEXT_H
#define VGP_PYTHON_PYTHONTEXT_H

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace vgp::python {

pybind11::str pythonText(std::string_view bytes);

/// The bytes the library reads for the str `text`: UTF-8, with the lone
/// surrogates U+DC80 to U+DCFF (as pythonText hands out bytes that are not
/// UTF-8) as those bytes, so that pythonText of the bytes is `text` again.
/// False when it would not be: `text` holds another lone surrogate, which
/// stands for no byte at all, or escaped bytes that together are UTF-8 (the
/// surrogates of "é"'s two bytes, which would come back as "é"); `problem`
/// then says which and where.
bool libraryBytes(pybind11::handle text, std::string &bytes, pybind11::object &problem);

/// The same, raising ValueError with the problem as its message, or
/// TypeError when `text` is not a str.
std::string libraryBytes(pybind11::handle text);

/// Raises `exceptionType` with `message`, a Python str: messages quote what
/// the caller gave, whatever it holds.
[[noreturn]] void raise(PyObject *exceptionType, const pybind11::object &message);

} // namespace vgp::python

#endif
