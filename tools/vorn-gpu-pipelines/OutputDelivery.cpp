//===- OutputDelivery.cpp - Writing a command's output, and checking it ---===//
#include "OutputDelivery.h"

#include "ExitStatus.h"

#include <algorithm>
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

OutputDelivery::OutputDelivery() : outBuffer(*this), outStream(&outBuffer) {}

void OutputDelivery::writeErrors() {
  const std::string errors = errStream.str();
  if (errors.empty())
    return;
  std::fwrite(errors.data(), 1, errors.size(), stderr);
  std::fflush(stderr);
  errStream.str(std::string());
}

void OutputDelivery::OutputBuffer::write(const char *data, size_t size) {
  if (reason != 0 || size == 0)
    return;
  if (standardOutputWasClosed()) {
    reason = EBADF;
    return;
  }
  errno = 0;
  if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0)
    reason = errno;
  if (reason == 0 && std::ferror(stdout))
    reason = EIO;
}

void OutputDelivery::OutputBuffer::pass() {
  write(held.data(), held.size());
  held.clear();
}

void OutputDelivery::OutputBuffer::makeRoom(size_t count) {
  // Grown as a string grows, but never past the hold.
  if (held.size() + count > held.capacity())
    held.reserve(std::min(kHeldOutputBytes, std::max(held.size() + count, 2 * held.capacity())));
}

void OutputDelivery::OutputBuffer::grew() {
  // Once passing, the hold is a buffer of the same size.
  if (held.size() < kHeldOutputBytes)
    return;
  if (!passingOn) {
    passingOn = true;
    owner.writeErrors();
  }
  pass();
  // Passing on, the hold is a buffer of that size, never more.
  held.reserve(kHeldOutputBytes);
}

OutputDelivery::OutputBuffer::int_type OutputDelivery::OutputBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return traits_type::not_eof(c);
  makeRoom(1);
  held.push_back(traits_type::to_char_type(c));
  grew();
  return c;
}

std::streamsize OutputDelivery::OutputBuffer::xsputn(const char *data, std::streamsize size) {
  const size_t count = static_cast<size_t>(size);
  if (held.size() + count < kHeldOutputBytes) {
    makeRoom(count);
    held.append(data, count);
    return size;
  }
  // What outgrows the hold goes out after what it holds, as it is: a
  // long piece is not copied into the hold (which would keep its size).
  if (!passingOn) {
    passingOn = true;
    owner.writeErrors();
  }
  pass();
  held.reserve(kHeldOutputBytes);
  write(data, count);
  return size;
}

int OutputDelivery::finish(int status) {
  writeErrors();
  outBuffer.pass();
  const int reason = outBuffer.failure();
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
