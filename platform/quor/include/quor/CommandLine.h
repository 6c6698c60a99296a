//===- CommandLine.h - Named, typed options and their parsers -------------===//
//
// The option machinery that option records are built from:
//
//  - Option, the untyped base: name, help text, occurrence rule, position and
//    the sub-commands it is registered under;
//  - opt<T> (one value) and list<T> (a sequence of values), with a parser<T>
//    that turns value text into T for each option value type
//    (OptionValueTypes.h);
//  - OptionValue<T>, a recorded initial value;
//  - the construction modifiers desc, initializer, list_initializer and sub;
//  - SubCommand, the owner that options register under and that carries the
//    error stream while option text is being read.
//
// Operations that can fail return a bool that is true on error, after the
// error has been reported through Option::error.
//
//===----------------------------------------------------------------------===//
#ifndef QUOR_COMMANDLINE_H
#define QUOR_COMMANDLINE_H

#include "quor/ArrayRef.h"
#include "quor/Export.h"
#include "quor/OptionValueTypes.h"
#include "quor/SmallVector.h"
#include "quor/StringRef.h"
#include "quor/Twine.h"
#include "quor/raw_ostream.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace quor {

namespace cl {

/// How often an option may occur in one text.
enum NumOccurrencesFlag : unsigned { Optional = 0, ZeroOrMore = 1 };
/// Whether an option is listed in help output.
enum OptionHidden : unsigned { NotHidden = 0, Hidden = 1 };
/// Whether an occurrence must carry a value.
enum ValueExpected : unsigned { ValueOptional = 1, ValueRequired = 2 };

class Option;

/// An error found in a text, as data: the byte offset it points at and the
/// message (one line, without "error: "). printErrorAt formats it.
struct TextError {
  size_t offset = 0;
  std::string message;
};

/// An owner of options. Options register under it by name; while option text
/// is being read it also holds where errors go and the text they refer to,
/// so that any part that finds an error can report it with its column.
class QUOR_API SubCommand {
public:
  SubCommand() = default;
  SubCommand(const SubCommand &) = delete;
  SubCommand &operator=(const SubCommand &) = delete;

  /// Registers `option` under its name. A name already taken keeps its first
  /// option.
  void registerOption(Option &option);
  /// The option registered under `name`, or null.
  Option *findOption(StringRef name) const;
  ArrayRef<Option *> getRegisteredOptions() const {
    return ArrayRef<Option *>(registered.data(), registered.size());
  }

  /// Errors are reported to `stream`, quoting `text`, until endDiagnostics.
  void beginDiagnostics(raw_ostream &stream, StringRef text);
  /// Errors in `text` are kept as data until endDiagnostics: the first one
  /// goes to `firstError` (offset into `text`), later ones are dropped.
  void beginDiagnostics(TextError &firstError, StringRef text);
  void endDiagnostics();
  /// The byte offset in the text that errors point at unless they name a
  /// place of their own.
  void setDiagnosticOffset(size_t offset) { diagnosticOffset = offset; }

  /// Writes `message` as an error, marking the column of `at` when it lies
  /// inside the text, else the current offset. Writes nothing outside
  /// beginDiagnostics/endDiagnostics. Always returns true (an error).
  bool reportError(const Twine &message, StringRef at = StringRef()) const;

private:
  /// Index of the option registered under `name`, or the number of options.
  size_t indexOf(StringRef name) const;

  SmallVector<Option *, 16> registered;
  /// A fingerprint of each registered option's name, in the same order:
  /// lookups compare the text of a name only where the fingerprint matches.
  SmallVector<uint32_t, 16> fingerprints;
  /// One bit per fingerprint. A name whose bit is clear is not registered,
  /// so registering a record's options, each checked against the names
  /// before it, mostly skips the search.
  uint64_t fingerprintSummary = 0;
  raw_ostream *diagnosticStream = nullptr;
  TextError *diagnosticSink = nullptr;
  mutable bool sinkHoldsError = false;
  StringRef diagnosticText;
  size_t diagnosticOffset = 0;
};

/// Writes "error: <message>", then `text` with a caret under the character
/// holding byte `offset`, in one write to `os`. Text longer than 80
/// characters is shown as a window around the caret, cut between characters.
/// Columns count characters; a control (C0, DEL, C1), a malformed UTF-8
/// byte or an invisible character (see printQuoted) shows as one space. `message` is written as given: input bytes in it
/// belong in printQuoted.
QUOR_API void printErrorAt(raw_ostream &os, StringRef text, size_t offset, const Twine &message);

/// Where byte `offset` of a text stands, as people count: both 1-based.
struct TextPosition {
  /// One more than the line ends ('\n') before the offset.
  size_t line = 1;
  /// One more than the characters between the start of that line and the
  /// offset, counted as the caret of a report counts them: a UTF-8
  /// character, a control and a byte of malformed UTF-8 are one each.
  size_t column = 1;
};

/// The position of byte `offset` (at most the size of `text`) in `text`.
QUOR_API TextPosition positionInText(StringRef text, size_t offset);

/// Writes an error in `text` by its place, in one write to `os`:
/// "SOURCE:LINE:COLUMN: error: <message>", then the line that holds byte
/// `offset` as it stands in the text (its own line, not the whole text) and
/// a caret under the column, shown as printErrorAt shows text. `source`
/// names where the text came from (a path, "<stdin>"). Without a source,
/// text of several lines gives "LINE:COLUMN: error: ..." and text of one
/// line is reported exactly as printErrorAt reports it.
QUOR_API void printErrorAtPlace(raw_ostream &os, StringRef text, size_t offset,
                                const Twine &message, StringRef source = StringRef());

/// Writes `text` in single quotes for a message. This is the one routine
/// for input bytes bound for a terminal: every byte of a C0 control, DEL, a
/// C1 control (U+0080 to U+009F, so U+009B is \xc2\x9b) or malformed UTF-8 is
/// written as \xNN; an invisible character (a format character such as the
/// zero-width space, a line separator, a variation selector) as its code
/// point, \u200b or \U000e0001; other well-formed characters as they are.
/// Text past 64 bytes is cut short, between characters, with "...".
QUOR_API void printQuoted(raw_ostream &os, StringRef text);

/// Writes the whole of `text` as printQuoted writes what it shows, without
/// the quotes: every byte that is unsafe to show as \xNN, the rest as is.
QUOR_API void printEscaped(raw_ostream &os, StringRef text);

/// The untyped side of every option.
class QUOR_API Option {
public:
  // Virtual operations, in table order.
  /// Takes the value text of one occurrence. True on error.
  virtual bool handleOccurrence(unsigned position, StringRef argName, StringRef value) = 0;
  virtual ValueExpected getValueExpectedFlagDefault() const { return ValueOptional; }
  virtual void anchor();
  // Inline: records build and destroy their options on every run of a
  // pipeline. The vtable stays with anchor().
  virtual ~Option() = default;
  virtual size_t getOptionWidth() const = 0;
  /// Writes the help line to standard output.
  virtual void printOptionInfo(size_t globalWidth) const = 0;
  /// Writes the value line to standard output when the value differs from the
  /// default, or always when `force` is set.
  virtual void printOptionValue(size_t globalWidth, bool force) const = 0;
  virtual void setDefault() = 0;
  virtual void getExtraOptionNames(SmallVectorImpl<StringRef> &names) { (void)names; }
  /// Counts the occurrence against the occurrence rule, then hands it to
  /// handleOccurrence. True on error.
  virtual bool addOccurrence(unsigned position, StringRef argName, StringRef value,
                             bool multiArg = false);

  Option(const Option &) = delete;
  Option &operator=(const Option &) = delete;

  StringRef ArgStr;
  StringRef HelpStr;
  /// Names the kind of value in help lines ("int32", "string", ...).
  StringRef ValueStr;

  void setArgStr(StringRef name) { ArgStr = name; }
  void setDescription(StringRef description) { HelpStr = description; }
  void setValueStr(StringRef name) { ValueStr = name; }
  void addSubCommand(SubCommand &sub) { Subs.insert(&sub); }
  void setPosition(unsigned position) { Position = static_cast<uint16_t>(position); }

  /// Registers the option by name under each of its sub-commands.
  void addArgument() {
    for (SubCommand *sub : Subs)
      sub->registerOption(*this);
  }

  NumOccurrencesFlag getNumOccurrencesFlag() const { return Occurrences; }
  OptionHidden getOptionHiddenFlag() const { return HiddenFlag; }
  ValueExpected getValueExpectedFlag() const { return getValueExpectedFlagDefault(); }
  int getNumOccurrences() const { return NumOccurrences; }
  void resetOccurrences() { NumOccurrences = 0; }
  unsigned getPosition() const { return Position; }
  const SmallPtrSet<SubCommand *, 1> &getSubCommands() const { return Subs; }

  /// Reports `message` through the sub-command reading the text, marking
  /// `at` when it points into that text. Always returns true (an error).
  bool error(const Twine &message, StringRef at = StringRef()) const;

protected:
  Option(NumOccurrencesFlag occurrences, OptionHidden hidden)
      : Occurrences(occurrences), HiddenFlag(hidden) {}

private:
  uint16_t Position = 0;
  int NumOccurrences = 0;
  NumOccurrencesFlag Occurrences;
  OptionHidden HiddenFlag;
  SmallPtrSet<SubCommand *, 1> Subs;
};

//===----------------------------------------------------------------------===//
// Recorded values
//===----------------------------------------------------------------------===//

/// A value that may or may not have been recorded, compared through the
/// untyped interface.
struct QUOR_API GenericOptionValue {
  virtual bool compare(const GenericOptionValue &other) const = 0;

protected:
  GenericOptionValue() = default;
  GenericOptionValue(const GenericOptionValue &) = default;
  GenericOptionValue &operator=(const GenericOptionValue &) = default;
  ~GenericOptionValue() = default;

private:
  virtual void anchor();
};

template <typename DataType> struct OptionValueCopy : GenericOptionValue {
  DataType value{};
  bool valid = false;

  bool hasValue() const { return valid; }
  const DataType &getValue() const { return value; }
  void setValue(const DataType &newValue) {
    value = newValue;
    valid = true;
  }
  /// True when a value is recorded and equals `other`.
  bool compare(const DataType &other) const { return valid && value == other; }
  /// True when both sides hold a value and the values are equal. `other` is
  /// an OptionValueCopy of the same DataType.
  bool compare(const GenericOptionValue &other) const override {
    const auto &typed = static_cast<const OptionValueCopy<DataType> &>(other);
    return typed.valid && compare(typed.value);
  }
};

template <typename DataType> struct OptionValue final : OptionValueCopy<DataType> {
  OptionValue() = default;
  OptionValue(const DataType &initial) { this->setValue(initial); }
};

//===----------------------------------------------------------------------===//
// Parsers
//===----------------------------------------------------------------------===//

/// What the parsers of every value type share: the help line.
class QUOR_API basic_parser_impl {
public:
  virtual ~basic_parser_impl() = default;

  ValueExpected getValueExpectedFlagDefault() const { return ValueRequired; }
  void getExtraOptionNames(SmallVectorImpl<StringRef> &names) { (void)names; }

  /// Width of the name column of the help line.
  size_t getOptionWidth(const Option &option) const;
  /// Writes "  name=<type>  - description" to standard output, the name
  /// column padded to `globalWidth`.
  void printOptionInfo(const Option &option, size_t globalWidth) const;

  virtual StringRef getValueName() const { return "value"; }

protected:
  basic_parser_impl() = default;
  basic_parser_impl(const basic_parser_impl &) = default;
  basic_parser_impl &operator=(const basic_parser_impl &) = default;

  /// Writes "  name = value" padded to `globalWidth`, then the default.
  void printOptionDiffLine(const Option &option, StringRef value, StringRef defaultValue,
                           bool hasDefault, size_t globalWidth) const;
  /// Reports "invalid value 'TEXT' for option 'NAME': PROBLEM" through
  /// `option`, marking `text`. Always returns true (an error).
  bool reportInvalidValue(const Option &option, StringRef argName, StringRef text,
                          StringRef problem) const;

private:
  virtual void anchor();
};

template <typename DataType> class basic_parser : public basic_parser_impl {
public:
  using parser_data_type = DataType;
  using OptVal = OptionValue<DataType>;
};

/// Text to DataType, by the type's OptionValueType (OptionValueTypes.h),
/// for every option value type but the lists: the parser only reports what
/// the type refuses.
template <typename DataType> class parser final : public basic_parser<DataType> {
  using Type = OptionValueType<DataType>;

public:
  /// True on error, after reporting it through `option`; `out` is then
  /// unchanged.
  bool parse(const Option &option, StringRef argName, StringRef text, DataType &out) const {
    StringRef problem;
    if (Type::parse(text, out, problem))
      return this->reportInvalidValue(option, argName, text, problem);
    return false;
  }
  ValueExpected getValueExpectedFlagDefault() const {
    return Type::valueOptional ? ValueOptional : ValueRequired;
  }
  StringRef getValueName() const override { return Type::name; }
  void printOptionDiff(const Option &option, const DataType &value,
                       const OptionValue<DataType> &defaultValue, size_t globalWidth) const {
    this->printOptionDiffLine(option, printed(value), printed(defaultValue.value),
                              defaultValue.valid, globalWidth);
  }

private:
  static std::string printed(const DataType &value) {
    std::string text;
    raw_string_ostream os(text);
    Type::print(os, value);
    return text;
  }
};

//===----------------------------------------------------------------------===//
// Construction modifiers
//===----------------------------------------------------------------------===//

/// The help text of an option.
struct desc {
  explicit desc(StringRef help) : text(help) {}
  void apply(Option &option) const { option.setDescription(text); }
  StringRef text;
};

/// The initial value of an opt.
template <typename Ty> struct initializer {
  initializer(const Ty &value) : initial(value) {}
  template <typename Opt> void apply(Opt &option) const { option.setInitialValue(initial); }
  const Ty &initial;
};

template <typename Ty> initializer<Ty> init(const Ty &value) { return initializer<Ty>(value); }

/// The initial elements of a list.
template <typename Ty> struct list_initializer {
  list_initializer(ArrayRef<Ty> initial) : values(initial) {}
  template <typename Opt> void apply(Opt &option) const { option.setInitialValues(values); }
  ArrayRef<Ty> values;
};

/// Registers the option under `owner` as well.
struct sub {
  explicit sub(SubCommand &registry) : owner(&registry) {}
  void apply(Option &option) const { option.addSubCommand(*owner); }
  SubCommand *owner;
};

namespace detail {
/// Applies construction modifiers in the order given; text names the option.
template <typename Opt, typename Mod> void applyModifier(Opt &option, const Mod &modifier) {
  if constexpr (std::is_convertible_v<const Mod &, StringRef>)
    option.setArgStr(StringRef(modifier));
  else
    modifier.apply(option);
}
} // namespace detail

//===----------------------------------------------------------------------===//
// opt: one value
//===----------------------------------------------------------------------===//

template <typename DataType, bool ExternalStorage = false, typename ParserClass = parser<DataType>>
class opt;

/// An option that stores one value of DataType itself.
template <typename DataType, typename ParserClass>
class opt<DataType, false, ParserClass> : public Option {
public:
  template <typename... Mods> explicit opt(const Mods &...modifiers) : Option(Optional, NotHidden) {
    ValueStr = valueParser.getValueName();
    (detail::applyModifier(*this, modifiers), ...);
    addArgument();
  }

  bool handleOccurrence(unsigned position, StringRef argName, StringRef text) override {
    DataType parsed = DataType();
    if (valueParser.parse(*this, argName, text, parsed))
      return true;
    value = std::move(parsed);
    setPosition(position);
    if (callback)
      callback(value);
    return false;
  }
  ValueExpected getValueExpectedFlagDefault() const override {
    return valueParser.getValueExpectedFlagDefault();
  }
  size_t getOptionWidth() const override { return valueParser.getOptionWidth(*this); }
  void printOptionInfo(size_t globalWidth) const override {
    valueParser.printOptionInfo(*this, globalWidth);
  }
  void printOptionValue(size_t globalWidth, bool force) const override {
    if (force || !defaultValue.compare(value))
      valueParser.printOptionDiff(*this, value, defaultValue, globalWidth);
  }
  void setDefault() override { value = defaultValue.valid ? defaultValue.value : DataType(); }
  void getExtraOptionNames(SmallVectorImpl<StringRef> &names) override {
    valueParser.getExtraOptionNames(names);
  }

  /// Sets the current value and records it as the default.
  void setInitialValue(const DataType &initial) {
    value = initial;
    defaultValue.setValue(initial);
  }
  /// A character array (a string literal) as the initial text: the
  /// characters before its first zero byte, copied into the value and the
  /// default without building a temporary string first.
  template <size_t N> void setInitialValue(const char (&initial)[N]) {
    size_t length = 0;
    while (length < N && initial[length] != '\0')
      ++length;
    value.assign(initial, length);
    defaultValue.setValue(value);
  }
  void setCallback(std::function<void(const DataType &)> onChange) {
    callback = std::move(onChange);
  }

  const DataType &getValue() const { return value; }
  const OptionValue<DataType> &getDefault() const { return defaultValue; }
  operator const DataType &() const { return value; }
  /// Sets the value as a program does: no occurrence, no callback.
  opt &operator=(const DataType &newValue) {
    value = newValue;
    return *this;
  }

  DataType value = DataType();
  OptionValue<DataType> defaultValue;
  ParserClass valueParser;
  std::function<void(const DataType &)> callback;
};

//===----------------------------------------------------------------------===//
// list: a sequence of values
//===----------------------------------------------------------------------===//

template <typename DataType, typename StorageClass> class list_storage;

/// Elements stored in the list itself, with the initial elements recorded.
template <typename DataType> class list_storage<DataType, bool> {
public:
  using const_iterator = typename SmallVectorImpl<DataType>::const_iterator;

  void addValue(const DataType &element, bool initial = false) {
    storage.push_back(element);
    if (initial)
      defaults.emplace_back(element);
  }

  const_iterator begin() const { return storage.begin(); }
  const_iterator end() const { return storage.end(); }
  size_t size() const { return storage.size(); }
  bool empty() const { return storage.empty(); }
  const DataType &operator[](size_t index) const { return storage[index]; }
  const SmallVectorImpl<OptionValue<DataType>> &getDefault() const { return defaults; }

  SmallVector<DataType, 1> storage;
  SmallVector<OptionValue<DataType>, 1> defaults;
  /// True while the elements are the initial ones: the next occurrence
  /// replaces them instead of appending.
  bool holdsDefaults = false;
};

template <typename DataType, typename StorageClass = bool, typename ParserClass = parser<DataType>>
class list : public Option, public list_storage<DataType, StorageClass> {
public:
  template <typename... Mods>
  explicit list(const Mods &...modifiers) : Option(ZeroOrMore, NotHidden) {
    ValueStr = valueParser.getValueName();
    (detail::applyModifier(*this, modifiers), ...);
    addArgument();
  }

  /// Takes the whole value text as one element.
  bool handleOccurrence(unsigned position, StringRef argName, StringRef text) override {
    dropDefaultsOnFirstOccurrence();
    DataType parsed = DataType();
    if (valueParser.parse(*this, argName, text, parsed))
      return true;
    this->addValue(parsed);
    setPosition(position);
    positions.push_back(position);
    if (callback)
      callback(parsed);
    return false;
  }
  ValueExpected getValueExpectedFlagDefault() const override {
    return valueParser.getValueExpectedFlagDefault();
  }
  size_t getOptionWidth() const override { return valueParser.getOptionWidth(*this); }
  void printOptionInfo(size_t globalWidth) const override {
    valueParser.printOptionInfo(*this, globalWidth);
  }
  void printOptionValue(size_t, bool) const override {}
  void setDefault() override {
    positions.clear();
    this->storage.clear();
    for (const OptionValue<DataType> &initial : this->defaults)
      this->storage.push_back(initial.value);
  }
  void getExtraOptionNames(SmallVectorImpl<StringRef> &names) override {
    valueParser.getExtraOptionNames(names);
  }

  void setInitialValues(ArrayRef<DataType> initial) {
    this->holdsDefaults = true;
    for (const DataType &element : initial)
      this->addValue(element, /*initial=*/true);
  }

  /// Replaces the elements as a program does: no occurrence, no state change.
  template <typename Range> list &assign(const Range &elements) {
    this->storage.assign(std::begin(elements), std::end(elements));
    return *this;
  }

  SmallVector<unsigned, 1> positions;
  ParserClass valueParser;
  std::function<void(const DataType &)> callback;

protected:
  void dropDefaultsOnFirstOccurrence() {
    if (!this->holdsDefaults)
      return;
    positions.clear();
    this->storage.clear();
    this->holdsDefaults = false;
  }
};

} // namespace cl
} // namespace quor

#endif
