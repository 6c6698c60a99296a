// sha256Hex, the digest of the fingerprint: the published examples of the
// SHA-256 standard, and agreement with OpenSSL's libcrypto on every message
// length across the padding's block boundaries.
#include "inspection/Fingerprint.h"

#include "TestNames.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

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

std::string libcryptoSha256Hex(const std::string &bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    return "libcrypto failed";
  static const char hexDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += hexDigits[digest[i] >> 4];
    hex += hexDigits[digest[i] & 0xf];
  }
  return hex;
}

// Every length up to five blocks meets each place the end of the message
// can fall relative to the padding and the length field; the bytes run
// through all 256 values, so that no byte is treated as signed or special.
TEST(Sha256Test, AgreesWithLibcryptoOnEveryLengthAndByte) {
  constexpr size_t blockBytes = 64;
  std::string message;
  for (size_t length = 0; length <= 5 * blockBytes; ++length) {
    EXPECT_EQ(vgp::sha256Hex(message), libcryptoSha256Hex(message)) << length << " bytes";
    message += static_cast<char>((length * 167 + 13) & 0xff);
  }
  for (size_t length : {size_t(4095), size_t(4096), size_t(65537)}) {
    std::string large(length, '\0');
    for (size_t i = 0; i < length; ++i)
      large[i] = static_cast<char>(i * 31 >> 3);
    EXPECT_EQ(vgp::sha256Hex(large), libcryptoSha256Hex(large)) << length << " bytes";
  }
}

} // namespace
