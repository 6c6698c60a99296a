//===- SharedLibrary.h - The framework's one use of the dynamic loader ----===//
#ifndef VORN_LIB_SHAREDLIBRARY_H
#define VORN_LIB_SHAREDLIBRARY_H

#include <string>

namespace vorn {
namespace detail {

/// Opens the shared library at `path`, which must hold a slash (so that the
/// dynamic loader never searches for it), resolving every symbol now and
/// keeping its symbols to itself. Null on failure, with `error` set to the
/// loader's reason on one line.
void *openSharedLibrary(const std::string &path, std::string &error);

/// The address of the symbol `name` of `library`, or null.
void *findSharedLibrarySymbol(void *library, const char *name);

/// Closes a library that openSharedLibrary opened.
void closeSharedLibrary(void *library);

} // namespace detail
} // namespace vorn

#endif
