//===- HelpTopics.cpp - The long help, once: `help TOPIC` -----------------===//
#include "HelpTopics.h"

#include "CommandTable.h"
#include "ExitStatus.h"
#include "TextLayout.h"

#include "inspection/OptionValues.h"

#include "vorn/PipelineRegistry.h"

#include <algorithm>
#include <iterator>

namespace vgp {
namespace tool {

namespace {

// Holds the long help topics and finds them by name. Each entry of the table pairs a name and a
// summary with a function that builds the text when it is called. Those functions mix fixed prose
// with lists drawn from the pipeline registry, the option kinds, the command table and the exit
// status table, so these parts follow the tables without edits here. The prose is broken into
// lines by hand, except where it goes through the wrapping helper, which is needed where a
// generated list makes the length vary.
std::string optionTypeNames() {
  std::string names;
  for (OptionKind kind : optionKinds())
    names += (names.empty() ? "" : ", ") + optionTypeName(kind);
  return names;
}

// Lists the pipelines registered at the time of the call, so registration has to come first.
std::string pipelineTextTopic() {
  std::string registered;
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    registered += "    " + info->getPassArgument().str() + "\n";
  // Adjacent literals join into one before any + applies, so each + needs a std::string on one
  // side: the registered names, then the wrapped line. Literals carry their own line ends. The
  // number in the notes is 2^32 + 64, which is why its low 32 bits are 64.
  return "Pipeline text, quoted for the shell, or - to read it from standard input, or\n"
         "@PATH to read it from the file PATH:\n"
         "  text     := elements | anchored [ ',' ]\n"
         "  anchored := OPNAME '(' [ elements ] ')'\n"
         "  elements := element ( ',' element )* [ ',' ]\n"
         "  element  := anchored | NAME [ '{' option text '}' ]\n"
         "NAME is a pass ('vorn-gpu-pipelines passes' lists them) or a registered\n"
         "pipeline, which expands in place; OPNAME( nests a pass manager on that\n"
         "operation; a top-level anchored form must be builtin.module(...). White space\n"
         "may stand around every token, a comma may follow the last element of a list,\n"
         "and outside option text # starts a comment to the end of the line. What\n"
         "'build' prints is valid input, one element on a line, so a line can be deleted\n"
         "or moved. Errors in text of several lines name LINE:COLUMN, in a file\n"
         "PATH:LINE:COLUMN. For example:\n"
         "    gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}\n"
         "    cse,gpu-lower-to-rocdl-pipeline{chip=gfx942},gpu.module(canonicalizer)\n"
         "    vorn-gpu-pipelines build gpu-lower-to-nvvm-pipeline >p.txt  (edit it, then)\n"
         "    vorn-gpu-pipelines fingerprint @p.txt\n"
         "The registered pipelines:\n" +
         registered +
         "\n"
         "Option text: items separated by white space, each name=value, or a bare name\n"
         "for a bool option (meaning true). bool: true, false, 1, 0; integers: decimal or\n"
         "0x hex; strings as written. A value runs to the next white space outside {...}\n"
         "or quotes: a value that is one {...} group loses that pair of braces (so {a b}\n"
         "is the value 'a b'); '...' and \"...\" quote, without escapes. List values are\n"
         "comma-separated, e.g. unsupported-source-types={bf16,f16}; {} gives no\n"
         "elements. A scalar option may be given once; a list option may repeat and its\n"
         "elements append. 'vorn-gpu-pipelines options NAME' lists a pipeline's options,\n"
         "'vorn-gpu-pipelines passes NAME' a pass's fields.\n" +
         wrapped("The types of options: " + optionTypeNames() + ".") +
         "\n"
         "Notes: values a pipeline accepts but likely did not mean are pointed out on\n"
         "standard error, without changing the exit status: a value none of those the\n"
         "builder tells apart (an XeVM xegpu-op-level other than workgroup, subgroup or\n"
         "lane), an empty value for an option the builder needs (a ROCDL pipeline without\n"
         "a chip), a value that reaches 32-bit record fields as its low 32 bits\n"
         "(index-bitwidth=4294967360 reaches them as 64), and a value none of those the\n"
         "option is known to take, such as its vendor's chips and the binary formats\n"
         "(cubin-format=fatbn: did you mean fatbin?); 'options NAME' lists the known\n"
         "values. Every named pipeline of the text is checked, wherever it stands; a note\n"
         "on one that is not the whole text starts with its name and the line and column\n"
         "of that name (cse,NAME{...}: \"NAME at 1:5: ...\"). -q, --quiet keeps notes off\n"
         "standard error; a JSON document holds them as \"notes\" either way.\n";
}

// Describes the documents in three parts: the keys of each command, the conventions they share,
// and the canonical form behind the fingerprint.
std::string jsonTopic() {
  std::string text =
      "With --format=json each command writes one JSON document (indented, UTF-8;\n"
      "invalid UTF-8 in the input replaced by U+FFFD). Its first key, \"format\",\n"
      "names its kind and version (vorn-gpu-pipelines/build/1); the JSON Schema of\n"
      "each kind is installed as share/vorn-gpu-pipelines/schemas/KIND.schema.json.\n"
      "The keys of each:\n";
  // A command with a null shape writes no JSON document to describe and gets no entry.
  for (const CommandEntry &command : commandTable()) {
    if (!command.json)
      continue;
    text += std::string("  ") + command.name + "\n";
    std::string_view shape = command.json;
    // Indents the shape line by line. The last line needs no newline: find then gives npos, min
    // turns it into the size, and start moves past the size and ends the loop. For "a\nb", of size
    // 3, the pieces are 0 to 1 and 2 to 3. A shape that ends in a newline gets one more line, of
    // spaces only.
    for (size_t start = 0; start <= shape.size();) {
      size_t end = std::min(shape.find('\n', start), shape.size());
      text += "    " + std::string(shape.substr(start, end - start)) + "\n";
      start = end + 1;
    }
  }
  // Only the middle part is wrapped, since the type names in it vary in length. Backslashes in the
  // literals are doubled for C++, so the reader sees one where the source has two.
  return text +
         wrapped("Steps are numbered from 1 in execution order across nestings; \"anchor\" is "
                 "the path of managers, e.g. builtin.module/gpu.module. A thing's name is under "
                 "\"name\"; option and field values, and defaults, are typed: JSON booleans, "
                 "integers, strings or arrays of strings, null for no default. Types are spelled " +
                 optionTypeNames() +
                 ". Each note of \"notes\" is {\"kind\", \"pipeline\", \"option\", \"value\", "
                 "\"suggestion\", \"place\", \"message\"}; \"place\" is null, or {\"offset\", "
                 "\"line\", \"column\"} of the pipeline's name when the text holds more than the "
                 "pipeline.") +
         "A refusal writes {\"format\": \"vorn-gpu-pipelines/error/1\", \"error\": {\"kind\",\n"
         "\"message\", \"text\", \"offset\", \"line\", \"column\"}} to standard output as\n"
         "well as its report to standard error; the exit status is the same.\n"
         "\n"
         "The fingerprint is the SHA-256 digest of the canonical form: the compact JSON\n"
         "of \"format\" (\"vorn-gpu-pipelines/canonical/1\") and the \"anchor\" and\n"
         "\"passes\" of build's object (no white space, no final newline), every string\n"
         "written byte by byte: printable ASCII as itself, \\\" and \\\\ for '\"' and '\\',\n"
         "\\u00XX for every other byte. It covers every pass, its order and nesting, every\n"
         "record name, field name and value; not the pipeline name, the option text or\n"
         "the package's version. A compile-cache key holds the fingerprint, the version\n"
         "(\"version\") and the input.\n";
}

// Lays out one status as a hanging paragraph: two spaces and a number padded to five columns make
// seven, which the wrap width leaves free and later lines fill with spaces. So 141 is followed by
// two spaces before its text.
std::string statusLine(int status, const char *meaning) {
  std::string number = std::to_string(status);
  // The status must have at most five characters; the subtraction is unsigned and would wrap round
  // for a longer one.
  number.append(5 - number.size(), ' ');
  std::string lines;
  std::string body = wrapped(meaning, kHelpWidth - 7);
  bool first = true;
  // Every line of the body, the last included, has to end in a newline. Without one, end would be
  // npos, end + 1 would be 0, and the loop would start over without end.
  for (size_t start = 0; start < body.size();) {
    size_t end = body.find('\n', start);
    lines += (first ? "  " + number : std::string(7, ' ')) + body.substr(start, end - start) + "\n";
    first = false;
    start = end + 1;
  }
  return lines;
}

// Prints the table twice, once for each convention, the second time spelling out only what diff
// does differently.
std::string exitStatusTopic() {
  std::string text = "Every command:\n";
  // Leaves out PipelinesDiffer, which has no status outside diff.
  for (const ExitStatusRow &row : exitStatusTable())
    if (row.toolStatus != kNoStatus)
      text += statusLine(row.toolStatus, row.meaning);
  text += "diff, as diff(1):\n";
  std::string same;
  for (const ExitStatusRow &row : exitStatusTable()) {
    if (row.diffStatus == kNoStatus)
      continue;
    // A row gets its own line if diff words it differently or numbers it differently.
    // PipelinesDiffer has no wording for diff but passes on its number, 1 against -1, and uses the
    // common meaning. RejectedInput and UsageError both print a line for 2. The remaining rows, 3,
    // 4 and the SIGPIPE status, are collected into one closing line.
    if (row.diffMeaning || row.diffStatus != row.toolStatus)
      text += statusLine(row.diffStatus, row.diffMeaning ? row.diffMeaning : row.meaning);
    else
      same += (same.empty() ? "" : ", ") + std::to_string(row.diffStatus);
  }
  if (!same.empty())
    text += "  " + same + " as for every command\n";
  return text + "Notes on likely mistakes go to standard error and change no status.\n";
}

// The functions are named here, not called, so no topic reads a registry during static
// initialization. A new topic needs only its function and a row.
const HelpTopic kTopics[] = {
    {"pipeline-text", "The pipeline grammar, option text and notes", pipelineTextTopic},
    {"json", "The JSON each command writes, and the canonical form", jsonTopic},
    {"exit-status", "What each exit status means", exitStatusTopic},
};

} // namespace

// The topics come in table order, as a view of the static array.
quor::ArrayRef<HelpTopic> helpTopics() {
  return quor::ArrayRef<HelpTopic>(kTopics, std::size(kTopics));
}

// The name must match exactly, case included. The result points into the static table, so nobody
// frees it; null means that there is no such topic.
const HelpTopic *findHelpTopic(std::string_view name) {
  for (const HelpTopic &topic : helpTopics())
    if (name == topic.name)
      return &topic;
  return nullptr;
}

} // namespace tool
} // namespace vgp
