//===- PassManagerPrinter.h - Pipelines and records as text ---------------===//
#ifndef VORN_PASSMANAGERPRINTER_H
#define VORN_PASSMANAGERPRINTER_H

#include "quor/StringRef.h"
#include "quor/function_ref.h"
#include "quor/raw_ostream.h"
#include "vorn/Export.h"
#include "vorn/PassManager.h"

#include <string>

namespace vorn {

/// Writes the pass manager as nested pipeline text, one entry per line, each
/// ended by a comma:
///
///   builtin.module(
///     gpu-kernel-outlining,
///     convert-index-to-quor{index-type-bitwidth=64},
///     gpu.module(
///       cse,
///     ),
///   )
///
/// so that deleting the line of any pass, or moving it within its nesting,
/// leaves text that reads (unless a field value holds a line end of its
/// own). Record fields are written as option text: name=value separated by
/// spaces, strings by the string rule, lists as {a,b}.
VORN_API void printPassManager(const OpPassManager &manager, quor::raw_ostream &os);

/// Writes the fields of a pass's record as option text (no braces); writes
/// nothing for a pass without a record.
VORN_API void printPassFields(const Pass &pass, quor::raw_ostream &os);

/// Calls `onField` with each field of the pass's record, in declaration
/// order: the field's option name and its value as option text writes it
/// after `name=` (the form printPassFields uses).
VORN_API void forEachPassFieldText(
    const Pass &pass,
    quor::function_ref<void(quor::StringRef name, quor::StringRef valueText)> onField);

/// The rule by which a record member's name becomes its option name:
/// `targetChip` -> `target-chip`, `is64BitIndex` -> `is64-bit-index`.
VORN_API std::string toKebabCase(quor::StringRef camelCase);

} // namespace vorn

#endif
