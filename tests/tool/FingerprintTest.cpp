// fingerprint: the SHA-256 digest of a built pipeline's canonical form.
// The expected digests below were computed with sha256sum(1) over the
// canonical forms, independently of the tool's own use of libcrypto.
#include "inspection/Fingerprint.h"
#include "ToolRun.h"
#include "inspection/PipelineJson.h"

#include "gpu_pipelines/Version.h"
#include "vorn/PassLibrary.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace {

using tool_tests::Captured;

// Builds the pipeline by hand instead of parsing it, so no registered pipeline or parser affects
// the result. The passes are chosen for their field types: an unsigned number, booleans, a
// negative number, a list of strings and single strings.
TEST(FingerprintTest, CanonicalFormOfASmallPipelineIsExactlyAsDefined) {
  vorn::OpPassManager manager("builtin.module");
  vorn::VectorTransferToSCFOptions vector;
  // The largest unsigned 32-bit value. It must come out as 4294967295; passing through a signed
  // 32-bit type would turn it into -1.
  vector.setting = 4294967295u;
  // flag1 and flag3 stay unset and are still expected in the output as false, so the canonical
  // form writes fields at their defaults too.
  vector.flag2 = true;
  manager.addPass(vorn::createConvertVectorToSCFPass(vector));
  manager.addPass(vorn::createCSEPass());
  vorn::ConvertIndexToQUORPassOptions index;
  index.indexTypeBitwidth = -7;
  manager.nest("gpu.module").addPass(vorn::createConvertIndexToQUORPass(index));
  vorn::GpuModuleToBinaryPassOptions binary;
  binary.stringList.push_back("x");
  binary.stringList.push_back("y z");
  // Holds one quote and one backslash. In the canonical form each gains a backslash in front,
  // which gives a\"b\\c.
  binary.downstreamCompilerOptions = "a\"b\\c";
  binary.outputFormat = "\xff\n";
  manager.addPass(vorn::createGpuModuleToBinaryPass(binary));

  const std::string expected =
      R"({"version":"0.3.0","anchor":"builtin.module","passes":[)"
      R"({"name":"convert-vector-to-scf","constructor":"createConvertVectorToSCFPass",)"
      R"("record":"VectorTransferToSCFOptions","fields":[{"name":"setting","value":4294967295},)"
      R"({"name":"flag1","value":false},{"name":"flag2","value":true},)"
      R"({"name":"flag3","value":false}]},)"
      R"({"name":"cse","constructor":"createCSEPass"},)"
      R"({"anchor":"gpu.module","passes":[{"name":"convert-index-to-quor",)"
      R"("constructor":"createConvertIndexToQUORPass","record":"ConvertIndexToQUORPassOptions",)"
      R"("fields":[{"name":"index-type-bitwidth","value":-7}]}]},)"
      R"({"name":"gpu-module-to-binary","constructor":"createGpuModuleToBinaryPass",)"
      R"("record":"GpuModuleToBinaryPassOptions","fields":[{"name":"leading-string","value":""},)"
      R"({"name":"string-list","value":["x","y z"]},)"
      R"({"name":"downstream-compiler-options","value":"a\"b\\c"},)"
      R"({"name":"output-format","value":"\u00ff\u000a"},)"
      R"({"name":"trailing-string","value":""}]}]})";
  EXPECT_EQ(vgp::canonicalForm(manager), expected);
  // The digest of exactly the bytes in the expected string above. When that string has to change,
  // compute this value again from the new string, not from what the tool prints.
  EXPECT_EQ(vgp::fingerprint(manager),
            "c374bbd40d7c06c17dc8d7e7ce55163883123777be2ffc56e2b426c1cd003e38");
}

// Checks the hash and its lower-case hex form apart from any pipeline. If this passes and a
// pipeline digest is wrong, the cause lies in the canonical form.
TEST(FingerprintTest, DigestsKnownBytes) {
  EXPECT_EQ(vgp::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(vgp::sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Gives the tests two routes to one pipeline text: digestOf runs the fingerprint command, and
// built parses the text into a manager for direct library calls. Comparing the two shows that the
// command adds nothing of its own.
class FingerprintCommandTest : public tool_tests::RegisteredPipelinesTest {
protected:
  // The checks do not stop the function, because a gtest ASSERT needs a function returning void.
  // If the command fails and prints nothing, the result is an empty string and the test is already
  // marked as failed.
  static std::string digestOf(const std::string &pipeline) {
    Captured run =
        tool_tests::fingerprint(pipeline, tool_tests::OutputFormat::Text,
                                tool_tests::FingerprintOutput::Digest, tool_tests::Notes::Quiet);
    EXPECT_EQ(run.status, 0) << pipeline << ": " << run.err;
    // 64 hex digits, two for each of the 32 digest bytes, and one character after them that the
    // return below cuts off.
    EXPECT_EQ(run.out.size(), 65u) << run.out;
    return run.out.substr(0, 64);
  }

  // Parses into a manager anchored at builtin.module. A parse failure is recorded, but the manager
  // is still returned, so later checks in that test may fail as a consequence.
  static vorn::OpPassManager built(const std::string &pipeline) {
    vorn::OpPassManager manager("builtin.module");
    EXPECT_TRUE(quor::succeeded(vorn::parsePassPipeline(pipeline, manager))) << pipeline;
    return manager;
  }
};

// These values change when a builder, the pass library's records or the
// library's version change; that is the point of a fingerprint. Update them
// only for such a change.
TEST_F(FingerprintCommandTest, DefaultPipelinesHaveTheirKnownFingerprints) {
  struct Case {
    const char *pipeline;
    const char *digest;
  } cases[] = {
      {"gpu-lower-to-nvvm-pipeline",
       "57055c1bfbaa08328f66e28a79d3ef3155f0f08367e66aa5b0d04ad5795e5406"},
      {"gpu-lower-to-rocdl-pipeline",
       "14e2c629f38e555d9a9cdccb847e58ed3f44f2e93788ab653815903e22d5f66b"},
      {"gpu-lower-to-xevm-pipeline",
       "39ec10c1fa424e7a145ec131781db93e11098fdd0a2bf283aa8c7f0ec3cd519f"},
      {"gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}",
       "dd9f1af8faa16683f20a2d7b3a44366ba82a1f26219362b3aa97ea0ede9c6662"},
      {"gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
       "68f595bcee34f94b6c937bf59d37b9d16641fd69bb85215fe3896d199dbd4c9c"},
  };
  // The pipeline text is added to the message because several cases share this one line.
  for (const Case &c : cases)
    EXPECT_EQ(digestOf(c.pipeline), c.digest) << c.pipeline;
}

TEST_F(FingerprintCommandTest, CanonicalFormOfPrintableTextIsTheVersionAndTheCompactJsonOfBuild) {
  const char *pipelines[] = {
      "gpu-lower-to-nvvm-pipeline{ptxas-cmd-options={-v -O3} cubin-features=\"+ptx80\"}",
      "gpu-lower-to-rocdl-pipeline{chip=gfx942 rocdl-cmd-options='a\\b'}",
      "gpu-lower-to-xevm-pipeline{math-extend-extra-types={f16,{x y}}}",
  };
  for (const char *pipeline : pipelines) {
    vorn::OpPassManager manager = built(pipeline);
    nlohmann::ordered_json tree = vgp::passManagerJson(manager);
    // ordered_json keeps the order of insertion, which puts version first. Plain nlohmann::json
    // sorts its keys and would give anchor, passes, version, so the comparison of strings would
    // fail.
    nlohmann::ordered_json expected = {
        {"version", vgp::libraryVersion()}, {"anchor", tree["anchor"]}, {"passes", tree["passes"]}};
    EXPECT_EQ(vgp::canonicalForm(manager), expected.dump()) << pipeline;
  }
}

// Rows marked true differ in spelling but build the same passes: a default written out, extra
// blanks, or two names for one level. Rows marked false must stay apart, including lists that
// differ in one pair of braces, two bytes that are both invalid UTF-8, and quotes with and without
// backslashes before them.
TEST_F(FingerprintCommandTest, DependsOnlyOnWhatIsBuilt) {
  struct Case {
    const char *a;
    const char *b;
    // Whether the digests of a and b are expected to be equal.
    bool same;
  } cases[] = {
      {"gpu-lower-to-nvvm-pipeline", "gpu-lower-to-nvvm-pipeline{opt-level=2}", true},
      {"gpu-lower-to-nvvm-pipeline", " gpu-lower-to-nvvm-pipeline{ } ", true},
      {"gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
       "gpu-lower-to-xevm-pipeline{xegpu-op-level=inst}", true},
      {"gpu-lower-to-nvvm-pipeline", "gpu-lower-to-nvvm-pipeline{opt-level=3}", false},
      {"gpu-lower-to-nvvm-pipeline", "gpu-lower-to-nvvm-pipeline{allow-pattern-rollback=false}",
       false},
      {"gpu-lower-to-rocdl-pipeline", "gpu-lower-to-rocdl-pipeline{chip=gfx90a}", false},
      {"gpu-lower-to-xevm-pipeline", "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}", false},
      {"gpu-lower-to-xevm-pipeline{unsupported-source-types={a,b}}",
       "gpu-lower-to-xevm-pipeline{unsupported-source-types={{a,b}}}", false},
      {"gpu-lower-to-xevm-pipeline{unsupported-source-types={}}",
       "gpu-lower-to-xevm-pipeline{unsupported-source-types={{}}}", false},
      {"gpu-lower-to-nvvm-pipeline{cubin-chip=\xff}", "gpu-lower-to-nvvm-pipeline{cubin-chip=\xfe}",
       false},
      {"gpu-lower-to-nvvm-pipeline{cubin-chip=a\",\"b}",
       "gpu-lower-to-nvvm-pipeline{cubin-chip=a\\\",\\\"b}", false},
  };
  // Two failed runs would both give an empty digest and compare equal, but digestOf has then
  // recorded the failure itself.
  for (const Case &c : cases)
    EXPECT_EQ(digestOf(c.a) == digestOf(c.b), c.same) << c.a << " / " << c.b;
}

// Runs fill on a new manager and hashes the result. No pipeline text is involved, so tests can
// vary the structure directly, down to an empty nesting or another top-level anchor.
std::string fingerprintOf(const std::function<void(vorn::OpPassManager &)> &fill,
                          const char *anchor = "builtin.module") {
  vorn::OpPassManager manager(anchor);
  fill(manager);
  return vgp::fingerprint(manager);
}

TEST(FingerprintTest, ChangesWithOrderNestingGroupingAndAnchor) {
  // The reference: cse at the top level, then canonicalizer and cse under gpu.module. Each variant
  // below differs from it in one respect.
  std::string base = fingerprintOf([](vorn::OpPassManager &m) {
    m.addPass(vorn::createCSEPass());
    m.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
    m.nest("gpu.module").addPass(vorn::createCSEPass());
  });
  // Compared with the base alone, not with one another.
  const std::function<void(vorn::OpPassManager &)> variants[] = {
      [](vorn::OpPassManager &m) { // order
        m.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
        m.nest("gpu.module").addPass(vorn::createCSEPass());
        m.addPass(vorn::createCSEPass());
      },
      [](vorn::OpPassManager &m) { // nesting
        // The canonicalizer moves from gpu.module to the top level; the sequence of passes stays
        // the same.
        m.addPass(vorn::createCSEPass());
        m.addPass(vorn::createCanonicalizerPass());
        m.nest("gpu.module").addPass(vorn::createCSEPass());
      },
      [](vorn::OpPassManager &m) { // grouping into nested managers
        m.addPass(vorn::createCSEPass());
        m.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
        // This empty nesting is the sole difference from the base. It stands between the two
        // gpu.module calls, so a form that left out empty managers or merged across them could
        // lose the change.
        m.nest("func.func");
        m.nest("gpu.module").addPass(vorn::createCSEPass());
      },
      [](vorn::OpPassManager &m) { // nested anchor
        m.addPass(vorn::createCSEPass());
        m.nest("func.func").addPass(vorn::createCanonicalizerPass());
        m.nest("func.func").addPass(vorn::createCSEPass());
      },
  };
  for (const auto &variant : variants)
    EXPECT_NE(fingerprintOf(variant), base);
  // Repeats the base's passes under another top-level anchor. It stands outside the table because
  // the loop uses fingerprintOf's default anchor.
  EXPECT_NE(fingerprintOf(
                [](vorn::OpPassManager &m) {
                  m.addPass(vorn::createCSEPass());
                  m.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
                  m.nest("gpu.module").addPass(vorn::createCSEPass());
                },
                "func.func"),
            base);
}

TEST_F(FingerprintCommandTest, JsonNamesTheAlgorithmAndTheRequest) {
  Captured run = tool_tests::fingerprint("gpu-lower-to-rocdl-pipeline{chip=gfx942}",
                                         tool_tests::OutputFormat::Json);
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json dump = nlohmann::json::parse(run.out);
  EXPECT_EQ(dump["pipeline"], "gpu-lower-to-rocdl-pipeline");
  // The options are reported without their braces: NAME{chip=gfx942} is split into NAME and
  // chip=gfx942.
  EXPECT_EQ(dump["options"], "chip=gfx942");
  EXPECT_EQ(dump["algorithm"], "sha256");
  EXPECT_EQ(dump["version"], VORN_GPU_PIPELINES_VERSION_STRING);
  // The text output of a second run must carry the same digest, so the output format has no
  // influence on the hash.
  EXPECT_EQ(dump["fingerprint"], digestOf("gpu-lower-to-rocdl-pipeline{chip=gfx942}"));
}

// The version the canonical form holds is the one the generated header
// states, so the release that changes the header changes every key.
TEST_F(FingerprintCommandTest, CanonicalFormLeadsWithTheReleasedVersion) {
  // For version 0.3.0 this gives {"version":"0.3.0", with the comma included, so a longer version
  // that merely starts the same way does not match.
  const std::string lead =
      std::string(R"({"version":")") + VORN_GPU_PIPELINES_VERSION_STRING + "\",";
  // One registered pipeline and one written as a nesting of passes, as the version must lead in
  // both.
  for (const char *pipeline : {"gpu-lower-to-nvvm-pipeline", "builtin.module(cse)"}) {
    Captured run = tool_tests::fingerprint(pipeline, tool_tests::OutputFormat::Text,
                                           tool_tests::FingerprintOutput::CanonicalForm);
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind with position 0 can match only at the start, which makes this a prefix test; 0 is
    // returned on a match and npos otherwise.
    EXPECT_EQ(run.out.rfind(lead, 0), 0u) << run.out.substr(0, 40);
  }
}

TEST_F(FingerprintCommandTest, CanonicalOutputIsTheDigestedBytes) {
  const char *pipeline = "gpu-lower-to-xevm-pipeline{zebin-chip=pvc}";
  Captured run = tool_tests::fingerprint(pipeline, tool_tests::OutputFormat::Text,
                                         tool_tests::FingerprintOutput::CanonicalForm);
  ASSERT_EQ(run.status, 0) << run.err;
  // Compares the whole output, so a newline added at the end would fail here. The output has to be
  // the exact input of the hash.
  EXPECT_EQ(run.out, vgp::canonicalForm(built(pipeline)));
  EXPECT_EQ(vgp::sha256Hex(run.out), digestOf(pipeline));
}

TEST_F(FingerprintCommandTest, TextThatDoesNotParseGivesNoDigest) {
  Captured run = tool_tests::fingerprint("gpu-lower-to-rocdl-pipeline{wave64=maybe}",
                                         tool_tests::OutputFormat::Text);
  EXPECT_EQ(run.status, tool_tests::status(vgp::tool::Outcome::RejectedInput));
  // Nothing may reach standard output on a failure, or a script could take it for a digest.
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("error: invalid value 'maybe'"), std::string::npos) << run.err;
}

} // namespace
