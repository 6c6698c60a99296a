//===- Catalogue.h - The pipelines this package provides ------------------===//
//
// The one place that knows which pipelines the package registers. Tools,
// tests, fuzz targets and benchmarks call registerGpuPipelines instead of
// repeating the register calls, so a new pipeline is added here once.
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
