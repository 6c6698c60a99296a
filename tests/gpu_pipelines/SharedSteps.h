//===- SharedSteps.h - Steps that several pipelines' tables hold ----------===//
//
// Passes built with a record that more than one builder fills the same way,
// as steps of a pass table (ExpectedPipeline.h), each with every field at
// the value a default options record gives it.
//
//===----------------------------------------------------------------------===//
#ifndef TESTS_GPU_PIPELINES_SHAREDSTEPS_H
#define TESTS_GPU_PIPELINES_SHAREDSTEPS_H

#include "ExpectedPipeline.h"

namespace pipeline_tests {

/// The operation name of device code, which builders nest passes on.
inline const char *const GpuModule = "gpu.module";

/// An empty list field.
inline Json noStrings() { return Json::array(); }

inline Step vectorToSCF() {
  return top("createConvertVectorToSCFPass", "VectorTransferToSCFOptions",
             {{"setting", 1}, {"flag1", false}, {"flag2", false}, {"flag3", false}});
}

inline Step indexToQUOR(int bitwidth) {
  return top("createConvertIndexToQUORPass", "ConvertIndexToQUORPassOptions",
             {{"index-type-bitwidth", bitwidth}});
}

inline Step gpuToQUOR() {
  return top("createGpuToQUORConversionPass", "GpuToQUORConversionPassOptions",
             {{"host-bare-ptr-convention", false}, {"kernel-bare-ptr-convention", false}});
}

inline Step moduleToBinary() {
  return top("createGpuModuleToBinaryPass", "GpuModuleToBinaryPassOptions",
             {{"leading-string", ""},
              {"string-list", noStrings()},
              {"downstream-compiler-options", ""},
              {"output-format", "fatbin"},
              {"trailing-string", ""}});
}

} // namespace pipeline_tests

#endif
