// sha256Hex, the digest of the fingerprint: the published examples of the
// SHA-256 standard, lower-case hex, across the padding's block boundaries.
#include "inspection/Fingerprint.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KnownDigest {
  const char *name;
  std::string message;
  const char *digest;
};

class Sha256KnownDigestTest : public testing::TestWithParam<KnownDigest> {};

TEST_P(Sha256KnownDigestTest, MatchesThePublishedDigest) {
  EXPECT_EQ(vgp::sha256Hex(GetParam().message), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Sha256KnownDigestTest,
    testing::Values(
        KnownDigest{"Empty", "",
                    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        KnownDigest{"OneBlock", "abc",
                    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        KnownDigest{"PaddingSpillsIntoASecondBlock",
                    "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                    "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        KnownDigest{
            "TwoBlocksOfMessage",
            "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnop"
            "qklmnopqrlmnopqrsmnopqrstnopqrstu",
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        KnownDigest{"AMillionBytes", std::string(1000000, 'a'),
                    "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    vgp_catalogue::CaseName());

} // namespace
