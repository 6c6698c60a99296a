//===- Fingerprint.cpp - A stable digest of a built pipeline --------------===//
#include "inspection/Fingerprint.h"

#include "inspection/PipelineJson.h"

#include "quor/function_ref.h"

#include <openssl/evp.h>

#include <memory>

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
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    return std::string();
  return hex(digest, length);
}

std::string fingerprint(const vorn::OpPassManager &manager) {
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  bool digesting = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
  writeCanonicalPieces(manager, [&](std::string_view piece) {
    digesting = digesting && EVP_DigestUpdate(context.get(), piece.data(), piece.size()) == 1;
  });
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!digesting || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
    return std::string();
  return hex(digest, length);
}

} // namespace vgp
