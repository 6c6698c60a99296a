//===- OutputDelivery.h - Writing a command's output, and checking it -----===//
//
// Commands write to string streams; this writes what they wrote to the
// process's standard error and standard output and checks that standard
// output took every byte. A command whose output is lost (a full disk, a
// closed stream, a pipe nobody reads) does not report success.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_OUTPUTDELIVERY_H
#define VORN_GPU_PIPELINES_TOOL_OUTPUTDELIVERY_H

#include <string>

namespace vgp {
namespace tool {

/// Call first thing in main(): ignores SIGPIPE, so that a pipe whose reader
/// has gone is a failed write like any other; and when standard output is
/// closed, holds its descriptor with /dev/null so that no file opened later
/// takes its place, and remembers that it was closed.
void guardStandardOutput();

/// Writes `err`, then `out`. Returns `status`, or kWriteError after one
/// line "error: cannot write standard output: REASON" on standard error when
/// `out` did not reach standard output.
int deliverOutput(const std::string &out, const std::string &err, int status);

} // namespace tool
} // namespace vgp

#endif
