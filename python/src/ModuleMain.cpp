//===- ModuleMain.cpp - The extension module _vorn_gpu_pipelines ----------===//
#include "Bindings.h"

#include "gpu_pipelines/PipelineList.h"

namespace py = pybind11;

PYBIND11_MODULE(_vorn_gpu_pipelines, module) {
  module.doc() = "The compiled half of vorn_gpu_pipelines; use the package, not this module.";
  // Importing the package is how Python programs start using the pipelines,
  // so that is where they are registered (once per process).
  vorn::gpu::registerLibraryPipelines();
  module.attr("version") = VGP_VERSION;
  vgp::python::bindCatalogue(module);
  vgp::python::bindOptionText(module);
  vgp::python::bindPipelines(module);
  vgp::python::bindEditing(module);
  vgp::python::bindResults(module);
  vgp::python::bindPlugins(module);
}
