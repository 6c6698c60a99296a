//===- Fingerprint.cpp - A stable digest of a built pipeline --------------===//
#include "inspection/Fingerprint.h"

#include "inspection/PipelineJson.h"

#include "quor/function_ref.h"

// The digest comes from libcrypto's SHA-256 functions themselves, not from
// its EVP interface: EVP finds the algorithm through libcrypto's providers,
// whose code and tables it links in with it (a cost in relocations that
// every process loading this library pays at start-up, digest or not) and
// which it initialises on the first digest. The direct functions give the
// same digest without either. OpenSSL 3 marks them deprecated, hence the
// define before the header.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#ifdef OPENSSL_NO_DEPRECATED_3_0
#error "the fingerprint needs libcrypto's SHA256_Init/SHA256_Update/SHA256_Final"
#endif

using nlohmann::ordered_json;

namespace vgp {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// JSON's own escaping leaves non-ASCII bytes as they are and refuses invalid
// UTF-8; the canonical form needs one spelling for every byte string.
void writeString(std::string &out, const std::string &text) {
  out += '"';
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte <= 0x7e) {
      out += c;
    } else {
      out += "\\u00";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0xf];
    }
  }
  out += '"';
}

void writeJson(std::string &out, const ordered_json &json) {
  switch (json.type()) {
  case ordered_json::value_t::object: {
    out += '{';
    bool first = true;
    for (const auto &[key, value] : json.items()) {
      if (!first)
        out += ',';
      first = false;
      writeString(out, key);
      out += ':';
      writeJson(out, value);
    }
    out += '}';
    return;
  }
  case ordered_json::value_t::array: {
    out += '[';
    for (size_t i = 0; i < json.size(); ++i) {
      if (i != 0)
        out += ',';
      writeJson(out, json[i]);
    }
    out += ']';
    return;
  }
  case ordered_json::value_t::string:
    writeString(out, json.get_ref<const std::string &>());
    return;
  default:
    // Booleans, integers and null: JSON's spelling is already the one
    // spelling (the tree holds no floating-point numbers).
    out += json.dump();
    return;
  }
}

} // namespace

std::string canonicalJson(const ordered_json &json) {
  std::string out;
  writeJson(out, json);
  return out;
}

const char *libraryVersion() { return VGP_VERSION; }

const char *canonicalFormat() { return "vorn-gpu-pipelines/canonical/1"; }

ordered_json canonicalTree(const vorn::OpPassManager &manager) {
  ordered_json passes = passManagerJson(manager);
  return {{"format", canonicalFormat()},
          {"anchor", std::move(passes["anchor"])},
          {"passes", std::move(passes["passes"])}};
}

namespace {

using PieceSink = quor::function_ref<void(std::string_view)>;

/// About how much of the canonical form is handed on at a time.
constexpr size_t kPieceBytes = size_t{1} << 20;

/// The "passes" of canonicalTree(manager), serialised canonically a pass at
/// a time onto `pending`, which goes to `sink` whenever it has grown large.
void writeEntries(const vorn::OpPassManager &manager, std::string &pending, PieceSink sink) {
  pending += '[';
  bool first = true;
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (!first)
      pending += ',';
    first = false;
    if (const vorn::OpPassManager *nested = entry.getNested()) {
      pending += "{\"anchor\":";
      writeString(pending, nested->getOpName().str());
      pending += ",\"passes\":";
      writeEntries(*nested, pending, sink);
      pending += '}';
      continue;
    }
    writeJson(pending, passJson(*entry.getPass()));
    if (pending.size() >= kPieceBytes) {
      sink(pending);
      pending.clear();
    }
  }
  pending += ']';
}

/// canonicalJson(canonicalTree(manager)), handed to `sink` in pieces:
/// the tree is never held whole.
void writeCanonicalPieces(const vorn::OpPassManager &manager, PieceSink sink) {
  std::string pending = "{\"format\":";
  writeString(pending, canonicalFormat());
  pending += ",\"anchor\":";
  writeString(pending, manager.getOpName().str());
  pending += ",\"passes\":";
  writeEntries(manager, pending, sink);
  pending += '}';
  sink(pending);
}

std::string hex(const unsigned char *digest, unsigned int length) {
  std::string hex;
  hex.reserve(2 * static_cast<size_t>(length));
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHexDigits[digest[i] >> 4];
    hex += kHexDigits[digest[i] & 0xf];
  }
  return hex;
}

/// SHA-256 over bytes given a piece at a time.
class Sha256 {
public:
  Sha256() : digesting(SHA256_Init(&context) == 1) {}

  void add(std::string_view bytes) {
    digesting = digesting && SHA256_Update(&context, bytes.data(), bytes.size()) == 1;
  }

  /// The digest of everything added, as 64 lower-case hex digits; empty if
  /// it could not be computed.
  std::string hexDigest() {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    if (!digesting || SHA256_Final(digest, &context) != 1)
      return std::string();
    return hex(digest, SHA256_DIGEST_LENGTH);
  }

private:
  SHA256_CTX context;
  bool digesting;
};

} // namespace

std::string canonicalForm(const vorn::OpPassManager &manager) {
  std::string form;
  writeCanonicalPieces(manager, [&](std::string_view piece) { form += piece; });
  return form;
}

void writeCanonicalForm(const vorn::OpPassManager &manager, std::ostream &out) {
  writeCanonicalPieces(manager, [&](std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
}

std::string sha256Hex(std::string_view bytes) {
  Sha256 digest;
  digest.add(bytes);
  return digest.hexDigest();
}

std::string fingerprint(const vorn::OpPassManager &manager) {
  Sha256 digest;
  writeCanonicalPieces(manager, [&](std::string_view piece) { digest.add(piece); });
  return digest.hexDigest();
}

} // namespace vgp
