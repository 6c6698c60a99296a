//===- TextFormat.h - The inspection results as text for people -----------===//
//
// The text forms of the tool's output. Each function returns the text; the
// caller decides where it goes. Bytes taken from input that may reach a
// terminal through a message are quoted with quor::cl::printQuoted.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_TEXTFORMAT_H
#define VGP_INSPECTION_TEXTFORMAT_H

#include "inspection/Export.h"
#include "inspection/Notes.h"
#include "inspection/OptionValues.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vgp {

/// `text` quoted for a message (quor::cl::printQuoted).
VGP_INSPECTION_API std::string quotedText(std::string_view text);

/// A value as option text would give it: true/false, decimal, a string by
/// formatOptionValue (or as it is when no option text can hold it), a list
/// as {a,b}.
VGP_INSPECTION_API std::string valueText(const OptionValue &value);

/// A JSON field value (boolean, number, string, array of strings) as
/// option text: like valueText; '' for the empty string, (none) for null.
VGP_INSPECTION_API std::string fieldValueText(const nlohmann::ordered_json &value);

/// "7", "7-14" or "7-14, 20": ascending numbers with runs shortened.
VGP_INSPECTION_API std::string stepRanges(const std::vector<size_t> &numbers);

/// One "note: ...\n" line; bytes of values quoted.
VGP_INSPECTION_API std::string noteText(const OptionNote &note);

/// The `options NAME` listing: per option "name (kind, initial: value)" and
/// its description indented on the next line.
VGP_INSPECTION_API std::string optionsText(const std::vector<OptionInfo> &options);

/// The text forms of the diff and explain objects (PipelineDiff.h,
/// Explain.h).
VGP_INSPECTION_API std::string diffText(const nlohmann::ordered_json &diff);
VGP_INSPECTION_API std::string explainText(const nlohmann::ordered_json &explain);

} // namespace vgp

#endif
