//===- ListOption.h - A typed list option of an options record ------------===//
//
// PassOptions::ListOption<T> holds an ordered list. One occurrence carries
// several comma-separated elements; the first occurrence drops the initial
// elements, later ones append. A list still holding its initial elements
// prints nothing; otherwise it prints as name={a,b}, a list of strings by
// printStringListValue.
//
//===----------------------------------------------------------------------===//
#ifndef PASS_OPTIONS_LISTOPTION_H
#define PASS_OPTIONS_LISTOPTION_H

#include "pass_options/Option.h"
#include "quor/CommandLine.h"
#include "quor/OptionValueTypes.h"
#include "quor/raw_ostream.h"
#include "vorn/PassOptions.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace vorn {
namespace detail {

template <typename DataType, typename OptionParser>
class PassOptions::ListOption : public quor::cl::list<DataType, bool, OptionParser>,
                                public PassOptions::OptionBase {
  using Base = quor::cl::list<DataType, bool, OptionParser>;

public:
  /// `modifiers` are a quor::cl::desc and, optionally, a
  /// quor::cl::list_initializer.
  template <typename... Modifiers>
  ListOption(PassOptions &owner, quor::StringRef name, Modifiers &&...modifiers)
      : Base(name, std::forward<Modifiers>(modifiers)...) {
    // A list built without initial elements starts in the same state.
    this->holdsDefaults = true;
    owner.adoptOption(*this, *this);
  }

  /// Replaces the elements as a program does: no state change.
  ListOption &operator=(std::initializer_list<DataType> elements) {
    this->storage.assign(elements.begin(), elements.end());
    return *this;
  }

  bool handleOccurrence(unsigned, quor::StringRef argName, quor::StringRef text) override {
    this->dropDefaultsOnFirstOccurrence();
    // Set before the text is read: a malformed text still counts as given.
    this->hasValueFlag = true;
    return quor::failed(pass_options::parseCommaSeparatedList(
        *this, argName, text, [&](quor::StringRef elementText) {
          // Parsed in place at the end of the list, not moved there.
          DataType &element = this->storage.emplace_back();
          if (elementParser.parse(*this, argName, elementText, element)) {
            this->storage.pop_back();
            return quor::failure();
          }
          return quor::success();
        }));
  }

  const quor::cl::Option *getOption() const override { return this; }

  void print(quor::raw_ostream &os) const override {
    if (holdsInitialElements())
      return;
    os << this->ArgStr << '=';
    if constexpr (quor::cl::OptionValueType<DataType>::isText) {
      printStringListValue(os,
                           quor::ArrayRef<std::string>(this->storage.data(), this->storage.size()));
    } else {
      os << '{';
      printElements(os, this->storage,
                    [](const DataType &element) -> const DataType & { return element; });
      os << '}';
    }
  }

  void copyValueFrom(const OptionBase &other) override {
    const auto &source = static_cast<const ListOption &>(other);
    this->storage = source.storage;
    this->hasValueFlag = source.hasValueFlag;
  }

  OptionParser elementParser;

private:
  bool holdsInitialElements() const {
    if (!this->holdsDefaults || this->storage.size() != this->defaults.size())
      return false;
    for (size_t i = 0; i < this->storage.size(); ++i)
      if (!this->defaults[i].compare(this->storage[i]))
        return false;
    return true;
  }

  template <typename Range, typename Project>
  void printElements(quor::raw_ostream &os, const Range &elements, Project project) const {
    bool first = true;
    for (const auto &element : elements) {
      if (!first)
        os << ',';
      first = false;
      printValue(os, this->valueParser, project(element));
    }
  }
};

} // namespace detail
} // namespace vorn

#endif
