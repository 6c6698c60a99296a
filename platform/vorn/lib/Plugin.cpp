//===- Plugin.cpp - Pipelines and passes from a shared library ------------===//
//
// The loader: it finds the file the caller named (never a search path),
// opens it through SharedLibrary.h, reads the descriptor's interface version
// first, runs the registration function with a stage of this thread taking
// every registration, and commits the stage whole. A plugin that fails is
// closed again, after everything it registered has been dropped.
//
//===----------------------------------------------------------------------===//
#include "vorn/Plugin.h"

#include "RegistrationStage.h"
#include "SharedLibrary.h"
#include "vorn/PassRegistry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

using quor::LogicalResult;
using quor::StringRef;

namespace vorn {

namespace {

struct LoadedFile {
  dev_t device;
  ino_t inode;
  LoadedPlugin plugin;
};

/// Every plugin loaded, in load order. Loads hold the mutex throughout, so
/// that two loads of one file cannot both register; it is recursive so that
/// a registration function may ask for loadedPlugins().
struct PluginRegistry {
  std::recursive_mutex mutex;
  std::vector<LoadedFile> files;
};

/// Built on first use, so nothing runs when the library is loaded.
PluginRegistry &plugins() {
  static PluginRegistry registry;
  return registry;
}

std::string oneLine(std::string text) {
  for (char &c : text)
    if (c == '\n' || c == '\r')
      c = ' ';
  return text;
}

/// `path` for a message: control bytes written as \xNN, so that the message
/// stays one line and shows a path that holds them as it is.
std::string shownPath(StringRef path) {
  static constexpr char hexDigits[] = "0123456789abcdef";
  std::string shown;
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += hexDigits[byte >> 4];
      shown += hexDigits[byte & 0xF];
    }
  }
  return shown;
}

/// The reason for an error of `stat` or `realpath`.
std::string describeFileError(int error) {
  switch (error) {
  case ENOENT:
    return "no such file";
  case EACCES:
    return "permission denied";
  case ENOTDIR:
    return "a component of the path is not a directory";
  default:
    return oneLine(std::strerror(error));
  }
}

/// Calls the plugin's `function`, which belongs to code the framework does
/// not control. The framework itself neither throws nor catches; but a
/// plugin written in C++ may let an exception out of its registration, and
/// one that crossed into the host would unwind through the loader with the
/// stage installed and the library half used. So the loader boundary is the
/// one place the framework catches: any exception counts as the plugin's
/// failure, named in the message, and the load is undone.
template <typename Result, typename Function>
bool callPlugin(Function function, Result &result, std::string &thrown) {
  try {
    result = function();
    return true;
  } catch (const std::exception &exception) {
    thrown = oneLine(exception.what());
  } catch (...) {
    thrown.clear();
  }
  return false;
}

std::string describeThrown(StringRef what, const std::string &thrown) {
  return what.str() + " threw an exception" + (thrown.empty() ? "" : ": " + thrown);
}

/// The names of what `stage` holds, sorted.
void listStaged(const detail::RegistrationStage &stage, LoadedPlugin &plugin) {
  for (const std::shared_ptr<const PassPipelineInfo> &pipeline : stage.pipelines)
    plugin.pipelines.push_back(pipeline->getPassArgument().str());
  plugin.passes = detail::stagedPassNames(stage);
  std::sort(plugin.pipelines.begin(), plugin.pipelines.end());
  std::sort(plugin.passes.begin(), plugin.passes.end());
}

} // namespace

LogicalResult loadPlugin(StringRef path, std::string &error, LoadedPlugin *loaded) {
  const std::string given = path.str();
  auto fail = [&](const std::string &reason) {
    error = "cannot load plugin '" + shownPath(given) + "': " + reason;
    return quor::failure();
  };
  if (given.empty())
    return fail("no path given");
  // The system would read the path only up to the byte: another file.
  if (given.find('\0') != std::string::npos)
    return fail("the path holds a NUL byte");
  if (detail::currentStage())
    return fail("a plugin cannot load another while it registers");
  // Only the file named: a path without a slash is a file in the working
  // directory, never a name for the loader to search for.
  const std::string named = given.find('/') == std::string::npos ? "./" + given : given;
  struct stat file;
  if (stat(named.c_str(), &file) != 0)
    return fail(describeFileError(errno));
  if (!S_ISREG(file.st_mode))
    return fail("not a regular file");
  std::unique_ptr<char, void (*)(void *)> resolved(realpath(named.c_str(), nullptr), &std::free);
  if (!resolved)
    return fail(describeFileError(errno));
  const std::string canonical = resolved.get();

  PluginRegistry &registry = plugins();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  for (const LoadedFile &earlier : registry.files)
    if (earlier.device == file.st_dev && earlier.inode == file.st_ino) {
      if (loaded)
        *loaded = earlier.plugin;
      return quor::success();
    }

  // What the library registers as it is opened (from a static object's
  // constructor) is staged too, and refused: a plugin registers in its
  // registration function, where the load can still be undone.
  auto loadTimeStage = std::make_unique<detail::RegistrationStage>(RegistrationOrigin());
  detail::setCurrentStage(loadTimeStage.get());
  std::string reason;
  void *library = detail::openSharedLibrary(canonical, reason);
  detail::setCurrentStage(nullptr);
  const bool registeredWhenOpened = !loadTimeStage->passes.empty() ||
                                    !loadTimeStage->pipelines.empty() ||
                                    !loadTimeStage->error.empty();
  loadTimeStage.reset();
  if (!library) {
    // The loader's message starts with the path, which ours already names.
    const std::string prefix = canonical + ": ";
    if (StringRef(reason).startswith(prefix))
      reason.erase(0, prefix.size());
    return fail("not a shared library that can be loaded: " + reason);
  }
  // Every failure from here closes the library again, after the stage (and
  // with it any code of the plugin's that it holds) is gone.
  std::unique_ptr<detail::RegistrationStage> stage;
  // `why` by value: it may be the stage's, which is gone before the message is made.
  auto refuse = [&](std::string why) { // NOLINT(performance-unnecessary-value-param)
    stage.reset();
    detail::closeSharedLibrary(library);
    return fail(why);
  };

  if (registeredWhenOpened)
    return refuse("it registers when it is opened, outside its registration function");
  auto entryPoint = reinterpret_cast<VornPluginEntryPoint>(
      detail::findSharedLibrarySymbol(library, VORN_PLUGIN_ENTRY_POINT));
  if (!entryPoint)
    return refuse("it has no entry point " VORN_PLUGIN_ENTRY_POINT);
  const VornPluginDescriptor *descriptor = nullptr;
  std::string thrown;
  if (!callPlugin(entryPoint, descriptor, thrown))
    return refuse(describeThrown("its entry point", thrown));
  if (!descriptor)
    return refuse("its entry point returned no descriptor");
  // The version first: a descriptor of another version may have other
  // members after it.
  if (descriptor->interfaceVersion != VORN_PLUGIN_INTERFACE_VERSION)
    return refuse("it was built for plugin interface version " +
                  std::to_string(descriptor->interfaceVersion) + "; this framework takes version " +
                  std::to_string(VORN_PLUGIN_INTERFACE_VERSION));
  if (!descriptor->name || !*descriptor->name)
    return refuse("its descriptor has no name");
  if (!descriptor->version)
    return refuse("its descriptor has no version");
  if (!descriptor->registerPlugin)
    return refuse("its descriptor has no registration function");
  RegistrationOrigin origin{oneLine(descriptor->name), oneLine(descriptor->version)};
  for (const LoadedFile &earlier : registry.files)
    if (earlier.plugin.name == origin.plugin)
      return refuse("a plugin named '" + origin.plugin + "' is already loaded, from '" +
                    earlier.plugin.path + "'");

  stage = std::make_unique<detail::RegistrationStage>(origin);
  detail::setCurrentStage(stage.get());
  bool registered = false;
  const bool returned = callPlugin(descriptor->registerPlugin, registered, thrown);
  detail::setCurrentStage(nullptr);
  if (!returned)
    return refuse(describeThrown("its registration function", thrown));
  if (!stage->error.empty())
    return refuse(stage->error);
  if (!registered)
    return refuse("its registration function reported failure");

  LoadedFile entry{file.st_dev, file.st_ino, LoadedPlugin()};
  entry.plugin.path = canonical;
  entry.plugin.name = origin.plugin;
  entry.plugin.version = origin.version;
  listStaged(*stage, entry.plugin);
  std::string clash;
  if (failed(detail::commitStage(*stage, clash)))
    return refuse(clash);
  // The library stays open for the life of the process: the registries now
  // hold its code.
  if (loaded)
    *loaded = entry.plugin;
  registry.files.push_back(std::move(entry));
  return quor::success();
}

std::vector<LoadedPlugin> loadedPlugins() {
  PluginRegistry &registry = plugins();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  std::vector<LoadedPlugin> all;
  all.reserve(registry.files.size());
  for (const LoadedFile &file : registry.files)
    all.push_back(file.plugin);
  return all;
}

} // namespace vorn
