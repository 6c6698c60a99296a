//===- CommandTable.cpp - The commands of vorn-gpu-pipelines, as data -----===//
#include "CommandTable.h"

namespace vgp {
namespace tool {

namespace {

using Kind = PositionalArgument::Kind;
using Need = PositionalArgument::Need;

// Holds the tool's command line as constant tables: small arrays of arguments, formats, flags and
// examples come first, and the command rows refer to them through rowsOf. The functions at the end
// hand out views of the tables. Shell completion walks those views: it finds a row by the
// command's name, then chooses what to offer from the kind of the argument at the cursor. A new
// command needs a row and a run function, with no second list of commands in these tables to keep
// in step.
constexpr const char *kPipelineHelp =
    "Pipeline text: NAME{...}, a,b, OP(...); - (stdin) or @PATH";

// The kind, not the printed NAME, steers completion: PipelineName offers registered pipelines
// only, while PipelineText also completes passes, option text in braces and @PATH.
const PositionalArgument kNameArgument[] = {
    {"NAME", "A pipeline's name, as 'list' shows it", Kind::PipelineName, Need::Required}};
// Shared by print, build and fingerprint, so a change here changes the arguments of all three.
// Completion indexes these rows by the number of positional words already typed; with one row, a
// second word gets no candidates.
const PositionalArgument kPipelineArgument[] = {
    {"PIPELINE", kPipelineHelp, Kind::PipelineText, Need::Required}};
// The order matters. Completion of OPTION takes the first positional word, cuts it at the first
// '{' and lists the options of that name: after 'gpu-lower-to-nvvm-pipeline{opt-level=3}' it looks
// up gpu-lower-to-nvvm-pipeline. PIPELINE has its own help text because the general one also
// allows sequences and OP(...).
const PositionalArgument kExplainArguments[] = {
    {"PIPELINE", "One named pipeline: NAME or NAME{option text}", Kind::PipelineText,
     Need::Required},
    {"OPTION", "An option's name, as 'options NAME' lists it", Kind::OptionName, Need::Required}};
// Both rows append to Request::pipelines, so only their order tells A from B, and with it which
// side '-' and '+' stand for in the diff.
const PositionalArgument kDiffArguments[] = {
    {"PIPELINE_A", kPipelineHelp, Kind::PipelineText, Need::Required},
    {"PIPELINE_B", kPipelineHelp, Kind::PipelineText, Need::Required}};
const PositionalArgument kPassArgument[] = {
    {"NAME", "A pass's name; without it, every pass", Kind::PassName, Need::Optional}};
// Completion offers command names and help topic names together for this kind, since help accepts
// either.
const PositionalArgument kTopicArgument[] = {
    {"TOPIC", "A topic below, or a command", Kind::Topic, Need::Optional}};

const OutputFormat kTextOnly[] = {OutputFormat::Text};
// The first element is the command's default format, so putting Json first would change what a
// plain run writes. Completion of --format offers exactly the formats in the command's row.
const OutputFormat kTextAndJson[] = {OutputFormat::Text, OutputFormat::Json};
const OutputFormat kTextJsonAndDot[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::Dot};

// The last member is a pointer to a bool member of Request, so whoever parses the flag can set it
// without knowing its name. A further flag of this sort needs a row here and a bool in Request.
const CommandFlag kFingerprintFlags[] = {
    {"--canonical", "Write the canonical form that is digested, not the digest",
     &Request::canonical}};

const char *const kListExamples[] = {"list", "list --format=json"};
const char *const kOptionsExamples[] = {"options gpu-lower-to-nvvm-pipeline",
                                        "options gpu-lower-to-rocdl-pipeline --format=json"};
// The quotes in the second example are needed: its option text holds a space, and unquoted the
// shell would pass two words to a command that takes one argument.
const char *const kPrintExamples[] = {
    "print gpu-lower-to-nvvm-pipeline",
    "print 'gpu-lower-to-rocdl-pipeline{chip=gfx942 wave64=false}'"};
// Examples are shell text rather than plain argument lists: the last one has a pipe and a
// redirection, so splitting it at spaces would not run it.
const char *const kBuildExamples[] = {
    "build 'gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 opt-level=3}'",
    "build 'gpu-lower-to-rocdl-pipeline{chip=gfx90a}' --format=json",
    "build gpu-lower-to-xevm-pipeline --format=dot | dot -Tsvg >xevm.svg"};
const char *const kExplainExamples[] = {
    "explain gpu-lower-to-nvvm-pipeline index-bitwidth",
    "explain gpu-lower-to-xevm-pipeline xegpu-op-level --format=json"};
// The last two literals have no comma between them and join into one example, so the array has two
// elements. The space before the closing quote separates the pipeline from --format=dot; a comma
// there would make a third, broken example.
const char *const kDiffExamples[] = {
    "diff gpu-lower-to-nvvm-pipeline 'gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}'",
    "diff gpu-lower-to-xevm-pipeline 'gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}' "
    "--format=dot"};
// sha256sum digests every byte it reads, so the second example matches the tool's own digest only
// while --canonical writes exactly the bytes that are digested.
const char *const kFingerprintExamples[] = {
    "fingerprint 'gpu-lower-to-rocdl-pipeline{chip=gfx942}'",
    "fingerprint --canonical gpu-lower-to-xevm-pipeline | sha256sum"};
const char *const kPassesExamples[] = {"passes", "passes convert-index-to-quor --format=json"};
const char *const kHelpExamples[] = {"help pipeline-text", "help exit-status"};

const CommandEntry kCommands[] = {
    {
        /*name=*/"list",
        /*summary=*/"List the registered pipelines: name and description",
        /*arguments=*/{},
        /*formats=*/rowsOf(kTextAndJson),
        /*flags=*/{},
        /*statusConvention=*/StatusConvention::Tool,
        /*details=*/"Text: each pipeline's name, then its description indented on the next line.\n",
        /*json=*/"{\"format\", \"pipelines\": [{\"name\", \"description\"}, ...]}",
        /*examples=*/rowsOf(kListExamples),
        /*run=*/runList,
    },
    {
        /*name=*/"options",
        /*summary=*/"List a pipeline's options: type, default, description",
        /*arguments=*/rowsOf(kNameArgument),
        /*formats=*/rowsOf(kTextAndJson),
        /*flags=*/{},
        /*statusConvention=*/StatusConvention::Tool,
        /*details=*/
        "Text: per option, in declaration order, 'name (type, default: value)' ('' for\n"
        "the empty string, none for no default), its description indented and, where\n"
        "the pipeline knows them, its known values (N a digit in a family such as\n"
        "sm_NN); 'help pipeline-text' lists the types.\n",
        /*json=*/
        "{\"format\", \"pipeline\", \"options\": [{\"name\", \"type\", \"default\",\n"
        "  \"description\", \"knownValues\", \"knownPatterns\"}]}\n"
        "\"default\" is typed as the option is, null for none",
        /*examples=*/rowsOf(kOptionsExamples),
        /*run=*/runOptions,
    },
    {
        /*name=*/"print",
        /*summary=*/"Print pipeline text in canonical form, every option explicit",
        /*arguments=*/rowsOf(kPipelineArgument),
        /*formats=*/rowsOf(kTextAndJson),
        /*flags=*/{},
        /*statusConvention=*/StatusConvention::Tool,
        /*details=*/
        "One named pipeline prints as NAME{...} with every option as the record prints\n"
        "it after the option text is applied (a list still holding its initial\n"
        "elements prints nothing); other text in its canonical form. The output is\n"
        "valid pipeline text.\n",
        /*json=*/
        "{\"format\", \"pipeline\", \"options\", \"printed\" (the text),\n"
        " \"values\": [{\"name\", \"type\", \"value\"}] (one named pipeline only), \"notes\"}",
        /*examples=*/rowsOf(kPrintExamples),
        /*run=*/runPrint,
    },
    {
        /*name=*/"build",
        /*summary=*/"Build a pipeline; print its passes as text, JSON or DOT",
        /*arguments=*/rowsOf(kPipelineArgument),
        /*formats=*/rowsOf(kTextJsonAndDot),
        /*flags=*/{},
        /*statusConvention=*/StatusConvention::Tool,
        /*details=*/
        "Text: the passes in execution order as nested pipeline text, OP(...) for each\n"
        "pass manager, each pass with its record fields; it reads back as PIPELINE.\n"
        "dot: a Graphviz picture, each nested manager a cluster (dot -Tsvg).\n",
        /*json=*/
        "{\"format\", \"pipeline\", \"options\", \"anchor\", \"passes\": [{\"name\",\n"
        "  \"constructor\", \"record\", \"fields\": [{\"name\", \"value\"}]} or {\"anchor\",\n"
        "  \"passes\"}], \"notes\"}\n"
        "\"record\" and \"fields\" only for passes built with a record",
        /*examples=*/rowsOf(kBuildExamples),
        /*run=*/runBuild,
    },
    {
        /*name=*/"explain",
        /*summary=*/"Show every step and record field that one option reaches",
        /*arguments=*/rowsOf(kExplainArguments),
        /*formats=*/rowsOf(kTextAndJson),
        /*flags=*/{},
        /*statusConvention=*/StatusConvention::Tool,
        /*details=*/
        "Builds the pipeline as given and again with OPTION at other values (its type's\n"
        "probes and the values its pipeline knows it to take), all else equal, and\n"
        "aligns the steps: which steps come and go, and which record fields follow\n"
        "the option, with their values. Steps are numbered from 1.\n",
        /*json=*/
        "{\"format\", \"pipeline\", \"options\",\n"
        " \"option\": {\"name\", \"type\", \"value\", \"description\"},\n"
        " \"steps\", \"changesPasses\",\n"
        " \"trials\": [{\"value\", \"steps\", \"samePasses\", \"withoutSteps\",\n"
        "             \"addedSteps\": [{\"after\", \"step\", \"anchor\", \"name\"}]}],\n"
        " \"fields\": [{\"step\", \"anchor\", \"pass\", \"record\", \"name\", \"value\",\n"
        "             \"trials\": [{\"value\", \"fieldValue\"}]}], \"notes\"}\n"
        "option values typed as the option is",
        /*examples=*/rowsOf(kExplainExamples),
        /*run=*/runExplain,
    },
    {
        /*name=*/"diff",
        /*summary=*/"Compare two built pipelines step by step (exit as diff(1))",
        /*arguments=*/rowsOf(kDiffArguments),
        /*formats=*/rowsOf(kTextJsonAndDot),
        /*flags=*/{},
        /*statusConvention=*/StatusConvention::Diff,
        /*details=*/
        "Steps are aligned on (anchor path, pass name): '- A7' a step only A runs,\n"
        "'+ B7' one only B runs, '~ A15 B7' one both run with other record values,\n"
        "then its 'field: A -> B' lines; no text when equal (json, dot still write).\n",
        /*json=*/
        "{\"format\", \"equal\", \"removed\", \"added\", \"changed\", \"steps\": {\"a\", "
        "\"b\"},\n"
        " \"nestingDiffers\", \"differences\": [{\"change\": \"removed\", \"a\": STEP}\n"
        "   | {\"change\": \"added\", \"b\": STEP}\n"
        "   | {\"change\": \"changed\", \"a\", \"b\", \"fields\": [{\"name\", \"a\", "
        "\"b\"}]}],\n"
        " \"notes\"}\n"
        "STEP: {\"step\", \"anchor\", \"name\", \"constructor\", \"record\", \"fields\"};\n"
        "each note has the \"side\" it is on",
        /*examples=*/rowsOf(kDiffExamples),
        /*run=*/runDiff,
    },
    {
        /*name=*/"fingerprint",
        /*summary=*/"Print the SHA-256 fingerprint of a built pipeline",
        /*arguments=*/rowsOf(kPipelineArgument),
        /*formats=*/rowsOf(kTextAndJson),
        /*flags=*/rowsOf(kFingerprintFlags),
        /*statusConvention=*/StatusConvention::Tool,
        /*details=*/
        "The digest of the canonical form, the compact JSON of \"format\" (the form's\n"
        "own) and the \"anchor\" and \"passes\" of 'build --format=json': texts that\n"
        "build the same passes share it, whatever the release. 'fingerprint\n"
        "--canonical P | sha256sum' gives the same digest.\n",
        /*json=*/
        "{\"format\", \"pipeline\", \"options\", \"algorithm\": \"sha256\", \"version\",\n"
        " \"fingerprint\", \"notes\"}",
        /*examples=*/rowsOf(kFingerprintExamples),
        /*run=*/runFingerprint,
    },
    {
        /*name=*/"passes",
        /*summary=*/"List the pass library, or one pass with its fields",
        /*arguments=*/rowsOf(kPassArgument),
        /*formats=*/rowsOf(kTextAndJson),
        /*flags=*/{},
        /*statusConvention=*/StatusConvention::Tool,
        /*details=*/
        "Text: each pass with its summary, constructor and record; with NAME also its\n"
        "fields, 'name (type, default: value)', which pipeline text sets as\n"
        "NAME{field=value ...}.\n",
        /*json=*/
        "{\"format\", \"passes\": [{\"name\", \"summary\", \"constructor\", \"record\"}]};\n"
        "with NAME {\"format\", \"name\", \"summary\", \"constructor\", \"record\",\n"
        " \"fields\": [{\"name\", \"type\", \"default\"}]}\n"
        "\"record\" is null for a pass without one; defaults typed as the field is",
        /*examples=*/rowsOf(kPassesExamples),
        /*run=*/runPasses,
    },
    {
        /*name=*/"help",
        /*summary=*/"Print the help of a command, or one of the long topics",
        /*arguments=*/rowsOf(kTopicArgument),
        /*formats=*/rowsOf(kTextOnly),
        /*flags=*/{},
        /*statusConvention=*/StatusConvention::Tool,
        /*details=*/"Without TOPIC, the tool's help; with a command's name, its --help.\n",
        /*json=*/nullptr,
        /*examples=*/rowsOf(kHelpExamples),
        /*run=*/runHelp,
    },
};

// A non-null valueName marks a flag that takes a value: completion then offers it with a trailing
// '=', as in '--format=', and otherwise treats the following word as its value. longName must be
// set in each row, because lookup compares against it without a null check, whereas shortName is
// tested first.
const CommonFlag kCommonFlags[] = {
    {CommonFlag::Id::Format, nullptr, "--format", "FORMAT",
     "Output format: text, json or dot, as the command has them"},
    {CommonFlag::Id::Quiet, "-q", "--quiet", nullptr,
     "Write no notes on likely mistakes to standard error"},
    {CommonFlag::Id::Colour, nullptr, "--color", "WHEN",
     "Colour: auto (a terminal), always (also bare --color), never"},
    {CommonFlag::Id::Load, nullptr, "--load", "PATH",
     "Load the plugin at PATH first (repeatable)"},
    {CommonFlag::Id::Help, "-h", "--help", nullptr, "Print this help"},
    {CommonFlag::Id::Version, nullptr, "--version", nullptr, "Print the version"},
};

// Offered for --format when no command has been recognised yet. It is kept by hand, so a new
// OutputFormat needs an entry here as well as a case in formatName.
const OutputFormat kAllFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::Dot};

} // namespace

// The view covers an array that lives as long as the program, so callers may keep pointers to its
// rows, as completion does while it reads a line.
quor::ArrayRef<CommandEntry> commandTable() { return rowsOf(kCommands); }

quor::ArrayRef<CommonFlag> commonFlags() { return rowsOf(kCommonFlags); }

// Matches the whole name, case included: 'pass' does not find 'passes'.
const CommandEntry *findCommand(std::string_view name) {
  // The loop variable must stay a reference: with a copy, the returned address would point at a
  // local that is gone after the return.
  for (const CommandEntry &command : commandTable())
    if (name == command.name)
      return &command;
  // Null is an ordinary answer for a mistyped word; completion then offers no arguments after it.
  return nullptr;
}

const char *formatName(OutputFormat format) {
  // There is no default case, so compilers that warn about unhandled enumerators can point out a
  // format added without a name.
  switch (format) {
  case OutputFormat::Text:
    return "text";
  case OutputFormat::Json:
    return "json";
  case OutputFormat::Dot:
    return "dot";
  }
  // Reached only for a value outside the enumerators; it gives every path a non-null string, which
  // callers turn into a std::string directly.
  return "text";
}

quor::ArrayRef<OutputFormat> allFormats() { return rowsOf(kAllFormats); }

} // namespace tool
} // namespace vgp
