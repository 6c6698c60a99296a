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

#include <cstdint>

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

const char *describeAlternative(const OptionValue &value) {
  if (std::holds_alternative<bool>(value))
    return "a bool";
  if (std::holds_alternative<std::int64_t>(value) || std::holds_alternative<std::uint64_t>(value))
    return "an integer";
  if (std::holds_alternative<std::string>(value))
    return "a string";
  return "a list of strings";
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

bool holdsFieldType(vorn::PassFieldType type, const OptionValue &value) {
  switch (type) {
  case vorn::PassFieldType::Bool:
    return std::holds_alternative<bool>(value);
  case vorn::PassFieldType::Int32:
  case vorn::PassFieldType::UInt32:
    return std::holds_alternative<std::int64_t>(value) ||
           std::holds_alternative<std::uint64_t>(value);
  case vorn::PassFieldType::String:
    return std::holds_alternative<std::string>(value);
  case vorn::PassFieldType::StringList:
    return std::holds_alternative<std::vector<std::string>>(value);
  }
  return false;
}

/// `value` as the text that follows `field=` in option text.
EditResult<std::string> valueText(const vorn::PassFieldInfo &field, const OptionValue &value) {
  if (!holdsFieldType(field.type, value))
    return editError(Kind::WrongValueType, "invalid value for option " + inQuotes(field.name) +
                                               ": expected " +
                                               vorn::getPassFieldTypeName(field.type).str() +
                                               ", not " + describeAlternative(value));
  if (const bool *flag = std::get_if<bool>(&value))
    return std::string(*flag ? "true" : "false");
  // Integers in decimal whatever their range: the field's reader refuses
  // what does not fit, with the message text gets.
  if (const auto *number = std::get_if<std::int64_t>(&value))
    return std::to_string(*number);
  if (const auto *number = std::get_if<std::uint64_t>(&value))
    return std::to_string(*number);
  std::optional<std::string> text = formatOptionValue(
      std::holds_alternative<std::string>(value) ? OptionKind::String : OptionKind::List, value);
  if (!text)
    return editError(Kind::BadFieldValue, "invalid value for option " + inQuotes(field.name) +
                                              ": option text cannot hold it");
  return std::move(*text);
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
