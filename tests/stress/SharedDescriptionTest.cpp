//===- SharedDescriptionTest.cpp - Many threads describe one record type --===//
//
// Sixteen threads make the first records of a record type at once and read
// option text into them, so that the type's description is built while
// other threads make records of the type and look options up in it. Every
// thread must read every text as one thread does. The test script also runs
// this binary under ThreadSanitizer, which reports any data race.
//
//===----------------------------------------------------------------------===//
#include "pass_options/ListOption.h"
#include "pass_options/Option.h"
#include "quor/raw_ostream.h"
#include "vorn/PassOptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace stress_tests {
namespace {

using vorn::detail::PassOptions;

constexpr unsigned kThreads = 16;
constexpr unsigned kIterations = 200;

/// Made by no other test: its description does not exist before the threads
/// start.
struct RaceRecord : vorn::PassPipelineOptions<RaceRecord> {
  PassOptions::Option<int> level{*this, "level", quor::cl::desc("An int."), quor::cl::init(2)};
  PassOptions::Option<std::string> chip{*this, "chip", quor::cl::desc("A string."),
                                        quor::cl::init("sm_75")};
  PassOptions::Option<bool> flag{*this, "flag", quor::cl::desc("A bool.")};
  PassOptions::ListOption<std::string> types{*this, "types", quor::cl::desc("A list.")};
};

/// What reading `text` into a fresh record gives: its print, or the error.
std::string readBack(const std::string &text) {
  RaceRecord record;
  quor::cl::TextError error;
  if (quor::failed(record.parseFromString(text, error)))
    return "error: " + error.message;
  std::string printed;
  quor::raw_string_ostream os(printed);
  record.print(os);
  return printed;
}

TEST(SharedDescription, ThreadsMakingTheFirstRecordsOfATypeReadAsOneThreadDoes) {
  const std::vector<std::string> texts = {"level=7 chip=gfx90a flag types=a,b", "chp=x",
                                          "flag=false types={x y},z", "level=1 level=2"};
  const std::vector<std::string> expected = {"level=7 chip=gfx90a flag=true types={a,b}",
                                             "error: unknown option 'chp'; did you mean 'chip'?",
                                             "level=2 chip=sm_75 flag=false types={{x y},z}",
                                             "error: option 'level' may be given only once"};
  std::atomic<unsigned> waiting{kThreads};
  std::atomic<unsigned> mismatches{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // All start at once, so that several meet the type before it is described.
      waiting.fetch_sub(1);
      while (waiting.load() != 0)
        std::this_thread::yield();
      for (unsigned i = 0; i < kIterations; ++i) {
        const size_t which = (t + i) % texts.size();
        if (readBack(texts[which]) != expected[which])
          mismatches.fetch_add(1);
      }
    });
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(mismatches.load(), 0u);
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(readBack(texts[i]), expected[i]) << texts[i];
}

} // namespace
} // namespace stress_tests
