//===- LastResortTest.cpp - What escapes a run becomes one line and 3 -----===//
#include "LastResort.h"
#include "ExitStatus.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

/// Runs `run` through runToTheEnd; the status and what it wrote.
std::pair<int, std::string> endOf(const std::function<int()> &run) {
  // The temporary file is removed when it is closed, so the test leaves nothing behind.
  std::FILE *errors = std::tmpfile();
  EXPECT_NE(errors, nullptr);
  // EXPECT does not return, so the null pointer needs its own exit. No test here expects the
  // status -1, so this result cannot pass for a real one.
  if (!errors)
    return {-1, ""};
  int status = vgp::tool::runToTheEnd([&] { return run(); }, errors);
  // Needed between writing and reading the same stream, and it moves back to the first byte.
  std::rewind(errors);
  std::string written;
  // c is an int so that EOF stays distinct from the byte 0xff.
  for (int c = std::fgetc(errors); c != EOF; c = std::fgetc(errors))
    written += static_cast<char>(c);
  std::fclose(errors);
  return {status, written};
}

struct EscapeCase {
  const char *name;
  std::function<int()> run;
  // The whole of what is written, including the newline at its end.
  const char *report;

  friend void PrintTo(const EscapeCase &c, std::ostream *os) { *os << c.name; }
};

class EscapedException : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedException, EndsTheRunWithOneLineAndTheToolFailureStatus) {
  auto [status, written] = endOf(GetParam().run);
  // Checked against the enum and then against the number, so renumbering the outcome fails here
  // too.
  EXPECT_EQ(status, vgp::tool::exitStatus(vgp::tool::Outcome::ToolFailure));
  EXPECT_EQ(status, 3);
  EXPECT_EQ(written, GetParam().report);
}

// std::bad_array_new_length derives from std::bad_alloc and shares its report. Control bytes in a
// message are written as \x and two digits, which keeps the report on one line. A thrown int has
// no what(), so no text follows.
INSTANTIATE_TEST_SUITE_P(
    Escapes, EscapedException,
    testing::Values(
        EscapeCase{"OutOfMemory", []() -> int { throw std::bad_alloc(); },
                   "error: out of memory\n"},
        EscapeCase{"ArrayTooLong", []() -> int { throw std::bad_array_new_length(); },
                   "error: out of memory\n"},
        EscapeCase{"StandardException", []() -> int { throw std::length_error("vector::reserve"); },
                   "error: internal error: vector::reserve\n"},
        EscapeCase{"MessageWithControls",
                   []() -> int { throw std::runtime_error("bad\x1b[2J\nnext line"); },
                   "error: internal error: bad\\x1b[2J\\x0anext line\n"},
        EscapeCase{"NotAStandardException", []() -> int { throw 42; }, "error: internal error\n"}),
    vgp_catalogue::CaseName());

// Statuses other than 0 must pass through unchanged and unreported as well.
TEST(LastResort, ARunThatEndsLeavesItsStatusAndWritesNothing) {
  for (int given : {0, 1, 2, 4, 141}) {
    auto [status, written] = endOf([given] { return given; });
    EXPECT_EQ(status, given);
    EXPECT_EQ(written, "");
  }
}

/// As a destructor that allocates: whatever `run` throws cannot leave.
void runWhereNoneMayLeave(const std::function<void()> &run) noexcept { run(); }

// Where no catch can reach an exception, std::terminate would abort (134);
// the handler ends the process with the same line and status.
TEST(LastResortDeathTest, AnExceptionNoCatchReachesEndsTheProcessAsACaughtOneWould) {
  // EXPECT_EXIT runs the statement in a child process, so ending the process does not end the
  // tests. The exception meets a noexcept function, and the language calls std::terminate before
  // the outer catch can see it.
  EXPECT_EXIT(vgp::tool::runToTheEnd(
                  [] {
                    runWhereNoneMayLeave([] { throw std::bad_alloc(); });
                    return 0;
                  },
                  stderr),
              testing::ExitedWithCode(3), "^error: out of memory\n$");
  EXPECT_EXIT(vgp::tool::runToTheEnd(
                  []() -> int {
                    try {
                      throw std::runtime_error("first");
                    } catch (...) {
                      // Called while "first" is being handled. The expected line does not carry
                      // that message.
                      std::terminate();
                    }
                  },
                  stderr),
              testing::ExitedWithCode(3), "^error: internal error\n$");
}

} // namespace
