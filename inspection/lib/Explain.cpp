//===- Explain.cpp - What one option of a pipeline reaches ----------------===//
//
// Nothing here knows the pipelines. Trial values come from the option's
// value type and the values its pipeline knows it to take (TrialValues.h).
//
//===----------------------------------------------------------------------===//
#include "inspection/Explain.h"

#include "inspection/KnownValues.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineSteps.h"
#include "inspection/TextFormat.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace vgp {

std::string reportedValue(OptionKind kind, const OptionValue &value) {
  if (const std::string *text = std::get_if<std::string>(&value)) {
    if (text->empty())
      return std::string();
    return formatOptionValue(kind, value).value_or(*text);
  }
  if (std::optional<std::string> text = formatOptionValue(kind, value))
    return std::move(*text);
  // A list no option text can hold: its elements as they are.
  std::string joined = "{";
  if (const auto *elements = std::get_if<std::vector<std::string>>(&value))
    for (size_t i = 0; i < elements->size(); ++i)
      joined += (i == 0 ? "" : ",") + (*elements)[i];
  return joined + "}";
}

namespace {

/// The request checked: the pipeline is one named pipeline read with its
/// record, and `optionName` one of its options that has a kind.
bool findStudiedOption(const ReadPipeline &pipeline, std::string_view optionName,
                       ExplainedOption &studied, PipelineTextFailure &failure) {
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
    os.flush();
    std::vector<std::string> names;
    for (const OptionBase *each : pipeline.record->getOptions())
      names.push_back(each->getOption()->ArgStr.str());
    return refuse(message + didYouMean(optionName, names));
  }
  studied.name = option->getOption()->ArgStr.str();
  studied.kind = optionKind(*option);
  studied.value = optionValue(*option);
  studied.description = option->getOption()->HelpStr.str();
  return true;
}

/// What a field of the first build receives in the trials that change it,
/// by step and field name.
using Effects = std::map<std::pair<size_t, std::string>, std::vector<FieldTrial>>;

/// Where the trials start: the pipeline's builder, the record each copies,
/// and the operation its passes run on.
struct TrialSource {
  const vorn::PassPipelineInfo &info;
  const OptionsRecord &record;
  std::string anchor;
};

/// Builds the pipeline once for each trial value. Each trial starts from the
/// record as read and differs in the studied option only, set through the
/// typed option. A trial's record, passes and steps are let go as soon as
/// what it shows is taken: with a long value, each holds a copy of it.
std::vector<ExplainTrial> runTrials(const TrialSource &source, const ExplainedOption &studied,
                                    std::vector<OptionValue> values,
                                    const std::vector<PipelineStep> &baseline, Effects &effects) {
  std::vector<ExplainTrial> trials;
  for (OptionValue &value : values) {
    std::optional<vorn::OpPassManager> manager;
    {
      vorn::OwnedPassOptions record = source.info.createDefaultOptions();
      if (!record)
        break;
      record->copyOptionValuesFrom(source.record);
      OptionBase *option = findOption(*record, studied.name);
      if (!option || !setOptionValue(*option, value))
        continue;
      manager.emplace(source.anchor);
      source.info.buildFromOptions(*manager, *record);
    }
    std::vector<PipelineStep> steps = collectSteps(*manager);
    manager.reset();
    ExplainTrial trial;
    trial.value = std::move(value);
    trial.steps = steps.size();
    size_t lastBaselineStep = 0;
    // The fields this trial changes, as (step, name) and the trial step's
    // field, which moves into the effects unless it changes two.
    std::vector<std::pair<std::pair<size_t, std::string>, FieldValue *>> changed;
    for (const StepPair &pair : alignSteps(baseline, steps)) {
      if (pair.a)
        lastBaselineStep = pair.a->number;
      if (!pair.b) {
        trial.withoutSteps.push_back(pair.a->number);
      } else if (!pair.a) {
        trial.addedSteps.push_back(
            {lastBaselineStep, pair.b->number, pair.b->anchorPath, pair.b->pass});
      } else {
        std::vector<RecordField> &fieldsB =
            steps[static_cast<size_t>(pair.b - steps.data())].fields;
        for (const RecordField &field : pair.a->fields) {
          // The first field of the name, as findField finds it.
          auto other = std::find_if(fieldsB.begin(), fieldsB.end(), [&](const RecordField &each) {
            return each.name == field.name;
          });
          if (other != fieldsB.end() && other->value != field.value)
            changed.push_back({{pair.a->number, field.name}, &other->value});
        }
      }
    }
    for (size_t k = 0; k < changed.size(); ++k) {
      FieldValue *other = changed[k].second;
      const bool again = std::any_of(changed.begin() + static_cast<ptrdiff_t>(k) + 1, changed.end(),
                                     [&](const auto &later) { return later.second == other; });
      effects[std::move(changed[k].first)].push_back(
          {trial.value, again ? *other : std::move(*other)});
    }
    trials.push_back(std::move(trial));
  }
  return trials;
}

/// For each step of the first build and each of its fields: what the field
/// receives in the trials that change it.
std::vector<ReachedField> reachedFields(std::vector<PipelineStep> &baseline, Effects &effects) {
  std::vector<ReachedField> reached;
  for (PipelineStep &step : baseline)
    for (RecordField &field : step.fields) {
      auto found = effects.find({step.number, field.name});
      if (found == effects.end())
        continue;
      // Each (step, name) is found once: the field's value is not needed
      // again.
      reached.push_back({step.number, step.anchorPath, step.pass, step.record, field.name,
                         std::move(field.value), std::move(found->second)});
      effects.erase(found);
    }
  return reached;
}

/// explainOption of `pipeline`; when `consumed` (the same pipeline) is
/// given, its passes and record go once they are no longer needed.
bool explain(const ReadPipeline &pipeline, ReadPipeline *consumed, std::string_view optionName,
             OptionExplanation &result, PipelineTextFailure &failure) {
  ExplainedOption studied;
  if (!findStudiedOption(pipeline, optionName, studied, failure))
    return false;
  OptionExplanation explanation;
  explanation.pipeline = pipeline.pipeline;
  explanation.options = pipeline.options;
  explanation.notes = pipelineNotes(pipeline);
  const std::shared_ptr<const vorn::PassPipelineInfo> info = pipeline.info;
  std::shared_ptr<const OptionsRecord> record = pipeline.record;
  const std::string anchor = pipeline.manager->getOpName().str();
  std::vector<PipelineStep> baseline = collectSteps(*pipeline.manager);
  const TrialHints hints{
      knownTrialValues(studied.kind, knownValues(info->getOptionHints(), studied.name))};
  std::vector<OptionValue> values = trialValues(studied.kind, studied.value, hints);
  if (consumed) {
    consumed->manager.reset();
    // Every trial sets the studied option: the record they copy holds a
    // trial value there (a long value is not copied into each), and the
    // record as read goes.
    if (vorn::OwnedPassOptions copy = info->createDefaultOptions(); copy && !values.empty()) {
      copy->copyOptionValuesFrom(*record);
      if (OptionBase *option = findOption(*copy, studied.name);
          option && setOptionValue(*option, values.front()))
        record = std::move(copy);
    }
    consumed->record.reset();
    // The text's element holds the record and the option text too; its
    // name and place stay, for notes.
    for (vorn::PipelineTextElement &element : consumed->text.elements) {
      element.options.reset();
      element.pass.reset();
      element.optionText = std::string();
    }
  }
  Effects effects;
  explanation.trials =
      runTrials({*info, *record, anchor}, studied, std::move(values), baseline, effects);
  record.reset();
  explanation.steps = baseline.size();
  explanation.fields = reachedFields(baseline, effects);
  baseline = {};
  explanation.option = std::move(studied);
  result = std::move(explanation);
  return true;
}

} // namespace

bool explainOption(const ReadPipeline &pipeline, std::string_view optionName,
                   OptionExplanation &result, PipelineTextFailure &failure) {
  return explain(pipeline, nullptr, optionName, result, failure);
}

bool explainOptionReleasing(ReadPipeline &pipeline, std::string_view optionName,
                            OptionExplanation &result, PipelineTextFailure &failure) {
  return explain(pipeline, &pipeline, optionName, result, failure);
}

bool explainOption(std::string_view pipelineText, std::string_view option,
                   OptionExplanation &result, PipelineTextFailure &failure) {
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
