//===- EditDistance.h - How far apart two names are -----------------------===//
//
// The one edit distance of the project: every "did you mean" and every note
// on a likely typo measures with it.
//
//===----------------------------------------------------------------------===//
#ifndef QUOR_EDITDISTANCE_H
#define QUOR_EDITDISTANCE_H

#include "quor/ArrayRef.h"
#include "quor/Export.h"
#include "quor/StringRef.h"

#include <cstddef>

namespace quor {

enum class LetterCase { Significant, Ignored };

/// The number of single-byte insertions, deletions and substitutions that
/// turn `from` into `to`, or `limit + 1` as soon as it must exceed `limit`.
QUOR_API size_t boundedEditDistance(StringRef from, StringRef to, size_t limit,
                                    LetterCase letterCase = LetterCase::Significant);

/// The index of the one candidate closest to `name` within `limit` edits,
/// or npos when none is that close or two are equally close.
QUOR_API size_t findNearMiss(StringRef name, ArrayRef<StringRef> candidates, size_t limit,
                             LetterCase letterCase = LetterCase::Significant);

/// The limit that "did you mean" uses for a name: a quarter of its length,
/// but at least 2.
inline size_t nearMissLimit(StringRef name) { return name.size() / 4 > 2 ? name.size() / 4 : 2; }

/// The index of the candidate to suggest for the unknown name `name`: the
/// near miss within nearMissLimit(name), else the one candidate that starts
/// with `name` (a name typed short); npos when neither is a single one.
QUOR_API size_t findSuggestion(StringRef name, ArrayRef<StringRef> candidates,
                               LetterCase letterCase = LetterCase::Significant);

} // namespace quor

#endif
