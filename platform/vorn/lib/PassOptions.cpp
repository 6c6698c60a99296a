//===- PassOptions.cpp - Reading and printing option text -----------------===//
#include "vorn/PassOptions.h"

#include "OptionTextScanner.h"
#include "vorn/ShortText.h"
#include "quor/EditDistance.h"

#include <algorithm>
#include <string>

using quor::LogicalResult;
using quor::StringRef;
using quor::Twine;

namespace vorn {
namespace detail {

namespace {

/// One `name=value` or bare `name` item of option text.
struct OptionItem {
  StringRef name;
  /// A null StringRef for a bare name; otherwise the value, a slice of the
  /// text (without its outer braces when it was exactly one group).
  StringRef value;
  quor::cl::Option *option = nullptr;
};

/// Errors are kept only between these two points.
class DiagnosticScope {
public:
  DiagnosticScope(quor::cl::SubCommand &sub, quor::cl::TextError &firstError, StringRef text)
      : sub(sub) {
    sub.beginDiagnostics(firstError, text);
  }
  ~DiagnosticScope() { sub.endDiagnostics(); }

private:
  quor::cl::SubCommand &sub;
};

size_t offsetIn(StringRef text, StringRef part) {
  return static_cast<size_t>(part.data() - text.data());
}

LogicalResult splitItems(quor::cl::SubCommand &sub, StringRef text,
                         quor::SmallVectorImpl<OptionItem> &items) {
  size_t pos = 0;
  const size_t size = text.size();
  while (true) {
    while (pos < size && isOptionTextSpace(text[pos]))
      ++pos;
    if (pos == size)
      return quor::success();
    size_t nameStart = pos;
    pos = scanOptionName(text, pos);
    OptionItem item;
    item.name = text.substr(nameStart, pos - nameStart);
    if (item.name.empty()) {
      sub.setDiagnosticOffset(nameStart);
      sub.reportError("expected an option name before '='");
      return quor::failure();
    }
    if (pos < size && text[pos] == '=') {
      size_t valueStart = ++pos;
      size_t openingGroupEnd;
      if (ScanError error = scanPiece(text, pos, StopAt::Space, &openingGroupEnd)) {
        // The name is not known to be an option yet: quote it as any text.
        std::string message;
        quor::raw_string_ostream os(message);
        os << error.describe() << " in the value of option ";
        quor::cl::printQuoted(os, item.name);
        sub.setDiagnosticOffset(error.offset);
        sub.reportError(message);
        return quor::failure();
      }
      item.value = text.substr(valueStart, pos - valueStart);
      // Exactly one group, found by the same scan: drop that pair of braces.
      if (openingGroupEnd != StringRef::npos && openingGroupEnd + 1 == pos)
        item.value = item.value.substr(1, item.value.size() - 2);
    }
    items.push_back(item);
  }
}

/// The one option whose name is closest to `name`, if it is close enough
/// and no other is as close.
const quor::cl::Option *findNearMiss(const quor::cl::SubCommand &sub, StringRef name) {
  quor::ArrayRef<quor::cl::Option *> options = sub.getRegisteredOptions();
  quor::SmallVector<StringRef, 16> names;
  for (const quor::cl::Option *option : options)
    names.push_back(option->ArgStr);
  size_t found = quor::findNearMiss(name, quor::ArrayRef<StringRef>(names.data(), names.size()),
                                    quor::nearMissLimit(name));
  return found == StringRef::npos ? nullptr : options[found];
}

LogicalResult resolveItem(PassOptions &sub, StringRef text, OptionItem &item) {
  item.option = sub.findOption(item.name);
  sub.setDiagnosticOffset(offsetIn(text, item.name));
  if (!item.option) {
    std::string message;
    quor::raw_string_ostream os(message);
    os << kUnknownOptionPhrase;
    quor::cl::printQuoted(os, item.name);
    if (const quor::cl::Option *nearMiss = findNearMiss(sub, item.name))
      os << "; did you mean '" << nearMiss->ArgStr << "'?";
    sub.reportError(message);
    return quor::failure();
  }
  if (!item.value.data() && item.option->getValueExpectedFlag() == quor::cl::ValueRequired) {
    sub.reportError(Twine("missing value for option '") + item.name + "' (write " + item.name +
                    "=<" + item.option->ValueStr + ">)");
    return quor::failure();
  }
  return quor::success();
}

} // namespace

namespace {

/// The rule by which a value that option text cannot produce (unbalanced
/// braces, an unterminated quote) is printed: braced when a space comes
/// before any brace or quote. It cannot read back either way; the rule only
/// keeps such prints as they always were.
bool bracesUnbalancedValue(StringRef value) {
  size_t space = value.find(' ');
  return space != StringRef::npos && space < value.find_first_of("{'\"");
}

/// True when a value printed as it is would not read back as itself: the
/// reader would end it at a separator, or take off its outer braces.
bool needsBraces(StringRef value, const ValueShape &shape) {
  if (!shape.balanced)
    return bracesUnbalancedValue(value);
  return shape.separatorOutside || shape.oneGroup;
}

/// The same for a list element, which the list reader also ends at a comma
/// and trims of separators at both ends (a separator at an end is outside
/// every group and quote, so separatorOutside covers it).
bool elementNeedsBraces(StringRef element, const ValueShape &shape) {
  return needsBraces(element, shape) || (shape.balanced && shape.commaOutside);
}

} // namespace

void printStringValue(quor::raw_ostream &os, StringRef value) {
  if (needsBraces(value, shapeOfValue(value)))
    os << '{' << value << '}';
  else
    os << value;
}

void printStringListValue(quor::raw_ostream &os, quor::ArrayRef<std::string> elements) {
  os << '{';
  // `{}` reads back as no elements; one empty element needs braces of its own.
  if (elements.size() == 1 && elements[0].empty()) {
    os << "{}}";
    return;
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i != 0)
      os << ',';
    StringRef element = elements[i];
    if (elementNeedsBraces(element, shapeOfValue(element)))
      os << '{' << element << '}';
    else
      os << element;
  }
  os << '}';
}

namespace pass_options {

LogicalResult parseCommaSeparatedList(const quor::cl::Option &option, StringRef argName,
                                      StringRef optionStr,
                                      quor::function_ref<LogicalResult(StringRef)> elementParseFn) {
  (void)argName;
  if (trimOptionTextSpace(optionStr).empty())
    return quor::success();
  size_t pos = 0;
  while (true) {
    size_t elementStart = pos;
    if (ScanError error = scanPiece(optionStr, pos, StopAt::Comma)) {
      option.error(Twine(error.describe()) + " in the value of option '" + option.ArgStr + "'",
                   optionStr.substr(error.offset, 0));
      return quor::failure();
    }
    StringRef element = trimOptionTextSpace(optionStr.substr(elementStart, pos - elementStart));
    if (failed(elementParseFn(stripOneGroup(element))))
      return quor::failure();
    if (pos == optionStr.size())
      return quor::success();
    ++pos; // past the comma
  }
}

} // namespace pass_options

void PassOptions::OptionBase::anchor() {}

PassOptions::Description::Description(const PassOptions &record) {
  entries.reserve(record.options.size());
  for (const OptionBase *option : record.options) {
    const quor::cl::Option *line = option->getOption();
    Entry entry;
    if (!line) {
      // An option without a command-line side cannot be found by name: the
      // record is not described, and its records search their options.
      entries.clear();
      declaredNames.clear();
      fingerprints.clear();
      summary = 0;
      complete = false;
      break;
    }
    entry.name = line->ArgStr.str();
    declaredNames.push_back(line->ArgStr);
    const uint32_t fingerprint = quor::cl::optionNameFingerprint(line->ArgStr);
    fingerprints.push_back(fingerprint);
    summary |= summaryBit(fingerprint);
    entry.occurrences = line->getNumOccurrencesFlag();
    entry.valueExpected = line->getValueExpectedFlag();
    entry.valueName = line->ValueStr.str();
    entries.push_back(std::move(entry));
  }

  duplicate = entries.size();
  for (size_t i = 0; i < entries.size() && duplicate == entries.size(); ++i)
    if (indexOf(entries[i].name) != i)
      duplicate = i;
}

size_t PassOptions::Description::indexOf(StringRef name) const {
  const uint32_t wanted = quor::cl::optionNameFingerprint(name);
  if (!(summary & summaryBit(wanted)))
    return entries.size();
  for (size_t i = 0; i < fingerprints.size(); ++i)
    if (fingerprints[i] == wanted && StringRef(entries[i].name) == name)
      return i;
  return entries.size();
}

quor::cl::Option *PassOptions::Description::find(quor::ArrayRef<quor::cl::Option *> registered,
                                                 StringRef name) const {
  const uint32_t wanted = quor::cl::optionNameFingerprint(name);
  if (!(summary & summaryBit(wanted)))
    return nullptr;
  for (size_t i = 0; i < fingerprints.size(); ++i)
    if (fingerprints[i] == wanted && sameShortText(registered[i]->ArgStr, name))
      return registered[i];
  return nullptr;
}

const PassOptions::Description &
PassOptions::DescriptionSlot::getOrBuild(const PassOptions &record) {
  if (const Description *shared = ready())
    return *shared;
  // Built once and kept for the life of the program, as the type is.
  std::call_once(once, [&] { built.store(new Description(record), std::memory_order_release); });
  return *ready();
}

const PassOptions::Description *PassOptions::describedBySlot() const {
  const Description &shared = descriptionSlot->getOrBuild(*this);
  // A record of a type derived from the described one has options of its
  // own after the described ones; such a record searches its options.
  if (!shared.isComplete() || shared.size() != options.size())
    return nullptr;
  // Made before the description was built, perhaps from a record of
  // another type derived from the same one: described only if its options
  // have the described names.
  for (size_t i = 0; i < options.size(); ++i)
    if (!shared.describes(i, options[i]->getOption()->ArgStr))
      return nullptr;
  return &shared;
}

quor::cl::Option *PassOptions::findOption(StringRef name) const {
  if (const Description *shared = getDescription()) {
    // One registered option per described one, in the same order, unless
    // the record registered options of its own as well.
    quor::ArrayRef<quor::cl::Option *> registered = getRegisteredOptions();
    if (registered.size() == shared->size())
      if (quor::cl::Option *found = shared->find(registered, name))
        return found;
  }
  return SubCommand::findOption(name);
}

void PassOptions::adoptOption(OptionBase &option, quor::cl::Option &commandLine) {
  commandLine.addSubCommand(*this);
  const size_t index = options.size();
  options.push_back(&option);
  if (description) {
    if (index < description->size() && description->describes(index, commandLine.ArgStr)) {
      appendOption(commandLine);
      return;
    }
    // The options before this one were listed without fingerprints: from
    // here on registration by name compares each option with all of them.
    descriptionSlot = nullptr;
    description = nullptr;
  }
  registerOption(commandLine);
}

PassOptions::~PassOptions() = default;

LogicalResult PassOptions::parseFromString(StringRef options, quor::raw_ostream &errorStream) {
  // The text may be a value of this very record, which the reading changes:
  // both the reading and the report work from a private copy.
  const std::string text = options.str();
  return readAndReport(text, errorStream);
}

LogicalResult PassOptions::parseFreshFromString(StringRef options, quor::raw_ostream &errorStream) {
  return readAndReport(options, errorStream);
}

LogicalResult PassOptions::readAndReport(StringRef text, quor::raw_ostream &errorStream) {
  quor::cl::TextError error;
  if (succeeded(readOptionText(text, error)))
    return quor::success();
  // One write, so that reports from several threads do not interleave.
  std::string report;
  quor::raw_string_ostream os(report);
  quor::cl::printErrorAt(os, text, error.offset, error.message);
  errorStream << report;
  errorStream.flush();
  return quor::failure();
}

LogicalResult PassOptions::parseFromString(StringRef options, quor::cl::TextError &error) {
  // See above: the text may belong to this record.
  const std::string text = options.str();
  return readOptionText(text, error);
}

const quor::cl::Option *PassOptions::findDuplicateOption() const {
  if (const Description *shared = getDescription()) {
    const size_t duplicate = shared->firstDuplicate();
    return duplicate == shared->size() ? nullptr : options[duplicate]->getOption();
  }
  // Registration keeps the first option of a name; the counts differ only
  // when a later one was turned away.
  if (getRegisteredOptions().size() == options.size())
    return nullptr;
  for (const OptionBase *option : options) {
    const quor::cl::Option *declared = option->getOption();
    if (findOption(declared->ArgStr) != declared)
      return declared;
  }
  return nullptr;
}

LogicalResult PassOptions::readOptionText(StringRef options, quor::cl::TextError &error) {
  DiagnosticScope diagnostics(*this, error, options);
  if (const quor::cl::Option *duplicate = findDuplicateOption()) {
    reportError(
        Twine("option '") + duplicate->ArgStr +
        "' is declared more than once in this options record; no option text is read into it");
    return quor::failure();
  }
  quor::SmallVector<OptionItem, 16> items;
  if (failed(splitItems(*this, options, items)))
    return quor::failure();
  for (OptionItem &item : items)
    if (failed(resolveItem(*this, options, item)))
      return quor::failure();

  for (quor::cl::Option *option : getRegisteredOptions())
    option->resetOccurrences();
  unsigned position = 0;
  for (const OptionItem &item : items) {
    ++position;
    setDiagnosticOffset(offsetIn(options, item.value.data() ? item.value : item.name));
    if (item.option->addOccurrence(position, item.name, item.value))
      return quor::failure();
  }
  return quor::success();
}

void PassOptions::print(quor::raw_ostream &os) const {
  std::string printed;
  quor::raw_string_ostream optionStream(printed);
  bool first = true;
  for (const OptionBase *option : options) {
    printed.clear();
    option->print(optionStream);
    if (printed.empty())
      continue;
    if (!first)
      os << ' ';
    os << printed;
    first = false;
  }
}

void PassOptions::copyOptionValuesFrom(const PassOptions &other) {
  size_t count = std::min(options.size(), other.options.size());
  for (size_t i = 0; i < count; ++i)
    options[i]->copyValueFrom(*other.options[i]);
}

} // namespace detail
} // namespace vorn
