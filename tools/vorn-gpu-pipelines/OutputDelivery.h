//===- OutputDelivery.h - Writing a command's output, and checking it -----===//
//
// Commands write to the two streams of an OutputDelivery; it writes what
// they wrote to the process's standard error and standard output and checks
// that standard output took every byte. A command whose output is lost (a
// full disk, a closed stream) does not report success. A reader that closed
// the pipe early is normal use (`| head`): the tool then ends as quietly as
// SIGPIPE ends a process, with the status a shell reports for that.
//
// Output is held until the run ends, so that a run cut short writes none of
// it, as long as it stays small. Output larger than kHeldOutputBytes is
// written as it comes instead, after what standard error holds by then:
// holding it would take as much memory again as the largest outputs.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_OUTPUTDELIVERY_H
#define VORN_GPU_PIPELINES_TOOL_OUTPUTDELIVERY_H

#include <cstddef>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace vgp {
namespace tool {

/// Call first thing in main(): ignores SIGPIPE, so that a pipe whose reader
/// has gone shows as a failed write that OutputDelivery can tell apart; and
/// when standard output is closed, holds its descriptor with /dev/null so
/// that no file opened later takes its place, and remembers that it was
/// closed.
void guardStandardOutput();

/// The most standard output that is held back until the run ends.
constexpr size_t kHeldOutputBytes = size_t{16} << 20;

class OutputDelivery {
public:
  OutputDelivery();
  OutputDelivery(const OutputDelivery &) = delete;
  OutputDelivery &operator=(const OutputDelivery &) = delete;

  std::ostream &out() { return outStream; }
  std::ostream &err() { return errStream; }

  /// Writes what standard error still holds, then what standard output
  /// still holds. Returns `status` when all of the output reached standard
  /// output. When the reader of a pipe has gone, ends the process by
  /// SIGPIPE at its default action (or returns the status of that death
  /// when the signal cannot end it). Otherwise returns the write-error
  /// status after one line "error: cannot write standard output: REASON"
  /// on standard error.
  int finish(int status);

private:
  /// Holds standard output, and passes it on once it outgrows the hold.
  class OutputBuffer final : public std::streambuf {
  public:
    explicit OutputBuffer(OutputDelivery &owner) : owner(owner) {}
    /// Writes what is held; once a write failed, drops it instead.
    void pass();
    bool passing() const { return passingOn; }
    int failure() const { return reason; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *data, std::streamsize size) override;

  private:
    void grew();
    /// Room in the hold for `count` more bytes.
    void makeRoom(size_t count);
    /// Writes `data` to standard output, unless a write failed before.
    void write(const char *data, size_t size);

    OutputDelivery &owner;
    std::string held;
    bool passingOn = false;
    /// errno of the first write that failed; 0 while none has.
    int reason = 0;
  };

  void writeErrors();

  OutputBuffer outBuffer;
  std::ostream outStream;
  std::ostringstream errStream;
};

} // namespace tool
} // namespace vgp

#endif
