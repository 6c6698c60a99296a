//===- EditDistance.cpp - How far apart two names are ---------------------===//
#include "quor/EditDistance.h"

#include "quor/SmallVector.h"

#include <algorithm>

namespace quor {

namespace {
// Counts the single-character insertions, deletions and substitutions between two names, and uses
// the count to pick the one candidate that a mistyped name probably meant. findSuggestion asks
// findNearMiss first, then looks for a candidate that begins with the name. Both rely on
// boundedEditDistance, where any result above the limit means too far. Two equally good candidates
// give npos rather than a guess.
char fold(char c, LetterCase letterCase) {
  if (letterCase == LetterCase::Ignored && c >= 'A' && c <= 'Z')
    return static_cast<char>(c - 'A' + 'a');
  return c;
}
} // namespace

size_t boundedEditDistance(StringRef from, StringRef to, size_t limit, LetterCase letterCase) {
  size_t lengthGap = from.size() > to.size() ? from.size() - to.size() : to.size() - from.size();
  if (lengthGap > limit)
    return limit + 1;
  SmallVector<size_t, 64> row;
  for (size_t j = 0; j <= to.size(); ++j)
    row.push_back(j);
  for (size_t i = 1; i <= from.size(); ++i) {
    // One row serves the whole table: diagonal keeps the previous row's value at j - 1, which
    // row[j - 1] no longer holds.
    size_t diagonal = row[0];
    row[0] = i;
    size_t rowMinimum = row[0];
    const char x = fold(from[i - 1], letterCase);
    for (size_t j = 1; j <= to.size(); ++j) {
      size_t above = row[j];
      size_t substitution = diagonal + (x == fold(to[j - 1], letterCase) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
      diagonal = above;
      rowMinimum = std::min(rowMinimum, row[j]);
    }
    // Each later cell is at least the smallest value in this row, so the final distance cannot
    // come back within the limit.
    if (rowMinimum > limit)
      return limit + 1;
  }
  return row[to.size()];
}

size_t findNearMiss(StringRef name, ArrayRef<StringRef> candidates, size_t limit,
                    LetterCase letterCase) {
  size_t best = StringRef::npos;
  size_t bestDistance = limit + 1;
  bool tie = false;
  for (size_t i = 0; i < candidates.size(); ++i) {
    size_t distance = boundedEditDistance(name, candidates[i], limit, letterCase);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
      tie = false;
    } else if (distance == bestDistance && distance <= limit) {
      tie = true;
    }
  }
  return tie ? StringRef::npos : best;
}

size_t findSuggestion(StringRef name, ArrayRef<StringRef> candidates, LetterCase letterCase) {
  size_t nearMiss = findNearMiss(name, candidates, nearMissLimit(name), letterCase);
  // An empty name stops here because it would be a prefix of every non-empty candidate.
  if (nearMiss != StringRef::npos || name.empty())
    return nearMiss;
  size_t extended = StringRef::npos;
  for (size_t i = 0; i < candidates.size(); ++i) {
    StringRef candidate = candidates[i];
    if (candidate.size() <= name.size() ||
        boundedEditDistance(name, candidate.substr(0, name.size()), 0, letterCase) != 0)
      continue;
    if (extended != StringRef::npos)
      return StringRef::npos;
    extended = i;
  }
  return extended;
}

} // namespace quor
