//===- Compare.cpp - Diff and explain -------------------------------------===//
#include "Boundary.h"
#include "PipelineHandle.h"

#include "vorn-gpu-pipelines-c/compare.h"

#include "inspection/Explain.h"
#include "inspection/ExplainJson.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineDiffJson.h"
#include "inspection/PipelineJson.h"
#include "inspection/TextFormat.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace vgp::c_interface;

// Compares two built pipelines, or explains one option of a named pipeline, and keeps each outcome
// in a handle that later calls read. The create calls do the work once; the flag, count, text and
// JSON calls take only the result handle. Yes-or-no readers go through resultFlag and renderers
// through resultOutput, which hold the shared argument checks. A result handle stays with the
// caller until its own destroy call.
struct vgp_diff {
  vgp::PipelineDiffResult result;
  // Copies of the two pipelines' source texts, read only by vgp_diff_text to label the sides.
  std::string sourceA, sourceB;
  // Copies of the two pipelines' notes, read only by vgp_diff_json; the text form leaves them out.
  std::vector<vgp::OptionNote> notesA, notesB;
};

struct vgp_explanation {
  vgp::OptionExplanation explanation;
};

namespace {

// Both pointers are checked before read runs, and the answer is written as exactly 0 or 1, so C
// callers may compare it with either value.
template <typename Handle, typename Read>
vgp_status resultFlag(const char *function, const Handle *handle, int *flag, vgp_error **error,
                      Read read) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, handle);
    VGP_C_REQUIRE(failure, flag);
    *flag = read(*handle) ? 1 : 0;
    return VGP_OK;
  });
}

// Runs write only after all three pointers are checked. The whole string exists before owned is
// called, so a writer that throws leaves the outputs unwritten by this function.
template <typename Handle, typename Write>
vgp_status resultOutput(const char *function, const Handle *handle, char **out, size_t *size,
                        vgp_error **error, Write write) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, handle);
    VGP_C_REQUIRE(failure, out);
    VGP_C_REQUIRE(failure, size);
    return owned(failure, write(*handle), out, size);
  });
}

} // namespace

extern "C" {

vgp_status vgp_diff_create(const vgp_pipeline *a, const vgp_pipeline *b, vgp_diff **diff,
                           vgp_error **error) {
  return guarded("vgp_diff_create", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, a);
    VGP_C_REQUIRE(failure, b);
    VGP_C_REQUIRE(failure, diff);
    // The unique_ptr holds the new handle while the comparison and the copies run. If one of them
    // throws, the handle is freed and *diff keeps its old value, because the pointer is released
    // only as the last step.
    auto made = std::make_unique<vgp_diff>();
    made->result = vgp::diffPipelines(a->value.manager(), b->value.manager());
    made->sourceA = a->source;
    made->sourceB = b->source;
    made->notesA = a->notes;
    made->notesB = b->notes;
    *diff = made.release();
    return VGP_OK;
  });
}

void vgp_diff_destroy(vgp_diff *diff) { delete diff; }

vgp_status vgp_diff_equal(const vgp_diff *diff, int *equal, vgp_error **error) {
  return resultFlag("vgp_diff_equal", diff, equal, error,
                    [](const vgp_diff &d) { return d.result.equal(); });
}

vgp_status vgp_diff_nesting_differs(const vgp_diff *diff, int *differs, vgp_error **error) {
  return resultFlag("vgp_diff_nesting_differs", diff, differs, error,
                    [](const vgp_diff &d) { return d.result.nestingDiffers; });
}

vgp_status vgp_diff_counts(const vgp_diff *diff, size_t *removed, size_t *added, size_t *changed,
                           vgp_error **error) {
  // All three outputs are required, even for a caller that wants one of the counts. Each is a
  // separate count over the same result, filtered by the kind of change.
  return guarded("vgp_diff_counts", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, diff);
    VGP_C_REQUIRE(failure, removed);
    VGP_C_REQUIRE(failure, added);
    VGP_C_REQUIRE(failure, changed);
    using Change = vgp::StepDifference::Change;
    *removed = diff->result.count(Change::Removed);
    *added = diff->result.count(Change::Added);
    *changed = diff->result.count(Change::Changed);
    return VGP_OK;
  });
}

// Gives the number of steps on each side, not the number of differences; those come from
// vgp_diff_counts.
vgp_status vgp_diff_steps(const vgp_diff *diff, size_t *steps_a, size_t *steps_b,
                          vgp_error **error) {
  return guarded("vgp_diff_steps", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, diff);
    VGP_C_REQUIRE(failure, steps_a);
    VGP_C_REQUIRE(failure, steps_b);
    *steps_a = diff->result.stepsA;
    *steps_b = diff->result.stepsB;
    return VGP_OK;
  });
}

vgp_status vgp_diff_text(const vgp_diff *diff, char **text, size_t *size, vgp_error **error) {
  return resultOutput("vgp_diff_text", diff, text, size, error, [](const vgp_diff &d) {
    // Equal pipelines give an empty string and diffText is not called, so a caller can tell "no
    // difference" by a size of zero.
    if (d.result.equal())
      return std::string();
    return vgp::diffText(d.result, d.sourceA, d.sourceB);
  });
}

vgp_status vgp_diff_json(const vgp_diff *diff, char **json, size_t *size, vgp_error **error) {
  return resultOutput("vgp_diff_json", diff, json, size, error, [](const vgp_diff &d) {
    // This document is written to a stream rather than built by dumpJson, so the closing newline
    // is added to the stream by hand.
    std::ostringstream out;
    vgp::writePipelineDiffJson(out, d.result, d.notesA, d.notesB);
    out << '\n';
    return out.str();
  });
}

vgp_status vgp_explain(const vgp_pipeline *pipeline, const char *option, size_t option_size,
                       vgp_explanation **explanation, vgp_error **error) {
  return guarded("vgp_explain", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    std::string_view name;
    if (!textArgument(failure, option, option_size, "option", name))
      return VGP_ERROR_NULL_ARGUMENT;
    VGP_C_REQUIRE(failure, explanation);
    // Both parts of the origin are needed: the record lists the options that can be explained.
    // vgp_pipeline::edited sets neither, so a pipeline made by an edit is refused here even if it
    // began as a named one.
    if (!pipeline->origin.info || !pipeline->origin.record)
      return failure.fail(VGP_ERROR_INVALID_ARGUMENT, "usage",
                          "explain takes one named pipeline, NAME or NAME{option text}",
                          pipeline->source);
    auto made = std::make_unique<vgp_explanation>();
    vgp::PipelineTextFailure refused;
    // withPasses builds a temporary description that has its own pass manager. The handle's stored
    // origin cannot be passed instead, because fromRead moved the manager out of it. The
    // explanation is filled in place inside the new handle, which is dropped again on refusal.
    if (!vgp::explainOption(pipeline->withPasses(), name, made->explanation, refused)) {
      // The option names of this pipeline's record are gathered only on the refusal path, as
      // candidates for the suggestion that is added to the message. The name asked for goes along
      // as the text at fault.
      std::vector<std::string> names;
      for (const vgp::OptionBase *candidate : pipeline->origin.record->getOptions())
        names.push_back(candidate->getOption()->ArgStr.str());
      return failure.fail(VGP_ERROR_UNKNOWN_NAME, "unknown-name",
                          refused.message + vgp::didYouMean(name, names), name);
    }
    *explanation = made.release();
    return VGP_OK;
  });
}

void vgp_explanation_destroy(vgp_explanation *explanation) { delete explanation; }

vgp_status vgp_explanation_changes_passes(const vgp_explanation *explanation, int *changes,
                                          vgp_error **error) {
  return resultFlag("vgp_explanation_changes_passes", explanation, changes, error,
                    [](const vgp_explanation &e) { return e.explanation.changesPasses(); });
}

// Counts the entries of the explanation's field list; zero is a valid answer and not an error.
vgp_status vgp_explanation_field_count(const vgp_explanation *explanation, size_t *fields,
                                       vgp_error **error) {
  return guarded("vgp_explanation_field_count", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, explanation);
    VGP_C_REQUIRE(failure, fields);
    *fields = explanation->explanation.fields.size();
    return VGP_OK;
  });
}

vgp_status vgp_explanation_text(const vgp_explanation *explanation, char **text, size_t *size,
                                vgp_error **error) {
  return resultOutput("vgp_explanation_text", explanation, text, size, error,
                      [](const vgp_explanation &e) { return vgp::explainText(e.explanation); });
}

vgp_status vgp_explanation_json(const vgp_explanation *explanation, char **json, size_t *size,
                                vgp_error **error) {
  return resultOutput("vgp_explanation_json", explanation, json, size, error,
                      [](const vgp_explanation &e) {
                        // The newline ends the document, as in the other JSON outputs of this
                        // interface.
                        return vgp::dumpJson(vgp::explanationJson(e.explanation)) + "\n";
                      });
}

} // extern "C"
