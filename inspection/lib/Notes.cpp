//===- Notes.cpp - Option values a pipeline accepts but likely did not mean ===//
#include "inspection/Notes.h"

#include "inspection/OptionValues.h"

#include "quor/EditDistance.h"

#include <cstdint>
#include <limits>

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

} // namespace

std::vector<OptionNote> optionNotes(const vorn::PassPipelineInfo &info,
                                    const vorn::detail::PassOptions &record) {
  std::vector<OptionNote> notes;
  for (const vorn::OptionHint &hint : info.getOptionHints()) {
    const OptionBase *option = findOption(record, hint.option);
    if (!option || !findOptionKind(*option))
      continue;
    OptionKind kind = optionKind(*option);
    OptionValue value = optionValue(*option);
    OptionNote note{OptionNote::Kind::NotOneOf,
                    info.getPassArgument().str(),
                    hint.option,
                    valueAsText(kind, value),
                    {},
                    {},
                    {},
                    hint.consequence};
    switch (hint.kind) {
    case vorn::OptionHint::Kind::OneOf: {
      bool known = false;
      for (const std::string &expected : hint.values)
        known = known || expected == note.value;
      if (known)
        continue;
      note.expected = hint.values;
      std::vector<quor::StringRef> candidates(hint.values.begin(), hint.values.end());
      size_t near = quor::findNearMiss(note.value, candidates, quor::nearMissLimit(note.value),
                                       quor::LetterCase::Ignored);
      if (near != quor::StringRef::npos)
        note.suggestion = hint.values[near];
      break;
    }
    case vorn::OptionHint::Kind::Required:
      if (!note.value.empty())
        continue;
      note.kind = OptionNote::Kind::MissingRequired;
      break;
    case vorn::OptionHint::Kind::NarrowedToInt32: {
      std::optional<std::int64_t> number = integerValue(value);
      if (!number || (*number >= std::numeric_limits<std::int32_t>::min() &&
                      *number <= std::numeric_limits<std::int32_t>::max() &&
                      std::holds_alternative<std::int64_t>(value)))
        continue;
      // An unsigned value above the int32 range wraps as well.
      if (std::holds_alternative<std::uint64_t>(value) &&
          std::get<std::uint64_t>(value) <=
              static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        continue;
      note.kind = OptionNote::Kind::Narrowed;
      // The low 32 bits, read as a signed number: what the fields receive.
      auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(*number));
      note.received = std::to_string(static_cast<std::int32_t>(low));
      break;
    }
    }
    notes.push_back(std::move(note));
  }
  return notes;
}

} // namespace vgp
