//===- PipelineHandle.h - What a vgp_pipeline holds -----------------------===//
//
// A built pipeline as an immutable value and where it came from, as the
// tool reports it; everything a borrowed view points into is made when the
// handle is, so that readers on several threads share it without a lock.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_C_INTERFACE_PIPELINEHANDLE_H
#define VGP_C_INTERFACE_PIPELINEHANDLE_H

#include "vorn-gpu-pipelines-c/pipeline.h"

#include "inspection/Notes.h"
#include "inspection/PipelineEdit.h"
#include "inspection/PipelineReading.h"
#include "inspection/PipelineSteps.h"

#include <memory>
#include <string>
#include <vector>

struct vgp_pipeline {
  struct Field {
    std::string name, type, value;
  };
  struct Step {
    std::string anchorPath, pass, constructor, record;
    std::vector<Field> fields;
  };

  vgp::EditablePipeline value;
  /// The text it stands for (vgp_pipeline_source).
  std::string source;
  /// Its name, option text, named pipeline and record and its text as read;
  /// `origin.manager` stays null, the passes are `value`'s.
  vgp::ReadPipeline origin;
  std::string anchor;
  std::vector<vgp::OptionNote> notes;
  std::vector<std::string> noteKinds, noteMessages;
  std::vector<Step> steps;

  /// A handle for what reading gave for `source`.
  static std::unique_ptr<vgp_pipeline> fromRead(vgp::ReadPipeline read, std::string source);
  /// A handle for what an edit made: it comes from its own canonical text.
  static std::unique_ptr<vgp_pipeline> edited(vgp::EditablePipeline value);

  /// A ReadPipeline with a copy of the passes, for the writers that take one.
  vgp::ReadPipeline withPasses() const;

private:
  explicit vgp_pipeline(vgp::EditablePipeline value) : value(std::move(value)) {}
  void describe();
};

#endif
