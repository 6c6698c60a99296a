//===- PassManagerTest.cpp - Order, nesting and the printed pipeline ------===//
#include "vorn/PassManager.h"
#include "vorn/PassLibrary.h"
#include "vorn/PassManagerPrinter.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorn::OpPassManager;

/// The entries as "pass" or "op.name(...)", nested managers spelled out.
std::string shape(const OpPassManager &manager) {
  // Calls itself for nested managers, so one string shows order and nesting at every depth. A
  // nested manager without entries still appears, as in "a()", which lets tests see nests that
  // added nothing.
  std::string text;
  for (const OpPassManager::Entry &entry : manager.getEntries()) {
    // The separator goes in front of every entry but the first, so the text has no trailing space
    // to allow for in the expected strings.
    if (!text.empty())
      text += ' ';
    // An entry with no nested manager is taken to hold a pass, which the else branch dereferences
    // without a further check.
    if (const OpPassManager *nested = entry.getNested())
      text += nested->getOpName().str() + "(" + shape(*nested) + ")";
    else
      text += entry.getPass()->getArgument().str();
  }
  return text;
}

// Only neighbouring nests are merged. The first two requests share a manager, lower-affine then
// separates them from the third, and func.func separates the third from the last two, which share
// again.
TEST(PassManagerNesting, ConsecutiveNestsOnOneNameShareOneNestedManager) {
  OpPassManager pm;
  pm.nest("gpu.module").addPass(vorn::createCSEPass());
  pm.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
  pm.addPass(vorn::createLowerAffinePass());
  pm.nest("gpu.module").addPass(vorn::createCSEPass());
  pm.nest("func.func").addPass(vorn::createCanonicalizerPass());
  pm.nest("gpu.module").addPass(vorn::createLowerAffinePass());
  pm.nest("gpu.module").addPass(vorn::createCSEPass());

  EXPECT_EQ(shape(pm), "gpu.module(cse canonicalizer) lower-affine gpu.module(cse) "
                       "func.func(canonicalizer) gpu.module(lower-affine cse)");
  // Counts calls to nest, not managers: six calls lead to four nested managers. With lower-affine
  // these make the five entries below, while the seven passes include those inside the nested
  // managers.
  EXPECT_EQ(pm.getNumNestRequests(), 6u);
  EXPECT_EQ(pm.getNumPasses(), 7u);
  EXPECT_EQ(pm.getEntries().size(), 5u);
  EXPECT_EQ(pm.getOpName(), "builtin.module");
}

/// A nest after a nest on `first` shares its manager exactly when the names
/// are equal, byte for byte; the names below differ at every place the
/// comparison reads separately: within and after each word it loads.
struct SecondNest {
  const char *name;
  // std::string instead of a C string, so that a name can carry a zero byte along with its length.
  std::string first;
  std::string second;
  bool shared;
};

class PassManagerSecondNest : public testing::TestWithParam<SecondNest> {};

// Sharing is observed through the addresses of the returned managers and again through the number
// of entries. No passes are added, so the result depends on the names alone.
TEST_P(PassManagerSecondNest, SharesTheNestedManagerOnlyForTheSameName) {
  const SecondNest &c = GetParam();
  OpPassManager pm;
  OpPassManager &first = pm.nest(c.first);
  OpPassManager &second = pm.nest(c.second);
  EXPECT_EQ(&first == &second, c.shared);
  EXPECT_EQ(pm.getEntries().size(), c.shared ? 1u : 2u);
  // Holds in both outcomes: a shared manager already has this name, and a new one must have taken
  // it from the second request.
  EXPECT_EQ(second.getOpName(), c.second);
}

// The lengths lie around multiples of four and eight bytes: "scf.for" has 7, "builtin." 8,
// "gpu.module" 10 and "0123456789abcdef" 16. The differing byte moves too: "gpu.modXle" differs at
// index 7, the last of the first eight bytes. EmbeddedZero passes the length 10 explicitly;
// without it both strings would end at "gpu" and be equal. Its names differ only after the zero,
// so a comparison that stops there would wrongly share.
INSTANTIATE_TEST_SUITE_P(
    Names, PassManagerSecondNest,
    testing::Values(
        SecondNest{"Same", "gpu.module", "gpu.module", true},
        SecondNest{"SameShort", "a", "a", true},
        SecondNest{"SameOneWord", "builtin.", "builtin.", true},
        SecondNest{"SameTwoWordsAndTail", "builtin.module.inner", "builtin.module.inner", true},
        SecondNest{"FirstByte", "gpu.module", "xpu.module", false},
        SecondNest{"LastByteOfFirstWord", "gpu.module", "gpu.modXle", false},
        SecondNest{"FirstByteAfterAWord", "gpu.module", "gpu.modulX", false},
        SecondNest{"LastByte", "builtin.module.inner", "builtin.module.innex", false},
        SecondNest{"SecondWord", "builtin.module.inner", "builtin.modulX.inner", false},
        SecondNest{"Longer", "gpu.module", "gpu.modules", false},
        SecondNest{"Shorter", "gpu.module", "gpu.modul", false},
        SecondNest{"ShortDiffers", "ab", "ac", false},
        SecondNest{"SameHalfWords", "scf.for", "scf.for", true},
        SecondNest{"HalfWordFirstByte", "scf.for", "xcf.for", false},
        SecondNest{"HalfWordLastByte", "scf.for", "scf.fox", false},
        SecondNest{"HalfWordMiddleByte", "scf.for", "scf_for", false},
        SecondNest{"ThreeBytesLastByte", "abc", "abd", false},
        SecondNest{"TwoWordsExactly", "0123456789abcdef", "0123456789abcdef", true},
        SecondNest{"TwoWordsExactlyLastByte", "0123456789abcdef", "0123456789abcdeX", false},
        SecondNest{"TwoWordsExactlyFirstWord", "0123456789abcdef", "01234X6789abcdef", false},
        SecondNest{"EmbeddedZero", std::string("gpu\0module", 10), std::string("gpu\0modulf", 10),
                   false},
        SecondNest{"EmptyAfterName", "gpu.module", "", false}),
    vgp_catalogue::CaseName());

// The second nest on "a" joins the first although that one is still empty. The last cannot, since
// "b" now lies between, so four requests leave three entries.
TEST(PassManagerNesting, ANestThatAddsNothingStillCountsAndHoldsItsPlace) {
  OpPassManager pm("func.func");
  pm.nest("a");
  pm.nest("a");
  pm.nest("b");
  pm.nest("a");
  EXPECT_EQ(shape(pm), "a() b() a()");
  EXPECT_EQ(pm.getNumNestRequests(), 4u);
  EXPECT_EQ(pm.getNumPasses(), 0u);
  // Emptiness goes by entries and not by passes: the manager holds no pass here, yet its three
  // nested managers make it non-empty.
  EXPECT_FALSE(pm.empty());
  pm.clear();
  EXPECT_TRUE(pm.empty());
}

// The two counters treat depth differently. Passes add up through the levels, 1 + 2 = 3 in device
// and one more in pm, while nest requests belong to the manager they were made on, so the two made
// on device do not show in pm.
TEST(PassManagerNesting, NestedManagersCountTheirPassesAtEveryDepth) {
  OpPassManager pm;
  OpPassManager &device = pm.nest("gpu.module");
  device.addPass(vorn::createCSEPass());
  device.nest("func.func").addPass(vorn::createCanonicalizerPass());
  device.nest("func.func").addPass(vorn::createLowerAffinePass());
  pm.addPass(vorn::createCSEPass());
  EXPECT_EQ(shape(pm), "gpu.module(cse func.func(canonicalizer lower-affine)) cse");
  EXPECT_EQ(pm.getNumPasses(), 4u);
  EXPECT_EQ(device.getNumPasses(), 3u);
  EXPECT_EQ(pm.getNumNestRequests(), 1u);
  EXPECT_EQ(device.getNumNestRequests(), 2u);
}

TEST(PassManagerNesting, ANestedManagerStaysValidWhileTheParentGrows) {
  OpPassManager pm;
  OpPassManager &first = pm.nest("gpu.module");
  // The pass added before each nest keeps neighbouring func.func requests apart, so every round
  // appends two entries. The parent ends with 201 entries, enough growth to expose nested managers
  // that move when the entries do.
  for (int i = 0; i < 100; ++i) {
    pm.addPass(vorn::createCSEPass());
    pm.nest("func.func");
  }
  // Writes through the reference taken before the growth. The check through getEntries() then
  // shows that it still names the manager in entry 0.
  first.addPass(vorn::createCanonicalizerPass());
  ASSERT_NE(pm.getEntries()[0].getNested(), nullptr);
  EXPECT_EQ(shape(*pm.getEntries()[0].getNested()), "canonicalizer");
  // The 100 passes added in the loop plus the one added through the old reference.
  EXPECT_EQ(pm.getNumPasses(), 101u);
}

TEST(PassManagerNesting, MovingAManagerKeepsItsEntries) {
  OpPassManager pm;
  pm.addPass(vorn::createCSEPass());
  pm.nest("gpu.module").addPass(vorn::createLowerAffinePass());
  OpPassManager moved(std::move(pm));
  EXPECT_EQ(shape(moved), "cse gpu.module(lower-affine)");
  // Starts with a different name to show that move assignment replaces the name together with the
  // entries. The moved-from managers are not read again.
  OpPassManager assigned("other");
  assigned = std::move(moved);
  EXPECT_EQ(assigned.getOpName(), "builtin.module");
  EXPECT_EQ(shape(assigned), "cse gpu.module(lower-affine)");
}

TEST(PassManagerPrinting, WritesOneEntryPerLineEachEndedByACommaWithRecordsAsOptionText) {
  OpPassManager pm;
  pm.addPass(vorn::createGpuKernelOutliningPass());
  vorn::ConvertIndexToQUORPassOptions index;
  index.indexTypeBitwidth = 64;
  pm.addPass(vorn::createConvertIndexToQUORPass(index));
  OpPassManager &device = pm.nest("gpu.module");
  device.addPass(vorn::createCSEPass());
  device.nest("func.func").addPass(vorn::createLowerAffinePass());
  vorn::GpuModuleToBinaryPassOptions binary;
  // The first element contains a space and is therefore expected in its own braces, the second is
  // not: {{x y},z}. The fields left unset, such as leading-string, still print with nothing after
  // the equals sign.
  binary.stringList = {"x y", "z"};
  binary.downstreamCompilerOptions = "-O3 -v";
  binary.outputFormat = "isa";
  pm.addPass(vorn::createGpuModuleToBinaryPass(binary));
  vorn::GpuToQUORConversionPassOptions host;
  host.kernelBarePtrConvention = true;
  pm.addPass(vorn::createGpuToQUORConversionPass(host));

  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassManager(pm, os);
  // Indentation grows by two spaces per level. The last entry of a manager has a comma too, and
  // only the outermost closing parenthesis goes without one.
  EXPECT_EQ(text, "builtin.module(\n"
                  "  gpu-kernel-outlining,\n"
                  "  convert-index-to-quor{index-type-bitwidth=64},\n"
                  "  gpu.module(\n"
                  "    cse,\n"
                  "    func.func(\n"
                  "      lower-affine,\n"
                  "    ),\n"
                  "  ),\n"
                  "  gpu-module-to-binary{leading-string= string-list={{x y},z} "
                  "downstream-compiler-options={-O3 -v} output-format=isa trailing-string=},\n"
                  "  gpu-to-quor-conversion{host-bare-ptr-convention=false "
                  "kernel-bare-ptr-convention=true},\n"
                  ")\n");
}

// An empty manager keeps both parentheses on one line, and a nested one adds the usual comma. The
// outer builtin.module spreads over lines because the nest counts as an entry.
TEST(PassManagerPrinting, EmptyManagersPrintAsEmptyParentheses) {
  OpPassManager pm;
  pm.nest("gpu.module");
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassManager(OpPassManager("func.func"), os);
  vorn::printPassManager(pm, os);
  EXPECT_EQ(text, "func.func()\n"
                  "builtin.module(\n"
                  "  gpu.module(),\n"
                  ")\n");
}

TEST(PassManagerPrinting, FieldsOfUnsignedAndEmptyListValuesPrintAsOptionText) {
  vorn::VectorTransferToSCFOptions transfer;
  // The largest 32-bit unsigned value, which would come out as -1 if it were printed through a
  // signed type.
  transfer.setting = 4294967295u;
  transfer.flag2 = true;
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassFields(*vorn::createConvertVectorToSCFPass(transfer), os);
  // The bars mark where one pass's text ends. CSE has no fields and writes nothing, hence the two
  // adjacent bars in the expected text.
  os << '|';
  vorn::printPassFields(*vorn::createCSEPass(), os);
  os << '|';
  vorn::printPassFields(*vorn::math::createMathExtendToSupportedTypes({}), os);
  EXPECT_EQ(text, "setting=4294967295 flag1=false flag2=true flag3=false||"
                  "extra-types={} target-type=f32");
}

TEST(KebabCase, SplitsWordsAtCapitalsAndKeepsAcronymsTogether) {
  struct Case {
    const char *camel;
    const char *kebab;
  };
  // In HTTPServer the hyphen goes before the S, the last capital of the run, because a lower-case
  // letter follows it. Digits stay with the word before them, so is64BitIndex gives
  // is64-bit-index, and text that is already hyphenated comes back unchanged.
  const Case table[] = {
      {"targetChip", "target-chip"},
      {"is64BitIndex", "is64-bit-index"},
      {"indexTypeBitwidth", "index-type-bitwidth"},
      {"hostBarePtrConvention", "host-bare-ptr-convention"},
      {"wave64Mode", "wave64-mode"},
      {"flag1", "flag1"},
      {"x", "x"},
      {"", ""},
      {"A", "a"},
      {"aB", "a-b"},
      {"ABC", "abc"},
      {"HTTPServer", "http-server"},
      {"getURLPath", "get-url-path"},
      {"TargetChip", "target-chip"},
      {"already-kebab", "already-kebab"},
  };
  for (const Case &c : table)
    EXPECT_EQ(vorn::toKebabCase(c.camel), c.kebab) << "for " << c.camel;
}

} // namespace
