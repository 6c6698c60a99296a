//===- raw_ostream.cpp - Plain output streams -----------------------------===//
#include "quor/raw_ostream.h"

#include <charconv>

namespace quor {

// Turns integers and padding into characters and hands the bytes to a C++ stream or a C FILE. The
// formatting functions all go through write, while the writeImpl overrides do the actual output.
raw_ostream::~raw_ostream() = default;

raw_ostream &raw_ostream::operator<<(long long value) {
  // The longest 64-bit values take 20 characters, sign included, so to_chars has room and its
  // error code needs no check.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof(digits), value);
  return write(digits, static_cast<size_t>(result.ptr - digits));
}

raw_ostream &raw_ostream::operator<<(unsigned long long value) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof(digits), value);
  return write(digits, static_cast<size_t>(result.ptr - digits));
}

raw_ostream &raw_ostream::indent(size_t count, char c) {
  static constexpr char spaces[] = "                                ";
  if (c != ' ') {
    for (size_t i = 0; i < count; ++i)
      write(&c, 1);
    return *this;
  }
  while (count > 0) {
    // The - 1 keeps the array's terminating null out of the output.
    size_t chunk = count < sizeof(spaces) - 1 ? count : sizeof(spaces) - 1;
    write(spaces, chunk);
    count -= chunk;
  }
  return *this;
}

void raw_std_ostream::writeImpl(const char *data, size_t size) {
  target.write(data, static_cast<std::streamsize>(size));
}

void raw_std_ostream::flush() { target.flush(); }

void raw_stdio_ostream::writeImpl(const char *data, size_t size) {
  std::fwrite(data, 1, size, file);
}

void raw_stdio_ostream::flush() { std::fflush(file); }

raw_ostream &errs() {
  // Built on the first call and shared by all later callers.
  static raw_stdio_ostream stream(stderr);
  return stream;
}

raw_ostream &outs() {
  static raw_stdio_ostream stream(stdout);
  return stream;
}

} // namespace quor
