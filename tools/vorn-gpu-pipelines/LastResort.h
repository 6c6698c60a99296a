//===- LastResort.h - A run of the tool that an exception cut short -------===//
//
// The library throws nothing, but the standard library under the commands
// does: std::bad_alloc when memory runs out, others on a fault of the tool.
// None of them may end the process by std::terminate. What escapes a run
// is reported here, in the tool's words, with the tool-failure status.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_LASTRESORT_H
#define VORN_GPU_PIPELINES_TOOL_LASTRESORT_H

#include "quor/function_ref.h"

#include <cstdio>

namespace vgp {
namespace tool {

/// Runs `run`, the whole of one run of the tool, and returns its status.
/// When an exception escapes it, writes one line on `errors` instead and
/// returns the status of Outcome::ToolFailure: "error: out of memory" for
/// std::bad_alloc (written without allocating), "error: internal error:
/// WHAT" for another std::exception, its message escaped as every report
/// escapes input, and "error: internal error" for anything else. An
/// exception that would end the process by std::terminate (thrown inside a
/// noexcept function, or during unwinding) ends it with the same line and
/// status, from a terminate handler installed while `run` runs.
int runToTheEnd(quor::function_ref<int()> run, std::FILE *errors);

} // namespace tool
} // namespace vgp

#endif
