//===- LastResort.cpp - A run of the tool that an exception cut short -----===//
#include "LastResort.h"

#include "ExitStatus.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"

#include <exception>
#include <new>
#include <string>
#include <unistd.h>

namespace vgp {
namespace tool {

namespace {

constexpr const char kOutOfMemory[] = "error: out of memory\n";
constexpr const char kInternalError[] = "error: internal error\n";

/// Where the terminate handler reports; set before it is installed.
std::FILE *terminateReports = nullptr;

void writeLine(std::FILE *errors, const char *line) {
  std::fputs(line, errors);
  std::fflush(errors);
}

/// The report of an exception other than std::bad_alloc; plain when even
/// wording it runs out of memory.
void reportInternalError(std::FILE *errors, const char *what) {
  try {
    std::string line = "error: internal error: ";
    quor::raw_string_ostream os(line);
    quor::cl::printEscaped(os, what);
    line += '\n';
    writeLine(errors, line.c_str());
  } catch (...) {
    writeLine(errors, kInternalError);
  }
}

/// An exception that no catch can reach: one thrown where none may be (a
/// destructor of the JSON library allocates, and runs out of memory while
/// an earlier std::bad_alloc unwinds), or one thrown while another is in
/// flight. The process ends here, before any of its output was written.
[[noreturn]] void endOnTerminate() {
  const char *line = kInternalError;
  if (std::exception_ptr escaped = std::current_exception()) {
    try {
      std::rethrow_exception(escaped);
    } catch (const std::bad_alloc &) {
      line = kOutOfMemory;
    } catch (...) {
    }
  }
  writeLine(terminateReports, line);
  _exit(exitStatus(Outcome::ToolFailure));
}

/// Installs endOnTerminate for its lifetime.
class TerminateHandler {
public:
  explicit TerminateHandler(std::FILE *errors)
      : previousReports(terminateReports), previous(std::set_terminate(endOnTerminate)) {
    terminateReports = errors;
  }
  ~TerminateHandler() {
    std::set_terminate(previous);
    terminateReports = previousReports;
  }
  TerminateHandler(const TerminateHandler &) = delete;
  TerminateHandler &operator=(const TerminateHandler &) = delete;

private:
  std::FILE *previousReports;
  std::terminate_handler previous;
};

} // namespace

int runToTheEnd(quor::function_ref<int()> run, std::FILE *errors) {
  TerminateHandler handler(errors);
  try {
    return run();
  } catch (const std::bad_alloc &) {
    writeLine(errors, kOutOfMemory);
  } catch (const std::exception &escaped) {
    reportInternalError(errors, escaped.what());
  } catch (...) {
    writeLine(errors, kInternalError);
  }
  return exitStatus(Outcome::ToolFailure);
}

} // namespace tool
} // namespace vgp
