//===- CommandHelp.cpp - The --help text of each command ------------------===//
#include "CommandHelp.h"

#include "inspection/OptionValues.h"

#include "vorn/PipelineRegistry.h"

namespace vgp {
namespace tool {

namespace {

std::string registeredNames() {
  std::string names;
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    names += "    " + info->getPassArgument().str() + "\n";
  return names;
}

std::string optionTypeNames() {
  std::string names;
  for (OptionKind kind : optionKinds())
    names += (names.empty() ? "" : ", ") + optionTypeName(kind);
  return names;
}

std::string pipelineSyntax() {
  return "Pipeline text, quoted for the shell, or - to read it from standard input, or @PATH\n"
         "to read it from the file PATH:\n"
         "  text     := elements | anchored [ ',' ]   anchored := OPNAME '(' [ elements ] ')'\n"
         "  elements := element ( ',' element )* [ ',' ]\n"
         "  element  := anchored | NAME [ '{' option text '}' ]\n"
         "  NAME is a pass ('vorn-gpu-pipelines passes' lists them) or a registered pipeline,\n"
         "  which expands in place; OPNAME( nests a pass manager on that operation; a top-level\n"
         "  anchored form must be builtin.module(...). White space may stand around every\n"
         "  token, a comma may follow the last element of a list, and outside option text #\n"
         "  starts a comment to the end of the line. What 'build' prints is valid input, one\n"
         "  element on a line, so a line can be deleted or moved. Errors in text of several\n"
         "  lines name LINE:COLUMN, in a file PATH:LINE:COLUMN. For example:\n"
         "    gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}\n"
         "    cse,gpu-lower-to-rocdl-pipeline{chip=gfx942},gpu.module(canonicalizer)\n"
         "    vorn-gpu-pipelines build gpu-lower-to-nvvm-pipeline >p.txt   (edit p.txt, then)\n"
         "    vorn-gpu-pipelines fingerprint @p.txt\n"
         "Registered pipelines:\n" +
         registeredNames() +
         "Option text: items separated by white space, each name=value, or a bare name for a\n"
         "  bool option (meaning true). bool: true/false/1/0; integers: decimal or 0x hex;\n"
         "  strings as written. A value runs to the next white space outside {...} or quotes:\n"
         "  a value that is one {...} group loses that pair of braces (so {a b} is the value\n"
         "  'a b'); '...' and \"...\" quote, without escapes. List values are comma-separated,\n"
         "  e.g. unsupported-source-types={bf16,f16}; {} gives no elements. A scalar option may\n"
         "  be given once; a list option may repeat and its elements append.\n"
         "  'vorn-gpu-pipelines options NAME' lists the options of a pipeline.\n\n";
}

constexpr const char *kNotes =
    "\nNotes: values a pipeline accepts but likely did not mean are pointed out on standard\n"
    "  error, without changing the exit status: a value none of those the builder tells apart\n"
    "  (e.g. an XeVM xegpu-op-level other than workgroup, subgroup or lane), an empty value\n"
    "  for an option the builder needs (a ROCDL pipeline without a chip), a value that\n"
    "  reaches 32-bit record fields as its low 32 bits (index-bitwidth=4294967360 reaches\n"
    "  them as 64), naming the value the fields receive, and a value none of those the\n"
    "  option is known to take (cubin-format=fatbn: did you mean fatbin?). --quiet keeps\n"
    "  them off standard error; a JSON document holds them as \"notes\" either way.\n\n";

// Each command's JSON is one document; this says what they share.
constexpr const char *kJsonDocument =
    "  The first key, \"format\", names the kind and its version; the schema of each kind\n"
    "  is installed as share/vorn-gpu-pipelines/schemas/KIND.schema.json (docs/json.md). A\n"
    "  refusal writes {\"format\": \"vorn-gpu-pipelines/error/1\", \"error\": {\"kind\",\n"
    "  \"message\", \"text\", \"offset\", \"line\", \"column\"}} as well as its report.\n";

constexpr const char *kWriteError =
    "  4 the output could not be written (a full disk, a closed standard output), after one\n"
    "  line on standard error.\n\n";

std::string exitStatus() {
  return std::string(
             "Exit status: 0 success; 1 pipeline text that does not parse (the error is on\n"
             "  standard error; standard output holds nothing, or with --format=json the error\n"
             "  document); 2 usage error (unknown command,\n"
             "  flag, format or pipeline name; a file or standard input that cannot be read);\n") +
         kWriteError;
}

} // namespace

std::string listFooter() {
  return std::string(
             "Output: each pipeline's name, then its description indented on the next line.\n"
             "\nJSON: {\"format\", \"pipelines\": [{\"name\", \"description\"}, ...]}.\n") +
         kJsonDocument + "\nExit status: 0 success; 2 usage error (unknown flag or format);\n" +
         kWriteError +
         "Example:\n"
         "  vorn-gpu-pipelines list --format=json\n";
}

std::string optionsFooter() {
  return std::string(
             "Output: one entry per option in declaration order: name (type, default: value,\n"
             "  '' for the empty string, none for an option declared without one), then the\n"
             "  description and, where the pipeline knows them, the values the option takes\n"
             "  (families written with N for a digit). Types: ") +
         optionTypeNames() +
         ".\n"
         "\nJSON: {\"format\", \"pipeline\", \"options\": [{\"name\", \"type\", \"default\",\n"
         "  \"description\", \"knownValues\", \"knownPatterns\"}]}; \"default\" typed, null for\n"
         "  none.\n" +
         kJsonDocument +
         "\nExit status: 0 success; 2 usage error (unknown flag, format or pipeline name);\n" +
         kWriteError +
         "Examples:\n"
         "  vorn-gpu-pipelines options gpu-lower-to-nvvm-pipeline\n"
         "  vorn-gpu-pipelines options gpu-lower-to-rocdl-pipeline --format=json\n"
         "  vorn-gpu-pipelines options gpu-lower-to-xevm-pipeline\n";
}

std::string printFooter() {
  return pipelineSyntax() +
         "Output: NAME{...} with every option as the record prints it after the option text\n"
         "  is applied, one space between; list options still holding their initial elements\n"
         "  print nothing. The output is valid pipeline text for every command.\n"
         "\nJSON: {\"format\", \"pipeline\", \"options\", \"printed\" (the text), \"values\":\n"
         "  [{\"name\", \"type\", \"value\"}] (one named pipeline only), \"notes\"}.\n" +
         std::string(kJsonDocument) + kNotes + exitStatus() +
         "Examples:\n"
         "  vorn-gpu-pipelines print gpu-lower-to-nvvm-pipeline\n"
         "  vorn-gpu-pipelines print 'gpu-lower-to-rocdl-pipeline{chip=gfx942 wave64=false}'\n"
         "  vorn-gpu-pipelines print 'gpu-lower-to-xevm-pipeline{zebin-chip=pvc}'\n";
}

std::string buildFooter() {
  return pipelineSyntax() +
         "\nOutput (text): the passes as nested text, NAME(...) for each pass manager, each pass\n"
         "  with its record fields as {field=value ...}, in execution order.\n"
         "\nJSON: {\"format\", \"pipeline\", \"options\", \"anchor\", \"passes\": [{\"name\",\n"
         "  \"constructor\", \"record\", \"fields\": [{\"name\", \"value\"}]} or {\"anchor\",\n"
         "  \"passes\"}], \"notes\"}; \"record\" and \"fields\" only for passes built with a\n"
         "  record.\n" +
         std::string(kJsonDocument) + kNotes + exitStatus() +
         "Examples:\n"
         "  vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 opt-level=3}'\n"
         "  vorn-gpu-pipelines build 'gpu-lower-to-rocdl-pipeline{chip=gfx90a}' --format=json\n"
         "  vorn-gpu-pipelines build 'gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}'\n";
}

std::string explainFooter() {
  return "OPTION is an option name as 'vorn-gpu-pipelines options NAME' lists it.\n\n" +
         pipelineSyntax() +
         "How: the pipeline is built as given, then again with OPTION at other values, all\n"
         "  else equal (bool: flipped; integers: one and two further; lists: emptied, replaced,\n"
         "  extended; strings: two suffixes; and the values the pipeline knows the option to\n"
         "  take; each inside the option type's range), set on the options record directly, and\n"
         "  the steps of each build are aligned with the first. Steps are numbered from 1 in\n"
         "  execution order across nestings and named with their anchor path, e.g.\n"
         "  builtin.module/gpu.module. The answer holds for the pipeline as given: at other\n"
         "  values of other options the option may reach other steps.\n"
         "\nOutput (text): the option, the values tried, whether the passes that run change\n"
         "  (and which steps come and go for which values), and each step and record field\n"
         "  the option reaches, with its value as given and under one of the values tried.\n"
         "\nJSON: {\"format\", \"pipeline\", \"options\", \"option\": {\"name\", \"type\",\n"
         "  \"value\", \"description\"}, \"steps\", \"changesPasses\", \"trials\": [{\"value\",\n"
         "  \"steps\", \"samePasses\", \"withoutSteps\": [N], \"addedSteps\": [{\"after\",\n"
         "  \"step\", \"anchor\", \"name\"}]}], \"fields\": [{\"step\", \"anchor\", \"pass\",\n"
         "  \"record\", \"name\", \"value\", \"trials\": [{\"value\", \"fieldValue\"}]}],\n"
         "  \"notes\"}. Option values are typed as the option is.\n" +
         std::string(kJsonDocument) + kNotes +
         "Exit status: 0 success; 1 pipeline text that does not parse; 2 usage error (unknown\n"
         "  command, flag, format, pipeline name or option name; a file or standard input\n"
         "  that cannot be read);\n" +
         kWriteError +
         "Examples:\n"
         "  vorn-gpu-pipelines explain gpu-lower-to-nvvm-pipeline index-bitwidth\n"
         "  vorn-gpu-pipelines explain 'gpu-lower-to-rocdl-pipeline{chip=gfx942}' chip\n"
         "  vorn-gpu-pipelines explain gpu-lower-to-xevm-pipeline xegpu-op-level --format=json\n";
}

std::string diffFooter() {
  return pipelineSyntax() +
         "How: the steps of both built pipelines are aligned on (anchor path, pass name) by a\n"
         "  longest common subsequence, so a stage one has and the other lacks shows as steps\n"
         "  removed or added; aligned steps are compared field by field.\n"
         "\nOutput (text): nothing when the pipelines are equal. Otherwise a header line for\n"
         "  each side, then one line per difference: '- A7' a step only A runs, '+ B7' a step\n"
         "  only B runs, '~ A15 B7' a step both run with other record values, followed by\n"
         "  'field: value in A -> value in B' lines; then a count of each.\n"
         "\nJSON: {\"format\", \"equal\", \"removed\", \"added\", \"changed\" (counts), \"steps\":\n"
         "  {\"a\", \"b\"}, \"nestingDiffers\", \"differences\":\n"
         "  [{\"change\": \"removed\", \"a\": STEP} | {\"change\": \"added\", \"b\": STEP} |\n"
         "  {\"change\": \"changed\", \"a\": {\"step\", \"anchor\", \"name\"}, \"b\": {...},\n"
         "  \"fields\": [{\"name\", \"a\", \"b\"}]}], \"notes\" (each with its \"side\")}; STEP is\n"
         "  {\"step\", \"anchor\", \"name\", \"constructor\", \"record\", \"fields\"}.\n" +
         std::string(kJsonDocument) + kNotes +
         "Exit status (as diff(1)): 0 the pipelines are equal; 1 they differ; 2 trouble: a usage\n"
         "  error (unknown command, flag, format or pipeline name) or pipeline text that does\n"
         "  not parse (the error is on standard error; standard output holds nothing, or with\n"
         "  --format=json the error document);\n" +
         kWriteError +
         "Examples:\n"
         "  vorn-gpu-pipelines diff gpu-lower-to-nvvm-pipeline "
         "'gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}'\n"
         "  vorn-gpu-pipelines diff 'gpu-lower-to-rocdl-pipeline{chip=gfx90a}' "
         "'gpu-lower-to-rocdl-pipeline{chip=gfx942}'\n"
         "  vorn-gpu-pipelines diff gpu-lower-to-xevm-pipeline "
         "'gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}' --format=json\n";
}

std::string fingerprintFooter() {
  return pipelineSyntax() +
         "Fingerprint: the SHA-256 digest (OpenSSL libcrypto) of the built pipeline's canonical\n"
         "  form, 64 lower-case hex digits. The canonical form is the compact JSON of\n"
         "  \"version\" (the library's) and the \"anchor\" and \"passes\" of 'build\n"
         "  --format=json' (no white space, no final newline), with every string written byte\n"
         "  by byte: printable ASCII as itself, \\\" and \\\\ for '\"' and '\\', \\u00XX for every\n"
         "  other byte. It covers the library's version, every pass, its order and nesting, and\n"
         "  every record name, field name and field value; not the pipeline name or the option\n"
         "  text, so texts that build the same passes share a fingerprint. It is the same on\n"
         "  every machine and run of one release; every release, and a change of the pass\n"
         "  library's records (a field added, renamed or given another default), changes it.\n"
         "  A compile-cache key holds it and the input (docs/json.md).\n"
         "  --canonical writes the canonical form itself, so that\n"
         "  'vorn-gpu-pipelines fingerprint --canonical P | sha256sum' gives the same digest.\n"
         "\nOutput (text): the digest and a newline.\n"
         "\nJSON: {\"format\", \"pipeline\", \"options\", \"algorithm\": \"sha256\", \"version\",\n"
         "  \"fingerprint\", \"notes\"}.\n" +
         std::string(kJsonDocument) + kNotes + exitStatus() +
         "Examples:\n"
         "  vorn-gpu-pipelines fingerprint gpu-lower-to-nvvm-pipeline\n"
         "  vorn-gpu-pipelines fingerprint 'gpu-lower-to-rocdl-pipeline{chip=gfx942}' "
         "--format=json\n"
         "  vorn-gpu-pipelines fingerprint --canonical gpu-lower-to-xevm-pipeline | sha256sum\n";
}

std::string passesFooter() {
  return "Output (text): each pass by name, then its summary, constructor and record (or\n"
         "  none) indented; with NAME also its fields: name (type, default: value). A field is\n"
         "  set in pipeline text as NAME{field=value ...}, with the option-text syntax.\n"
         "\nJSON: {\"format\", \"passes\": [{\"name\", \"summary\", \"constructor\",\n"
         "  \"record\"}]}; with NAME {\"format\", \"name\", \"summary\", \"constructor\",\n"
         "  \"record\", \"fields\": [{\"name\", \"type\", \"default\"}]}. \"record\" is null for a\n"
         "  pass without one; \"default\" is typed as the field is.\n" +
         std::string(kJsonDocument) +
         "\nExit status: 0 success; 2 usage error (unknown flag, format or pass name);\n" +
         kWriteError +
         "Examples:\n"
         "  vorn-gpu-pipelines passes\n"
         "  vorn-gpu-pipelines passes gpu-nvvm-attach-target\n"
         "  vorn-gpu-pipelines passes convert-index-to-quor --format=json\n";
}

std::string toolFooter() {
  return "Exit status: 0 success; 1 pipeline text that does not parse (diff: the pipelines\n"
         "  differ); 2 usage error, or a file or standard input that cannot be read (diff: any\n"
         "  trouble); 4 the output could not be written (a full disk, a closed standard\n"
         "  output), after one line on standard error. Notes on likely mistakes go to standard\n"
         "  error and do not change it.\n"
         "Run 'vorn-gpu-pipelines COMMAND --help' for the arguments, formats and examples of a\n"
         "command.\n";
}

} // namespace tool
} // namespace vgp
