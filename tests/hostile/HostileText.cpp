//===- HostileText.cpp - Records, texts and checks for hostile input ------===//
#include "HostileText.h"

#include "quor/raw_ostream.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace hostile_tests {

namespace {

/// Longer than any report line is meant to be: a message quotes at most 64
/// bytes of text, a control byte as four characters, and the echo shows a
/// window of 80 bytes.
constexpr size_t kLongestReportLine = 512;

} // namespace

std::string repeated(const std::string &piece, size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i)
    text += piece;
  return text;
}

std::string nested(size_t count, const std::string &inner) {
  return std::string(count, '{') + inner + std::string(count, '}');
}

testing::AssertionResult sameText(const std::string &actual, const std::string &expected) {
  if (actual == expected)
    return testing::AssertionSuccess();
  // The search is bounded by the shorter text, so when one text is a prefix of the other the
  // reported byte is the shorter length: "abc" against "abcd" differs at byte 3.
  size_t at = static_cast<size_t>(
      std::mismatch(actual.begin(), actual.begin() + std::min(actual.size(), expected.size()),
                    expected.begin())
          .first -
      actual.begin());
  auto around = [at](const std::string &text) {
    // The window opens 20 bytes before the difference, or at 0 when there are fewer, since the
    // unsigned subtraction would wrap. It never starts past the end of either text, so substr
    // cannot throw.
    size_t from = at > 20 ? at - 20 : 0;
    return "'" + text.substr(from, 60) + "'";
  };
  return testing::AssertionFailure()
         << "texts differ at byte " << at << " (sizes " << actual.size() << " and "
         << expected.size() << "): " << around(actual) << " vs " << around(expected);
}

testing::AssertionResult isOneReadableReport(const std::string &report, const char *message) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Only text ended by a newline becomes a line. Afterwards start lies just past the last newline,
  // so the check below also refuses a report with an unterminated tail.
  for (size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(report.substr(start, end - start));
  if (start != report.size() || lines.size() != 3 || lines[0].compare(0, 7, "error: ") != 0)
    return testing::AssertionFailure()
           << "not one three-line report: '" << report.substr(0, 400) << "'";
  if (lines[0].find(message) == std::string::npos)
    return testing::AssertionFailure() << "'" << lines[0] << "' does not say '" << message << "'";
  if (lines[2].find_first_not_of(' ') != lines[2].size() - 1 || lines[2].back() != '^')
    return testing::AssertionFailure() << "no caret line: '" << lines[2] << "'";
  for (const std::string &line : lines) {
    if (line.size() > kLongestReportLine)
      return testing::AssertionFailure()
             << "a report line of " << line.size() << " bytes: '" << line.substr(0, 100) << "...'";
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // below 0x20. With it, UTF-8 text passes, while a tab is refused.
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        return testing::AssertionFailure()
               << "control byte " << static_cast<int>(c) << " in '" << line.substr(0, 100) << "'";
  }
  return testing::AssertionSuccess();
}

std::string capturedStderr(const std::function<void()> &run) {
  testing::internal::CaptureStderr();
  run();
  // Both buffers are emptied while the capture is still in place; text left in them would be
  // missing from the returned string.
  quor::errs().flush();
  std::fflush(stderr);
  return testing::internal::GetCapturedStderr();
}

void RegisteredPipelines::SetUpTestSuite() { vgp_catalogue::registerAllPipelines(); }

} // namespace hostile_tests
