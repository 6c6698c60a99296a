//===- Edit.cpp - Edits of a built pipeline -------------------------------===//
//
// Each edit is one call of the editing core (inspection/PipelineEdit.h):
// the C arguments become selectors and field settings here, and the result
// is a new handle or the core's refusal as an error.
//
//===----------------------------------------------------------------------===//
#include "Boundary.h"
#include "PipelineHandle.h"

#include "vorn-gpu-pipelines-c/edit.h"

#include "inspection/PipelineEdit.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace vgp::c_interface;

// Turns C selectors, texts and typed field values into calls on the editable pipeline inside a
// handle, and wraps what comes back in a new handle. The source pipeline is only read, so it can
// be edited again from the same state. Text edits share textEdit, field values are gathered
// through addSetting, and every edit ends in editResult, which picks between a new handle and an
// error. For field edits a caller creates a settings object, adds values to it, and then passes it
// to vgp_pipeline_with_fields, which does not consume it.
struct vgp_field_settings {
  std::vector<vgp::FieldSetting> settings;
};

namespace {

using EditKind = vgp::PipelineEditError::Kind;

/// The selector `selector` stands for; false with the failure made when
/// its pass name is NULL with a length.
bool selectorOf(Failure &failure, const vgp_selector &selector,
                std::optional<vgp::StepSelector> &selected) {
  // A NULL pass means selection by step number, and pass_size is not read on this path. When pass
  // is set, the step number is ignored.
  if (!selector.pass) {
    selected = vgp::StepSelector::step(selector.step);
    return true;
  }
  std::string_view pass;
  if (!textArgument(failure, selector.pass, selector.pass_size, "selector pass", pass))
    return false;
  // The selector is given its own string, so it does not depend on the caller's buffer.
  selected = vgp::StepSelector::pass(std::string(pass));
  return true;
}

/// The edit's result as a new handle in *edited, or its refusal; `text` is
/// the text the edit read, which a BadText refusal points into.
vgp_status editResult(Failure &failure, vgp::EditResult<vgp::EditablePipeline> result,
                      std::string_view text, vgp_pipeline **edited) {
  if (!result) {
    const vgp::PipelineEditError &refused = result.error();
    // Only a BadText refusal carries a position, so only this branch passes the text and the
    // offset on. The two belong together: the offset counts into the text the edit was given.
    if (refused.kind == EditKind::BadText)
      return failure.fail(VGP_ERROR_INVALID_TEXT, vgp::editErrorKindName(refused.kind),
                          refused.message, text, refused.offset);
    // Other refusals share one status. A caller tells them apart by the kind string, which comes
    // from the core's own name for the refusal.
    return failure.fail(VGP_ERROR_REFUSED_EDIT, vgp::editErrorKindName(refused.kind),
                        refused.message);
  }
  *edited = vgp_pipeline::edited(std::move(result).value()).release();
  // Reached only after a new handle was stored; on a refusal *edited is left as it was.
  return VGP_OK;
}

using TextEdit = vgp::EditResult<vgp::EditablePipeline> (vgp::EditablePipeline::*)(
    const vgp::StepSelector &, std::string_view) const;

// The common body of the three edits that take a selector and a text. The edit to run arrives as a
// pointer to a const member of EditablePipeline, so an edit added here must keep that signature
// and cannot change the source pipeline.
vgp_status textEdit(const char *function, const vgp_pipeline *pipeline,
                    const vgp_selector *selector, const char *text, size_t textSize,
                    vgp_pipeline **edited, vgp_error **error, TextEdit edit) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, selector);
    std::string_view given;
    if (!textArgument(failure, text, textSize, "text", given))
      return VGP_ERROR_NULL_ARGUMENT;
    VGP_C_REQUIRE(failure, edited);
    // Empty until selectorOf fills it. selectorOf sets it on each path that returns true, which is
    // what makes the dereference below valid.
    std::optional<vgp::StepSelector> selected;
    if (!selectorOf(failure, *selector, selected))
      return VGP_ERROR_NULL_ARGUMENT;
    // The text is passed twice: once for the edit to read, and once so that a BadText refusal can
    // show where in it the problem lies.
    return editResult(failure, (pipeline->value.*edit)(*selected, given), given, edited);
  });
}

/// Appends a setting of `name` to `value` made by `make`.
template <typename Make>
vgp_status addSetting(const char *function, vgp_field_settings *settings, const char *name,
                      size_t nameSize, vgp_error **error, Make make) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, settings);
    std::string_view field;
    if (!textArgument(failure, name, nameSize, "name", field))
      return VGP_ERROR_NULL_ARGUMENT;
    std::optional<vgp::OptionValue> value;
    // The value is made before the list is touched, so a refused value leaves the settings as they
    // were and the object can still be used.
    if (vgp_status status = make(failure, value); status != VGP_OK)
      return status;
    // A maker must set the value whenever it returns VGP_OK, since it is dereferenced here without
    // a test. Settings are appended in call order and names are not compared, so adding the same
    // name twice leaves two entries.
    settings->settings.push_back({std::string(field), std::move(*value)});
    return VGP_OK;
  });
}

} // namespace

extern "C" {

vgp_status vgp_pipeline_without(const vgp_pipeline *pipeline, const vgp_selector *selectors,
                                size_t count, vgp_pipeline **edited, vgp_error **error) {
  return guarded("vgp_pipeline_without", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    // NULL selectors are accepted when count is 0; the edit then runs with an empty list.
    if (count > 0)
      VGP_C_REQUIRE(failure, selectors);
    VGP_C_REQUIRE(failure, edited);
    std::vector<vgp::StepSelector> selected;
    // All selectors are converted before the edit starts. The first bad one ends the call, so no
    // edit is made with part of the list.
    for (size_t i = 0; i < count; ++i) {
      std::optional<vgp::StepSelector> one;
      if (!selectorOf(failure, selectors[i], one))
        return VGP_ERROR_NULL_ARGUMENT;
      selected.push_back(std::move(*one));
    }
    // This edit reads no text, so an empty one is given for the refusal.
    return editResult(failure, pipeline->value.without(selected), {}, edited);
  });
}

vgp_status vgp_pipeline_insert_before(const vgp_pipeline *pipeline, const vgp_selector *selector,
                                      const char *text, size_t text_size, vgp_pipeline **edited,
                                      vgp_error **error) {
  // The wrapper only picks the member function; checks, selection and error handling are in
  // textEdit.
  return textEdit("vgp_pipeline_insert_before", pipeline, selector, text, text_size, edited, error,
                  &vgp::EditablePipeline::insertBefore);
}

vgp_status vgp_pipeline_insert_after(const vgp_pipeline *pipeline, const vgp_selector *selector,
                                     const char *text, size_t text_size, vgp_pipeline **edited,
                                     vgp_error **error) {
  return textEdit("vgp_pipeline_insert_after", pipeline, selector, text, text_size, edited, error,
                  &vgp::EditablePipeline::insertAfter);
}

vgp_status vgp_pipeline_replace(const vgp_pipeline *pipeline, const vgp_selector *selector,
                                const char *text, size_t text_size, vgp_pipeline **edited,
                                vgp_error **error) {
  return textEdit("vgp_pipeline_replace", pipeline, selector, text, text_size, edited, error,
                  &vgp::EditablePipeline::replace);
}

// The new object holds no settings and belongs to the caller until vgp_field_settings_destroy.
vgp_status vgp_field_settings_create(vgp_field_settings **settings, vgp_error **error) {
  return guarded("vgp_field_settings_create", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, settings);
    *settings = new vgp_field_settings();
    return VGP_OK;
  });
}

void vgp_field_settings_destroy(vgp_field_settings *settings) { delete settings; }

vgp_status vgp_field_settings_add_bool(vgp_field_settings *settings, const char *name,
                                       size_t name_size, int value, vgp_error **error) {
  return addSetting("vgp_field_settings_add_bool", settings, name, name_size, error,
                    [value](Failure &, std::optional<vgp::OptionValue> &out) {
                      // Any nonzero int counts as true, so 2 is stored as true and not as a
                      // number.
                      out = vgp::heldValue(value != 0);
                      return VGP_OK;
                    });
}

vgp_status vgp_field_settings_add_int(vgp_field_settings *settings, const char *name,
                                      size_t name_size, int64_t value, vgp_error **error) {
  return addSetting("vgp_field_settings_add_int", settings, name, name_size, error,
                    [value](Failure &, std::optional<vgp::OptionValue> &out) {
                      // Names the held type outright, so the choice between the integer and bool
                      // forms is not left to implicit conversion.
                      out = vgp::OptionValue(std::in_place_type<std::int64_t>, value);
                      return VGP_OK;
                    });
}

vgp_status vgp_field_settings_add_uint(vgp_field_settings *settings, const char *name,
                                       size_t name_size, uint64_t value, vgp_error **error) {
  return addSetting("vgp_field_settings_add_uint", settings, name, name_size, error,
                    [value](Failure &, std::optional<vgp::OptionValue> &out) {
                      // Kept unsigned, so the upper half of the range survives:
                      // 18446744073709551615 fits here but would not fit in the signed form.
                      out = vgp::OptionValue(std::in_place_type<std::uint64_t>, value);
                      return VGP_OK;
                    });
}

vgp_status vgp_field_settings_add_string(vgp_field_settings *settings, const char *name,
                                         size_t name_size, const char *value, size_t value_size,
                                         vgp_error **error) {
  return addSetting("vgp_field_settings_add_string", settings, name, name_size, error,
                    [&](Failure &failure, std::optional<vgp::OptionValue> &out) {
                      std::string_view text;
                      if (!textArgument(failure, value, value_size, "value", text))
                        return VGP_ERROR_NULL_ARGUMENT;
                      // Stores a string built from the view, so the caller may free its buffer
                      // after the call.
                      out = vgp::OptionValue(std::in_place_type<std::string>, text);
                      return VGP_OK;
                    });
}

vgp_status vgp_field_settings_add_list(vgp_field_settings *settings, const char *name,
                                       size_t name_size, const vgp_string *elements, size_t count,
                                       vgp_error **error) {
  return addSetting(
      "vgp_field_settings_add_list", settings, name, name_size, error,
      [&](Failure &failure, std::optional<vgp::OptionValue> &out) {
        // A NULL array is refused only when it should hold something; with count 0 the field is
        // set to an empty list, which differs from not setting it.
        if (count > 0 && !elements)
          return failure.nullArgument("elements");
        std::vector<std::string> list;
        // Each element is checked and copied in order into a local list. A refused element drops
        // that list, so no partial value reaches the settings.
        for (size_t i = 0; i < count; ++i) {
          std::string_view element;
          if (!textArgument(failure, elements[i].data, elements[i].size, "element", element))
            return VGP_ERROR_NULL_ARGUMENT;
          list.emplace_back(element);
        }
        out = vgp::OptionValue(std::in_place_type<std::vector<std::string>>, std::move(list));
        return VGP_OK;
      });
}

vgp_status vgp_pipeline_with_fields(const vgp_pipeline *pipeline, const vgp_selector *selector,
                                    const vgp_field_settings *settings, vgp_pipeline **edited,
                                    vgp_error **error) {
  return guarded("vgp_pipeline_with_fields", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, selector);
    VGP_C_REQUIRE(failure, settings);
    VGP_C_REQUIRE(failure, edited);
    std::optional<vgp::StepSelector> selected;
    if (!selectorOf(failure, *selector, selected))
      return VGP_ERROR_NULL_ARGUMENT;
    // The settings are passed as they stand and not cleared, so one object can serve several
    // pipelines or steps. No text is read here, hence the empty one for the refusal.
    return editResult(failure, pipeline->value.withFields(*selected, settings->settings), {},
                      edited);
  });
}

} // extern "C"
