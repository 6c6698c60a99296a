//===- Explain.cpp - What one option of a pipeline reaches ----------------===//
//
// Nothing here knows the pipelines. Trial values come from the option's
// value type and description (TrialValues.h).
//
//===----------------------------------------------------------------------===//
#include "inspection/Explain.h"

#include "inspection/PipelineDiff.h"
#include "inspection/PipelineSteps.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <utility>

using nlohmann::ordered_json;

namespace vgp {

namespace {

/// One more build, with the option at another value.
struct Trial {
  std::string value;
  vorn::OpPassManager manager{"builtin.module"};
  std::vector<PipelineStep> steps;
  std::vector<size_t> withoutSteps;
  /// Steps of this build that the first lacks, with the number of the step
  /// of the first build they follow (0: before every step).
  std::vector<std::pair<size_t, const PipelineStep *>> addedSteps;
  bool samePasses() const { return withoutSteps.empty() && addedSteps.empty(); }
};

const ordered_json *findField(const ordered_json &fields, const std::string &name) {
  for (const ordered_json &field : fields)
    if (field["name"] == name)
      return &field["value"];
  return nullptr;
}

} // namespace

std::string reportedValue(OptionKind kind, const OptionValue &value) {
  if (const std::string *text = std::get_if<std::string>(&value)) {
    if (text->empty())
      return std::string();
    return formatOptionValue(kind, value).value_or(*text);
  }
  if (std::optional<std::string> text = formatOptionValue(kind, value))
    return *text;
  // A list no option text can hold: its elements as they are.
  std::string joined = "{";
  if (const auto *elements = std::get_if<std::vector<std::string>>(&value))
    for (size_t i = 0; i < elements->size(); ++i)
      joined += (i == 0 ? "" : ",") + (*elements)[i];
  return joined + "}";
}

bool explainOption(const ReadPipeline &pipeline, std::string_view optionName, ordered_json &result,
                   PipelineTextFailure &failure) {
  auto refuse = [&](std::string message) {
    failure.text = pipeline.pipeline;
    failure.column = 0;
    failure.message = std::move(message);
    failure.unknownName = true;
    return false;
  };
  if (!pipeline.info || !pipeline.record || !pipeline.manager)
    return refuse("explain takes one named pipeline, NAME or NAME{option text}");
  const OptionBase *option = findOption(*pipeline.record, optionName);
  if (!option || !findOptionKind(*option)) {
    std::string message;
    quor::raw_string_ostream os(message);
    os << pipeline.pipeline << " has no option ";
    quor::cl::printQuoted(os, quor::StringRef(optionName.data(), optionName.size()));
    return refuse(message);
  }
  const std::string name = option->getOption()->ArgStr.str();
  const std::string description = option->getOption()->HelpStr.str();
  const OptionKind kind = optionKind(*option);
  const OptionValue current = optionValue(*option);
  const std::vector<PipelineStep> baseline = collectSteps(*pipeline.manager);

  // Each trial starts from the record as read and differs in this option
  // only, set through the typed option.
  std::vector<std::unique_ptr<Trial>> trials;
  for (const OptionValue &value : trialValues(kind, current, description)) {
    vorn::OwnedPassOptions record = pipeline.info->createDefaultOptions();
    if (!record)
      break;
    record->copyOptionValuesFrom(*pipeline.record);
    OptionBase *studied = findOption(*record, name);
    if (!studied || !setOptionValue(*studied, value))
      continue;
    auto trial = std::make_unique<Trial>();
    trial->value = reportedValue(kind, value);
    pipeline.info->buildFromOptions(trial->manager, *record);
    trial->steps = collectSteps(trial->manager);
    size_t lastBaselineStep = 0;
    for (const StepPair &pair : alignSteps(baseline, trial->steps)) {
      if (pair.a)
        lastBaselineStep = pair.a->number;
      if (!pair.b)
        trial->withoutSteps.push_back(pair.a->number);
      else if (!pair.a)
        trial->addedSteps.push_back({lastBaselineStep, pair.b});
    }
    trials.push_back(std::move(trial));
  }

  // For each step of the first build and field: what it receives in the
  // trials that change it.
  std::map<std::pair<size_t, std::string>, ordered_json> effects;
  for (const std::unique_ptr<Trial> &trial : trials)
    for (const StepPair &pair : alignSteps(baseline, trial->steps)) {
      if (!pair.a || !pair.b)
        continue;
      for (const ordered_json &field : pair.a->fields) {
        const std::string &fieldName = field["name"].get_ref<const std::string &>();
        const ordered_json *other = findField(pair.b->fields, fieldName);
        if (other && *other != field["value"])
          effects[{pair.a->number, fieldName}].push_back(
              {{"value", trial->value}, {"fieldValue", *other}});
      }
    }

  ordered_json trialList = ordered_json::array();
  bool changesPasses = false;
  for (const std::unique_ptr<Trial> &trial : trials) {
    changesPasses = changesPasses || !trial->samePasses();
    ordered_json added = ordered_json::array();
    for (const auto &[after, step] : trial->addedSteps)
      added.push_back({{"after", after},
                       {"step", step->number},
                       {"anchor", step->anchorPath},
                       {"pass", step->pass->getArgument().str()}});
    trialList.push_back({{"value", trial->value},
                         {"steps", trial->steps.size()},
                         {"samePasses", trial->samePasses()},
                         {"withoutSteps", trial->withoutSteps},
                         {"addedSteps", std::move(added)}});
  }
  ordered_json fields = ordered_json::array();
  for (const PipelineStep &step : baseline)
    for (const ordered_json &field : step.fields) {
      auto found = effects.find({step.number, field["name"].get<std::string>()});
      if (found == effects.end())
        continue;
      fields.push_back({{"step", step.number},
                        {"anchor", step.anchorPath},
                        {"pass", step.pass->getArgument().str()},
                        {"record", step.pass->getRecordName().str()},
                        {"field", field["name"]},
                        {"value", field["value"]},
                        {"trials", std::move(found->second)}});
    }
  result = {{"pipeline", pipeline.pipeline},
            {"options", pipeline.options},
            {"option",
             {{"name", name},
              {"type", optionTypeName(kind)},
              {"value", reportedValue(kind, current)},
              {"description", description}}},
            {"steps", baseline.size()},
            {"changesPasses", changesPasses},
            {"trials", std::move(trialList)},
            {"fields", std::move(fields)}};
  return true;
}

bool explainOption(std::string_view pipelineText, std::string_view option, ordered_json &result,
                   PipelineTextFailure &failure) {
  ReadPipeline pipeline;
  if (!readPipeline(pipelineText, pipeline, failure))
    return false;
  if (!explainOption(pipeline, option, result, failure)) {
    failure.text = std::string(pipelineText);
    return false;
  }
  return true;
}

} // namespace vgp
