//===- Fingerprint.h - A stable digest of a built pipeline ----------------===//
//
// The fingerprint of a built pass manager is the SHA-256 digest, written as
// 64 lower-case hex digits, of its canonical form: canonicalTree of the
// manager, {"format", "anchor", "passes"}, written with no white space and
// no final newline, object keys in their order, integers in decimal, and
// every string written byte by byte between double quotes: bytes 0x20-0x7E
// other than '"' and '\' as themselves, '"' as \" and '\' as \\, every
// other byte as \u00XX (two lower-case hex digits), so that every byte
// string has one spelling. For text of printable ASCII, "anchor" and
// "passes" are the compact JSON of those keys of `build --format=json`.
//
// "format" names the canonical form itself (canonicalFormat()), and changes
// only when the form does; a release leaves every fingerprint as it was
// unless it changes a pipeline's passes or the pass library's records. The
// pipeline's name and option text are not part of it: two pipeline texts that
// build the same passes with the same records share a fingerprint. It does
// cover every name the pass library gives (pass, constructor, record, field)
// and every field value. It does not cover what the passes do when they run:
// a compile cache adds the version of the framework and pass library that run
// them (libraryVersion()) from outside.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_FINGERPRINT_H
#define VGP_INSPECTION_FINGERPRINT_H

#include "inspection/Export.h"

#include "vorn/PassManager.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace vgp {

/// The canonical serialisation of any JSON tree, as defined above.
VGP_INSPECTION_API std::string canonicalJson(const nlohmann::ordered_json &json);

/// The version of the package this library belongs to, "MAJOR.MINOR.PATCH"
/// (the framework and pass library are released with it). Not part of the
/// canonical form.
VGP_INSPECTION_API const char *libraryVersion();

/// The canonical form's own format id, "vorn-gpu-pipelines/canonical/N",
/// raised only when the canonical form changes.
VGP_INSPECTION_API const char *canonicalFormat();

/// {"format": canonicalFormat(), then the keys of passManagerJson}.
VGP_INSPECTION_API nlohmann::ordered_json canonicalTree(const vorn::OpPassManager &manager);

/// canonicalJson(canonicalTree(manager)).
VGP_INSPECTION_API std::string canonicalForm(const vorn::OpPassManager &manager);

/// canonicalForm(manager), written to `out` a piece at a time: neither the
/// tree nor the whole form is held.
VGP_INSPECTION_API void writeCanonicalForm(const vorn::OpPassManager &manager, std::ostream &out);

/// The SHA-256 digest of `bytes` as 64 lower-case hex digits; empty if the
/// digest could not be computed.
VGP_INSPECTION_API std::string sha256Hex(std::string_view bytes);

/// sha256Hex(canonicalForm(manager)): 64 lower-case hex digits, digested a
/// piece at a time as the form is written.
VGP_INSPECTION_API std::string fingerprint(const vorn::OpPassManager &manager);

} // namespace vgp

#endif
