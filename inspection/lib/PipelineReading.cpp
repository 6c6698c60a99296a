//===- PipelineReading.cpp - Pipeline text into a built pass manager ------===//
#include "inspection/PipelineReading.h"

#include "inspection/OptionValues.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"

namespace vgp {

namespace {

// Reads pipeline text into a tree, builds the passes when they are wanted or when building may
// reveal an error, and prints the pipeline back as text. Parsing goes through readTree, which
// reports the parser's error or refuses a lone named pipeline holding an option without a kind.
// namedPipeline then decides whether name, options and record come from one element or the whole
// text stands for the pipeline. buildNamedPipeline skips parsing and fills the same ReadPipeline
// from a typed record.
constexpr const char *kRootOperation = "builtin.module";

// Fills in the failure and returns false, so that a caller can return the call directly. The text
// is copied, which lets the failure outlive the view it was read from.
bool fail(PipelineTextFailure &failure, std::string_view text, size_t column, std::string message,
          bool unknownName) {
  failure.text = std::string(text);
  failure.column = column;
  failure.place = quor::cl::positionInText(quor::StringRef(text.data(), text.size()), column);
  failure.message = std::move(message);
  failure.unknownName = unknownName;
  return false;
}

bool fail(PipelineTextFailure &failure, std::string_view text, vorn::PipelineTextError error) {
  return fail(failure, text, error.offset, std::move(error.message),
              error.kind == vorn::PipelineTextError::Kind::UnknownName);
}

/// The one element of `tree` when the text is exactly a named pipeline
/// (`NAME` or `NAME{...}`, not wrapped in the root's anchored form); null
/// otherwise.
const vorn::PipelineTextElement *namedPipeline(const vorn::PipelineText &tree) {
  if (tree.anchored || tree.elements.size() != 1 ||
      tree.elements[0].kind != vorn::PipelineTextElement::Kind::Pipeline)
    return nullptr;
  // Points into tree, so it is valid until tree is changed or destroyed.
  return &tree.elements[0];
}

bool readTree(std::string_view text, vorn::PipelineText &tree, PipelineTextFailure &failure) {
  vorn::PipelineTextError error;
  if (quor::failed(vorn::readPipelineText(quor::StringRef(text.data(), text.size()), kRootOperation,
                                          tree, error)))
    return fail(failure, text, std::move(error));
  const vorn::PipelineTextElement *named = namedPipeline(tree);
  if (!named || !named->options)
    return true;
  // Its options are inspected as typed values: every one must have a kind.
  if (const OptionBase *unknown = firstOptionWithoutKind(*named->options)) {
    std::string message;
    quor::raw_string_ostream os(message);
    os << "option ";
    quor::cl::printQuoted(os, unknown->getOption()->ArgStr);
    os << " of pipeline ";
    quor::cl::printQuoted(os, named->name);
    os << " has a type that cannot be inspected";
    return fail(failure, text, named->offset, message, false);
  }
  return true;
}

} // namespace

std::string PipelineTextFailure::report() const {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printErrorAtPlace(os, text, column, message, source);
  return out;
}

namespace {

/// Whether building the passes of `elements` can fail: only a pipeline
/// registered without a typed path reads its option text as it builds.
bool buildingCanFail(const std::vector<vorn::PipelineTextElement> &elements) {
  for (const vorn::PipelineTextElement &element : elements) {
    switch (element.kind) {
    case vorn::PipelineTextElement::Kind::Nested:
      if (buildingCanFail(element.children))
        return true;
      break;
    case vorn::PipelineTextElement::Kind::Pipeline:
      if (!element.options)
        return true;
      break;
    case vorn::PipelineTextElement::Kind::Pass:
      break;
    }
  }
  return false;
}

bool read(std::string_view text, PipelineNeed need, ReadPipeline &result,
          PipelineTextFailure &failure) {
  vorn::PipelineText tree;
  if (!readTree(text, tree, failure))
    return false;
  std::unique_ptr<vorn::OpPassManager> manager;
  // Text alone needs no passes, yet a pipeline that reads its options while building could still
  // reject them. The passes are then built just to get that error, and dropped again below.
  if (need == PipelineNeed::Passes || buildingCanFail(tree.elements)) {
    manager = std::make_unique<vorn::OpPassManager>(kRootOperation);
    vorn::PipelineTextError error;
    if (quor::failed(vorn::appendPipelineText(tree, *manager, error)))
      return fail(failure, text, std::move(error));
    if (need == PipelineNeed::Text)
      manager.reset();
  }
  ReadPipeline read;
  read.manager = std::move(manager);
  // The values are copied out of the element before tree, which holds it, is moved into the
  // result.
  if (const vorn::PipelineTextElement *named = namedPipeline(tree)) {
    read.pipeline = named->name;
    read.options = named->optionText;
    read.info = named->pipeline;
    read.record = named->options;
  } else {
    // For a list of several elements, or text in the root's anchored form, the whole text serves
    // as the name and neither info nor record is set.
    read.pipeline = std::string(text);
  }
  read.text = std::move(tree);
  // Assigned last, so a failed read leaves the caller's result as it was.
  result = std::move(read);
  return true;
}

} // namespace

bool readPipeline(std::string_view text, ReadPipeline &result, PipelineTextFailure &failure) {
  return read(text, PipelineNeed::Passes, result, failure);
}

bool readPipeline(std::string_view text, PipelineNeed need, ReadPipeline &result,
                  PipelineTextFailure &failure) {
  return read(text, need, result, failure);
}

ReadPipeline buildNamedPipeline(std::shared_ptr<const vorn::PassPipelineInfo> info,
                                std::shared_ptr<const vorn::detail::PassOptions> record,
                                std::string optionText) {
  ReadPipeline read;
  read.manager = std::make_unique<vorn::OpPassManager>(kRootOperation);
  // Builds from typed values, with no option text to parse and so no failure to return. Both
  // pointers are dereferenced here and must not be null.
  info->buildFromOptions(*read.manager, *record);
  read.pipeline = info->getPassArgument().str();
  read.options = optionText;
  // A one-element tree is put together by hand, so the result carries a tree as a parsed pipeline
  // does. The element shares info and record, which are moved into the result only afterwards.
  vorn::PipelineTextElement element;
  element.kind = vorn::PipelineTextElement::Kind::Pipeline;
  element.name = read.pipeline;
  element.optionText = std::move(optionText);
  element.pipeline = info;
  element.options = record;
  read.text.rootOp = kRootOperation;
  read.text.elements.push_back(std::move(element));
  read.info = std::move(info);
  read.record = std::move(record);
  return read;
}

std::string printPipelineRecord(std::string_view name, const vorn::detail::PassOptions &record) {
  // The stream appends to the name: for name p the result is p{, then what the record prints, then
  // }. The braces appear even when the record prints nothing.
  std::string printed(name);
  quor::raw_string_ostream os(printed);
  os << '{';
  record.print(os);
  os << '}';
  return printed;
}

namespace {

std::string canonicalText(const vorn::PipelineText &tree) {
  std::string canonical;
  quor::raw_string_ostream os(canonical);
  vorn::printPipelineText(tree, os);
  return canonical;
}

} // namespace

std::string printedPipeline(const ReadPipeline &pipeline) {
  // Prints from the typed record, not from the option text as given; without a record the tree is
  // printed instead.
  if (pipeline.info && pipeline.record)
    return printPipelineRecord(pipeline.pipeline, *pipeline.record);
  return canonicalText(pipeline.text);
}

bool printPipeline(std::string_view text, std::string &printed, PipelineTextFailure &failure) {
  vorn::PipelineText tree;
  if (!readTree(text, tree, failure))
    return false;
  // Makes the same choice as printedPipeline, straight from the tree. No pass is built, so an
  // error that only building finds is not reported here.
  const vorn::PipelineTextElement *named = namedPipeline(tree);
  printed = named && named->options ? printPipelineRecord(named->name, *named->options)
                                    : canonicalText(tree);
  return true;
}

} // namespace vgp
