//===- Catalogue.cpp - Registration and what is registered ----------------===//
#include "Boundary.h"
#include "Origin.h"

#include "vorn-gpu-pipelines-c/catalogue.h"

#include "gpu_pipelines/PipelineList.h"

#include "inspection/OptionValues.h"
#include "inspection/PassLibraryJson.h"
#include "inspection/PipelineJson.h"
#include "inspection/RegistryJson.h"
#include "inspection/TextFormat.h"

#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <memory>
#include <string>
#include <vector>

using namespace vgp::c_interface;

// A snapshot of both registries. All strings are copied in when it is created, so the borrowed
// strings handed out point into this object and stay valid until it is destroyed, and whatever is
// registered later does not show up. The accessors take it as const and index straight into the
// two vectors, which must therefore not change once the handle is out.
struct vgp_catalogue {
  struct Pipeline {
    std::string name, description;
    Origin origin;
  };
  // The field's type is kept as its printed name, so that it can be lent out as a string like the
  // rest.
  struct Field {
    std::string name, type, defaultText;
  };
  // The member order matters: vgp_catalogue_create fills this by position, and the first four
  // members share one type.
  struct Pass {
    std::string name, summary, constructor, record;
    Origin origin;
    std::vector<Field> fields;
  };
  std::vector<Pipeline> pipelines;
  std::vector<Pass> passes;
};

// Holds the options of one pipeline twice, in the same order: `described` feeds the text and JSON
// documents, and `options` holds the strings that the indexed accessors lend out. Both are filled
// once, in vgp_options_create.
struct vgp_options {
  struct Option {
    std::string name, type, description, defaultText;
    // Tells an option without a default from one whose default prints as empty text, since
    // `defaultText` is empty in the first case too.
    bool hasDefault = false;
    std::vector<std::string> knownValues, knownPatterns;
  };
  std::string pipeline;
  std::vector<vgp::OptionInfo> described;
  std::vector<Option> options;
};

namespace {

// The registry's names are gathered here, on the failure path, as candidates for the suggestion at
// the end of the message. The name asked for also goes in as the error's text, which gives the
// error a position at offset 0 unless the name is empty.
vgp_status unknownPipeline(Failure &failure, std::string_view name) {
  std::vector<std::string> names;
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    names.push_back(info->getPassArgument().str());
  return failure.fail(VGP_ERROR_UNKNOWN_NAME, "unknown-name",
                      "unknown pipeline " + vgp::quotedText(name) + vgp::didYouMean(name, names),
                      name);
}

// The counterpart of unknownPipeline for passes; it differs in the registry it walks and in the
// wording.
vgp_status unknownPass(Failure &failure, std::string_view name) {
  std::vector<std::string> names;
  for (const vorn::PassInfo &candidate : vorn::passInfos())
    names.push_back(candidate.getName().str());
  return failure.fail(VGP_ERROR_UNKNOWN_NAME, "unknown-name",
                      "unknown pass " + vgp::quotedText(name) + vgp::didYouMean(name, names), name);
}

/// The pipeline at `index`, or null with the failure made.
const vgp_catalogue::Pipeline *pipelineAt(Failure &failure, const vgp_catalogue *catalogue,
                                          size_t index) {
  if (!inRange(failure, "pipeline", index, catalogue->pipelines.size()))
    return nullptr;
  // Points into the catalogue's own vector, so strings borrowed from the entry live as long as the
  // handle.
  return &catalogue->pipelines[index];
}

// Like pipelineAt, dereferences `catalogue` unchecked; the caller has to rule out null first. The
// label "pass" ends up in the out-of-range message.
const vgp_catalogue::Pass *passAt(Failure &failure, const vgp_catalogue *catalogue, size_t index) {
  if (!inRange(failure, "pass", index, catalogue->passes.size()))
    return nullptr;
  return &catalogue->passes[index];
}

// Has the same signature shape as pipelineAt and passAt, which lets entryString take any of the
// three as its `find`.
const vgp_options::Option *optionAt(Failure &failure, const vgp_options *options, size_t index) {
  if (!inRange(failure, "option", index, options->options.size()))
    return nullptr;
  return &options->options[index];
}

/// A borrowed string of the entry that `at` finds, `field` of it.
template <typename Handle, typename Entry, typename Find>
vgp_status entryString(const char *function, const Handle *handle, size_t index,
                       const std::string Entry::*field, vgp_string *out, vgp_error **error,
                       Find find) {
  // `field` is a pointer to member that selects the string, and `find` does the range check and
  // the lookup, so one body serves every accessor that returns a single string of an entry.
  return guarded(function, error, [&](Failure &failure) {
    // The macro puts the spelling of its argument into the message, so renaming a parameter
    // changes the error text. It has to come before `find`, which dereferences the handle.
    VGP_C_REQUIRE(failure, handle);
    VGP_C_REQUIRE(failure, out);
    const Entry *entry = find(failure, handle, index);
    // `find` has already filled the failure. The status is repeated because guarded returns what
    // the body returns, not what the error holds; the two must agree, and indexOutOfRange uses
    // this same status.
    if (!entry)
      return VGP_ERROR_INVALID_ARGUMENT;
    return borrowed(entry->*field, out);
  });
}

// `counted` gets a reference to the handle and runs after both null checks, so the lambdas passed
// in need no checks of their own.
template <typename Handle, typename Count>
vgp_status countOf(const char *function, const Handle *handle, size_t *count, vgp_error **error,
                   Count counted) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, handle);
    VGP_C_REQUIRE(failure, count);
    *count = counted(*handle);
    return VGP_OK;
  });
}

/// An owned copy of what `write` returns, for a function without a handle.
template <typename Write>
vgp_status document(const char *function, char **out, size_t *size, vgp_error **error,
                    Write write) {
  // `write` runs after both output pointers are checked, so a bad call costs no rendering. If it
  // throws, guarded turns the exception into a status and the outputs stay unwritten.
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, out);
    VGP_C_REQUIRE(failure, size);
    // The string returned by `write` is a temporary that lives until this statement ends, which is
    // long enough for owned() to copy it.
    return owned(failure, write(), out, size);
  });
}

/// An owned copy of `passes NAME`'s output made by `write`.
template <typename Write>
vgp_status passDocument(const char *function, const char *pass, size_t passSize, char **out,
                        size_t *size, vgp_error **error, Write write) {
  // The name is checked before the outputs, so when both are bad the error is about the name. A
  // null `pass` of size 0 is an empty name and goes on to the lookup.
  return guarded(function, error, [&](Failure &failure) {
    std::string_view name;
    // textArgument has made the failure with this same status; returning another one would make
    // the result and the error disagree.
    if (!textArgument(failure, pass, passSize, "pass", name))
      return VGP_ERROR_NULL_ARGUMENT;
    VGP_C_REQUIRE(failure, out);
    VGP_C_REQUIRE(failure, size);
    // Built from pointer and length, because the caller's name need not end in a NUL.
    const vorn::PassInfo *info = vorn::lookupPassInfo(quor::StringRef(name.data(), name.size()));
    if (!info)
      return unknownPass(failure, name);
    return owned(failure, write(*info), out, size);
  });
}

} // namespace

extern "C" {

// The body makes no failure of its own; guarded is here to clear `error` and to catch what
// registration may throw. Catalogues created earlier do not pick up the pipelines this adds.
vgp_status vgp_register_library_pipelines(vgp_error **error) {
  return guarded("vgp_register_library_pipelines", error, [](Failure &) {
    vorn::gpu::registerLibraryPipelines();
    return VGP_OK;
  });
}

vgp_status vgp_catalogue_create(vgp_catalogue **catalogue, vgp_error **error) {
  return guarded("vgp_catalogue_create", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, catalogue);
    // Owned by the unique_ptr until the last step: if a copy throws halfway, the partial catalogue
    // is freed and `*catalogue` is left as it was. On success the release passes ownership to the
    // caller, who ends it with vgp_catalogue_destroy.
    auto made = std::make_unique<vgp_catalogue>();
    // Entries keep the registry's iteration order, and that position is the index the accessors
    // take.
    for (const auto &info : vorn::PassPipelineInfo::getAll())
      made->pipelines.push_back(
          {info->getPassArgument().str(), info->getPassDescription().str(), originOf(*info)});
    for (const vorn::PassInfo &info : vorn::passInfos()) {
      // Initialized by position: name, summary, constructor, record, origin, and an empty field
      // list. Swapping two of the strings would still compile and would put them under the wrong
      // accessor.
      vgp_catalogue::Pass pass{
          info.getName().str(),       info.getSummary().str(), info.getConstructorName().str(),
          info.getRecordName().str(), originOf(info),          {}};
      // Fields are appended in the order the pass lists them, which fixes the `field` index of
      // vgp_catalogue_pass_field.
      for (const vorn::PassFieldInfo &field : info.getFields())
        pass.fields.push_back(
            {field.name, vorn::getPassFieldTypeName(field.type).str(), field.defaultText});
      made->passes.push_back(std::move(pass));
    }
    *catalogue = made.release();
    return VGP_OK;
  });
}

// Null is accepted, as delete ignores it. Every string borrowed from the catalogue dangles after
// this.
void vgp_catalogue_destroy(vgp_catalogue *catalogue) { delete catalogue; }

// Valid indices for the pipeline accessors run from 0 to this count minus 1. The count cannot
// change during the life of the handle, so a loop may read it once.
vgp_status vgp_catalogue_pipeline_count(const vgp_catalogue *catalogue, size_t *count,
                                        vgp_error **error) {
  return countOf("vgp_catalogue_pipeline_count", catalogue, count, error,
                 [](const vgp_catalogue &c) { return c.pipelines.size(); });
}

// The string is borrowed: the caller must not free it, and must copy it to keep it beyond the
// catalogue.
vgp_status vgp_catalogue_pipeline_name(const vgp_catalogue *catalogue, size_t index,
                                       vgp_string *name, vgp_error **error) {
  return entryString("vgp_catalogue_pipeline_name", catalogue, index,
                     &vgp_catalogue::Pipeline::name, name, error, pipelineAt);
}

vgp_status vgp_catalogue_pipeline_description(const vgp_catalogue *catalogue, size_t index,
                                              vgp_string *description, vgp_error **error) {
  return entryString("vgp_catalogue_pipeline_description", catalogue, index,
                     &vgp_catalogue::Pipeline::description, description, error, pipelineAt);
}

vgp_status vgp_catalogue_pipeline_origin(const vgp_catalogue *catalogue, size_t index,
                                         vgp_string *plugin, vgp_string *version,
                                         vgp_error **error) {
  // Does not fit entryString because it fills two strings. All checks come before the first write,
  // so a failed call leaves both outputs untouched.
  return guarded("vgp_catalogue_pipeline_origin", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, catalogue);
    VGP_C_REQUIRE(failure, plugin);
    VGP_C_REQUIRE(failure, version);
    const vgp_catalogue::Pipeline *entry = pipelineAt(failure, catalogue, index);
    if (!entry)
      return VGP_ERROR_INVALID_ARGUMENT;
    // The result can be dropped, since borrowed() returns VGP_OK whatever the string.
    borrowed(entry->origin.plugin, plugin);
    return borrowed(entry->origin.version, version);
  });
}

// Counts passes, whose indices are separate from those of pipelines: the same number names
// unrelated entries in the two lists.
vgp_status vgp_catalogue_pass_count(const vgp_catalogue *catalogue, size_t *count,
                                    vgp_error **error) {
  return countOf("vgp_catalogue_pass_count", catalogue, count, error,
                 [](const vgp_catalogue &c) { return c.passes.size(); });
}

// Passing passAt with a member of Pass ties the two together: `find` has to return the entry type
// that the member pointer belongs to, or the call does not compile.
vgp_status vgp_catalogue_pass_name(const vgp_catalogue *catalogue, size_t index, vgp_string *name,
                                   vgp_error **error) {
  return entryString("vgp_catalogue_pass_name", catalogue, index, &vgp_catalogue::Pass::name, name,
                     error, passAt);
}

vgp_status vgp_catalogue_pass_summary(const vgp_catalogue *catalogue, size_t index,
                                      vgp_string *summary, vgp_error **error) {
  return entryString("vgp_catalogue_pass_summary", catalogue, index, &vgp_catalogue::Pass::summary,
                     summary, error, passAt);
}

vgp_status vgp_catalogue_pass_constructor(const vgp_catalogue *catalogue, size_t index,
                                          vgp_string *constructor, vgp_error **error) {
  return entryString("vgp_catalogue_pass_constructor", catalogue, index,
                     &vgp_catalogue::Pass::constructor, constructor, error, passAt);
}

vgp_status vgp_catalogue_pass_record(const vgp_catalogue *catalogue, size_t index,
                                     vgp_string *record, vgp_error **error) {
  return entryString("vgp_catalogue_pass_record", catalogue, index, &vgp_catalogue::Pass::record,
                     record, error, passAt);
}

vgp_status vgp_catalogue_pass_origin(const vgp_catalogue *catalogue, size_t index,
                                     vgp_string *plugin, vgp_string *version, vgp_error **error) {
  // Follows the pipeline version step for step, with the entry taken from the passes.
  return guarded("vgp_catalogue_pass_origin", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, catalogue);
    VGP_C_REQUIRE(failure, plugin);
    VGP_C_REQUIRE(failure, version);
    const vgp_catalogue::Pass *entry = passAt(failure, catalogue, index);
    if (!entry)
      return VGP_ERROR_INVALID_ARGUMENT;
    borrowed(entry->origin.plugin, plugin);
    return borrowed(entry->origin.version, version);
  });
}

vgp_status vgp_catalogue_pass_field_count(const vgp_catalogue *catalogue, size_t index,
                                          size_t *count, vgp_error **error) {
  // Not built on countOf, because the count belongs to one entry and the index has to be checked
  // first. A pass without fields succeeds with 0.
  return guarded("vgp_catalogue_pass_field_count", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, catalogue);
    VGP_C_REQUIRE(failure, count);
    const vgp_catalogue::Pass *entry = passAt(failure, catalogue, index);
    if (!entry)
      return VGP_ERROR_INVALID_ARGUMENT;
    *count = entry->fields.size();
    return VGP_OK;
  });
}

// Takes two indices, the pass and then the field within it, and lends out three strings together.
vgp_status vgp_catalogue_pass_field(const vgp_catalogue *catalogue, size_t index, size_t field,
                                    vgp_string *name, vgp_string *type, vgp_string *default_text,
                                    vgp_error **error) {
  return guarded("vgp_catalogue_pass_field", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, catalogue);
    VGP_C_REQUIRE(failure, name);
    VGP_C_REQUIRE(failure, type);
    VGP_C_REQUIRE(failure, default_text);
    const vgp_catalogue::Pass *entry = passAt(failure, catalogue, index);
    // The order matters: `entry` is null when the pass index is bad, and the short circuit keeps
    // its field list from being read. It also leaves a single failure, about the pass: with 5
    // passes, pass 5 and field 9 report "pass 5 is out of range (5 there)".
    if (!entry || !inRange(failure, "field", field, entry->fields.size()))
      return VGP_ERROR_INVALID_ARGUMENT;
    const vgp_catalogue::Field &found = entry->fields[field];
    // Reached once both indices hold, so the three outputs are written together or not at all.
    borrowed(found.name, name);
    borrowed(found.type, type);
    return borrowed(found.defaultText, default_text);
  });
}

// Looks the pipeline up, has it create a record of default options, and describes that record into
// the handle. Each way to fail has its own status: unknown name, pipeline without typed options,
// or an option whose type cannot be listed.
vgp_status vgp_options_create(const char *pipeline, size_t pipeline_size, vgp_options **options,
                              vgp_error **error) {
  return guarded("vgp_options_create", error, [&](Failure &failure) {
    std::string_view name;
    if (!textArgument(failure, pipeline, pipeline_size, "pipeline", name))
      return VGP_ERROR_NULL_ARGUMENT;
    VGP_C_REQUIRE(failure, options);
    // The shared pointer keeps the registration alive while its options are described.
    std::shared_ptr<const vorn::PassPipelineInfo> info =
        vorn::PassPipelineInfo::lookup(quor::StringRef(name.data(), name.size()));
    if (!info)
      return unknownPipeline(failure, name);
    // Comes back null for a pipeline registered without typed options. That is reported as a
    // misuse of the call and not as an empty list, so a count of 0 from a handle means a typed
    // record with no options.
    vorn::OwnedPassOptions record = info->createDefaultOptions();
    if (!record)
      return failure.fail(VGP_ERROR_INVALID_ARGUMENT, "usage",
                          "pipeline " + vgp::quotedText(name) +
                              " was registered without typed options, so it has none to list",
                          name);
    // One option of an unlistable type refuses the whole pipeline, before anything is built,
    // instead of leaving that option out of the list silently. The status is VGP_ERROR_INTERNAL,
    // as the caller's arguments are not at fault.
    if (const vgp::OptionBase *unknown = vgp::firstOptionWithoutKind(*record))
      return failure.internal("option " + vgp::quotedText(unknown->getOption()->ArgStr.view()) +
                              " of " + std::string(name) + " has a type that cannot be listed");
    // Held by the unique_ptr until every option is converted, so a throw in the loop frees it and
    // leaves `*options` unset.
    auto made = std::make_unique<vgp_options>();
    // Kept for the JSON document, which names the pipeline as well as its options.
    made->pipeline = info->getPassArgument().str();
    made->described = vgp::describeOptions(*record, info->getOptionHints());
    // Goes through `described` in order and adds one entry for each, so index i means the same
    // option in the accessors and in the rendered documents.
    for (const vgp::OptionInfo &option : made->described) {
      vgp_options::Option entry;
      entry.name = option.name;
      // The kind becomes its name here, once, because the accessors can lend out only strings that
      // the handle stores.
      entry.type = vgp::optionTypeName(option.kind);
      entry.description = option.description;
      entry.hasDefault = option.defaultValue.has_value();
      // The value is read only when there is one; otherwise `defaultText` stays empty and
      // `hasDefault` stays false.
      if (option.defaultValue)
        entry.defaultText = vgp::reportedValue(option.kind, *option.defaultValue);
      entry.knownValues = option.known.values;
      entry.knownPatterns = option.known.patterns;
      made->options.push_back(std::move(entry));
    }
    *options = made.release();
    return VGP_OK;
  });
}

// Null is accepted. Strings borrowed from the handle end with it, but buffers from
// vgp_options_text and vgp_options_json are copies and do not.
void vgp_options_destroy(vgp_options *options) { delete options; }

// Counts the converted entries, the same list that optionAt checks an index against.
vgp_status vgp_options_count(const vgp_options *options, size_t *count, vgp_error **error) {
  return countOf("vgp_options_count", options, count, error,
                 [](const vgp_options &o) { return o.options.size(); });
}

vgp_status vgp_options_name(const vgp_options *options, size_t index, vgp_string *name,
                            vgp_error **error) {
  return entryString("vgp_options_name", options, index, &vgp_options::Option::name, name, error,
                     optionAt);
}

// Lends out the type name stored at creation, so repeated calls for one index give the same
// pointer.
vgp_status vgp_options_type(const vgp_options *options, size_t index, vgp_string *type,
                            vgp_error **error) {
  return entryString("vgp_options_type", options, index, &vgp_options::Option::type, type, error,
                     optionAt);
}

vgp_status vgp_options_description(const vgp_options *options, size_t index,
                                   vgp_string *description, vgp_error **error) {
  return entryString("vgp_options_description", options, index, &vgp_options::Option::description,
                     description, error, optionAt);
}

// Returns a flag along with the string, because an empty text alone cannot say whether there is a
// default.
vgp_status vgp_options_default(const vgp_options *options, size_t index, int *has_default,
                               vgp_string *default_text, vgp_error **error) {
  return guarded("vgp_options_default", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, options);
    VGP_C_REQUIRE(failure, has_default);
    VGP_C_REQUIRE(failure, default_text);
    const vgp_options::Option *option = optionAt(failure, options, index);
    if (!option)
      return VGP_ERROR_INVALID_ARGUMENT;
    *has_default = option->hasDefault ? 1 : 0;
    // Written even when there is no default, so `default_text` is then a valid empty string rather
    // than stale data. Callers should go by `has_default`.
    return borrowed(option->defaultText, default_text);
  });
}

namespace {

using KnownList = std::vector<std::string> vgp_options::Option::*;

// `list` selects the values or the patterns of an option, so that both pairs of public functions
// share one check sequence.
vgp_status knownCount(const char *function, const vgp_options *options, size_t index,
                      KnownList list, size_t *count, vgp_error **error) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, options);
    VGP_C_REQUIRE(failure, count);
    // The option index is checked before the list is touched; an option with nothing known gives a
    // count of 0, not an error.
    const vgp_options::Option *option = optionAt(failure, options, index);
    if (!option)
      return VGP_ERROR_INVALID_ARGUMENT;
    *count = (option->*list).size();
    return VGP_OK;
  });
}

// `index` picks the option and `entry` the string within its list. They sit on either side of
// `list`, and as both are size_t, a swap would compile.
vgp_status knownEntry(const char *function, const vgp_options *options, size_t index,
                      KnownList list, size_t entry, vgp_string *known, vgp_error **error) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, options);
    VGP_C_REQUIRE(failure, known);
    const vgp_options::Option *option = optionAt(failure, options, index);
    // A null option stops the test before its list is read. Either check has then made the
    // failure, with the status returned below.
    if (!option || !inRange(failure, "known value", entry, (option->*list).size()))
      return VGP_ERROR_INVALID_ARGUMENT;
    return borrowed((option->*list)[entry], known);
  });
}

} // namespace

// Gives the bound for the `value` argument of vgp_options_known_value, for this option alone;
// another option has its own.
vgp_status vgp_options_known_value_count(const vgp_options *options, size_t index, size_t *count,
                                         vgp_error **error) {
  return knownCount("vgp_options_known_value_count", options, index,
                    &vgp_options::Option::knownValues, count, error);
}

vgp_status vgp_options_known_value(const vgp_options *options, size_t index, size_t value,
                                   vgp_string *known, vgp_error **error) {
  return knownEntry("vgp_options_known_value", options, index, &vgp_options::Option::knownValues,
                    value, known, error);
}

// Values and patterns are counted apart, so an index from one list means nothing in the other.
vgp_status vgp_options_known_pattern_count(const vgp_options *options, size_t index, size_t *count,
                                           vgp_error **error) {
  return knownCount("vgp_options_known_pattern_count", options, index,
                    &vgp_options::Option::knownPatterns, count, error);
}

vgp_status vgp_options_known_pattern(const vgp_options *options, size_t index, size_t pattern,
                                     vgp_string *known, vgp_error **error) {
  return knownEntry("vgp_options_known_pattern", options, index,
                    &vgp_options::Option::knownPatterns, pattern, known, error);
}

// Reads the registry at the time of the call and needs no catalogue, so it can show pipelines
// registered after an existing catalogue was made.
vgp_status vgp_list_text(char **text, size_t *size, vgp_error **error) {
  return document("vgp_list_text", text, size, error,
                  [] { return vgp::pipelineListText(vorn::PassPipelineInfo::getAll()); });
}

// The closing newline is part of the buffer and is counted in `*size`.
vgp_status vgp_list_json(char **json, size_t *size, vgp_error **error) {
  return document("vgp_list_json", json, size, error, [] {
    return vgp::dumpJson(vgp::pipelineListJson(vorn::PassPipelineInfo::getAll())) + "\n";
  });
}

vgp_status vgp_options_text(const vgp_options *options, char **text, size_t *size,
                            vgp_error **error) {
  // Not built on document(), which has no handle to check; the null test must come before
  // `described` is read.
  return guarded("vgp_options_text", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, options);
    VGP_C_REQUIRE(failure, text);
    VGP_C_REQUIRE(failure, size);
    // Rendered from `described`, not from the accessors' strings, and copied, so the caller's
    // buffer does not depend on the handle.
    return owned(failure, vgp::optionsText(options->described), text, size);
  });
}

// Uses the pipeline name stored at creation, so the registry is not consulted again and the result
// matches the handle even if registrations have changed.
vgp_status vgp_options_json(const vgp_options *options, char **json, size_t *size,
                            vgp_error **error) {
  return guarded("vgp_options_json", error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, options);
    VGP_C_REQUIRE(failure, json);
    VGP_C_REQUIRE(failure, size);
    return owned(failure,
                 vgp::dumpJson(vgp::pipelineOptionsJson(options->pipeline, options->described)) +
                     "\n",
                 json, size);
  });
}

// Covers every registered pass; vgp_pass_text renders a single one by name.
vgp_status vgp_passes_text(char **text, size_t *size, vgp_error **error) {
  return document("vgp_passes_text", text, size, error,
                  [] { return vgp::passLibraryText(vorn::passInfos()); });
}

// Unlike the text form, the library document takes no pass list as an argument here.
vgp_status vgp_passes_json(char **json, size_t *size, vgp_error **error) {
  return document("vgp_passes_json", json, size, error,
                  [] { return vgp::dumpJson(vgp::passLibraryJson()) + "\n"; });
}

// The lambda receives a pass that was found: an unknown name ends in passDocument with
// VGP_ERROR_UNKNOWN_NAME and a suggestion, before anything is rendered.
vgp_status vgp_pass_text(const char *pass, size_t pass_size, char **text, size_t *size,
                         vgp_error **error) {
  return passDocument("vgp_pass_text", pass, pass_size, text, size, error,
                      [](const vorn::PassInfo &info) { return vgp::passInfoText(info); });
}

// Shares the name check and lookup with vgp_pass_text, so both refuse the same names in the same
// way.
vgp_status vgp_pass_json(const char *pass, size_t pass_size, char **json, size_t *size,
                         vgp_error **error) {
  return passDocument(
      "vgp_pass_json", pass, pass_size, json, size, error,
      [](const vorn::PassInfo &info) { return vgp::dumpJson(vgp::passInfoJson(info)) + "\n"; });
}

} // extern "C"
