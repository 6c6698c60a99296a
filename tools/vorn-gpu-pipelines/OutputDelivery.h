//===- OutputDelivery.h - Writing a command's output, and checking it -----===//
//
// Commands write to string streams; this writes what they wrote to the
// process's standard error and standard output and checks that standard
// output took every byte. A command whose output is lost (a full disk, a
// closed stream) does not report success. A reader that closed the pipe
// early is normal use (`| head`): the tool then ends as quietly as SIGPIPE
// ends a process, with the status a shell reports for that.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_OUTPUTDELIVERY_H
#define VORN_GPU_PIPELINES_TOOL_OUTPUTDELIVERY_H

#include <string>

namespace vgp {
namespace tool {

/// Call first thing in main(): ignores SIGPIPE, so that a pipe whose reader
/// has gone shows as a failed write that deliverOutput can tell apart; and
/// when standard output is closed, holds its descriptor with /dev/null so
/// that no file opened later takes its place, and remembers that it was
/// closed.
void guardStandardOutput();

/// Writes `err`, then `out`. Returns `status` when `out` reached standard
/// output. When the reader of a pipe has gone, ends the process by SIGPIPE
/// at its default action (or returns the status of that death when the
/// signal cannot end it). Otherwise returns the write-error status after
/// one line "error: cannot write standard output: REASON" on standard error.
int deliverOutput(const std::string &out, const std::string &err, int status);

} // namespace tool
} // namespace vgp

#endif
