//===- Bindings.h - The parts of the extension module ---------------------===//
//
// The extension is the private half of the package: it hands out plain data
// (tuples, lists, strings), handles on built pipelines and passes, and
// refusals as data, and the package turns them into its documented classes
// and exceptions. The one exception is build(), the call programs make most:
// it makes the package's PassManager itself and warns its notes, with the
// classes the package gives it when imported (set_build_classes).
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
/// Building, printing and walking pipelines.
void bindPipelines(pybind11::module_ &module);
/// Edits of built pipelines and their passes.
void bindEditing(pybind11::module_ &module);
/// Comparing pipelines and explaining options.
void bindResults(pybind11::module_ &module);
/// Loading plugins.
void bindPlugins(pybind11::module_ &module);

} // namespace vgp::python

#endif
