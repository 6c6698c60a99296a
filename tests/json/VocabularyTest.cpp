//===- VocabularyTest.cpp - One name, one type, one default everywhere ----===//
//
// A sample of pipeline options and record fields, each looked up on every
// surface that shows it: the C++ results, the tool's text and its JSON. On
// each it has the one name of pipeline text, the one spelling of its type
// and the one typed default (JSON null, text "none", C++ no value, for an
// option declared without one). python/tests/test_vocabulary.py walks the
// Python module with the same rows.
//
//===----------------------------------------------------------------------===//
#include "ToolRun.h"

#include "TestNames.h"

#include "inspection/OptionValues.h"
#include "inspection/PipelineJson.h"
#include "inspection/RecordFields.h"
#include "inspection/TextFormat.h"

#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace {

using tool_tests::Captured;
using tool_tests::OutputFormat;
using Json = nlohmann::json;

/// The object of `array` whose "name" is `name`, or null.
Json named(const Json &array, const std::string &name) {
  for (const Json &entry : array)
    if (entry.value("name", "") == name)
      return entry;
  return nullptr;
}

/// A value the inspection library writes, as the tests' JSON holds it.
Json plain(const nlohmann::ordered_json &json) { return Json::parse(json.dump()); }

Json parsed(const Captured &run) {
  EXPECT_LE(run.status, 1) << run.err;
  return Json::parse(run.out);
}

struct OptionRow {
  const char *name;
  const char *pipeline;
  const char *option;
  const char *type;
  /// Typed; null for an option declared without a default.
  Json defaultValue;
  /// As listings write the default.
  const char *defaultText;
  /// What the option holds when not given, typed and as text.
  Json value;
  const char *valueText;
  /// A record field the option reaches: its pass and name.
  const char *pass;
  const char *field;

  friend void PrintTo(const OptionRow &row, std::ostream *os) { *os << row.name; }
};

class OptionVocabulary : public tool_tests::RegisteredPipelinesTest,
                         public testing::WithParamInterface<OptionRow> {};

TEST_P(OptionVocabulary, OneNameTypeAndDefaultOnEverySurface) {
  const OptionRow &row = GetParam();
  const std::string pipeline = row.pipeline;
  const std::string option = row.option;

  // C++: the option description.
  auto info = vorn::PassPipelineInfo::lookup(pipeline);
  ASSERT_TRUE(info);
  vorn::OwnedPassOptions record = info->createDefaultOptions();
  const vgp::OptionInfo *described = nullptr;
  std::vector<vgp::OptionInfo> options = vgp::describeOptions(*record, info->getOptionHints());
  for (const vgp::OptionInfo &candidate : options)
    if (candidate.name == option)
      described = &candidate;
  ASSERT_TRUE(described) << option;
  EXPECT_EQ(vgp::optionTypeName(described->kind), row.type);
  EXPECT_EQ(described->defaultValue ? plain(vgp::optionValueJson(*described->defaultValue))
                                    : Json(nullptr),
            row.defaultValue);
  EXPECT_EQ(vgp::defaultValueText(*described), row.defaultText);

  // options: JSON and text.
  Json listed = named(parsed(tool_tests::options(pipeline, OutputFormat::Json))["options"], option);
  EXPECT_EQ(listed["type"], row.type);
  EXPECT_EQ(listed["default"], row.defaultValue);
  Captured listing = tool_tests::options(pipeline, OutputFormat::Text);
  EXPECT_NE(("\n" + listing.out)
                .find("\n" + option + " (" + row.type + ", default: " + row.defaultText + ")\n"),
            std::string::npos)
      << listing.out;

  // explain: JSON and text, and the field it reaches by that field's name.
  Json explained =
      parsed(tool_tests::explain(pipeline, option, OutputFormat::Json, tool_tests::Notes::Quiet));
  EXPECT_EQ(explained["option"]["name"], option);
  EXPECT_EQ(explained["option"]["type"], row.type);
  EXPECT_EQ(explained["option"]["value"], row.value);
  bool reached = false;
  for (const Json &field : explained["fields"])
    reached = reached || (field["pass"] == row.pass && field["name"] == row.field);
  EXPECT_TRUE(reached) << explained["fields"];
  Captured explainText =
      tool_tests::explain(pipeline, option, OutputFormat::Text, tool_tests::Notes::Quiet);
  EXPECT_EQ(explainText.out.substr(0, explainText.out.find('\n')),
            option + " of " + pipeline + " (" + row.type + "): " + row.valueText);
  EXPECT_NE(explainText.out.find(" " + std::string(row.pass) + " "), std::string::npos);
  EXPECT_NE(explainText.out.find(" " + std::string(row.field) + ": "), std::string::npos);

  // print: the record's values, typed.
  Captured printed = tool_tests::runCommand(
      vgp::tool::runPrint,
      tool_tests::request({pipeline}, OutputFormat::Json, tool_tests::Notes::Quiet));
  Json value = named(parsed(printed)["values"], option);
  EXPECT_EQ(value["type"], row.type);
  EXPECT_EQ(value["value"], row.value);
}

const Json kNoDefault = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Sample, OptionVocabulary,
    testing::Values(
        OptionRow{"NvvmInt32", "gpu-lower-to-nvvm-pipeline", "opt-level", "int32", 2, "2", 2, "2",
                  "gpu-nvvm-attach-target", "optimization-level"},
        OptionRow{"NvvmInt64", "gpu-lower-to-nvvm-pipeline", "index-bitwidth", "int64", 64, "64",
                  64, "64", "convert-index-to-quor", "index-type-bitwidth"},
        OptionRow{"XevmUint32", "gpu-lower-to-xevm-pipeline", "opt-level", "uint32", 2, "2", 2, "2",
                  "gpu-xevm-attach-target", "optimization-level"},
        OptionRow{"NvvmBool", "gpu-lower-to-nvvm-pipeline", "allow-pattern-rollback", "bool", true,
                  "true", true, "true", "convert-gpu-ops-to-nvvm-ops", "enable-pattern-rollback"},
        OptionRow{"RocdlStringWithoutDefault", "gpu-lower-to-rocdl-pipeline", "chip", "string",
                  kNoDefault, "none", "", "''", "gpu-rocdl-attach-target", "target-chip"},
        OptionRow{"RocdlEmptyString", "gpu-lower-to-rocdl-pipeline", "features", "string", "", "''",
                  "", "''", "gpu-rocdl-attach-target", "target-features"},
        OptionRow{"XevmList", "gpu-lower-to-xevm-pipeline", "unsupported-source-types",
                  "list<string>", Json::array({"bf16"}), "{bf16}", Json::array({"bf16"}), "{bf16}",
                  "arith-emulate-unsupported-floats", "source-types"}),
    vgp_catalogue::CaseName());

struct FieldRow {
  const char *name;
  const char *pass;
  const char *field;
  const char *type;
  Json defaultValue;
  const char *defaultText;
  /// Another value, as option text writes it and typed.
  const char *otherText;
  Json other;

  friend void PrintTo(const FieldRow &row, std::ostream *os) { *os << row.name; }
};

class FieldVocabulary : public tool_tests::RegisteredPipelinesTest,
                        public testing::WithParamInterface<FieldRow> {};

TEST_P(FieldVocabulary, OneNameTypeAndDefaultOnEverySurface) {
  const FieldRow &row = GetParam();
  const std::string pass = row.pass;
  const std::string field = row.field;

  // C++: the pass registry and the fields of a pass made with the defaults.
  const vorn::PassInfo *info = vorn::lookupPassInfo(pass);
  ASSERT_TRUE(info);
  bool registered = false;
  for (const vorn::PassFieldInfo &candidate : info->getFields())
    if (candidate.name == field) {
      registered = true;
      EXPECT_EQ(vorn::getPassFieldTypeName(candidate.type).str(), row.type);
    }
  EXPECT_TRUE(registered) << field;
  std::vector<vgp::RecordField> fields = vgp::recordFields(*info->createPass());
  const vgp::FieldValue *held = vgp::findField(fields, field);
  ASSERT_TRUE(held) << field;
  EXPECT_EQ(plain(vgp::fieldValueJson(*held)), row.defaultValue);

  // passes NAME: JSON and text.
  vgp::tool::Request request;
  request.pass = pass;
  request.format = OutputFormat::Json;
  Json described =
      named(parsed(tool_tests::runCommand(vgp::tool::runPasses, request))["fields"], field);
  EXPECT_EQ(described["type"], row.type);
  EXPECT_EQ(described["default"], row.defaultValue);
  request.format = OutputFormat::Text;
  Captured listing = tool_tests::runCommand(vgp::tool::runPasses, request);
  EXPECT_NE(listing.out.find("      " + field + " (" + row.type + ", default: " + row.defaultText +
                             ")\n"),
            std::string::npos)
      << listing.out;

  // build: JSON and text.
  const std::string defaults = "builtin.module(" + pass + ")";
  Json built = parsed(tool_tests::build(defaults, OutputFormat::Json));
  EXPECT_EQ(named(built["passes"][0]["fields"], field)["value"], row.defaultValue);
  Captured buildText = tool_tests::build(defaults, OutputFormat::Text);
  EXPECT_NE(buildText.out.find(field + "="), std::string::npos) << buildText.out;

  // diff against the other value: JSON and text.
  const std::string changed = "builtin.module(" + pass + "{" + field + "=" + row.otherText + "})";
  Json diff = parsed(tool_tests::diff(defaults, changed, OutputFormat::Json));
  ASSERT_EQ(diff["differences"].size(), 1u) << diff;
  EXPECT_EQ(diff["differences"][0]["fields"],
            Json::array({{{"name", field}, {"a", row.defaultValue}, {"b", row.other}}}));
  Captured diffText = tool_tests::diff(defaults, changed, OutputFormat::Text);
  EXPECT_NE(
      diffText.out.find("     " + field + ": " + row.defaultText + " -> " + row.otherText + "\n"),
      std::string::npos)
      << diffText.out;
}

INSTANTIATE_TEST_SUITE_P(
    Sample, FieldVocabulary,
    testing::Values(
        FieldRow{"Int32", "gpu-nvvm-attach-target", "optimization-level", "int32", 2, "2", "3", 3},
        FieldRow{"Uint32", "convert-vector-to-scf", "setting", "uint32", 1, "1", "4294967295",
                 4294967295u},
        FieldRow{"String", "gpu-nvvm-attach-target", "target-chip", "string", "sm_75", "sm_75",
                 "sm_90", "sm_90"},
        FieldRow{"EmptyString", "gpu-nvvm-attach-target", "target-features", "string", "", "''",
                 "+ptx80", "+ptx80"},
        FieldRow{"List", "math-extend-to-supported-types", "extra-types", "list<string>",
                 Json::array(), "{}", "{f16,bf16}", Json::array({"f16", "bf16"})},
        FieldRow{"Bool", "gpu-to-quor-conversion", "host-bare-ptr-convention", "bool", false,
                 "false", "true", true}),
    vgp_catalogue::CaseName());

} // namespace
