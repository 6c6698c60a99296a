//===- DeclaredOptions.h - An options record's options in declaration order ===//
#ifndef TESTS_GPU_PIPELINES_DECLAREDOPTIONS_H
#define TESTS_GPU_PIPELINES_DECLAREDOPTIONS_H

#include "vorn/PassOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pipeline_tests {

/// Succeeds when `record` lists exactly `members`, in that order, under the
/// textual names `names`, and option text has set none of them yet.
inline testing::AssertionResult
listsOptionsInOrder(const vorn::detail::PassOptions &record,
                    const std::vector<const vorn::detail::PassOptions::OptionBase *> &members,
                    const std::vector<std::string> &names) {
  const auto listed = record.getOptions();
  if (members.size() != names.size() || listed.size() != names.size())
    return testing::AssertionFailure()
           << "the record lists " << listed.size() << " options, the test " << members.size()
           << " members and " << names.size() << " names";
  for (size_t i = 0; i < names.size(); ++i) {
    if (listed[i] != members[i])
      return testing::AssertionFailure() << "option " << i << " is not the member declared there";
    const std::string name = listed[i]->getOption()->ArgStr.str();
    if (name != names[i])
      return testing::AssertionFailure()
             << "option " << i << " is '" << name << "', not '" << names[i] << "'";
    if (listed[i]->hasValue())
      return testing::AssertionFailure() << "option " << name << " counts as set by option text";
  }
  return testing::AssertionSuccess();
}

} // namespace pipeline_tests

#endif
