//===- Fingerprint.h - A stable digest of a built pipeline ----------------===//
//
// The fingerprint of a built pass manager is the SHA-256 digest, written as
// 64 lower-case hex digits, of its canonical form:
//
//   manager := {"anchor":STRING,"passes":[ENTRY,ENTRY,...]}
//   ENTRY   := manager
//            | {"pass":STRING,"constructor":STRING}
//            | {"pass":STRING,"constructor":STRING,"record":STRING,
//               "fields":[FIELD,FIELD,...]}
//   FIELD   := {"name":STRING,"value":VALUE}
//   VALUE   := true | false | INTEGER | STRING | [STRING,STRING,...]
//
// with no white space anywhere and no final newline. Entries keep execution
// order, a nested manager is an entry of its own, a pass built with a record
// has "record" and "fields" (declaration order), and a pass without one has
// neither. INTEGER is decimal with a leading '-' when negative. A STRING is
// written byte by byte between double quotes: bytes 0x20-0x7E other than
// '"' and '\' as themselves, '"' as \" and '\' as \\, every other byte as
// \u00XX (two lower-case hex digits), so that every byte string has one
// spelling. For text of printable ASCII the canonical form is the compact
// JSON of "anchor" and "passes" of `build --format=json`.
//
// The pipeline's name and option text are not part of it: two pipeline texts
// that build the same passes with the same records share a fingerprint. It
// does cover every name the pass library gives (pass, constructor, record,
// field) and every field value, so a change of the pass library's records (a
// field added, renamed or given another default that a pipeline keeps)
// changes the fingerprints of the pipelines that use them.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_FINGERPRINT_H
#define VORN_GPU_PIPELINES_TOOL_FINGERPRINT_H

#include "quor/StringRef.h"
#include "vorn/PassManager.h"

#include <string>

namespace vgp {

/// The canonical form of `manager`, as defined above.
std::string canonicalForm(const vorn::OpPassManager &manager);

/// The SHA-256 digest of `bytes` as 64 lower-case hex digits; empty if the
/// digest could not be computed.
std::string sha256Hex(quor::StringRef bytes);

/// sha256Hex(canonicalForm(manager)).
std::string fingerprint(const vorn::OpPassManager &manager);

} // namespace vgp

#endif
