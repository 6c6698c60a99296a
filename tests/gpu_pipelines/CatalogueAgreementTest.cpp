//===- CatalogueAgreementTest.cpp - The pipeline list, the registry and the test facts agree ===//
//
// Tests, fuzz targets and benchmarks reach the pipelines through the
// library's list; these tests fail when a pipeline is registered but not
// listed, when a listing's name, record or builder is not the registered
// pipeline's, and when the test facts of the table tests and the list do
// not match. That every exported pipeline is listed, the exported-symbol
// test (tests/exports) checks.
//
//===----------------------------------------------------------------------===//
#include "CataloguedPipeline.h"
#include "PrintedText.h"
#include "TestNames.h"
#include "gpu_pipelines/PipelineList.h"

#include "quor/raw_ostream.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using vgp_catalogue::CataloguedPipeline;
using vgp_catalogue::cataloguedPipelines;
using vgp_catalogue::printed;
using vorn::PassPipelineInfo;

std::set<std::string> registeredNames() {
  std::set<std::string> names;
  for (const auto &info : PassPipelineInfo::getAll())
    names.insert(info->getPassArgument().str());
  return names;
}

/// Each register function, called alone, adds its own entry's name and no
/// other; the registry starts empty in the fresh process.
int registerOneByOneAndCompare() {
  std::set<std::string> expected;
  for (const CataloguedPipeline &pipeline : cataloguedPipelines()) {
    pipeline.registerPipeline();
    expected.insert(pipeline.name);
    if (registeredNames() != expected) {
      std::fprintf(stderr, "after registering %s the registry holds other names\n",
                   pipeline.id.c_str());
      return 1;
    }
  }
  return 0;
}

TEST(CatalogueAgreementDeathTest, EachEntryRegistersExactlyItsOwnName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(registerOneByOneAndCompare()), testing::ExitedWithCode(0), "");
}

/// The package's registration of every pipeline (what the tool, the
/// consumer example and the Python module call) registers exactly the
/// listed pipelines.
int registerThePackageAndCompare() {
  vorn::gpu::registerLibraryPipelines();
  std::set<std::string> expected;
  for (const CataloguedPipeline &pipeline : cataloguedPipelines())
    expected.insert(pipeline.name);
  if (registeredNames() != expected) {
    std::fprintf(stderr, "the package registers other pipelines than the library lists\n");
    return 1;
  }
  return 0;
}

TEST(CatalogueAgreementDeathTest, ThePackageRegistersExactlyTheListedPipelines) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(registerThePackageAndCompare()), testing::ExitedWithCode(0), "");
}

TEST(CatalogueAgreement, EveryRegisteredPipelineIsListedAndEveryListedOneRegistered) {
  vgp_catalogue::registerAllPipelines();
  std::set<std::string> listed;
  for (const CataloguedPipeline &pipeline : cataloguedPipelines())
    listed.insert(pipeline.name);
  EXPECT_EQ(listed.size(), cataloguedPipelines().size()) << "two listings share a name";
  EXPECT_EQ(registeredNames(), listed);
}

TEST(CatalogueAgreement, EveryListedPipelineHasTestFactsAndAllFactsAreOfListedOnes) {
  for (const CataloguedPipeline &pipeline : cataloguedPipelines())
    EXPECT_NE(pipeline.facts, nullptr)
        << pipeline.name << ": its table test registers no vgp_catalogue::TestFactsOf";
  std::set<std::string> seen;
  for (const std::string &name : vgp_catalogue::namesWithTestFacts()) {
    EXPECT_TRUE(seen.insert(name).second) << "facts registered twice for " << name;
    EXPECT_NE(vgp_catalogue::findCataloguedPipeline(name), nullptr) << name;
  }
}

TEST(CatalogueAgreement, IdsAreDistinctWordsOfLetters) {
  std::set<std::string> ids;
  for (const CataloguedPipeline &pipeline : cataloguedPipelines()) {
    const std::string id = pipeline.id;
    EXPECT_TRUE(ids.insert(id).second) << id << " is used twice";
    EXPECT_FALSE(id.empty());
    for (char c : id)
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << id;
  }
}

class CataloguedEntry : public testing::TestWithParam<CataloguedPipeline> {
protected:
  static void SetUpTestSuite() { vgp_catalogue::registerAllPipelines(); }
};

TEST_P(CataloguedEntry, HasTheRegisteredRecordTypeAndBuilder) {
  const CataloguedPipeline &pipeline = GetParam();
  ASSERT_NE(pipeline.facts, nullptr);
  const char *sampleOptions = pipeline.facts->sampleOptions.c_str();
  auto info = PassPipelineInfo::lookup(pipeline.name);
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->hasTypedPath());

  std::unique_ptr<vgp_catalogue::AnyRecord> record = pipeline.makeRecord();
  vorn::OwnedPassOptions registered = info->createDefaultOptions();
  ASSERT_NE(registered, nullptr);
  const vorn::detail::PassOptions &registeredRecord = *registered;
  const vorn::detail::PassOptions &cataloguedRecord = record->options();
  EXPECT_EQ(typeid(registeredRecord), typeid(cataloguedRecord));
  EXPECT_EQ(printed(*registered), printed(record->options()));

  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  ASSERT_TRUE(quor::succeeded(record->options().parseFromString(sampleOptions, errorStream)))
      << errors;
  vorn::OwnedPassOptions parsed = info->parseOptions(sampleOptions, errorStream);
  ASSERT_NE(parsed, nullptr) << errors;
  EXPECT_EQ(printed(*parsed), printed(record->options()));

  vorn::OpPassManager viaCatalogue("builtin.module");
  record->build(viaCatalogue);
  vorn::OpPassManager viaRegistry("builtin.module");
  info->buildFromOptions(viaRegistry, *parsed);
  EXPECT_EQ(printed(viaCatalogue), printed(viaRegistry));
  EXPECT_EQ(viaCatalogue.getNumPasses(), pipeline.facts->expectedPasses(record->options()));
}

INSTANTIATE_TEST_SUITE_P(Pipelines, CataloguedEntry, testing::ValuesIn(cataloguedPipelines()),
                         vgp_catalogue::PipelineId());

} // namespace
