//===- PipelineEditLawsTest.cpp - The laws of pipeline values, at random ---===//
//
// Each law is checked over configurations of the registered pipelines (the
// defaults of each, the three XeVM op levels, and option texts drawn at
// random from the values explain tries) and over random edits of them, with
// the example plugin (examples/plugin/) loaded: its pipeline is among the
// configurations and its pass among the texts inserted. The generator is
// seeded, so every run checks the same cases.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"
#include "inspection/PipelineEdit.h"

#include "inspection/Explain.h"
#include "inspection/Fingerprint.h"
#include "inspection/OptionValues.h"
#include "inspection/PipelineSteps.h"
#include "inspection/RecordFields.h"
#include "inspection/TrialValues.h"

#include "CataloguedPipeline.h"
#include "TestPlugins.h"

#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using vgp::EditablePipeline;
using vgp::EditResult;
using vgp::OptionValue;
using vgp::StepSelector;

/// Configurations per law; each law also edits each one at random.
constexpr size_t kConfigurations = 250;

// These take the first eight indices of each law, which leaves 242 of the 250 to random option
// texts. The acme entries can be read only once the suite's set-up has loaded the plugin.
const char *const kDefaultConfigurations[] = {
    "gpu-lower-to-nvvm-pipeline",
    "gpu-lower-to-rocdl-pipeline",
    "gpu-lower-to-xevm-pipeline{xegpu-op-level=workgroup}",
    "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}",
    "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
    "acme-nvvm-pipeline",
    "acme-nvvm-pipeline{chip=sm_90 fold-depth=5 aggressive-fold}",
    "builtin.module(acme-fold{depth=-3}, gpu.module(acme-fold, cse), gpu-lower-to-nvvm-pipeline)",
};

/// Texts to insert: passes, a record, nestings that may join their
/// neighbours, and a registered pipeline that expands where it lands.
const char *const kInsertedTexts[] = {
    "cse",
    "canonicalizer, loop-invariant-code-motion",
    "convert-index-to-quor{index-type-bitwidth=16}",
    "func.func(lower-affine), cse",
    "gpu-async-region, gpu.module(cse, canonicalizer)",
    "gpu-lower-to-rocdl-pipeline{chip=gfx90a wave64=false}",
    "acme-fold{depth=4}",
    "acme-fold, gpu.module(acme-fold{aggressive}, cse)",
    "acme-nvvm-pipeline{fold-depth=1}",
};

/// The value of each field of a step, as a setting takes it.
std::vector<OptionValue> settingValues(const vgp::PipelineStep &step) {
  // The values keep the order of the step's fields. Callers use the same index for the pass's
  // registered fields to find the name that goes with a value, so the two orders must agree.
  std::vector<OptionValue> values;
  for (const vgp::RecordField &field : step.fields)
    values.push_back(std::visit(
        [](const auto &value) -> OptionValue {
          using Value = std::decay_t<decltype(value)>;
          // 32-bit integers are widened to the 64-bit type of the same signedness, the form in
          // which changedValue handles numbers; other types pass through as they are.
          if constexpr (std::is_same_v<Value, std::int32_t>)
            return std::int64_t{value};
          else if constexpr (std::is_same_v<Value, std::uint32_t>)
            return std::uint64_t{value};
          else
            return value;
        },
        field.value));
  return values;
}

/// Another value of the same type as `value`.
OptionValue changedValue(OptionValue value) {
  // The result differs from the input for each type listed: a flag flips, 5 becomes 7, 7 becomes
  // 8, and a string or list grows by "x". A type with no branch here would come back unchanged and
  // break the law that expects a changed field to give an unequal pipeline.
  if (auto *flag = std::get_if<bool>(&value))
    *flag = !*flag;
  else if (auto *number = std::get_if<std::int64_t>(&value))
    *number = *number == 7 ? 8 : 7;
  else if (auto *number = std::get_if<std::uint64_t>(&value))
    *number = *number == 7 ? 8 : 7;
  else if (auto *text = std::get_if<std::string>(&value))
    *text += "x";
  else if (auto *elements = std::get_if<std::vector<std::string>>(&value))
    elements->push_back("x");
  return value;
}

class Laws : public testing::Test {
protected:
  // Runs once before the first law. Both registrations have to be in place before any text is
  // read, because the fixed configurations and the inserted texts name library pipelines as well
  // as the plugin's pass and pipeline.
  static void SetUpTestSuite() {
    vorn::gpu::registerLibraryPipelines();
    std::string error;
    ASSERT_TRUE(quor::succeeded(vorn::loadPlugin(test_plugins::pluginPath("acme_plugin"), error)))
        << error;
  }

  // Gives a number from 0 to bound - 1, so the bound must not be zero. The C++ standard fixes the
  // engine's output but not that of its distributions, so taking the remainder keeps the draws
  // independent of the standard library in use.
  size_t below(size_t bound) { return static_cast<size_t>(rng() % bound); }
  // Step numbers count from 1, so the draw is shifted by one. The pipeline must have at least one
  // step.
  size_t stepOf(const EditablePipeline &pipeline) { return 1 + below(pipeline.passCount()); }

  /// A configuration: the defaults first, then random option texts.
  std::string configuration(size_t index) {
    if (index < std::size(kDefaultConfigurations))
      return kDefaultConfigurations[index];
    const auto &catalogue = vgp_catalogue::cataloguedPipelines();
    const vgp_catalogue::CataloguedPipeline &pipeline = catalogue[below(catalogue.size())];
    std::unique_ptr<vgp_catalogue::AnyRecord> record = pipeline.makeRecord();
    std::string options;
    auto info = vorn::PassPipelineInfo::lookup(pipeline.name);
    for (const vgp::OptionInfo &option :
         vgp::describeOptions(record->options(), info->getOptionHints())) {
      // Each option is kept with a chance of about one in three, so most texts set a few options
      // and leave the rest at their defaults.
      if (below(3) != 0)
        continue;
      // A freshly made record holds the defaults, so the trial values are chosen in relation to
      // the option's default.
      const OptionValue current =
          vgp::optionValue(*vgp::findOption(record->options(), option.name));
      std::vector<OptionValue> values = vgp::trialValues(
          option.kind, current, vgp::TrialHints{vgp::knownTrialValues(option.kind, option.known)});
      // An option without trial values is passed over, as drawing from an empty list would divide
      // by zero.
      if (values.empty())
        continue;
      std::optional<std::string> text =
          vgp::formatOptionValue(option.kind, values[below(values.size())]);
      // A value that has no text form leaves its option out. The others are joined by single
      // spaces, as in "chip=sm_90 fold-depth=5"; when none is kept, the result is the name
      // followed by "{}".
      if (text)
        options += (options.empty() ? "" : " ") + option.name + "=" + *text;
    }
    return std::string(pipeline.name) + "{" + options + "}";
  }

  // A failed read is recorded as a test failure and an empty pipeline is returned, since ASSERT
  // can't be used in a function that returns a value. The message asks for the error only when
  // there is one.
  EditablePipeline read(const std::string &text) {
    EditResult<EditablePipeline> read = EditablePipeline::read(text);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().message) << "\nin " << text;
    return read.ok() ? read.value() : EditablePipeline();
  }

  // Picks a step by number or by pass name with equal chance. A name may belong to several steps,
  // so a caller can't assume that the selector means exactly one. The pipeline must not be empty.
  StepSelector selector(const EditablePipeline &pipeline) {
    if (below(2) == 0)
      return StepSelector::step(stepOf(pipeline));
    const std::vector<vgp::PipelineStep> steps = vgp::collectSteps(pipeline.manager());
    return StepSelector::pass(steps[below(steps.size())].pass);
  }

  /// One random edit that succeeds, or the value as it was when the one
  /// drawn is refused (an anchored text in a nesting of another operation).
  EditablePipeline edited(const EditablePipeline &pipeline) {
    // An edit may have removed the last step, and then there is nothing left to select.
    if (pipeline.passCount() == 0)
      return pipeline;
    // Drawn before the kind of edit is known, so this draw is used up even by the edits that
    // insert nothing. Moving it into the cases would shift all later draws and so change the cases
    // tested.
    const char *text = kInsertedTexts[below(std::size(kInsertedTexts))];
    // Starting from the unchanged pipeline lets a case leave early without an edit and still
    // return a valid value.
    EditResult<EditablePipeline> result = pipeline;
    switch (below(5)) {
    case 0:
      result = pipeline.without({selector(pipeline)});
      break;
    case 1:
      result = pipeline.insertBefore(selector(pipeline), text);
      break;
    case 2:
      result = pipeline.insertAfter(selector(pipeline), text);
      break;
    case 3:
      result = pipeline.replace(selector(pipeline), text);
      break;
    default: {
      const std::vector<vgp::PipelineStep> steps = vgp::collectSteps(pipeline.manager());
      const vgp::PipelineStep &step = steps[below(steps.size())];
      const vorn::PassInfo *info = vorn::lookupPassInfo(step.pass);
      const std::vector<OptionValue> current = settingValues(step);
      // A pass without registered information or without fields has nothing to set, so the
      // pipeline stays as it was.
      if (!info || current.empty())
        break;
      // One index serves both lists: it picks the field's name from the registration and its
      // current value from the step.
      const size_t f = below(current.size());
      result = pipeline.withFields(StepSelector::step(step.number),
                                   {{info->getFields()[f].name, changedValue(current[f])}});
      break;
    }
    }
    return result.ok() ? result.value() : pipeline;
  }

  /// A configuration after a few random edits.
  EditablePipeline editedConfiguration(size_t index) {
    // Applies zero to three edits. The count is drawn once, before the loop, and each edit works
    // on the result of the one before.
    EditablePipeline pipeline = read(configuration(index));
    for (size_t edits = below(4); edits > 0; --edits)
      pipeline = edited(pipeline);
    return pipeline;
  }

  // GoogleTest makes a new fixture for each test, so each law starts from this seed whichever
  // other laws run. Adding or removing a draw anywhere changes the cases that follow it in the
  // same law.
  std::mt19937_64 rng{0x5eed2024};
};

// Checks the round trip in three ways: as values, by fingerprint, and by printing again, where the
// second text must match the first character for character.
TEST_F(Laws, PrintedTextReadsBackToAnEqualValue) {
  for (size_t i = 0; i < kConfigurations; ++i) {
    const EditablePipeline pipeline = editedConfiguration(i);
    const std::string printed = pipeline.print();
    const EditablePipeline reread = read(printed);
    EXPECT_TRUE(reread == pipeline) << printed << "\nreads back as\n" << reread.print();
    EXPECT_EQ(vgp::fingerprint(reread.manager()), vgp::fingerprint(pipeline.manager()));
    EXPECT_EQ(reread.print(), printed);
  }
}

TEST_F(Laws, RemovingAStepLeavesEveryOtherStepInOrder) {
  for (size_t i = 0; i < kConfigurations; ++i) {
    const EditablePipeline pipeline = editedConfiguration(i);
    const size_t removed = stepOf(pipeline);
    EditResult<EditablePipeline> without = pipeline.without({StepSelector::step(removed)});
    ASSERT_TRUE(without.ok()) << without.error().message;
    // Stops the test on a wrong count, because the loop below uses the index of one list in the
    // other.
    ASSERT_EQ(without.value().passCount(), pipeline.passCount() - 1);

    std::vector<vgp::PipelineStep> expected = vgp::collectSteps(pipeline.manager());
    // Steps count from 1 and the vector from 0, so step 3 is erased at index 2.
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(removed - 1));
    const std::vector<vgp::PipelineStep> steps = vgp::collectSteps(without.value().manager());
    // Compares where a step is nested, which pass it runs and with which fields. Its number is
    // left out, since the steps behind the removed one all move up by one.
    for (size_t s = 0; s < steps.size(); ++s) {
      EXPECT_EQ(steps[s].anchorPath, expected[s].anchorPath) << "step " << s + 1;
      EXPECT_EQ(steps[s].pass, expected[s].pass) << "step " << s + 1;
      EXPECT_EQ(steps[s].constructor, expected[s].constructor) << "step " << s + 1;
      EXPECT_TRUE(steps[s].fields == expected[s].fields) << "step " << s + 1;
    }
  }
}

TEST_F(Laws, RemovingWhatWasInsertedGivesTheOriginal) {
  for (size_t i = 0; i < kConfigurations; ++i) {
    const EditablePipeline pipeline = editedConfiguration(i);
    const size_t at = stepOf(pipeline);
    const bool after = below(2) == 0;
    const char *text = kInsertedTexts[below(std::size(kInsertedTexts))];
    EditResult<EditablePipeline> grown = after
                                             ? pipeline.insertAfter(StepSelector::step(at), text)
                                             : pipeline.insertBefore(StepSelector::step(at), text);
    ASSERT_TRUE(grown.ok()) << grown.error().message << " inserting " << text;
    // The number of steps added is measured, not taken from the text, because a pipeline name in
    // the text can expand into many steps.
    const size_t count = grown.value().passCount() - pipeline.passCount();
    ASSERT_GT(count, 0u) << text;

    std::vector<StepSelector> insertedSteps;
    // The inserted steps are consecutive. With two steps inserted at 4, they are 5 and 6 when
    // placed after it, and 4 and 5 when placed before it, which moves the old step 4 to 6.
    const size_t first = after ? at + 1 : at;
    for (size_t step = first; step < first + count; ++step)
      insertedSteps.push_back(StepSelector::step(step));
    // All the steps go in one call because the selectors hold numbers of the grown pipeline;
    // removing them one at a time would renumber those still to go. Equality below also covers the
    // nesting, so managers that joined or split on insertion must be back as they were.
    EditResult<EditablePipeline> shrunk = grown.value().without(insertedSteps);
    ASSERT_TRUE(shrunk.ok()) << shrunk.error().message;
    EXPECT_TRUE(shrunk.value() == pipeline)
        << text << (after ? " after " : " before ") << at << "\n"
        << pipeline.print() << "\nbecame\n"
        << shrunk.value().print();
  }
}

TEST_F(Laws, SettingFieldsToTheirCurrentValuesChangesNothing) {
  for (size_t i = 0; i < kConfigurations; ++i) {
    const EditablePipeline pipeline = editedConfiguration(i);
    // A step with a record, when there is one.
    const std::vector<vgp::PipelineStep> steps = vgp::collectSteps(pipeline.manager());
    // The pointers refer to elements of `steps`, which is const and outlives them.
    std::vector<const vgp::PipelineStep *> candidates;
    for (const vgp::PipelineStep &step : steps)
      if (step.hasRecord())
        candidates.push_back(&step);
    // With no record anywhere, any step will do. Its list of settings may then be empty, and
    // withFields must accept that and change nothing.
    if (candidates.empty())
      candidates.push_back(&steps[below(steps.size())]);
    const vgp::PipelineStep &step = *candidates[below(candidates.size())];
    const vorn::PassInfo *info = vorn::lookupPassInfo(step.pass);
    ASSERT_NE(info, nullptr);
    const std::vector<OptionValue> current = settingValues(step);
    // Makes the shared index valid: each value needs the registered field at the same position to
    // supply its name.
    ASSERT_EQ(current.size(), info->getFields().size());

    // Every field at once.
    std::vector<vgp::FieldSetting> settings;
    for (size_t f = 0; f < current.size(); ++f)
      settings.push_back({info->getFields()[f].name, current[f]});
    EditResult<EditablePipeline> same =
        pipeline.withFields(StepSelector::step(step.number), settings);
    ASSERT_TRUE(same.ok()) << same.error().message;
    EXPECT_TRUE(same.value() == pipeline) << step.pass;
    // Without fields there is none to draw, and below must not be given zero.
    if (current.empty())
      continue;

    // One field changed and set back, by the pass's name when no other
    // step runs it.
    size_t stepsOfThePass = 0;
    for (const vgp::PipelineStep &other : steps)
      stepsOfThePass += other.pass == step.pass ? 1 : 0;
    // A pass name is used only when it points to a single step, so that the change and its
    // reversal touch the same step and no other.
    const StepSelector picked =
        stepsOfThePass == 1 ? StepSelector::pass(step.pass) : StepSelector::step(step.number);
    const size_t f = below(current.size());
    const std::string &name = info->getFields()[f].name;
    EditResult<EditablePipeline> changed =
        pipeline.withFields(picked, {{name, changedValue(current[f])}});
    ASSERT_TRUE(changed.ok()) << changed.error().message;
    // Shows that the change took effect; otherwise setting the old value back would prove nothing.
    EXPECT_FALSE(changed.value() == pipeline) << name;
    EditResult<EditablePipeline> restored =
        changed.value().withFields(picked, {{name, current[f]}});
    ASSERT_TRUE(restored.ok()) << restored.error().message;
    EXPECT_TRUE(restored.value() == pipeline) << name;
  }
}

TEST_F(Laws, ARefusedEditChangesNothing) {
  for (size_t i = 0; i < kConfigurations; ++i) {
    const EditablePipeline pipeline = editedConfiguration(i);
    // Text and fingerprint are taken before the edit, so the checks at the end compare against the
    // state it started from.
    const std::string printed = pipeline.print();
    const std::string fingerprint = vgp::fingerprint(pipeline.manager());
    const StepSelector any = selector(pipeline);
    // Lies one to three places past the last step: with 10 steps it is 11, 12 or 13.
    const StepSelector past = StepSelector::step(pipeline.passCount() + 1 + below(3));
    // Starts as a success, so a case that failed to assign its result would be caught by the
    // assertion after the switch.
    EditResult<EditablePipeline> refused = pipeline;
    switch (below(6)) {
    case 0:
      // One selector is valid and the other is not, so the whole edit must be refused and not
      // carried out for the valid half.
      refused = pipeline.without({any, past});
      break;
    case 1:
      refused = pipeline.insertAfter(StepSelector::pass("no-such-pass"), "cse");
      break;
    case 2:
      // The text begins with a complete pass and breaks off inside a nesting; the good beginning
      // must not be inserted by itself.
      refused = pipeline.insertBefore(any, "cse, gpu.module(lower-affine");
      break;
    case 3:
      refused = pipeline.replace(any, "cse{flag}");
      break;
    case 4:
      refused = pipeline.withFields(any, {{"no-such-field", true}});
      break;
    default:
      refused = pipeline.replace(past, "cse");
      break;
    }
    ASSERT_FALSE(refused.ok()) << refused.value().print();
    EXPECT_FALSE(refused.error().message.empty());
    EXPECT_EQ(pipeline.print(), printed);
    EXPECT_EQ(vgp::fingerprint(pipeline.manager()), fingerprint);
  }
}

TEST_F(Laws, AnAppendedValueHasTheFingerprintOfItsPrintedText) {
  for (size_t i = 0; i < kConfigurations; ++i) {
    const EditablePipeline pipeline = editedConfiguration(i);
    // Appending to a manager and reading the printed text into another are two separate ways to
    // build the same pipeline. Both start from an empty builtin.module manager, and both must
    // agree with the pipeline's own manager.
    vorn::OpPassManager appended("builtin.module");
    // appendTo reports a failure through its optional result, so an empty one means success.
    ASSERT_FALSE(pipeline.appendTo(appended).has_value());
    vorn::OpPassManager read("builtin.module");
    vorn::PipelineTextError error;
    ASSERT_TRUE(quor::succeeded(vorn::readPipelineTextInto(pipeline.print(), read, error)))
        << error.message;
    EXPECT_EQ(vgp::fingerprint(appended), vgp::fingerprint(read));
    EXPECT_EQ(vgp::fingerprint(appended), vgp::fingerprint(pipeline.manager()));
    EXPECT_TRUE(appended == pipeline.manager());
  }
}

TEST_F(Laws, EqualValuesAreThoseWithOneFingerprint) {
  size_t equalPairs = 0;
  for (size_t i = 0; i < kConfigurations; ++i) {
    const EditablePipeline a = editedConfiguration(i);
    // Half the time the same configuration again, read a second time.
    const EditablePipeline b =
        below(2) == 0 ? read(a.print()) : editedConfiguration(below(kConfigurations));
    const bool sameFingerprint = vgp::fingerprint(a.manager()) == vgp::fingerprint(b.manager());
    // Fails in both directions: for equal pipelines with different fingerprints, and for different
    // pipelines that share one.
    EXPECT_EQ(a == b, sameFingerprint) << a.print() << "\n" << b.print();
    EXPECT_EQ(a == b, a.manager() == b.manager());
    equalPairs += sameFingerprint ? 1 : 0;
  }
  // Together the two bounds make sure that the run met at least one equal and one unequal pair, so
  // neither direction of the law went untested.
  EXPECT_GT(equalPairs, 0u);
  EXPECT_LT(equalPairs, kConfigurations);
}

} // namespace
