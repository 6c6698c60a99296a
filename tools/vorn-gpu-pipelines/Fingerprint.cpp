//===- Fingerprint.cpp - A stable digest of a built pipeline --------------===//
#include "Fingerprint.h"

#include "quor/raw_ostream.h"
#include "vorn/Pass.h"

#include <openssl/evp.h>

namespace vgp {

namespace {

// Turns a built pass manager into one canonical text and digests that text with SHA-256.
// writeManager walks the entries in order, calling itself for a nested manager and writePass for a
// pass; a pass with a record sends its fields through CanonicalFieldWriter. Names and string
// values all pass through writeString. The text is the input of a stable key, so changing a single
// byte of it, even a comma or the order of two keys, gives the same passes another fingerprint.
constexpr char kHexDigits[] = "0123456789abcdef";

void writeString(quor::raw_ostream &os, quor::StringRef text) {
  os << '"';
  for (char c : text.view()) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      os << '\\' << c;
    else if (byte >= 0x20 && byte <= 0x7e)
      os << c;
    else
      os << "\\u00" << kHexDigits[byte >> 4] << kHexDigits[byte & 0xf];
  }
  os << '"';
}

class CanonicalFieldWriter final : public vorn::PassFieldVisitor {
public:
  explicit CanonicalFieldWriter(quor::raw_ostream &os) : os(os) {}

  void visitField(quor::StringRef name, bool value) override {
    start(name) << (value ? "true" : "false") << '}';
  }
  void visitField(quor::StringRef name, int32_t value) override { start(name) << value << '}'; }
  void visitField(quor::StringRef name, uint32_t value) override { start(name) << value << '}'; }
  void visitField(quor::StringRef name, quor::StringRef value) override {
    writeString(start(name), value);
    os << '}';
  }
  void visitField(quor::StringRef name, quor::ArrayRef<std::string> value) override {
    start(name) << '[';
    for (size_t i = 0; i < value.size(); ++i) {
      if (i != 0)
        os << ',';
      writeString(os, value[i]);
    }
    os << "]}";
  }

private:
  // Opens a field object up to its value and returns the stream for that value. The caller must
  // write the value and the closing brace.
  quor::raw_ostream &start(quor::StringRef name) {
    if (!first)
      os << ',';
    first = false;
    os << "{\"name\":";
    writeString(os, name);
    return os << ",\"value\":";
  }

  quor::raw_ostream &os;
  // Never set back to true, so each record needs a writer of its own.
  bool first = true;
};

void writePass(quor::raw_ostream &os, const vorn::Pass &pass) {
  os << "{\"pass\":";
  writeString(os, pass.getArgument());
  os << ",\"constructor\":";
  writeString(os, pass.getConstructorName());
  // A pass without a record omits both keys, which keeps it distinct from one whose record has no
  // fields and writes an empty list.
  if (pass.hasRecord()) {
    os << ",\"record\":";
    writeString(os, pass.getRecordName());
    os << ",\"fields\":[";
    CanonicalFieldWriter fields(os);
    pass.walkFields(fields);
    os << ']';
  }
  os << '}';
}

void writeManager(quor::raw_ostream &os, const vorn::OpPassManager &manager) {
  os << "{\"anchor\":";
  writeString(os, manager.getOpName());
  os << ",\"passes\":[";
  bool first = true;
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (!first)
      os << ',';
    first = false;
    if (const vorn::OpPassManager *nested = entry.getNested())
      writeManager(os, *nested);
    else
      writePass(os, *entry.getPass());
  }
  os << "]}";
}

} // namespace

std::string canonicalForm(const vorn::OpPassManager &manager) {
  std::string text;
  quor::raw_string_ostream os(text);
  writeManager(os, manager);
  return text;
}

std::string sha256Hex(quor::StringRef bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest returns 1 on success and sets length to 32 for SHA-256, hence 64 digits.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    return std::string();
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // The high half goes first and zeros are kept: byte 0x0a gives "0a".
    hex += kHexDigits[digest[i] >> 4];
    hex += kHexDigits[digest[i] & 0xf];
  }
  return hex;
}

std::string fingerprint(const vorn::OpPassManager &manager) {
  return sha256Hex(canonicalForm(manager));
}

} // namespace vgp
