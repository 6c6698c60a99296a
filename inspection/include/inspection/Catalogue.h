//===- Catalogue.h - The pipelines this package provides ------------------===//
//
// Registration of every pipeline the library lists (gpu_pipelines/
// PipelineList.h), for programs that offer them all by name: the tool, the
// Python module and other programs call registerGpuPipelines instead of
// each register function, so a new pipeline reaches them by itself.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_CATALOGUE_H
#define VGP_INSPECTION_CATALOGUE_H

#include "inspection/Export.h"

namespace vgp {

/// Registers every pipeline of the package with the pipeline registry,
/// exactly once per process however often and from however many threads it
/// is called. Later calls return after the first one has finished.
VGP_INSPECTION_API void registerGpuPipelines();

} // namespace vgp

#endif
