// The one "did you mean" rule: a single near miss, else the single name the
// typed one begins.
#include "quor/EditDistance.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One row of the table: the typed word, the names it may have meant and the expected answer. Since
// "" stands for no suggestion, a row cannot expect an empty candidate.
struct SuggestionCase {
  const char *name;
  std::string typed;
  std::vector<std::string> candidates;
  /// The candidate suggested, or "" for none.
  std::string suggested;

  friend void PrintTo(const SuggestionCase &c, std::ostream *os) { *os << c.name; }
};

class FindSuggestion : public testing::TestWithParam<SuggestionCase> {};

TEST_P(FindSuggestion, PicksTheOneCloseCandidate) {
  const SuggestionCase &c = GetParam();
  // These are views into the strings of the test parameter, which outlives the call, so no text is
  // copied.
  std::vector<quor::StringRef> candidates(c.candidates.begin(), c.candidates.end());
  size_t found = quor::findSuggestion(c.typed, quor::ArrayRef<quor::StringRef>(candidates));
  // The result is an index into candidates, or npos for none. npos is ruled out before indexing.
  EXPECT_EQ(found == quor::StringRef::npos ? std::string() : c.candidates[found], c.suggested);
}

const std::vector<std::string> kCommands = {"list", "options", "print", "build", "passes"};
const std::vector<std::string> kPipelines = {"gpu-lower-to-nvvm-pipeline",
                                             "gpu-lower-to-rocdl-pipeline"};

// A tie gives no suggestion: "pass" is one letter away from both "mass" and "past", and
// "gpu-lower-to-" begins both pipelines. "prin" begins two names but is one letter short of
// "print", so the near miss decides.
INSTANTIATE_TEST_SUITE_P(
    Table, FindSuggestion,
    testing::Values(SuggestionCase{"Transposition", "buidl", kCommands, "build"},
                    SuggestionCase{"OneLetterMore", "passess", kCommands, "passes"},
                    SuggestionCase{"FarFromEvery", "frobnicate", kCommands, ""},
                    SuggestionCase{"TypedShortOfOne", "gpu-lower-to-nvvm", kPipelines,
                                   "gpu-lower-to-nvvm-pipeline"},
                    SuggestionCase{"TypedShortOfTwo", "gpu-lower-to-", kPipelines, ""},
                    SuggestionCase{
                        "NearMissBeatsAStart", "prin", {"print", "printer-of-things"}, "print"},
                    SuggestionCase{"TwoEquallyNear", "pass", {"mass", "past"}, ""},
                    SuggestionCase{"EmptyStartsEvery", "", kCommands, ""},
                    SuggestionCase{"TheNameItself", "list", kCommands, "list"},
                    SuggestionCase{"NoCandidates", "list", {}, ""}),
    vgp_catalogue::CaseName());

} // namespace
