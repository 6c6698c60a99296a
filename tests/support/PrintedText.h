//===- PrintedText.h - What records, options and pass managers print ------===//
#ifndef VGP_TESTS_SUPPORT_PRINTEDTEXT_H
#define VGP_TESTS_SUPPORT_PRINTEDTEXT_H

#include "quor/StringRef.h"
#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"

#include <string>

namespace vgp_catalogue {

/// The record as option text.
std::string printed(const vorn::detail::PassOptions &record);
/// One option as `name=value` (or nothing, for a list at its initial elements).
std::string printed(const vorn::detail::PassOptions::OptionBase &option);
/// The pass manager in the nested text form.
std::string printed(const vorn::OpPassManager &pm);
/// What the option named `name` prints; empty when the record has no such
/// option.
std::string printedOption(const vorn::detail::PassOptions &record, quor::StringRef name);

} // namespace vgp_catalogue

#endif
