//===- ExitStatus.h - How a run of vorn-gpu-pipelines ends ----------------===//
//
// A command ends in an Outcome; the table below gives each outcome its exit
// status. Two conventions read the table: every command's, and diff's, which
// answers as diff(1) does (0 equal, 1 different, 2 trouble). The help topic
// `exit-status`, the man page and docs/tool.md are written from it.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_EXITSTATUS_H
#define VORN_GPU_PIPELINES_TOOL_EXITSTATUS_H

#include "quor/ArrayRef.h"

namespace vgp {
namespace tool {

enum class Outcome {
  Success,
  /// diff only: the two pipelines build different passes.
  PipelinesDiffer,
  /// Pipeline text that does not read; nothing on standard output.
  RejectedInput,
  /// The command line asks for something that is not there.
  UsageError,
  /// The tool could not finish a request it understood: memory ran out, an
  /// exception escaped, or a part of it failed.
  ToolFailure,
  /// Standard output did not take the output.
  WriteError,
  /// The reader of standard output closed the pipe before the end.
  ReaderGone,
};

/// Whose reading of the statuses a command follows.
enum class StatusConvention { Tool, Diff };

/// A status a convention has no use for.
constexpr int kNoStatus = -1;

struct ExitStatusRow {
  Outcome outcome;
  /// The status under StatusConvention::Tool, or kNoStatus.
  int toolStatus;
  /// The status under StatusConvention::Diff, or kNoStatus.
  int diffStatus;
  /// What the status tells a caller, for help and the man page.
  const char *meaning;
  /// What it tells a caller of diff; null when that is `meaning`.
  const char *diffMeaning;
};

/// Every outcome once, in the order of the tool's statuses.
quor::ArrayRef<ExitStatusRow> exitStatusTable();

/// The status of `outcome` under `convention`.
int exitStatus(Outcome outcome, StatusConvention convention = StatusConvention::Tool);

} // namespace tool
} // namespace vgp

#endif
