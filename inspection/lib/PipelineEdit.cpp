//===- PipelineEdit.cpp - A built pipeline as a value that edits return ---===//
//
// Every edit goes through pipeline text as a tree: the value's manager is
// turned into nestings and passes (sharing its passes), the picked steps are
// replaced by what the edit puts there, and appendPipelineText builds the
// tree into a fresh manager. A selector picks passes, found by their step
// numbers once, before the tree is written.
//
//===----------------------------------------------------------------------===//
#include "inspection/PipelineEdit.h"

#include "inspection/PipelineReading.h"

#include "quor/ArrayRef.h"
#include "quor/CommandLine.h"
#include "quor/EditDistance.h"
#include "quor/StringRef.h"
#include "quor/function_ref.h"
#include "quor/raw_ostream.h"

#include <unordered_set>

namespace vgp {

namespace {

using Kind = PipelineEditError::Kind;
using vorn::PipelineTextElement;
using Elements = std::vector<PipelineTextElement>;

constexpr const char *kRootOperation = "builtin.module";

PipelineEditError editError(Kind kind, std::string message, size_t offset = 0) {
  PipelineEditError error;
  error.kind = kind;
  error.message = std::move(message);
  error.offset = offset;
  return error;
}

PipelineEditError badText(vorn::PipelineTextError error) {
  return editError(Kind::BadText, std::move(error.message), error.offset);
}

std::string inQuotes(quor::StringRef text) {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printQuoted(os, text);
  os.flush();
  return out;
}

using PickedPasses = std::unordered_set<const vorn::Pass *>;

PipelineEditError stepOutOfRange(size_t number, size_t count) {
  std::string message = "step " + std::to_string(number) + " is out of range: ";
  if (count == 0)
    message += "the pipeline has no steps";
  else if (count == 1)
    message += "the pipeline has one step, step 1";
  else
    message += "the pipeline has steps 1 to " + std::to_string(count);
  return editError(Kind::StepOutOfRange, std::move(message));
}

/// Every pass of `manager` in the order of its steps: depth-first, as
/// collectSteps numbers them.
void passesInStepOrder(const vorn::OpPassManager &manager, std::vector<const vorn::Pass *> &out) {
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested())
      passesInStepOrder(*nested, out);
    else
      out.push_back(entry.getPass());
  }
}

PipelineEditError unknownPass(const std::string &name,
                              const std::vector<const vorn::Pass *> &passes) {
  std::vector<quor::StringRef> names;
  for (const vorn::Pass *pass : passes) {
    quor::StringRef passName = pass->getArgument();
    bool seen = false;
    for (quor::StringRef known : names)
      seen = seen || known == passName;
    if (!seen)
      names.push_back(passName);
  }
  std::string message = "pass " + inQuotes(name) + " is not in the pipeline";
  size_t found =
      quor::findNearMiss(name, quor::ArrayRef<quor::StringRef>(names), quor::nearMissLimit(name));
  if (found != quor::StringRef::npos)
    message += "; did you mean '" + names[found].str() + "'?";
  return editError(Kind::UnknownPass, std::move(message));
}

/// The passes of the steps that `selectors` pick.
EditResult<PickedPasses> pickSteps(const vorn::OpPassManager &manager,
                                   const std::vector<StepSelector> &selectors) {
  std::vector<const vorn::Pass *> passes;
  passesInStepOrder(manager, passes);
  PickedPasses picked;
  for (const StepSelector &selector : selectors) {
    if (selector.picksByNumber()) {
      const size_t number = selector.number();
      if (number == 0 || number > passes.size())
        return stepOutOfRange(number, passes.size());
      picked.insert(passes[number - 1]);
      continue;
    }
    bool found = false;
    for (const vorn::Pass *pass : passes) {
      if (pass->getArgument() == selector.passName()) {
        picked.insert(pass);
        found = true;
      }
    }
    if (!found)
      return unknownPass(selector.passName(), passes);
  }
  return picked;
}

PipelineTextElement passElement(std::shared_ptr<const vorn::Pass> pass) {
  PipelineTextElement element;
  element.kind = PipelineTextElement::Kind::Pass;
  element.name = pass->getArgument().str();
  element.pass = std::move(pass);
  return element;
}

/// What an edit puts in the place of a picked step: appends to `out`, for
/// the step `pass` (shared with the value) in a manager on `opName`.
using StepEdit = quor::function_ref<std::optional<PipelineEditError>(
    const std::shared_ptr<const vorn::Pass> &pass, quor::StringRef opName, Elements &out)>;

/// The entries of `manager`, a manager of `root`, as elements of pipeline
/// text, each picked step handed to `edit`.
std::optional<PipelineEditError>
writeElements(const std::shared_ptr<const vorn::OpPassManager> &root,
              const vorn::OpPassManager &manager, const PickedPasses &picked, StepEdit edit,
              Elements &out) {
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested()) {
      PipelineTextElement element;
      element.kind = PipelineTextElement::Kind::Nested;
      element.name = nested->getOpName().str();
      if (std::optional<PipelineEditError> error =
              writeElements(root, *nested, picked, edit, element.children))
        return error;
      // A nesting goes with the last of its passes; one that was empty all
      // along stays.
      if (element.children.empty() && !nested->empty())
        continue;
      out.push_back(std::move(element));
      continue;
    }
    // Shares the pass, and keeps the whole manager alive with it.
    std::shared_ptr<const vorn::Pass> pass(root, entry.getPass());
    if (picked.count(entry.getPass()) == 0) {
      out.push_back(passElement(std::move(pass)));
      continue;
    }
    if (std::optional<PipelineEditError> error = edit(pass, manager.getOpName(), out))
      return error;
  }
  return std::nullopt;
}

/// Text to insert, read once for each operation it is inserted under.
class InsertedText {
public:
  explicit InsertedText(std::string_view text) : text(text.data(), text.size()) {}

  /// Appends the elements of the text read for a manager on `opName`.
  std::optional<PipelineEditError> appendTo(quor::StringRef opName, Elements &out) {
    const vorn::PipelineText *tree = readFor(opName);
    if (!tree)
      return badText(error);
    out.insert(out.end(), tree->elements.begin(), tree->elements.end());
    return std::nullopt;
  }

private:
  const vorn::PipelineText *readFor(quor::StringRef opName) {
    for (const vorn::PipelineText &tree : reads)
      if (tree.rootOp == opName)
        return &tree;
    vorn::PipelineText tree;
    if (quor::failed(vorn::readPipelineText(text, opName, tree, error)))
      return nullptr;
    reads.push_back(std::move(tree));
    return &reads.back();
  }

  quor::StringRef text;
  // A pipeline nests a few operations deep: a list searched in order.
  std::vector<vorn::PipelineText> reads;
  vorn::PipelineTextError error;
};

std::shared_ptr<const vorn::OpPassManager> emptyManager() {
  return std::make_shared<const vorn::OpPassManager>(kRootOperation);
}

/// A manager that `manager` does not own: for a tree written only to be
/// appended at once.
std::shared_ptr<const vorn::OpPassManager> borrowed(const vorn::OpPassManager &manager) {
  return std::shared_ptr<const vorn::OpPassManager>(std::shared_ptr<const vorn::OpPassManager>(),
                                                    &manager);
}

/// The whole of `root` as pipeline text; picks no step, so it cannot fail.
vorn::PipelineText writeTree(const std::shared_ptr<const vorn::OpPassManager> &root) {
  vorn::PipelineText tree;
  tree.rootOp = root->getOpName().str();
  tree.anchored = true;
  auto neverCalled = [](const std::shared_ptr<const vorn::Pass> &, quor::StringRef,
                        Elements &) -> std::optional<PipelineEditError> { return std::nullopt; };
  (void)writeElements(root, *root, PickedPasses(), neverCalled, tree.elements);
  return tree;
}

/// The one way every edit is made: the steps of `root` that `selectors`
/// pick handed to `edit`, the rest kept, all built into a fresh manager.
EditResult<EditablePipeline> editSteps(const std::shared_ptr<const vorn::OpPassManager> &root,
                                       const std::vector<StepSelector> &selectors, StepEdit edit) {
  EditResult<PickedPasses> picked = pickSteps(*root, selectors);
  if (!picked)
    return picked.error();
  vorn::PipelineText tree;
  tree.rootOp = root->getOpName().str();
  tree.anchored = true;
  if (std::optional<PipelineEditError> error =
          writeElements(root, *root, picked.value(), edit, tree.elements))
    return *error;
  auto manager = std::make_unique<vorn::OpPassManager>(root->getOpName());
  vorn::PipelineTextError error;
  // Only a pipeline of the inserted text that reads its options as it builds
  // can fail here; its error points into that text.
  if (quor::failed(vorn::appendPipelineText(tree, *manager, error)))
    return badText(std::move(error));
  return EditablePipeline(std::move(manager));
}

/// Where text goes with respect to each picked step.
enum class Placement { Before, After, Instead };

EditResult<EditablePipeline> placeText(const std::shared_ptr<const vorn::OpPassManager> &root,
                                       const StepSelector &selector, std::string_view text,
                                       Placement placement) {
  InsertedText inserted(text);
  EditResult<EditablePipeline> edited =
      editSteps(root, {selector},
                [&](const std::shared_ptr<const vorn::Pass> &pass, quor::StringRef opName,
                    Elements &out) -> std::optional<PipelineEditError> {
                  if (placement == Placement::After)
                    out.push_back(passElement(pass));
                  if (std::optional<PipelineEditError> error = inserted.appendTo(opName, out))
                    return error;
                  if (placement == Placement::Before)
                    out.push_back(passElement(pass));
                  return std::nullopt;
                });
  if (edited.ok() || edited.error().kind != Kind::BadText)
    return edited;
  PipelineEditError error = edited.error();
  error.place = quor::cl::positionInText(quor::StringRef(text.data(), text.size()), error.offset);
  return error;
}

} // namespace

EditablePipeline::EditablePipeline() : built(emptyManager()) {}

EditablePipeline::EditablePipeline(std::unique_ptr<vorn::OpPassManager> manager)
    : built(manager ? std::shared_ptr<const vorn::OpPassManager>(std::move(manager))
                    : emptyManager()) {}

EditablePipeline EditablePipeline::copyOf(const vorn::OpPassManager &manager) {
  auto copy = std::make_unique<vorn::OpPassManager>(manager.getOpName());
  vorn::PipelineTextError error;
  // A tree of passes and nestings only: appending cannot fail.
  (void)vorn::appendPipelineText(writeTree(borrowed(manager)), *copy, error);
  return EditablePipeline(std::move(copy));
}

EditResult<EditablePipeline> EditablePipeline::read(std::string_view text) {
  ReadPipeline pipeline;
  PipelineTextFailure failure;
  if (!readPipeline(text, pipeline, failure)) {
    PipelineEditError error = editError(Kind::BadText, std::move(failure.message), failure.column);
    error.place = failure.place;
    return error;
  }
  return EditablePipeline(std::move(pipeline.manager));
}

EditResult<EditablePipeline>
EditablePipeline::without(const std::vector<StepSelector> &selectors) const {
  return editSteps(built, selectors,
                   [](const std::shared_ptr<const vorn::Pass> &, quor::StringRef,
                      Elements &) -> std::optional<PipelineEditError> { return std::nullopt; });
}

EditResult<EditablePipeline> EditablePipeline::insertBefore(const StepSelector &selector,
                                                            std::string_view text) const {
  return placeText(built, selector, text, Placement::Before);
}

EditResult<EditablePipeline> EditablePipeline::insertAfter(const StepSelector &selector,
                                                           std::string_view text) const {
  return placeText(built, selector, text, Placement::After);
}

EditResult<EditablePipeline> EditablePipeline::replace(const StepSelector &selector,
                                                       std::string_view text) const {
  return placeText(built, selector, text, Placement::Instead);
}

EditResult<EditablePipeline>
EditablePipeline::withFields(const StepSelector &selector,
                             const std::vector<FieldSetting> &settings) const {
  return editSteps(built, {selector},
                   [&](const std::shared_ptr<const vorn::Pass> &pass, quor::StringRef,
                       Elements &out) -> std::optional<PipelineEditError> {
                     EditResult<std::shared_ptr<const vorn::Pass>> edited =
                         withPassFields(*pass, settings);
                     if (!edited)
                       return edited.error();
                     out.push_back(passElement(std::move(edited).value()));
                     return std::nullopt;
                   });
}

vorn::PipelineText EditablePipeline::text() const { return writeTree(built); }

std::string EditablePipeline::print() const {
  std::string printed;
  quor::raw_string_ostream os(printed);
  vorn::printPipelineText(text(), os);
  os.flush();
  return printed;
}

std::optional<PipelineEditError> EditablePipeline::appendTo(vorn::OpPassManager &manager) const {
  if (manager.getOpName() != built->getOpName())
    return editError(Kind::WrongAnchor, "the pipeline is anchored on " +
                                            inQuotes(built->getOpName()) + " but runs on " +
                                            inQuotes(manager.getOpName()));
  vorn::PipelineTextError error;
  // A tree of passes and nestings only: appending cannot fail.
  (void)vorn::appendPipelineText(writeTree(built), manager, error);
  return std::nullopt;
}

const char *editErrorKindName(PipelineEditError::Kind kind) {
  using Kind = PipelineEditError::Kind;
  switch (kind) {
  case Kind::StepOutOfRange:
    return "step-out-of-range";
  case Kind::UnknownPass:
    return "unknown-pass";
  case Kind::BadText:
    return "bad-text";
  case Kind::UnknownField:
    return "unknown-field";
  case Kind::BadFieldValue:
    return "bad-field-value";
  case Kind::WrongValueType:
    return "wrong-value-type";
  case Kind::UnregisteredPass:
    return "unregistered-pass";
  case Kind::WrongAnchor:
    break;
  }
  return "wrong-anchor";
}

} // namespace vgp
