//===- ExplainCommand.cpp - explain: what one option reaches --------------===//
//
// Nothing here knows the pipelines. The option's reach is measured: the
// pipeline is built once as given and again with the option at other values,
// all else equal, and the steps of each build are aligned with the first.
// Steps that come and go show that the option chooses passes; paired steps
// whose fields differ show the fields it reaches.
//
// The other values are chosen by the option's type: a bool flipped; an
// integer one and two further (or back, at the top of its range); a list
// emptied, replaced and extended; a string with two suffixes, and every word
// of its description, since descriptions name the values that matter
// ("workgroup | subgroup | lane"). Values the option refuses are skipped.
//
//===----------------------------------------------------------------------===//
#include "OptionValues.h"
#include "PipelineDiff.h"
#include "PipelineRequest.h"
#include "PipelineSteps.h"
#include "ToolCommands.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>

using nlohmann::ordered_json;

namespace vgp {

namespace {

/// The option under study, read from the record of the given pipeline text.
struct StudiedOption {
  std::string name;
  std::string type;
  std::string description;
  std::string value; // as option text
  bool isList = false;
  /// What every option of the record prints, in declaration order.
  std::vector<std::string> items;
  size_t position = 0;
};

/// One more build, with the option at another value.
struct Trial {
  std::string value; // as the record prints it
  std::string optionText;
  vorn::OpPassManager manager{"builtin.module"};
  std::vector<PipelineStep> steps;
  std::vector<size_t> withoutSteps;
  /// Steps of this build that the first lacks, with the number of the step
  /// of the first build they follow (0: before every step).
  std::vector<std::pair<size_t, const PipelineStep *>> addedSteps;
  bool samePasses() const { return withoutSteps.empty() && addedSteps.empty(); }
};

struct FieldEffect {
  std::string trialValue;
  ordered_json fieldValue;
};

std::string displayValue(const std::string &value) { return value.empty() ? "''" : value; }

std::vector<std::string> descriptionWords(quor::StringRef description) {
  auto isWordChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           c == '+';
  };
  std::vector<std::string> words;
  std::string text = description.str();
  for (size_t i = 0; i < text.size();) {
    if (!isWordChar(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && isWordChar(text[end]))
      ++end;
    std::string word = text.substr(i, end - i);
    // Punctuation that ends a sentence or a parenthesis is not part of a word.
    while (!word.empty() && (word.back() == '.' || word.back() == '-' || word.back() == '+'))
      word.pop_back();
    if (word.size() >= 2)
      words.push_back(word);
    i = end;
  }
  return words;
}

std::vector<std::string> integerValues(const StudiedOption &option) {
  errno = 0;
  char *end = nullptr;
  if (option.type == "uint") {
    unsigned long long value = std::strtoull(option.value.c_str(), &end, 0);
    if (errno != 0 || *end != '\0')
      return {};
    unsigned long long top = UINT32_MAX;
    if (value <= top - 2)
      return {std::to_string(value + 1), std::to_string(value + 2)};
    return {std::to_string(value - 1), std::to_string(value - 2)};
  }
  long long value = std::strtoll(option.value.c_str(), &end, 0);
  if (errno != 0 || *end != '\0')
    return {};
  long long top = option.type == "int" ? INT32_MAX : INT64_MAX;
  if (value <= top - 2)
    return {std::to_string(value + 1), std::to_string(value + 2)};
  return {std::to_string(value - 1), std::to_string(value - 2)};
}

/// Other values for the option, as option text.
std::vector<std::string> otherValues(const StudiedOption &option) {
  if (option.type == "bool")
    return {option.value == "true" ? "false" : "true"};
  if (option.type == "int" || option.type == "uint" || option.type == "long")
    return integerValues(option);
  if (option.isList) {
    std::vector<std::string> values = {"{}", "{probe1,probe2}"};
    quor::StringRef current = option.value;
    if (current.size() > 2 && current.front() == '{' && current.back() == '}')
      values.push_back(current.drop_back().str() + ",probe}");
    return values;
  }
  std::vector<std::string> values;
  if (option.value.empty()) {
    values = {"probe1", "probe2"};
  } else {
    values = {option.value + "-probe1", option.value + "-probe2"};
  }
  for (std::string &word : descriptionWords(option.description))
    values.push_back(std::move(word));
  return values;
}

std::string optionTextWith(const StudiedOption &option, const std::string &value) {
  std::string text;
  for (size_t i = 0; i < option.items.size(); ++i) {
    std::string item = i == option.position ? option.name + "=" + value : option.items[i];
    if (item.empty())
      continue;
    if (!text.empty())
      text += ' ';
    text += item;
  }
  return text;
}

/// Builds the pipeline once for each other value the option accepts and
/// aligns each build with `baseline`.
std::deque<Trial> runTrials(const vorn::PassPipelineInfo &info, const StudiedOption &option,
                            const std::vector<PipelineStep> &baseline) {
  std::deque<Trial> trials;
  std::set<std::string> seen = {option.value};
  std::string discarded;
  quor::raw_string_ostream sink(discarded);
  for (const std::string &value : otherValues(option)) {
    std::string text = optionTextWith(option, value);
    std::string printed;
    bool accepted =
        withParsedOptions(info, text, sink, [&](const vorn::detail::PassOptions &record) {
          if (const OptionBase *read = findOption(record, option.name))
            printed = optionValueText(*read);
        });
    if (!accepted || !seen.insert(printed).second)
      continue;
    Trial &trial = trials.emplace_back();
    trial.value = printed;
    trial.optionText = text;
    if (!buildSilently(info, text, trial.manager)) {
      trials.pop_back();
      continue;
    }
    trial.steps = collectSteps(trial.manager);
    size_t lastBaselineStep = 0;
    for (const StepPair &pair : alignSteps(baseline, trial.steps)) {
      if (pair.a)
        lastBaselineStep = pair.a->number;
      if (!pair.b)
        trial.withoutSteps.push_back(pair.a->number);
      else if (!pair.a)
        trial.addedSteps.push_back({lastBaselineStep, pair.b});
    }
  }
  return trials;
}

/// For each step of the first build and field name: what the field holds in
/// the trials that change it.
std::map<std::pair<size_t, std::string>, std::vector<FieldEffect>>
collectFieldEffects(const std::vector<PipelineStep> &baseline, const std::deque<Trial> &trials) {
  std::map<std::pair<size_t, std::string>, std::vector<FieldEffect>> effects;
  for (const Trial &trial : trials)
    for (const StepPair &pair : alignSteps(baseline, trial.steps)) {
      if (!pair.a || !pair.b)
        continue;
      for (const FieldChange &field : compareSteps(*pair.a, *pair.b).fields)
        if (!field.a.is_null())
          effects[{pair.a->number, field.name}].push_back({trial.value, field.b});
    }
  return effects;
}

std::string describeAddedSteps(const Trial &trial) {
  std::string text;
  for (size_t i = 0; i < trial.addedSteps.size();) {
    size_t after = trial.addedSteps[i].first;
    size_t end = i;
    while (end < trial.addedSteps.size() && trial.addedSteps[end].first == after)
      ++end;
    if (!text.empty())
      text += "; ";
    size_t count = end - i;
    text += std::to_string(count) + (count == 1 ? " more step " : " more steps ");
    text += after == 0 ? std::string("before step 1") : "after step " + std::to_string(after);
    i = end;
  }
  return text;
}

std::string passesKey(const std::vector<PipelineStep> &steps) {
  std::string key;
  for (const PipelineStep &step : steps)
    key += step.anchorPath + ' ' + step.pass->getArgument().str() + '\n';
  return key;
}

void printText(const PipelineRequest &request, const StudiedOption &option,
               const std::vector<PipelineStep> &baseline, const std::deque<Trial> &trials,
               const std::map<std::pair<size_t, std::string>, std::vector<FieldEffect>> &effects) {
  quor::raw_ostream &os = quor::outs();
  os << option.name << " of " << request.name << " (" << option.type
     << "): " << displayValue(option.value) << "\n    " << option.description << '\n';
  os << "built again with " << option.name << " set to:";
  for (size_t i = 0; i < trials.size(); ++i)
    os << (i == 0 ? " " : ", ") << displayValue(trials[i].value);
  if (trials.empty())
    os << " (no other value is accepted)";
  os << "\n\n";

  bool changesPasses = std::any_of(trials.begin(), trials.end(),
                                   [](const Trial &trial) { return !trial.samePasses(); });
  if (!changesPasses) {
    os << "which passes run: unchanged (" << baseline.size() << " steps with every value)\n";
  } else {
    os << "which passes run: changes with the value\n";
    os << "  " << baseline.size() << " steps  " << displayValue(option.value) << " (as given)\n";
    // Values that give the same passes are shown together.
    std::vector<std::vector<const Trial *>> groups;
    std::map<std::string, size_t> groupOf;
    for (const Trial &trial : trials) {
      if (trial.samePasses())
        continue;
      auto [found, inserted] = groupOf.emplace(passesKey(trial.steps), groups.size());
      if (inserted)
        groups.emplace_back();
      groups[found->second].push_back(&trial);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto &x, const auto &y) {
      return x.front()->steps.size() > y.front()->steps.size();
    });
    for (const std::vector<const Trial *> &group : groups) {
      const Trial &first = *group.front();
      os << "  " << first.steps.size() << " steps  ";
      for (size_t i = 0; i < group.size(); ++i)
        os << (i == 0 ? "" : ", ") << displayValue(group[i]->value);
      os << ':';
      if (!first.withoutSteps.empty())
        os << " without steps " << stepRanges(first.withoutSteps)
           << (first.addedSteps.empty() ? "" : ";");
      if (!first.addedSteps.empty())
        os << ' ' << describeAddedSteps(first);
      os << '\n';
    }
    os << "  ('vorn-gpu-pipelines diff' shows the steps of two values side by side)\n";
  }

  std::vector<std::vector<std::string>> rows;
  for (const PipelineStep &step : baseline)
    for (const ordered_json &field : step.fields) {
      const std::string &name = field["name"].get_ref<const std::string &>();
      auto found = effects.find({step.number, name});
      if (found == effects.end())
        continue;
      const FieldEffect &example = found->second.front();
      rows.push_back({"step " + std::to_string(step.number), step.anchorPath,
                      step.pass->getArgument().str(),
                      vorn::toKebabCase(name) + ": " + displayFieldValue(field["value"]) + " (" +
                          option.name + "=" + displayValue(example.trialValue) + ": " +
                          displayFieldValue(example.fieldValue) + ")"});
    }
  os << "\nrecord fields reached: ";
  if (rows.empty()) {
    os << "none\n";
  } else {
    os << rows.size() << '\n';
    size_t widths[3] = {0, 0, 0};
    for (const std::vector<std::string> &row : rows)
      for (size_t column = 0; column < 3; ++column)
        widths[column] = std::max(widths[column], row[column].size());
    for (const std::vector<std::string> &row : rows) {
      os << "  ";
      for (size_t column = 0; column < 3; ++column) {
        os << row[column];
        os.indent(widths[column] - row[column].size() + 2);
      }
      os << row[3] << '\n';
    }
  }
  os.flush();
}

ordered_json
toJson(const PipelineRequest &request, const StudiedOption &option,
       const std::vector<PipelineStep> &baseline, const std::deque<Trial> &trials,
       const std::map<std::pair<size_t, std::string>, std::vector<FieldEffect>> &effects) {
  ordered_json trialList = ordered_json::array();
  bool changesPasses = false;
  for (const Trial &trial : trials) {
    changesPasses = changesPasses || !trial.samePasses();
    ordered_json added = ordered_json::array();
    for (const auto &[after, step] : trial.addedSteps)
      added.push_back({{"after", after},
                       {"step", step->number},
                       {"anchor", step->anchorPath},
                       {"pass", step->pass->getArgument().str()}});
    trialList.push_back({{"value", trial.value},
                         {"steps", trial.steps.size()},
                         {"samePasses", trial.samePasses()},
                         {"withoutSteps", trial.withoutSteps},
                         {"addedSteps", std::move(added)}});
  }
  ordered_json fields = ordered_json::array();
  for (const PipelineStep &step : baseline)
    for (const ordered_json &field : step.fields) {
      auto found = effects.find({step.number, field["name"].get<std::string>()});
      if (found == effects.end())
        continue;
      ordered_json seen = ordered_json::array();
      for (const FieldEffect &effect : found->second)
        seen.push_back({{"value", effect.trialValue}, {"fieldValue", effect.fieldValue}});
      fields.push_back({{"step", step.number},
                        {"anchor", step.anchorPath},
                        {"pass", step.pass->getArgument().str()},
                        {"record", step.pass->getRecordName().str()},
                        {"field", field["name"]},
                        {"value", field["value"]},
                        {"trials", std::move(seen)}});
    }
  return {{"pipeline", request.name.str()},
          {"options", request.options.str()},
          {"option",
           {{"name", option.name},
            {"type", option.type},
            {"value", option.value},
            {"description", option.description}}},
          {"steps", baseline.size()},
          {"changesPasses", changesPasses},
          {"trials", std::move(trialList)},
          {"fields", std::move(fields)}};
}

} // namespace

int explainOption(const std::string &pipeline, const std::string &optionName, OutputFormat format,
                  Notes notes) {
  PipelineRequest request = resolvePipeline(pipeline);
  if (request.failure != kSuccess)
    return request.failure;
  vorn::OpPassManager manager("builtin.module");
  if (!buildRequest(request, manager))
    return kRejectedInput;

  StudiedOption option;
  bool found = false;
  std::string discarded;
  quor::raw_string_ostream sink(discarded);
  withParsedOptions(*request.info, request.options, sink,
                    [&](const vorn::detail::PassOptions &record) {
                      quor::ArrayRef<OptionBase *> all = record.getOptions();
                      for (size_t i = 0; i < all.size(); ++i) {
                        option.items.push_back(optionItemText(*all[i]));
                        if (all[i]->getOption()->ArgStr != optionName)
                          continue;
                        found = true;
                        option.position = i;
                        option.name = optionName;
                        option.type = optionTypeName(*all[i]);
                        option.description = all[i]->getOption()->HelpStr.str();
                        option.value = optionValueText(*all[i]);
                        option.isList = isListOption(*all[i]);
                      }
                    });
  if (!found) {
    quor::raw_ostream &errs = quor::errs();
    errs << "error: " << request.name << " has no option ";
    quor::cl::printQuoted(errs, optionName);
    errs << "; 'vorn-gpu-pipelines options " << request.name << "' lists them\n";
    errs.flush();
    return kUsageError;
  }
  if (notes == Notes::Show)
    noteLikelyTypos(request);

  // The other builds read the options back from what the record prints,
  // which is valid option text for the same values.
  std::vector<PipelineStep> baseline = collectSteps(manager);
  std::deque<Trial> trials = runTrials(*request.info, option, baseline);
  auto effects = collectFieldEffects(baseline, trials);
  if (format == OutputFormat::Json)
    printJson(toJson(request, option, baseline, trials, effects));
  else
    printText(request, option, baseline, trials, effects);
  return kSuccess;
}

} // namespace vgp
