//===- DiffCommand.cpp - diff: two built pipelines, step by step ----------===//
#include "PipelineDiff.h"
#include "PipelineRequest.h"
#include "PipelineSteps.h"
#include "ToolCommands.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

#include <algorithm>

using nlohmann::ordered_json;

namespace vgp {

namespace {

struct BuiltPipeline {
  PipelineRequest request;
  vorn::OpPassManager manager{"builtin.module"};
  std::vector<PipelineStep> steps;
};

bool build(const std::string &text, BuiltPipeline &built) {
  built.request = resolvePipeline(text);
  if (built.request.failure != kSuccess || !buildRequest(built.request, built.manager))
    return false;
  built.steps = collectSteps(built.manager);
  return true;
}

ordered_json sideToJson(const BuiltPipeline &built) {
  return {{"pipeline", built.request.name.str()},
          {"options", built.request.options.str()},
          {"steps", built.steps.size()}};
}

ordered_json stepReference(const PipelineStep &step) {
  return {
      {"step", step.number}, {"anchor", step.anchorPath}, {"pass", step.pass->getArgument().str()}};
}

ordered_json differenceToJson(const StepDifference &difference) {
  switch (difference.kind) {
  case StepDifference::Kind::Removed:
    return {{"change", "removed"}, {"a", stepToJson(*difference.a)}};
  case StepDifference::Kind::Added:
    return {{"change", "added"}, {"b", stepToJson(*difference.b)}};
  case StepDifference::Kind::Changed:
    break;
  }
  ordered_json entry = {{"change", "changed"},
                        {"a", stepReference(*difference.a)},
                        {"b", stepReference(*difference.b)}};
  const vorn::Pass &passA = *difference.a->pass;
  const vorn::Pass &passB = *difference.b->pass;
  if (difference.change.constructorDiffers)
    entry["constructor"] = {{"a", passA.getConstructorName().str()},
                            {"b", passB.getConstructorName().str()}};
  if (difference.change.recordDiffers)
    entry["record"] = {{"a", passA.getRecordName().str()}, {"b", passB.getRecordName().str()}};
  ordered_json fields = ordered_json::array();
  for (const FieldChange &field : difference.change.fields)
    fields.push_back({{"name", field.name}, {"a", field.a}, {"b", field.b}});
  entry["fields"] = std::move(fields);
  return entry;
}

std::string label(const StepDifference &difference) {
  switch (difference.kind) {
  case StepDifference::Kind::Removed:
    return "A" + std::to_string(difference.a->number);
  case StepDifference::Kind::Added:
    return "B" + std::to_string(difference.b->number);
  case StepDifference::Kind::Changed:
    break;
  }
  return "A" + std::to_string(difference.a->number) + " B" + std::to_string(difference.b->number);
}

void printText(const std::string &textA, const BuiltPipeline &a, const std::string &textB,
               const BuiltPipeline &b, const PipelineDifferences &differences) {
  quor::raw_ostream &os = quor::outs();
  os << "--- A: " << textA << " (" << a.steps.size() << " steps)\n";
  os << "+++ B: " << textB << " (" << b.steps.size() << " steps)\n";
  size_t width = 0, anchorWidth = 0;
  for (const StepDifference &difference : differences.steps) {
    width = std::max(width, label(difference).size());
    const PipelineStep &step = difference.a ? *difference.a : *difference.b;
    anchorWidth = std::max(anchorWidth, step.anchorPath.size());
  }
  size_t counts[3] = {0, 0, 0};
  for (const StepDifference &difference : differences.steps) {
    std::string where = label(difference);
    const PipelineStep &step = difference.a ? *difference.a : *difference.b;
    switch (difference.kind) {
    case StepDifference::Kind::Removed:
      os << "-  " << where;
      break;
    case StepDifference::Kind::Added:
      os << "+  " << where;
      break;
    case StepDifference::Kind::Changed:
      os << "~  " << where;
      break;
    }
    ++counts[static_cast<int>(difference.kind)];
    os.indent(width - where.size() + 2);
    os << step.anchorPath;
    os.indent(anchorWidth - step.anchorPath.size() + 2);
    if (difference.kind != StepDifference::Kind::Changed) {
      os << stepPassText(step) << '\n';
      continue;
    }
    os << step.pass->getArgument() << '\n';
    const StepChange &change = difference.change;
    const vorn::Pass &passA = *difference.a->pass;
    const vorn::Pass &passB = *difference.b->pass;
    if (change.constructorDiffers)
      os << "     constructor: " << passA.getConstructorName() << " -> "
         << passB.getConstructorName() << '\n';
    if (change.recordDiffers)
      os << "     record: " << passA.getRecordName() << " -> " << passB.getRecordName() << '\n';
    for (const FieldChange &field : change.fields)
      os << "     " << vorn::toKebabCase(field.name) << ": " << displayFieldValue(field.a) << " -> "
         << displayFieldValue(field.b) << '\n';
  }
  if (differences.nestingDiffers)
    os << "~  the steps agree, but their grouping into nested pass managers differs\n";
  os << counts[0] << " removed, " << counts[1] << " added, " << counts[2] << " changed\n";
  os.flush();
}

} // namespace

int diffPipelines(const std::string &pipelineA, const std::string &pipelineB, OutputFormat format,
                  Notes notes) {
  // diff's own status 1 means "they differ", so anything that keeps the
  // comparison from happening is trouble: 2.
  BuiltPipeline a, b;
  if (!build(pipelineA, a) || !build(pipelineB, b))
    return kUsageError;
  if (notes == Notes::Show) {
    noteLikelyTypos(a.request);
    noteLikelyTypos(b.request);
  }
  PipelineDifferences differences = diffPipelines(a.manager, a.steps, b.manager, b.steps);
  if (format == OutputFormat::Json) {
    size_t counts[3] = {0, 0, 0};
    ordered_json list = ordered_json::array();
    for (const StepDifference &difference : differences.steps) {
      ++counts[static_cast<int>(difference.kind)];
      list.push_back(differenceToJson(difference));
    }
    printJson({{"a", sideToJson(a)},
               {"b", sideToJson(b)},
               {"equal", differences.equal()},
               {"summary", {{"removed", counts[0]}, {"added", counts[1]}, {"changed", counts[2]}}},
               {"nestingDiffers", differences.nestingDiffers},
               {"differences", std::move(list)}});
  } else if (!differences.equal()) {
    printText(pipelineA, a, pipelineB, b, differences);
  }
  return differences.equal() ? kSuccess : kPipelinesDiffer;
}

} // namespace vgp
