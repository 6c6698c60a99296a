//===- PipelineRegistryTest.cpp - Pipelines by name and pipeline text -----===//
//
// The registry is process-wide; every test registers names of its own under
// the "registry-test." prefix.
//
//===----------------------------------------------------------------------===//
#include "vorn/PipelineRegistry.h"
#include "vorn/PassLibrary.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using quor::LogicalResult;
using quor::StringRef;
using quor::Twine;
using vorn::OpPassManager;
using vorn::PassPipelineInfo;

/// What a registered pipeline callback was handed.
struct Calls {
  // Holds one entry for each call, in call order. A call that fails is recorded too, so the tests
  // can tell "never called" from "called and refused".
  std::vector<std::string> optionTexts;
};

/// A pipeline that appends `pass` and records the option text; it fails, after
/// calling the error handler, when the text is "fail".
vorn::PassRegistryFunction recordingPipeline(std::shared_ptr<Calls> calls,
                                             std::unique_ptr<vorn::Pass> (*pass)()) {
  // The closure shares ownership of the record because the registry outlives the test that
  // registered it, and a reference to a local would dangle. It keeps a factory instead of a pass
  // because addPass takes a unique_ptr: each call has to make a new pass, or the same pipeline
  // could be appended only once.
  return [calls = std::move(calls),
          pass](OpPassManager &pm, StringRef options,
                quor::function_ref<LogicalResult(const Twine &)> errorHandler) {
    // The text is copied because a StringRef does not own its characters. This comes before the
    // check for "fail" so that the refused call is recorded as well.
    calls->optionTexts.push_back(options.str());
    if (options == "fail")
      return errorHandler(Twine("cannot build with '") + options + "'");
    // Reached only when the text is not "fail", so a refused call adds nothing to `pm` itself.
    pm.addPass(pass());
    return quor::success();
  };
}

// The callback never calls the handler it is given, so a pipeline registered with it reports no
// option record. KeepsItsOwnCopiesOfBothCallbacks uses a callback that does report one.
vorn::PassOptionsFunction noOptions() {
  return [](quor::function_ref<void(const vorn::detail::PassOptions &)>) {};
}

// Keeps the order in which getAll lists the entries, which is what the ordering test compares. The
// filter is needed because other tests in the same process may have registered names before this
// one runs.
std::vector<std::string> registeredWithPrefix(StringRef prefix) {
  std::vector<std::string> names;
  for (const auto &info : PassPipelineInfo::getAll())
    if (info->getPassArgument().startswith(prefix))
      names.push_back(info->getPassArgument().str());
  return names;
}

TEST(PipelineRegistry, FindsWhatWasRegisteredAndNothingElse) {
  auto calls = std::make_shared<Calls>();
  vorn::registerPassPipeline("registry-test.find", "Finds things.",
                             recordingPipeline(calls, vorn::createCSEPass), noOptions());
  std::shared_ptr<const PassPipelineInfo> info = PassPipelineInfo::lookup("registry-test.find");
  // Stops the test here on null, since the next lines read through the pointer.
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getPassArgument(), "registry-test.find");
  EXPECT_EQ(info->getPassDescription(), "Finds things.");
  // Lookup takes the exact name only: one letter short, one trailing space or an empty name all
  // find nothing. White space around a name is dropped by the reader of pipeline text, not by the
  // registry.
  EXPECT_EQ(PassPipelineInfo::lookup("registry-test.fin"), nullptr);
  EXPECT_EQ(PassPipelineInfo::lookup("registry-test.find "), nullptr);
  EXPECT_EQ(PassPipelineInfo::lookup(""), nullptr);
}

TEST(PipelineRegistry, ListsEntriesOrderedByName) {
  // The names are registered in the order b, c, a, B, which differs from the expected order, so a
  // list kept in registration order would fail. Upper-case B sorts before lower-case a, as in a
  // plain character comparison, and B and b remain two separate entries.
  for (const char *name : {"registry-test.order.b", "registry-test.order.c",
                           "registry-test.order.a", "registry-test.order.B"})
    vorn::registerPassPipeline(
        name, "", recordingPipeline(std::make_shared<Calls>(), vorn::createCSEPass), noOptions());
  EXPECT_EQ(registeredWithPrefix("registry-test.order."),
            (std::vector<std::string>{"registry-test.order.B", "registry-test.order.a",
                                      "registry-test.order.b", "registry-test.order.c"}));
}

TEST(PipelineRegistry, RegisteringANameAgainReplacesItWhileOldHandlesStayValid) {
  auto firstCalls = std::make_shared<Calls>();
  auto secondCalls = std::make_shared<Calls>();
  vorn::registerPassPipeline("registry-test.replace", "first",
                             recordingPipeline(firstCalls, vorn::createCSEPass), noOptions());
  // This handle is taken before the name is registered again, so it has to go on naming the first
  // entry.
  std::shared_ptr<const PassPipelineInfo> old = PassPipelineInfo::lookup("registry-test.replace");
  vorn::registerPassPipeline("registry-test.replace", "second",
                             recordingPipeline(secondCalls, vorn::createCanonicalizerPass),
                             noOptions());

  std::shared_ptr<const PassPipelineInfo> current =
      PassPipelineInfo::lookup("registry-test.replace");
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->getPassDescription(), "second");
  // The name must be listed once, not once for each registration.
  EXPECT_EQ(registeredWithPrefix("registry-test.replace"),
            (std::vector<std::string>{"registry-test.replace"}));

  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->getPassDescription(), "first");
  // Both handles append to one manager, so the order of its entries shows which callback each
  // handle ran: "cse" comes from the first registration and "canonicalizer" from the second.
  OpPassManager pm;
  // recordingPipeline returns what the error handler returns, so an unexpected error would turn
  // into a failed addToPipeline and be noticed.
  auto noErrors = [](const Twine &) { return quor::failure(); };
  EXPECT_TRUE(quor::succeeded(old->addToPipeline(pm, "a", noErrors)));
  EXPECT_TRUE(quor::succeeded(current->addToPipeline(pm, "b", noErrors)));
  // The size is asserted, not just expected, because the lines below index the entries.
  ASSERT_EQ(pm.getEntries().size(), 2u);
  EXPECT_EQ(pm.getEntries()[0].getPass()->getArgument(), "cse");
  EXPECT_EQ(pm.getEntries()[1].getPass()->getArgument(), "canonicalizer");
  EXPECT_EQ(firstCalls->optionTexts, (std::vector<std::string>{"a"}));
  EXPECT_EQ(secondCalls->optionTexts, (std::vector<std::string>{"b"}));
}

TEST(PipelineRegistry, KeepsItsOwnCopiesOfBothCallbacks) {
  auto calls = std::make_shared<Calls>();
  // Declared outside the inner block because the registered callback holds a reference to it and
  // runs after that block has ended.
  int optionCalls = 0;
  {
    vorn::PassRegistryFunction pipeline = recordingPipeline(calls, vorn::createCSEPass);
    vorn::PassOptionsFunction options =
        [&optionCalls](quor::function_ref<void(const vorn::detail::PassOptions &)> handler) {
          ++optionCalls;
          // The record lives only for the length of this call, so a handler has to read it at once
          // and must not keep its address.
          vorn::detail::PassOptions record;
          handler(record);
        };
    // One callback is passed as an lvalue and the other is moved in, which covers both ways of
    // handing one over. Both locals are destroyed at the closing brace, so the calls below work
    // only if the registry holds callbacks of its own.
    vorn::registerPassPipeline("registry-test.copies", "", pipeline, std::move(options));
  } // the callbacks given are gone
  std::shared_ptr<const PassPipelineInfo> info = PassPipelineInfo::lookup("registry-test.copies");
  ASSERT_NE(info, nullptr);
  OpPassManager pm;
  EXPECT_TRUE(
      quor::succeeded(info->addToPipeline(pm, "x", [](const Twine &) { return quor::failure(); })));
  EXPECT_EQ(pm.getNumPasses(), 1u);
  int handled = 0;
  info->withOptions([&](const vorn::detail::PassOptions &record) {
    ++handled;
    EXPECT_TRUE(record.getOptions().empty());
  });
  EXPECT_EQ(handled, 1);
  // A count of exactly one also shows that neither registering, looking up nor adding the pipeline
  // ran the options callback; only withOptions did.
  EXPECT_EQ(optionCalls, 1);
  EXPECT_EQ(calls->optionTexts, (std::vector<std::string>{"x"}));
}

//===----------------------------------------------------------------------===//
// Pipeline text
//===----------------------------------------------------------------------===//

/// Case names show tabs and line ends escaped.
std::string visible(const char *text) {
  std::string shown;
  // The one-character string gives the branches of the conditional a common type; a bare char
  // could not be combined with the literals. Characters other than tab and line end are passed
  // through unchanged.
  for (const char *c = text; *c; ++c)
    shown += *c == '\t' ? "\\t" : *c == '\n' ? "\\n" : std::string(1, *c);
  return shown;
}

// `options` is the expected text between the outer braces exactly as written, with its blanks,
// quotes and inner braces. It is empty both for a bare name and for "name{}", so the split does
// not tell those two apart.
struct SplitCase {
  const char *name;
  const char *text;
  const char *pipeline;
  const char *options;
};

// GoogleTest prints a parameter with this operator; without it a failing case would be shown as
// raw bytes.
std::ostream &operator<<(std::ostream &os, const SplitCase &c) {
  return os << "pipeline text '" << visible(c.text) << "'";
}

class PipelineTextSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(PipelineTextSplitting, GivesTheNameAndTheOptionText) {
  // Neither StringRef owns text. The input is a string literal, which outlives every use of them
  // here.
  StringRef name, options;
  std::string messages;
  quor::raw_string_ostream errors(messages);
  EXPECT_TRUE(quor::succeeded(vorn::splitPipelineText(GetParam().text, name, options, errors)));
  EXPECT_EQ(name.str(), GetParam().pipeline);
  EXPECT_EQ(options.str(), GetParam().options);
  EXPECT_EQ(messages, "");
}

// Blanks around the name are dropped but those inside the braces stay: "  name { a=1 b={x y} }  "
// gives the options " a=1 b={x y} ". A brace inside quotes does not count towards the balance, so
// "name{'}'}" ends at its last character. A '#' starts a comment outside the braces and is
// ordinary text inside them.
INSTANTIATE_TEST_SUITE_P(
    Forms, PipelineTextSplitting,
    testing::Values(SplitCase{"BareName", "name", "name", ""},
                    SplitCase{"NameInWhiteSpace", " \t name \n", "name", ""},
                    SplitCase{"NameWithOptions", "name{a=1}", "name", "a=1"},
                    SplitCase{"WhiteSpaceAroundEverything", "  name { a=1 b={x y} }  ", "name",
                              " a=1 b={x y} "},
                    SplitCase{"EmptyOptions", "name{}", "name", ""},
                    SplitCase{"QuotedClosingBrace", "name{'}'}", "name", "'}'"},
                    SplitCase{"QuotedOpeningBrace", "name{\"{\" c}", "name", "\"{\" c"},
                    SplitCase{"DotsHyphensAndUnderscores", "gpu.lower-to_x{opt-level=3}",
                              "gpu.lower-to_x", "opt-level=3"},
                    SplitCase{"CommentsAroundEverything",
                              "# leading\nname # after the name\n{a=1} # trailing", "name", "a=1"},
                    SplitCase{"CommentRightAfterTheName", "name# no space before it", "name", ""},
                    SplitCase{"HashInsideTheOptionText", "name{a=#1 b='#'}", "name", "a=#1 b='#'"}),
    vgp_catalogue::CaseName());

// `column` counts from zero, so it equals the number of characters before the fault.
struct SplitErrorCase {
  const char *name;
  const char *text;
  const char *message;
  size_t column;
};

std::ostream &operator<<(std::ostream &os, const SplitErrorCase &c) {
  return os << "pipeline text '" << visible(c.text) << "'";
}

class MalformedPipelineText : public testing::TestWithParam<SplitErrorCase> {};

TEST_P(MalformedPipelineText, FailsWithOneMessageAtTheFault) {
  const SplitErrorCase &c = GetParam();
  StringRef name, options;
  std::string messages;
  quor::raw_string_ostream errors(messages);
  EXPECT_TRUE(quor::failed(vorn::splitPipelineText(c.text, name, options, errors)));
  // The report has three lines: the message, the text, and a caret. The last two share an indent
  // of two blanks, so for "name x" with column 5 the caret follows seven blanks and stands under
  // the x.
  EXPECT_EQ(messages, std::string("error: ") + c.message + "\n  " + c.text + "\n  " +
                          std::string(c.column, ' ') + "^\n");
}

const char *const kTrailing = "unexpected text after the pipeline; write NAME or NAME{options}";

// A missing name is reported where it should have begun, after blanks and comments: column 3 for
// three blanks, 11 for "# a comment". An unclosed group is reported at the outermost open brace,
// so "name{a={b}" gives 4 and not 7. The split takes a single element, so a comma or a parenthesis
// after the name counts as trailing text here, although parsePassPipeline accepts lists and nests.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedPipelineText,
    testing::Values(
        SplitErrorCase{"EmptyText", "", "expected a pipeline name", 0},
        SplitErrorCase{"OnlyWhiteSpace", "   ", "expected a pipeline name", 3},
        SplitErrorCase{"OptionsWithoutAName", "{a=1}", "expected a pipeline name", 0},
        SplitErrorCase{"OnlyAClosingBrace", " }", "expected a pipeline name", 1},
        SplitErrorCase{"UnclosedOptions", "name{a=1", "unbalanced '{': no matching '}'", 4},
        SplitErrorCase{"UnclosedInnerGroup", "name{a={b}", "unbalanced '{': no matching '}'", 4},
        SplitErrorCase{"UnterminatedQuote", "name{'a}", "unterminated quote", 5},
        SplitErrorCase{"WordAfterTheOptions", "name{a} x", kTrailing, 8},
        SplitErrorCase{"WordAfterTheName", "name x", kTrailing, 5},
        SplitErrorCase{"StrayClosingBrace", "name}", kTrailing, 4},
        SplitErrorCase{"SecondOptionGroup", "name{a}{b}", kTrailing, 7},
        SplitErrorCase{"OnlyAComment", "# a comment", "expected a pipeline name", 11},
        SplitErrorCase{"ASecondElement", "name,other", kTrailing, 4},
        SplitErrorCase{"ANestedManager", "name(cse)", kTrailing, 4}),
    vgp_catalogue::CaseName());

TEST(PipelineParsing, AppendsTheNamedPipelineWithItsOptionText) {
  auto calls = std::make_shared<Calls>();
  vorn::registerPassPipeline("registry-test.parse", "",
                             recordingPipeline(calls, vorn::createLowerAffinePass), noOptions());
  OpPassManager pm;
  std::string messages;
  quor::raw_string_ostream errors(messages);
  // The outer blanks are dropped while "a=1 b" reaches the callback unchanged. The second call,
  // without braces, hands over an empty text and appends to the same manager, hence two passes in
  // the end.
  EXPECT_TRUE(quor::succeeded(vorn::parsePassPipeline(" registry-test.parse{a=1 b} ", pm, errors)));
  EXPECT_TRUE(quor::succeeded(vorn::parsePassPipeline("registry-test.parse", pm, errors)));
  EXPECT_EQ(calls->optionTexts, (std::vector<std::string>{"a=1 b", ""}));
  EXPECT_EQ(pm.getNumPasses(), 2u);
  EXPECT_EQ(messages, "");
}

TEST(PipelineParsing, RefusedTextLeavesTheManagerAsItWas) {
  auto calls = std::make_shared<Calls>();
  vorn::registerPassPipeline("registry-test.refuse", "",
                             recordingPipeline(calls, vorn::createLowerAffinePass), noOptions());
  struct Case {
    const char *text;
    const char *expected;
  };
  // The echoed line keeps the leading blanks of the text and adds two of its own. In the first
  // case the name starts at offset 2, so the caret follows four blanks; in the second the brace is
  // at offset 20, so it follows 22.
  const Case table[] = {
      // Far from every registered name: no "did you mean".
      {"  registry-test.nothing-registered-here{a=1}",
       "error: unknown pass or pipeline 'registry-test.nothing-registered-here'\n"
       "    registry-test.nothing-registered-here{a=1}\n"
       "    ^\n"},
      {"registry-test.refuse{a", "error: unbalanced '{': no matching '}'\n"
                                 "  registry-test.refuse{a\n"
                                 "                      ^\n"},
      // The pipeline's own error handler reports at the pipeline's name.
      {" registry-test.refuse{fail}", "error: cannot build with 'fail'\n"
                                      "   registry-test.refuse{fail}\n"
                                      "   ^\n"},
  };
  for (const Case &c : table) {
    SCOPED_TRACE(c.text);
    OpPassManager pm;
    // The manager starts with one pass, so a failure that emptied it would be noticed as well as
    // one that added to it.
    pm.addPass(vorn::createCSEPass());
    std::string messages;
    quor::raw_string_ostream errors(messages);
    EXPECT_TRUE(quor::failed(vorn::parsePassPipeline(c.text, pm, errors)));
    EXPECT_EQ(messages, c.expected);
    ASSERT_EQ(pm.getEntries().size(), 1u);
    EXPECT_EQ(pm.getEntries()[0].getPass()->getArgument(), "cse");
  }
  // Only the last case gets as far as the callback. The unknown name and the unbalanced brace are
  // refused before any pipeline is run.
  EXPECT_EQ(calls->optionTexts, (std::vector<std::string>{"fail"}));
}

} // namespace
