//===- LineEditsTest.cpp - Build text survives the edits people make ------===//
//
// The law of the multi-line text that printPassManager writes: deleting the
// line of any one pass reads back as the pipeline without that pass, and
// moving the line to the front of its nesting reads back as the pipeline
// with that pass moved there. Checked on every line of the default
// configurations of the pipelines and of random configurations, whose
// field values hold every byte that means something to pipeline or option
// text (commas, parentheses, braces, quotes, '#', tabs, UTF-8) except a line
// end, which is the one value that spans lines in the print.
//
//===----------------------------------------------------------------------===//
#include "PipelineTextTestSupport.h"

#include "CataloguedPipeline.h"
#include "TestNames.h"
#include "TextLines.h"
#include "inspection/OptionValues.h"
#include "quor/OptionValueTypes.h"

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace pipeline_text_tests {
namespace {

using vorn::OpPassManager;

using vgp_catalogue::linesOf;

std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + '\n';
  return text;
}

enum class LineKind { Opening, Closing, Pass };

LineKind kindOf(const std::string &line) {
  const size_t first = line.find_first_not_of(' ');
  if (first != std::string::npos && line[first] == ')')
    return LineKind::Closing;
  if (!line.empty() && line.back() == '(')
    return LineKind::Opening;
  return LineKind::Pass;
}

enum class Edit { Delete, MoveToFront };

/// Copies `from` into `to` with its pass numbered `target` (counting every
/// pass in the order of the text, from `next`) deleted, or moved to the
/// front of the manager that holds it.
void copyEdited(const OpPassManager &from, OpPassManager &to, size_t &next, size_t target,
                Edit edit) {
  if (edit == Edit::MoveToFront) {
    size_t counter = next;
    for (const OpPassManager::Entry &entry : from.getEntries()) {
      if (const OpPassManager *nested = entry.getNested()) {
        counter += nested->getNumPasses();
      } else if (counter++ == target) {
        to.addPass(entry.getPass()->clone());
      }
    }
  }
  for (const OpPassManager::Entry &entry : from.getEntries()) {
    if (const OpPassManager *nested = entry.getNested()) {
      copyEdited(*nested, to.nest(nested->getOpName()), next, target, edit);
      // A nesting left without passes is no nesting, and the nestings on
      // either side of it on one operation are one.
      to.dropEmptyLastNesting();
    } else if (next++ != target) {
      to.addPass(entry.getPass()->clone());
    }
  }
}

OpPassManager edited(const OpPassManager &original, size_t target, Edit edit) {
  OpPassManager result(original.getOpName());
  size_t next = 0;
  copyEdited(original, result, next, target, edit);
  return result;
}

/// Deletes, and moves to the front of its nesting, each pass line of the
/// printed `original` in turn; every edited text must read back as the
/// same edit made to the manager.
void checkEveryLineEdit(const OpPassManager &original) {
  const std::string printed = printedManager(original);
  const std::vector<std::string> lines = linesOf(printed);
  std::vector<size_t> openings;
  size_t passIndex = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineKind kind = kindOf(lines[i]);
    if (kind == LineKind::Opening) {
      openings.push_back(i);
      continue;
    }
    if (kind == LineKind::Closing) {
      openings.pop_back();
      continue;
    }
    ASSERT_FALSE(openings.empty()) << printed;
    const size_t target = passIndex++;

    std::vector<std::string> without = lines;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    OpPassManager deleted;
    ASSERT_TRUE(readAndAppend(joined(without), deleted)) << "line " << i + 1 << " deleted";
    EXPECT_EQ(deleted.getNumPasses(), original.getNumPasses() - 1);
    EXPECT_TRUE(deleted == edited(original, target, Edit::Delete))
        << "line " << i + 1 << " deleted:\n"
        << printedManager(deleted);

    std::vector<std::string> moved = without;
    moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(openings.back() + 1), lines[i]);
    OpPassManager movedManager;
    ASSERT_TRUE(readAndAppend(joined(moved), movedManager)) << "line " << i + 1 << " moved";
    EXPECT_TRUE(movedManager == edited(original, target, Edit::MoveToFront))
        << "line " << i + 1 << " moved:\n"
        << printedManager(movedManager);
  }
  EXPECT_EQ(passIndex, original.getNumPasses()) << printed;
}

struct DefaultConfiguration {
  const char *name;
  const char *text;

  friend void PrintTo(const DefaultConfiguration &c, std::ostream *os) { *os << c.name; }
};

class DefaultConfigurationLineEdits : public WithLibraryPipelines,
                                      public testing::WithParamInterface<DefaultConfiguration> {};

TEST_P(DefaultConfigurationLineEdits, EveryPassLineDeletedOrMovedReadsBackAsThatEdit) {
  OpPassManager original;
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  ASSERT_TRUE(quor::succeeded(vorn::parsePassPipeline(GetParam().text, original, errorStream)))
      << errors;
  ASSERT_GT(original.getNumPasses(), 1u);
  checkEveryLineEdit(original);
}

const DefaultConfiguration kDefaultConfigurations[] = {
    {"Nvvm", "gpu-lower-to-nvvm-pipeline"},
    {"Rocdl", "gpu-lower-to-rocdl-pipeline"},
    {"XevmWorkgroup", "gpu-lower-to-xevm-pipeline"},
    {"XevmSubgroup", "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}"},
    {"XevmLane", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}"},
};

INSTANTIATE_TEST_SUITE_P(Table, DefaultConfigurationLineEdits,
                         testing::ValuesIn(kDefaultConfigurations), vgp_catalogue::CaseName());

/// Option values of every kind, for random configurations. Strings are
/// built from pieces that option text can produce (balanced braces, closed
/// quotes), so that every record prints as text that reads back.
class RandomValues {
public:
  explicit RandomValues(uint32_t seed) : random(seed) {}

  vgp::OptionValue valueOf(const vgp::OptionInfo &option) {
    return vgp::visitOptionType(option.kind, [&](auto tag) {
      using T = vgp::ValueTypeOf<decltype(tag)>;
      return vgp::heldValue<T>(valueOfType<T>());
    });
  }

private:
  size_t pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); }

  /// A list of random elements; a textual value from text(); for a type
  /// with a range, one of its ends, the zero value, a probe of it or any
  /// value inside; for any other type, the zero value or one of its probes.
  template <typename T> T valueOfType() {
    using Type = quor::cl::OptionValueType<T>;
    if constexpr (quor::cl::IsListValueType<T>::value) {
      T elements(pick(4));
      for (auto &element : elements)
        element = valueOfType<typename Type::Element>();
      return elements;
    } else if constexpr (Type::isText) {
      return text();
    } else {
      std::vector<T> candidates = Type::probes(T());
      candidates.push_back(T());
      if constexpr (Type::bounded) {
        candidates.push_back(Type::min);
        candidates.push_back(Type::max);
        if constexpr (std::is_integral_v<T>)
          candidates.push_back(std::uniform_int_distribution<T>(Type::min, Type::max)(random));
      }
      return candidates[pick(candidates.size())];
    }
  }

  std::string text() {
    static const char *const kWords[] = {"workgroup", "subgroup", "lane", "sm_90", ""};
    static const char *const kPieces[] = {
        "a", "-O3", " ", "\t", "x y",  "{g h}",    "'q r'",        "\"d, e\"", ",",   "#",
        "(", ")",   "=", "{}", "{{}}", "\xc3\xa9", "\xe2\x82\xac", "{a # b}",  "'#'", "))",
    };
    if (pick(3) == 0)
      return kWords[pick(std::size(kWords))];
    std::string value;
    for (size_t pieces = pick(5); pieces > 0; --pieces)
      value += kPieces[pick(std::size(kPieces))];
    return value;
  }

  std::mt19937 random;
};

struct RandomPipeline {
  const char *name;
  const char *pipeline;

  friend void PrintTo(const RandomPipeline &c, std::ostream *os) { *os << c.name; }
};

class RandomConfigurationLineEdits : public WithLibraryPipelines,
                                     public testing::WithParamInterface<RandomPipeline> {};

TEST_P(RandomConfigurationLineEdits, EveryPassLineDeletedOrMovedReadsBackAsThatEdit) {
  std::shared_ptr<const vorn::PassPipelineInfo> info =
      vorn::PassPipelineInfo::lookup(GetParam().pipeline);
  ASSERT_NE(info, nullptr);
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomValues values(seed);
    vorn::OwnedPassOptions record = info->createDefaultOptions();
    ASSERT_NE(record, nullptr);
    for (const vgp::OptionInfo &option : vgp::describeOptions(*record))
      ASSERT_TRUE(
          vgp::setOptionValue(*vgp::findOption(*record, option.name), values.valueOf(option)))
          << option.name;
    OpPassManager original;
    info->buildFromOptions(original, *record);
    checkEveryLineEdit(original);
  }
}

std::vector<RandomPipeline> cataloguedPipelines() {
  std::vector<RandomPipeline> pipelines;
  for (const vgp_catalogue::CataloguedPipeline &pipeline : vgp_catalogue::cataloguedPipelines())
    pipelines.push_back({pipeline.id.c_str(), pipeline.name});
  return pipelines;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, RandomConfigurationLineEdits,
                         testing::ValuesIn(cataloguedPipelines()), vgp_catalogue::CaseName());

} // namespace
} // namespace pipeline_text_tests
