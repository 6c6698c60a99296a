//===- Notes.cpp - Option values a pipeline accepts but likely did not mean ===//
#include "inspection/Notes.h"

#include "inspection/KnownValues.h"

#include "quor/EditDistance.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace vgp {

namespace {

std::string valueAsText(OptionKind kind, const OptionValue &value) {
  if (const std::string *text = std::get_if<std::string>(&value))
    return *text;
  return formatOptionValue(kind, value).value_or(std::string());
}

/// The value as a 64-bit integer, when the option holds an integer.
std::optional<std::int64_t> integerValue(const OptionValue &value) {
  if (const std::int64_t *held = std::get_if<std::int64_t>(&value))
    return *held;
  if (const std::uint64_t *held = std::get_if<std::uint64_t>(&value))
    return static_cast<std::int64_t>(*held);
  return std::nullopt;
}

/// Fills in `note` for `hint` and returns true when the hint applies to
/// the value `text`.
bool applies(const vorn::OptionHint &hint, const vorn::PassPipelineInfo &info,
             const std::string &text, OptionNote &note) {
  switch (hint.kind) {
  case vorn::OptionHint::Kind::OneOf: {
    for (const std::string &expected : hint.values)
      if (expected == text)
        return false;
    note.expected = hint.values;
    std::vector<quor::StringRef> candidates(hint.values.begin(), hint.values.end());
    size_t near = quor::findNearMiss(text, candidates, quor::nearMissLimit(text));
    if (near != quor::StringRef::npos)
      note.suggestion = hint.values[near];
    return true;
  }
  case vorn::OptionHint::Kind::Required:
    note.kind = OptionNote::Kind::MissingRequired;
    return text.empty();
  case vorn::OptionHint::Kind::NarrowedToInt32: {
    std::optional<std::int64_t> number = integerValue(note.value);
    if (!number || (*number >= std::numeric_limits<std::int32_t>::min() &&
                    *number <= std::numeric_limits<std::int32_t>::max() &&
                    std::holds_alternative<std::int64_t>(note.value)))
      return false;
    // An unsigned value above the int32 range wraps as well.
    if (std::holds_alternative<std::uint64_t>(note.value) &&
        std::get<std::uint64_t>(note.value) <=
            static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return false;
    note.kind = OptionNote::Kind::Narrowed;
    // The low 32 bits, read as a signed number: what the fields receive.
    auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(*number));
    note.received = std::to_string(static_cast<std::int32_t>(low));
    return true;
  }
  case vorn::OptionHint::Kind::Known: {
    // An empty value is no typo; a Required hint speaks for it.
    if (text.empty() || !std::holds_alternative<std::string>(note.value))
      return false;
    KnownValues known = knownValues(info.getOptionHints(), hint.option);
    if (known.contains(text))
      return false;
    note.kind = OptionNote::Kind::Unknown;
    note.expected = known.values;
    note.expected.insert(note.expected.end(), known.patterns.begin(), known.patterns.end());
    note.suggestion = known.suggestion(text);
    return true;
  }
  }
  return false;
}

} // namespace

std::vector<OptionNote> optionNotes(const vorn::PassPipelineInfo &info,
                                    const vorn::detail::PassOptions &record) {
  std::vector<OptionNote> notes;
  for (const vorn::OptionHint &hint : info.getOptionHints()) {
    const OptionBase *option = findOption(record, hint.option);
    if (!option || !findOptionKind(*option))
      continue;
    OptionNote note{OptionNote::Kind::NotOneOf,
                    info.getPassArgument().str(),
                    hint.option,
                    optionKind(*option),
                    optionValue(*option),
                    {},
                    {},
                    {},
                    hint.consequence,
                    std::nullopt};
    if (applies(hint, info, valueAsText(note.valueKind, note.value), note))
      notes.push_back(std::move(note));
  }
  return notes;
}

namespace {

/// Places in one text, asked for in ascending order: each is counted on
/// from the one before, so the places of a long text cost one pass over it.
class PlaceCounter {
public:
  explicit PlaceCounter(std::string_view text) : text(text) {}

  NotePlace at(size_t offset) {
    offset = std::min(offset, text.size());
    if (offset < counted.offset)
      counted = NotePlace();
    // Names start at character boundaries, so counting on from one gives
    // the column that counting from the line's start would.
    std::string_view between = text.substr(counted.offset, offset - counted.offset);
    quor::cl::TextPosition step =
        quor::cl::positionInText(quor::StringRef(between.data(), between.size()), between.size());
    if (step.line > 1) {
      counted.position.line += step.line - 1;
      counted.position.column = step.column;
    } else {
      counted.position.column += step.column - 1;
    }
    counted.offset = offset;
    return counted;
  }

private:
  std::string_view text;
  NotePlace counted;
};

void collectNotes(const std::vector<vorn::PipelineTextElement> &elements, PlaceCounter &places,
                  std::vector<OptionNote> &notes) {
  for (const vorn::PipelineTextElement &element : elements) {
    if (element.kind == vorn::PipelineTextElement::Kind::Nested) {
      collectNotes(element.children, places, notes);
      continue;
    }
    if (element.kind != vorn::PipelineTextElement::Kind::Pipeline || !element.pipeline ||
        !element.options)
      continue;
    std::vector<OptionNote> found = optionNotes(*element.pipeline, *element.options);
    if (found.empty())
      continue;
    NotePlace place = places.at(element.offset);
    for (OptionNote &note : found) {
      note.place = place;
      notes.push_back(std::move(note));
    }
  }
}

} // namespace

std::vector<OptionNote> pipelineNotes(const ReadPipeline &pipeline) {
  if (pipeline.info)
    return pipeline.record ? optionNotes(*pipeline.info, *pipeline.record)
                           : std::vector<OptionNote>();
  // A text that is not one named pipeline is held whole as its `pipeline`.
  PlaceCounter places(pipeline.pipeline);
  std::vector<OptionNote> notes;
  collectNotes(pipeline.text.elements, places, notes);
  return notes;
}

} // namespace vgp
