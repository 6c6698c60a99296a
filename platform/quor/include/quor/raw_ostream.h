//===- raw_ostream.h - Plain, unformatted output streams ------------------===//
#ifndef QUOR_RAW_OSTREAM_H
#define QUOR_RAW_OSTREAM_H

#include "quor/Export.h"
#include "quor/StringRef.h"

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

namespace quor {

/// An output stream that writes bytes as given: no locale, no formatting
/// state. Subclasses say where the bytes go.
class QUOR_API raw_ostream {
public:
  raw_ostream() = default;
  raw_ostream(const raw_ostream &) = delete;
  raw_ostream &operator=(const raw_ostream &) = delete;
  virtual ~raw_ostream();

  raw_ostream &write(const char *data, size_t size) {
    if (size != 0)
      writeImpl(data, size);
    return *this;
  }

  raw_ostream &operator<<(StringRef text) { return write(text.data(), text.size()); }
  raw_ostream &operator<<(const char *text) { return *this << StringRef(text); }
  raw_ostream &operator<<(const std::string &text) { return write(text.data(), text.size()); }
  raw_ostream &operator<<(char c) { return write(&c, 1); }
  raw_ostream &operator<<(long long value);
  raw_ostream &operator<<(unsigned long long value);
  raw_ostream &operator<<(long value) { return *this << static_cast<long long>(value); }
  raw_ostream &operator<<(unsigned long value) {
    return *this << static_cast<unsigned long long>(value);
  }
  raw_ostream &operator<<(int value) { return *this << static_cast<long long>(value); }
  raw_ostream &operator<<(unsigned value) {
    return *this << static_cast<unsigned long long>(value);
  }

  /// Writes `count` copies of `c`.
  raw_ostream &indent(size_t count, char c = ' ');

  virtual void flush() {}

private:
  virtual void writeImpl(const char *data, size_t size) = 0;
};

/// Appends everything written to a string that the caller owns.
class QUOR_API raw_string_ostream final : public raw_ostream {
public:
  explicit raw_string_ostream(std::string &text) : target(text) {}
  std::string &str() { return target; }

private:
  void writeImpl(const char *data, size_t size) override { target.append(data, size); }
  std::string &target;
};

/// Writes to a standard stream that the caller owns, as the bytes come.
class QUOR_API raw_std_ostream final : public raw_ostream {
public:
  explicit raw_std_ostream(std::ostream &stream) : target(stream) {}
  void flush() override;

private:
  void writeImpl(const char *data, size_t size) override;
  std::ostream &target;
};

/// Writes to a C stream (standard output or standard error).
class QUOR_API raw_stdio_ostream final : public raw_ostream {
public:
  explicit raw_stdio_ostream(std::FILE *stream) : file(stream) {}
  void flush() override;

private:
  void writeImpl(const char *data, size_t size) override;
  std::FILE *file;
};

/// The standard error stream. Created on first use, never at load time.
QUOR_API raw_ostream &errs();
/// The standard output stream. Created on first use, never at load time.
QUOR_API raw_ostream &outs();

} // namespace quor

#endif
