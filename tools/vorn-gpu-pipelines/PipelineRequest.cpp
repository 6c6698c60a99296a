//===- PipelineRequest.cpp - A pipeline named on the command line ---------===//
#include "PipelineRequest.h"

#include "ToolCommands.h"
#include "TypoNotes.h"

#include "quor/CommandLine.h"

using nlohmann::ordered_json;

namespace vgp {

// Turns pipeline text into a registry entry plus option text, then parses those options into a
// record or builds passes from them. resolvePipeline has to succeed first: buildRequest and
// noteLikelyTypos dereference request.info, which stays null whenever request.failure is set.
// Parsing without building goes through withParsedOptions, which lends the record to a callback.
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

PipelineRequest resolvePipeline(const std::string &text) {
  PipelineRequest request;
  // A failed split returns before the lookup, so broken text gets one error and not a second one
  // about an unknown name.
  if (quor::failed(vorn::splitPipelineText(text, request.name, request.options, quor::errs()))) {
    request.failure = kRejectedInput;
    return request;
  }
  request.info = findPipeline(request.name);
  if (!request.info)
    request.failure = kUsageError;
  return request;
}

bool withParsedOptions(const vorn::PassPipelineInfo &info, quor::StringRef options,
                       quor::raw_ostream &errorStream,
                       quor::function_ref<void(const vorn::detail::PassOptions &)> use) {
  // The registry's callback returns nothing, so the outcome leaves through this captured flag; it
  // stays false unless the whole text parsed.
  bool parsed = false;
  info.withOptions([&](const vorn::detail::PassOptions &defaults) {
    // The registry hands every handler a fresh record of its own, so the
    // handler may read the option text into it.
    auto &record = const_cast<vorn::detail::PassOptions &>(defaults);
    // Parsing comes before use, so a caller's callback never sees a half-read record.
    if (quor::failed(record.parseFromString(options, errorStream)))
      return;
    parsed = true;
    use(record);
  });
  return parsed;
}

namespace {

// Returns failure every time, so the code that reports an error can return the result of this call
// directly.
quor::LogicalResult reportError(const quor::Twine &message) {
  quor::errs() << "error: ";
  message.print(quor::errs());
  quor::errs() << '\n';
  return quor::failure();
}

} // namespace

bool buildRequest(const PipelineRequest &request, vorn::OpPassManager &manager) {
  return quor::succeeded(request.info->addToPipeline(manager, request.options, reportError));
}

bool buildSilently(const vorn::PassPipelineInfo &info, quor::StringRef options,
                   vorn::OpPassManager &manager) {
  // The registry's builder reports parse errors to standard error itself, so
  // the text is tried on a record of its own first.
  std::string discarded;
  quor::raw_string_ostream sink(discarded);
  // The callback is empty because only the parse result matters here; the actual build below
  // starts again from the option text.
  if (!withParsedOptions(info, options, sink, [](const vorn::detail::PassOptions &) {}))
    return false;
  return quor::succeeded(info.addToPipeline(manager, options, reportError));
}

void noteLikelyTypos(const PipelineRequest &request) {
  std::string discarded;
  quor::raw_string_ostream sink(discarded);
  // The result is ignored on purpose: text that does not parse never reaches the callback, so it
  // gets no notes, and the parser's message ends in the discarded string.
  withParsedOptions(*request.info, request.options, sink,
                    [&](const vorn::detail::PassOptions &record) {
                      writeTypoNotes(request.name, record, quor::errs());
                    });
  quor::errs().flush();
}

} // namespace vgp
