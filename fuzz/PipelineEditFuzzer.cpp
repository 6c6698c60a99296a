//===- PipelineEditFuzzer.cpp - Edits of pipeline values, one after another ===//
//
// Input: one byte that picks the pipeline to start from (among them values
// at the nesting limit, where an edit that adds a level must be refused),
// then edits separated by the byte 0xff. An edit is a byte for its kind
// (without, insert before, insert after, replace, set a field), a byte for
// the step it picks (by number, or every step of that step's pass), and the
// rest: the text it inserts, or `FIELD=VALUE` for a string field. Each edit
// applies to the value the last accepted one gave. For every edit:
//   - a refusal is data: one line, and a BadText offset inside the text;
//   - the value edited is left as it was;
//   - an accepted value nests at most kMaxPipelineNesting levels, and its
//     print reads back (EditablePipeline::read) to an equal value that
//     prints the same.
//
//===----------------------------------------------------------------------===//
#include "FuzzSupport.h"

#include "inspection/PipelineEdit.h"

#include "vorn/PipelineText.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using vgp::EditablePipeline;
using vgp::EditResult;
using vgp::StepSelector;
using vgp_fuzz::check;

constexpr unsigned char kEditSeparator = 0xff;

/// `inner` nested `levels` deep in managers on `a`, after a `cse`.
std::string nestedText(size_t levels, const std::string &inner) {
  std::string text = "cse,";
  for (size_t i = 0; i < levels; ++i)
    text += "a(";
  return text + inner + std::string(levels, ')');
}

const std::vector<std::string> &startingTexts() {
  static const std::vector<std::string> texts = [] {
    const size_t limit = vorn::kMaxPipelineNesting;
    return std::vector<std::string>{
        "builtin.module()",
        "cse,canonicalizer,cse",
        "builtin.module(cse,gpu.module(cse,canonicalizer),func.func(lower-affine),cse)",
        "gpu-lower-to-nvvm-pipeline",
        "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
        nestedText(limit, "cse"),
        nestedText(limit, "cse,canonicalizer"),
        nestedText(limit - 1, "cse"),
        nestedText(limit - 1, "gpu-lower-to-nvvm-pipeline"),
        nestedText(limit - 2, "b(cse),cse"),
    };
  }();
  return texts;
}

/// How many levels of nested managers `manager` holds below itself,
/// counted without recursion, apart from the library's own counting.
size_t levelsOf(const vorn::OpPassManager &manager) {
  std::vector<std::pair<const vorn::OpPassManager *, size_t>> pending = {{&manager, 0}};
  size_t deepest = 0;
  while (!pending.empty()) {
    auto [current, depth] = pending.back();
    pending.pop_back();
    deepest = depth > deepest ? depth : deepest;
    for (const vorn::OpPassManager::Entry &entry : current->getEntries())
      if (const vorn::OpPassManager *nested = entry.getNested())
        pending.emplace_back(nested, depth + 1);
  }
  return deepest;
}

/// The pass names of `manager`'s steps, in step order.
void passNames(const vorn::OpPassManager &manager, std::vector<std::string> &out) {
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested())
      passNames(*nested, out);
    else
      out.push_back(entry.getPass()->getArgument().str());
  }
}

StepSelector pick(const EditablePipeline &value, unsigned char byte) {
  std::vector<std::string> names;
  passNames(value.manager(), names);
  // One step past the last, and step 0, are picked too: both are refused.
  const size_t number = byte % (names.size() + 2);
  if ((byte & 0x80) && number >= 1 && number <= names.size())
    return StepSelector::pass(names[number - 1]);
  return StepSelector::step(number);
}

EditResult<EditablePipeline> apply(const EditablePipeline &value, unsigned char kind,
                                   const StepSelector &selector, const std::string &text) {
  switch (kind % 5) {
  case 0:
    return value.without({selector});
  case 1:
    return value.insertBefore(selector, text);
  case 2:
    return value.insertAfter(selector, text);
  case 3:
    return value.replace(selector, text);
  default: {
    const size_t equals = text.find('=');
    vgp::FieldSetting setting{text.substr(0, equals),
                              vgp::OptionValue(std::in_place_type<std::string>,
                                               equals == std::string::npos
                                                   ? std::string()
                                                   : text.substr(equals + 1))};
    return value.withFields(selector, {setting});
  }
  }
}

void checkReadsBack(const EditablePipeline &value, const std::string &what) {
  check(levelsOf(value.manager()) <= vorn::kMaxPipelineNesting,
        "a value nests at most as deep as text may", what);
  const std::string printed = value.print();
  EditResult<EditablePipeline> read = EditablePipeline::read(printed);
  check(read.ok(), "a value's print reads back", printed + "\n" + (read.ok() ? "" : read.error().message));
  check(read.value() == value, "a value's print reads back to an equal value", printed);
  check(read.value().print() == printed, "a value read back prints the same", printed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool registered = [] {
    vgp_fuzz::registerListedPipelines();
    return true;
  }();
  (void)registered;
  if (size == 0)
    return 0;
  const std::vector<std::string> &starts = startingTexts();
  const std::string &start = starts[data[0] % starts.size()];
  EditResult<EditablePipeline> first = EditablePipeline::read(start);
  check(first.ok(), "every starting text reads", start);
  EditablePipeline value = first.value();
  checkReadsBack(value, start);

  const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
  size_t at = 0;
  for (size_t edits = 0; edits < 8 && at < input.size(); ++edits) {
    size_t end = input.find(static_cast<char>(kEditSeparator), at);
    if (end == std::string::npos)
      end = input.size();
    const std::string edit = input.substr(at, end - at);
    at = end + 1;
    if (edit.size() < 2)
      continue;
    const std::string text = edit.substr(2);
    const StepSelector selector = pick(value, static_cast<unsigned char>(edit[1]));
    const std::string before = value.print();
    EditResult<EditablePipeline> edited =
        apply(value, static_cast<unsigned char>(edit[0]), selector, text);
    check(value.print() == before, "an edit leaves the value it was asked of as it was", before);
    if (!edited.ok()) {
      const vgp::PipelineEditError &error = edited.error();
      check(!error.message.empty() && error.message.find('\n') == std::string::npos,
            "a refusal is one line", error.message);
      check(error.kind != vgp::PipelineEditError::Kind::BadText || error.offset <= text.size(),
            "a refusal of text points inside it", text + "\n" + error.message);
      continue;
    }
    value = edited.value();
    checkReadsBack(value, before + "\n" + vgp_fuzz::shown(edit));
  }
  return 0;
}
