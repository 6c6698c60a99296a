//===- PipelineSteps.cpp - A built pipeline as a flat list of steps -------===//
#include "PipelineSteps.h"

#include "PipelineJson.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassOptions.h"

using nlohmann::ordered_json;

namespace vgp {

namespace {

// Flattens nested pass managers into numbered steps by a depth-first walk, and renders steps,
// field values and step numbers as text or JSON. collectSteps starts the recursion with an empty
// parent path and one vector shared by every level; its size gives the next number, so numbering
// runs on across nesting. Steps keep plain pointers to passes, so the pass manager has to outlive
// them.
void collect(const vorn::OpPassManager &manager, const std::string &parentPath,
             std::vector<PipelineStep> &steps) {
  std::string path =
      parentPath.empty() ? manager.getOpName().str() : parentPath + "/" + manager.getOpName().str();
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    // A nested manager takes no number itself: entries A, nested (B), C become steps 1, 2 and 3,
    // with only B under the longer path.
    if (const vorn::OpPassManager *nested = entry.getNested()) {
      collect(*nested, path, steps);
      continue;
    }
    PipelineStep step;
    step.number = steps.size() + 1;
    step.anchorPath = path;
    step.pass = entry.getPass();
    step.fields = fieldsToJson(*step.pass);
    steps.push_back(std::move(step));
  }
}

} // namespace

std::vector<PipelineStep> collectSteps(const vorn::OpPassManager &manager) {
  std::vector<PipelineStep> steps;
  collect(manager, "", steps);
  return steps;
}

ordered_json stepToJson(const PipelineStep &step) {
  // The anchor here is the whole path, such as builtin.module/gpu.module, because a flat step has
  // no enclosing object to show its nesting.
  ordered_json entry = {{"step", step.number},
                        {"anchor", step.anchorPath},
                        {"pass", step.pass->getArgument().str()},
                        {"constructor", step.pass->getConstructorName().str()}};
  if (step.pass->hasRecord()) {
    entry["record"] = step.pass->getRecordName().str();
    entry["fields"] = step.fields;
  }
  return entry;
}

std::string fieldValueText(const ordered_json &value) {
  // Null, floating-point numbers and objects match no branch below and leave this text empty.
  std::string text;
  quor::raw_string_ostream os(text);
  if (value.is_boolean()) {
    // Unsigned is tested before integer because is_number_integer also holds for unsigned values;
    // in the other order, a value above the signed maximum would be read as signed.
    os << (value.get<bool>() ? "true" : "false");
  } else if (value.is_number_unsigned()) {
    os << value.get<unsigned long long>();
  } else if (value.is_number_integer()) {
    os << value.get<long long>();
  } else if (value.is_string()) {
    vorn::detail::printStringValue(os, value.get_ref<const std::string &>());
  } else if (value.is_array()) {
    os << '{';
    for (size_t i = 0; i < value.size(); ++i) {
      if (i != 0)
        os << ',';
      vorn::detail::printStringValue(os, value[i].get_ref<const std::string &>());
    }
    os << '}';
  }
  return text;
}

std::string displayFieldValue(const ordered_json &value) {
  // fieldValueText would give empty text for null, hiding that the field is absent.
  if (value.is_null())
    return "(none)";
  if (value.is_string() && value.get_ref<const std::string &>().empty())
    return "''";
  return fieldValueText(value);
}

std::string stepPassText(const PipelineStep &step) {
  std::string text = step.pass->getArgument().str();
  if (!step.pass->hasRecord())
    return text;
  // The stream appends to text, so the braces follow the pass name; a pass with a record gets them
  // even if no field is printed between them.
  quor::raw_string_ostream os(text);
  os << '{';
  vorn::printPassFields(*step.pass, os);
  os << '}';
  return text;
}

std::string stepRanges(const std::vector<size_t> &numbers) {
  std::string text;
  // Each round consumes one run: 7, 8, 9, 20 first moves last to the 9, giving "7-9", then resumes
  // at 20, giving "7-9, 20". A repeated number ends a run, so 7, 7 stays "7, 7".
  for (size_t i = 0; i < numbers.size();) {
    size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
      ++last;
    if (!text.empty())
      text += ", ";
    text += std::to_string(numbers[i]);
    if (last != i)
      text += "-" + std::to_string(numbers[last]);
    i = last + 1;
  }
  return text;
}

} // namespace vgp
