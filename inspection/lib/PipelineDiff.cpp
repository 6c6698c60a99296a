//===- PipelineDiff.cpp - Two built pipelines compared step by step -------===//
//
// The comparison holds the alignment as runs: steps paired alike, steps
// only one side runs, each in a run of consecutive steps, and each pair
// that differs on its own. A difference's steps are made from the passes
// when it is visited, walking both pipelines forward once.
//
//===----------------------------------------------------------------------===//
#include "inspection/PipelineDiff.h"

#include "StepAlignment.h"
#include "StepWalk.h"

#include <cstdint>
#include <string>
#include <utility>

namespace vgp {

namespace {

/// The fields that differ between paired steps.
std::vector<FieldDifference> fieldDifferences(const PipelineStep &a, const PipelineStep &b) {
  std::vector<FieldDifference> differences;
  for (const RecordField &field : a.fields) {
    const FieldValue *other = findField(b.fields, field.name);
    if (!other)
      differences.push_back({field.name, field.value, std::nullopt});
    else if (*other != field.value)
      differences.push_back({field.name, field.value, *other});
  }
  for (const RecordField &field : b.fields)
    if (!findField(a.fields, field.name))
      differences.push_back({field.name, std::nullopt, field.value});
  return differences;
}

/// The difference of two paired steps, or false when they differ in
/// nothing a difference shows.
bool pairedDifference(PipelineStep a, PipelineStep b, StepDifference &difference) {
  difference.change = StepDifference::Change::Changed;
  difference.fields = fieldDifferences(a, b);
  difference.a = std::move(a);
  difference.b = std::move(b);
  return !difference.fields.empty() || difference.constructorDiffers() ||
         difference.recordDiffers();
}

enum class RunKind : uint8_t { Alike, Changed, Removed, Added };

struct Run {
  /// The first step of each side (from 0); kNone on the side that runs
  /// none of the run's steps.
  size_t a, b;
  size_t length;
  RunKind kind;
};

} // namespace

struct PipelineComparison::Data {

  const vorn::OpPassManager *managerA, *managerB;
  size_t stepsA = 0, stepsB = 0;
  std::vector<Run> runs;
  size_t removed = 0, added = 0, changed = 0;
  bool nestingDiffers = false;

  /// Calls visit for each entry of the alignment, or only for each
  /// difference unless `alike`.
  template <typename Visit> void walk(bool alike, Visit &&visit) const {
    detail::StepWalk walkA(*managerA), walkB(*managerB);
    for (const Run &run : runs) {
      if (run.kind == RunKind::Alike && !alike)
        continue;
      for (size_t k = 0; k < run.length; ++k) {
        StepDifference difference;
        switch (run.kind) {
        case RunKind::Removed:
          walkA.moveTo(run.a + k + 1);
          difference.change = StepDifference::Change::Removed;
          difference.a = walkA.step();
          visit(&*difference.a, nullptr, &difference);
          break;
        case RunKind::Added:
          walkB.moveTo(run.b + k + 1);
          difference.change = StepDifference::Change::Added;
          difference.b = walkB.step();
          visit(nullptr, &*difference.b, &difference);
          break;
        case RunKind::Changed:
          walkA.moveTo(run.a + k + 1);
          walkB.moveTo(run.b + k + 1);
          pairedDifference(walkA.step(), walkB.step(), difference);
          visit(&*difference.a, &*difference.b, &difference);
          break;
        case RunKind::Alike: {
          walkA.moveTo(run.a + k + 1);
          walkB.moveTo(run.b + k + 1);
          const PipelineStep a = walkA.step(), b = walkB.step();
          visit(&a, &b, nullptr);
          break;
        }
        }
      }
    }
  }
};

namespace {

/// Gathers the alignment's entries into runs.
class RunSink final : public detail::AlignmentSink {
public:
  RunSink(const detail::ComparedSteps &compared, std::vector<Run> &runs)
      : compared(compared), runs(runs) {}

  void step(size_t a, size_t b) override {
    const RunKind kind = a == kNone                 ? RunKind::Added
                         : b == kNone               ? RunKind::Removed
                         : compared.identical(a, b) ? RunKind::Alike
                                                    : RunKind::Changed;
    if (kind != RunKind::Changed && !runs.empty()) {
      Run &last = runs.back();
      const bool nextA = a == kNone || last.a + last.length == a;
      const bool nextB = b == kNone || last.b + last.length == b;
      if (last.kind == kind && nextA && nextB) {
        ++last.length;
        return;
      }
    }
    runs.push_back({a, b, 1, kind});
  }

private:
  const detail::ComparedSteps &compared;
  std::vector<Run> &runs;
};

} // namespace

PipelineComparison::PipelineComparison(const vorn::OpPassManager &a, const vorn::OpPassManager &b)
    : data(std::make_unique<Data>()) {
  Data &d = *data;
  d.managerA = &a;
  d.managerB = &b;
  {
    detail::ComparedSteps compared;
    using Side = detail::ComparedSteps::Side;
    for (const auto &[side, manager] : {std::pair(Side::A, &a), std::pair(Side::B, &b)}) {
      // The steps of one manager share their path: each is numbered once.
      compared.reserve(side, manager->getNumPasses());
      size_t lastPath = SIZE_MAX;
      uint32_t pathNumber = 0;
      for (detail::StepWalk walk(*manager); walk.next();) {
        if (walk.pathCount() != lastPath) {
          lastPath = walk.pathCount();
          pathNumber = compared.pathNumber(walk.path());
        }
        compared.addPass(side, pathNumber, walk.pass());
      }
    }
    d.stepsA = compared.size(Side::A);
    d.stepsB = compared.size(Side::B);
    RunSink sink(compared, d.runs);
    detail::alignCompared(compared, kAlignmentCellBudget, sink);
  }
  // A pair of other contents may still differ in nothing a difference
  // shows (its fields in another order): it counts as alike.
  detail::StepWalk walkA(a), walkB(b);
  for (Run &run : d.runs) {
    switch (run.kind) {
    case RunKind::Removed:
      d.removed += run.length;
      break;
    case RunKind::Added:
      d.added += run.length;
      break;
    case RunKind::Changed: {
      walkA.moveTo(run.a + 1);
      walkB.moveTo(run.b + 1);
      StepDifference difference;
      if (pairedDifference(walkA.step(), walkB.step(), difference))
        ++d.changed;
      else
        run.kind = RunKind::Alike;
      break;
    }
    case RunKind::Alike:
      break;
    }
  }
  // The same steps, yet other managers: the passes are grouped otherwise
  // (empty nested managers included).
  d.nestingDiffers = d.removed + d.added + d.changed == 0 && a != b;
}

PipelineComparison::~PipelineComparison() = default;
PipelineComparison::PipelineComparison(PipelineComparison &&other) noexcept = default;
PipelineComparison &PipelineComparison::operator=(PipelineComparison &&other) noexcept = default;

size_t PipelineComparison::stepsA() const { return data->stepsA; }
size_t PipelineComparison::stepsB() const { return data->stepsB; }

size_t PipelineComparison::count(StepDifference::Change change) const {
  switch (change) {
  case StepDifference::Change::Removed:
    return data->removed;
  case StepDifference::Change::Added:
    return data->added;
  case StepDifference::Change::Changed:
    break;
  }
  return data->changed;
}

bool PipelineComparison::nestingDiffers() const { return data->nestingDiffers; }

bool PipelineComparison::equal() const {
  return data->removed + data->added + data->changed == 0 && !data->nestingDiffers;
}

void PipelineComparison::forEachDifference(
    const std::function<void(const StepDifference &)> &visit) const {
  data->walk(false, [&](const PipelineStep *, const PipelineStep *,
                        const StepDifference *difference) { visit(*difference); });
}

void PipelineComparison::forEachStep(
    const std::function<void(const PipelineStep *, const PipelineStep *, const StepDifference *)>
        &visit) const {
  data->walk(true, visit);
}

PipelineDiffResult diffPipelines(const vorn::OpPassManager &a, const vorn::OpPassManager &b) {
  const PipelineComparison comparison(a, b);
  PipelineDiffResult result;
  result.stepsA = comparison.stepsA();
  result.stepsB = comparison.stepsB();
  result.differences.reserve(comparison.count(StepDifference::Change::Removed) +
                             comparison.count(StepDifference::Change::Added) +
                             comparison.count(StepDifference::Change::Changed));
  comparison.forEachDifference(
      [&](const StepDifference &difference) { result.differences.push_back(difference); });
  result.nestingDiffers = comparison.nestingDiffers();
  return result;
}

} // namespace vgp
