//===- DidYouMean.h - The suggestion after an unknown name ----------------===//
#ifndef VGP_INSPECTION_DIDYOUMEAN_H
#define VGP_INSPECTION_DIDYOUMEAN_H

#include "inspection/Export.h"

#include <string>
#include <string_view>
#include <vector>

namespace vgp {

/// "; did you mean 'NAME'?" when one of `candidates` is close to `typed`
/// (quor::findSuggestion), the name quoted as quotedText quotes it; empty
/// when none is or two are equally close.
VGP_INSPECTION_API std::string didYouMean(std::string_view typed,
                                          const std::vector<std::string> &candidates);

} // namespace vgp

#endif
