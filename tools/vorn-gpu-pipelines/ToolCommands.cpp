//===- ToolCommands.cpp - list, options, print and build ------------------===//
#include "ToolCommands.h"

#include "OptionValues.h"
#include "PipelineJson.h"
#include "PipelineRequest.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassOptions.h"
#include "vorn/PassRegistry.h"

#include <nlohmann/json.hpp>

#include <memory>

using nlohmann::ordered_json;

namespace vgp {

// Carries out the list, options, print and build commands on top of the pipeline registry, each
// returning an exit status. print and build share one order: resolve the text, read its options,
// write typo notes, then write the result. print stops at the parsed option record and never asks
// for passes, while build fills a pass manager and shows what was added.
int listPipelines(OutputFormat format) {
  std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> all = vorn::PassPipelineInfo::getAll();
  if (format == OutputFormat::Json) {
    // Made an array explicitly, since a default JSON value is null and an empty registry would
    // then print null instead of [].
    ordered_json pipelines = ordered_json::array();
    for (const auto &info : all)
      pipelines.push_back({{"name", info->getPassArgument().str()},
                           {"description", info->getPassDescription().str()}});
    printJson({{"pipelines", std::move(pipelines)}});
    return kSuccess;
  }
  quor::raw_ostream &os = quor::outs();
  for (const auto &info : all)
    os << info->getPassArgument() << "\n    " << info->getPassDescription() << '\n';
  os.flush();
  return kSuccess;
}

int listOptions(const std::string &name, OutputFormat format) {
  std::shared_ptr<const vorn::PassPipelineInfo> info = findPipeline(name);
  if (!info)
    return kUsageError;
  ordered_json options = ordered_json::array();
  std::string text;
  quor::raw_string_ostream os(text);
  // No option text is parsed into this record, so its values are the initial ones. Both output
  // forms are collected in this single walk, and the format picks one afterwards.
  info->withOptions([&](const vorn::detail::PassOptions &record) {
    for (const OptionBase *option : record.getOptions()) {
      const quor::cl::Option &line = *option->getOption();
      std::string initial = optionInitialText(*option);
      options.push_back({{"name", line.ArgStr.str()},
                         {"type", optionTypeName(*option)},
                         {"initial", initial},
                         {"description", line.HelpStr.str()}});
      // The text form writes "none" for an empty initial value, where the JSON form keeps the
      // empty string.
      os << line.ArgStr << " (" << optionTypeName(*option)
         << ", initial: " << (initial.empty() ? std::string("none") : initial) << ")\n    "
         << line.HelpStr << '\n';
    }
  });
  if (format == OutputFormat::Json) {
    printJson({{"pipeline", info->getPassArgument().str()}, {"options", std::move(options)}});
    return kSuccess;
  }
  quor::outs() << text;
  quor::outs().flush();
  return kSuccess;
}

int printPipeline(const std::string &pipeline, Notes notes) {
  PipelineRequest request = resolvePipeline(pipeline);
  if (request.failure != kSuccess)
    return request.failure;
  // The result is held back in a string so that the notes can be written before it, and nothing
  // reaches standard output if parsing fails.
  std::string printed;
  bool parsed = withParsedOptions(*request.info, request.options, quor::errs(),
                                  [&](const vorn::detail::PassOptions &record) {
                                    quor::raw_string_ostream os(printed);
                                    os << request.name << '{';
                                    record.print(os);
                                    os << "}\n";
                                  });
  if (!parsed)
    return kRejectedInput;
  // noteLikelyTypos parses the option text again on its own record, so it needs only the request.
  if (notes == Notes::Show)
    noteLikelyTypos(request);
  quor::outs() << printed;
  quor::outs().flush();
  return kSuccess;
}

int buildPipeline(const std::string &pipeline, OutputFormat format, Notes notes) {
  PipelineRequest request = resolvePipeline(pipeline);
  if (request.failure != kSuccess)
    return request.failure;
  vorn::OpPassManager manager("builtin.module");
  if (!buildRequest(request, manager))
    return kRejectedInput;
  if (notes == Notes::Show)
    noteLikelyTypos(request);
  if (format == OutputFormat::Json) {
    // The options member is the text as given, not the full set of values that print shows.
    ordered_json dump = {{"pipeline", request.name.str()}, {"options", request.options.str()}};
    ordered_json tree = passManagerToJson(manager);
    // The tree's two members move up beside pipeline and options instead of nesting under another
    // key; ordered_json keeps insertion order, so they come last.
    dump["anchor"] = std::move(tree["anchor"]);
    dump["passes"] = std::move(tree["passes"]);
    printJson(dump);
    return kSuccess;
  }
  vorn::printPassManager(manager, quor::outs());
  quor::outs().flush();
  return kSuccess;
}

} // namespace vgp
