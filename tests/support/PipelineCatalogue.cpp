//===- PipelineCatalogue.cpp - What tests state about the library's pipelines ===//
#include "PipelineCatalogue.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace vgp_catalogue {

namespace {

// The map finds facts by name, while the vector keeps one entry per registration, so a name
// registered twice still shows twice.
struct RegisteredFacts {
  std::map<std::string, PipelineTestFacts, std::less<>> byName;
  std::vector<std::string> names;
};

/// Filled while the test binary starts, before any test runs.
RegisteredFacts &registeredFacts() {
  // Constructed on first use, so static objects in other source files can register facts whatever
  // order they are initialised in.
  static RegisteredFacts facts;
  return facts;
}

bool startsWith(const std::string &text, const std::string &prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string &text, const std::string &suffix) {
  // The size check comes first because the unsigned subtraction would wrap round for a text
  // shorter than the suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

void registerTestFacts(const char *name, PipelineTestFacts facts) {
  RegisteredFacts &registered = registeredFacts();
  registered.names.emplace_back(name);
  // For a repeated name emplace keeps the first facts and drops the new ones.
  registered.byName.emplace(name, std::move(facts));
}

const PipelineTestFacts *findTestFacts(quor::StringRef name) {
  const RegisteredFacts &registered = registeredFacts();
  auto found = registered.byName.find(std::string(name.data(), name.size()));
  // Map nodes do not move, so the pointer survives later registrations.
  return found == registered.byName.end() ? nullptr : &found->second;
}

std::vector<std::string> namesWithTestFacts() { return registeredFacts().names; }

std::string idFromRecordName(const std::type_info &record) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free; if it fails, the mangled name
  // is used.
  std::unique_ptr<char, void (*)(void *)> demangled(
      abi::__cxa_demangle(record.name(), nullptr, nullptr, &status), std::free);
  std::string id = status == 0 && demangled ? demangled.get() : record.name();
  const size_t scope = id.rfind("::");
  if (scope != std::string::npos)
    id.erase(0, scope + 2);
  const std::string prefix = "GPUTo";
  const std::string suffix = "PipelineOptions";
  // Strictly longer, so the id cannot become empty: GPUToPipelineOptions has 20 characters,
  // exactly 5 + 15, and stays whole.
  if (startsWith(id, prefix) && endsWith(id, suffix) && id.size() > prefix.size() + suffix.size())
    id = id.substr(prefix.size(), id.size() - prefix.size() - suffix.size());
  return id;
}

void registerAllPipelines() {
  for (const vorn::gpu::PipelineListing *pipeline : vorn::gpu::LibraryPipelines::listings)
    pipeline->registerPipeline();
}

} // namespace vgp_catalogue
