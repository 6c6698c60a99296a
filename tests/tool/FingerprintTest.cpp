// fingerprint: the SHA-256 digest of a built pipeline's canonical form.
// The known digests of whole pipelines are in one fixture, fingerprints.txt
// (computed with sha256sum(1) over the canonical forms, independently of the
// tool's own use of libcrypto); they change only when what a pipeline builds
// or the canonical form changes, never with a release.
#include "inspection/Fingerprint.h"
#include "ToolRun.h"
#include "inspection/PipelineJson.h"

#include "vorn/PassLibrary.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using tool_tests::Captured;

// Checks the canonical form and its SHA-256 digest from two sides: managers filled by hand through
// the C++ pass constructors, and pipeline text sent through the fingerprint command. Expected
// values come from a literal canonical form, from the digests in the fixture file, or from
// comparing two digests with each other. In the command tests, digestOf runs the command and built
// parses the same text directly, so what the command prints can be held against what the library
// computes for the same pipeline.
TEST(FingerprintTest, CanonicalFormOfASmallPipelineIsExactlyAsDefined) {
  vorn::OpPassManager manager("builtin.module");
  vorn::VectorTransferToSCFOptions vector;
  // The largest 32-bit unsigned value, expected below as 4294967295; a form that passed it through
  // a signed int would write -1.
  vector.setting = 4294967295u;
  vector.flag2 = true;
  manager.addPass(vorn::createConvertVectorToSCFPass(vector));
  manager.addPass(vorn::createCSEPass());
  vorn::ConvertIndexToQUORPassOptions index;
  // A negative value, so that a signed field has to keep its sign in the canonical form.
  index.indexTypeBitwidth = -7;
  manager.nest("gpu.module").addPass(vorn::createConvertIndexToQUORPass(index));
  vorn::GpuModuleToBinaryPassOptions binary;
  binary.stringList.push_back("x");
  // The space inside this element shows that the list is written as separate JSON strings, ["x","y
  // z"], and not joined into one text.
  binary.stringList.push_back("y z");
  binary.downstreamCompilerOptions = "a\"b\\c";
  binary.outputFormat = "\xff\n";
  manager.addPass(vorn::createGpuModuleToBinaryPass(binary));

  // Raw literals, so each backslash below is a byte of the form itself, and adjacent pieces join
  // with no space between them. Fields left unset above, such as flag1, appear with their
  // defaults, while cse, which has no options record, has neither a "record" nor a "fields" key.
  const std::string expected =
      R"({"format":"vorn-gpu-pipelines/canonical/1","anchor":"builtin.module","passes":[)"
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
  // The digest is taken over exactly the bytes compared above, with nothing added such as a final
  // newline.
  EXPECT_EQ(vgp::fingerprint(manager), vgp::sha256Hex(expected));
}

// Checks sha256Hex against fixed values, because other tests here use it to work out what they
// expect and could not notice if it were wrong.
TEST(FingerprintTest, DigestsKnownBytes) {
  EXPECT_EQ(vgp::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(vgp::sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

class FingerprintCommandTest : public tool_tests::RegisteredPipelinesTest {
protected:
  // Returns the 64 hex digits that the command prints for a pipeline. The checks are EXPECT and
  // not ASSERT because ASSERT can only be used in a function that returns void, so after a failure
  // the caller still gets whatever was printed.
  static std::string digestOf(const std::string &pipeline) {
    Captured run =
        tool_tests::fingerprint(pipeline, tool_tests::OutputFormat::Text,
                                tool_tests::FingerprintOutput::Digest, tool_tests::Notes::Quiet);
    EXPECT_EQ(run.status, 0) << pipeline << ": " << run.err;
    // 64 hex digits and one line end; the substr below drops the line end.
    EXPECT_EQ(run.out.size(), 65u) << run.out;
    return run.out.substr(0, 64);
  }

  // Parses the text into a manager anchored on builtin.module without going through the command. A
  // parse failure is recorded with the text that caused it, and the manager is returned all the
  // same.
  static vorn::OpPassManager built(const std::string &pipeline) {
    vorn::OpPassManager manager("builtin.module");
    EXPECT_TRUE(quor::succeeded(vorn::parsePassPipeline(pipeline, manager))) << pipeline;
    return manager;
  }
};

struct KnownFingerprint {
  std::string pipeline;
  std::string digest;
};

/// fingerprints.txt: a line "DIGEST  PIPELINE-TEXT" per pipeline, as
/// sha256sum(1) writes them; lines starting with '#' are comments.
std::vector<KnownFingerprint> knownFingerprints() {
  std::vector<KnownFingerprint> known;
  // A file that cannot be opened gives no lines and so an empty result, which the caller has to
  // check for.
  std::ifstream in(VGP_FINGERPRINT_FIXTURE);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    // The digest takes offsets 0 to 63 and the two spaces 64 and 65, so the pipeline text starts
    // at offset 66 and needs at least one character.
    EXPECT_GT(line.size(), 66u) << line;
    EXPECT_EQ(line.substr(64, 2), "  ") << line;
    if (line.size() > 66)
      known.push_back({line.substr(66), line.substr(0, 64)});
  }
  return known;
}

// The digests change when a builder or the pass library's records change;
// that is the point of a fingerprint. A release leaves them as they are.
TEST_F(FingerprintCommandTest, DefaultPipelinesHaveTheirKnownFingerprints) {
  const std::vector<KnownFingerprint> known = knownFingerprints();
  // Without this stop, an unreadable fixture would leave the loop with nothing to compare and the
  // test would pass.
  ASSERT_FALSE(known.empty()) << "no digests read from " << VGP_FINGERPRINT_FIXTURE;
  for (const KnownFingerprint &fingerprint : known)
    EXPECT_EQ(digestOf(fingerprint.pipeline), fingerprint.digest)
        << fingerprint.pipeline << " (" << VGP_FINGERPRINT_FIXTURE << ")";
}

TEST_F(FingerprintCommandTest, CanonicalFormOfPrintableTextIsTheFormatAndTheCompactJsonOfBuild) {
  const char *pipelines[] = {
      "gpu-lower-to-nvvm-pipeline{ptxas-cmd-options={-v -O3} cubin-features=\"+ptx80\"}",
      "gpu-lower-to-rocdl-pipeline{chip=gfx942 rocdl-cmd-options='a\\b'}",
      "gpu-lower-to-xevm-pipeline{math-extend-extra-types={f16,{x y}}}",
  };
  for (const char *pipeline : pipelines) {
    vorn::OpPassManager manager = built(pipeline);
    nlohmann::ordered_json tree = vgp::passManagerJson(manager);
    // ordered_json keeps the keys in the order given here; plain nlohmann::json would sort them
    // and put "anchor" before "format".
    nlohmann::ordered_json expected = {
        {"format", vgp::canonicalFormat()}, {"anchor", tree["anchor"]}, {"passes", tree["passes"]}};
    EXPECT_EQ(vgp::canonicalForm(manager), expected.dump()) << pipeline;
  }
}

TEST_F(FingerprintCommandTest, DependsOnlyOnWhatIsBuilt) {
  // `same` says whether both texts must give one digest. Writing out opt-level=2 changes nothing,
  // while opt-level=3 does. The list {a,b} has two elements and {{a,b}} has one, so they must
  // differ, as must the bytes \xff and \xfe, which would become equal if invalid bytes were
  // replaced by one common character.
  struct Case {
    const char *a;
    const char *b;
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
  for (const Case &c : cases)
    EXPECT_EQ(digestOf(c.a) == digestOf(c.b), c.same) << c.a << " / " << c.b;
}

// Each call fills a manager of its own, so no passes carry over from one variant to the next.
std::string fingerprintOf(const std::function<void(vorn::OpPassManager &)> &fill,
                          const char *anchor = "builtin.module") {
  vorn::OpPassManager manager(anchor);
  fill(manager);
  return vgp::fingerprint(manager);
}

TEST(FingerprintTest, ChangesWithOrderNestingGroupingAndAnchor) {
  std::string base = fingerprintOf([](vorn::OpPassManager &m) {
    m.addPass(vorn::createCSEPass());
    m.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
    m.nest("gpu.module").addPass(vorn::createCSEPass());
  });
  const std::function<void(vorn::OpPassManager &)> variants[] = {
      [](vorn::OpPassManager &m) { // order
        // The same three passes as in base, with the outer cse moved from first to last.
        m.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
        m.nest("gpu.module").addPass(vorn::createCSEPass());
        m.addPass(vorn::createCSEPass());
      },
      [](vorn::OpPassManager &m) { // nesting
        m.addPass(vorn::createCSEPass());
        // The canonicalizer now sits on the outer manager instead of inside gpu.module.
        m.addPass(vorn::createCanonicalizerPass());
        m.nest("gpu.module").addPass(vorn::createCSEPass());
      },
      [](vorn::OpPassManager &m) { // grouping into nested managers
        m.addPass(vorn::createCSEPass());
        m.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
        // An empty manager between the two gpu.module ones: the passes and their order are those
        // of base, and only the grouping differs.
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
  // Filled exactly as base is; the outer anchor alone differs.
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
  // Stops here on failure, since parse throws on output that is not JSON.
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json dump = nlohmann::json::parse(run.out);
  EXPECT_EQ(dump["pipeline"], "gpu-lower-to-rocdl-pipeline");
  EXPECT_EQ(dump["options"], "chip=gfx942");
  EXPECT_EQ(dump["algorithm"], "sha256");
  EXPECT_EQ(dump["version"], vgp::libraryVersion());
  EXPECT_EQ(dump["fingerprint"], digestOf("gpu-lower-to-rocdl-pipeline{chip=gfx942}"));
}

// The canonical form names its own format and holds no version of the
// package, so a release leaves every fingerprint as it was.
TEST_F(FingerprintCommandTest, CanonicalFormLeadsWithItsFormatAndHoldsNoVersion) {
  EXPECT_STREQ(vgp::canonicalFormat(), "vorn-gpu-pipelines/canonical/1");
  const std::string lead = R"({"format":"vorn-gpu-pipelines/canonical/1",)";
  // The quotes make the search match the version only as a whole JSON string, not as digits that
  // happen to stand inside a longer value.
  const std::string version = std::string("\"") + vgp::libraryVersion() + "\"";
  for (const char *pipeline : {"gpu-lower-to-nvvm-pipeline", "builtin.module(cse)"}) {
    Captured run = tool_tests::fingerprint(pipeline, tool_tests::OutputFormat::Text,
                                           tool_tests::FingerprintOutput::CanonicalForm);
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind with position 0 can match only at the very start, so this tests for a prefix without
    // searching the rest.
    EXPECT_EQ(run.out.rfind(lead, 0), 0u) << run.out.substr(0, 60);
    EXPECT_EQ(run.out.find(version), std::string::npos) << pipeline;
  }
}

TEST_F(FingerprintCommandTest, CanonicalOutputIsTheDigestedBytes) {
  const char *pipeline = "gpu-lower-to-xevm-pipeline{zebin-chip=pvc}";
  Captured run = tool_tests::fingerprint(pipeline, tool_tests::OutputFormat::Text,
                                         tool_tests::FingerprintOutput::CanonicalForm);
  ASSERT_EQ(run.status, 0) << run.err;
  // Compared whole: unlike the digest, the canonical form is printed without a line end, so
  // hashing the output as it stands gives the fingerprint.
  EXPECT_EQ(run.out, vgp::canonicalForm(built(pipeline)));
  EXPECT_EQ(vgp::sha256Hex(run.out), digestOf(pipeline));
}

TEST_F(FingerprintCommandTest, TextThatDoesNotParseGivesNoDigest) {
  Captured run = tool_tests::fingerprint("gpu-lower-to-rocdl-pipeline{wave64=maybe}",
                                         tool_tests::OutputFormat::Text);
  EXPECT_EQ(run.status, tool_tests::status(vgp::tool::Outcome::RejectedInput));
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("error: invalid value 'maybe'"), std::string::npos) << run.err;
}

} // namespace
