//===- CatalogueAgreementTest.cpp - The test catalogue and the registry agree ===//
//
// Tests, fuzz targets and benchmarks reach the pipelines through the
// catalogue; these tests fail when a pipeline is registered or exported but
// missing from it, or when an entry's name, record or builder is not the
// registered pipeline's.
//
//===----------------------------------------------------------------------===//
#include "CataloguedPipeline.h"
#include "PrintedText.h"
#include "TestNames.h"
#include "inspection/Catalogue.h"

#include "quor/raw_ostream.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>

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
      std::fprintf(stderr, "after registering %s the registry holds other names\n", pipeline.id);
      return 1;
    }
  }
  return 0;
}

TEST(CatalogueAgreementDeathTest, EachEntryRegistersExactlyItsOwnName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(registerOneByOneAndCompare()), testing::ExitedWithCode(0), "");
}

/// The package's own catalogue (what the tool, the consumer example and the
/// Python module register) names exactly the pipelines of this one.
int registerThePackageAndCompare() {
  vgp::registerGpuPipelines();
  std::set<std::string> expected;
  for (const CataloguedPipeline &pipeline : cataloguedPipelines())
    expected.insert(pipeline.name);
  if (registeredNames() != expected) {
    std::fprintf(stderr, "the package registers other pipelines than the test catalogue lists\n");
    return 1;
  }
  return 0;
}

TEST(CatalogueAgreementDeathTest, ThePackageRegistersExactlyTheCataloguedPipelines) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(registerThePackageAndCompare()), testing::ExitedWithCode(0), "");
}

TEST(CatalogueAgreement, EveryRegisteredPipelineIsCataloguedAndEveryEntryRegistered) {
  vgp_catalogue::registerAllPipelines();
  std::set<std::string> catalogued;
  for (const CataloguedPipeline &pipeline : cataloguedPipelines())
    catalogued.insert(pipeline.name);
  EXPECT_EQ(catalogued.size(), cataloguedPipelines().size()) << "two entries share a name";
  EXPECT_EQ(registeredNames(), catalogued);
  for (const std::string &name : registeredNames())
    EXPECT_NE(vgp_catalogue::findCataloguedPipeline(name), nullptr) << name;
}

TEST(CatalogueAgreement, EveryExportedRegisterFunctionHasAnEntry) {
  std::ifstream exports(VGP_EXPECTED_EXPORTS);
  ASSERT_TRUE(exports) << VGP_EXPECTED_EXPORTS;
  const std::regex registerFunction(R"(^vorn::gpu::register\w+Pipeline\(\)$)");
  size_t registerFunctions = 0;
  for (std::string line; std::getline(exports, line);)
    registerFunctions += std::regex_match(line, registerFunction) ? 1 : 0;
  EXPECT_EQ(registerFunctions, cataloguedPipelines().size());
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
  ASSERT_TRUE(
      quor::succeeded(record->options().parseFromString(pipeline.sampleOptions, errorStream)))
      << errors;
  vorn::OwnedPassOptions parsed = info->parseOptions(pipeline.sampleOptions, errorStream);
  ASSERT_NE(parsed, nullptr) << errors;
  EXPECT_EQ(printed(*parsed), printed(record->options()));

  vorn::OpPassManager viaCatalogue("builtin.module");
  record->build(viaCatalogue);
  vorn::OpPassManager viaRegistry("builtin.module");
  info->buildFromOptions(viaRegistry, *parsed);
  EXPECT_EQ(printed(viaCatalogue), printed(viaRegistry));
  EXPECT_EQ(viaCatalogue.getNumPasses(), record->expectedPasses());
}

INSTANTIATE_TEST_SUITE_P(Pipelines, CataloguedEntry, testing::ValuesIn(cataloguedPipelines()),
                         vgp_catalogue::PipelineId());

} // namespace
