//===- Option.h - A typed scalar option of an options record --------------===//
//
// PassOptions::Option<T> is one named, described, typed setting of an options
// record: a command-line style option registered under the record's
// PassOptions (which hands it the value text of each occurrence), and an
// entry in the record's list of options (through which the record prints and
// copies it). T is an option value type (quor/OptionValueTypes.h) that is
// not a list.
//
//===----------------------------------------------------------------------===//
#ifndef PASS_OPTIONS_OPTION_H
#define PASS_OPTIONS_OPTION_H

#include "quor/CommandLine.h"
#include "quor/OptionValueTypes.h"
#include "quor/raw_ostream.h"
#include "vorn/PassOptions.h"

#include <string>
#include <utility>

namespace vorn {
namespace detail {

template <typename DataType, typename ParserT>
void PassOptions::printValue(quor::raw_ostream &os, ParserT &, const DataType &value) {
  using Type = quor::cl::OptionValueType<DataType>;
  if constexpr (Type::isText)
    printStringValue(os, value);
  else
    Type::print(os, value);
}

template <typename DataType, typename OptionParser>
class PassOptions::Option : public quor::cl::opt<DataType, false, OptionParser>,
                            public PassOptions::OptionBase {
  using Base = quor::cl::opt<DataType, false, OptionParser>;

public:
  /// `modifiers` are a quor::cl::desc and, optionally, a quor::cl::initializer.
  template <typename... Modifiers>
  Option(PassOptions &owner, quor::StringRef name, Modifiers &&...modifiers)
      : Base(name, std::forward<Modifiers>(modifiers)...) {
    owner.adoptOption(*this, *this);
  }

  /// A value that its parser took marks the option as given. Done here, not
  /// in a callback: a callback is a std::function that every record would
  /// build and destroy with each of its options.
  bool handleOccurrence(unsigned position, quor::StringRef argName, quor::StringRef text) override {
    if (Base::handleOccurrence(position, argName, text))
      return true;
    this->hasValueFlag = true;
    return false;
  }

  /// Sets the value as a program does: hasValueFlag is not touched.
  Option &operator=(const DataType &newValue) {
    this->value = newValue;
    return *this;
  }

  const quor::cl::Option *getOption() const override { return this; }

  void print(quor::raw_ostream &os) const override {
    os << this->ArgStr << '=';
    printValue(os, this->valueParser, this->value);
  }

  void copyValueFrom(const OptionBase &other) override {
    const auto &source = static_cast<const Option &>(other);
    this->value = source.value;
    this->hasValueFlag = source.hasValueFlag;
  }
};

} // namespace detail
} // namespace vorn

#endif
