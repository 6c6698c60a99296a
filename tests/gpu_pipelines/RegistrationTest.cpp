//===- RegistrationTest.cpp - Running the pipelines by name ---------------===//
#include "ExpectedPipeline.h"

#include "CataloguedPipeline.h"
#include "PrintedText.h"
#include "TestNames.h"

#include "gpu_pipelines/PipelineList.h"
#include "vorn/PassLibrary.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pipeline_tests {
namespace {

using namespace vorn::gpu;
using vorn::OpPassManager;
using vorn::PassPipelineInfo;
using vorn::detail::PassOptions;

using vgp_catalogue::printed;

// Taken from the library's listings, so the tests look pipelines up under the very names they are
// registered with.
const char *const NVVMName = vorn::gpu::nvvmPipelineListing.name;
const char *const ROCDLName = vorn::gpu::rocdlPipelineListing.name;
const char *const XeVMName = vorn::gpu::xevmPipelineListing.name;

// Runs in a fresh process: nothing but the test's own calls may register.
TEST(PipelineRegistrationDeathTest, LoadingTheLibraryRegistersNothing) {
  // In this style the child process runs the test binary anew instead of continuing from a fork,
  // so registrations made by earlier tests in the parent do not reach it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code: 0 for an empty registry, 1 otherwise. The empty
  // pattern accepts whatever it writes to standard error.
  EXPECT_EXIT(std::exit(PassPipelineInfo::getAll().empty() ? 0 : 1), testing::ExitedWithCode(0),
              "");
}

// Base of the tests that run pipelines by name. Registration happens in SetUp and not at load
// time, because the library itself must register nothing.
class PipelineRegistration : public testing::Test {
protected:
  // Called again before each test in the same process, so repeated registration must not add
  // entries; the size check in RegistersEachNameWithItsDescription depends on that.
  void SetUp() override { vgp_catalogue::registerAllPipelines(); }

  // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
  // The caller still receives the null pointer after the failure is recorded.
  static std::shared_ptr<const PassPipelineInfo> lookup(const char *name) {
    auto info = PassPipelineInfo::lookup(name);
    EXPECT_NE(info, nullptr) << name << " is not registered";
    return info;
  }

  /// Runs the pipeline by name; counts the calls of the error handler.
  quor::LogicalResult run(const char *name, const std::string &optionText, OpPassManager &pm) {
    auto info = lookup(name);
    // The missing name has already been reported by lookup, so this returns before the null
    // pointer is used and leaves the handler count alone.
    if (!info)
      return quor::failure();
    // The handler is there to be counted. It returns failure, so if a pipeline did call it, the
    // run could not pass for a success by accident.
    return info->addToPipeline(pm, optionText, [this](const quor::Twine &) {
      ++errorHandlerCalls;
      return quor::failure();
    });
  }

  // GoogleTest makes a new fixture object for each test, so the count starts from 0 every time.
  int errorHandlerCalls = 0;
};

// Equal sizes together with a successful lookup of each catalogued name show that the registry
// holds those pipelines and no extra ones.
TEST_F(PipelineRegistration, RegistersEachNameWithItsDescription) {
  EXPECT_EQ(PassPipelineInfo::getAll().size(), vgp_catalogue::cataloguedPipelines().size());
  for (const vgp_catalogue::CataloguedPipeline &pipeline : vgp_catalogue::cataloguedPipelines()) {
    auto info = lookup(pipeline.name);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getPassArgument().str(), pipeline.name);
    EXPECT_EQ(info->getPassDescription().str(), pipeline.description);
  }
}

// One option text and the same settings made by hand. The two must be kept in step: an option
// added to the text needs its assignment in buildDirectly.
struct ByNameCase {
  const char *name;
  const char *pipeline;
  std::string optionText;
  /// Builds the same pipeline directly from a record set by hand.
  std::function<void(OpPassManager &)> buildDirectly;

  friend void PrintTo(const ByNameCase &c, std::ostream *os) {
    *os << c.pipeline << '{' << c.optionText << '}';
  }
};

// The parameter comes in through WithParamInterface because PipelineRegistration already derives
// from testing::Test; TestWithParam would bring in a second copy of that base.
class PipelineByName : public PipelineRegistration,
                       public testing::WithParamInterface<ByNameCase> {};

// Compares two built pipelines, not a table, so it checks the reading of option text while the
// expected side goes through the typed builder.
TEST_P(PipelineByName, BuildsWhatTheBuilderBuildsFromTheSameValues) {
  OpPassManager byName;
  ASSERT_TRUE(quor::succeeded(run(GetParam().pipeline, GetParam().optionText, byName)));
  EXPECT_EQ(errorHandlerCalls, 0);

  OpPassManager direct;
  GetParam().buildDirectly(direct);
  EXPECT_EQ(toJson(byName), toJson(direct));
  // The way passes were nested must agree too, not just the passes and their records.
  EXPECT_EQ(byName.getNumNestRequests(), direct.getNumNestRequests());
}

// Besides plain name=value pairs, the rows cover the other spellings the reader accepts. A bare
// flag name means true, as do "1" and "TRUE"; braces group a value with spaces and are dropped, so
// {-v -O3} reads as "-v -O3".
const ByNameCase byNameCases[] = {
    {"NVVMChipAndOptLevel", NVVMName, "cubin-chip=sm_90 opt-level=3",
     [](OpPassManager &pm) {
       GPUToNVVMPipelineOptions o;
       o.cubinChip = "sm_90";
       o.optLevel = 3;
       buildLowerToNVVMPassPipeline(pm, o);
     }},
    {"NVVMEveryOption", NVVMName,
     "index-bitwidth=32 cubin-triple=nvptx-nvidia-cuda cubin-chip=sm_80 cubin-features=+ptx76 "
     "cubin-format=isa ptxas-cmd-options={-v -O3} opt-level=1 kernel-bare-ptr-calling-convention "
     "host-bare-ptr-calling-convention=true allow-pattern-rollback=false",
     [](OpPassManager &pm) {
       GPUToNVVMPipelineOptions o;
       o.indexBitwidth = 32;
       o.cubinTriple = "nvptx-nvidia-cuda";
       o.cubinChip = "sm_80";
       o.cubinFeatures = "+ptx76";
       o.cubinFormat = "isa";
       o.ptxasCmdOptions = "-v -O3";
       o.optLevel = 1;
       o.kernelBarePtrCallingConvention = true;
       o.hostBarePtrCallingConvention = true;
       o.allowPatternRollback = false;
       buildLowerToNVVMPassPipeline(pm, o);
     }},
    {"ROCDLOnlyChip", ROCDLName, "chip=gfx90a",
     [](OpPassManager &pm) {
       GPUToROCDLPipelineOptions o;
       o.chip = "gfx90a";
       buildLowerToROCDLPassPipeline(pm, o);
     }},
    {"ROCDLEveryOption", ROCDLName,
     "index-bitwidth=0x20 triple=amdgcn--amdpal chip=gfx1100 features=-wavefrontsize64 "
     "binary-format=binary abi=500 wave64=false opt-level=0 rocdl-cmd-options={-a -b} "
     "kernel-bare-ptr-calling-convention=1 host-bare-ptr-calling-convention=TRUE",
     [](OpPassManager &pm) {
       GPUToROCDLPipelineOptions o;
       // The option text says 0x20, which is 2 * 16 = 32: integers may be written in hexadecimal.
       o.indexBitwidth = 32;
       o.triple = "amdgcn--amdpal";
       o.chip = "gfx1100";
       o.features = "-wavefrontsize64";
       o.binaryFormat = "binary";
       o.abi = "500";
       o.wave64 = false;
       o.optLevel = 0;
       o.rocdlCmdOptions = "-a -b";
       o.kernelBarePtrCallingConvention = true;
       o.hostBarePtrCallingConvention = true;
       buildLowerToROCDLPassPipeline(pm, o);
     }},
    {"XeVMSubgroupWithTypeLists", XeVMName,
     "xegpu-op-level=subgroup use-64bit-index=false unsupported-source-types=f8E5M2,bf16 "
     "math-extend-extra-types={{x y}, z} supported-target-types=f64 igc-cmd-options={-g -O2}",
     [](OpPassManager &pm) {
       GPUToXeVMPipelineOptions o;
       o.xegpuOpLevel = "subgroup";
       o.use64bitIndex = false;
       o.unsupportedSourceTypes = {"f8E5M2", "bf16"};
       // From {{x y}, z}: the outer braces enclose the list, the inner ones keep "x y" together as
       // one element, and the space before z is dropped.
       o.mathExtendExtraTypes = {"x y", "z"};
       o.supportedTargetTypes = "f64";
       o.igcCmdOptions = "-g -O2";
       buildLowerToXeVMPassPipeline(pm, o);
     }},
};

INSTANTIATE_TEST_SUITE_P(OptionText, PipelineByName, testing::ValuesIn(byNameCases),
                         vgp_catalogue::CaseName());

// Blank option text leaves a record at its initial values, and one run's
// option text does not carry into the next run.
TEST_F(PipelineRegistration, EachRunStartsFromADefaultRecord) {
  for (const vgp_catalogue::CataloguedPipeline &pipeline : vgp_catalogue::cataloguedPipelines()) {
    SCOPED_TRACE(pipeline.id);
    // Facts are given by each pipeline's own test file, so a pipeline without them stops the test
    // here before its sample text is read.
    ASSERT_NE(pipeline.facts, nullptr);
    OpPassManager fromDefaults;
    pipeline.makeRecord()->build(fromDefaults);
    std::unique_ptr<vgp_catalogue::AnyRecord> sampled = pipeline.makeRecord();
    // The sample goes straight into a record here, which gives an expected pipeline that does not
    // pass through the registry.
    ASSERT_TRUE(quor::succeeded(
        sampled->options().parseFromString(pipeline.facts->sampleOptions, quor::errs())));
    OpPassManager fromSample;
    sampled->build(fromSample);

    const std::string &sample = pipeline.facts->sampleOptions;
    // Sample and blank runs alternate, so values left over from a sample would show in the blank
    // run after it. Spaces, tabs and newlines alone count as blank.
    const std::pair<std::string, const OpPassManager *> runs[] = {{"", &fromDefaults},
                                                                  {sample, &fromSample},
                                                                  {" \t\n", &fromDefaults},
                                                                  {sample, &fromSample},
                                                                  {"", &fromDefaults}};
    for (const auto &[optionText, expected] : runs) {
      OpPassManager byName;
      ASSERT_TRUE(quor::succeeded(run(pipeline.name, optionText, byName))) << optionText;
      EXPECT_EQ(toJson(byName), toJson(*expected)) << "after option text '" << optionText << "'";
    }
    // Without this the loop would prove nothing: a sample that built the default pipeline could
    // not reveal values carried over.
    EXPECT_NE(toJson(fromSample), toJson(fromDefaults));
  }
  EXPECT_EQ(errorHandlerCalls, 0);
}

struct RejectedCase {
  const char *name;
  const char *pipeline;
  const char *optionText;

  friend void PrintTo(const RejectedCase &c, std::ostream *os) {
    *os << c.pipeline << '{' << c.optionText << '}';
  }
};

class PipelineRejectingText : public PipelineRegistration,
                              public testing::WithParamInterface<RejectedCase> {};

TEST_P(PipelineRejectingText, FailsWithAMessageOnStandardErrorAndAddsNothing) {
  // Starts with one top-level and one nested pass, so that both an added pass and a change to
  // existing contents would show against the snapshot.
  OpPassManager pm;
  pm.addPass(vorn::createCSEPass());
  pm.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
  const Json before = toJson(pm);

  // The capture must begin before the run, and the stream must be flushed before the captured text
  // is fetched, or output still buffered would be missing from it.
  testing::internal::CaptureStderr();
  const quor::LogicalResult result = run(GetParam().pipeline, GetParam().optionText, pm);
  quor::errs().flush();
  const std::string messages = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(quor::failed(result));
  EXPECT_EQ(toJson(pm), before);
  // The one request is the test's own nest call above; a builder that had started work would have
  // raised the count.
  EXPECT_EQ(pm.getNumNestRequests(), 1u);
  // Rejected text is reported on standard error and by the returned failure, not through the error
  // handler.
  EXPECT_EQ(errorHandlerCalls, 0);
  EXPECT_NE(messages.find("error"), std::string::npos) << messages;
  EXPECT_NE(messages.find(GetParam().optionText), std::string::npos)
      << "the message quotes the option text:\n"
      << messages;
}

// Three rows put a valid option before the bad one, so a reader that had already taken over a good
// value must still build nothing. The others cover a name without its value, a negative number for
// an unsigned option and a list whose brace is never closed.
const RejectedCase rejectedCases[] = {
    {"UnknownOption", NVVMName, "cubin-chip=sm_80 no-such-option=1"},
    {"BadIntegerAfterAGoodOption", NVVMName, "cubin-chip=sm_80 opt-level=abc"},
    {"BadBool", ROCDLName, "chip=gfx90a wave64=maybe"},
    {"MissingValue", ROCDLName, "index-bitwidth"},
    {"SignedUnsigned", XeVMName, "opt-level=-1"},
    {"MalformedList", XeVMName, "unsupported-source-types={a"},
};

INSTANTIATE_TEST_SUITE_P(OptionText, PipelineRejectingText, testing::ValuesIn(rejectedCases),
                         vgp_catalogue::CaseName());

// Looks an option up by its text name, and returns null when the record has none. The pointer
// refers to the record's own option, so it must not be kept beyond the record's lifetime.
const quor::cl::Option *findOption(const PassOptions &record, const char *name) {
  for (const PassOptions::OptionBase *option : record.getOptions())
    if (option->getOption()->ArgStr == name)
      return option->getOption();
  return nullptr;
}

// Checks the listing in two ways: printed text and unset state for every pipeline, then the typed
// values of a few options whose defaults could get lost, an empty chip and two lists with one
// element.
TEST_F(PipelineRegistration, OptionsCallbackHandsOverAFreshDefaultRecord) {
  for (const vgp_catalogue::CataloguedPipeline &pipeline : vgp_catalogue::cataloguedPipelines()) {
    SCOPED_TRACE(pipeline.id);
    ASSERT_NE(pipeline.facts, nullptr);
    const std::string defaultPrint = printed(pipeline.makeRecord()->options());
    // A run with option text first: the listing must not see its values.
    OpPassManager pm;
    ASSERT_TRUE(quor::succeeded(run(pipeline.name, pipeline.facts->sampleOptions, pm)));
    int calls = 0;
    lookup(pipeline.name)->withOptions([&](const PassOptions &record) {
      ++calls;
      EXPECT_EQ(printed(record), defaultPrint);
      // Printing alone cannot tell a default from the same value set explicitly; hasValue must be
      // false for every option of an untouched record.
      for (const PassOptions::OptionBase *option : record.getOptions())
        EXPECT_FALSE(option->hasValue()) << option->getOption()->ArgStr.str();
    });
    // The checks above sit inside the callback and would pass unnoticed if it were never called.
    EXPECT_EQ(calls, 1);
  }

  lookup(ROCDLName)->withOptions([](const PassOptions &record) {
    // A dynamic_cast of a null pointer yields null, so the one assertion below covers both a
    // missing option and one of another type.
    const auto *chip = dynamic_cast<const quor::cl::opt<std::string> *>(findOption(record, "chip"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->value, "");
  });
  lookup(XeVMName)->withOptions([](const PassOptions &record) {
    const std::pair<const char *, const char *> lists[] = {{"unsupported-source-types", "bf16"},
                                                           {"math-extend-extra-types", "f16"}};
    // List defaults must be present as elements when the record is handed over, one in each list,
    // and not merely appear in the printed form.
    for (const auto &list : lists) {
      const auto *option =
          dynamic_cast<const quor::cl::list<std::string, bool> *>(findOption(record, list.first));
      ASSERT_NE(option, nullptr) << list.first;
      EXPECT_EQ(std::vector<std::string>(option->begin(), option->end()),
                std::vector<std::string>{list.second})
          << list.first;
    }
  });
}

} // namespace
} // namespace pipeline_tests
