//===- BuiltPipeline.h - A built pipeline, held for Python ----------------===//
//
// What the module keeps of a built pipeline: the pipeline as an immutable
// value (EditablePipeline, which every edit returns anew) and where it came
// from, as the tool reports it: the text given, the pipeline name and option
// text, the notes. A value never changes after it is made, so any number of
// threads may read one at once.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_PYTHON_BUILTPIPELINE_H
#define VGP_PYTHON_BUILTPIPELINE_H

#include "inspection/Notes.h"
#include "inspection/OptionsRecord.h"
#include "inspection/PipelineEdit.h"
#include "inspection/PipelineReading.h"

#include "vorn/PipelineRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace vgp::python {

/// Where a built pipeline came from.
struct PipelineOrigin {
  /// The pipeline text it was built from, or text that stands for it:
  /// `NAME{options}` for a name with keyword options, the canonical text for
  /// an edited pipeline. Diff's headers show it.
  std::string source;
  /// As ReadPipeline has them: the pipeline's name (else the whole text)
  /// and its option text.
  std::string pipeline;
  std::string options;
  /// The named pipeline and its record (both null for text that is not one
  /// named pipeline).
  std::shared_ptr<const vorn::PassPipelineInfo> info;
  std::shared_ptr<const OptionsRecord> record;
  /// The notes the tool prints for the text (pipelineNotes).
  std::vector<OptionNote> notes;
};

class BuiltPipeline {
public:
  /// The pipeline readPipeline or buildNamedPipeline gave for `source`.
  static BuiltPipeline fromRead(ReadPipeline read, std::string source);
  /// A pipeline made again from its canonical text, with the origin it
  /// had: its named pipeline's record read again from its option text.
  static BuiltPipeline restored(EditablePipeline value, std::string source, std::string pipeline,
                                std::string options);
  /// A pipeline an edit made: it comes from its own canonical text.
  static BuiltPipeline edited(EditablePipeline value);

  const EditablePipeline &value() const { return pipeline; }
  const vorn::OpPassManager &manager() const { return pipeline.manager(); }
  const PipelineOrigin &origin() const { return *from; }

  /// The nested text the tool's `build` prints.
  std::string text() const;
  /// The object `build --format=json` prints, dumped as the tool dumps it.
  std::string json() const;
  std::string fingerprint() const;
  /// The bytes the fingerprint digests; two pipelines are equal when these are.
  std::string canonicalForm() const;

private:
  BuiltPipeline(EditablePipeline value, PipelineOrigin origin);

  EditablePipeline pipeline;
  std::shared_ptr<const PipelineOrigin> from;
};

} // namespace vgp::python

#endif
