//===- ExitStatus.cpp - How a run of vorn-gpu-pipelines ends --------------===//
#include "ExitStatus.h"

#include <csignal>
#include <iterator>

namespace vgp {
namespace tool {

namespace {

// A process that SIGPIPE ends is reported by the shell as 128 + the signal.
constexpr int kSignalDeathBase = 128;

// Each outcome has one row, and a row can give the two conventions different numbers. Text that
// does not read is 1 for the tool but 2 for diff, where 1 already means that the pipelines differ.
// PipelinesDiffer has no tool status. The last row adds the signal to the base: where SIGPIPE is
// 13, both statuses are 141. A null last field makes diff share the meaning before it.
const ExitStatusRow kExitStatuses[] = {
    {Outcome::Success, 0, 0, "success", "the pipelines build the same passes"},
    {Outcome::PipelinesDiffer, kNoStatus, 1, "the pipelines differ", nullptr},
    {Outcome::RejectedInput, 1, 2,
     "rejected input: pipeline text that does not read (a syntax error, a bad value); the "
     "error on standard error; on standard output nothing, or with --format=json the error "
     "document",
     "trouble: pipeline text that does not read"},
    {Outcome::UsageError, 2, 2,
     "usage error: a name for something that does not exist (a command, flag, format, "
     "pipeline, pass or option, on the command line or inside pipeline text), a missing "
     "argument, or a file or standard input that cannot be read; on standard output nothing, "
     "or with --format=json the error document of the command's refusal (an error of the "
     "command line itself, such as an unknown flag, writes none)",
     "trouble: a usage error"},
    {Outcome::ToolFailure, 3, 3,
     "the tool could not finish: out of memory or internal error (an option of a type it "
     "cannot show, a digest that could not be computed); one line on standard error",
     nullptr},
    {Outcome::WriteError, 4, 4,
     "the output could not be written (a full disk, a closed standard output): one line on "
     "standard error",
     nullptr},
    {Outcome::ReaderGone, kSignalDeathBase + SIGPIPE, kSignalDeathBase + SIGPIPE,
     "the reader of standard output closed the pipe early (as head(1) does): no message; the "
     "tool ends as SIGPIPE ends a process",
     nullptr},
};

} // namespace

// A view of the static array: nothing is copied, and it stays valid for the whole run.
quor::ArrayRef<ExitStatusRow> exitStatusTable() {
  return quor::ArrayRef<ExitStatusRow>(kExitStatuses, std::size(kExitStatuses));
}

// The default argument picks the tool's convention, so a command that answers as diff does has to
// pass StatusConvention::Diff.
int exitStatus(Outcome outcome, StatusConvention convention) {
  for (const ExitStatusRow &row : exitStatusTable())
    if (row.outcome == outcome)
      return convention == StatusConvention::Diff ? row.diffStatus : row.toolStatus;
  // Reached only for an outcome without a row. PipelinesDiffer under the tool's convention gives
  // the same -1 from its row.
  return kNoStatus;
}

} // namespace tool
} // namespace vgp
