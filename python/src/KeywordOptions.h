//===- KeywordOptions.h - A pipeline's options given as Python keywords ---===//
//
// build(name, cubin_chip="sm_90") and print_options(...) take a bare
// pipeline name with its options as keywords. The keywords are checked one
// by one, in the order given, and set on a fresh options record as typed
// values: no option text is written for the library to read again.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_PYTHON_KEYWORDOPTIONS_H
#define VGP_PYTHON_KEYWORDOPTIONS_H

#include "inspection/PipelineReading.h"

#include "vorn/PassOptions.h"
#include "vorn/PipelineRegistry.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <string>

namespace vgp::python {

struct KeywordPipeline {
  std::shared_ptr<const vorn::PassPipelineInfo> info;
  /// A fresh record with the keyword options set.
  std::shared_ptr<vorn::detail::PassOptions> record;
  /// The keyword options as the option text they stand for, in the order
  /// given: what the pipeline reports as its options.
  std::string optionText;
};

/// Fills `result` for the pipeline `name` (the bytes of the str `pipeline`)
/// and `keywords` (a dict of option keyword to value), as `caller`() takes
/// them. False, with `failure` set, when `name` is a bare name that names no
/// registered pipeline. Raises TypeError for other text than a bare name, an
/// unknown keyword (with "did you mean"), an option given twice (as
/// `cubin_chip` and `cubin-chip`) or a value of the wrong type, and
/// ValueError for a number outside the option's range, text that stands for
/// no bytes, or a value no option text can hold; each names the keyword.
bool pipelineWithKeywords(const pybind11::str &caller, pybind11::handle pipeline,
                          const std::string &name, const pybind11::dict &keywords,
                          KeywordPipeline &result, PipelineTextFailure &failure);

} // namespace vgp::python

#endif
