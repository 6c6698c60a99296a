//===- TestRecord.h - An options record with every kind of option ---------===//
#ifndef PASS_OPTIONS_TESTS_TESTRECORD_H
#define PASS_OPTIONS_TESTS_TESTRECORD_H

#include "pass_options/ListOption.h"
#include "pass_options/Option.h"
#include "quor/raw_ostream.h"
#include "vorn/PassOptions.h"

#include <string>
#include <vector>

namespace pass_options_tests {

using vorn::detail::PassOptions;

inline quor::cl::list_initializer<std::string> initialTypes() {
  static const std::string initial = "f16";
  return quor::cl::list_initializer<std::string>(quor::ArrayRef<std::string>(&initial, 1));
}

/// One option of each value type, with and without an initial value, in the
/// way the pipeline records declare them.
struct TestRecord : vorn::PassPipelineOptions<TestRecord> {
  PassOptions::Option<bool> flag{*this, "flag", quor::cl::desc("A bool."), quor::cl::init(true)};
  PassOptions::Option<int> level{*this, "level", quor::cl::desc("An int."), quor::cl::init(2)};
  /// Given an int initializer, as the records do.
  PassOptions::Option<unsigned> count{*this, "count", quor::cl::desc("An unsigned."),
                                      quor::cl::init(2)};
  /// A negative int initializer widens with its sign.
  PassOptions::Option<long> offset{*this, "offset", quor::cl::desc("A long."), quor::cl::init(-3)};
  PassOptions::Option<std::string> chip{*this, "chip", quor::cl::desc("A string."),
                                        quor::cl::init("sm_75")};
  PassOptions::Option<std::string> features{*this, "features",
                                            quor::cl::desc("A string without initial value.")};
  PassOptions::ListOption<std::string> types{*this, "types", quor::cl::desc("A list."),
                                             initialTypes()};
  PassOptions::ListOption<std::string> extras{*this, "extras",
                                              quor::cl::desc("A list without initial elements.")};
};

/// What print() writes.
inline std::string printed(const PassOptions::OptionBase &option) {
  std::string text;
  quor::raw_string_ostream os(text);
  option.print(os);
  return text;
}

inline std::string printed(const PassOptions &record) {
  std::string text;
  quor::raw_string_ostream os(text);
  record.print(os);
  return text;
}

inline std::vector<std::string> elementsOf(const PassOptions::ListOption<std::string> &list) {
  return std::vector<std::string>(list.begin(), list.end());
}

} // namespace pass_options_tests

#endif
