//===- ToolCommands.h - The commands of vorn-gpu-pipelines ----------------===//
//
// Each command works only through the pipeline registry, writes its result
// to standard output and its messages to standard error, and returns the
// process exit status:
//
//   0  success (diff: the pipelines are equal)
//   1  rejected input: pipeline text that does not parse, nothing written to
//      standard output (diff: the pipelines differ)
//   2  usage error: unknown command, flag, format, pipeline or option name
//      (diff: also pipeline text that does not parse)
//
// Notes on likely typos (see TypoNotes.h) go to standard error after the
// pipeline text was read, unless the caller asks for quiet; they never change
// the exit status.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_TOOLCOMMANDS_H
#define VORN_GPU_PIPELINES_TOOL_TOOLCOMMANDS_H

#include <string>

namespace vgp {

enum ExitCode : int {
  kSuccess = 0,
  kRejectedInput = 1,
  kPipelinesDiffer = 1,
  kUsageError = 2,
};

enum class OutputFormat { Text, Json };

enum class Notes { Show, Quiet };

/// Each registered pipeline: name and description.
int listPipelines(OutputFormat format);

/// Each option of the pipeline `name` in declaration order: name, type,
/// initial value and description.
int listOptions(const std::string &name, OutputFormat format);

/// `NAME{...}` with every option as the record prints it after the option
/// text of `pipeline` is applied. The output is valid pipeline text.
int printPipeline(const std::string &pipeline, Notes notes = Notes::Show);

/// The passes that the pipeline's builder appends, as nested text or JSON.
int buildPipeline(const std::string &pipeline, OutputFormat format, Notes notes = Notes::Show);

/// Every step and record field of the built `pipeline` that `option`
/// reaches, and whether it changes which passes run. Found by building the
/// pipeline again with other values of the option and comparing the steps.
int explainOption(const std::string &pipeline, const std::string &option, OutputFormat format,
                  Notes notes = Notes::Show);

/// The differences between two built pipelines, step by step. 0 when equal,
/// 1 when they differ, 2 on any trouble.
int diffPipelines(const std::string &pipelineA, const std::string &pipelineB, OutputFormat format,
                  Notes notes = Notes::Show);

enum class FingerprintOutput { Digest, CanonicalForm };

/// The SHA-256 fingerprint of the built pipeline (see Fingerprint.h), or the
/// canonical form it is computed from.
int fingerprintPipeline(const std::string &pipeline, OutputFormat format,
                        FingerprintOutput output = FingerprintOutput::Digest,
                        Notes notes = Notes::Show);

} // namespace vgp

#endif
