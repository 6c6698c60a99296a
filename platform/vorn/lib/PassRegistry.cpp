//===- PassRegistry.cpp - Every pass pipeline text can name ---------------===//
//
// The pass library's entries are made from its rows of vorn/PassTable.def,
// the rows the pass library's constructors are made from: names, summary,
// record and field types come from the row, defaults from the pass the
// constructor makes. A pass registered at run time brings the same facts in
// a PassDefinition, its fields as values. Option text is read into either
// kind of record by one reader: the direct reading of readFieldsDirectly,
// and where it declines, a PassOptions whose FieldOptions write straight
// into the fields, so that passes take option text exactly as pipelines do,
// with the same checks and messages.
//
// Readers take the current snapshot of the entries without a lock; a
// registration publishes a new one (PassRegistryState).
//
//===----------------------------------------------------------------------===//
#include "vorn/PassRegistry.h"

#include "OptionTextScanner.h"
#include "PassTable.h"
#include "RegistrationStage.h"
#include "vorn/PassLibrary.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassOptions.h"
#include "vorn/PipelineRegistry.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>

using quor::LogicalResult;
using quor::StringRef;

namespace vorn {

namespace {

static_assert(std::is_same_v<int32_t, int> && std::is_same_v<uint32_t, unsigned>,
              "record integers are read by the int and unsigned parsers");

/// The option value type whose traits (OptionValueTypes.h) a field of type
/// `Value` follows: its own, and for the list fields that of the lists.
template <typename Value> struct FieldValueTypeOf { using type = Value; };
template <> struct FieldValueTypeOf<detail::RecordStringList> {
  using type = std::vector<std::string>;
};
template <typename Value>
using FieldValueType = quor::cl::OptionValueType<typename FieldValueTypeOf<Value>::type>;

/// An option of a PassOptions that writes each occurrence into one field it
/// does not own: a member of a record, or a value of a pass registered at
/// run time.
template <typename Value> class FieldOption final : public quor::cl::Option {
  static constexpr bool kIsList =
      quor::cl::IsListValueType<typename FieldValueTypeOf<Value>::type>::value;

public:
  FieldOption(detail::PassOptions &owner, const PassFieldInfo &info, Value &target,
              const Value &initial)
      : Option(kIsList ? quor::cl::ZeroOrMore : quor::cl::Optional, quor::cl::NotHidden),
        target(target), initial(initial) {
    setArgStr(info.name);
    setValueStr(getPassFieldTypeName(info.type));
    addSubCommand(owner);
    addArgument();
  }

  bool handleOccurrence(unsigned, StringRef argName, StringRef text) override {
    if constexpr (kIsList)
      return readList(argName, text);
    else
      return quor::cl::parser<Value>().parse(*this, argName, text, target);
  }
  quor::cl::ValueExpected getValueExpectedFlagDefault() const override {
    return FieldValueType<Value>::valueOptional ? quor::cl::ValueOptional : quor::cl::ValueRequired;
  }
  size_t getOptionWidth() const override { return ArgStr.size(); }
  // Pass fields are described as data (PassFieldInfo), never as help lines.
  void printOptionInfo(size_t) const override {}
  void printOptionValue(size_t, bool) const override {}
  void setDefault() override {
    target = initial;
    listGiven = false;
  }

private:
  bool readList(StringRef argName, StringRef text) {
    // The first occurrence replaces the default elements; later ones append.
    if (!listGiven)
      target.clear();
    listGiven = true;
    quor::cl::parser<std::string> elementParser;
    return failed(detail::pass_options::parseCommaSeparatedList(
        *this, argName, text, [&](StringRef elementText) {
          std::string &element = target.emplace_back();
          if (elementParser.parse(*this, argName, elementText, element)) {
            target.pop_back();
            return quor::failure();
          }
          return quor::success();
        }));
  }

  Value &target;
  const Value &initial;
  bool listGiven = false;
};

template <typename MemberPointer> struct MemberValue;
template <typename Record, typename Value> struct MemberValue<Value Record::*> {
  using type = Value;
};

/// The option type of field `Index` of `Record`, known from the table at
/// compile time.
template <typename Record, size_t Index> struct FieldOptionOf {
  static constexpr const auto &field = detail::RecordFields<Record>::fields[Index];
  static constexpr size_t kAlternative = field.member.index();
  static constexpr auto member = std::get<kAlternative>(field.member);
  using type = FieldOption<typename MemberValue<std::decay_t<decltype(member)>>::type>;
};

/// A record with every field at its default, for options to return to.
template <typename Record> const Record &defaultRecord() {
  static const Record record;
  return record;
}

/// The options of fields `Index` onwards of `Record`, built in place in
/// declaration order, so that each registers under the owner as it comes.
template <typename Record, size_t Index, size_t Count> struct FieldOptionChain {
  FieldOptionChain(detail::PassOptions &owner, const PassInfo &info, Record &record)
      : option(owner, info.getFields()[Index], record.*FieldOptionOf<Record, Index>::member,
               defaultRecord<Record>().*FieldOptionOf<Record, Index>::member),
        rest(owner, info, record) {}

  typename FieldOptionOf<Record, Index>::type option;
  FieldOptionChain<Record, Index + 1, Count> rest;
};

template <typename Record, size_t Count> struct FieldOptionChain<Record, Count, Count> {
  FieldOptionChain(detail::PassOptions &, const PassInfo &, Record &) {}
};

/// The options of one record, for one reading of option text. Lives on the
/// stack: reading a pass's fields allocates nothing beyond the values.
template <typename Record> class RecordFieldOptions final : public detail::PassOptions {
public:
  RecordFieldOptions(const PassInfo &info, Record &record) : options(*this, info, record) {}

  /// The record is a fresh local of the caller, so `text` cannot be one of
  /// its values: the text is read in place.
  quor::LogicalResult read(StringRef text, quor::cl::TextError &error) {
    return readOptionText(text, error);
  }

private:
  FieldOptionChain<Record, 0, std::size(detail::RecordFields<Record>::fields)> options;
};

template <auto Create> std::unique_ptr<Pass> createPlain(const PassInfo &) { return Create(); }

/// Refuses any option text but white space, for a pass without a record.
bool refuseOptionText(const PassInfo &info, StringRef text, quor::cl::TextError &error) {
  StringRef rest = detail::trimOptionTextSpace(text);
  if (rest.empty())
    return false;
  error.offset = static_cast<size_t>(rest.data() - text.data());
  error.message = "pass '" + info.getName().str() + "' has no options";
  return true;
}

template <auto Create>
std::unique_ptr<Pass> createPlainFromText(const PassInfo &info, StringRef text,
                                          quor::cl::TextError &error) {
  if (refuseOptionText(info, text, error))
    return nullptr;
  return Create();
}

template <auto Create>
std::unique_ptr<Pass> createPlainFromValues(const PassInfo &,
                                            quor::ArrayRef<PassFieldValue> values) {
  return values.empty() ? Create() : nullptr;
}

template <typename Record, auto Create> std::unique_ptr<Pass> createWithDefaults(const PassInfo &) {
  return Create(Record());
}

/// Sets `out` from `value` when it holds the field's type.
template <typename Scalar> bool setField(Scalar &out, const PassFieldValue &value) {
  const Scalar *held = std::get_if<Scalar>(&value);
  if (held)
    out = *held;
  return held != nullptr;
}

bool setField(detail::RecordStringList &out, const PassFieldValue &value) {
  const auto *held = std::get_if<std::vector<std::string>>(&value);
  if (held)
    out.assign(held->begin(), held->end());
  return held != nullptr;
}

/// Sets each field of `record` from its value, the field's type known at
/// compile time.
template <typename Record, size_t... Index>
bool setFields(Record &record, quor::ArrayRef<PassFieldValue> values,
               std::index_sequence<Index...>) {
  return (setField(record.*FieldOptionOf<Record, Index>::member, values[Index]) && ...);
}

template <typename Record, auto Create>
std::unique_ptr<Pass> createWithValues(const PassInfo &, quor::ArrayRef<PassFieldValue> values) {
  constexpr size_t kCount = std::size(detail::RecordFields<Record>::fields);
  Record record;
  if (values.size() != kCount || !setFields(record, values, std::make_index_sequence<kCount>()))
    return nullptr;
  return Create(std::move(record));
}

template <typename List>
constexpr bool kIsStringList = std::is_same_v<List, detail::RecordStringList> ||
                               std::is_same_v<List, std::vector<std::string>>;

template <typename Value> bool readFieldDirectly(Value &out, StringRef value, bool repeated) {
  using Type = FieldValueType<Value>;
  if (!value.data() && !Type::valueOptional)
    return false;
  if constexpr (!kIsStringList<Value>) {
    if (repeated)
      return false;
    StringRef problem;
    return !Type::parse(value, out, problem);
  } else {
    // The first occurrence replaces the default elements; later ones append.
    if (!repeated)
      out.clear();
    if (detail::trimOptionTextSpace(value).empty())
      return true;
    size_t pos = 0;
    while (true) {
      const size_t elementStart = pos;
      if (detail::scanPiece(value, pos, detail::StopAt::Comma))
        return false;
      const StringRef element = detail::stripOneGroup(
          detail::trimOptionTextSpace(value.substr(elementStart, pos - elementStart)));
      out.emplace_back(element.data() ? element.data() : "", element.size());
      if (pos == value.size())
        return true;
      ++pos; // past the comma
    }
  }
}

/// Reads `value` into field `index` of `record`, the field's type known at
/// compile time.
template <typename Record, size_t... Index>
bool readFieldAt(Record &record, size_t index, StringRef value, bool repeated,
                 std::index_sequence<Index...>) {
  bool read = false;
  static_cast<void>(
      ((index == Index &&
        (read = readFieldDirectly(record.*FieldOptionOf<Record, Index>::member, value, repeated),
         true)) ||
       ...));
  return read;
}

/// Reads option text straight into a record's fields, by the rules
/// PassOptions reads it by, without building an option per field: text that
/// names known fields, each scalar once, with values of their types.
/// Anything else is refused (false), with the fields in any state, and left
/// to the options, which then say what is wrong. `Fields` knows how many
/// fields there are (`size()`), their names (`nameAt(index)`) and how to read
/// one (`read(index, value, repeated)`, false on a bad value).
///
/// With `groupEnd`, `text` is what follows the '{' that opens a pass's
/// option text in pipeline text, up to the end of the pipeline text: the
/// reading ends at the '}' that closes that group, whose offset goes to
/// `groupEnd`, and the text read is the text before it, read as it would be
/// on its own. Text that this reading would have to delimit as a group does
/// (a brace or quote in a name, a value that is not plain or exactly one
/// group) is refused as well: the caller then delimits the group itself.
template <typename Fields>
bool readFieldsDirectly(StringRef text, Fields &&fields, size_t *groupEnd = nullptr) {
  const size_t count = fields.size();
  // One bit per field marks the fields given.
  if (count > 64)
    return false;
  uint64_t given = 0;
  size_t next = 0;
  size_t pos = 0;
  const size_t size = text.size();
  while (true) {
    while (pos < size && detail::isOptionTextSpace(text[pos]))
      ++pos;
    if (groupEnd && pos < size && text[pos] == '}') {
      *groupEnd = pos;
      return true;
    }
    if (pos == size)
      return !groupEnd;
    if (count == 0)
      return false;
    const size_t nameStart = pos;
    // Printed text names the fields in declaration order: where the text
    // holds the name of the field after the one found last, ended as a
    // scan would end it, that is the name, found without a scan or search.
    const StringRef expected = fields.nameAt(next);
    const size_t expectedEnd = nameStart + expected.size();
    const bool named =
        !expected.empty() &&
        (expectedEnd == size ||
         (expectedEnd < size && (text[expectedEnd] == '=' ||
                                 detail::isOptionTextSpace(text[expectedEnd]) ||
                                 (groupEnd && text[expectedEnd] == '}')))) &&
        std::memcmp(text.data() + nameStart, expected.data(), expected.size()) == 0;
    if (named)
      pos = expectedEnd;
    else
      pos = groupEnd ? detail::scanOptionNameInGroup(text, pos) : detail::scanOptionName(text, pos);
    const StringRef name = text.substr(nameStart, pos - nameStart);
    if (groupEnd && pos < size && text[pos] != '=' && text[pos] != '}' &&
        !detail::isOptionTextSpace(text[pos]))
      return false;
    StringRef value; // null for a bare name
    if (pos < size && text[pos] == '=') {
      const size_t valueStart = ++pos;
      size_t openingGroupEnd = StringRef::npos;
      // Most values hold no group and no quote: the next separator ends them.
      pos = detail::scanPlainValue(text, pos);
      if (pos < size && !detail::isOptionTextSpace(text[pos])) {
        if (groupEnd) {
          // The '}' of the pass's group ends the value; a value that is
          // exactly one group ends with its own '}' before a separator or
          // that one.
          if (text[pos] != '}') {
            if (pos != valueStart || text[pos] != '{')
              return false;
            ++pos;
            if (detail::scanPiece(text, pos, detail::StopAt::GroupEnd))
              return false;
            openingGroupEnd = pos++;
            if (pos == size || (text[pos] != '}' && !detail::isOptionTextSpace(text[pos])))
              return false;
          }
        } else {
          pos = valueStart;
          if (detail::scanPiece(text, pos, detail::StopAt::Space, &openingGroupEnd))
            return false;
        }
      }
      value = text.substr(valueStart, pos - valueStart);
      if (openingGroupEnd != StringRef::npos && openingGroupEnd + 1 == pos)
        value = value.substr(1, value.size() - 2);
    }
    // Printed text names the fields in declaration order: the search starts
    // after the field found last.
    size_t index = next;
    while (!named && fields.nameAt(index) != name) {
      index = index + 1 == count ? 0 : index + 1;
      if (index == next)
        return false;
    }
    next = index + 1 == count ? 0 : index + 1;
    const uint64_t bit = uint64_t{1} << index;
    const bool repeated = (given & bit) != 0;
    given |= bit;
    if (!fields.read(index, value, repeated))
      return false;
  }
}

/// The fields of a record of the pass library, for readFieldsDirectly.
template <typename Record> struct RecordFieldAccess {
  static constexpr const auto &fields = detail::RecordFields<Record>::fields;
  static constexpr size_t kCount = std::size(fields);
  static_assert(kCount <= 64, "one bit per field marks the fields given");

  Record &record;

  static constexpr size_t size() { return kCount; }
  static StringRef nameAt(size_t index) { return fields[index].name.str(); }
  bool read(size_t index, StringRef value, bool repeated) {
    return readFieldAt(record, index, value, repeated, std::make_index_sequence<kCount>());
  }
};

template <typename Record, auto Create>
std::unique_ptr<Pass> createWithFields(const PassInfo &info, StringRef text,
                                       quor::cl::TextError &error) {
  {
    Record record;
    if (readFieldsDirectly(text, RecordFieldAccess<Record>{record}))
      return Create(std::move(record));
  }
  Record record;
  {
    RecordFieldOptions<Record> options(info, record);
    if (failed(options.read(text, error)))
      return nullptr;
  }
  return Create(std::move(record));
}

/// createWithFields for option text that opens a group in pipeline text
/// (see readFieldsDirectly): null, with the record discarded, when the
/// direct reading declines.
template <typename Record, auto Create>
std::unique_ptr<Pass> createFromGroup(const PassInfo &, StringRef text, size_t &groupEnd) {
  Record record;
  if (!readFieldsDirectly(text, RecordFieldAccess<Record>{record}, &groupEnd))
    return nullptr;
  return Create(std::move(record));
}

/// A row's facts, as the registry keeps them.
struct PassRow {
  StringRef name;
  StringRef constructorName;
  StringRef summary;
};

template <typename Value> constexpr PassFieldType fieldTypeOf() {
  if constexpr (std::is_same_v<Value, bool>)
    return PassFieldType::Bool;
  else if constexpr (std::is_same_v<Value, int32_t>)
    return PassFieldType::Int32;
  else if constexpr (std::is_same_v<Value, uint32_t>)
    return PassFieldType::UInt32;
  else if constexpr (std::is_same_v<Value, std::string>)
    return PassFieldType::String;
  else {
    static_assert(std::is_same_v<Value, detail::RecordStringList>, "a field type of its own");
    return PassFieldType::StringList;
  }
}

/// Each field of `Record` with its type from the field table and its default
/// as the pass with the record's defaults prints it.
template <typename Record, auto Create> std::vector<PassFieldInfo> describeFields() {
  std::vector<PassFieldInfo> fields;
  for (const detail::RecordField<Record> &field : detail::RecordFields<Record>::fields) {
    fields.push_back(std::visit(
        [&](auto member) {
          using Value = typename MemberValue<decltype(member)>::type;
          return PassFieldInfo{field.name.str().str(), fieldTypeOf<Value>(),
                               FieldValueType<Value>::kind, std::string()};
        },
        field.member));
  }
  size_t index = 0;
  forEachPassFieldText(*Create(Record()), [&](StringRef, StringRef valueText) {
    fields[index++].defaultText = valueText.str();
  });
  return fields;
}

/// The origin of every pass of the pass library.
const RegistrationOrigin &builtInOrigin() {
  static const RegistrationOrigin origin;
  return origin;
}

template <auto Create> PassInfo plain(const PassRow &row) {
  return PassInfo(
      row.name, row.summary, row.constructorName, StringRef(), {},
      {&createPlain<Create>, &createPlainFromText<Create>, &createPlainFromValues<Create>,
       nullptr},
      builtInOrigin());
}

template <typename Record, auto Create>
PassInfo withRecord(const PassRow &row, StringRef recordName) {
  return PassInfo(row.name, row.summary, row.constructorName, recordName,
                  describeFields<Record, Create>(),
                  {&createWithDefaults<Record, Create>, &createWithFields<Record, Create>,
                   &createWithValues<Record, Create>, &createFromGroup<Record, Create>},
                  builtInOrigin());
}

std::vector<PassInfo> buildLibraryPasses() {
  return {
#define VORN_PASS(NAME, NAMESPACE, CONSTRUCTOR, SUMMARY)                                           \
  plain<NAMESPACE::CONSTRUCTOR>({NAME, VORN_CONSTRUCTOR_NAME(NAMESPACE, CONSTRUCTOR), SUMMARY}),
#define VORN_RECORD_PASS(NAME, NAMESPACE, CONSTRUCTOR, RECORD, SUMMARY)                            \
  withRecord<NAMESPACE::RECORD, NAMESPACE::CONSTRUCTOR>(                                           \
      {NAME, VORN_CONSTRUCTOR_NAME(NAMESPACE, CONSTRUCTOR), SUMMARY}, #RECORD),
#include "vorn/PassTable.def"
  };
}

//===----------------------------------------------------------------------===//
// Passes registered at run time
//===----------------------------------------------------------------------===//

std::unique_ptr<Pass> createRuntimePass(const PassInfo &info);
std::unique_ptr<Pass> createRuntimePassFromText(const PassInfo &info, StringRef text,
                                                quor::cl::TextError &error);
std::unique_ptr<Pass> createRuntimePassFromValues(const PassInfo &info,
                                                  quor::ArrayRef<PassFieldValue> values);

PassFieldType fieldTypeOfValue(const PassFieldValue &value) {
  return std::visit(
      [](const auto &held) {
        using Value = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Value, std::vector<std::string>>)
          return PassFieldType::StringList;
        else
          return fieldTypeOf<Value>();
      },
      value);
}

quor::cl::OptionKind fieldKindOfValue(const PassFieldValue &value) {
  return std::visit(
      [](const auto &held) { return FieldValueType<std::decay_t<decltype(held)>>::kind; }, value);
}

} // namespace

namespace detail {

struct RuntimePass {
  RuntimePass(PassDefinition definitionIn, RegistrationOrigin originIn,
              std::vector<PassFieldInfo> fields)
      : definition(std::move(definitionIn)), origin(std::move(originIn)),
        info(definition.name, definition.summary, definition.constructorName, definition.recordName,
             std::move(fields),
             {&createRuntimePass, &createRuntimePassFromText, &createRuntimePassFromValues, nullptr},
             origin,
             this) {}

  /// The pass with the fields `values`, by the definition's constructor or
  /// as a FieldPass.
  std::unique_ptr<Pass> make(const std::vector<PassField> &values) const;

  PassDefinition definition;
  RegistrationOrigin origin;
  PassInfo info;
};

} // namespace detail

namespace {

using detail::PipelineFinder;
using detail::RuntimePass;

const RuntimePass &runtimePassOf(const PassInfo &info) {
  return *static_cast<const RuntimePass *>(info.getContext());
}

/// A pass registered without a constructor of its own: it carries its
/// fields as values. The names must outlive the pass.
class FieldPass final : public Pass {
public:
  FieldPass(StringRef name, StringRef constructorName, StringRef recordName,
            std::vector<PassField> fields)
      : Pass(name, constructorName, recordName), fields(std::move(fields)) {}

  void walkFields(PassFieldVisitor &visitor) const override {
    for (const PassField &field : fields)
      std::visit(
          [&](const auto &value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>)
              visitor.visitField(field.name, StringRef(value));
            else if constexpr (std::is_same_v<Value, std::vector<std::string>>)
              visitor.visitField(field.name, quor::ArrayRef<std::string>(value));
            else
              visitor.visitField(field.name, value);
          },
          field.value);
  }

  std::unique_ptr<Pass> clone() const override {
    return std::make_unique<FieldPass>(getArgument(), getConstructorName(), getRecordName(),
                                       fields);
  }

private:
  std::vector<PassField> fields;
};

/// The options of a run-time pass's fields, for one reading of option text
/// into `values`, a copy of the defaults.
class RuntimeFieldOptions final : public detail::PassOptions {
public:
  RuntimeFieldOptions(const RuntimePass &entry, std::vector<PassField> &values) {
    const std::vector<PassField> &defaults = entry.definition.fields;
    options.reserve(values.size());
    for (size_t index = 0; index < values.size(); ++index)
      std::visit(
          [&](auto &value) {
            using Value = std::decay_t<decltype(value)>;
            options.push_back(
                std::make_unique<FieldOption<Value>>(*this, entry.info.getFields()[index], value,
                                                     std::get<Value>(defaults[index].value)));
          },
          values[index].value);
  }

  quor::LogicalResult read(StringRef text, quor::cl::TextError &error) {
    return readOptionText(text, error);
  }

private:
  std::vector<std::unique_ptr<quor::cl::Option>> options;
};

/// The fields of a run-time pass, for readFieldsDirectly.
struct RuntimeFieldAccess {
  std::vector<PassField> &values;

  size_t size() const { return values.size(); }
  StringRef nameAt(size_t index) const { return values[index].name; }
  bool read(size_t index, StringRef value, bool repeated) {
    return std::visit([&](auto &held) { return readFieldDirectly(held, value, repeated); },
                      values[index].value);
  }
};

std::unique_ptr<Pass> createRuntimePass(const PassInfo &info) {
  const RuntimePass &entry = runtimePassOf(info);
  return entry.make(entry.definition.fields);
}

std::unique_ptr<Pass> createRuntimePassFromText(const PassInfo &info, StringRef text,
                                                quor::cl::TextError &error) {
  const RuntimePass &entry = runtimePassOf(info);
  if (!info.hasRecord()) {
    if (refuseOptionText(info, text, error))
      return nullptr;
    return entry.make(entry.definition.fields);
  }
  std::vector<PassField> values = entry.definition.fields;
  if (!readFieldsDirectly(text, RuntimeFieldAccess{values})) {
    values = entry.definition.fields;
    RuntimeFieldOptions options(entry, values);
    if (failed(options.read(text, error)))
      return nullptr;
  }
  std::unique_ptr<Pass> pass = entry.make(values);
  if (!pass) {
    error.offset = 0;
    error.message = "the constructor of pass '" + info.getName().str() + "' made no pass";
  }
  return pass;
}

std::unique_ptr<Pass> createRuntimePassFromValues(const PassInfo &info,
                                                  quor::ArrayRef<PassFieldValue> values) {
  const RuntimePass &entry = runtimePassOf(info);
  const std::vector<PassField> &defaults = entry.definition.fields;
  if (values.size() != defaults.size())
    return nullptr;
  std::vector<PassField> fields = defaults;
  for (size_t index = 0; index < values.size(); ++index) {
    if (values[index].index() != defaults[index].value.index())
      return nullptr;
    fields[index].value = values[index];
  }
  return entry.make(fields);
}

/// Lower-case words of letters and digits, each starting with a letter or
/// following one, joined by single hyphens: the names pipeline text and
/// option text read as one name.
bool isKebabName(StringRef name) {
  if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z'))
    return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '-') {
      if (i + 1 == name.size() || name[i + 1] == '-')
        return false;
    } else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
      return false;
    }
  }
  return true;
}

/// What is wrong with `definition` on its own, or empty.
std::string checkDefinition(const PassDefinition &definition) {
  const std::string pass = "pass '" + definition.name + "'";
  if (!isKebabName(definition.name))
    return "cannot register pass '" + definition.name +
           "': a pass name is lower-case words of letters and digits joined by hyphens";
  if (definition.summary.empty() || definition.summary.find('\n') != std::string::npos)
    return "cannot register " + pass + ": its summary must be one line of text";
  if (definition.constructorName.empty())
    return "cannot register " + pass + ": it names no constructor";
  if (definition.recordName.empty() && !definition.fields.empty())
    return "cannot register " + pass + ": it has fields but names no record";
  for (size_t index = 0; index < definition.fields.size(); ++index) {
    const std::string &field = definition.fields[index].name;
    if (!isKebabName(field)) {
      std::string refused = "cannot register " + pass;
      refused.append(": field name '").append(field).append(
          "' is not lower-case words of letters and digits joined by hyphens");
      return refused;
    }
    for (size_t earlier = 0; earlier < index; ++earlier)
      if (definition.fields[earlier].name == field) {
        std::string refused = "cannot register " + pass;
        refused.append(": it has two fields named '").append(field).append("'");
        return refused;
      }
  }
  return std::string();
}

/// What is wrong with the pass made from the defaults, or empty.
std::string checkDefaultPass(const PassDefinition &definition, const Pass *made) {
  const std::string pass = "pass '" + definition.name + "'";
  if (!made)
    return "cannot register " + pass + ": its constructor made no pass";
  if (made->getArgument() != StringRef(definition.name))
    return "cannot register " + pass + ": its constructor made a pass named '" +
           made->getArgument().str() + "'";
  if (made->getConstructorName() != StringRef(definition.constructorName) ||
      made->getRecordName() != StringRef(definition.recordName))
    return "cannot register " + pass +
           ": its constructor made a pass that names another constructor or record";
  if (collectPassFields(*made) != definition.fields)
    return "cannot register " + pass +
           ": the pass its constructor made from the defaults does not walk the fields "
           "registered, with their defaults, in their order";
  return std::string();
}

} // namespace

namespace detail {

std::unique_ptr<Pass> RuntimePass::make(const std::vector<PassField> &values) const {
  if (definition.create)
    return definition.create(values);
  return std::make_unique<FieldPass>(info.getName(), info.getConstructorName(),
                                     info.getRecordName(), values);
}

} // namespace detail

namespace {

//===----------------------------------------------------------------------===//
// The registry
//===----------------------------------------------------------------------===//

/// The passes registered at one moment, sorted by name, with an
/// open-addressed hash index over them at most a quarter full: reading a
/// printed pipeline looks up every pass it names. Never changed once made.
struct PassSnapshot {
  static constexpr uint32_t kEmpty = UINT32_MAX;

  std::vector<const PassInfo *> passes;
  std::vector<uint32_t> slots;

  /// Mixes the length and the first and last eight bytes: pass names differ
  /// there, and the hash costs the same for a name of any length.
  static size_t hash(StringRef name) {
    uint64_t head = 0;
    uint64_t tail = 0;
    const size_t size = name.size();
    if (size >= sizeof head) {
      std::memcpy(&head, name.data(), sizeof head);
      std::memcpy(&tail, name.data() + size - sizeof tail, sizeof tail);
    } else if (size != 0) {
      std::memcpy(&head, name.data(), size);
    }
    const uint64_t mixed = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ size;
    return static_cast<size_t>(mixed ^ (mixed >> 29));
  }

  explicit PassSnapshot(std::vector<const PassInfo *> passesIn) : passes(std::move(passesIn)) {
    std::sort(passes.begin(), passes.end(),
              [](const PassInfo *a, const PassInfo *b) { return a->getName() < b->getName(); });
    size_t size = 1;
    while (size < 4 * passes.size())
      size *= 2;
    slots.assign(size, kEmpty);
    for (size_t index = 0; index < passes.size(); ++index) {
      size_t slot = hash(passes[index]->getName()) & (size - 1);
      while (slots[slot] != kEmpty)
        slot = (slot + 1) & (size - 1);
      slots[slot] = static_cast<uint32_t>(index);
    }
  }

  const PassInfo *find(StringRef name) const {
    const size_t mask = slots.size() - 1;
    for (size_t slot = hash(name) & mask; slots[slot] != kEmpty; slot = (slot + 1) & mask)
      if (passes[slots[slot]]->getName() == name)
        return passes[slots[slot]];
    return nullptr;
  }
};

/// Readers take the current snapshot without a lock; a registration makes a
/// new snapshot and publishes it. Snapshots and entries are kept for the
/// life of the process, so whatever a reader holds stays valid.
struct PassRegistryState {
  PassRegistryState() : libraryPasses(buildLibraryPasses()) {
    std::vector<const PassInfo *> passes;
    for (const PassInfo &info : libraryPasses)
      passes.push_back(&info);
    publish(std::move(passes));
  }

  const PassSnapshot &snapshot() const { return *current.load(std::memory_order_acquire); }

  /// With `mutex` held.
  void publish(std::vector<const PassInfo *> passes) {
    snapshots.push_back(std::make_unique<const PassSnapshot>(std::move(passes)));
    current.store(snapshots.back().get(), std::memory_order_release);
  }

  /// With `mutex` held: adds `added` to the registry.
  void add(std::vector<std::unique_ptr<RuntimePass>> &added) {
    std::vector<const PassInfo *> passes = snapshot().passes;
    for (std::unique_ptr<RuntimePass> &entry : added) {
      passes.push_back(&entry->info);
      runtimePasses.push_back(std::move(entry));
    }
    added.clear();
    publish(std::move(passes));
  }

  const std::vector<PassInfo> libraryPasses;
  /// Serialises registrations; readers never take it.
  std::mutex mutex;
  std::vector<std::unique_ptr<RuntimePass>> runtimePasses;
  std::vector<std::unique_ptr<const PassSnapshot>> snapshots;
  std::atomic<const PassSnapshot *> current{nullptr};
};

/// Built on first use, so nothing runs when the library is loaded; the
/// function-local static makes the first use safe from several threads.
PassRegistryState &registry() {
  static PassRegistryState state;
  return state;
}

thread_local detail::RegistrationStage *stageOfThisThread = nullptr;

/// Why `name`, wanted for a pass or pipeline of `origin`, is taken, or empty.
/// `pipelineNamed` finds registered pipelines.
std::string describeTaken(StringRef kind, StringRef name, const RegistrationOrigin &origin,
                          const PassSnapshot &passes, PipelineFinder pipelineNamed,
                          const detail::RegistrationStage *stage) {
  std::string holder;
  if (const PassInfo *pass = passes.find(name))
    holder = "pass '" + name.str() + "' (" + detail::describeOrigin(pass->getOrigin()) + ")";
  else if (std::shared_ptr<const PassPipelineInfo> pipeline = pipelineNamed(name))
    holder =
        "pipeline '" + name.str() + "' (" + detail::describeOrigin(pipeline->getOrigin()) + ")";
  else if (stage && stage->hasPass(name))
    holder = "pass '" + name.str() + "' (" + detail::describeOrigin(stage->origin) + ")";
  else if (stage && stage->hasPipeline(name))
    holder = "pipeline '" + name.str() + "' (" + detail::describeOrigin(stage->origin) + ")";
  if (holder.empty())
    return holder;
  return "cannot register " + kind.str() + " '" + name.str() + "' (" +
         detail::describeOrigin(origin) + "): the name is taken by " + holder;
}

} // namespace

namespace detail {

RegistrationStage::RegistrationStage(RegistrationOrigin origin) : origin(std::move(origin)) {}
RegistrationStage::~RegistrationStage() = default;

bool RegistrationStage::hasPass(StringRef name) const {
  return std::any_of(passes.begin(), passes.end(),
                     [&](const auto &entry) { return entry->info.getName() == name; });
}

bool RegistrationStage::hasPipeline(StringRef name) const {
  return std::any_of(pipelines.begin(), pipelines.end(),
                     [&](const auto &entry) { return entry->getPassArgument() == name; });
}

std::vector<std::string> stagedPassNames(const RegistrationStage &stage) {
  std::vector<std::string> names;
  for (const auto &entry : stage.passes)
    names.push_back(entry->info.getName().str());
  return names;
}

RegistrationStage *currentStage() { return stageOfThisThread; }
void setCurrentStage(RegistrationStage *stage) { stageOfThisThread = stage; }

std::string describeOrigin(const RegistrationOrigin &origin) {
  if (origin.isBuiltIn())
    return "built in";
  return "plugin " + origin.plugin + (origin.version.empty() ? "" : " " + origin.version);
}

std::string describeTakenForPipeline(StringRef name, const RegistrationOrigin &origin,
                                     PipelineFinder pipelineNamed, const RegistrationStage *stage) {
  return describeTaken("pipeline", name, origin, registry().snapshot(), pipelineNamed, stage);
}

LogicalResult commitStage(RegistrationStage &stage, std::string &error) {
  PassRegistryState &state = registry();
  std::lock_guard<std::mutex> lock(state.mutex);
  return commitPipelines(stage.pipelines, [&](PipelineFinder pipelineNamed) -> LogicalResult {
    const PassSnapshot &passes = state.snapshot();
    // Each staged name was free when it was staged and differs from the
    // others staged; only a registration made since can take it.
    for (const auto &entry : stage.passes) {
      error = describeTaken("pass", entry->info.getName(), stage.origin, passes, pipelineNamed,
                            nullptr);
      if (!error.empty())
        return quor::failure();
    }
    for (const auto &pipeline : stage.pipelines) {
      error = describeTaken("pipeline", pipeline->getPassArgument(), stage.origin, passes,
                            pipelineNamed, nullptr);
      if (!error.empty())
        return quor::failure();
    }
    if (!stage.passes.empty())
      state.add(stage.passes);
    return quor::success();
  });
}

} // namespace detail

namespace {

/// Registers `definition`, or stages it in `stage`; empty, or why not.
std::string addPass(PassDefinition definition, detail::RegistrationStage *stage) {
  if (std::string wrong = checkDefinition(definition); !wrong.empty())
    return wrong;
  const RegistrationOrigin origin = stage ? stage->origin : RegistrationOrigin();
  auto taken = [&](StringRef name) {
    return describeTaken("pass", name, origin, registry().snapshot(), &PassPipelineInfo::lookup,
                         stage);
  };
  // A name taken now is refused before the constructor is called.
  if (std::string holder = taken(definition.name); !holder.empty())
    return holder;
  // The pass made from the defaults shows that the constructor keeps to the
  // definition, and gives each field's default as option text.
  std::unique_ptr<Pass> made =
      definition.create ? definition.create(definition.fields)
                        : std::make_unique<FieldPass>(definition.name, definition.constructorName,
                                                      definition.recordName, definition.fields);
  if (std::string wrong = checkDefaultPass(definition, made.get()); !wrong.empty())
    return wrong;
  std::vector<PassFieldInfo> fields;
  for (const PassField &field : definition.fields)
    fields.push_back(
        {field.name, fieldTypeOfValue(field.value), fieldKindOfValue(field.value), std::string()});
  size_t index = 0;
  forEachPassFieldText(*made, [&](StringRef, StringRef valueText) {
    fields[index++].defaultText = valueText.str();
  });
  made.reset();

  std::vector<std::unique_ptr<RuntimePass>> added;
  added.push_back(std::make_unique<RuntimePass>(std::move(definition), origin, std::move(fields)));
  if (stage) {
    stage->passes.push_back(std::move(added.back()));
    return std::string();
  }
  PassRegistryState &state = registry();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Checked again under the lock: another thread may have taken it since.
  if (std::string holder = taken(added.back()->info.getName()); !holder.empty())
    return holder;
  state.add(added);
  return std::string();
}

} // namespace

StringRef getPassFieldTypeName(PassFieldType type) {
  switch (type) {
  case PassFieldType::Bool:
    return "bool";
  case PassFieldType::Int32:
    return "int32";
  case PassFieldType::UInt32:
    return "uint32";
  case PassFieldType::String:
    return "string";
  case PassFieldType::StringList:
    return "list<string>";
  }
  return "";
}

PassInfo::PassInfo(StringRef name, StringRef summary, StringRef constructorName,
                   StringRef recordName, std::vector<PassFieldInfo> fields,
                   detail::PassFactory factory, const RegistrationOrigin &origin,
                   const void *context)
    : name(name), summary(summary), constructorName(constructorName), recordName(recordName),
      fields(std::move(fields)), factory(factory), origin(&origin), context(context) {}

const PassInfo *lookupPassInfo(StringRef name) { return registry().snapshot().find(name); }

PassInfoList passInfos() {
  const PassSnapshot &snapshot = registry().snapshot();
  return PassInfoList(snapshot.passes.data(), snapshot.passes.size());
}

LogicalResult registerPass(PassDefinition definition, std::string &error) {
  detail::RegistrationStage *stage = detail::currentStage();
  error = addPass(std::move(definition), stage);
  if (error.empty())
    return quor::success();
  // A refusal while a plugin loads fails the load, whatever the plugin does
  // with it.
  if (stage && stage->error.empty())
    stage->error = error;
  return quor::failure();
}

} // namespace vorn
