//===- PipelineRegistrationTest.cpp - A typed builder registered by name --===//
//
// The registry is process-wide; every test registers names of its own under
// the "registration-test." prefix.
//
//===----------------------------------------------------------------------===//
#include "TestRecord.h"

#include "pass_options/PassPipelineRegistration.h"
#include "vorn/PassLibrary.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pass_options_tests {
namespace {

using quor::LogicalResult;
using quor::StringRef;
using quor::Twine;
using vorn::OpPassManager;
using vorn::PassPipelineInfo;

/// What the builder was handed, one entry per call: the record as it
/// prints, and which options had been given.
struct BuilderLog {
  std::vector<std::string> records;
  // Names joined by spaces in the order of getOptions, not in the order of the text; an empty
  // string when no option was given.
  std::vector<std::string> given;
};

/// A builder that appends one cse pass and logs the record it saw.
vorn::PassPipelineRegistration<TestRecord>::Builder
loggingBuilder(std::shared_ptr<BuilderLog> log) {
  // The registry can keep the builder after the test has returned, so the lambda shares ownership
  // of the log instead of referring to a local variable.
  return [log = std::move(log)](OpPassManager &pm, const TestRecord &options) {
    log->records.push_back(printed(options));
    std::string given;
    for (const PassOptions::OptionBase *option : options.getOptions())
      if (option->hasValue())
        given += (given.empty() ? "" : " ") + option->getOption()->ArgStr.str();
    log->given.push_back(given);
    // Leaves one countable pass for each run, so the tests can tell from the pass manager how
    // often the builder ran.
    pm.addPass(vorn::createCSEPass());
  };
}

/// An error handler that must not be called.
struct UnusedErrorHandler {
  // Counted so that a test can require zero calls even where a failed result is expected anyway.
  int calls = 0;
  LogicalResult operator()(const Twine &) {
    ++calls;
    return quor::failure();
  }
};

// Registers under the name and then fetches the entry back through the registry, the way other
// users reach it. Callers that use the result first assert that it is not null.
std::shared_ptr<const PassPipelineInfo>
registerLogging(StringRef name, std::shared_ptr<BuilderLog> log, StringRef description = "Logs.") {
  // A temporary is enough: its constructor makes the entry, which outlives it, as the lookup on
  // the next line relies on.
  vorn::PassPipelineRegistration<TestRecord>(name, description, loggingBuilder(std::move(log)));
  return PassPipelineInfo::lookup(name);
}

// Six of the record's eight options. The lists types and extras print nothing while they hold
// their initial elements.
const char *const kDefaultRecord = "flag=true level=2 count=2 offset=-3 chip=sm_75 features=";

// All four runs share one entry and one pass manager, so values left over from an earlier run
// would show in a later log entry, while the passes add up to four.
TEST(PipelineRegistration, EachRunStartsFromAFreshDefaultRecord) {
  auto log = std::make_shared<BuilderLog>();
  auto info = registerLogging("registration-test.fresh", log);
  ASSERT_NE(info, nullptr);
  OpPassManager pm;
  UnusedErrorHandler errors;
  // Changes two scalars and a list first. If the record were reused, the empty text in the next
  // run would log level=7 instead of level=2.
  EXPECT_TRUE(quor::succeeded(info->addToPipeline(pm, "level=7 flag=false types=a", errors)));
  EXPECT_TRUE(quor::succeeded(info->addToPipeline(pm, "", errors)));
  // Text of nothing but whitespace counts as no options and still runs the builder.
  EXPECT_TRUE(quor::succeeded(info->addToPipeline(pm, " \n ", errors)));
  EXPECT_TRUE(quor::succeeded(info->addToPipeline(pm, "chip={gfx 90a}", errors)));
  EXPECT_EQ(log->records, (std::vector<std::string>{
                              "flag=false level=7 count=2 offset=-3 chip=sm_75 features= types={a}",
                              kDefaultRecord, kDefaultRecord,
                              "flag=true level=2 count=2 offset=-3 chip={gfx 90a} features="}));
  EXPECT_EQ(log->given, (std::vector<std::string>{"flag level types", "", "", "chip"}));
  EXPECT_EQ(pm.getNumPasses(), 4u);
  EXPECT_EQ(errors.calls, 0);
}

TEST(PipelineRegistration, RefusedTextReportsOnStandardErrorAndBuildsNothing) {
  auto log = std::make_shared<BuilderLog>();
  auto info = registerLogging("registration-test.refused", log);
  ASSERT_NE(info, nullptr);
  struct Case {
    const char *text;
    const char *message;
  };
  // The caret stands under the part at fault, after a two-space indent. In level=x that is the
  // value at offset 6, hence eight spaces; for the repeated option it is the second level, at
  // offset 13.
  const Case table[] = {
      {"level=x", "error: invalid value 'x' for option 'level': expected an integer\n"
                  "  level=x\n"
                  "        ^\n"},
      {"levl=1", "error: unknown option 'levl'; did you mean 'level'?\n"
                 "  levl=1\n"
                 "  ^\n"},
      {"chip={a", "error: unbalanced '{': no matching '}' in the value of option 'chip'\n"
                  "  chip={a\n"
                  "       ^\n"},
      {"flag level=1 level=2", "error: option 'level' may be given only once\n"
                               "  flag level=1 level=2\n"
                               "               ^\n"},
  };
  for (const Case &c : table) {
    SCOPED_TRACE(c.text);
    OpPassManager pm;
    // The pass manager is filled beforehand so that the checks below can show that a refusal
    // neither adds to it nor removes what was there.
    pm.addPass(vorn::createCanonicalizerPass());
    pm.nest("gpu.module");
    UnusedErrorHandler errors;
    // Capturing has to start before the call. The flush after it pushes any buffered text out
    // before the capture is read.
    testing::internal::CaptureStderr();
    LogicalResult result = info->addToPipeline(pm, c.text, errors);
    quor::errs().flush();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_TRUE(quor::failed(result));
    // The message goes to standard error alone; the caller's handler hears nothing and learns of
    // the refusal from the result.
    EXPECT_EQ(errors.calls, 0);
    ASSERT_EQ(pm.getEntries().size(), 2u);
    EXPECT_EQ(pm.getEntries()[0].getPass()->getArgument(), "canonicalizer");
    // There are two entries but one pass, because the nested gpu.module manager is an entry and
    // holds no passes.
    EXPECT_EQ(pm.getNumPasses(), 1u);
  }
  EXPECT_TRUE(log->records.empty()) << "the builder ran on refused text";
}

TEST(PipelineRegistration, TheOptionsCallbackHandsOverADefaultRecordOnce) {
  auto log = std::make_shared<BuilderLog>();
  auto info = registerLogging("registration-test.options", log);
  ASSERT_NE(info, nullptr);
  OpPassManager pm;
  // A run with other values comes first, so a record shared between runs and withOptions would
  // show up as level=9 or types={x}.
  ASSERT_TRUE(quor::succeeded(
      info->addToPipeline(pm, "level=9 types=x", [](const Twine &) { return quor::failure(); })));
  // The second round shows that asking for the options does not use them up or alter them.
  for (int round = 0; round < 2; ++round) {
    int calls = 0;
    info->withOptions([&](const PassOptions &record) {
      // Counted before the assertions, because a failing ASSERT_EQ returns from this lambda only
      // and the test goes on.
      ++calls;
      EXPECT_EQ(printed(record), kDefaultRecord);
      ASSERT_EQ(record.getOptions().size(), 8u);
      for (const PassOptions::OptionBase *option : record.getOptions())
        EXPECT_FALSE(option->hasValue()) << option->getOption()->ArgStr.str();
      // Options are listed in the order they print, so index 1 is level, right after flag. Looking
      // it up by name must give the same object, not an equal one.
      EXPECT_EQ(record.findOption("level"), record.getOptions()[1]->getOption());
    });
    EXPECT_EQ(calls, 1);
  }
}

// The two registrations have separate logs, so the run shows which builder the entry holds, not
// just which description.
TEST(PipelineRegistration, RegisteringANameAgainReplacesTheEntry) {
  auto first = std::make_shared<BuilderLog>();
  auto second = std::make_shared<BuilderLog>();
  registerLogging("registration-test.twice", first, "first");
  auto info = registerLogging("registration-test.twice", second, "second");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getPassArgument(), "registration-test.twice");
  EXPECT_EQ(info->getPassDescription(), "second");
  OpPassManager pm;
  // Integers are also read in hexadecimal: 0x10 is logged as count=16.
  EXPECT_TRUE(quor::succeeded(
      info->addToPipeline(pm, "count=0x10", [](const Twine &) { return quor::failure(); })));
  EXPECT_TRUE(first->records.empty());
  EXPECT_EQ(second->records, (std::vector<std::string>{
                                 "flag=true level=2 count=16 offset=-3 chip=sm_75 features="}));
}

// Here the entry is reached through the pipeline parser, which finds it by name, so the result of
// registerLogging is not needed.
TEST(PipelineRegistration, RunsByNameFromPipelineText) {
  auto log = std::make_shared<BuilderLog>();
  registerLogging("registration-test.by-name", log);
  OpPassManager pm;
  std::string messages;
  quor::raw_string_ostream errors(messages);
  // The braces after the name enclose the option text. The inner ones belong to extras, whose text
  // {x y},z gives the elements "x y" and "z", while features keeps its quotes as part of the
  // value.
  EXPECT_TRUE(quor::succeeded(vorn::parsePassPipeline(
      "registration-test.by-name{offset=-9 features='a b' extras={x y},z}", pm, errors)));
  EXPECT_EQ(messages, "");
  EXPECT_EQ(log->records, (std::vector<std::string>{
                              "flag=true level=2 count=2 offset=-9 chip=sm_75 features='a b' "
                              "extras={{x y},z}"}));
  // The pass manager holds the cse pass itself; the pipeline's name leaves no entry of its own.
  ASSERT_EQ(pm.getEntries().size(), 1u);
  EXPECT_EQ(pm.getEntries()[0].getPass()->getArgument(), "cse");
}

} // namespace
} // namespace pass_options_tests
