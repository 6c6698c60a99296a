//===- TextFormat.h - The inspection results as text for people -----------===//
//
// The text forms of the tool's output. Each function returns the text; the
// caller decides where it goes. Bytes taken from input that may reach a
// terminal through a message are quoted with quor::cl::printQuoted; the
// reports of diff and explain write no control byte but the line ends, and
// only well-formed UTF-8, whatever the input holds.
//
// Each renderer has a file of its own in lib/: ValueText.cpp (the values,
// defaults and step numbers the others write), NoteText.cpp, OptionsText.cpp,
// DiffText.cpp, PassLibraryText.cpp and ExplainText.cpp.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_TEXTFORMAT_H
#define VGP_INSPECTION_TEXTFORMAT_H

#include "inspection/Explain.h"
#include "inspection/Export.h"
#include "inspection/KnownValues.h"
#include "inspection/Notes.h"
#include "inspection/OptionValues.h"
#include "inspection/PipelineDiff.h"
#include "inspection/RecordFields.h"

#include "quor/ArrayRef.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vgp {

/// `text` quoted for a message (quor::cl::printQuoted).
VGP_INSPECTION_API std::string quotedText(std::string_view text);

/// "; did you mean 'NAME'?" for the one candidate to suggest for the name
/// `typed` that names none of them (quor::findSuggestion, then the same
/// with letter case ignored, so JSON finds json), else "". The one
/// suggestion of every surface: the tool's messages and Python's.
VGP_INSPECTION_API std::string didYouMean(std::string_view typed,
                                          const std::vector<std::string> &candidates);

/// `text` whole, without quotes, each byte unsafe to show written as \xNN
/// as in quotedText (quor::cl::printEscaped). The reports of diff and
/// explain show what they take from input so.
VGP_INSPECTION_API std::string shownText(std::string_view text);

/// A default value for a listing: reportedValue (Explain.h), '' for the
/// empty string, none for an option declared without a default.
VGP_INSPECTION_API std::string defaultValueText(const OptionInfo &option);

/// The known values, then the patterns of known families, comma-separated.
VGP_INSPECTION_API std::string knownValuesText(const KnownValues &known);

/// A field value as a record prints it; '' for the empty string.
VGP_INSPECTION_API std::string fieldValueText(const FieldValue &value);

/// "7", "7-14" or "7-14, 20": ascending numbers with runs shortened.
VGP_INSPECTION_API std::string stepRanges(const std::vector<size_t> &numbers);

/// What a note says, in one line without "note: "; bytes of values taken
/// from input quoted, and a value of more than 64 bytes cut short as a
/// quoted one is, so that the line stays about as long as an error's. A
/// note with a place starts with its pipeline and the place of the
/// pipeline's name: "NAME at LINE:COLUMN: ...".
VGP_INSPECTION_API std::string noteMessage(const OptionNote &note);

/// "note: " + noteMessage + "\n".
VGP_INSPECTION_API std::string noteText(const OptionNote &note);

/// A note on text read from `source` (a path, "<stdin>"), which names its
/// place as an error in that text does: "SOURCE:LINE:COLUMN: note: ", then
/// "NAME: " for a pipeline that is not the whole text, then what the note
/// finds, and "\n". `position` is where the pipeline's name stands.
VGP_INSPECTION_API std::string noteTextAt(const OptionNote &note, std::string_view source,
                                          const quor::cl::TextPosition &position);

/// The `options NAME` listing: per option "name (type, default: value)", its
/// description indented on the next line and, when the pipeline knows the
/// values it takes, a line "known values: ...".
VGP_INSPECTION_API std::string optionsText(const std::vector<OptionInfo> &options);

/// The text form of a diff of the pipeline texts `textA` and `textB`: a
/// header per side, a line per difference, counts. What the lines take from
/// the input is shown as shownText shows it.
VGP_INSPECTION_API std::string diffText(const PipelineDiffResult &diff, std::string_view textA,
                                        std::string_view textB);

/// What a diff's text puts around each kind of line, for a reader that
/// colours them (say, a terminal); each pair is written before and after.
struct DiffMarks {
  struct Pair {
    std::string before, after;
  };
  /// The two header lines.
  Pair heading;
  /// A step only A runs.
  Pair removed;
  /// A step only B runs.
  Pair added;
  /// A step both run with other values, with its lines of differences.
  Pair changed;
};

/// diffText with each line between the marks of its kind.
VGP_INSPECTION_API std::string diffText(const PipelineDiffResult &diff, std::string_view textA,
                                        std::string_view textB, const DiffMarks &marks);

/// diffText, written to `out` a line at a time.
VGP_INSPECTION_API void writeDiffText(std::ostream &out, const PipelineDiffResult &diff,
                                      std::string_view textA, std::string_view textB,
                                      const DiffMarks &marks);
/// The same text of a comparison, a difference at a time.
VGP_INSPECTION_API void writeDiffText(std::ostream &out, const PipelineComparison &diff,
                                      std::string_view textA, std::string_view textB,
                                      const DiffMarks &marks);

/// Where a pipeline or pass comes from, as text: "built in", or "plugin
/// NAME VERSION".
VGP_INSPECTION_API std::string originText(const vorn::RegistrationOrigin &origin);

/// The `list` listing: per pipeline its name, then its description and
/// "origin: " + originText indented on the lines below.
VGP_INSPECTION_API std::string
pipelineListText(const std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> &pipelines);

/// The pass library as text: per pass its name, then summary, constructor,
/// record and origin indented; for one pass also each field as
/// "name (type, default: value)".
VGP_INSPECTION_API std::string passLibraryText(const vorn::PassInfoList &passes);
VGP_INSPECTION_API std::string passInfoText(const vorn::PassInfo &pass);

/// The text form of what one option reaches; values, the values tried and
/// anchor paths shown as shownText shows them.
VGP_INSPECTION_API std::string explainText(const OptionExplanation &explanation);
/// explainText, written to `out` a few lines at a time.
VGP_INSPECTION_API void writeExplainText(std::ostream &out, const OptionExplanation &explanation);

} // namespace vgp

#endif
