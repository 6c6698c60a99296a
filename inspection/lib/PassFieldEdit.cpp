//===- PassFieldEdit.cpp - Fields of one pass set through the pass registry ===//
//
// The settings are checked against the pass registry's description of the
// pass's fields and set as typed values: the pass registry makes the pass
// from its current field values with the settings in their place. The
// checks and their messages are those of the same `field=value` in pipeline
// text, in the order that reading such text meets them: names and types
// first, then each value in turn.
//
//===----------------------------------------------------------------------===//
#include "inspection/PipelineEdit.h"

#include "inspection/TextFormat.h"
#include "quor/EditDistance.h"
#include "quor/SmallVector.h"
#include "quor/StringRef.h"
#include "vorn/PassRegistry.h"

#include <optional>
#include <string>
#include <type_traits>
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

/// The integer `value` holds when its alternative is the held type of a
/// type with a range, in either signedness.
std::optional<std::variant<std::int64_t, std::uint64_t>> heldNumber(const OptionValue &value) {
  if (const auto *number = std::get_if<std::int64_t>(&value))
    return *number;
  if (const auto *number = std::get_if<std::uint64_t>(&value))
    return *number;
  return std::nullopt;
}

/// What `value` holds, for a message: "a number" for the held type of a
/// type with a range, else the first type held alike, as listings name it.
std::string describeHeld(const OptionValue &value) {
  if (heldNumber(value))
    return "a number";
  std::optional<OptionKind> kind;
  forEachOptionType([&](auto tag) {
    using Type = decltype(tag);
    if (!kind && std::holds_alternative<typename Type::Held>(value))
      kind = Type::kind;
  });
  return kind ? "a " + optionTypeName(*kind) : std::string("a value");
}

/// What a setting of a known field sets, or how text holding its value
/// would be refused when it is read: out of its field's range.
struct CheckedValue {
  vorn::PassFieldValue value;
  std::optional<std::string> refusal;
};

/// The field value that `value` sets, when it is of the field's type and
/// option text can hold it (what a pass prints must read back).
EditResult<CheckedValue> checkedValue(const vorn::PassFieldInfo &field, const OptionValue &value) {
  std::optional<EditResult<CheckedValue>> checked;
  visitOptionType(field.kind, [&](auto tag) {
    using Type = decltype(tag);
    using Field = ValueTypeOf<Type>;
    using Alternative = std::conditional_t<
        std::is_same_v<Field, int>, std::int32_t,
        std::conditional_t<std::is_same_v<Field, unsigned>, std::uint32_t, Field>>;
    if constexpr (std::is_constructible_v<vorn::PassFieldValue, std::in_place_type_t<Alternative>,
                                          Alternative>) {
      if constexpr (Type::bounded) {
        // Any integer: one the field cannot take is refused as its
        // decimal text is.
        std::optional<std::variant<std::int64_t, std::uint64_t>> number = heldNumber(value);
        if (!number)
          return;
        std::visit(
            [&](auto held) {
              CheckedValue result;
              const char *problem = nullptr;
              if constexpr (std::is_signed_v<decltype(held)>) {
                if (held < 0 && Type::min == 0)
                  problem = Type::malformed;
                else if (held < static_cast<std::int64_t>(Type::min) ||
                         held > static_cast<std::int64_t>(Type::max))
                  problem = Type::outOfRange;
              } else if (held > static_cast<std::uint64_t>(Type::max)) {
                problem = Type::outOfRange;
              }
              if (problem)
                result.refusal = "invalid value " + quotedText(std::to_string(held)) +
                                 " for option '" + field.name + "': " + problem;
              else
                result.value.template emplace<Alternative>(static_cast<Alternative>(held));
              checked = std::move(result);
            },
            *number);
      } else {
        const auto *held = std::get_if<typename Type::Held>(&value);
        if (!held)
          return;
        if (!formatOptionValue(field.kind, value)) {
          checked =
              editError(Kind::BadFieldValue, "invalid value for option " + quotedText(field.name) +
                                                 ": option text cannot hold it");
          return;
        }
        CheckedValue result;
        result.value.template emplace<Alternative>(*held);
        checked = std::move(result);
      }
    }
  });
  if (checked)
    return std::move(*checked);
  return editError(Kind::WrongValueType, "invalid value for option " + quotedText(field.name) +
                                             ": expected " +
                                             vorn::getPassFieldTypeName(field.type).str() +
                                             ", not " + describeHeld(value));
}

/// The unknown-option message of option text, with its "did you mean".
std::string unknownFieldMessage(std::string_view name, quor::ArrayRef<vorn::PassFieldInfo> fields) {
  std::string message = "unknown option " + quotedText(name);
  quor::SmallVector<quor::StringRef, 16> names;
  for (const vorn::PassFieldInfo &field : fields)
    names.push_back(field.name);
  const quor::StringRef unknown(name.data(), name.size());
  const size_t found =
      quor::findNearMiss(unknown, quor::ArrayRef<quor::StringRef>(names.data(), names.size()),
                         quor::nearMissLimit(unknown));
  if (found != quor::StringRef::npos)
    message += "; did you mean '" + fields[found].name + "'?";
  return message;
}

/// The current value of each field of a pass, in the order walked.
class CurrentValues final : public vorn::PassFieldVisitor {
public:
  void visitField(quor::StringRef name, bool value) override { add(name, value); }
  void visitField(quor::StringRef name, std::int32_t value) override { add(name, value); }
  void visitField(quor::StringRef name, std::uint32_t value) override { add(name, value); }
  void visitField(quor::StringRef name, quor::StringRef value) override { add(name, value.str()); }
  void visitField(quor::StringRef name, quor::ArrayRef<std::string> value) override {
    add(name, std::vector<std::string>(value.begin(), value.end()));
  }

  std::vector<std::string> names;
  std::vector<vorn::PassFieldValue> values;

private:
  template <typename Value> void add(quor::StringRef name, Value &&value) {
    names.push_back(name.str());
    values.emplace_back(std::forward<Value>(value));
  }
};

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
    return editError(Kind::UnregisteredPass, "pass " + quotedText(pass.getArgument().str()) +
                                                 " is not in the pass registry, so its fields "
                                                 "cannot be set");
  quor::ArrayRef<vorn::PassFieldInfo> fields = info->getFields();

  // Each setting's name and type, in order; a name the record lacks is
  // refused after these, as reading text resolves every name before it
  // reads a value.
  std::vector<const vorn::PassFieldInfo *> targets;
  std::vector<CheckedValue> checked;
  for (const FieldSetting &setting : settings) {
    if (!readsAsOneName(setting.name))
      return editError(Kind::UnknownField, "unknown option " + quotedText(setting.name));
    const vorn::PassFieldInfo *field = findField(fields, setting.name);
    targets.push_back(field);
    checked.emplace_back();
    if (!field)
      continue;
    EditResult<CheckedValue> value = checkedValue(*field, setting.value);
    if (!value)
      return value.error();
    checked.back() = value.value();
  }
  for (size_t i = 0; i < settings.size(); ++i) {
    if (targets[i])
      continue;
    if (!info->hasRecord())
      return editError(Kind::UnknownField,
                       "pass '" + pass.getArgument().str() + "' has no options");
    return editError(Kind::UnknownField, unknownFieldMessage(settings[i].name, fields));
  }

  CurrentValues current;
  pass.walkFields(current);
  bool fieldsAgree = current.names.size() == fields.size();
  for (size_t i = 0; fieldsAgree && i < fields.size(); ++i)
    fieldsAgree = current.names[i] == fields[i].name;
  if (!fieldsAgree)
    return editError(Kind::UnregisteredPass, "pass " + quotedText(pass.getArgument().str()) +
                                                 " has other fields than the pass registry's");

  // Then each value in turn: a scalar field takes one setting; the first
  // setting of a list field replaces its elements and later ones append.
  std::vector<bool> fieldSet(fields.size(), false);
  for (size_t i = 0; i < settings.size(); ++i) {
    const size_t index = static_cast<size_t>(targets[i] - fields.begin());
    vorn::PassFieldValue &target = current.values[index];
    auto *elements = std::get_if<std::vector<std::string>>(&checked[i].value);
    if (fieldSet[index] && !elements)
      return editError(Kind::BadFieldValue,
                       "option '" + fields[index].name + "' may be given only once");
    if (checked[i].refusal)
      return editError(Kind::BadFieldValue, std::move(*checked[i].refusal));
    if (elements && fieldSet[index]) {
      auto &list = std::get<std::vector<std::string>>(target);
      list.insert(list.end(), elements->begin(), elements->end());
    } else {
      target = std::move(checked[i].value);
    }
    fieldSet[index] = true;
  }

  std::unique_ptr<vorn::Pass> edited =
      info->createPass(quor::ArrayRef<vorn::PassFieldValue>(current.values));
  if (!edited)
    return editError(Kind::UnregisteredPass, "pass " + quotedText(pass.getArgument().str()) +
                                                 " has other fields than the pass registry's");
  return std::shared_ptr<const vorn::Pass>(std::move(edited));
}

} // namespace vgp
