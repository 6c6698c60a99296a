//===- BuiltPipeline.cpp - A built pipeline, held for Python --------------===//
#include "BuiltPipeline.h"

#include "inspection/Fingerprint.h"
#include "inspection/Notes.h"
#include "inspection/PipelineJson.h"
#include "inspection/TextFormat.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

#include <utility>

namespace vgp::python {

namespace {

/// The origin of `read`, read from `source`; takes its names and record.
PipelineOrigin originOf(ReadPipeline &read, std::string source) {
  PipelineOrigin origin;
  origin.source = std::move(source);
  origin.notes = pipelineNotes(read);
  origin.pipeline = std::move(read.pipeline);
  origin.options = std::move(read.options);
  origin.info = std::move(read.info);
  origin.record = std::move(read.record);
  return origin;
}

} // namespace

BuiltPipeline BuiltPipeline::fromRead(ReadPipeline read, std::string source) {
  PipelineOrigin origin = originOf(read, std::move(source));
  return BuiltPipeline(EditablePipeline(std::move(read.manager)), std::move(origin));
}

BuiltPipeline BuiltPipeline::restored(EditablePipeline value, std::string source,
                                      std::string pipeline, std::string options) {
  ReadPipeline origin;
  origin.pipeline = std::move(pipeline);
  origin.options = std::move(options);
  // The record comes back from the option text it was reported with, which
  // reads back to the same values.
  if (std::shared_ptr<const vorn::PassPipelineInfo> info =
          vorn::PassPipelineInfo::lookup(origin.pipeline)) {
    quor::cl::TextError error;
    std::unique_ptr<OptionsRecord> record = info->createDefaultOptions();
    if (record && quor::succeeded(record->parseFromString(origin.options, error))) {
      origin.info = std::move(info);
      origin.record = std::move(record);
    }
  } else {
    // Text that is not one named pipeline is held whole; reading it again
    // gives the named pipelines inside it, and so their notes.
    ReadPipeline text;
    PipelineTextFailure failure;
    if (readPipeline(origin.pipeline, text, failure))
      origin.text = std::move(text.text);
  }
  return BuiltPipeline(std::move(value), originOf(origin, std::move(source)));
}

BuiltPipeline BuiltPipeline::edited(EditablePipeline value) {
  PipelineOrigin origin;
  origin.source = value.print();
  origin.pipeline = origin.source;
  return BuiltPipeline(std::move(value), std::move(origin));
}

BuiltPipeline::BuiltPipeline(EditablePipeline value, PipelineOrigin origin)
    : pipeline(std::move(value)), from(std::make_shared<const PipelineOrigin>(std::move(origin))) {}

std::string BuiltPipeline::text() const {
  std::string printed;
  quor::raw_string_ostream os(printed);
  vorn::printPassManager(manager(), os);
  os.flush();
  return printed;
}

std::string BuiltPipeline::json() const {
  // The JSON is written from a pipeline as reading gives it: a copy of the
  // passes, with the origin's names.
  ReadPipeline read;
  read.manager = std::make_unique<vorn::OpPassManager>(manager().getOpName());
  (void)pipeline.appendTo(*read.manager);
  read.pipeline = from->pipeline;
  read.options = from->options;
  read.info = from->info;
  read.record = from->record;
  return dumpJson(pipelineJson(read, from->notes));
}

std::string BuiltPipeline::fingerprint() const { return vgp::fingerprint(manager()); }

std::string BuiltPipeline::canonicalForm() const { return vgp::canonicalForm(manager()); }

} // namespace vgp::python
