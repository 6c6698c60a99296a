//===- OutputDelivery.cpp - Writing a command's output, and checking it ---===//
#include "OutputDelivery.h"

#include "Command.h"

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

} // namespace

void guardStandardOutput() {
  // A reader that has gone away is lost output like a full disk: the write
  // fails with EPIPE and is reported, instead of the signal ending the
  // process silently.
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
  std::fprintf(stderr, "error: cannot write standard output: %s\n",
               std::strerror(reason != 0 ? reason : EIO));
  std::fflush(stderr);
  return kWriteError;
}

} // namespace tool
} // namespace vgp
