//===- ToolRun.h - Run a tool command in-process with string streams ------===//
#ifndef VORN_GPU_PIPELINES_TESTS_TOOL_TOOLRUN_H
#define VORN_GPU_PIPELINES_TESTS_TOOL_TOOLRUN_H

#include "Command.h"
#include "CommandLine.h"
#include "CommandTable.h"

#include "gpu_pipelines/PipelineList.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tool_tests {

using vgp::tool::OutputFormat;

struct Captured {
  int status;
  std::string out;
  std::string err;
};

/// The exit status of `outcome` for every command but diff.
inline int status(vgp::tool::Outcome outcome) { return vgp::tool::exitStatus(outcome); }

/// Runs one command's function; the status is the one its table entry
/// gives the outcome.
inline Captured runCommand(vgp::tool::CommandFunction command, const vgp::tool::Request &request) {
  std::ostringstream out, err;
  vgp::tool::Outcome outcome = command(request, out, err);
  vgp::tool::StatusConvention convention = vgp::tool::StatusConvention::Tool;
  for (const vgp::tool::CommandEntry &entry : vgp::tool::commandTable())
    if (entry.run == command)
      convention = entry.statusConvention;
  return {vgp::tool::exitStatus(outcome, convention), out.str(), err.str()};
}

/// The whole command line, as main() runs it, without the program name.
inline Captured runCommandLine(const std::vector<std::string> &arguments,
                               const vgp::tool::Surroundings &surroundings = {}) {
  std::ostringstream out, err;
  int status = vgp::tool::runCommandLine(arguments, out, err, surroundings);
  return {status, out.str(), err.str()};
}

enum class Notes { Show, Quiet };

inline vgp::tool::Request request(std::vector<std::string> pipelines, OutputFormat format,
                                  Notes notes) {
  vgp::tool::Request request;
  request.pipelines = std::move(pipelines);
  request.format = format;
  request.quiet = notes == Notes::Quiet;
  return request;
}

inline Captured list(OutputFormat format) {
  return runCommand(vgp::tool::runList, request({}, format, Notes::Show));
}
inline Captured options(const std::string &name, OutputFormat format) {
  return runCommand(vgp::tool::runOptions, request({name}, format, Notes::Show));
}
inline Captured print(const std::string &pipeline, Notes notes = Notes::Show) {
  return runCommand(vgp::tool::runPrint, request({pipeline}, OutputFormat::Text, notes));
}
inline Captured build(const std::string &pipeline, OutputFormat format, Notes notes = Notes::Show) {
  return runCommand(vgp::tool::runBuild, request({pipeline}, format, notes));
}
inline Captured explain(const std::string &pipeline, const std::string &option, OutputFormat format,
                        Notes notes = Notes::Show) {
  vgp::tool::Request explained = request({pipeline}, format, notes);
  explained.option = option;
  return runCommand(vgp::tool::runExplain, explained);
}
inline Captured diff(const std::string &a, const std::string &b, OutputFormat format,
                     Notes notes = Notes::Show) {
  return runCommand(vgp::tool::runDiff, request({a, b}, format, notes));
}
enum class FingerprintOutput { Digest, CanonicalForm };
inline Captured fingerprint(const std::string &pipeline, OutputFormat format,
                            FingerprintOutput output = FingerprintOutput::Digest,
                            Notes notes = Notes::Show) {
  vgp::tool::Request digest = request({pipeline}, format, notes);
  digest.canonical = output == FingerprintOutput::CanonicalForm;
  return runCommand(vgp::tool::runFingerprint, digest);
}

/// The arguments of a help example, split as the shell would split its
/// single-quoted words; the program name and anything after a pipe dropped.
inline std::vector<std::string> exampleArguments(const std::string &example) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : example) {
    if (quoted) {
      if (c == '\'')
        quoted = false;
      else
        word += c;
    } else if (c == '\'') {
      quoted = inWord = true;
    } else if (c == '|') {
      break;
    } else if (c == ' ') {
      if (inWord)
        words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord)
    words.push_back(word);
  words.erase(words.begin());
  return words;
}

/// The package's pipelines in the registry, as the tool's main() puts them.
class RegisteredPipelinesTest : public testing::Test {
protected:
  static void SetUpTestSuite() { vorn::gpu::registerLibraryPipelines(); }
};

} // namespace tool_tests

#endif
