//===- Explain.cpp - What one option of a pipeline reaches ----------------===//
//
// Nothing here knows the pipelines. Trial values are chosen by the option's
// kind: a bool flipped; an integer one and two further (or back, at the top
// of its kind's range); a list emptied, replaced and extended; a string with
// two suffixes, and every word of its description, since descriptions name
// the values that matter ("workgroup | subgroup | lane").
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

namespace vgp {

namespace {

std::vector<std::string> descriptionWords(std::string_view text) {
  auto isWordChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           c == '+';
  };
  std::vector<std::string> words;
  for (size_t i = 0; i < text.size();) {
    if (!isWordChar(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && isWordChar(text[end]))
      ++end;
    std::string word(text.substr(i, end - i));
    // Punctuation that ends a sentence or a parenthesis is not part of a word.
    while (!word.empty() && (word.back() == '.' || word.back() == '-' || word.back() == '+'))
      word.pop_back();
    if (word.size() >= 2)
      words.push_back(word);
    i = end;
  }
  return words;
}

/// Two neighbours of `value` inside [min, max]: above it, or below it when
/// there is no room above.
template <typename T> std::vector<OptionValue> neighbours(T value, T min, T max) {
  std::vector<OptionValue> values;
  auto add = [&](T neighbour) {
    // Built in place: g++ warns falsely about a moved-from temporary here.
    if constexpr (std::is_signed_v<T>)
      values.emplace_back(std::in_place_type<std::int64_t>, neighbour);
    else
      values.emplace_back(std::in_place_type<std::uint64_t>, neighbour);
  };
  if (value <= max - 2) {
    add(value + 1);
    add(value + 2);
  } else if (value >= min + 2) {
    add(value - 1);
    add(value - 2);
  }
  return values;
}

// The values are added one by one: lists of variants built from braces
// draw false "maybe uninitialized" warnings from g++ at -O3.
std::vector<OptionValue> candidateValues(OptionKind kind, const OptionValue &current,
                                         std::string_view description) {
  std::vector<OptionValue> values;
  switch (kind) {
  case OptionKind::Bool:
    if (const bool *held = std::get_if<bool>(&current))
      values.emplace_back(!*held);
    return values;
  case OptionKind::Int:
  case OptionKind::Long: {
    const std::int64_t *held = std::get_if<std::int64_t>(&current);
    if (!held)
      return values;
    IntegerRange range = *integerRange(kind);
    return neighbours<std::int64_t>(*held, range.min, static_cast<std::int64_t>(range.max));
  }
  case OptionKind::Uint: {
    const std::uint64_t *held = std::get_if<std::uint64_t>(&current);
    if (!held)
      return values;
    IntegerRange range = *integerRange(kind);
    return neighbours<std::uint64_t>(*held, static_cast<std::uint64_t>(range.min), range.max);
  }
  case OptionKind::String: {
    const std::string *held = std::get_if<std::string>(&current);
    if (!held)
      return values;
    std::string stem = held->empty() ? "probe" : *held + "-probe";
    values.emplace_back(stem + "1");
    values.emplace_back(stem + "2");
    for (std::string &word : descriptionWords(description))
      values.emplace_back(std::move(word));
    return values;
  }
  case OptionKind::List:
    break;
  }
  const auto *held = std::get_if<std::vector<std::string>>(&current);
  if (!held)
    return values;
  values.emplace_back(std::vector<std::string>());
  std::vector<std::string> replaced;
  replaced.push_back("probe1");
  replaced.push_back("probe2");
  values.emplace_back(std::move(replaced));
  if (!held->empty()) {
    std::vector<std::string> extended = *held;
    extended.push_back("probe");
    values.emplace_back(std::move(extended));
  }
  return values;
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

std::vector<OptionValue> trialValues(OptionKind kind, const OptionValue &current,
                                     std::string_view description) {
  std::vector<OptionValue> values;
  for (OptionValue &candidate : candidateValues(kind, current, description))
    if (candidate != current && std::find(values.begin(), values.end(), candidate) == values.end())
      values.push_back(std::move(candidate));
  return values;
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
    return refuse(message);
  }
  studied.name = option->getOption()->ArgStr.str();
  studied.kind = optionKind(*option);
  studied.value = optionValue(*option);
  studied.description = option->getOption()->HelpStr.str();
  return true;
}

/// A trial and the steps its build runs.
struct TrialBuild {
  ExplainTrial trial;
  std::vector<PipelineStep> steps;
};

/// Builds the pipeline once for each trial value. Each trial starts from the
/// record as read and differs in the studied option only, set through the
/// typed option.
std::vector<TrialBuild> runTrials(const ReadPipeline &pipeline, const ExplainedOption &studied,
                                  const std::vector<PipelineStep> &baseline) {
  std::vector<TrialBuild> builds;
  for (OptionValue &value : trialValues(studied.kind, studied.value, studied.description)) {
    vorn::OwnedPassOptions record = pipeline.info->createDefaultOptions();
    if (!record)
      break;
    record->copyOptionValuesFrom(*pipeline.record);
    OptionBase *option = findOption(*record, studied.name);
    if (!option || !setOptionValue(*option, value))
      continue;
    vorn::OpPassManager manager(pipeline.manager->getOpName());
    pipeline.info->buildFromOptions(manager, *record);
    TrialBuild build;
    build.trial.value = std::move(value);
    build.steps = collectSteps(manager);
    build.trial.steps = build.steps.size();
    size_t lastBaselineStep = 0;
    for (const StepPair &pair : alignSteps(baseline, build.steps)) {
      if (pair.a)
        lastBaselineStep = pair.a->number;
      if (!pair.b)
        build.trial.withoutSteps.push_back(pair.a->number);
      else if (!pair.a)
        build.trial.addedSteps.push_back(
            {lastBaselineStep, pair.b->number, pair.b->anchorPath, pair.b->pass});
    }
    builds.push_back(std::move(build));
  }
  return builds;
}

/// For each step of the first build and each of its fields: what the field
/// receives in the trials that change it.
std::vector<ReachedField> collectEffects(const std::vector<PipelineStep> &baseline,
                                         const std::vector<TrialBuild> &builds) {
  std::map<std::pair<size_t, std::string>, std::vector<FieldTrial>> effects;
  for (const TrialBuild &build : builds)
    for (const StepPair &pair : alignSteps(baseline, build.steps)) {
      if (!pair.a || !pair.b)
        continue;
      for (const RecordField &field : pair.a->fields) {
        const FieldValue *other = findField(pair.b->fields, field.name);
        if (other && *other != field.value)
          effects[{pair.a->number, field.name}].push_back({build.trial.value, *other});
      }
    }
  std::vector<ReachedField> reached;
  for (const PipelineStep &step : baseline)
    for (const RecordField &field : step.fields) {
      auto found = effects.find({step.number, field.name});
      if (found == effects.end())
        continue;
      reached.push_back({step.number, step.anchorPath, step.pass, step.record, field.name,
                         field.value, std::move(found->second)});
    }
  return reached;
}

} // namespace

bool explainOption(const ReadPipeline &pipeline, std::string_view optionName,
                   OptionExplanation &result, PipelineTextFailure &failure) {
  ExplainedOption studied;
  if (!findStudiedOption(pipeline, optionName, studied, failure))
    return false;
  const std::vector<PipelineStep> baseline = collectSteps(*pipeline.manager);
  std::vector<TrialBuild> builds = runTrials(pipeline, studied, baseline);

  OptionExplanation explanation;
  explanation.pipeline = pipeline.pipeline;
  explanation.options = pipeline.options;
  explanation.option = std::move(studied);
  explanation.steps = baseline.size();
  explanation.fields = collectEffects(baseline, builds);
  explanation.notes = pipelineNotes(pipeline);
  for (TrialBuild &build : builds)
    explanation.trials.push_back(std::move(build.trial));
  result = std::move(explanation);
  return true;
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
