//===- main.cpp - vorn-gpu-pipelines: list, print and build GPU pipelines -===//
#include "ToolCommands.h"

#include "gpu_pipelines/Pipelines.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

namespace {

constexpr const char *kVersion = "vorn-gpu-pipelines " VGP_VERSION;

constexpr const char *kPipelineHelp =
    "NAME or NAME{option text}, e.g. 'gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 opt-level=3}'. "
    "Option text is name=value items separated by spaces; a bare name sets a bool option to "
    "true; {...} groups a value holding spaces; list values are comma-separated.";

CLI::App *addCommand(CLI::App &app, const char *name, const char *description,
                     const char *footer) {
  CLI::App *command = app.add_subcommand(name, description);
  command->set_version_flag("--version", kVersion);
  command->footer(footer);
  return command;
}

void addFormatOption(CLI::App *command, std::string &format) {
  command->add_option("--format", format, "Output format: text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));
}

} // namespace

int main(int argc, char **argv) {
  vorn::gpu::registerGPUToNVVMPipeline();
  vorn::gpu::registerGPUToROCDLPipeline();
  vorn::gpu::registerGPUToXeVMPipeline();

  CLI::App app("Lists, prints and builds the GPU lowering pipelines (NVVM, ROCDL, XeVM).",
               "vorn-gpu-pipelines");
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(1, 1);
  app.footer("Exit status: 0 success, 1 option text that does not parse, 2 usage error.\n"
             "Run 'vorn-gpu-pipelines COMMAND --help' for the options of a command.");

  std::string format = "text";
  std::string pipeline;

  CLI::App *list = addCommand(app, "list", "List the registered pipelines: name and description.",
                              "Example: vorn-gpu-pipelines list --format=json");
  addFormatOption(list, format);

  CLI::App *options = addCommand(
      app, "options",
      "List the options of a pipeline in declaration order: name, type, initial value and "
      "description.",
      "Example: vorn-gpu-pipelines options gpu-lower-to-rocdl-pipeline");
  options->add_option("NAME", pipeline, "Pipeline name, as 'list' shows it")->required();
  addFormatOption(options, format);

  CLI::App *print = addCommand(
      app, "print",
      "Print NAME{...} with every option after the option text is applied; the output is valid "
      "input for 'print' and 'build'. List options still holding their initial elements print "
      "nothing.",
      "Example: vorn-gpu-pipelines print 'gpu-lower-to-xevm-pipeline{zebin-chip=pvc}'");
  print->add_option("PIPELINE", pipeline, kPipelineHelp)->required();

  CLI::App *build = addCommand(
      app, "build",
      "Build the pipeline and print its passes in execution order, as nested text or JSON.",
      "JSON: {\"pipeline\", \"options\", \"anchor\", \"passes\": [{\"pass\", \"constructor\", "
      "\"record\", \"fields\": [{\"name\", \"value\"}]} or {\"anchor\", \"passes\"}]}.\n"
      "Example: vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}' "
      "--format=json");
  build->add_option("PIPELINE", pipeline, kPipelineHelp)->required();
  addFormatOption(build, format);

  // CLI11 reads an unknown command as a stray argument; name it plainly.
  auto isCommand = [&](const std::string &word) {
    for (const CLI::App *command : app.get_subcommands({}))
      if (command->get_name() == word)
        return true;
    return false;
  };
  if (argc > 1 && argv[1][0] != '-' && !isCommand(argv[1])) {
    std::cerr << "error: unknown command '" << argv[1]
              << "'; commands: list, options, print, build (see --help)\n";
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
  if (list->parsed())
    return vgp::listPipelines(outputFormat);
  if (options->parsed())
    return vgp::listOptions(pipeline, outputFormat);
  if (print->parsed())
    return vgp::printPipeline(pipeline);
  return vgp::buildPipeline(pipeline, outputFormat);
}
