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

/// An initial value for a listing: reportedValue (Explain.h), "none" for an
/// empty string or an option without an initial value.
VGP_INSPECTION_API std::string initialValueText(const OptionInfo &option);

/// A JSON field value (boolean, number, string, array of strings) as a
/// record prints it; '' for the empty string, (none) for null.
VGP_INSPECTION_API std::string fieldValueText(const nlohmann::ordered_json &value);

/// "7", "7-14" or "7-14, 20": ascending numbers with runs shortened.
VGP_INSPECTION_API std::string stepRanges(const std::vector<size_t> &numbers);

/// One "note: ...\n" line; bytes of values quoted.
VGP_INSPECTION_API std::string noteText(const OptionNote &note);

/// The `options NAME` listing: per option "name (kind, initial: value)" and
/// its description indented on the next line.
VGP_INSPECTION_API std::string optionsText(const std::vector<OptionInfo> &options);

/// The text form of a diff object (PipelineDiff.h) of the pipeline texts
/// `textA` and `textB`: a header per side, a line per difference, counts.
VGP_INSPECTION_API std::string diffText(const nlohmann::ordered_json &diff, std::string_view textA,
                                        std::string_view textB);

/// The text forms of the pass library objects (PassLibraryJson.h): per pass
/// its name, then summary, constructor and record indented; for one pass
/// also each field as "name (type, default: value)".
VGP_INSPECTION_API std::string passLibraryText(const nlohmann::ordered_json &library);
VGP_INSPECTION_API std::string passInfoText(const nlohmann::ordered_json &pass);

/// The text form of an explain object (Explain.h).
VGP_INSPECTION_API std::string explainText(const nlohmann::ordered_json &explain);

} // namespace vgp

#endif
