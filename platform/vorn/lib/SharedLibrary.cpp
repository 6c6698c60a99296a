//===- SharedLibrary.cpp - The framework's one use of the dynamic loader --===//
#include "SharedLibrary.h"

#include <dlfcn.h>

namespace vorn {
namespace detail {

namespace {

/// The loader's last error, on one line.
std::string lastLoaderError() {
  const char *message = dlerror();
  std::string line = message ? message : "unknown error";
  for (char &c : line)
    if (c == '\n' || c == '\r')
      c = ' ';
  return line;
}

} // namespace

void *openSharedLibrary(const std::string &path, std::string &error) {
  if (path.find('/') == std::string::npos) {
    error = "a path without a slash would be searched for";
    return nullptr;
  }
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library)
    error = lastLoaderError();
  return library;
}

void *findSharedLibrarySymbol(void *library, const char *name) { return dlsym(library, name); }

void closeSharedLibrary(void *library) { dlclose(library); }

} // namespace detail
} // namespace vorn
