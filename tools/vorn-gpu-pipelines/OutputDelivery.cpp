//===- OutputDelivery.cpp - Writing a command's output, and checking it ---===//
#include "OutputDelivery.h"

#include "ExitStatus.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vgp {
namespace tool {

namespace {

bool &standardOutputWasClosed() {
  static bool closed = false;
  return closed;
}

/// Ends the process as a write to a pipe without a reader does by default,
/// whatever the tool or its parent set for SIGPIPE. Returns only when the
/// signal did not end it.
void endAsSigpipeDoes() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeOnly, nullptr);
  raise(SIGPIPE);
}

} // namespace

void guardStandardOutput() {
  std::signal(SIGPIPE, SIG_IGN);
  if (fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF)
    return;
  standardOutputWasClosed() = true;
  int placeholder = open("/dev/null", O_WRONLY);
  if (placeholder != -1 && placeholder != STDOUT_FILENO) {
    dup2(placeholder, STDOUT_FILENO);
    close(placeholder);
  }
}

int deliverOutput(const std::string &out, const std::string &err, int status) {
  if (!err.empty()) {
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(stderr);
  }
  if (out.empty())
    return status;
  int reason = 0;
  if (standardOutputWasClosed()) {
    reason = EBADF;
  } else {
    errno = 0;
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
      reason = errno;
    if (reason == 0 && std::ferror(stdout))
      reason = EIO;
  }
  if (reason == 0)
    return status;
  if (reason == EPIPE) {
    endAsSigpipeDoes();
    return exitStatus(Outcome::ReaderGone);
  }
  std::fprintf(stderr, "error: cannot write standard output: %s\n", std::strerror(reason));
  std::fflush(stderr);
  return exitStatus(Outcome::WriteError);
}

} // namespace tool
} // namespace vgp
