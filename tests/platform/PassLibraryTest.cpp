//===- PassLibraryTest.cpp - What each pass constructor hands back --------===//
//
// Every constructor gives a pass whose constructor name is the function's own
// (relative to namespace vorn), whose textual name is lower-case words joined
// by hyphens, and which walks a copy of its record's fields in declaration
// order, each under its option name (`target-chip`).
//
//===----------------------------------------------------------------------===//
#include "vorn/PassLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using quor::StringRef;
using vorn::Pass;

// Builds one pass from each constructor listed in a table and compares what the pass reports with
// the table's text. A row pairs the expected names with a callable, so the main test loops over
// the rows and needs no code per pass. Fields are read through walkFields: FieldRecorder turns
// each visited value into a string, and fieldsOf returns those strings in visiting order. The
// remaining tests compare such lists with literal ones, so a changed name, type, value or position
// shows up as a plain text difference.
struct Constructor {
  std::string name;   // as written in the source, relative to namespace vorn
  std::string record; // type name of its option record, empty when it has none
  // Held as a callable because std::vector copies its elements out of a braced list, and a
  // unique_ptr member would make the row impossible to copy. A pass is built when a test calls
  // this, and each call gives a new one.
  std::function<std::unique_ptr<Pass>()> create;
};

// The # operator turns the argument into text as it is spelled at the use, so
// memref::createExpandStridedMetadataPass yields exactly that string, while the lambda puts vorn::
// in front for the call.
#define PLAIN(fn)                                                                                  \
  Constructor {                                                                                    \
#fn, "", [] { return vorn::fn(); }                                                             \
  }
// The namespace is a separate argument so that #Record yields the bare type name. For
// arith::createArithExpandOpsPass the call receives vorn::arith:: ArithExpandOpsPassOptions(), a
// record with its default values, while the expected name stays ArithExpandOpsPassOptions.
#define WITH_RECORD(fn, ns, Record)                                                                \
  Constructor {                                                                                    \
#fn, #Record, [] { return vorn::fn(ns Record()); }                                             \
  }

const std::vector<Constructor> &allConstructors() {
  // Built on the first call and shared afterwards. A new constructor needs a row here to be
  // checked by the loop below; the rows now number 23 plain and 16 with a record, the same figures
  // that PassRegistryTest.cpp expects.
  static const std::vector<Constructor> constructors = {
      PLAIN(createArithToQUORConversionPass),
      PLAIN(createCSEPass),
      PLAIN(createCanonicalizerPass),
      PLAIN(createConvertFuncToQUORPass),
      PLAIN(createConvertMathToQUORPass),
      PLAIN(createConvertMathToXeVM),
      PLAIN(createConvertNVGPUToNVVMPass),
      PLAIN(createConvertNVVMToQUORPass),
      PLAIN(createConvertToQUORPass),
      PLAIN(createConvertVectorToQUORPass),
      PLAIN(createConvertXeVMToQUORPass),
      PLAIN(createGpuAsyncRegionPass),
      PLAIN(createGpuKernelOutliningPass),
      PLAIN(createLoopInvariantCodeMotionPass),
      PLAIN(createLowerAffinePass),
      PLAIN(createReconcileUnrealizedCastsPass),
      PLAIN(createSCFToControlFlowPass),
      PLAIN(memref::createExpandStridedMetadataPass),
      PLAIN(xegpu::createXeGPUBlocking),
      PLAIN(xegpu::createXeGPUPeepHoleOptimizer),
      PLAIN(xegpu::createXeGPUSgToLaneDistribute),
      PLAIN(xegpu::createXeGPUVectorLinearize),
      PLAIN(xegpu::createXeGPUWgToSgDistribute),
      WITH_RECORD(createConvertVectorToSCFPass, vorn::, VectorTransferToSCFOptions),
      WITH_RECORD(createConvertIndexToQUORPass, vorn::, ConvertIndexToQUORPassOptions),
      WITH_RECORD(createGpuToQUORConversionPass, vorn::, GpuToQUORConversionPassOptions),
      WITH_RECORD(createGpuModuleToBinaryPass, vorn::, GpuModuleToBinaryPassOptions),
      WITH_RECORD(createGpuNVVMAttachTarget, vorn::, GpuNVVMAttachTargetOptions),
      WITH_RECORD(createConvertGpuOpsToNVVMOps, vorn::, ConvertGpuOpsToNVVMOpsOptions),
      WITH_RECORD(createGpuROCDLAttachTarget, vorn::, GpuROCDLAttachTargetOptions),
      WITH_RECORD(createConvertGpuOpsToROCDLOps, vorn::, ConvertGpuOpsToROCDLOpsOptions),
      WITH_RECORD(createConvertAMDGPUToROCDLPass, vorn::, ConvertAMDGPUToROCDLPassOptions),
      WITH_RECORD(createGpuXeVMAttachTarget, vorn::, GpuXeVMAttachTargetOptions),
      WITH_RECORD(createConvertXeGPUToXeVMPass, vorn::, ConvertXeGPUToXeVMPassOptions),
      WITH_RECORD(createConvertGpuOpsToQUORSPVOps, vorn::, ConvertGpuOpsToQUORSPVOpsOptions),
      WITH_RECORD(xegpu::createXeGPUPropagateLayout, vorn::xegpu::, XeGPUPropagateLayoutOptions),
      WITH_RECORD(arith::createArithExpandOpsPass, vorn::arith::, ArithExpandOpsPassOptions),
      WITH_RECORD(arith::createArithEmulateUnsupportedFloats, vorn::arith::,
                  ArithEmulateUnsupportedFloatsOptions),
      WITH_RECORD(math::createMathExtendToSupportedTypes, vorn::math::,
                  MathExtendToSupportedTypesOptions),
  };
  return constructors;
}

#undef PLAIN
#undef WITH_RECORD

/// Each field as "name:kind=value", in the order walked.
class FieldRecorder final : public vorn::PassFieldVisitor {
public:
  // The overload that runs is selected by the type the pass hands over, and the kind word records
  // which one it was. A flag walked as an integer would read i32=1 instead of bool=true.
  void visitField(StringRef name, bool value) override {
    add(name, "bool", value ? "true" : "false");
  }
  void visitField(StringRef name, int32_t value) override {
    add(name, "i32", std::to_string(value));
  }
  // Kept apart from the signed overload so that the two types stay distinguishable in the text: 1
  // is recorded as u32=1 here and as i32=1 there.
  void visitField(StringRef name, uint32_t value) override {
    add(name, "u32", std::to_string(value));
  }
  // The quotes keep an empty string visible, as in leading-string:str=''.
  void visitField(StringRef name, StringRef value) override {
    add(name, "str", "'" + value.str() + "'");
  }
  // Elements are quoted one by one, so {"a b", "c"} becomes ['a b','c'], and a list holding one
  // empty string becomes [''], which differs from the empty list [].
  void visitField(StringRef name, quor::ArrayRef<std::string> value) override {
    std::string elements;
    // The comma depends on the text gathered so far, not on an index. This works even after an
    // empty element, because its two quotes already make the text non-empty.
    for (const std::string &element : value)
      elements += (elements.empty() ? "" : ",") + ("'" + element + "'");
    add(name, "list", "[" + elements + "]");
  }

  std::vector<std::string> fields;

private:
  // Copies the name into an owned string, so the recorded fields do not depend on storage of the
  // pass that was walked.
  void add(StringRef name, const char *kind, const std::string &value) {
    fields.push_back(name.str() + ":" + kind + "=" + value);
  }
};

// Uses a fresh recorder for each call, so fields of one pass cannot run into those of another. The
// result owns its strings and can outlive the pass.
std::vector<std::string> fieldsOf(const Pass &pass) {
  FieldRecorder recorder;
  pass.walkFields(recorder);
  return recorder.fields;
}

bool isKebab(StringRef name) {
  // The emptiness test comes first because front() and back() need at least one character.
  // Rejecting a hyphen at the end here is also what makes the look-ahead in the loop valid.
  if (name.empty() || name.front() == '-' || name.back() == '-')
    return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    // Reading name[i + 1] stays in range: it happens only when c is a hyphen, and the last
    // character is known not to be one. For "a--b" the loop stops at i = 1.
    if (!allowed || (c == '-' && name[i + 1] == '-'))
      return false;
  }
  return true;
}

TEST(PassLibrary, EveryConstructorNamesItselfAndItsRecord) {
  // Lives outside the loop so that textual names are compared across the whole table.
  std::set<std::string> arguments;
  for (const Constructor &constructor : allConstructors()) {
    SCOPED_TRACE(constructor.name);
    std::unique_ptr<Pass> pass = constructor.create();
    // A fatal assertion, since the following lines dereference the pass. A null result ends the
    // test at this row, and later rows are not visited.
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->getConstructorName(), constructor.name);
    EXPECT_EQ(pass->getRecordName(), constructor.record);
    EXPECT_EQ(pass->hasRecord(), !constructor.record.empty());
    EXPECT_TRUE(isKebab(pass->getArgument())) << pass->getArgument().str();
    // insert reports false in second when the name is already present, which is how a duplicate is
    // found.
    EXPECT_TRUE(arguments.insert(pass->getArgument().str()).second)
        << "textual name used twice: " << pass->getArgument().str();
    std::vector<std::string> fields = fieldsOf(*pass);
    // Works in both directions: a pass without a record must walk nothing, and a pass with one
    // must walk at least one field.
    EXPECT_EQ(fields.empty(), constructor.record.empty());
    // Created anew for each pass, because names such as flag1 legitimately occur in several
    // records and must be unique only within one.
    std::set<std::string> fieldNames;
    for (const std::string &field : fields) {
      // Cuts at the first colon, so "setting:u32=1" gives "setting". A colon inside the value does
      // no harm, as the value comes after the separator.
      std::string fieldName = field.substr(0, field.find(':'));
      EXPECT_TRUE(isKebab(fieldName)) << field;
      EXPECT_TRUE(fieldNames.insert(fieldName).second) << "field name used twice: " << field;
    }
  }
}

TEST(PassLibrary, TextualNamesFollowTheConstructors) {
  struct Case {
    std::unique_ptr<Pass> pass;
    const char *argument;
  };
  // A plain array initializes its elements in place. A vector filled from a braced list would have
  // to copy them, which the unique_ptr member forbids.
  Case table[] = {
      {vorn::createGpuKernelOutliningPass(), "gpu-kernel-outlining"},
      {vorn::xegpu::createXeGPUBlocking(), "xegpu-blocking"},
      {vorn::memref::createExpandStridedMetadataPass(), "expand-strided-metadata"},
      {vorn::createConvertIndexToQUORPass({}), "convert-index-to-quor"},
      {vorn::createCSEPass(), "cse"},
  };
  for (const Case &c : table)
    EXPECT_EQ(c.pass->getArgument(), c.argument);
}

// Passing {} hands over a record with its defaults. Whole vectors are compared, so a field that is
// added, dropped or moved in one of these records fails here until the list is updated.
TEST(PassLibrary, SharedRecordsStartFromTheirDocumentedDefaults) {
  EXPECT_EQ(fieldsOf(*vorn::createConvertVectorToSCFPass({})),
            (std::vector<std::string>{"setting:u32=1", "flag1:bool=false", "flag2:bool=false",
                                      "flag3:bool=false"}));
  EXPECT_EQ(fieldsOf(*vorn::createConvertIndexToQUORPass({})),
            (std::vector<std::string>{"index-type-bitwidth:i32=0"}));
  EXPECT_EQ(fieldsOf(*vorn::createGpuToQUORConversionPass({})),
            (std::vector<std::string>{"host-bare-ptr-convention:bool=false",
                                      "kernel-bare-ptr-convention:bool=false"}));
  EXPECT_EQ(fieldsOf(*vorn::createGpuModuleToBinaryPass({})),
            (std::vector<std::string>{"leading-string:str=''", "string-list:list=[]",
                                      "downstream-compiler-options:str=''",
                                      "output-format:str='fatbin'", "trailing-string:str=''"}));
}

TEST(PassLibrary, APassKeepsACopyOfTheRecordAsGiven) {
  vorn::GpuModuleToBinaryPassOptions binary;
  binary.leadingString = "lead";
  binary.stringList = {"a b", "c"};
  binary.downstreamCompilerOptions = "-v";
  binary.outputFormat = "isa";
  binary.trailingString = "tail";
  std::unique_ptr<Pass> pass = vorn::createGpuModuleToBinaryPass(binary);
  // Made after the pass exists: the expected text below still has 'isa' and both list elements, so
  // a pass that referred to the caller's record would fail.
  binary.outputFormat = "changed afterwards";
  binary.stringList.clear();

  vorn::xegpu::XeGPUPropagateLayoutOptions layout;
  layout.leadingFlag = true;
  layout.layoutKind = "subgroup";
  // Negative on purpose, so that the sign has to survive the copy and the walk as i32=-32.
  layout.indexTypeBitwidth = -32;
  std::unique_ptr<Pass> layoutPass = vorn::xegpu::createXeGPUPropagateLayout(layout);

  EXPECT_EQ(fieldsOf(*pass),
            (std::vector<std::string>{"leading-string:str='lead'", "string-list:list=['a b','c']",
                                      "downstream-compiler-options:str='-v'",
                                      "output-format:str='isa'", "trailing-string:str='tail'"}));
  EXPECT_EQ(fieldsOf(*layoutPass),
            (std::vector<std::string>{"leading-flag:bool=true", "layout-kind:str='subgroup'",
                                      "index-type-bitwidth:i32=-32"}));
}

} // namespace
