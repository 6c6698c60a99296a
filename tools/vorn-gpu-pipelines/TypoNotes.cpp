//===- TypoNotes.cpp - Notes on option values that are likely typos -------===//
//
// The two checks are about two particular options, so they name them:
//
// - xegpu-op-level of the XeVM pipeline: the builder compares the value with
//   "workgroup" and "subgroup" and takes the lane path for any other text,
//   so a misspelt level silently drops whole stages.
// - chip of the ROCDL pipeline: it starts empty, and its description calls
//   it required, yet the builder passes an empty chip on.
//
//===----------------------------------------------------------------------===//
#include "TypoNotes.h"

#include "OptionValues.h"

#include "quor/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace vgp {

namespace {

constexpr const char *kOpLevels[] = {"workgroup", "subgroup", "lane"};

size_t editDistance(quor::StringRef a, quor::StringRef b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      // Letter case counts as no difference: "Subgroup" means "subgroup".
      char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i - 1])));
      char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b[j - 1])));
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (x == y ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

void noteOpLevel(const OptionBase &option, quor::raw_ostream &os) {
  // A value prints as itself unless it holds a space, so the printed text
  // is one of the words exactly when the value is.
  std::string level = optionValueText(option);
  for (const char *known : kOpLevels)
    if (level == known)
      return;
  os << "note: xegpu-op-level ";
  quor::cl::printQuoted(os, level);
  os << " is none of 'workgroup', 'subgroup', 'lane'; the XeVM builder takes the lane path";
  const char *closest = nullptr;
  size_t best = 3;
  for (const char *known : kOpLevels) {
    size_t distance = editDistance(level, known);
    if (distance < best) {
      best = distance;
      closest = known;
    }
  }
  if (closest)
    os << " (did you mean '" << closest << "'?)";
  os << '\n';
}

void noteEmptyChip(const OptionBase &option, quor::raw_ostream &os) {
  if (!optionValueText(option).empty())
    return;
  os << "note: no chip given for gpu-lower-to-rocdl-pipeline, so every chip field stays empty; "
        "the option's description calls the chip required (e.g. chip=gfx942)\n";
}

} // namespace

void writeTypoNotes(quor::StringRef pipelineName, const vorn::detail::PassOptions &record,
                    quor::raw_ostream &os) {
  if (pipelineName == "gpu-lower-to-xevm-pipeline") {
    if (const OptionBase *option = findOption(record, "xegpu-op-level"))
      noteOpLevel(*option, os);
  } else if (pipelineName == "gpu-lower-to-rocdl-pipeline") {
    if (const OptionBase *option = findOption(record, "chip"))
      noteEmptyChip(*option, os);
  }
}

} // namespace vgp
