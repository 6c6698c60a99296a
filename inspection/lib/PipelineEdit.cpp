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

#include <algorithm>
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

/// What reading refuses text with that nests past kMaxPipelineNesting; an
/// edit refuses a result that would, with the same words.
PipelineEditError tooDeep(size_t offset) {
  return editError(Kind::BadText,
                   "pipeline text nests deeper than " +
                       std::to_string(vorn::kMaxPipelineNesting) + " levels",
                   offset);
}

/// How many levels of nested managers `manager` holds below itself, counted
/// without recursion: a value from an edit is checked before it is printed.
size_t nestedLevels(const vorn::OpPassManager &manager) {
  std::vector<std::pair<const vorn::OpPassManager *, size_t>> pending = {{&manager, 0}};
  size_t deepest = 0;
  while (!pending.empty()) {
    auto [current, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (const vorn::OpPassManager::Entry &entry : current->getEntries())
      if (const vorn::OpPassManager *nested = entry.getNested())
        pending.emplace_back(nested, depth + 1);
  }
  return deepest;
}

/// The end of the name of pipeline text that starts at `at`: the first
/// byte of white space, a comment or punctuation.
size_t nameEnd(quor::StringRef text, size_t at) {
  auto endsName = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '#' ||
           c == ',' || c == '(' || c == ')' || c == '{' || c == '}';
  };
  while (at < text.size() && !endsName(text[at]))
    ++at;
  return at;
}

/// The `(` after the name of a nesting that starts at `at`, past white space
/// and comments: where reading marks a nesting that goes past the limit.
size_t openingParenthesis(quor::StringRef text, size_t at) {
  at = nameEnd(text, at);
  while (at < text.size() && text[at] != '(') {
    if (text[at] == '#') {
      at = text.find('\n', at);
      if (at == quor::StringRef::npos)
        return text.size();
    }
    ++at;
  }
  return at;
}

/// How many levels of nested managers `elements`, read for a manager on
/// `opName`, make below it: a nesting is one, a pipeline the levels it
/// builds. Sets `offset` to where the first element that nests deeper than
/// `budget` levels stands in `text` (npos when none does). The elements are
/// read text, which nests at most kMaxPipelineNesting deep.
size_t treeLevels(const Elements &elements, quor::StringRef opName, size_t budget,
                  quor::StringRef text, size_t &offset) {
  size_t deepest = 0;
  for (const PipelineTextElement &element : elements) {
    size_t levels = 0;
    switch (element.kind) {
    case PipelineTextElement::Kind::Nested:
      if (budget == 0 && offset == quor::StringRef::npos)
        offset = openingParenthesis(text, element.offset);
      levels = 1 + treeLevels(element.children, element.name, budget == 0 ? 0 : budget - 1, text,
                              offset);
      break;
    case PipelineTextElement::Kind::Pipeline:
      if (element.options) {
        vorn::OpPassManager built(opName);
        element.pipeline->buildFromOptions(built, *element.options);
        levels = nestedLevels(built);
        if (levels > budget && offset == quor::StringRef::npos)
          offset = element.offset;
      }
      break;
    case PipelineTextElement::Kind::Pass:
      break;
    }
    deepest = std::max(deepest, levels);
  }
  return deepest;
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
/// the step `pass` (shared with the value) in a manager on `opName` that
/// stands `depth` levels below the root.
using StepEdit = quor::function_ref<std::optional<PipelineEditError>(
    const std::shared_ptr<const vorn::Pass> &pass, quor::StringRef opName, size_t depth,
    Elements &out)>;

/// The entries of `manager`, a manager of `root` `depth` levels below it,
/// as elements of pipeline text, each picked step handed to `edit`. A value
/// nests at most kMaxPipelineNesting deep, and so does this recursion.
std::optional<PipelineEditError>
writeElements(const std::shared_ptr<const vorn::OpPassManager> &root,
              const vorn::OpPassManager &manager, size_t depth, const PickedPasses &picked,
              StepEdit edit, Elements &out) {
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested()) {
      PipelineTextElement element;
      element.kind = PipelineTextElement::Kind::Nested;
      element.name = nested->getOpName().str();
      if (std::optional<PipelineEditError> error =
              writeElements(root, *nested, depth + 1, picked, edit, element.children))
        return error;
      // A nesting without passes is no nesting, as reading has it.
      if (element.children.empty())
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
    if (std::optional<PipelineEditError> error = edit(pass, manager.getOpName(), depth, out))
      return error;
  }
  return std::nullopt;
}

/// Text to insert, read once for each operation it is inserted under.
class InsertedText {
public:
  explicit InsertedText(std::string_view text) : text(text.data(), text.size()) {}

  /// Appends the elements of the text read for a manager on `opName` that
  /// stands `depth` levels below the root; refused as reading refuses it
  /// when the text would nest the manager past kMaxPipelineNesting.
  std::optional<PipelineEditError> appendTo(quor::StringRef opName, size_t depth, Elements &out) {
    const Read *read = readFor(opName);
    if (!read)
      return badText(error);
    const size_t budget =
        depth >= vorn::kMaxPipelineNesting ? 0 : vorn::kMaxPipelineNesting - depth;
    if (read->levels > budget) {
      size_t offset = quor::StringRef::npos;
      treeLevels(read->tree.elements, opName, budget, text, offset);
      return tooDeep(offset == quor::StringRef::npos ? 0 : offset);
    }
    out.insert(out.end(), read->tree.elements.begin(), read->tree.elements.end());
    return std::nullopt;
  }

private:
  struct Read {
    vorn::PipelineText tree;
    /// The levels of nested managers the text makes (treeLevels).
    size_t levels = 0;
  };

  const Read *readFor(quor::StringRef opName) {
    for (const Read &read : reads)
      if (read.tree.rootOp == opName)
        return &read;
    Read read;
    if (quor::failed(vorn::readPipelineText(text, opName, read.tree, error)))
      return nullptr;
    size_t unused = quor::StringRef::npos;
    read.levels =
        treeLevels(read.tree.elements, opName, vorn::kMaxPipelineNesting, text, unused);
    reads.push_back(std::move(read));
    return &reads.back();
  }

  quor::StringRef text;
  // A pipeline nests a few operations deep: a list searched in order.
  std::vector<Read> reads;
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
  auto neverCalled = [](const std::shared_ptr<const vorn::Pass> &, quor::StringRef, size_t,
                        Elements &) -> std::optional<PipelineEditError> { return std::nullopt; };
  (void)writeElements(root, *root, 0, PickedPasses(), neverCalled, tree.elements);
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
          writeElements(root, *root, 0, picked.value(), edit, tree.elements))
    return *error;
  auto manager = std::make_unique<vorn::OpPassManager>(root->getOpName());
  vorn::PipelineTextError error;
  // Only a pipeline of the inserted text that reads its options as it builds
  // can fail here; its error points into that text.
  if (quor::failed(vorn::appendPipelineText(tree, *manager, error)))
    return badText(std::move(error));
  // Such a pipeline nests only as it builds, so only the result shows how
  // deep it went.
  if (nestedLevels(*manager) > vorn::kMaxPipelineNesting)
    return tooDeep(0);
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
                    size_t depth, Elements &out) -> std::optional<PipelineEditError> {
                  if (placement == Placement::After)
                    out.push_back(passElement(pass));
                  if (std::optional<PipelineEditError> error =
                          inserted.appendTo(opName, depth, out))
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

namespace {

/// The operation that `text`, refused on the root as one anchored form on
/// another operation (`error`), is anchored on; empty for any other refusal.
std::string otherAnchor(quor::StringRef text, const vorn::PipelineTextError &error) {
  if (error.kind != vorn::PipelineTextError::Kind::WrongAnchor)
    return std::string();
  return text.substr(error.offset, nameEnd(text, error.offset) - error.offset).str();
}

} // namespace

EditResult<EditablePipeline> EditablePipeline::read(std::string_view text) {
  ReadPipeline pipeline;
  PipelineTextFailure failure;
  if (readPipeline(text, pipeline, failure))
    return EditablePipeline(std::move(pipeline.manager));
  // print() writes a value on another operation as that operation's
  // anchored form, so such a form reads as a value on its operation.
  const quor::StringRef whole(text.data(), text.size());
  vorn::PipelineText tree;
  vorn::PipelineTextError refusal;
  if (quor::failed(vorn::readPipelineText(whole, kRootOperation, tree, refusal))) {
    const std::string anchor = otherAnchor(whole, refusal);
    if (!anchor.empty()) {
      auto manager = std::make_unique<vorn::OpPassManager>(anchor);
      vorn::PipelineTextError error;
      if (quor::succeeded(vorn::readPipelineTextInto(whole, *manager, error)))
        return EditablePipeline(std::move(manager));
      PipelineEditError refused = badText(std::move(error));
      refused.place = quor::cl::positionInText(whole, refused.offset);
      return refused;
    }
  }
  PipelineEditError error = editError(Kind::BadText, std::move(failure.message), failure.column);
  error.place = failure.place;
  return error;
}

EditResult<EditablePipeline>
EditablePipeline::without(const std::vector<StepSelector> &selectors) const {
  return editSteps(built, selectors,
                   [](const std::shared_ptr<const vorn::Pass> &, quor::StringRef, size_t,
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
                   [&](const std::shared_ptr<const vorn::Pass> &pass, quor::StringRef, size_t,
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
