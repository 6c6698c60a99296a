//===- ExpectedExports.cpp - The symbols the pipeline list implies --------===//
//
// Prints, one a line, what libgpu_pipelines must export for the pipelines of
// gpu_pipelines/PipelineList.h: for each, its options record's constructor,
// vtable, VTT and type info, its builder, its registration function and its
// listing; and once, the function that registers them all. check-exports.sh
// compares that with what the built library exports, so any other export is
// a leak and a missing one a fault of the export map. Function and data names come from the library's own dynamic
// symbols, at the addresses the list gives; record names from their types.
//
// Built as position-independent code, so that every address of the library
// is reached through the global offset table and is the library's own, not
// a copy or a stub in this program.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

std::string demangled(const char *mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void *)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string();
}

/// The demangled name of the library symbol that starts at `address`, or
/// empty when `address` is not the start of an exported symbol of the
/// library.
std::string exportedSymbolAt(const void *address, const void *libraryAddress) {
  Dl_info found;
  Dl_info library;
  if (dladdr(address, &found) == 0 || dladdr(libraryAddress, &library) == 0 ||
      found.dli_saddr != address || !found.dli_sname || found.dli_fbase != library.dli_fbase)
    return std::string();
  return demangled(found.dli_sname);
}

bool failed = false;

void print(const std::string &symbol, const char *what, const char *pipeline) {
  if (symbol.empty()) {
    std::fprintf(stderr, "error: the %s of %s is not an exported symbol of the library\n", what,
                 pipeline);
    failed = true;
    return;
  }
  std::printf("%s\n", symbol.c_str());
}

template <typename Pipeline> void printExpectedExports() {
  const vorn::gpu::PipelineListing &listing = Pipeline::listing;
  // Any one address inside the library tells which image it is.
  const void *library = reinterpret_cast<const void *>(listing.registerPipeline);

  const std::string record = demangled(typeid(typename Pipeline::Record).name());
  const std::string unqualified = record.substr(record.rfind("::") + 2);
  for (const char *special : {"vtable for ", "VTT for ", "typeinfo for ", "typeinfo name for "})
    print(special + record, "record", listing.name);
  print(record + "::" + unqualified + "()", "constructor", listing.name);

  print(exportedSymbolAt(reinterpret_cast<const void *>(Pipeline::build), library), "builder",
        listing.name);
  print(exportedSymbolAt(library, library), "registration function", listing.name);
  print(exportedSymbolAt(&listing, library), "listing", listing.name);
}

} // namespace

int main() {
  vorn::gpu::forEachPipeline([](auto pipeline) { printExpectedExports<decltype(pipeline)>(); });
  const void *library =
      reinterpret_cast<const void *>(vorn::gpu::LibraryPipelines::listings[0]->registerPipeline);
  print(exportedSymbolAt(reinterpret_cast<const void *>(&vorn::gpu::registerLibraryPipelines),
                         library),
        "registration of every pipeline", "the library");
  return failed ? 1 : 0;
}
