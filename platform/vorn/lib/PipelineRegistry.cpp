//===- PipelineRegistry.cpp - Pipelines registered by name ----------------===//
#include "vorn/PipelineRegistry.h"

#include "OptionTextScanner.h"
#include "PipelineTextBytes.h"
#include "RegistrationStage.h"
#include "quor/CommandLine.h"
#include "vorn/PipelineText.h"

#include <map>
#include <mutex>

using quor::LogicalResult;
using quor::StringRef;

namespace vorn {

namespace {

// Keeps named pipelines in one process-wide table guarded by a mutex, and turns a name with option
// text into passes on a manager. Registration writes straight to the table unless a registration
// stage is current; then the pipeline waits in the stage, and commitPipelines enters a whole batch
// under one lock. Lookups return shared pointers, so an entry outlives its replacement for whoever
// still holds it. A pipeline with a typed path reads its options into a record and builds from
// that, while one without hands the raw text to its builder.
struct PipelineRegistry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const PassPipelineInfo>, std::less<>> entries;
};

/// Built on first use, so nothing runs when the library is loaded.
PipelineRegistry &getRegistry() {
  static PipelineRegistry registry;
  return registry;
}

/// With the registry's lock held.
std::shared_ptr<const PassPipelineInfo> findLocked(PipelineRegistry &registry, StringRef name) {
  // The map's transparent comparator lets a view be searched for without building a std::string
  // key.
  auto found = registry.entries.find(name.view());
  return found == registry.entries.end() ? nullptr : found->second;
}

} // namespace

PassPipelineInfo::PassPipelineInfo(StringRef argument, StringRef description,
                                   const PassRegistryFunction &builder,
                                   PassOptionsFunction optionsHandler, TypedPipeline typed)
    : argument(argument.str()), description(description.str()), builder(builder),
      optionsHandler(std::move(optionsHandler)), typed(std::move(typed)) {}

LogicalResult PassPipelineInfo::addToPipeline(
    OpPassManager &manager, StringRef options,
    quor::function_ref<LogicalResult(const quor::Twine &)> errorHandler) const {
  return builder(manager, options, errorHandler);
}

void PassPipelineInfo::withOptions(
    quor::function_ref<void(const detail::PassOptions &)> handler) const {
  optionsHandler(handler);
}

OwnedPassOptions PassPipelineInfo::createDefaultOptions() const {
  // Null is how callers learn that the pipeline has no typed path, so the option text has to go to
  // the builder instead.
  if (!hasTypedPath())
    return nullptr;
  return typed.createOptions();
}

OwnedPassOptions PassPipelineInfo::parseOptions(StringRef options,
                                                quor::raw_ostream &errorStream) const {
  OwnedPassOptions record = createDefaultOptions();
  if (!record) {
    errorStream << "error: pipeline '" << argument << "' has no options record to read into\n";
    return record;
  }
  // A record that failed to parse is dropped, so null is the one failure signal and a half-read
  // record never reaches buildFromOptions.
  if (failed(record->parseFreshFromString(options, errorStream)))
    record.reset();
  return record;
}

void PassPipelineInfo::buildFromOptions(OpPassManager &manager,
                                        const detail::PassOptions &record) const {
  // Needs a pipeline with a typed path, and a record of the kind its createDefaultOptions makes.
  typed.build(manager, record);
}

LogicalResult PassPipelineInfo::addToPipeline(OpPassManager &manager, StringRef options,
                                              quor::raw_ostream &errorStream) const {
  // Without a typed path the builder reports through a callback, which writes each message as its
  // own line: "bad value" comes out as "error: bad value".
  if (!hasTypedPath())
    return addToPipeline(manager, options, [&](const quor::Twine &message) {
      errorStream << "error: ";
      message.print(errorStream);
      errorStream << '\n';
      return quor::failure();
    });
  // Options are read in full before anything is built, so a parse failure leaves the manager
  // untouched.
  OwnedPassOptions record = parseOptions(options, errorStream);
  if (!record)
    return quor::failure();
  buildFromOptions(manager, *record);
  return quor::success();
}

std::shared_ptr<const PassPipelineInfo> PassPipelineInfo::lookup(StringRef name) {
  PipelineRegistry &registry = getRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return findLocked(registry, name);
}

// A snapshot in name order: later registrations don't change it, and callers walk it without
// holding the lock.
std::vector<std::shared_ptr<const PassPipelineInfo>> PassPipelineInfo::getAll() {
  PipelineRegistry &registry = getRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::vector<std::shared_ptr<const PassPipelineInfo>> all;
  all.reserve(registry.entries.size());
  for (const auto &entry : registry.entries)
    all.push_back(entry.second);
  return all;
}

void registerPassPipeline(StringRef argument, StringRef description,
                          const PassRegistryFunction &function,
                          PassOptionsFunction optionsHandler) {
  registerPassPipeline(argument, description, function, std::move(optionsHandler), TypedPipeline());
}

void registerPassPipeline(StringRef argument, StringRef description,
                          const PassRegistryFunction &function, PassOptionsFunction optionsHandler,
                          TypedPipeline typed) {
  auto info = std::make_shared<PassPipelineInfo>(argument, description, function,
                                                 std::move(optionsHandler), std::move(typed));
  PipelineRegistry &registry = getRegistry();
  if (detail::RegistrationStage *stage = detail::currentStage()) {
    // Done before the info is shared, since the table and the lookups hand it out only as const.
    detail::setPipelineOrigin(*info, stage->origin);
    std::string taken;
    {
      std::lock_guard<std::mutex> lock(registry.mutex);
      // The callback uses findLocked because the mutex is already held and isn't recursive;
      // PassPipelineInfo::lookup would lock it again.
      taken = detail::describeTakenForPipeline(
          argument, stage->origin, [&](StringRef name) { return findLocked(registry, name); },
          stage);
    }
    // A taken name is not staged. The stage keeps its first error, and later ones are dropped.
    if (taken.empty())
      stage->pipelines.push_back(std::move(info));
    else if (stage->error.empty())
      stage->error = std::move(taken);
    return;
  }
  // The entry replaced is released only after the lock: its callbacks may
  // own state whose destruction uses the registry again.
  std::shared_ptr<const PassPipelineInfo> replaced;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Creates an empty slot for a new name. For a name already registered, the latest registration
    // wins.
    std::shared_ptr<const PassPipelineInfo> &slot = registry.entries[argument.str()];
    replaced = std::move(slot);
    slot = std::move(info);
  }
}

namespace detail {

void setPipelineOrigin(PassPipelineInfo &info, const RegistrationOrigin &origin) {
  info.origin = origin;
}

// The check and the inserts share one lock, so no other registration can come between them. If the
// check fails, nothing is entered. The check must look names up through the finder it is given, as
// calling lookup would lock the mutex again.
LogicalResult commitPipelines(const std::vector<std::shared_ptr<const PassPipelineInfo>> &pipelines,
                              quor::function_ref<LogicalResult(PipelineFinder registered)> check) {
  PipelineRegistry &registry = getRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (failed(check([&](StringRef name) { return findLocked(registry, name); })))
    return quor::failure();
  for (const std::shared_ptr<const PassPipelineInfo> &pipeline : pipelines)
    registry.entries[pipeline->getPassArgument().str()] = pipeline;
  return quor::success();
}

} // namespace detail

// Splits NAME or NAME{options} into views of the text, so both are valid only as long as the text
// is. For "a-b {x=1} # c" the name is bytes 0 to 2, the brace is at 4, the options are bytes 5 to
// 7, and the trailing comment is skipped.
LogicalResult splitPipelineText(StringRef text, StringRef &name, StringRef &options,
                                quor::raw_ostream &errorStream) {
  auto fail = [&](size_t offset, const quor::Twine &message) {
    quor::cl::printErrorAt(errorStream, text, offset, message);
    return quor::failure();
  };
  const size_t size = text.size();
  size_t pos = detail::skipSpaceAndComments(text, 0);
  const size_t nameStart = pos;
  while (pos < size && !detail::endsPipelineName(text[pos]))
    ++pos;
  if (pos == nameStart)
    return fail(nameStart, "expected a pipeline name");
  name = text.substr(nameStart, pos - nameStart);
  // Without a group the options are an empty view placed just after the name, still pointing into
  // the text.
  options = text.substr(pos, 0);
  pos = detail::skipSpaceAndComments(text, pos);
  if (pos < size && text[pos] == '{') {
    size_t optionsStart = ++pos;
    if (detail::ScanError error = detail::scanPiece(text, pos, detail::StopAt::GroupEnd))
      return fail(error.offset, error.describe());
    options = text.substr(optionsStart, pos - optionsStart);
    pos = detail::skipSpaceAndComments(text, pos + 1); // past the closing brace
  }
  // After the optional group only white space and comments may remain, so a second element or a
  // comma is refused here.
  if (pos < size)
    return fail(pos, "unexpected text after the pipeline; write NAME or NAME{options}");
  return quor::success();
}

LogicalResult parsePassPipeline(StringRef text, OpPassManager &manager,
                                quor::raw_ostream &errorStream) {
  PipelineTextError error;
  // The text is read into a scratch manager and appended only on success, so a failure leaves the
  // caller's manager as it was.
  if (succeeded(readPipelineTextInto(text, manager, error)))
    return quor::success();
  // One write, so that reports from several threads do not interleave.
  std::string report;
  quor::raw_string_ostream os(report);
  quor::cl::printErrorAtPlace(os, text, error.offset, error.message);
  os.flush();
  errorStream << report;
  errorStream.flush();
  return quor::failure();
}

} // namespace vorn
