//===- OptionValues.h - An option of a pipeline record, as text -----------===//
//
// The tool sees a pipeline's options only through the framework's view of a
// record (PassOptions::OptionBase). These helpers turn that view into the
// words the commands show: an option's type and its value as option text.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_OPTIONVALUES_H
#define VORN_GPU_PIPELINES_TOOL_OPTIONVALUES_H

#include "quor/StringRef.h"
#include "vorn/PassOptions.h"

#include <string>

namespace vgp {

using OptionBase = vorn::detail::PassOptions::OptionBase;

/// The option of `record` whose textual name is `name`, or null.
const OptionBase *findOption(const vorn::detail::PassOptions &record, quor::StringRef name);

/// True for a list option (one that takes comma-separated elements).
bool isListOption(const OptionBase &option);

/// "bool", "int", "uint", "long", "string", or "list<string>" for a list.
std::string optionTypeName(const OptionBase &option);

/// What the option prints as option text: `name=value`, or nothing for a
/// list still holding its initial elements.
std::string optionItemText(const OptionBase &option);

/// The current value as it follows `name=` in option text. A list still
/// holding its initial elements gives those elements as `{a,b}`.
std::string optionValueText(const OptionBase &option);

/// The initial value as it follows `name=`; empty when there is none.
std::string optionInitialText(const OptionBase &option);

} // namespace vgp

#endif
