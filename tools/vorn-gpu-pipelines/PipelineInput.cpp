//===- PipelineInput.cpp - Where the text of a PIPELINE argument comes from ===//
#include "PipelineInput.h"

#include "TerminalSafeText.h"

#include "inspection/TextFormat.h"

#include "quor/CommandLine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace vgp {
namespace tool {

namespace {

std::string describeErrno(int errorNumber) { return std::generic_category().message(errorNumber); }

/// Reads `fd` to its end into `text`. On failure `reason` says why, for
/// "cannot read ...: REASON".
bool readAll(int fd, std::string &text, std::string &reason) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      reason = describeErrno(errno);
      return false;
    }
    if (got == 0)
      return true;
    const size_t length = static_cast<size_t>(got);
    if (length > kMaxPipelineInputBytes - text.size()) {
      reason = "it holds more than " + std::to_string(kMaxPipelineInputBytes >> 20) +
               " MiB, the most pipeline text may be";
      return false;
    }
    // No command-line argument can hold a NUL byte, so no text read here may.
    if (const void *nul = std::memchr(buffer, '\0', length)) {
      text.append(buffer, static_cast<size_t>(static_cast<const char *>(nul) - buffer));
      const quor::cl::TextPosition at = quor::cl::positionInText(text, text.size());
      reason = "not text (a NUL byte at line " + std::to_string(at.line) + ", column " +
               std::to_string(at.column) + ")";
      return false;
    }
    text.append(buffer, length);
  }
}

bool readFile(const std::string &path, std::string &text, std::string &reason) {
  if (path.find('\0') != std::string::npos) {
    reason = describeErrno(ENOENT);
    return false;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd == -1) {
    reason = describeErrno(errno);
    return false;
  }
  const bool read = readAll(fd, text, reason);
  close(fd);
  return read;
}

bool showsAsItIs(const std::string &path) {
  return !holdsTerminalControls(path) && path.find('\n') == std::string::npos;
}

/// A path as the place of an error: as it is, unless it could act on a
/// terminal or break the report's line.
std::string pathAsSource(const std::string &path) {
  return showsAsItIs(path) ? path : quotedText(path);
}

/// A path quoted in a message; unlike other quoted input, never cut short.
std::string quotedPath(const std::string &path) {
  return showsAsItIs(path) ? "'" + path + "'" : quotedText(path);
}

} // namespace

Outcome readPipelineArguments(const CommandEntry &entry, Request &request, int standardInput,
                              std::ostream &err) {
  using Kind = PositionalArgument::Kind;
  request.pipelineSources.assign(request.pipelines.size(), std::string());
  bool standardInputTaken = false;
  // Request::pipelines holds the pipeline and pipeline-name arguments in
  // the order the entry declares them.
  size_t index = 0;
  for (const PositionalArgument &declared : entry.arguments) {
    if (declared.kind != Kind::PipelineText && declared.kind != Kind::PipelineName)
      continue;
    const size_t at = index++;
    if (declared.kind != Kind::PipelineText || at >= request.pipelines.size())
      continue;
    std::string &argument = request.pipelines[at];
    std::string text, reason;
    if (argument == "-") {
      if (standardInputTaken) {
        err << "error: standard input can be read only once, and '-' is given twice; give "
               "the other text as @PATH\n";
        return Outcome::UsageError;
      }
      standardInputTaken = true;
      if (!readAll(standardInput, text, reason)) {
        err << "error: cannot read standard input: " << reason << '\n';
        return Outcome::UsageError;
      }
      request.pipelineSources[at] = kStandardInputName;
    } else if (argument.rfind('@', 0) == 0) {
      const std::string path = argument.substr(1);
      if (path.empty()) {
        err << "error: '@' names no file; write @PATH for the text of the file PATH\n";
        return Outcome::UsageError;
      }
      if (!readFile(path, text, reason)) {
        err << "error: cannot read " << quotedPath(path) << ": " << reason << '\n';
        return Outcome::UsageError;
      }
      request.pipelineSources[at] = pathAsSource(path);
    } else {
      continue;
    }
    // The UTF-8 byte-order mark some editors write at the start of a file
    // is not part of the text.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (std::string_view(text).substr(0, kByteOrderMark.size()) == kByteOrderMark)
      text.erase(0, kByteOrderMark.size());
    argument = std::move(text);
  }
  return Outcome::Success;
}

bool readPipelineArgument(const Request &request, size_t index, ReadPipeline &pipeline,
                          PipelineTextFailure &failure, PipelineNeed need) {
  if (readPipeline(request.pipelines.at(index), need, pipeline, failure))
    return true;
  failure.source =
      index < request.pipelineSources.size() ? request.pipelineSources[index] : std::string();
  return false;
}

const std::string &pipelineLabel(const Request &request, size_t index) {
  if (index < request.pipelineSources.size() && !request.pipelineSources[index].empty())
    return request.pipelineSources[index];
  return request.pipelines.at(index);
}

} // namespace tool
} // namespace vgp
