//===- Pipeline.cpp - A built pipeline: read, printed, walked, written ----===//
#include "Boundary.h"
#include "PipelineHandle.h"

#include "inspection/Fingerprint.h"
#include "inspection/NotesJson.h"
#include "inspection/PipelineJson.h"
#include "inspection/TextFormat.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>

using namespace vgp::c_interface;

namespace {

/// The type of a field's value, spelt as the pass library spells field types.
std::string fieldTypeName(const vgp::FieldValue &value) {
  // One overload for each type a field value can hold. std::visit needs a match for every
  // alternative, so a new type in FieldValue must get its overload here as well.
  struct TypeOf {
    vorn::PassFieldType operator()(bool) const { return vorn::PassFieldType::Bool; }
    vorn::PassFieldType operator()(int32_t) const { return vorn::PassFieldType::Int32; }
    vorn::PassFieldType operator()(uint32_t) const { return vorn::PassFieldType::UInt32; }
    vorn::PassFieldType operator()(const std::string &) const {
      return vorn::PassFieldType::String;
    }
    vorn::PassFieldType operator()(const std::vector<std::string> &) const {
      return vorn::PassFieldType::StringList;
    }
  };
  return vorn::getPassFieldTypeName(std::visit(TypeOf(), value)).str();
}

/// The step numbered `step`, or null with the failure made.
const vgp_pipeline::Step *stepAt(Failure &failure, const vgp_pipeline *pipeline, size_t step) {
  // Steps are numbered from 1. Zero must be refused before the subtraction below, where the
  // unsigned value would wrap round to a huge index.
  if (step == 0 || step > pipeline->steps.size()) {
    failure.fail(VGP_ERROR_INVALID_ARGUMENT, "invalid-argument",
                 std::string(failure.function) + ": step " + std::to_string(step) +
                     " is out of range (steps 1 to " + std::to_string(pipeline->steps.size()) +
                     ")");
    return nullptr;
  }
  // Shifts the number to the vector's index: step 3 is steps[2]. The pointer leads into the handle
  // and is valid only while the handle lives.
  return &pipeline->steps[step - 1];
}

// The stream writes into text, so it is flushed before text is returned.
std::string dumped(const vorn::OpPassManager &manager) {
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassManager(manager, os);
  os.flush();
  return text;
}

/// A borrowed string of the handle, `field` of it.
vgp_status handleString(const char *function, const vgp_pipeline *pipeline,
                        const std::string &(*field)(const vgp_pipeline &), vgp_string *out,
                        vgp_error **error) {
  // The field is chosen by a function that returns a reference, so the string handed to borrowed
  // is the handle's own member and not a temporary that would be gone on return.
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, out);
    return borrowed(field(*pipeline), out);
  });
}

/// An owned copy of what `write` makes of the pipeline.
template <typename Write>
vgp_status pipelineOutput(const char *function, const vgp_pipeline *pipeline, char **out,
                          size_t *size, vgp_error **error, Write write) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, out);
    VGP_C_REQUIRE(failure, size);
    std::string written;
    // The writer fills a local string and reports by status. The caller's buffer is made only
    // after VGP_OK, so a failed writer produces no output.
    vgp_status status = write(failure, *pipeline, written);
    if (status != VGP_OK)
      return status;
    return owned(failure, written, out, size);
  });
}

// Has the same shape as the writers that pipelineOutput takes, so vgp_pipeline_fingerprint passes
// it directly, and documentOf calls it for the fingerprint document. An empty digest marks a
// failed computation and becomes an internal error instead of an empty result.
vgp_status digestOf(Failure &failure, const vgp_pipeline &pipeline, std::string &digest) {
  digest = vgp::fingerprint(pipeline.value.manager());
  if (digest.empty())
    return failure.internal("the SHA-256 digest could not be computed");
  return VGP_OK;
}

/// The tool's JSON document `document` of the pipeline, final newline included.
vgp_status documentOf(Failure &failure, const vgp_pipeline &pipeline,
                      vgp_pipeline_document document, std::string &out) {
  switch (document) {
  case VGP_DOCUMENT_BUILD:
    // This document describes the passes themselves, so it needs withPasses; the stored origin has
    // no pass manager of its own. The print document below needs only the origin.
    out = vgp::dumpJson(vgp::pipelineJson(pipeline.withPasses(), pipeline.notes)) + "\n";
    return VGP_OK;
  case VGP_DOCUMENT_PRINT:
    out = vgp::dumpJson(vgp::printJson(pipeline.origin)) + "\n";
    return VGP_OK;
  case VGP_DOCUMENT_FINGERPRINT: {
    std::string digest;
    if (vgp_status status = digestOf(failure, pipeline, digest); status != VGP_OK)
      return status;
    out = vgp::dumpJson(vgp::fingerprintJson(pipeline.origin, digest)) + "\n";
    return VGP_OK;
  }
  case VGP_DOCUMENT_MAX_ENUM:
    break;
  }
  // Reached by VGP_DOCUMENT_MAX_ENUM and by any integer from C that names no document. The value
  // is widened to print it as a number.
  return failure.fail(VGP_ERROR_INVALID_ARGUMENT, "invalid-argument",
                      std::string(failure.function) + ": no pipeline document " +
                          std::to_string(static_cast<long long>(document)));
}

} // namespace

// The order matters. The manager is moved out of read into the editable value first, and what
// remains of read becomes the origin. From then on value holds the passes and origin only tells
// where they came from. describe comes last because it reads both.
std::unique_ptr<vgp_pipeline> vgp_pipeline::fromRead(vgp::ReadPipeline read, std::string source) {
  std::unique_ptr<vgp_pipeline> made(
      new vgp_pipeline(vgp::EditablePipeline(std::move(read.manager))));
  made->source = std::move(source);
  made->origin = std::move(read);
  made->describe();
  return made;
}

// An edited pipeline no longer matches the name and options it was read from, so its source is the
// printed form of the new value, and that text also stands as origin.pipeline. The options, info
// and record of the origin are left unset, which is why vgp_explain refuses such a handle.
std::unique_ptr<vgp_pipeline> vgp_pipeline::edited(vgp::EditablePipeline value) {
  std::unique_ptr<vgp_pipeline> made(new vgp_pipeline(std::move(value)));
  made->source = made->value.print();
  made->origin.pipeline = made->source;
  made->origin.text = made->value.text();
  made->describe();
  return made;
}

// Works out once the strings, notes and steps that the reading calls later lend out. It appends to
// its lists without clearing them, so it must run exactly once per handle, after value and origin
// are set.
void vgp_pipeline::describe() {
  anchor = value.manager().getOpName().str();
  notes = vgp::pipelineNotes(origin);
  // Adds one kind and one message per note, keeping both lists in step with notes.
  // vgp_pipeline_note relies on this: it checks its index against notes and then uses it on the
  // other two.
  for (const vgp::OptionNote &note : notes) {
    noteKinds.push_back(vgp::noteKindName(note.kind));
    noteMessages.push_back(vgp::noteMessage(note));
  }
  // The loop keeps the returned list alive until it ends, so the strings of each step can be moved
  // out of it.
  for (vgp::PipelineStep &collected : vgp::collectSteps(value.manager())) {
    // The initializers follow the member order of Step. The last one, the field list, starts empty
    // and is filled by the loop below before the step is stored.
    Step step{collected.anchorPath.str(),
              std::move(collected.pass),
              std::move(collected.constructor),
              std::move(collected.record),
              {}};
    for (const vgp::RecordField &field : collected.fields)
      step.fields.push_back(
          {field.name, fieldTypeName(field.value), vgp::fieldValueText(field.value)});
    steps.push_back(std::move(step));
  }
}

// Rebuilds a full description for library calls that want the passes and the origin in one object.
// The passes go into a fresh manager, so the handle itself is not changed.
vgp::ReadPipeline vgp_pipeline::withPasses() const {
  vgp::ReadPipeline read;
  // The new manager is anchored on the same op name as the source. appendTo can refuse a target
  // with another anchor, as vgp_pipeline_append_to shows.
  read.manager = std::make_unique<vorn::OpPassManager>(value.manager().getOpName());
  (void)value.appendTo(*read.manager);
  read.pipeline = origin.pipeline;
  read.options = origin.options;
  read.info = origin.info;
  read.record = origin.record;
  read.text = origin.text;
  return read;
}

extern "C" {

vgp_status vgp_pipeline_read(const char *text, size_t text_size, vgp_pipeline **pipeline,
                             vgp_error **error) {
  return guarded("vgp_pipeline_read", error, [&](Failure &failure) {
    std::string_view given;
    if (!textArgument(failure, text, text_size, "text", given))
      return VGP_ERROR_NULL_ARGUMENT;
    VGP_C_REQUIRE(failure, pipeline);
    vgp::ReadPipeline read;
    vgp::PipelineTextFailure refused;
    // On success the given text is kept word for word as the handle's source, not a reprinted
    // form.
    if (!vgp::readPipeline(given, read, refused))
      return failure.textRefused(refused);
    *pipeline = vgp_pipeline::fromRead(std::move(read), std::string(given)).release();
    return VGP_OK;
  });
}

vgp_status vgp_pipeline_build(const char *name, size_t name_size, const char *options,
                              size_t options_size, vgp_pipeline **pipeline, vgp_error **error) {
  return guarded("vgp_pipeline_build", error, [&](Failure &failure) {
    std::string_view named, optionText;
    if (!textArgument(failure, name, name_size, "name", named) ||
        !textArgument(failure, options, options_size, "options", optionText))
      return VGP_ERROR_NULL_ARGUMENT;
    VGP_C_REQUIRE(failure, pipeline);
    // The source is the text form of the two arguments: name foo with options x=1 gives foo{x=1}.
    // With no options the braces are left out, so the source is just foo.
    std::string source(named);
    if (!optionText.empty())
      source += "{" + std::string(optionText) + "}";
    std::shared_ptr<const vorn::PassPipelineInfo> info =
        vorn::PassPipelineInfo::lookup(quor::StringRef(named.data(), named.size()));
    std::shared_ptr<vgp::OptionsRecord> record;
    // The record starts with the default options, and the option text is parsed over it further
    // down. It stays null when the name is not registered.
    if (info)
      record = info->createDefaultOptions();
    if (!info || !record) {
      // No typed path (or no such pipeline): the text the two stand for is
      // read, with the message's offset moved into the option text.
      vgp::ReadPipeline read;
      vgp::PipelineTextFailure refused;
      if (!vgp::readPipeline(source, read, refused)) {
        // A failure in the name or at the opening brace is reported against the whole text, as is
        // an unknown name. This test also keeps the subtraction below from wrapping round.
        if (refused.unknownName || refused.column <= named.size())
          return failure.textRefused(refused);
        // Takes off the name and the brace. For foo{x=1}, column 4 gives 4 - 3 - 1 = 0, the x in
        // the option text. A position past the closing brace, such as column 8, would give 4 and
        // is held to the option text's length of 3.
        return failure.fail(VGP_ERROR_INVALID_TEXT, "invalid-text", refused.message, optionText,
                            std::min(refused.column - named.size() - 1, optionText.size()));
      }
      *pipeline = vgp_pipeline::fromRead(std::move(read), std::move(source)).release();
      return VGP_OK;
    }
    quor::cl::TextError refused;
    // Here the parser sees only the option text, so its offset already counts from the start of
    // that text and needs no shift.
    if (quor::failed(record->parseFromString(quor::StringRef(optionText.data(), optionText.size()),
                                             refused)))
      return failure.fail(VGP_ERROR_INVALID_TEXT, "invalid-text", refused.message, optionText,
                          refused.offset);
    vgp::ReadPipeline read =
        vgp::buildNamedPipeline(std::move(info), std::move(record), std::string(optionText));
    *pipeline = vgp_pipeline::fromRead(std::move(read), std::move(source)).release();
    return VGP_OK;
  });
}

void vgp_pipeline_destroy(vgp_pipeline *pipeline) { delete pipeline; }

// The string readers differ only in the member they pick. Each lambda spells out its reference
// return type, since without it the lambda would return a copy and would not fit handleString's
// parameter.
vgp_status vgp_pipeline_source(const vgp_pipeline *pipeline, vgp_string *source,
                               vgp_error **error) {
  return handleString(
      "vgp_pipeline_source", pipeline,
      [](const vgp_pipeline &p) -> const std::string & { return p.source; }, source, error);
}

// For a handle made by an edit this is the whole printed pipeline, the same text as its source,
// because vgp_pipeline::edited puts it there.
vgp_status vgp_pipeline_name(const vgp_pipeline *pipeline, vgp_string *name, vgp_error **error) {
  return handleString(
      "vgp_pipeline_name", pipeline,
      [](const vgp_pipeline &p) -> const std::string & { return p.origin.pipeline; }, name, error);
}

vgp_status vgp_pipeline_options(const vgp_pipeline *pipeline, vgp_string *options,
                                vgp_error **error) {
  return handleString(
      "vgp_pipeline_options", pipeline,
      [](const vgp_pipeline &p) -> const std::string & { return p.origin.options; }, options,
      error);
}

vgp_status vgp_pipeline_anchor(const vgp_pipeline *pipeline, vgp_string *anchor,
                               vgp_error **error) {
  return handleString(
      "vgp_pipeline_anchor", pipeline,
      [](const vgp_pipeline &p) -> const std::string & { return p.anchor; }, anchor, error);
}

vgp_status vgp_pipeline_note_count(const vgp_pipeline *pipeline, size_t *count, vgp_error **error) {
  return guarded("vgp_pipeline_note_count", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, count);
    *count = pipeline->notes.size();
    return VGP_OK;
  });
}

vgp_status vgp_pipeline_note(const vgp_pipeline *pipeline, size_t index, vgp_string *kind,
                             vgp_string *message, vgp_error **error) {
  return guarded("vgp_pipeline_note", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, kind);
    VGP_C_REQUIRE(failure, message);
    // Notes are indexed from 0, unlike steps, which are numbered from 1.
    if (!inRange(failure, "note", index, pipeline->notes.size()))
      return VGP_ERROR_INVALID_ARGUMENT;
    borrowed(pipeline->noteKinds[index], kind);
    return borrowed(pipeline->noteMessages[index], message);
  });
}

vgp_status vgp_pipeline_step_count(const vgp_pipeline *pipeline, size_t *count, vgp_error **error) {
  return guarded("vgp_pipeline_step_count", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, count);
    *count = pipeline->steps.size();
    return VGP_OK;
  });
}

// All four outputs must be given, even when the caller wants one. They are written only once the
// step is found, so a bad number leaves them unchanged.
vgp_status vgp_pipeline_step(const vgp_pipeline *pipeline, size_t step, vgp_string *anchor_path,
                             vgp_string *pass, vgp_string *constructor, vgp_string *record,
                             vgp_error **error) {
  return guarded("vgp_pipeline_step", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, anchor_path);
    VGP_C_REQUIRE(failure, pass);
    VGP_C_REQUIRE(failure, constructor);
    VGP_C_REQUIRE(failure, record);
    const vgp_pipeline::Step *found = stepAt(failure, pipeline, step);
    if (!found)
      return VGP_ERROR_INVALID_ARGUMENT;
    borrowed(found->anchorPath, anchor_path);
    borrowed(found->pass, pass);
    borrowed(found->constructor, constructor);
    return borrowed(found->record, record);
  });
}

// The count is the upper bound for the field index in vgp_pipeline_step_field; a step without
// fields gives 0.
vgp_status vgp_pipeline_step_field_count(const vgp_pipeline *pipeline, size_t step, size_t *count,
                                         vgp_error **error) {
  return guarded("vgp_pipeline_step_field_count", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, count);
    const vgp_pipeline::Step *found = stepAt(failure, pipeline, step);
    if (!found)
      return VGP_ERROR_INVALID_ARGUMENT;
    *count = found->fields.size();
    return VGP_OK;
  });
}

vgp_status vgp_pipeline_step_field(const vgp_pipeline *pipeline, size_t step, size_t field,
                                   vgp_string *name, vgp_string *type, vgp_string *value,
                                   vgp_error **error) {
  return guarded("vgp_pipeline_step_field", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, name);
    VGP_C_REQUIRE(failure, type);
    VGP_C_REQUIRE(failure, value);
    const vgp_pipeline::Step *found = stepAt(failure, pipeline, step);
    // The step is tested first, so the field list is never read through a null pointer. Steps
    // count from 1 and fields from 0: step 1 with field 0 is the first field of the first step.
    if (!found || !inRange(failure, "field", field, found->fields.size()))
      return VGP_ERROR_INVALID_ARGUMENT;
    const vgp_pipeline::Field &entry = found->fields[field];
    borrowed(entry.name, name);
    borrowed(entry.type, type);
    return borrowed(entry.value, value);
  });
}

vgp_status vgp_pipeline_print(const vgp_pipeline *pipeline, char **text, size_t *size,
                              vgp_error **error) {
  return pipelineOutput("vgp_pipeline_print", pipeline, text, size, error,
                        [](Failure &, const vgp_pipeline &p, std::string &out) {
                          // Prints from the origin, not from the passes, and adds the closing
                          // newline. The dump below is made from the pass manager instead.
                          out = vgp::printedPipeline(p.origin) + "\n";
                          return VGP_OK;
                        });
}

vgp_status vgp_pipeline_dump(const vgp_pipeline *pipeline, char **text, size_t *size,
                             vgp_error **error) {
  return pipelineOutput("vgp_pipeline_dump", pipeline, text, size, error,
                        [](Failure &, const vgp_pipeline &p, std::string &out) {
                          out = dumped(p.value.manager());
                          return VGP_OK;
                        });
}

vgp_status vgp_pipeline_canonical_text(const vgp_pipeline *pipeline, char **text, size_t *size,
                                       vgp_error **error) {
  return pipelineOutput("vgp_pipeline_canonical_text", pipeline, text, size, error,
                        [](Failure &, const vgp_pipeline &p, std::string &out) {
                          // Printed from the current value with no newline added. For an edited
                          // handle this is the same call that made its source.
                          out = p.value.print();
                          return VGP_OK;
                        });
}

vgp_status vgp_pipeline_json(const vgp_pipeline *pipeline, vgp_pipeline_document document,
                             char **json, size_t *size, vgp_error **error) {
  return pipelineOutput("vgp_pipeline_json", pipeline, json, size, error,
                        [document](Failure &failure, const vgp_pipeline &p, std::string &out) {
                          // The document number comes from C unchecked; documentOf refuses one it
                          // does not know.
                          return documentOf(failure, p, document, out);
                        });
}

vgp_status vgp_pipeline_fingerprint(const vgp_pipeline *pipeline, char **digest, size_t *size,
                                    vgp_error **error) {
  // Gives the bare digest, computed by the same function as the one in the fingerprint document,
  // with no newline.
  return pipelineOutput("vgp_pipeline_fingerprint", pipeline, digest, size, error, digestOf);
}

vgp_status vgp_pipeline_canonical_form(const vgp_pipeline *pipeline, char **form, size_t *size,
                                       vgp_error **error) {
  return pipelineOutput("vgp_pipeline_canonical_form", pipeline, form, size, error,
                        [](Failure &, const vgp_pipeline &p, std::string &out) {
                          out = vgp::canonicalForm(p.value.manager());
                          return VGP_OK;
                        });
}

// Compares only the editable values. Source, origin and notes play no part, so handles read from
// different texts can be equal.
vgp_status vgp_pipeline_equal(const vgp_pipeline *a, const vgp_pipeline *b, int *equal,
                              vgp_error **error) {
  return guarded("vgp_pipeline_equal", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, a);
    VGP_C_REQUIRE(failure, b);
    VGP_C_REQUIRE(failure, equal);
    *equal = a->value == b->value ? 1 : 0;
    return VGP_OK;
  });
}

vgp_status vgp_pipeline_append_to(const vgp_pipeline *pipeline, vgp_op_pass_manager *manager,
                                  vgp_error **error) {
  return guarded("vgp_pipeline_append_to", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, pipeline);
    VGP_C_REQUIRE(failure, manager);
    // The opaque C type stands for a vorn::OpPassManager. The cast cannot check this, so the
    // caller must pass a pointer to a real one that is alive during the call.
    auto &target = *reinterpret_cast<vorn::OpPassManager *>(manager);
    // An empty result means success. The pipeline is only read, so it can be appended to several
    // managers in turn.
    if (std::optional<vgp::PipelineEditError> refused = pipeline->value.appendTo(target))
      return failure.fail(VGP_ERROR_REFUSED_EDIT, "wrong-anchor", refused->message);
    return VGP_OK;
  });
}

} // extern "C"
