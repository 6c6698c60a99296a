//===- PassRegistryTest.cpp - Passes by name, fields as options -----------===//
//
// The pass registry describes every pass of the pass library: the names,
// types and defaults it shows are those the records declare and the passes
// walk, and option text sets exactly the named fields, with the errors of
// pipeline options.
//
//===----------------------------------------------------------------------===//
#include "vorn/PassRegistry.h"
#include "vorn/PassManager.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using quor::StringRef;
using vorn::PassFieldType;
using vorn::PassInfo;

// Checks the registry against real passes by turning both into text. Tests look up a PassInfo by
// name, read its field descriptions, create passes from option text and compare what those passes
// print. printedFields supplies the printed side, describedFields the described side, and the
// tables give the expected text of chosen passes. Two further tests loop over the whole registry,
// using its own descriptions to build both the option text and the expected result, so they cover
// a newly listed pass without a new row.
std::string printedFields(const vorn::Pass &pass) {
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassFields(pass, os);
  // Flushes before text is returned, so that nothing still held by the stream is missing from the
  // result.
  os.flush();
  return text;
}

const PassInfo &passNamed(StringRef name) {
  const PassInfo *info = vorn::lookupPassInfo(name);
  // ADD_FAILURE records the failure without returning, which suits a function that has to return a
  // reference; the fatal assertions work only where the return type is void.
  if (!info)
    ADD_FAILURE() << "no pass named " << name.str();
  // Falls back to the first registered pass, which requires a non-empty registry. After such a
  // miss, further mismatches in the same test may merely come from looking at the wrong pass.
  return info ? *info : vorn::passInfos()[0];
}

/// The rows of the pass table, and those of passes with a record.
struct TableRows {
  size_t passes = 0;
  size_t withRecord = 0;
};

constexpr TableRows countTableRows() {
  TableRows rows;
#define VORN_PASS(...) ++rows.passes;
#define VORN_RECORD_PASS(...)                                                                      \
  ++rows.passes;                                                                                   \
  ++rows.withRecord;
#include "vorn/PassTable.def"
  return rows;
}

TEST(PassRegistry, ListsEveryPassOfTheLibraryOnceInNameOrder) {
  constexpr TableRows rows = countTableRows();
  static_assert(rows.withRecord > 0 && rows.withRecord < rows.passes,
                "the table holds passes with and without a record");
  vorn::PassInfoList passes = vorn::passInfos();
  ASSERT_EQ(passes.size(), rows.passes);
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
  EXPECT_EQ(withRecord, rows.withRecord);
  EXPECT_EQ(vorn::lookupPassInfo("no-such-pass"), nullptr);
  EXPECT_EQ(vorn::lookupPassInfo(""), nullptr);
}

TEST(PassRegistry, NamesConstructorsAndRecordsAsTheLibraryDeclaresThem) {
  struct Case {
    const char *name;
    const char *constructor;
    const char *record;
  };
  // Constructor names keep their inner namespace, as in memref::createExpandStridedMetadataPass,
  // whereas record names are expected without one: XeGPUPropagateLayoutOptions, not
  // xegpu::XeGPUPropagateLayoutOptions.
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

/// A pass's fields as the registry describes them: "name:type=default".
std::vector<std::string> describedFields(const PassInfo &info) {
  std::vector<std::string> fields;
  // Reads the description alone and creates no pass. A field comes out like "setting:uint32=1",
  // and an empty list shows its default as {}.
  for (const vorn::PassFieldInfo &field : info.getFields())
    fields.push_back(field.name + ":" + vorn::getPassFieldTypeName(field.type).str() + "=" +
                     field.defaultText);
  return fields;
}

struct DescribedFieldsCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits or underscores, as GoogleTest demands.
  const char *name;
  const char *pass;
  /// The record's members in declaration order, as PassLibrary.h declares
  /// them: option name, type and default.
  std::vector<std::string> fields;

  // GoogleTest finds this function through the argument's type and uses it to show the parameter,
  // which keeps messages to the case name instead of a dump of the struct.
  friend void PrintTo(const DescribedFieldsCase &c, std::ostream *os) { *os << c.name; }
};

class PassRegistryFields : public testing::TestWithParam<DescribedFieldsCase> {};

// The vectors must match in length and order as well as content, so adding, renaming or reordering
// a field in one of these records means changing its row.
TEST_P(PassRegistryFields, NamesTypesAndDefaultsAreTheRecordsOwn) {
  EXPECT_EQ(describedFields(passNamed(GetParam().pass)), GetParam().fields);
}

const DescribedFieldsCase kDescribedFields[] = {
    {"EveryKindOfStringField",
     "gpu-nvvm-attach-target",
     {"leading-string:string=", "target-triple:string=nvptx64-nvidia-cuda",
      "target-chip:string=sm_75", "target-features:string=", "optimization-level:int32=2",
      "flag1:bool=false", "flag2:bool=false", "flag3:bool=false", "string-list:list<string>={}",
      "downstream-compiler-options:string=", "final-flag:bool=true"}},
    {"UnsignedFirstField",
     "convert-vector-to-scf",
     {"setting:uint32=1", "flag1:bool=false", "flag2:bool=false", "flag3:bool=false"}},
    {"DigitsInsideNames",
     "gpu-rocdl-attach-target",
     {"leading-string:string=", "target-triple:string=amdgcn-amd-amdhsa",
      "target-chip:string=gfx900", "target-features:string=", "abi-version:string=600",
      "optimization-level:int32=2", "wave64-mode:bool=true", "flag1:bool=false", "flag2:bool=false",
      "flag3:bool=false", "flag4:bool=false", "flag5:bool=true", "string-list:list<string>={}"}},
    {"DigitsAfterAWord", "convert-xegpu-to-xevm", {"is64-bit-index:bool=true"}},
    {"SignedNonZeroDefault",
     "xegpu-propagate-layout",
     {"leading-flag:bool=false", "layout-kind:string=lane", "index-type-bitwidth:int32=64"}},
    {"ListBeforeString",
     "arith-emulate-unsupported-floats",
     {"source-types:list<string>={}", "target-type:string=f32"}},
    {"NamespacedRecord",
     "math-extend-to-supported-types",
     {"extra-types:list<string>={}", "target-type:string=f32"}},
    {"PassWithoutARecord", "gpu-kernel-outlining", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, PassRegistryFields, testing::ValuesIn(kDescribedFields),
                         [](const testing::TestParamInfo<DescribedFieldsCase> &info) {
                           // The generator must return std::string, hence the conversion from the
                           // C string.
                           return std::string(info.param.name);
                         });

/// Option text that a field of one type takes and text that it refuses; a
/// type that refuses nothing of its own has no refused text.
struct TypeProbe {
  PassFieldType type;
  const char *accepted;
  /// How the field prints after taking `accepted`.
  const char *printed;
  // Null means there is no text to try, and the test that reads it has to check for that first.
  const char *refused;
};

// The integer rows sit at the limits: -2147483648 is the smallest int32, and 2147483648 is one
// more than the largest. The unsigned row also shows that hexadecimal input prints in decimal,
// 0xffffffff as 4294967295. A string with a space prints back inside braces.
const TypeProbe kTypeProbes[] = {
    {PassFieldType::Bool, "TRUE", "true", "2"},
    {PassFieldType::Int32, "-2147483648", "-2147483648", "2147483648"},
    {PassFieldType::UInt32, "0xffffffff", "4294967295", "-1"},
    {PassFieldType::String, "{a, b}", "{a, b}", nullptr},
    {PassFieldType::StringList, "a,{b c}", "{a,{b c}}", nullptr},
};

// A new PassFieldType needs a row in kTypeProbes. Without one the failure is recorded and the Bool
// row is returned, just to give the caller a valid reference.
const TypeProbe &probeFor(PassFieldType type) {
  for (const TypeProbe &probe : kTypeProbes)
    if (probe.type == type)
      return probe;
  ADD_FAILURE() << "no probe for " << vorn::getPassFieldTypeName(type).str();
  return kTypeProbes[0];
}

// What the registry says of a field's name and type holds for the pass: the
// option of that name reads values of that type, refuses others, and changes
// that field and no other, which the pass then walks under the same name.
TEST(PassRegistry, EveryFieldTakesValuesOfItsTypeUnderItsName) {
  for (const PassInfo &info : vorn::passInfos()) {
    quor::ArrayRef<vorn::PassFieldInfo> fields = info.getFields();
    // Does not run for passes without a record, as they describe no fields.
    for (size_t changed = 0; changed < fields.size(); ++changed) {
      const vorn::PassFieldInfo &field = fields[changed];
      SCOPED_TRACE(info.getName().str() + " " + field.name);
      const TypeProbe &probe = probeFor(field.type);
      std::string expected;
      // Expects the default text everywhere but at the changed field. For convert-vector-to-scf
      // with changed = 0 this gives "setting=4294967295 flag1=false flag2=false flag3=false", so a
      // side effect on another field would show.
      for (size_t i = 0; i < fields.size(); ++i)
        expected += (i ? " " : "") + fields[i].name + "=" +
                    (i == changed ? probe.printed : fields[i].defaultText);

      quor::cl::TextError error;
      // Creates a new pass per field, so a value set in one round cannot carry over into the next.
      std::unique_ptr<vorn::Pass> pass = info.createPass(field.name + "=" + probe.accepted, error);
      ASSERT_NE(pass, nullptr) << error.message;
      EXPECT_EQ(printedFields(*pass), expected);
      // Only the null result is checked here; the wording and position of errors are left to
      // RefusedPassFieldText.
      if (probe.refused) {
        EXPECT_EQ(info.createPass(field.name + "=" + probe.refused, error), nullptr);
      }
    }
  }
}

/// A typed value of each field type: the value its probe's text gives.
vorn::PassFieldValue typedProbe(PassFieldType type) {
  switch (type) {
  case PassFieldType::Bool:
    return true;
  case PassFieldType::Int32:
    return std::int32_t{-2147483647 - 1};
  case PassFieldType::UInt32:
    return std::uint32_t{4294967295u};
  case PassFieldType::String:
    return std::string("a, b");
  case PassFieldType::StringList:
    return std::vector<std::string>{"a", "b c"};
  }
  return false;
}

/// A pass's fields as typed values, in the order walked.
class TypedFields final : public vorn::PassFieldVisitor {
public:
  void visitField(StringRef, bool value) override { values.emplace_back(value); }
  void visitField(StringRef, std::int32_t value) override { values.emplace_back(value); }
  void visitField(StringRef, std::uint32_t value) override { values.emplace_back(value); }
  void visitField(StringRef, StringRef value) override { values.emplace_back(value.str()); }
  void visitField(StringRef, quor::ArrayRef<std::string> value) override {
    values.emplace_back(std::vector<std::string>(value.begin(), value.end()));
  }
  std::vector<vorn::PassFieldValue> values;
};

// Typed values set a pass's fields as the same values in option text do;
// values that are not one of each field's type make no pass.
TEST(PassRegistry, TypedValuesSetTheFieldsAsTheirTextDoes) {
  for (const PassInfo &info : vorn::passInfos()) {
    SCOPED_TRACE(info.getName().str());
    TypedFields defaults;
    info.createPass()->walkFields(defaults);
    ASSERT_EQ(defaults.values.size(), info.getFields().size());
    std::unique_ptr<vorn::Pass> same = info.createPass(defaults.values);
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(vorn::equalPasses(*same, *info.createPass()));

    quor::ArrayRef<vorn::PassFieldInfo> fields = info.getFields();
    for (size_t changed = 0; changed < fields.size(); ++changed) {
      SCOPED_TRACE(fields[changed].name);
      std::vector<vorn::PassFieldValue> values = defaults.values;
      values[changed] = typedProbe(fields[changed].type);
      quor::cl::TextError error;
      std::unique_ptr<vorn::Pass> fromText = info.createPass(
          fields[changed].name + "=" + probeFor(fields[changed].type).accepted, error);
      ASSERT_NE(fromText, nullptr) << error.message;
      std::unique_ptr<vorn::Pass> typed = info.createPass(values);
      ASSERT_NE(typed, nullptr);
      EXPECT_EQ(printedFields(*typed), printedFields(*fromText));

      values[changed] = fields[changed].type == PassFieldType::Bool ? vorn::PassFieldValue(1u)
                                                                    : vorn::PassFieldValue(false);
      EXPECT_EQ(info.createPass(values), nullptr) << "a value of another type";
    }
    std::vector<vorn::PassFieldValue> oneMore = defaults.values;
    oneMore.emplace_back(true);
    EXPECT_EQ(info.createPass(oneMore), nullptr) << "one value more than the fields";
    if (!defaults.values.empty()) {
      defaults.values.pop_back();
      EXPECT_EQ(info.createPass(defaults.values), nullptr) << "one value fewer than the fields";
    }
  }
}

TEST(PassRegistry, DefaultsShownReadBackToThePassWithDefaults) {
  for (const PassInfo &info : vorn::passInfos()) {
    if (!info.hasRecord())
      continue;
    SCOPED_TRACE(info.getName().str());
    std::string text;
    // Joins the described defaults into one option text, for example "source-types={}
    // target-type=f32", so that every field is set explicitly to what the registry shows.
    for (const vorn::PassFieldInfo &field : info.getFields())
      text += (text.empty() ? "" : " ") + field.name + "=" + field.defaultText;
    quor::cl::TextError error;
    std::unique_ptr<vorn::Pass> fromText = info.createPass(text, error);
    ASSERT_NE(fromText, nullptr) << error.message << " in " << text;
    // Compares with a pass created without option text. The print check after it asks for more:
    // the described defaults must be spelled exactly as the printer spells them.
    EXPECT_TRUE(vorn::equalPasses(*fromText, *info.createPass())) << text;
    EXPECT_EQ(printedFields(*fromText), text);
  }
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
  // Fatal because the next line dereferences the pass; the parser's message is shown to explain
  // the refusal.
  ASSERT_NE(pass, nullptr) << error.message;
  EXPECT_EQ(printedFields(*pass), c.fields);
}

// A flag without a value reads as true, and tabs separate options like spaces. Braces group a
// value and are not part of it: {-v -O3} prints with braces again because of its space. Repeating
// a list option appends, so {bf16,f8} followed by f4 gives three elements, and the blank after the
// comma in {{x y}, z} is dropped.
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
  // Position in optionText, counted from zero, where the error is reported.
  size_t offset;
  const char *message;

  friend void PrintTo(const RefusedFieldTextCase &c, std::ostream *os) { *os << c.name; }
};

class RefusedPassFieldText : public testing::TestWithParam<RefusedFieldTextCase> {};

// A refusal has two parts that must agree: no pass is returned, and error holds the complete
// message and its position.
TEST_P(RefusedPassFieldText, GivesNoPassAndOneErrorAtTheFault) {
  const RefusedFieldTextCase &c = GetParam();
  quor::cl::TextError error;
  EXPECT_EQ(passNamed(c.pass).createPass(c.optionText, error), nullptr);
  EXPECT_EQ(error.message, c.message);
  EXPECT_EQ(error.offset, c.offset);
}

// Errors about a name point at its first character, errors about a value at the value: in
// "optimization-level=abc" the name takes 18 characters and the equals sign one, giving 19. For a
// repeated option it is the second occurrence, at 6 in "flag1 flag1=false". Leading blanks count,
// hence 2 for "  x=1". Reading stops at the first fault, so "x=1 zzzzzzzz=3" reports just x,
// without a suggestion, as no name is close.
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

/// Option text as pipeline text holds it: read inside its group, up to the
/// '}' that closes it, a pass is the pass of the text that delimiting the
/// group gives, or the reading declines and that text says what is wrong.
struct GroupTextCase {
  const char *pass;
  const char *optionText;
};

/// The option text of `NAME{...}` as the pipeline splitter delimits it, or
/// false when `text` is not one such group.
bool delimitedGroup(const std::string &text, std::string &options) {
  StringRef name;
  StringRef delimited;
  std::string report;
  quor::raw_string_ostream reportStream(report);
  if (quor::failed(vorn::splitPipelineText(text, name, delimited, reportStream)))
    return false;
  options = delimited.str();
  return true;
}

void expectGroupReadingAgrees(const GroupTextCase &c) {
  SCOPED_TRACE(std::string(c.pass) + "{" + c.optionText + "}");
  const PassInfo &info = passNamed(c.pass);
  // What follows the group must not matter.
  for (const char *after : {"}", "} , cse", "}}", "}{x", ""}) {
    const std::string text = std::string(c.optionText) + after;
    size_t groupEnd = 0;
    std::unique_ptr<vorn::Pass> inGroup = info.createPassFromGroup(text, groupEnd);
    if (!inGroup)
      continue;
    ASSERT_LT(groupEnd, text.size());
    const std::string read = text.substr(0, groupEnd);
    std::string options;
    ASSERT_TRUE(delimitedGroup(std::string(c.pass) + "{" + read + "}", options));
    EXPECT_EQ(options, read);
    quor::cl::TextError error;
    std::unique_ptr<vorn::Pass> delimited = info.createPass(read, error);
    ASSERT_NE(delimited, nullptr) << "read in its group, refused delimited: " << error.message;
    EXPECT_TRUE(vorn::equalPasses(*inGroup, *delimited));
    EXPECT_EQ(printedFields(*inGroup), printedFields(*delimited));
  }
  // Pipeline text reads the pass of the delimited text, or refuses it with
  // the delimited text's error.
  const std::string pipeline = std::string(c.pass) + "{" + c.optionText + "}";
  std::string options;
  if (!delimitedGroup(pipeline, options) || options != c.optionText)
    return;
  quor::cl::TextError error;
  std::unique_ptr<vorn::Pass> delimited = info.createPass(c.optionText, error);
  vorn::OpPassManager manager;
  std::string report;
  quor::raw_string_ostream reportStream(report);
  const bool read = quor::succeeded(vorn::parsePassPipeline(pipeline, manager, reportStream));
  reportStream.flush();
  ASSERT_EQ(read, delimited != nullptr) << report;
  if (read) {
    ASSERT_EQ(manager.getEntries().size(), 1u);
    EXPECT_TRUE(vorn::equalPasses(*manager.getEntries()[0].getPass(), *delimited));
  } else {
    EXPECT_NE(report.find(error.message), std::string::npos) << report;
  }
}

TEST(PassRegistry, OptionTextReadInsideItsGroupIsTheDelimitedTextsPass) {
  for (const FieldTextCase &c : kFieldTexts)
    expectGroupReadingAgrees({c.pass, c.optionText});
  for (const RefusedFieldTextCase &c : kRefusedFieldTexts)
    expectGroupReadingAgrees({c.pass, c.optionText});
  const GroupTextCase kGroupTexts[] = {
      {"convert-vector-to-scf", "flag2"},
      {"convert-vector-to-scf", "flag2 "},
      {"convert-vector-to-scf", "setting=3"},
      {"convert-vector-to-scf", "setting=3 \t"},
      {"convert-vector-to-scf", "setting={3}"},
      {"convert-vector-to-scf", "setting={3}x"},
      {"convert-vector-to-scf", "fl{ag2}"},
      {"convert-vector-to-scf", "fl'ag2'"},
      {"gpu-module-to-binary", "string-list={}"},
      {"gpu-module-to-binary", "string-list={} output-format=isa"},
      {"gpu-module-to-binary", "string-list={a,{b c}}"},
      {"gpu-module-to-binary", "string-list={a,'}'}"},
      {"gpu-module-to-binary", "output-format='a b'"},
      {"gpu-module-to-binary", "output-format=\"}\""},
      {"gpu-module-to-binary", "output-format={}"},
      {"gpu-module-to-binary", "output-format={{x}}"},
      {"gpu-module-to-binary", "output-format=x{y}"},
      {"gpu-module-to-binary", "output-format={x}{y}"},
      {"gpu-module-to-binary", "output-format= trailing-string=t"},
      {"gpu-module-to-binary", "output-format=isa output-format=quor"},
      {"arith-emulate-unsupported-floats", "source-types=bf16 source-types={f8,f4}"},
      {"gpu-nvvm-attach-target", "target-chip=sm_90 flag1 optimization-level=3"},
      {"gpu-nvvm-attach-target", "=x"},
      {"cse", ""},
      {"cse", "x"},
  };
  for (const GroupTextCase &c : kGroupTexts)
    expectGroupReadingAgrees(c);
}

} // namespace
