//===- DidYouMean.cpp - The suggestion after an unknown name --------------===//
#include "inspection/DidYouMean.h"

#include "inspection/TextFormat.h"

#include "quor/ArrayRef.h"
#include "quor/EditDistance.h"
#include "quor/StringRef.h"

namespace vgp {

// Turns the candidates into a parallel list of names, so the index that findSuggestion returns
// also selects the matching string in `candidates`.
std::string didYouMean(std::string_view typed, const std::vector<std::string> &candidates) {
  std::vector<quor::StringRef> names(candidates.begin(), candidates.end());
  size_t found = quor::findSuggestion(quor::StringRef(typed.data(), typed.size()),
                                      quor::ArrayRef<quor::StringRef>(names));
  // npos means no candidate to suggest; the empty result can be appended to a message unchanged.
  if (found == quor::StringRef::npos)
    return "";
  return "; did you mean " + quotedText(candidates[found]) + "?";
}

} // namespace vgp
