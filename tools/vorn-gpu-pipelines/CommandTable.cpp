//===- CommandTable.cpp - The commands of vorn-gpu-pipelines, as data -----===//
#include "CommandTable.h"

#include "CommandHelp.h"

#include <iterator>

namespace vgp {
namespace tool {

namespace {

using Target = PositionalArgument::Target;

constexpr const char *kPipelineHelp =
    "Pipeline text (NAME, NAME{option text}, a, b, OP(...)), - for standard input or @PATH "
    "for a file; see below";

const PositionalArgument kNameArgument[] = {
    {"NAME", "Pipeline name, as 'list' shows it", Target::PipelineName, true}};
const PositionalArgument kPipelineArgument[] = {
    {"PIPELINE", kPipelineHelp, Target::Pipeline, true}};
const PositionalArgument kExplainArguments[] = {
    {"PIPELINE", kPipelineHelp, Target::Pipeline, true},
    {"OPTION", "Option name, as 'options NAME' shows it", Target::Option, true}};
const PositionalArgument kDiffArguments[] = {{"PIPELINE_A", kPipelineHelp, Target::Pipeline, true},
                                             {"PIPELINE_B", kPipelineHelp, Target::Pipeline, true}};
const PositionalArgument kPassArgument[] = {
    {"NAME", "Pass name, as 'passes' lists it; without it, every pass", Target::Pass, false}};

const CommandEntry kCommands[] = {
    {"list", "List the registered pipelines: name and description.", listFooter, runList, nullptr,
     0, true, false, false},
    {"options",
     "List the options of a pipeline in declaration order: name, type, initial value and "
     "description.",
     optionsFooter, runOptions, kNameArgument, std::size(kNameArgument), true, false, false},
    {"print",
     "Print pipeline text in its canonical form: each pipeline as NAME{...} with every option "
     "after the option text is applied, each pass with all its fields; the output is valid "
     "pipeline text.",
     printFooter, runPrint, kPipelineArgument, std::size(kPipelineArgument), true, true, false},
    {"build", "Build the pipeline and print its passes in execution order, as nested text or JSON.",
     buildFooter, runBuild, kPipelineArgument, std::size(kPipelineArgument), true, true, false},
    {"explain",
     "Show every step and record field that one option reaches, and whether it changes which "
     "passes run.",
     explainFooter, runExplain, kExplainArguments, std::size(kExplainArguments), true, true, false},
    {"diff",
     "Show the differences between two built pipelines step by step: steps removed, added, and "
     "record fields that differ.",
     diffFooter, runDiff, kDiffArguments, std::size(kDiffArguments), true, true, false},
    {"fingerprint", "Print the SHA-256 fingerprint of the built pipeline: a stable key for caches.",
     fingerprintFooter, runFingerprint, kPipelineArgument, std::size(kPipelineArgument), true, true,
     true},
    {"passes",
     "List the pass library: each pass with its summary, constructor and record; with NAME, its "
     "fields with type and default.",
     passesFooter, runPasses, kPassArgument, std::size(kPassArgument), true, false, false},
};

} // namespace

quor::ArrayRef<CommandEntry> commandTable() {
  return quor::ArrayRef<CommandEntry>(kCommands, std::size(kCommands));
}

const CommandEntry *findCommand(const std::string &name) {
  for (const CommandEntry &command : commandTable())
    if (name == command.name)
      return &command;
  return nullptr;
}

} // namespace tool
} // namespace vgp
