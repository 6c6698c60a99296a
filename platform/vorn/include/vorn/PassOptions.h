//===- PassOptions.h - Option records of passes and pipelines -------------===//
//
// A PassOptions is the owner of a record's typed options: each option joins
// it (it is their sub-command) and appends itself to its list in declaration
// order. It reads option text into those options and prints them back in the
// same syntax.
//
// Every record of one type has the same options. A record type derived from
// PassPipelineOptions<T> describes them once (a Description: each option's
// name, kind and place in declaration order), built from the first record of
// the type that needs it and shared by every record after it. A record of
// such a type finds its options by name in that description, and building
// one registers nothing by name; other records register each option by name
// as it is built.
//
// Option text: items separated by white space (any of the six separators:
// space, tab, newline, carriage return, vertical tab, form feed), each
// `name=value` or a bare `name` (bool options only: true). A value runs to
// the next separator outside a `{...}` group or a '...' / "..." quote; a
// value that is exactly one group loses that pair of braces, any other value
// is handed over verbatim. See parseFromString for the errors.
//
// The typed options Option<T> and ListOption<T> are declared here and defined
// in pass_options/, on the library side.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_PASSOPTIONS_H
#define VORN_PASSOPTIONS_H

#include "quor/ArrayRef.h"
#include "quor/CommandLine.h"
#include "quor/LogicalResult.h"
#include "quor/SmallVector.h"
#include "quor/StringRef.h"
#include "quor/function_ref.h"
#include "quor/raw_ostream.h"
#include "vorn/Export.h"
#include "vorn/ShortText.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vorn {

class PassPipelineInfo;
template <typename Options> struct PassPipelineRegistration;

namespace detail {

namespace pass_options {
/// Splits the value text of a list occurrence into elements and calls
/// `elementParseFn` on each, in order. Elements are separated by commas
/// outside groups and quotes; white space around an element is dropped, then
/// an element that is exactly one group loses that pair of braces. Empty (or
/// all-blank) text has no elements. Fails, after reporting through `option`,
/// on an unbalanced brace or an unterminated quote, or when a call fails.
VORN_API quor::LogicalResult
parseCommaSeparatedList(const quor::cl::Option &option, quor::StringRef argName,
                        quor::StringRef optionStr,
                        quor::function_ref<quor::LogicalResult(quor::StringRef)> elementParseFn);
} // namespace pass_options

/// Writes a string value so that option text reads it back: in braces when
/// it holds a separator outside every group and quote, or is itself exactly
/// one `{...}` group; else unchanged. A value that no option text can
/// produce (unbalanced braces, an unterminated quote) cannot read back; it
/// is braced only when a space comes before any brace or quote.
VORN_API void printStringValue(quor::raw_ostream &os, quor::StringRef value);

/// Writes a list of strings as `{a,b}` so that option text reads it back:
/// an element is braced by the rule of printStringValue, and also when it
/// holds a comma outside every group and quote (a separator at either end is
/// covered by that rule). A list of one empty element prints as `{{}}`,
/// since `{}` reads back as no elements.
VORN_API void printStringListValue(quor::raw_ostream &os, quor::ArrayRef<std::string> elements);

class VORN_API PassOptions : public quor::cl::SubCommand {
public:
  /// The framework's view of one typed option.
  class VORN_API OptionBase {
  public:
    OptionBase() = default;
    OptionBase(const OptionBase &) = delete;
    OptionBase &operator=(const OptionBase &) = delete;
    // Inline: records build and destroy their options on every run of a
    // pipeline. The vtable stays with anchor().
    virtual ~OptionBase() = default;
    virtual void anchor();
    /// Writes the option as option text (`name=value`), or nothing when it
    /// has nothing to say (a list still holding its initial elements).
    virtual void print(quor::raw_ostream &os) const = 0;
    virtual const quor::cl::Option *getOption() const = 0;
    /// Takes over the value of the same option of another record.
    virtual void copyValueFrom(const OptionBase &other) = 0;

    /// True once option text has given the option a value.
    bool hasValue() const { return hasValueFlag; }

    bool hasValueFlag = false;
  };

  template <typename DataType, typename OptionParser = quor::cl::parser<DataType>> class Option;
  template <typename DataType, typename OptionParser = quor::cl::parser<DataType>> class ListOption;

  /// The options of one record type as data, the same for every record of
  /// the type: built once from a complete record and never changed after.
  class VORN_API Description {
  public:
    /// One option, at its place in declaration order.
    struct Entry {
      std::string name;
      /// The kind of the option, as option text sees it.
      quor::cl::NumOccurrencesFlag occurrences = quor::cl::Optional;
      quor::cl::ValueExpected valueExpected = quor::cl::ValueOptional;
      /// The kind of value, as messages and help lines name it.
      std::string valueName;
    };

    /// Describes the options of `record` in declaration order.
    explicit Description(const PassOptions &record);

    size_t size() const { return declaredNames.size(); }
    const Entry &operator[](size_t index) const { return entries[index]; }
    /// The place of the first option named `name`, or size().
    size_t indexOf(quor::StringRef name) const;
    /// Whether the option at `index` (less than size()) is named `name`.
    /// Every record of a type names its options by the same text (its
    /// constructor's literals): a name that lies where the described one
    /// lay, at the same length, is that name without reading it.
    bool describes(size_t index, quor::StringRef name) const {
      const quor::StringRef declared = declaredNames[index];
      if (declared.data() == name.data() && declared.size() == name.size())
        return true;
      return sameShortText(entries[index].name, name);
    }
    /// Whether records of the type may list their options without a search
    /// by name: every option is described and no name is declared twice.
    bool listsWithoutSearch() const { return complete && duplicate == entries.size(); }
    /// The first option of `record` named `name` by the places the
    /// description gives that name, or null: `registered` are the record's
    /// registered options, one per described option, in declaration order.
    /// Only an option's own name is compared with `name`.
    quor::cl::Option *find(quor::ArrayRef<quor::cl::Option *> registered,
                           quor::StringRef name) const;
    /// The place of the first option whose name an earlier one has, or size().
    size_t firstDuplicate() const { return duplicate; }
    /// False when some option of the record has no command-line side: such
    /// a record is not described (size() is 0).
    bool isComplete() const { return complete; }

  private:
    /// Whether a name with this fingerprint may be described: one bit per
    /// fingerprint (quor::cl::optionNameFingerprint), so that most names that
    /// are not options are refused without a search.
    static uint64_t summaryBit(uint32_t fingerprint) {
      return uint64_t(1) << ((fingerprint * 0x9E3779B1u) >> 26);
    }

    std::vector<Entry> entries;
    /// Each option's name as the record that the description was built from
    /// held it, side by side for the check of later records' options.
    std::vector<quor::StringRef> declaredNames;
    /// The fingerprint of each entry's name, in the same order, side by side
    /// for the search.
    std::vector<uint32_t> fingerprints;
    uint64_t summary = 0;
    size_t duplicate = 0;
    bool complete = true;
  };

  /// Where one record type keeps its description: a static of the type with
  /// a constant initializer (nothing runs at load time), filled on first use
  /// by whichever thread needs it first.
  class DescriptionSlot {
  public:
    constexpr DescriptionSlot() = default;
    DescriptionSlot(const DescriptionSlot &) = delete;
    DescriptionSlot &operator=(const DescriptionSlot &) = delete;

    /// The description, or null before it is built.
    const Description *ready() const { return built.load(std::memory_order_acquire); }
    /// The description, built from `record` (a complete record of the type)
    /// if no record has built it yet.
    VORN_API const Description &getOrBuild(const PassOptions &record);

  private:
    std::atomic<const Description *> built{nullptr};
    std::once_flag once;
  };

  PassOptions() = default;
  /// Virtual, so that a record can be owned and destroyed through its base
  /// (the registry's typed path hands records out that way).
  virtual ~PassOptions();

  /// Reads option text into the options. Errors go to `errorStream` in one
  /// write, quoting the text with the column marked. The text may be a value
  /// held by this record: reading works from a copy of it.
  ///
  /// A record that declares two options of one name reads no text at all:
  /// every call fails with "option 'NAME' is declared more than once in
  /// this options record; no option text is read into it", NAME the first
  /// such name in declaration order. Syntax (groups, quotes) and
  /// option names are checked for the whole text before any option receives
  /// a value; a value that its option refuses stops the reading there, and
  /// the options before it keep what they received. Callers that must not
  /// see a half-read record discard it on failure, as the registry does.
  quor::LogicalResult parseFromString(quor::StringRef options,
                                      quor::raw_ostream &errorStream = quor::errs());
  /// The same, keeping the error as data: `error.offset` is a byte offset
  /// into `options`. For callers that report it in a larger text.
  quor::LogicalResult parseFromString(quor::StringRef options, quor::cl::TextError &error);

  /// Writes every option as it prints itself, one space between, skipping
  /// the ones that print nothing. No braces.
  void print(quor::raw_ostream &os) const;

  /// Copies every option's value from `other`, a record of the same type.
  void copyOptionValuesFrom(const PassOptions &other);

  /// The options in declaration order.
  quor::ArrayRef<OptionBase *> getOptions() const {
    return quor::ArrayRef<OptionBase *>(options.data(), options.size());
  }

  /// The option named `name`, or null. In a record whose type describes its
  /// options, a lookup in the shared description.
  quor::cl::Option *findOption(quor::StringRef name) const;

  /// The shared description of this record's options, or null when its type
  /// keeps none or this record's options are not the ones it describes.
  const Description *getDescription() const {
    if (description && description->size() == options.size())
      return description;
    return descriptionSlot ? describedBySlot() : nullptr;
  }

  /// Writes a value as option text: bools as true/false, integers in
  /// decimal, strings by the rule of printStringValue.
  template <typename DataType, typename ParserT>
  static void printValue(quor::raw_ostream &os, ParserT &parser, const DataType &value);

protected:
  void addOption(OptionBase &option) { options.push_back(&option); }

  /// Records of this one's type share the description kept in `slot`. Called
  /// before the first option is built (PassPipelineOptions does it).
  void shareDescription(DescriptionSlot &slot) {
    descriptionSlot = &slot;
    // A description that names an option twice lists nothing: such records
    // register by name, and find the description again when asked.
    const Description *shared = slot.ready();
    description = shared && shared->listsWithoutSearch() ? shared : nullptr;
  }

  /// parseFromString on text that outlives the reading, read in place: for
  /// records whose options write to storage that cannot hold the text (the
  /// pass registry's fresh records), which need no private copy of it.
  quor::LogicalResult readOptionText(quor::StringRef options, quor::cl::TextError &error);

private:
  // The registry reads option text into records it has just made.
  friend class vorn::PassPipelineInfo;
  template <typename Options> friend struct vorn::PassPipelineRegistration;

  /// parseFromString for a record made for this reading, whose options hold
  /// none of the text yet: the text is read in place, without a private copy.
  quor::LogicalResult parseFreshFromString(quor::StringRef options, quor::raw_ostream &errorStream);
  /// Reads `text` in place; on failure writes the report to `errorStream`.
  quor::LogicalResult readAndReport(quor::StringRef text, quor::raw_ostream &errorStream);

  /// An option whose name an earlier option of the record already has.
  const quor::cl::Option *findDuplicateOption() const;
  /// getDescription for a record made before its type's description was
  /// built, which builds it if no record has yet.
  const Description *describedBySlot() const;

  /// Makes a typed option one of this record's: it joins the record as its
  /// sub-command and is appended to the options in declaration order. Where
  /// the description of the record's type has an option of its name at its
  /// place and names no option twice, it is listed without a search by
  /// name; otherwise it registers by name, which keeps the first option of a
  /// name. A record whose options are not the described ones (a type derived
  /// from the described one, with options of its own) gives up the
  /// description at the first that differs.
  /// Out of line: a record's constructor calls it once per option, and
  /// inline it would make every constructor larger by its whole body.
  void adoptOption(OptionBase &option, quor::cl::Option &commandLine);

  quor::SmallVector<OptionBase *, 16> options;
  /// The slot of the record's type, or null for a record whose type keeps
  /// no description.
  DescriptionSlot *descriptionSlot = nullptr;
  /// The description as it stood when the record was made: null if it was
  /// not built yet, and then every option registered by name.
  const Description *description = nullptr;
};

} // namespace detail

/// Base of every pipeline's options record: the records of type T share one
/// description of their options.
template <typename T> class PassPipelineOptions : public virtual detail::PassOptions {
protected:
  PassPipelineOptions() { shareDescription(slot()); }

private:
  static DescriptionSlot &slot() {
    static DescriptionSlot shared;
    return shared;
  }
};

} // namespace vorn

#endif
