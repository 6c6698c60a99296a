//===- BuiltPipeline.cpp - A built pipeline, held for Python --------------===//
#include "BuiltPipeline.h"

#include "inspection/Fingerprint.h"
#include "inspection/Notes.h"
#include "inspection/PipelineJson.h"
#include "inspection/TextFormat.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

#include <string_view>
#include <utility>

namespace vgp::python {

namespace {

/// A note line as the tool prints it, without its "note: " and line end.
std::string noteMessage(const OptionNote &note) {
  constexpr std::string_view prefix = "note: ";
  std::string text = noteText(note);
  if (text.compare(0, prefix.size(), prefix) == 0)
    text.erase(0, prefix.size());
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

} // namespace

BuiltPipeline BuiltPipeline::fromRead(ReadPipeline read, std::string source) {
  PipelineOrigin origin;
  origin.source = std::move(source);
  origin.pipeline = std::move(read.pipeline);
  origin.options = std::move(read.options);
  if (read.info && read.record)
    for (const OptionNote &note : optionNotes(*read.info, *read.record))
      origin.notes.push_back(noteMessage(note));
  origin.info = std::move(read.info);
  origin.record = std::move(read.record);
  return BuiltPipeline(EditablePipeline(std::move(read.manager)), std::move(origin));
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
  return dumpJson(pipelineJson(read));
}

std::string BuiltPipeline::fingerprint() const { return vgp::fingerprint(manager()); }

std::string BuiltPipeline::canonicalForm() const { return vgp::canonicalForm(manager()); }

} // namespace vgp::python
