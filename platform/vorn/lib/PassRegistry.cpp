//===- PassRegistry.cpp - Every pass of the pass library by name ----------===//
//
// Each entry is made from its row of vorn/PassTable.def, the rows the pass
// library's constructors are made from: names, summary, record and field
// types come from the row, defaults from the pass the constructor makes.
// Option text is read by a PassOptions whose options write straight into a
// record's fields, so passes take option text exactly as pipelines do.
//
//===----------------------------------------------------------------------===//
#include "vorn/PassRegistry.h"

#include "OptionTextScanner.h"
#include "PassTable.h"
#include "vorn/PassLibrary.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassOptions.h"

#include <algorithm>
#include <array>
#include <cstring>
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

/// An option of a PassOptions that writes each occurrence into one field of
/// a record it does not own.
template <typename Record, typename Value> class FieldOption final : public quor::cl::Option {
  static constexpr bool kIsList =
      quor::cl::IsListValueType<typename FieldValueTypeOf<Value>::type>::value;

public:
  FieldOption(detail::PassOptions &owner, const PassFieldInfo &info, Value Record::*member,
              Record &record)
      : Option(kIsList ? quor::cl::ZeroOrMore : quor::cl::Optional, quor::cl::NotHidden),
        member(member), record(record) {
    setArgStr(info.name);
    setValueStr(getPassFieldTypeName(info.type));
    addSubCommand(owner);
    addArgument();
  }

  bool handleOccurrence(unsigned, StringRef argName, StringRef text) override {
    return read(argName, text, record.*member);
  }
  quor::cl::ValueExpected getValueExpectedFlagDefault() const override {
    return FieldValueType<Value>::valueOptional ? quor::cl::ValueOptional : quor::cl::ValueRequired;
  }
  size_t getOptionWidth() const override { return ArgStr.size(); }
  // Pass fields are described as data (PassFieldInfo), never as help lines.
  void printOptionInfo(size_t) const override {}
  void printOptionValue(size_t, bool) const override {}
  void setDefault() override {
    record.*member = Record().*member;
    listGiven = false;
  }

private:
  template <typename Scalar> bool read(StringRef argName, StringRef text, Scalar &out) {
    return quor::cl::parser<Scalar>().parse(*this, argName, text, out);
  }
  bool read(StringRef argName, StringRef text, detail::RecordStringList &out) {
    // The first occurrence replaces the default elements; later ones append.
    if (!listGiven)
      out.clear();
    listGiven = true;
    quor::cl::parser<std::string> elementParser;
    return failed(detail::pass_options::parseCommaSeparatedList(
        *this, argName, text, [&](StringRef elementText) {
          std::string &element = out.emplace_back();
          if (elementParser.parse(*this, argName, elementText, element)) {
            out.pop_back();
            return quor::failure();
          }
          return quor::success();
        }));
  }

  Value Record::*member;
  Record &record;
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
  using type = FieldOption<Record, typename MemberValue<std::decay_t<decltype(member)>>::type>;
};

/// The options of fields `Index` onwards of `Record`, built in place in
/// declaration order, so that each registers under the owner as it comes.
template <typename Record, size_t Index, size_t Count> struct FieldOptionChain {
  FieldOptionChain(detail::PassOptions &owner, const PassInfo &info, Record &record)
      : option(owner, info.getFields()[Index], FieldOptionOf<Record, Index>::member, record),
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

template <auto Create> std::unique_ptr<Pass> createPlain() { return Create(); }

template <auto Create>
std::unique_ptr<Pass> createPlainFromText(const PassInfo &info, StringRef text,
                                          quor::cl::TextError &error) {
  StringRef rest = detail::trimOptionTextSpace(text);
  if (rest.empty())
    return Create();
  error.offset = static_cast<size_t>(rest.data() - text.data());
  error.message = "pass '" + info.getName().str() + "' has no options";
  return nullptr;
}

template <auto Create>
std::unique_ptr<Pass> createPlainFromValues(quor::ArrayRef<PassFieldValue> values) {
  return values.empty() ? Create() : nullptr;
}

template <typename Record, auto Create> std::unique_ptr<Pass> createWithDefaults() {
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
std::unique_ptr<Pass> createWithValues(quor::ArrayRef<PassFieldValue> values) {
  constexpr size_t kCount = std::size(detail::RecordFields<Record>::fields);
  Record record;
  if (values.size() != kCount || !setFields(record, values, std::make_index_sequence<kCount>()))
    return nullptr;
  return Create(std::move(record));
}

template <typename Scalar> bool readFieldDirectly(Scalar &out, StringRef value, bool repeated) {
  using Type = FieldValueType<Scalar>;
  if (repeated || (!value.data() && !Type::valueOptional))
    return false;
  StringRef problem;
  return !Type::parse(value, out, problem);
}

bool readFieldDirectly(detail::RecordStringList &out, StringRef value, bool repeated) {
  if (!value.data() && !FieldValueType<detail::RecordStringList>::valueOptional)
    return false;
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

/// Reads option text straight into the fields of `record`, by the rules
/// RecordFieldOptions reads it by, without building an option per field:
/// text that names known fields, each scalar once, with values of their
/// types. Anything else is refused (false), with `record` in any state, and
/// left to RecordFieldOptions, which then says what is wrong.
template <typename Record> bool readFieldsDirectly(StringRef text, Record &record) {
  constexpr const auto &fields = detail::RecordFields<Record>::fields;
  constexpr size_t kCount = std::size(fields);
  static_assert(kCount <= 64, "one bit per field marks the fields given");
  uint64_t given = 0;
  size_t next = 0;
  size_t pos = 0;
  const size_t size = text.size();
  while (true) {
    while (pos < size && detail::isOptionTextSpace(text[pos]))
      ++pos;
    if (pos == size)
      return true;
    const size_t nameStart = pos;
    pos = detail::scanOptionName(text, pos);
    const StringRef name = text.substr(nameStart, pos - nameStart);
    StringRef value; // null for a bare name
    if (pos < size && text[pos] == '=') {
      const size_t valueStart = ++pos;
      size_t openingGroupEnd = StringRef::npos;
      // Most values hold no group and no quote: the next separator ends them.
      pos = detail::scanPlainValue(text, pos);
      if (pos < size && !detail::isOptionTextSpace(text[pos])) {
        pos = valueStart;
        if (detail::scanPiece(text, pos, detail::StopAt::Space, &openingGroupEnd))
          return false;
      }
      value = text.substr(valueStart, pos - valueStart);
      if (openingGroupEnd != StringRef::npos && openingGroupEnd + 1 == pos)
        value = value.substr(1, value.size() - 2);
    }
    // Printed text names the fields in declaration order: the search starts
    // after the field found last.
    size_t index = next;
    while (fields[index].name.str() != name) {
      index = index + 1 == kCount ? 0 : index + 1;
      if (index == next)
        return false;
    }
    next = index + 1 == kCount ? 0 : index + 1;
    const uint64_t bit = uint64_t{1} << index;
    const bool repeated = (given & bit) != 0;
    given |= bit;
    if (!readFieldAt(record, index, value, repeated, std::make_index_sequence<kCount>()))
      return false;
  }
}

template <typename Record, auto Create>
std::unique_ptr<Pass> createWithFields(const PassInfo &info, StringRef text,
                                       quor::cl::TextError &error) {
  {
    Record record;
    if (readFieldsDirectly(text, record))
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

template <auto Create> PassInfo plain(const PassRow &row) {
  return PassInfo(
      row.name, row.summary, row.constructorName, StringRef(), {},
      {&createPlain<Create>, &createPlainFromText<Create>, &createPlainFromValues<Create>});
}

template <typename Record, auto Create>
PassInfo withRecord(const PassRow &row, StringRef recordName) {
  return PassInfo(row.name, row.summary, row.constructorName, recordName,
                  describeFields<Record, Create>(),
                  {&createWithDefaults<Record, Create>, &createWithFields<Record, Create>,
                   &createWithValues<Record, Create>});
}

std::vector<PassInfo> buildRegistry() {
  std::vector<PassInfo> passes = {
#define VORN_PASS(NAME, NAMESPACE, CONSTRUCTOR, SUMMARY)                                           \
  plain<NAMESPACE::CONSTRUCTOR>({NAME, VORN_CONSTRUCTOR_NAME(NAMESPACE, CONSTRUCTOR), SUMMARY}),
#define VORN_RECORD_PASS(NAME, NAMESPACE, CONSTRUCTOR, RECORD, SUMMARY)                            \
  withRecord<NAMESPACE::RECORD, NAMESPACE::CONSTRUCTOR>(                                           \
      {NAME, VORN_CONSTRUCTOR_NAME(NAMESPACE, CONSTRUCTOR), SUMMARY}, #RECORD),
#include "vorn/PassTable.def"
  };
  std::sort(passes.begin(), passes.end(),
            [](const PassInfo &a, const PassInfo &b) { return a.getName() < b.getName(); });
  return passes;
}

/// The passes by name, sorted, with an open-addressed hash index over them
/// at most a quarter full: reading a printed pipeline looks up every pass it
/// names.
struct PassRegistryTable {
  static constexpr uint32_t kEmpty = UINT32_MAX;

  std::vector<PassInfo> passes;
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

  PassRegistryTable() : passes(buildRegistry()) {
    size_t size = 1;
    while (size < 4 * passes.size())
      size *= 2;
    slots.assign(size, kEmpty);
    for (size_t index = 0; index < passes.size(); ++index) {
      size_t slot = hash(passes[index].getName()) & (size - 1);
      while (slots[slot] != kEmpty)
        slot = (slot + 1) & (size - 1);
      slots[slot] = static_cast<uint32_t>(index);
    }
  }

  const PassInfo *find(StringRef name) const {
    const size_t mask = slots.size() - 1;
    for (size_t slot = hash(name) & mask; slots[slot] != kEmpty; slot = (slot + 1) & mask)
      if (passes[slots[slot]].getName() == name)
        return &passes[slots[slot]];
    return nullptr;
  }
};

/// Built on first use, so nothing runs when the library is loaded; the
/// function-local static makes the first use safe from several threads.
const PassRegistryTable &registry() {
  static const PassRegistryTable table;
  return table;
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
                   detail::PassFactory factory)
    : name(name), summary(summary), constructorName(constructorName), recordName(recordName),
      fields(std::move(fields)), factory(factory) {}

const PassInfo *lookupPassInfo(StringRef name) { return registry().find(name); }

quor::ArrayRef<PassInfo> passInfos() { return quor::ArrayRef<PassInfo>(registry().passes); }

} // namespace vorn
