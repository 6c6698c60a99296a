//===- PipelineText.h - Pipelines as text, read and written ---------------===//
//
// The grammar of pipeline text:
//
//   text     := elements | anchored [ ',' ]
//   anchored := OPNAME '(' [ elements ] ')'
//   elements := element ( ',' element )* [ ',' ]
//   element  := anchored | NAME [ '{' option text '}' ]
//
// White space (space, tab, newline, carriage return, vertical tab, form
// feed) and comments may stand around every token; a comment runs from '#'
// to the end of its line. Inside option text (the braces, and the quotes
// there) '#' is option text like any other byte. A comma may follow the
// last element of every list; reading drops it, as it drops comments, so
// text that differs only in them reads the same. `OPNAME(` opens a nested manager on
// the operations named OPNAME; `NAME` or `NAME{...}` is a pass of the pass
// registry or a registered pipeline (a pass name wins), which expands in
// place into the manager it stands in. When the whole text is one anchored
// form, it is the manager's own: it must name the manager's operation, and
// its elements go straight into the manager. `NAME{option text}` alone is
// the oldest form of the grammar.
//
// Reading is separate from appending: readPipelineText checks the whole text
// (syntax, names, every option) and gives a tree; appendPipelineText expands
// the tree into a manager. Neither writes a message; errors come back as
// data, with byte offsets into the whole text.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_PIPELINETEXT_H
#define VORN_PIPELINETEXT_H

#include "quor/LogicalResult.h"
#include "quor/StringRef.h"
#include "quor/raw_ostream.h"
#include "vorn/Export.h"
#include "vorn/Pass.h"
#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

class PassPipelineInfo;

/// One element of pipeline text, read and checked.
struct PipelineTextElement {
  enum class Kind {
    /// `OPNAME(...)`: a nested manager; `children` are its elements.
    Nested,
    /// A pass of the pass registry; `pass` holds it with its fields set.
    Pass,
    /// A registered pipeline; `pipeline` is its registry entry and `options`
    /// the record read from `optionText` (null for a pipeline registered
    /// without a typed path, whose text is read when it is appended).
    Pipeline,
  };

  Kind kind = Kind::Pass;
  /// The operation, pass or pipeline name.
  std::string name;
  /// Byte offset of the name in the text read.
  size_t offset = 0;
  /// The option text between the braces, as written; empty without braces.
  std::string optionText;
  std::vector<PipelineTextElement> children;
  std::shared_ptr<const vorn::Pass> pass;
  std::shared_ptr<const PassPipelineInfo> pipeline;
  std::shared_ptr<const detail::PassOptions> options;
};

/// Pipeline text as a tree: the elements of the manager it was read for.
struct PipelineText {
  /// The operation of the manager the text was read for.
  std::string rootOp;
  /// The text was the root's own anchored form, `rootOp(...)`, rather than
  /// its elements alone.
  bool anchored = false;
  std::vector<PipelineTextElement> elements;
};

/// Why a pipeline text was refused.
struct PipelineTextError {
  enum class Kind {
    /// Malformed text: a missing name, an unbalanced parenthesis or brace,
    /// an unterminated quote, an empty element, text after the end, nesting
    /// too deep.
    Syntax,
    /// A name that is neither a pass nor a pipeline, or an option name
    /// that the pass or pipeline does not have.
    UnknownName,
    /// Any other option text that a pass or pipeline refuses.
    BadOption,
    /// A top-level anchored form that names another operation than the
    /// manager's.
    WrongAnchor,
  };
  Kind kind = Kind::Syntax;
  /// Byte offset into the whole pipeline text.
  size_t offset = 0;
  /// Where `offset` stands as people count it (quor::cl::positionInText):
  /// the 1-based line, and the 1-based column in characters on that line.
  /// Set by the functions that read text; appendPipelineText, which holds
  /// no text, leaves both 0.
  size_t line = 0;
  size_t column = 0;
  /// One line, without "error: ".
  std::string message;
};

/// How many levels of nested managers text may make below the manager it is
/// read for: every `OPNAME(` is one, a pipeline with a typed path counts the
/// levels it brings, and the manager's own anchored form `rootOp(...)` is
/// none, so that what printing writes around a text that reads, reads too.
/// Real pipelines nest two or three deep; the bound keeps reading, printing
/// and destroying within the stack.
constexpr size_t kMaxPipelineNesting = 200;

/// Reads `text`, for a manager on operation `rootOp`, into `out`. Every name
/// is looked up and every option text read now, so a text that reads is one
/// that appends (except for pipelines registered without a typed path, whose
/// options only their builder reads). On failure `out` is left empty and
/// `error` says why.
VORN_API quor::LogicalResult readPipelineText(quor::StringRef text, quor::StringRef rootOp,
                                              PipelineText &out, PipelineTextError &error);

/// Expands `text` at the end of `manager`: passes are copied, pipelines built
/// from their records, nested elements nest as OpPassManager::nest does. All
/// or nothing: on failure `manager` is unchanged and `error` says why (only a
/// pipeline without a typed path can fail here; its error points at its
/// name).
VORN_API quor::LogicalResult appendPipelineText(const PipelineText &text, OpPassManager &manager,
                                                PipelineTextError &error);

/// Writes `text` in its canonical form, on one line: the root as
/// `rootOp(...)`, a pass as `name{every field}` (a pass without a record as
/// `name`), a pipeline as `NAME{options}` as its record prints them, nested
/// elements as `OPNAME(...)`, unexpanded. The form reads back to the same
/// tree.
VORN_API void printPipelineText(const PipelineText &text, quor::raw_ostream &os);

/// Reads `text` and appends it to `manager` in one go, with what
/// readPipelineText and appendPipelineText check, but without the tree. All
/// or nothing, as appendPipelineText.
VORN_API quor::LogicalResult readPipelineTextInto(quor::StringRef text, OpPassManager &manager,
                                                  PipelineTextError &error);

} // namespace vorn

#endif
