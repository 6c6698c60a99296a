//===- Bindings.h - The parts of the extension module ---------------------===//
//
// The extension is the private half of the package: it hands out plain data
// (tuples, dicts, strings) and a handle on a built pipeline, and the package
// turns them into its documented classes and exceptions.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_PYTHON_BINDINGS_H
#define VGP_PYTHON_BINDINGS_H

#include <pybind11/pybind11.h>

namespace vgp::python {

/// Registered pipelines and their options.
void bindCatalogue(pybind11::module_ &module);
/// The option kinds, and option values as option text.
void bindOptionText(pybind11::module_ &module);
/// Building, printing, comparing and explaining pipelines.
void bindPipelines(pybind11::module_ &module);

} // namespace vgp::python

#endif
