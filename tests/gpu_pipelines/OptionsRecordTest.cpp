//===- OptionsRecordTest.cpp - What every options record promises ---------===//
//
// Each pipeline's table test checks its own record's options and initial
// values; these tests hold for every record the library lists: every option
// is described, and what the registry hands out for the pipeline is the
// record's own options, with the record's descriptions.
//
//===----------------------------------------------------------------------===//
#include "CataloguedPipeline.h"
#include "PrintedText.h"
#include "TestNames.h"

#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using vorn::detail::PassOptions;

using NamedDescription = std::pair<std::string, std::string>;

std::vector<NamedDescription> namesAndDescriptions(const PassOptions &record) {
  std::vector<NamedDescription> options;
  for (const PassOptions::OptionBase *option : record.getOptions())
    options.emplace_back(option->getOption()->ArgStr.str(), option->getOption()->HelpStr.str());
  return options;
}

class EveryOptionsRecord : public testing::TestWithParam<vgp_catalogue::CataloguedPipeline> {
protected:
  static void SetUpTestSuite() { vgp_catalogue::registerAllPipelines(); }
};

TEST_P(EveryOptionsRecord, DescribesEveryOptionInWords) {
  const std::unique_ptr<vgp_catalogue::AnyRecord> record = GetParam().makeRecord();
  ASSERT_FALSE(record->options().getOptions().empty());
  for (const auto &[name, description] : namesAndDescriptions(record->options())) {
    SCOPED_TRACE(name);
    EXPECT_NE(description, "");
    EXPECT_NE(description, name) << "a description says more than the option's name";
    bool hasLetter = false;
    for (char c : description)
      hasLetter |= std::isalpha(static_cast<unsigned char>(c)) != 0;
    EXPECT_TRUE(hasLetter) << description;
  }
}

// What a tool lists for the pipeline (the options callback) and the record
// it reads option text into (the typed path) are the record's own options,
// under its names and with its descriptions, in its order.
TEST_P(EveryOptionsRecord, RegistryHandsOutTheRecordsOwnOptionTexts) {
  const std::unique_ptr<vgp_catalogue::AnyRecord> record = GetParam().makeRecord();
  const PassOptions &own = record->options();
  const std::vector<NamedDescription> expected = namesAndDescriptions(own);
  auto info = vorn::PassPipelineInfo::lookup(GetParam().name);
  ASSERT_NE(info, nullptr);

  int calls = 0;
  info->withOptions([&](const PassOptions &listed) {
    ++calls;
    EXPECT_EQ(typeid(listed), typeid(own));
    EXPECT_EQ(namesAndDescriptions(listed), expected);
    EXPECT_EQ(vgp_catalogue::printed(listed), vgp_catalogue::printed(own));
  });
  EXPECT_EQ(calls, 1);

  vorn::OwnedPassOptions created = info->createDefaultOptions();
  ASSERT_NE(created, nullptr);
  const PassOptions &typed = *created;
  EXPECT_EQ(typeid(typed), typeid(own));
  EXPECT_EQ(namesAndDescriptions(typed), expected);
}

INSTANTIATE_TEST_SUITE_P(Pipelines, EveryOptionsRecord,
                         testing::ValuesIn(vgp_catalogue::cataloguedPipelines()),
                         vgp_catalogue::PipelineId());

} // namespace
