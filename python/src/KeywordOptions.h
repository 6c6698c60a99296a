//===- KeywordOptions.h - A pipeline's options given as Python keywords ---===//
//
// build(name, cubin_chip="sm_90") and print_options(...) take a pipeline
// name with its options as keywords, or the text of one named pipeline with
// keywords that set options over what the text sets. The keywords are
// checked one by one, in the order given, and set on an options record as
// typed values: no option text is written for the library to read again.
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
  /// The option text the options stand for: what the pipeline reports as
  /// its options. For a name, the keywords in the order given; for text,
  /// every option that the text or a keyword set, in declaration order,
  /// with the value it ends with.
  std::string optionText;
};

/// Fills `result` for `text` (the bytes of the str `pipeline`) and
/// `keywords` (a dict of option keyword to value), as `caller`() takes them.
/// False, with `failure` set, when `text` is a bare name that names no
/// registered pipeline or text that does not read. Raises TypeError for
/// text that is not one named pipeline, an unknown keyword (with "did you
/// mean"), an option given twice (as `cubin_chip` and `cubin-chip`) or a
/// value of the wrong type, and ValueError for a number outside the
/// option's range, text that stands for no bytes, or a value no option text
/// can hold; each names the keyword.
bool pipelineWithKeywords(const pybind11::str &caller, pybind11::handle pipeline,
                          const std::string &text, const pybind11::dict &keywords,
                          KeywordPipeline &result, PipelineTextFailure &failure);

/// The text (a str) of one named pipeline, read: its record holds what the
/// text sets. False, with `failure` set, as for pipelineWithKeywords; raises
/// TypeError, saying that `caller`() takes `what` only with such text, for
/// text that reads but is not one named pipeline with a typed record.
bool readNamedPipeline(const pybind11::str &caller, const char *what, pybind11::handle pipeline,
                       const std::string &text, ReadPipeline &read, PipelineTextFailure &failure);

} // namespace vgp::python

#endif
