//===- main.cpp - vorn-gpu-pipelines: list, build and compare GPU pipelines ===//
#include "CommandHelp.h"
#include "ToolCommands.h"

#include "gpu_pipelines/Pipelines.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

namespace {

constexpr const char *kVersion = "vorn-gpu-pipelines " VGP_VERSION;

constexpr const char *kPipelineHelp = "NAME or NAME{option text}; see the syntax below";

CLI::App *addCommand(CLI::App &app, const char *name, const char *description,
                     const std::string &footer) {
  CLI::App *command = app.add_subcommand(name, description);
  command->set_version_flag("--version", kVersion);
  command->footer(footer);
  return command;
}

void addFormatOption(CLI::App *command, std::string &format) {
  command->add_option("--format", format, "Output format: text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));
}

void addQuietFlag(CLI::App *command, bool &quiet) {
  command->add_flag("-q,--quiet", quiet, "Write no notes on likely typos to standard error");
}

} // namespace

int main(int argc, char **argv) {
  vorn::gpu::registerGPUToNVVMPipeline();
  vorn::gpu::registerGPUToROCDLPipeline();
  vorn::gpu::registerGPUToXeVMPipeline();

  CLI::App app("Lists, builds, explains, compares and fingerprints the GPU lowering pipelines "
               "(NVVM, ROCDL, XeVM).",
               "vorn-gpu-pipelines");
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(1, 1);
  app.footer(vgp::toolFooter());

  std::string format = "text";
  std::string pipeline;
  std::string secondPipeline;
  std::string optionName;
  bool quiet = false;
  bool canonical = false;

  CLI::App *list = addCommand(app, "list", "List the registered pipelines: name and description.",
                              vgp::listFooter());
  addFormatOption(list, format);

  CLI::App *options = addCommand(
      app, "options",
      "List the options of a pipeline in declaration order: name, type, initial value and "
      "description.",
      vgp::optionsFooter());
  options->add_option("NAME", pipeline, "Pipeline name, as 'list' shows it")->required();
  addFormatOption(options, format);

  CLI::App *print = addCommand(
      app, "print",
      "Print NAME{...} with every option after the option text is applied; the output is valid "
      "pipeline text.",
      vgp::printFooter());
  print->add_option("PIPELINE", pipeline, kPipelineHelp)->required();
  addQuietFlag(print, quiet);

  CLI::App *build = addCommand(
      app, "build",
      "Build the pipeline and print its passes in execution order, as nested text or JSON.",
      vgp::buildFooter());
  build->add_option("PIPELINE", pipeline, kPipelineHelp)->required();
  addFormatOption(build, format);
  addQuietFlag(build, quiet);

  CLI::App *explain = addCommand(
      app, "explain",
      "Show every step and record field that one option reaches, and whether it changes which "
      "passes run.",
      vgp::explainFooter());
  explain->add_option("PIPELINE", pipeline, kPipelineHelp)->required();
  explain->add_option("OPTION", optionName, "Option name, as 'options NAME' shows it")->required();
  addFormatOption(explain, format);
  addQuietFlag(explain, quiet);

  CLI::App *diff = addCommand(
      app, "diff",
      "Show the differences between two built pipelines step by step: steps removed, added, "
      "and record fields that differ.",
      vgp::diffFooter());
  diff->add_option("PIPELINE_A", pipeline, kPipelineHelp)->required();
  diff->add_option("PIPELINE_B", secondPipeline, kPipelineHelp)->required();
  addFormatOption(diff, format);
  addQuietFlag(diff, quiet);

  CLI::App *fingerprint =
      addCommand(app, "fingerprint",
                 "Print the SHA-256 fingerprint of the built pipeline: a stable key for caches.",
                 vgp::fingerprintFooter());
  fingerprint->add_option("PIPELINE", pipeline, kPipelineHelp)->required();
  addFormatOption(fingerprint, format);
  fingerprint
      ->add_flag("--canonical", canonical,
                 "Write the canonical form that is digested instead of the digest")
      ->excludes("--format");
  addQuietFlag(fingerprint, quiet);

  // CLI11 reads an unknown command as a stray argument; name it plainly.
  std::string commandNames;
  bool isCommand = false;
  for (const CLI::App *command : app.get_subcommands({})) {
    commandNames += (commandNames.empty() ? "" : ", ") + command->get_name();
    isCommand = isCommand || (argc > 1 && command->get_name() == argv[1]);
  }
  if (argc > 1 && argv[1][0] != '-' && !isCommand) {
    std::cerr << "error: unknown command '" << argv[1] << "'; commands: " << commandNames
              << " (see --help)\n";
    return vgp::kUsageError;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &error) {
    int status = app.exit(error);
    return status == 0 ? vgp::kSuccess : vgp::kUsageError;
  }

  vgp::OutputFormat outputFormat =
      format == "json" ? vgp::OutputFormat::Json : vgp::OutputFormat::Text;
  vgp::Notes notes = quiet ? vgp::Notes::Quiet : vgp::Notes::Show;
  if (list->parsed())
    return vgp::listPipelines(outputFormat);
  if (options->parsed())
    return vgp::listOptions(pipeline, outputFormat);
  if (print->parsed())
    return vgp::printPipeline(pipeline, notes);
  if (explain->parsed())
    return vgp::explainOption(pipeline, optionName, outputFormat, notes);
  if (diff->parsed())
    return vgp::diffPipelines(pipeline, secondPipeline, outputFormat, notes);
  if (fingerprint->parsed())
    return vgp::fingerprintPipeline(
        pipeline, outputFormat,
        canonical ? vgp::FingerprintOutput::CanonicalForm : vgp::FingerprintOutput::Digest, notes);
  return vgp::buildPipeline(pipeline, outputFormat, notes);
}
