//===- BuiltPipeline.h - A read pipeline text, held for Python ------------===//
//
// What the module keeps of a built pipeline: the pass manager and the
// pipeline name and option text it came from. It never changes after it is
// built, so any number of threads may read one at once.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_PYTHON_BUILTPIPELINE_H
#define VGP_PYTHON_BUILTPIPELINE_H

#include "inspection/PipelineReading.h"

#include <memory>
#include <string>

namespace vgp::python {

class BuiltPipeline {
public:
  explicit BuiltPipeline(ReadPipeline pipeline)
      : pipeline(std::make_shared<const ReadPipeline>(std::move(pipeline))) {}

  const vorn::OpPassManager &manager() const { return *pipeline->manager; }
  const ReadPipeline &read() const { return *pipeline; }

  /// The nested text the tool's `build` prints.
  std::string text() const;
  /// The object `build --format=json` prints, dumped as the tool dumps it.
  std::string json() const;
  std::string fingerprint() const;
  /// The bytes the fingerprint digests; two pipelines are equal when these are.
  std::string canonicalForm() const;

private:
  std::shared_ptr<const ReadPipeline> pipeline;
};

} // namespace vgp::python

#endif
