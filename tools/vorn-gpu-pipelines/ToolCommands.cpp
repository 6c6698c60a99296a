//===- ToolCommands.cpp - The commands of vorn-gpu-pipelines --------------===//
#include "ToolCommands.h"

#include "PipelineJson.h"
#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassOptions.h"
#include "vorn/PassRegistry.h"

#include <nlohmann/json.hpp>

#include <memory>

using nlohmann::ordered_json;

namespace vgp {

namespace {

/// Strings from the command line may hold any bytes: invalid UTF-8 is
/// replaced so that the output is always valid JSON.
void printJson(const ordered_json &value) {
  quor::outs() << value.dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
  quor::outs().flush();
}

std::shared_ptr<const vorn::PassPipelineInfo> findPipeline(quor::StringRef name) {
  std::shared_ptr<const vorn::PassPipelineInfo> info = vorn::PassPipelineInfo::lookup(name);
  if (!info) {
    quor::raw_ostream &errs = quor::errs();
    errs << "error: unknown pipeline ";
    quor::cl::printQuoted(errs, name);
    errs << "; 'vorn-gpu-pipelines list' shows the registered ones\n";
    errs.flush();
  }
  return info;
}

/// A pipeline named on the command line, split into name and option text.
struct PipelineRequest {
  quor::StringRef name;
  quor::StringRef options;
  std::shared_ptr<const vorn::PassPipelineInfo> info;
  int failure = kSuccess;
};

PipelineRequest resolvePipeline(const std::string &text) {
  PipelineRequest request;
  if (quor::failed(vorn::splitPipelineText(text, request.name, request.options, quor::errs()))) {
    request.failure = kRejectedInput;
    return request;
  }
  request.info = findPipeline(request.name);
  if (!request.info)
    request.failure = kUsageError;
  return request;
}

std::string printToString(const vorn::detail::PassOptions::OptionBase &option,
                          bool initial) {
  std::string text;
  quor::raw_string_ostream os(text);
  if (initial)
    option.printInitialValue(os);
  else
    option.print(os);
  return text;
}

std::string typeName(const quor::cl::Option &option) {
  if (option.getNumOccurrencesFlag() == quor::cl::ZeroOrMore)
    return "list<" + option.ValueStr.str() + ">";
  return option.ValueStr.str();
}

} // namespace

int listPipelines(OutputFormat format) {
  std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> all =
      vorn::PassPipelineInfo::getAll();
  if (format == OutputFormat::Json) {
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
  info->withOptions([&](const vorn::detail::PassOptions &record) {
    for (const vorn::detail::PassOptions::OptionBase *option : record.getOptions()) {
      const quor::cl::Option &line = *option->getOption();
      std::string initial = printToString(*option, /*initial=*/true);
      options.push_back({{"name", line.ArgStr.str()},
                         {"type", typeName(line)},
                         {"initial", initial},
                         {"description", line.HelpStr.str()}});
      os << line.ArgStr << " (" << typeName(line) << ", initial: "
         << (initial.empty() ? std::string("none") : initial) << ")\n    " << line.HelpStr
         << '\n';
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

int printPipeline(const std::string &pipeline) {
  PipelineRequest request = resolvePipeline(pipeline);
  if (request.failure != kSuccess)
    return request.failure;
  std::string printed;
  bool parsed = false;
  request.info->withOptions([&](const vorn::detail::PassOptions &defaults) {
    // The registry hands every handler a fresh record of its own, so the
    // handler may read the option text into it before printing it.
    auto &record = const_cast<vorn::detail::PassOptions &>(defaults);
    if (quor::failed(record.parseFromString(request.options, quor::errs())))
      return;
    quor::raw_string_ostream os(printed);
    os << request.name << '{';
    record.print(os);
    os << "}\n";
    parsed = true;
  });
  if (!parsed)
    return kRejectedInput;
  quor::outs() << printed;
  quor::outs().flush();
  return kSuccess;
}

int buildPipeline(const std::string &pipeline, OutputFormat format) {
  PipelineRequest request = resolvePipeline(pipeline);
  if (request.failure != kSuccess)
    return request.failure;
  vorn::OpPassManager manager("builtin.module");
  auto reportError = [](const quor::Twine &message) {
    quor::errs() << "error: ";
    message.print(quor::errs());
    quor::errs() << '\n';
    return quor::failure();
  };
  if (quor::failed(request.info->addToPipeline(manager, request.options, reportError)))
    return kRejectedInput;
  if (format == OutputFormat::Json) {
    ordered_json dump = {{"pipeline", request.name.str()}, {"options", request.options.str()}};
    ordered_json tree = passManagerToJson(manager);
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
