//===- RuntimePassTest.cpp - Passes a program registers at run time -------===//
#include "PipelineCatalogue.h"
#include "TestPlugins.h"

#include "quor/raw_ostream.h"
#include "vorn/PassLibrary.h"
#include "vorn/PassManager.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using test_plugins::listRegistries;

/// A well-formed definition of a pass made by the registry's own class.
vorn::PassDefinition definitionNamed(const std::string &name) {
  // Tests that register a pass each use a name of their own, because a second registration of a
  // name is refused and nothing here takes one back.
  vorn::PassDefinition definition;
  definition.name = name;
  definition.summary = "Counts things.";
  definition.constructorName = "tally::createTallyPass";
  definition.recordName = "TallyOptions";
  // The C++ type of each value sets the field's type and the value itself is the default: limit is
  // registered as UInt32 with default 4, names as StringList with default {}. A plain 4 would be
  // an int, not the unsigned type meant here.
  definition.fields = {{"limit", uint32_t{4}}, {"names", std::vector<std::string>{}}};
  return definition;
}

/// A pass of a program's own class, whose walk may disagree with its
/// definition.
class ProgramPass final : public vorn::Pass {
public:
  // The constructor and record names are fixed to those definitionNamed gives. In the initialiser
  // the inner `fields` is the parameter, which hides the member of the same name.
  ProgramPass(quor::StringRef name, std::vector<vorn::PassField> fields)
      : Pass(name, "tally::createTallyPass", "TallyOptions"), fields(std::move(fields)) {}
  // Visits only the uint32_t fields; get_if gives null for a value of another type and that field
  // is passed over. With limit and names the walk therefore reports limit alone, which is the
  // mismatch the ConstructorWalksOtherFields row needs.
  void walkFields(vorn::PassFieldVisitor &visitor) const override {
    for (const vorn::PassField &field : fields)
      if (const uint32_t *limit = std::get_if<uint32_t>(&field.value))
        visitor.visitField(field.name, *limit);
  }
  // Copies the fields into a new object, so the clone also keeps those that walkFields passes
  // over.
  std::unique_ptr<vorn::Pass> clone() const override {
    return std::make_unique<ProgramPass>(getArgument(), fields);
  }

private:
  std::vector<vorn::PassField> fields;
};

// The derived parameterised suite inherits this set-up and runs it again, so registering the
// pipelines must bear being repeated in one process. The test of a pass named like a pipeline
// needs them to be there.
class RuntimePass : public ::testing::Test {
protected:
  static void SetUpTestSuite() { vgp_catalogue::registerAllPipelines(); }
};

TEST_F(RuntimePass, IsReadPrintedAndDescribedAsTheLibrarysPassesAre) {
  std::string error;
  ASSERT_TRUE(quor::succeeded(vorn::registerPass(definitionNamed("tally"), error))) << error;
  const vorn::PassInfo *info = vorn::lookupPassInfo("tally");
  ASSERT_NE(info, nullptr);
  // A pass registered by the program itself, not through a plugin, counts as built in.
  EXPECT_TRUE(info->getOrigin().isBuiltIn());
  EXPECT_EQ(info->getSummary(), "Counts things.");
  EXPECT_EQ(info->getConstructorName(), "tally::createTallyPass");
  EXPECT_EQ(info->getRecordName(), "TallyOptions");
  ASSERT_EQ(info->getFields().size(), 2u);
  EXPECT_EQ(info->getFields()[0].type, vorn::PassFieldType::UInt32);
  EXPECT_EQ(info->getFields()[0].defaultText, "4");
  EXPECT_EQ(info->getFields()[1].type, vorn::PassFieldType::StringList);
  EXPECT_EQ(info->getFields()[1].defaultText, "{}");

  // Listed in name order among the library's own.
  bool found = false;
  // Starts empty, which sorts before any name. The strict comparison below then checks the order
  // and also rules out a name listed twice.
  quor::StringRef previous;
  for (const vorn::PassInfo &pass : vorn::passInfos()) {
    EXPECT_LT(previous, pass.getName());
    previous = pass.getName();
    // Compares addresses, not names: the listing must hold the very object that the lookup
    // returned.
    found = found || &pass == info;
  }
  EXPECT_TRUE(found);

  vorn::OpPassManager manager("builtin.module");
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  // The options are given out of order and limit in hexadecimal, so 0x10 must print as 16, ahead
  // of names. The nested tally has no options and must show the defaults 4 and {}.
  ASSERT_TRUE(quor::succeeded(vorn::parsePassPipeline(
      "builtin.module(tally{names=a,b limit=0x10},gpu.module(tally))", manager, errorStream)))
      << errors;
  std::string printed;
  quor::raw_string_ostream os(printed);
  vorn::printPassManager(manager, os);
  os.flush();
  EXPECT_EQ(printed, "builtin.module(\n"
                     "  tally{limit=16 names={a,b}},\n"
                     "  gpu.module(\n"
                     "    tally{limit=4 names={}},\n"
                     "  ),\n"
                     ")\n");
  const vorn::Pass &first = *manager.getEntries()[0].getPass();
  std::unique_ptr<vorn::Pass> copy = first.clone();
  EXPECT_TRUE(vorn::equalPasses(first, *copy));
  // Checked against literal values as well, since a comparison of the copy with its source would
  // not show a value that both had wrong.
  EXPECT_EQ(vorn::collectPassFields(*copy),
            (std::vector<vorn::PassField>{{"limit", uint32_t{16}},
                                          {"names", std::vector<std::string>{"a", "b"}}}));
}

TEST_F(RuntimePass, TakesTypedValuesOfItsFieldsAndRefusesOthers) {
  std::string error;
  ASSERT_TRUE(quor::succeeded(vorn::registerPass(definitionNamed("tally-values"), error))) << error;
  const vorn::PassInfo *info = vorn::lookupPassInfo("tally-values");
  ASSERT_NE(info, nullptr);
  // Values carry no names; they are matched to the fields by position, here limit and then names.
  const std::vector<vorn::PassFieldValue> values = {uint32_t{9},
                                                    std::vector<std::string>{"x", "y z"}};
  std::unique_ptr<vorn::Pass> pass = info->createPass(values);
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(vorn::collectPassFields(*pass),
            (std::vector<vorn::PassField>{{"limit", uint32_t{9}},
                                          {"names", std::vector<std::string>{"x", "y z"}}}));
  // The second row holds a 9 that would fit limit, but as int32_t: the type must match exactly and
  // nothing is converted. A refusal is a null pass.
  const std::vector<std::vector<vorn::PassFieldValue>> refused = {
      {},                                                         // too few
      {int32_t{9}, std::vector<std::string>{}},                   // a value of another type
      {uint32_t{9}, std::vector<std::string>{}, std::string("")}, // too many
  };
  for (const auto &wrong : refused)
    EXPECT_EQ(info->createPass(wrong), nullptr) << wrong.size() << " values";
}

TEST_F(RuntimePass, ItsOwnConstructorMakesThePassesOfPipelineText) {
  vorn::PassDefinition definition = definitionNamed("tally-own");
  // Cut down to limit because ProgramPass does not walk string lists. With names left in, the walk
  // would not match the definition and registration would be refused.
  definition.fields = {{"limit", uint32_t{4}}};
  int made = 0;
  definition.create = [&made](const std::vector<vorn::PassField> &fields) {
    ++made;
    return std::make_unique<ProgramPass>("tally-own", fields);
  };
  std::string error;
  ASSERT_TRUE(quor::succeeded(vorn::registerPass(std::move(definition), error))) << error;
  // Registration calls the constructor itself, to check the pass it makes from the defaults.
  // Counting from here leaves just the call made for the pipeline text.
  const int afterRegistration = made;
  vorn::OpPassManager manager("builtin.module");
  ASSERT_TRUE(quor::succeeded(vorn::parsePassPipeline("tally-own{limit=9}", manager)));
  EXPECT_EQ(made, afterRegistration + 1);
  // Shows that the pass in the manager is of the program's class and not one made by the
  // registry's own.
  EXPECT_NE(dynamic_cast<const ProgramPass *>(manager.getEntries()[0].getPass()), nullptr);
  EXPECT_EQ(vorn::collectPassFields(*manager.getEntries()[0].getPass()),
            (std::vector<vorn::PassField>{{"limit", uint32_t{9}}}));
}

struct BadDefinition {
  const char *label;
  // Changes a well-formed definition in place, so the rest of it stays valid and the row's message
  // can be tied to that change.
  std::function<void(vorn::PassDefinition &)> spoil;
  const char *message;
};

class RefusedPassDefinition : public RuntimePass,
                              public ::testing::WithParamInterface<BadDefinition> {};

// The whole message is compared, so a row fixes the exact wording as well as the reason. The
// listing is taken just before the attempt and must be the same after it.
TEST_P(RefusedPassDefinition, IsOneLineAndRegistersNothing) {
  vorn::PassDefinition definition = definitionNamed("tally-refused");
  GetParam().spoil(definition);
  const test_plugins::RegistryListing before = listRegistries();
  std::string error;
  EXPECT_TRUE(quor::failed(vorn::registerPass(std::move(definition), error)));
  EXPECT_EQ(error, GetParam().message);
  EXPECT_EQ(listRegistries(), before);
}

// Gives the lambdas in the table a base-class pointer to return. The fields come by value, so the
// lambda's const reference is copied once and then moved into the pass.
std::unique_ptr<vorn::Pass> madeBy(const char *name, std::vector<vorn::PassField> fields) {
  return std::make_unique<ProgramPass>(name, std::move(fields));
}

// Messages about a taken name give the origin of both sides; those about a malformed definition do
// not. The pass in ConstructorMakesAnotherPass also walks too few fields, yet the message expected
// is about its name, so the name is checked before the walk.
const BadDefinition kBadDefinitions[] = {
    {"NameOfALibraryPass", [](auto &d) { d.name = "cse"; },
     "cannot register pass 'cse' (built in): the name is taken by pass 'cse' (built in)"},
    {"NameOfAPipeline", [](auto &d) { d.name = "gpu-lower-to-xevm-pipeline"; },
     "cannot register pass 'gpu-lower-to-xevm-pipeline' (built in): the name is taken by "
     "pipeline 'gpu-lower-to-xevm-pipeline' (built in)"},
    {"UpperCaseName", [](auto &d) { d.name = "Tally"; },
     "cannot register pass 'Tally': a pass name is lower-case words of letters and digits "
     "joined by hyphens"},
    {"DoubleHyphen", [](auto &d) { d.name = "tally--x"; },
     "cannot register pass 'tally--x': a pass name is lower-case words of letters and digits "
     "joined by hyphens"},
    {"EmptyName", [](auto &d) { d.name.clear(); },
     "cannot register pass '': a pass name is lower-case words of letters and digits joined by "
     "hyphens"},
    {"NoSummary", [](auto &d) { d.summary.clear(); },
     "cannot register pass 'tally-refused': its summary must be one line of text"},
    {"SummaryOfTwoLines", [](auto &d) { d.summary = "One.\nTwo."; },
     "cannot register pass 'tally-refused': its summary must be one line of text"},
    {"NoConstructor", [](auto &d) { d.constructorName.clear(); },
     "cannot register pass 'tally-refused': it names no constructor"},
    {"FieldsWithoutRecord", [](auto &d) { d.recordName.clear(); },
     "cannot register pass 'tally-refused': it has fields but names no record"},
    {"FieldNameNotKebabCase", [](auto &d) { d.fields[1].name = "maxNames"; },
     "cannot register pass 'tally-refused': field name 'maxNames' is not lower-case words of "
     "letters and digits joined by hyphens"},
    {"TwoFieldsOfOneName", [](auto &d) { d.fields[1].name = "limit"; },
     "cannot register pass 'tally-refused': it has two fields named 'limit'"},
    {"ConstructorMakesNoPass",
     [](auto &d) { d.create = [](const auto &) { return std::unique_ptr<vorn::Pass>(); }; },
     "cannot register pass 'tally-refused': its constructor made no pass"},
    {"ConstructorMakesAnotherPass",
     [](auto &d) { d.create = [](const auto &fields) { return madeBy("tally-other", fields); }; },
     "cannot register pass 'tally-refused': its constructor made a pass named 'tally-other'"},
    {"ConstructorWalksOtherFields",
     [](auto &d) { d.create = [](const auto &fields) { return madeBy("tally-refused", fields); }; },
     "cannot register pass 'tally-refused': the pass its constructor made from the defaults "
     "does not walk the fields registered, with their defaults, in their order"},
};

INSTANTIATE_TEST_SUITE_P(, RefusedPassDefinition, ::testing::ValuesIn(kBadDefinitions),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(RuntimePass, ASecondRegistrationOfANameIsRefusedNamingBoth) {
  std::string error;
  ASSERT_TRUE(quor::succeeded(vorn::registerPass(definitionNamed("tally-twice"), error)));
  // Taken after the first registration, so the comparison below covers only what the refused one
  // might have changed.
  const test_plugins::RegistryListing before = listRegistries();
  // Even an identical definition is refused, unlike a plugin file, which may be loaded again.
  // `error` is reused, and the exact comparison below expects it to hold this message alone.
  EXPECT_TRUE(quor::failed(vorn::registerPass(definitionNamed("tally-twice"), error)));
  EXPECT_EQ(error, "cannot register pass 'tally-twice' (built in): the name is taken by pass "
                   "'tally-twice' (built in)");
  EXPECT_EQ(listRegistries(), before);
}

TEST_F(RuntimePass, APassWithoutARecordTakesNoOptionText) {
  vorn::PassDefinition definition = definitionNamed("tally-plain");
  // Both have to be cleared: a definition with fields but no record is itself refused.
  definition.recordName.clear();
  definition.fields.clear();
  std::string error;
  ASSERT_TRUE(quor::succeeded(vorn::registerPass(std::move(definition), error))) << error;
  vorn::OpPassManager manager("builtin.module");
  std::string errors;
  quor::raw_string_ostream os(errors);
  // Braces holding only a space count as no options and are accepted; it takes an actual option,
  // as in the next line, to be refused.
  EXPECT_TRUE(quor::succeeded(vorn::parsePassPipeline("tally-plain{ }", manager, os)));
  EXPECT_TRUE(quor::failed(vorn::parsePassPipeline("tally-plain{limit=1}", manager, os)));
  os.flush();
  EXPECT_NE(errors.find("pass 'tally-plain' has no options"), std::string::npos) << errors;
}

} // namespace
