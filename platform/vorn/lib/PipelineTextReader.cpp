//===- PipelineTextReader.cpp - Reading pipeline text ---------------------===//
//
// One reader checks the text and hands each element, resolved and with its
// options read, to a sink: one sink grows a tree, the other fills a scratch
// manager directly, so that reading straight into a manager costs no tree.
//
//===----------------------------------------------------------------------===//
#include "vorn/PipelineText.h"

#include "OptionTextScanner.h"
#include "PipelineTextBytes.h"
#include "quor/CommandLine.h"
#include "quor/EditDistance.h"
#include "quor/SmallVector.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

using quor::LogicalResult;
using quor::StringRef;

namespace vorn {

namespace {

using ErrorKind = PipelineTextError::Kind;

using detail::endsPipelineName;
using detail::skipSpaceAndComments;

/// How many levels of nested managers `manager` holds below itself.
size_t nestedLevels(const OpPassManager &manager) {
  size_t deepest = 0;
  for (const OpPassManager::Entry &entry : manager.getEntries())
    if (const OpPassManager *nested = entry.getNested())
      deepest = std::max(deepest, 1 + nestedLevels(*nested));
  return deepest;
}

/// Receives the elements of a text in order, as the reader accepts them.
class ElementSink {
public:
  virtual ~ElementSink() = default;
  virtual void beginNested(StringRef opName, size_t offset) = 0;
  virtual void endNested() = 0;
  /// The elements so far, read as the root's own anchored form on
  /// `opName`, were the first element of the root instead: they become the
  /// elements of that nested element.
  virtual void wrapRootElements(StringRef opName, size_t offset) = 0;
  virtual void addPass(std::unique_ptr<Pass> pass, StringRef name, size_t offset,
                       StringRef optionText) = 0;
  /// `options` is null for a pipeline without a typed path. Sets `levels` to
  /// how many levels of nested managers the pipeline brings (0 for a
  /// pipeline without a typed path, whose text its builder reads only when
  /// it is appended). May refuse the element, setting `error`.
  virtual LogicalResult addPipeline(std::shared_ptr<const PassPipelineInfo> pipeline,
                                    OwnedPassOptions options, StringRef name, size_t offset,
                                    StringRef optionText, size_t &levels,
                                    PipelineTextError &error) = 0;
};

/// The kind of a refusal of option text: an unknown option's name is a name
/// for something that does not exist, as an unknown pass's is.
ErrorKind optionErrorKind(std::string_view message) {
  const bool unknown =
      message.substr(0, detail::kUnknownOptionPhrase.size()) == detail::kUnknownOptionPhrase ||
      (message.size() >= detail::kNoOptionsPhrase.size() &&
       message.substr(message.size() - detail::kNoOptionsPhrase.size()) ==
           detail::kNoOptionsPhrase);
  return unknown ? ErrorKind::UnknownName : ErrorKind::BadOption;
}

/// Appends pipelines to a manager; the one way both sinks expand a pipeline.
LogicalResult expandPipeline(const PassPipelineInfo &pipeline, const detail::PassOptions *options,
                             OpPassManager &manager, size_t offset, StringRef optionText,
                             PipelineTextError &error) {
  if (options) {
    pipeline.buildFromOptions(manager, *options);
    return quor::success();
  }
  return pipeline.addToPipeline(manager, optionText, [&](const quor::Twine &message) {
    error.message = message.str();
    error.kind = optionErrorKind(error.message);
    error.offset = offset;
    return quor::failure();
  });
}

/// The longest text a message suggests in full: as much as it quotes.
constexpr size_t kLongestSuggestedForm = 64;

std::string describeTooDeep() {
  return "pipeline text nests deeper than " + std::to_string(kMaxPipelineNesting) + " levels";
}

class Reader {
public:
  Reader(StringRef text, StringRef rootOp, ElementSink &sink, PipelineTextError &error)
      : text(text), rootOp(rootOp), sink(sink), error(error) {}

  LogicalResult read() {
    skipSpace();
    rootStart = pos;
    const StringRef opName = scanName();
    skipSpace();
    const bool opensNested = !opName.empty() && pos < text.size() && text[pos] == '(';
    if (!opensNested || opName != rootOp) {
      pos = rootStart;
      size_t formEnd = 0;
      if (opensNested && isOneAnchoredForm(rootStart, &formEnd)) {
        std::string message;
        quor::raw_string_ostream os(message);
        os << "the pipeline is anchored on ";
        quor::cl::printQuoted(os, opName);
        os << " but runs on ";
        quor::cl::printQuoted(os, rootOp);
        // What runs it on each such operation: the form inside the root's,
        // written out when it is short and shows as it is.
        const StringRef form = text.substr(rootStart, formEnd - rootStart);
        const std::string wrapped = rootOp.str() + "(" + form.str() + ")";
        std::string quoted;
        quor::raw_string_ostream quoting(quoted);
        quor::cl::printQuoted(quoting, wrapped);
        quoting.flush();
        os << "; to run it on each such operation, write ";
        if (wrapped.size() <= kLongestSuggestedForm && quoted == "'" + wrapped + "'")
          os << quoted;
        else
          quor::cl::printQuoted(os, rootOp.str() + "(...)");
        os.flush();
        return fail(ErrorKind::WrongAnchor, rootStart, message);
      }
      rootForm = RootForm::Elements;
      return readElements(0, StringRef::npos);
    }
    // `rootOp(` may open the root's own anchored form or the first of a list
    // of elements, which only the end of the form tells. It is read as the
    // root's form, with its elements on level 0, and taken for a nested
    // element if more follows.
    rootForm = RootForm::Candidate;
    const size_t open = pos++;
    if (failed(readElements(0, open)))
      return quor::failure();
    skipSpace();
    size_t after = pos;
    if (after < text.size() && text[after] == ',')
      after = skipSpaceAndComments(text, after + 1);
    if (after == text.size()) {
      pos = after;
      anchored = true;
      return quor::success();
    }
    rootForm = RootForm::Elements;
    sink.wrapRootElements(opName, rootStart);
    return readElements(0, StringRef::npos, /*firstElementRead=*/true);
  }

  /// Whether the text read was one anchored form on the root.
  bool readAnchored() const { return anchored; }

private:
  /// What the text is known to be: the elements of the root, or perhaps its
  /// own anchored form while the first element is being read.
  enum class RootForm { Elements, Candidate };

  void skipSpace() { pos = skipSpaceAndComments(text, pos); }

  StringRef scanName() {
    // On locals: stored through the member at each byte, the position
    // would cost a store per byte of every name.
    const size_t start = pos;
    const char *data = text.data();
    const size_t size = text.size();
    size_t at = start;
    while (at < size && !endsPipelineName(data[at]))
      ++at;
    pos = at;
    return text.substr(start, at - start);
  }

  LogicalResult fail(ErrorKind kind, size_t offset, std::string message) {
    error.kind = kind;
    error.offset = offset;
    error.message = std::move(message);
    return quor::failure();
  }

  /// Nesting counts the levels of nested managers below the root: an
  /// `OPNAME(` is one, the root's own anchored form none, and a pipeline as
  /// many as it brings. `levels` is the deepest level that the element at
  /// `offset` makes, counted as if the text were the root's anchored form.
  LogicalResult checkNesting(size_t levels, size_t offset) {
    const bool tooDeep =
        levels > kMaxPipelineNesting ||
        (levels == kMaxPipelineNesting && rootForm == RootForm::Candidate && !wholeTextAnchored());
    if (tooDeep)
      return fail(ErrorKind::Syntax, offset, describeTooDeep());
    return quor::success();
  }

  /// Whether the whole text is the root's anchored form, found by a look
  /// ahead; asked only where the answer decides the nesting.
  bool wholeTextAnchored() {
    if (!anchoredLookedUp) {
      anchoredByLookAhead = isOneAnchoredForm(rootStart);
      anchoredLookedUp = true;
    }
    return anchoredByLookAhead;
  }

  /// Whether the text from `at` is exactly one `OPNAME(...)`, with at most
  /// a trailing comma, looked at without reading it. Malformed text may
  /// answer either way: the reading that follows refuses it.
  bool isOneAnchoredForm(size_t at, size_t *formEnd = nullptr) const {
    const size_t start = at;
    while (at < text.size() && !endsPipelineName(text[at]))
      ++at;
    if (at == start)
      return false;
    at = skipSpaceAndComments(text, at);
    if (at == text.size() || text[at] != '(')
      return false;
    size_t depth = 0;
    for (; at < text.size(); ++at) {
      char c = text[at];
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0)
          break;
      } else if (c == '{') {
        ++at;
        if (detail::scanPiece(text, at, detail::StopAt::GroupEnd))
          return false;
      } else if (c == '#') {
        at = text.find('\n', at);
        if (at == StringRef::npos)
          return false;
      }
    }
    if (at == text.size())
      return false;
    if (formEnd)
      *formEnd = at + 1;
    at = skipSpaceAndComments(text, at + 1);
    if (at < text.size() && text[at] == ',')
      at = skipSpaceAndComments(text, at + 1);
    return at == text.size();
  }

  /// Reads elements up to the end of the text (`open` npos) or up to and
  /// including the ')' that closes the '(' at `open`; with
  /// `firstElementRead`, from just after the first of them.
  LogicalResult readElements(size_t depth, size_t open, bool firstElementRead = false) {
    const bool nested = open != StringRef::npos;
    if (!firstElementRead) {
      skipSpace();
      if (nested && pos < text.size() && text[pos] == ')') {
        ++pos;
        return quor::success();
      }
    }
    while (true) {
      if (!firstElementRead && failed(readElement(depth)))
        return quor::failure();
      firstElementRead = false;
      skipSpace();
      if (pos == text.size()) {
        if (nested)
          return fail(ErrorKind::Syntax, open, "unbalanced '(': no matching ')'");
        return quor::success();
      }
      char c = text[pos];
      if (c == ',') {
        ++pos;
        skipSpace();
        // A comma may follow the last element of a list.
        if (pos == text.size()) {
          if (nested)
            return fail(ErrorKind::Syntax, open, "unbalanced '(': no matching ')'");
          return quor::success();
        }
        if (nested && text[pos] == ')') {
          ++pos;
          return quor::success();
        }
        continue;
      }
      if (c == ')') {
        if (!nested)
          return fail(ErrorKind::Syntax, pos, "unbalanced ')': no matching '('");
        ++pos;
        return quor::success();
      }
      if (nested)
        return fail(ErrorKind::Syntax, pos, "expected ',' or ')' after the element");
      return fail(ErrorKind::Syntax, pos,
                  "unexpected text after the pipeline element; separate elements with ','");
    }
  }

  LogicalResult readElement(size_t depth) {
    size_t nameStart = pos;
    StringRef name = scanName();
    if (name.empty())
      return fail(ErrorKind::Syntax, nameStart, "expected a pipeline name or pass name");
    size_t afterName = pos;
    skipSpace();
    if (pos < text.size() && text[pos] == '(') {
      if (failed(checkNesting(depth + 1, pos)))
        return quor::failure();
      size_t open = pos++;
      sink.beginNested(name, nameStart);
      if (failed(readElements(depth + 1, open)))
        return quor::failure();
      sink.endNested();
      return quor::success();
    }
    StringRef optionText = text.substr(afterName, 0);
    const PassInfo *info = lookupPassInfo(name);
    if (pos < text.size() && text[pos] == '{') {
      size_t optionsStart = ++pos;
      // Most option text is read straight into a pass's record, which finds
      // the end of the group as it goes; what it declines is delimited
      // first and read as below, which says what is wrong.
      if (info) {
        size_t groupEnd = 0;
        if (std::unique_ptr<Pass> pass =
                info->createPassFromGroup(text.substr(optionsStart), groupEnd)) {
          pos = optionsStart + groupEnd + 1; // past the closing brace
          sink.addPass(std::move(pass), name, nameStart, text.substr(optionsStart, groupEnd));
          return quor::success();
        }
      }
      if (detail::ScanError scanError = detail::scanPiece(text, pos, detail::StopAt::GroupEnd))
        return fail(ErrorKind::Syntax, scanError.offset, scanError.describe());
      optionText = text.substr(optionsStart, pos - optionsStart);
      ++pos; // past the closing brace
    } else {
      pos = afterName;
    }
    return resolve(info, name, nameStart, optionText, depth);
  }

  /// Builds the element `name` with its option text: the pass `info` (the
  /// registry's pass of that name, looked up once by the caller), else the
  /// pipeline of that name.
  LogicalResult resolve(const PassInfo *info, StringRef name, size_t nameStart,
                        StringRef optionText, size_t depth) {
    const size_t optionsStart = static_cast<size_t>(optionText.data() - text.data());
    quor::cl::TextError optionError;
    if (info) {
      std::unique_ptr<Pass> pass = info->createPass(optionText, optionError);
      if (!pass) {
        const ErrorKind kind = optionErrorKind(optionError.message);
        return fail(kind, optionsStart + optionError.offset, std::move(optionError.message));
      }
      sink.addPass(std::move(pass), name, nameStart, optionText);
      return quor::success();
    }
    if (std::shared_ptr<const PassPipelineInfo> pipeline = PassPipelineInfo::lookup(name)) {
      OwnedPassOptions options = pipeline->createDefaultOptions();
      if (options && failed(options->parseFromString(optionText, optionError))) {
        const ErrorKind kind = optionErrorKind(optionError.message);
        return fail(kind, optionsStart + optionError.offset, std::move(optionError.message));
      }
      size_t levels = 0;
      if (failed(sink.addPipeline(std::move(pipeline), std::move(options), name, nameStart,
                                  optionText, levels, error)))
        return quor::failure();
      return levels == 0 ? quor::success() : checkNesting(depth + levels, nameStart);
    }
    return fail(ErrorKind::UnknownName, nameStart, describeUnknownName(name));
  }

  /// "did you mean" looks over passes and pipelines alike.
  static std::string describeUnknownName(StringRef name) {
    std::vector<std::shared_ptr<const PassPipelineInfo>> pipelines = PassPipelineInfo::getAll();
    std::vector<StringRef> candidates;
    for (const PassInfo &info : passInfos())
      candidates.push_back(info.getName());
    for (const auto &pipeline : pipelines)
      candidates.push_back(pipeline->getPassArgument());
    std::string message;
    quor::raw_string_ostream os(message);
    os << "unknown pass or pipeline ";
    quor::cl::printQuoted(os, name);
    size_t found =
        quor::findNearMiss(name, quor::ArrayRef<StringRef>(candidates), quor::nearMissLimit(name));
    if (found != StringRef::npos)
      os << "; did you mean '" << candidates[found] << "'?";
    os.flush();
    return message;
  }

  StringRef text;
  StringRef rootOp;
  ElementSink &sink;
  PipelineTextError &error;
  size_t pos = 0;
  size_t rootStart = 0;
  RootForm rootForm = RootForm::Elements;
  bool anchored = false;
  bool anchoredLookedUp = false;
  bool anchoredByLookAhead = false;
};

/// Grows the tree of a PipelineText. A pipeline named again with the same
/// option text shares the record read the first time: records are large
/// beside the text that names them.
class TreeSink final : public ElementSink {
public:
  TreeSink(std::vector<PipelineTextElement> &root, StringRef rootOp) : root(root), rootOp(rootOp) {
    levels.push_back(&root);
  }

  void beginNested(StringRef opName, size_t offset) override {
    PipelineTextElement &element = add(PipelineTextElement::Kind::Nested, opName, offset);
    levels.push_back(&element.children);
  }
  void endNested() override {
    levels.pop_back();
    // A nesting without elements is no nesting.
    std::vector<PipelineTextElement> &elements = *levels.back();
    if (elements.back().children.empty())
      elements.pop_back();
  }
  void wrapRootElements(StringRef opName, size_t offset) override {
    if (root.empty())
      return;
    std::vector<PipelineTextElement> children = std::move(root);
    root.clear();
    add(PipelineTextElement::Kind::Nested, opName, offset).children = std::move(children);
  }
  void addPass(std::unique_ptr<Pass> pass, StringRef name, size_t offset,
               StringRef optionText) override {
    PipelineTextElement &element = add(PipelineTextElement::Kind::Pass, name, offset);
    element.optionText = optionText.str();
    element.pass = std::move(pass);
  }
  LogicalResult addPipeline(std::shared_ptr<const PassPipelineInfo> pipeline,
                            OwnedPassOptions options, StringRef name, size_t offset,
                            StringRef optionText, size_t &nestedLevelsOut,
                            PipelineTextError &) override {
    PipelineTextElement &element = add(PipelineTextElement::Kind::Pipeline, name, offset);
    element.optionText = optionText.str();
    if (options) {
      ReadRecord &read = records[{pipeline.get(), element.optionText}];
      if (!read.record) {
        OpPassManager built(rootOp);
        pipeline->buildFromOptions(built, *options);
        read.levels = nestedLevels(built);
        read.record = std::move(options);
      }
      element.options = read.record;
      nestedLevelsOut = read.levels;
    }
    element.pipeline = std::move(pipeline);
    return quor::success();
  }

private:
  struct ReadRecord {
    std::shared_ptr<const detail::PassOptions> record;
    size_t levels = 0;
  };

  PipelineTextElement &add(PipelineTextElement::Kind kind, StringRef name, size_t offset) {
    PipelineTextElement &element = levels.back()->emplace_back();
    element.kind = kind;
    element.name = name.str();
    element.offset = offset;
    return element;
  }

  std::vector<PipelineTextElement> &root;
  StringRef rootOp;
  // Real pipelines nest a few levels deep: the stack needs no heap block.
  quor::SmallVector<std::vector<PipelineTextElement> *, 8> levels;
  std::map<std::pair<const PassPipelineInfo *, std::string>, ReadRecord> records;
};

/// Fills a manager as the elements come.
class ManagerSink final : public ElementSink {
public:
  explicit ManagerSink(OpPassManager &root) : root(root) { managers.push_back(&root); }

  void beginNested(StringRef opName, size_t) override {
    managers.push_back(&managers.back()->nest(opName));
  }
  void endNested() override {
    managers.pop_back();
    managers.back()->dropEmptyLastNesting();
  }
  void wrapRootElements(StringRef opName, size_t) override {
    OpPassManager elements = std::move(root);
    root = OpPassManager(elements.getOpName());
    root.nest(opName).append(std::move(elements));
    root.dropEmptyLastNesting();
  }
  void addPass(std::unique_ptr<Pass> pass, StringRef, size_t, StringRef) override {
    managers.back()->addPass(std::move(pass));
  }
  LogicalResult addPipeline(std::shared_ptr<const PassPipelineInfo> pipeline,
                            OwnedPassOptions options, StringRef, size_t offset,
                            StringRef optionText, size_t &levels,
                            PipelineTextError &error) override {
    OpPassManager &manager = *managers.back();
    OpPassManager expanded(manager.getOpName());
    if (failed(expandPipeline(*pipeline, options.get(), expanded, offset, optionText, error)))
      return quor::failure();
    // As the tree counts them: a pipeline without a typed path is read, and
    // nests, only when it is appended.
    levels = options ? nestedLevels(expanded) : 0;
    manager.append(std::move(expanded));
    return quor::success();
  }

private:
  OpPassManager &root;
  quor::SmallVector<OpPassManager *, 8> managers;
};

void locate(PipelineTextError &error, StringRef text) {
  const quor::cl::TextPosition position = quor::cl::positionInText(text, error.offset);
  error.line = position.line;
  error.column = position.column;
}

LogicalResult appendElements(const std::vector<PipelineTextElement> &elements,
                             OpPassManager &manager, PipelineTextError &error) {
  // The entries before the last are complete as each element is appended:
  // their nested managers give back the room they made for more entries,
  // which for text of many small nestings is most of what they hold.
  size_t settled = manager.empty() ? 0 : manager.getEntries().size() - 1;
  auto settle = [&] {
    const size_t complete = manager.empty() ? 0 : manager.getEntries().size() - 1;
    if (complete > settled)
      manager.releaseSpareRoom(settled, complete);
    settled = std::max(settled, complete);
  };
  for (const PipelineTextElement &element : elements) {
    settle();
    switch (element.kind) {
    case PipelineTextElement::Kind::Nested:
      if (failed(appendElements(element.children, manager.nest(element.name), error)))
        return quor::failure();
      // Its elements may build no pass (a pipeline that builds none).
      manager.dropEmptyLastNesting();
      break;
    case PipelineTextElement::Kind::Pass:
      manager.addPass(element.pass->clone());
      break;
    case PipelineTextElement::Kind::Pipeline:
      if (failed(expandPipeline(*element.pipeline, element.options.get(), manager, element.offset,
                                element.optionText, error)))
        return quor::failure();
      break;
    }
  }
  return quor::success();
}

} // namespace

LogicalResult readPipelineText(StringRef text, StringRef rootOp, PipelineText &out,
                               PipelineTextError &error) {
  PipelineText result;
  result.rootOp = rootOp.str();
  TreeSink sink(result.elements, rootOp);
  Reader reader(text, rootOp, sink, error);
  if (failed(reader.read())) {
    locate(error, text);
    out = PipelineText();
    return quor::failure();
  }
  result.anchored = reader.readAnchored();
  out = std::move(result);
  return quor::success();
}

LogicalResult appendPipelineText(const PipelineText &text, OpPassManager &manager,
                                 PipelineTextError &error) {
  OpPassManager scratch(manager.getOpName());
  if (failed(appendElements(text.elements, scratch, error)))
    return quor::failure();
  manager.append(std::move(scratch));
  return quor::success();
}

LogicalResult readPipelineTextInto(StringRef text, OpPassManager &manager,
                                   PipelineTextError &error) {
  OpPassManager scratch(manager.getOpName());
  ManagerSink sink(scratch);
  if (failed(Reader(text, manager.getOpName(), sink, error).read())) {
    locate(error, text);
    return quor::failure();
  }
  manager.append(std::move(scratch));
  return quor::success();
}

} // namespace vorn
