//===- PassRegistryTest.cpp - Passes by name, fields as options -----------===//
//
// The pass registry describes every pass of the pass library from the pass
// itself and its record's one field table: names, types and defaults shown
// must be the ones a pass walks, and option text must set exactly the named
// fields, with the errors of pipeline options.
//
//===----------------------------------------------------------------------===//
#include "vorn/PassRegistry.h"
#include "vorn/PassManager.h"
#include "vorn/PassManagerPrinter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using quor::StringRef;
using vorn::PassFieldType;
using vorn::PassInfo;

std::string printedFields(const vorn::Pass &pass) {
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassFields(pass, os);
  os.flush();
  return text;
}

const PassInfo &passNamed(StringRef name) {
  const PassInfo *info = vorn::lookupPassInfo(name);
  if (!info)
    ADD_FAILURE() << "no pass named " << name.str();
  return info ? *info : vorn::passInfos()[0];
}

TEST(PassRegistry, ListsEveryPassOfTheLibraryOnceInNameOrder) {
  quor::ArrayRef<PassInfo> passes = vorn::passInfos();
  // 23 passes without a record and 16 with one.
  ASSERT_EQ(passes.size(), 39u);
  size_t withRecord = 0;
  for (size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE(passes[i].getName().str());
    if (i > 0) {
      EXPECT_LT(passes[i - 1].getName(), passes[i].getName());
    }
    EXPECT_EQ(vorn::lookupPassInfo(passes[i].getName()), &passes[i]);
    EXPECT_FALSE(passes[i].getSummary().empty());
    EXPECT_EQ(passes[i].getSummary().find('\n'), StringRef::npos);
    std::unique_ptr<vorn::Pass> pass = passes[i].createPass();
    EXPECT_EQ(pass->getArgument(), passes[i].getName());
    EXPECT_EQ(pass->getConstructorName(), passes[i].getConstructorName());
    EXPECT_EQ(pass->getRecordName(), passes[i].getRecordName());
    withRecord += passes[i].hasRecord();
  }
  EXPECT_EQ(withRecord, 16u);
  EXPECT_EQ(vorn::lookupPassInfo("no-such-pass"), nullptr);
  EXPECT_EQ(vorn::lookupPassInfo(""), nullptr);
}

TEST(PassRegistry, NamesConstructorsAndRecordsAsTheLibraryDeclaresThem) {
  struct Case {
    const char *name;
    const char *constructor;
    const char *record;
  };
  const Case table[] = {
      {"cse", "createCSEPass", ""},
      {"expand-strided-metadata", "memref::createExpandStridedMetadataPass", ""},
      {"xegpu-blocking", "xegpu::createXeGPUBlocking", ""},
      {"convert-vector-to-scf", "createConvertVectorToSCFPass", "VectorTransferToSCFOptions"},
      {"xegpu-propagate-layout", "xegpu::createXeGPUPropagateLayout",
       "XeGPUPropagateLayoutOptions"},
      {"math-extend-to-supported-types", "math::createMathExtendToSupportedTypes",
       "MathExtendToSupportedTypesOptions"},
  };
  for (const Case &c : table) {
    SCOPED_TRACE(c.name);
    const PassInfo &info = passNamed(c.name);
    EXPECT_EQ(info.getConstructorName().str(), c.constructor);
    EXPECT_EQ(info.getRecordName().str(), c.record);
  }
}

/// Each field as "name:type", in walking order.
class FieldTypeRecorder final : public vorn::PassFieldVisitor {
public:
  void visitField(StringRef name, bool) override { add(name, PassFieldType::Bool); }
  void visitField(StringRef name, int32_t) override { add(name, PassFieldType::Int32); }
  void visitField(StringRef name, uint32_t) override { add(name, PassFieldType::UInt32); }
  void visitField(StringRef name, StringRef) override { add(name, PassFieldType::String); }
  void visitField(StringRef name, quor::ArrayRef<std::string>) override {
    add(name, PassFieldType::StringList);
  }
  std::vector<std::string> fields;

private:
  void add(StringRef name, PassFieldType type) {
    fields.push_back(name.str() + ":" + vorn::getPassFieldTypeName(type).str());
  }
};

TEST(PassRegistry, DescribesTheFieldsThatThePassWalks) {
  for (const PassInfo &info : vorn::passInfos()) {
    SCOPED_TRACE(info.getName().str());
    FieldTypeRecorder walked;
    info.createPass()->walkFields(walked);
    std::vector<std::string> described;
    for (const vorn::PassFieldInfo &field : info.getFields()) {
      described.push_back(field.fieldName.str() + ":" +
                          vorn::getPassFieldTypeName(field.type).str());
      EXPECT_EQ(field.name, vorn::toKebabCase(field.fieldName));
    }
    EXPECT_EQ(described, walked.fields);
    EXPECT_EQ(info.hasRecord(), !info.getFields().empty() || info.getRecordName() != "");
  }
}

TEST(PassRegistry, DefaultsShownReadBackToThePassWithDefaults) {
  for (const PassInfo &info : vorn::passInfos()) {
    if (!info.hasRecord())
      continue;
    SCOPED_TRACE(info.getName().str());
    std::string text;
    for (const vorn::PassFieldInfo &field : info.getFields())
      text += (text.empty() ? "" : " ") + field.name + "=" + field.defaultText;
    quor::cl::TextError error;
    std::unique_ptr<vorn::Pass> fromText = info.createPass(text, error);
    ASSERT_NE(fromText, nullptr) << error.message << " in " << text;
    EXPECT_TRUE(vorn::equalPasses(*fromText, *info.createPass())) << text;
    EXPECT_EQ(printedFields(*fromText), text);
  }
}

TEST(PassRegistry, ShowsDefaultsAsOptionText) {
  const PassInfo &attach = passNamed("gpu-nvvm-attach-target");
  std::vector<std::string> defaults;
  for (const vorn::PassFieldInfo &field : attach.getFields())
    defaults.push_back(field.name + "=" + field.defaultText);
  EXPECT_EQ(defaults, (std::vector<std::string>{
                          "leading-string=", "target-triple=nvptx64-nvidia-cuda",
                          "target-chip=sm_75", "target-features=", "optimization-level=2",
                          "flag1=false", "flag2=false", "flag3=false", "string-list={}",
                          "downstream-compiler-options=", "final-flag=true"}));
}

struct FieldTextCase {
  const char *name;
  const char *pass;
  const char *optionText;
  /// The pass's fields as printed after reading.
  const char *fields;

  friend void PrintTo(const FieldTextCase &c, std::ostream *os) { *os << c.name; }
};

class PassFieldText : public testing::TestWithParam<FieldTextCase> {};

TEST_P(PassFieldText, SetsExactlyTheNamedFields) {
  const FieldTextCase &c = GetParam();
  quor::cl::TextError error;
  std::unique_ptr<vorn::Pass> pass = passNamed(c.pass).createPass(c.optionText, error);
  ASSERT_NE(pass, nullptr) << error.message;
  EXPECT_EQ(printedFields(*pass), c.fields);
}

const FieldTextCase kFieldTexts[] = {
    {"Nothing", "convert-index-to-quor", "", "index-type-bitwidth=0"},
    {"SignedInteger", "convert-index-to-quor", " index-type-bitwidth=-32 ",
     "index-type-bitwidth=-32"},
    {"HexUnsigned", "convert-vector-to-scf", "setting=0x10",
     "setting=16 flag1=false flag2=false flag3=false"},
    {"BareBoolIsTrue", "convert-vector-to-scf", "flag2",
     "setting=1 flag1=false flag2=true flag3=false"},
    {"BoolSpellings", "arith-expand-ops", "flag1=TRUE\tflag2=0", "flag1=true flag2=false"},
    {"StringInAGroupKeepsItsSpaces", "gpu-module-to-binary",
     "downstream-compiler-options={-v -O3} output-format=isa",
     "leading-string= string-list={} downstream-compiler-options={-v -O3} output-format=isa "
     "trailing-string="},
    {"ListOccurrencesAppend", "arith-emulate-unsupported-floats",
     "source-types={bf16,f8} source-types=f4", "source-types={bf16,f8,f4} target-type=f32"},
    {"ListElementInAGroupKeepsItsSpace", "math-extend-to-supported-types", "extra-types={{x y}, z}",
     "extra-types={{x y},z} target-type=f32"},
    {"PlainPassTakesBlankText", "cse", " \n ", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, PassFieldText, testing::ValuesIn(kFieldTexts),
                         [](const testing::TestParamInfo<FieldTextCase> &info) {
                           return std::string(info.param.name);
                         });

struct RefusedFieldTextCase {
  const char *name;
  const char *pass;
  const char *optionText;
  size_t offset;
  const char *message;

  friend void PrintTo(const RefusedFieldTextCase &c, std::ostream *os) { *os << c.name; }
};

class RefusedPassFieldText : public testing::TestWithParam<RefusedFieldTextCase> {};

TEST_P(RefusedPassFieldText, GivesNoPassAndOneErrorAtTheFault) {
  const RefusedFieldTextCase &c = GetParam();
  quor::cl::TextError error;
  EXPECT_EQ(passNamed(c.pass).createPass(c.optionText, error), nullptr);
  EXPECT_EQ(error.message, c.message);
  EXPECT_EQ(error.offset, c.offset);
}

const RefusedFieldTextCase kRefusedFieldTexts[] = {
    {"UnknownFieldWithNearMiss", "convert-index-to-quor", "index-type-bitwith=3", 0,
     "unknown option 'index-type-bitwith'; did you mean 'index-type-bitwidth'?"},
    {"UnknownFieldFarFromAll", "convert-index-to-quor", "x=1 zzzzzzzz=3", 0, "unknown option 'x'"},
    {"CamelCaseNameIsNotAnOption", "gpu-nvvm-attach-target", "targetChip=sm_90", 0,
     "unknown option 'targetChip'; did you mean 'target-chip'?"},
    {"MissingValue", "gpu-nvvm-attach-target", "flag1 target-chip", 6,
     "missing value for option 'target-chip' (write target-chip=<string>)"},
    {"NotAnInteger", "gpu-nvvm-attach-target", "optimization-level=abc", 19,
     "invalid value 'abc' for option 'optimization-level': expected an integer"},
    {"SignOnUnsigned", "convert-vector-to-scf", "setting=-1", 8,
     "invalid value '-1' for option 'setting': expected an unsigned integer (no sign)"},
    {"ScalarTwice", "arith-expand-ops", "flag1 flag1=false", 6,
     "option 'flag1' may be given only once"},
    {"UnbalancedGroup", "gpu-nvvm-attach-target", "target-chip={sm_90", 12,
     "unbalanced '{': no matching '}' in the value of option 'target-chip'"},
    {"OptionsOnAPlainPass", "cse", "  x=1", 2, "pass 'cse' has no options"},
};

INSTANTIATE_TEST_SUITE_P(Table, RefusedPassFieldText, testing::ValuesIn(kRefusedFieldTexts),
                         [](const testing::TestParamInfo<RefusedFieldTextCase> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
