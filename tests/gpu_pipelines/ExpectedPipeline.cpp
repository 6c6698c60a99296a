//===- ExpectedPipeline.cpp - Pass tables that a built pipeline must match ===//
#include "ExpectedPipeline.h"

#include "inspection/PipelineJson.h"

#include <map>
#include <utility>

namespace pipeline_tests {

namespace {

/// Textual pass names, written out by the naming rule of the pass library:
/// the constructor's name without its namespace, the leading "create" and a
/// trailing "Pass", its words in lower case joined by hyphens (a name such
/// as NVGPU, QUOR or XeGPU is one word).
const std::map<std::string, std::string> &passNames() {
  // Built on the first call and shared by later ones. Keys are matched verbatim against
  // Step::constructor, so a constructor from a sub-namespace keeps its qualifier here
  // (memref::createExpandStridedMetadataPass) although its textual name drops it.
  static const std::map<std::string, std::string> names = {
      {"createArithToQUORConversionPass", "arith-to-quor-conversion"},
      {"createCSEPass", "cse"},
      {"createCanonicalizerPass", "canonicalizer"},
      {"createConvertFuncToQUORPass", "convert-func-to-quor"},
      {"createConvertMathToQUORPass", "convert-math-to-quor"},
      {"createConvertMathToXeVM", "convert-math-to-xevm"},
      {"createConvertNVGPUToNVVMPass", "convert-nvgpu-to-nvvm"},
      {"createConvertNVVMToQUORPass", "convert-nvvm-to-quor"},
      {"createConvertToQUORPass", "convert-to-quor"},
      {"createConvertVectorToQUORPass", "convert-vector-to-quor"},
      {"createConvertXeVMToQUORPass", "convert-xevm-to-quor"},
      {"createGpuAsyncRegionPass", "gpu-async-region"},
      {"createGpuKernelOutliningPass", "gpu-kernel-outlining"},
      {"createLoopInvariantCodeMotionPass", "loop-invariant-code-motion"},
      {"createLowerAffinePass", "lower-affine"},
      {"createReconcileUnrealizedCastsPass", "reconcile-unrealized-casts"},
      {"createSCFToControlFlowPass", "scf-to-control-flow"},
      {"memref::createExpandStridedMetadataPass", "expand-strided-metadata"},
      {"xegpu::createXeGPUBlocking", "xegpu-blocking"},
      {"xegpu::createXeGPUPeepHoleOptimizer", "xegpu-peep-hole-optimizer"},
      {"xegpu::createXeGPUSgToLaneDistribute", "xegpu-sg-to-lane-distribute"},
      {"xegpu::createXeGPUVectorLinearize", "xegpu-vector-linearize"},
      {"xegpu::createXeGPUWgToSgDistribute", "xegpu-wg-to-sg-distribute"},
      {"createConvertVectorToSCFPass", "convert-vector-to-scf"},
      {"createConvertIndexToQUORPass", "convert-index-to-quor"},
      {"createGpuToQUORConversionPass", "gpu-to-quor-conversion"},
      {"createGpuModuleToBinaryPass", "gpu-module-to-binary"},
      {"createGpuNVVMAttachTarget", "gpu-nvvm-attach-target"},
      {"createConvertGpuOpsToNVVMOps", "convert-gpu-ops-to-nvvm-ops"},
      {"createGpuROCDLAttachTarget", "gpu-rocdl-attach-target"},
      {"createConvertGpuOpsToROCDLOps", "convert-gpu-ops-to-rocdl-ops"},
      {"createConvertAMDGPUToROCDLPass", "convert-amdgpu-to-rocdl"},
      {"createGpuXeVMAttachTarget", "gpu-xevm-attach-target"},
      {"createConvertXeGPUToXeVMPass", "convert-xegpu-to-xevm"},
      {"createConvertGpuOpsToQUORSPVOps", "convert-gpu-ops-to-quor-spv-ops"},
      {"xegpu::createXeGPUPropagateLayout", "xegpu-propagate-layout"},
      {"arith::createArithExpandOpsPass", "arith-expand-ops"},
      {"arith::createArithEmulateUnsupportedFloats", "arith-emulate-unsupported-floats"},
      {"math::createMathExtendToSupportedTypes", "math-extend-to-supported-types"},
  };
  return names;
}

// Writes the keys in the order name, constructor, record, fields. Json is an ordered_json, whose
// comparison heeds key order, so this order has to agree with what vgp::passManagerJson writes.
Json passJson(const Step &step) {
  auto found = passNames().find(step.constructor);
  // ADD_FAILURE does not stop the test: the entry is still built, with an empty name, so the
  // comparison that follows can still report its differences.
  if (found == passNames().end())
    ADD_FAILURE() << "no textual name known for constructor " << step.constructor;
  Json entry = {{"name", found == passNames().end() ? std::string() : found->second},
                {"constructor", step.constructor}};
  // A step without a record gets neither key, which differs from a record with no fields: that one
  // gets an empty "fields" array. Fields are an array of name and value pairs, so their order is
  // compared too.
  if (!step.record.empty()) {
    Json fields = Json::array();
    for (const Field &field : step.fields)
      fields.push_back({{"name", field.name}, {"value", field.value}});
    entry["record"] = step.record;
    entry["fields"] = std::move(fields);
  }
  return entry;
}

} // namespace

Json strings(std::initializer_list<const char *> elements) {
  // Starting from an array rather than a null value makes an empty list come out as [] and not as
  // null, which would compare unequal.
  Json list = Json::array();
  for (const char *element : elements)
    list.push_back(element);
  return list;
}

// The empty anchor is what marks a top-level step for countNested and toJson. The number stays 0
// until numbered() assigns it.
Step top(std::string constructor, std::string record, std::vector<Field> fields) {
  return Step{std::string(), std::move(constructor), std::move(record), std::move(fields)};
}

Step nested(std::string anchor, std::string constructor, std::string record,
            std::vector<Field> fields) {
  return Step{std::move(anchor), std::move(constructor), std::move(record), std::move(fields)};
}

// Numbers come from the position, so index 13 becomes step 14. selectSteps and withChanges look
// steps up by these numbers, so call this on the full table before either of them.
Steps numbered(Steps steps) {
  for (size_t i = 0; i < steps.size(); ++i)
    steps[i].number = static_cast<int>(i + 1);
  return steps;
}

// Works on its own copy of the table. Changes are applied in list order, so a later change to the
// same field of the same step wins.
Steps withChanges(Steps steps, const Changes &changes) {
  for (const Change &change : changes) {
    Step *target = nullptr;
    // The search does not stop at the first match, so where numbers repeat, as after twice(), the
    // change goes to the last step with that number.
    for (Step &step : steps)
      if (step.number == change.step)
        target = &step;
    if (!target) {
      ADD_FAILURE() << "the table has no step " << change.step;
      continue;
    }
    Field *field = nullptr;
    for (Field &candidate : target->fields)
      if (candidate.name == change.field)
        field = &candidate;
    // Field names must match exactly. A misspelt one fails the test here instead of leaving the
    // table silently unchanged, and the remaining changes are still applied.
    if (!field) {
      ADD_FAILURE() << "step " << change.step << " (" << target->constructor << ") has no field "
                    << change.field;
      continue;
    }
    field->value = change.value;
  }
  return steps;
}

// The outer loop runs over the steps, so the result keeps table order whatever the order of the
// ranges. A step that lies in two ranges is added twice. Selected steps keep their original
// numbers.
Steps selectSteps(const Steps &steps, const std::vector<std::pair<int, int>> &ranges) {
  Steps selected;
  for (const Step &step : steps)
    for (const auto &range : ranges)
      if (step.number >= range.first && step.number <= range.second)
        selected.push_back(step);
  return selected;
}

Steps twice(const Steps &steps) {
  Steps doubled = steps;
  // Copies from the parameter, not from `doubled`, because a vector must not insert a range of its
  // own elements. The second half repeats the numbers of the first.
  doubled.insert(doubled.end(), steps.begin(), steps.end());
  return doubled;
}

// Counts passes, not groups: four consecutive steps on gpu.module count as 4, though toJson puts
// them into one entry.
size_t countNested(const Steps &steps) {
  size_t count = 0;
  for (const Step &step : steps)
    count += step.anchor.empty() ? 0 : 1;
  return count;
}

Json toJson(const Steps &steps) {
  Json passes = Json::array();
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].anchor.empty()) {
      passes.push_back(passJson(steps[i]));
      continue;
    }
    Json group = Json::array();
    // The run begins with step i itself, so j ends at i + 1 or later and the group is never empty.
    // A top-level step or another anchor ends the run; a later return to the same anchor starts a
    // new entry.
    size_t j = i;
    for (; j < steps.size() && steps[j].anchor == steps[i].anchor; ++j)
      group.push_back(passJson(steps[j]));
    passes.push_back({{"anchor", steps[i].anchor}, {"passes", std::move(group)}});
    // The loop's own increment then moves on to step j. For a run at indices 13 to 16, j is 17, i
    // becomes 16 and the next round looks at index 17.
    i = j - 1;
  }
  return {{"anchor", "builtin.module"}, {"passes", std::move(passes)}};
}

Json toJson(const vorn::OpPassManager &manager) { return vgp::passManagerJson(manager); }

// Compares the whole JSON trees, including the outer anchor. Step numbers are not part of the
// JSON, so renumbering a table does not affect the result.
testing::AssertionResult holdsPipeline(const vorn::OpPassManager &manager, const Steps &expected) {
  const Json actual = toJson(manager);
  const Json wanted = toJson(expected);
  if (actual == wanted)
    return testing::AssertionSuccess();
  // The replace handler makes dump() substitute invalid UTF-8 in a value; the default handler
  // would throw and hide the difference being reported.
  return testing::AssertionFailure()
         << "the pipeline differs from the expected one; JSON patch from expected to actual:\n"
         << Json::diff(wanted, actual).dump(1, ' ', false, Json::error_handler_t::replace)
         << "\nactual pipeline:\n"
         << actual.dump(1, ' ', false, Json::error_handler_t::replace);
}

} // namespace pipeline_tests
