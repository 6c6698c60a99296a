//===- PassFieldEdit.cpp - Fields of one pass set through the pass registry ===//
//
// The settings become option text that the pass registry reads, so that a
// setting is refused exactly as the same `field=value` in pipeline text is.
// The fields that the settings leave alone follow in that text with their
// current values, as printing writes them (which reads back to the same
// values).
//
//===----------------------------------------------------------------------===//
#include "inspection/PipelineEdit.h"

#include "quor/CommandLine.h"
#include "quor/StringRef.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassRegistry.h"

#include <optional>
#include <string>
#include <variant>

namespace vgp {

namespace {

using Kind = PipelineEditError::Kind;

PipelineEditError editError(Kind kind, std::string message) {
  PipelineEditError error;
  error.kind = kind;
  error.message = std::move(message);
  return error;
}

std::string inQuotes(std::string_view text) {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printQuoted(os, quor::StringRef(text.data(), text.size()));
  os.flush();
  return out;
}

/// Whether option text reads `name` as one whole option name: it holds no
/// separator and no '=', which end a name there.
bool readsAsOneName(std::string_view name) {
  if (name.empty())
    return false;
  for (char c : name)
    if (c == '=' || c == ' ' || (c >= '\t' && c <= '\r'))
      return false;
  return true;
}

/// The number `value` holds, in decimal, when its alternative is the held
/// type of a type with a range.
std::optional<std::string> numberText(const OptionValue &value) {
  std::optional<std::string> text;
  forEachOptionType([&](auto tag) {
    using Type = decltype(tag);
    if constexpr (Type::bounded) {
      const auto *number = std::get_if<typename Type::Held>(&value);
      if (number && !text)
        text = std::to_string(*number);
    }
  });
  return text;
}

/// What `value` holds, for a message: "a number" for the held type of a
/// type with a range, else the first type held alike, as listings name it.
std::string describeHeld(const OptionValue &value) {
  if (numberText(value))
    return "a number";
  std::optional<OptionKind> kind;
  forEachOptionType([&](auto tag) {
    using Type = decltype(tag);
    if (!kind && std::holds_alternative<typename Type::Held>(value))
      kind = Type::kind;
  });
  return kind ? "a " + optionTypeName(*kind) : std::string("a value");
}

/// `value` as the text that follows `field=` in option text.
EditResult<std::string> valueText(const vorn::PassFieldInfo &field, const OptionValue &value) {
  const bool bounded = visitOptionType(field.kind, [](auto tag) { return decltype(tag)::bounded; });
  const bool heldAsField = visitOptionType(field.kind, [&](auto tag) {
    return std::holds_alternative<typename decltype(tag)::Held>(value);
  });
  if (bounded) {
    // Any integer, in decimal whatever its size: the field's reader refuses
    // what does not fit, with the message text gets.
    if (std::optional<std::string> number = numberText(value))
      return std::move(*number);
  } else if (heldAsField) {
    std::optional<std::string> text = formatOptionValue(field.kind, value);
    if (!text)
      return editError(Kind::BadFieldValue, "invalid value for option " + inQuotes(field.name) +
                                                ": option text cannot hold it");
    return std::move(*text);
  }
  return editError(Kind::WrongValueType, "invalid value for option " + inQuotes(field.name) +
                                             ": expected " +
                                             vorn::getPassFieldTypeName(field.type).str() +
                                             ", not " + describeHeld(value));
}

const vorn::PassFieldInfo *findField(quor::ArrayRef<vorn::PassFieldInfo> fields,
                                     std::string_view name) {
  for (const vorn::PassFieldInfo &field : fields)
    if (field.name == name)
      return &field;
  return nullptr;
}

} // namespace

EditResult<std::shared_ptr<const vorn::Pass>>
withPassFields(const vorn::Pass &pass, const std::vector<FieldSetting> &settings) {
  const vorn::PassInfo *info = vorn::lookupPassInfo(pass.getArgument());
  if (!info || info->getConstructorName() != pass.getConstructorName() ||
      info->getRecordName() != pass.getRecordName())
    return editError(Kind::UnregisteredPass, "pass " + inQuotes(pass.getArgument().str()) +
                                                 " is not in the pass registry, so its fields "
                                                 "cannot be set");
  quor::ArrayRef<vorn::PassFieldInfo> fields = info->getFields();

  // The settings first, each as `name=value` (an unknown name alone, for
  // the registry's own "unknown option" message), remembering where each
  // ends so that a refusal can be told apart.
  std::string text;
  std::vector<size_t> settingEnds;
  std::vector<bool> fieldSet(fields.size(), false);
  std::vector<bool> settingKnown;
  for (const FieldSetting &setting : settings) {
    if (!readsAsOneName(setting.name))
      return editError(Kind::UnknownField, "unknown option " + inQuotes(setting.name));
    if (!text.empty())
      text += ' ';
    text += setting.name;
    const vorn::PassFieldInfo *field = findField(fields, setting.name);
    if (field) {
      EditResult<std::string> value = valueText(*field, setting.value);
      if (!value)
        return value.error();
      text += '=';
      text += value.value();
      fieldSet[static_cast<size_t>(field - fields.begin())] = true;
    }
    settingEnds.push_back(text.size());
    settingKnown.push_back(field != nullptr);
  }
  const size_t settingsEnd = text.size();

  size_t index = 0;
  bool fieldsAgree = true;
  vorn::forEachPassFieldText(pass, [&](quor::StringRef, quor::StringRef current) {
    if (index >= fields.size()) {
      fieldsAgree = false;
      return;
    }
    if (!fieldSet[index]) {
      text += ' ';
      text += fields[index].name;
      text += '=';
      text += current.str();
    }
    ++index;
  });
  if (!fieldsAgree || index != fields.size())
    return editError(Kind::UnregisteredPass, "pass " + inQuotes(pass.getArgument().str()) +
                                                 " has other fields than the pass registry's");

  quor::cl::TextError error;
  std::unique_ptr<vorn::Pass> edited = info->createPass(text, error);
  if (edited)
    return std::shared_ptr<const vorn::Pass>(std::move(edited));
  Kind kind = Kind::BadFieldValue;
  for (size_t i = 0; i < settingEnds.size() && error.offset < settingsEnd; ++i) {
    if (error.offset <= settingEnds[i]) {
      if (!settingKnown[i])
        kind = Kind::UnknownField;
      break;
    }
  }
  return editError(kind, std::move(error.message));
}

} // namespace vgp
