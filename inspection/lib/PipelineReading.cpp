//===- PipelineReading.cpp - Pipeline text into a built pass manager ------===//
#include "inspection/PipelineReading.h"

#include "inspection/OptionValues.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"


namespace vgp {

namespace {

// The white space of option text, which may also surround a pipeline text.
bool isTextSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

size_t skipSpace(std::string_view text, size_t pos) {
  while (pos < text.size() && isTextSpace(text[pos]))
    ++pos;
  return pos;
}

std::string quoted(std::string_view text) {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printQuoted(os, quor::StringRef(text.data(), text.size()));
  return out;
}

bool fail(PipelineTextFailure &failure, std::string_view text, size_t column, std::string message,
          bool unknownName = false) {
  failure.text = std::string(text);
  failure.column = column;
  failure.message = std::move(message);
  failure.unknownName = unknownName;
  return false;
}

/// `NAME` or `NAME{option text}` split into its two parts, as offsets into
/// the text; the braces are matched as option text groups them (quotes hide
/// braces).
struct NamedPipelineText {
  std::string_view name;
  std::string_view options;
  size_t optionsOffset = 0;
};

bool splitNamedPipeline(std::string_view text, NamedPipelineText &split,
                        PipelineTextFailure &failure) {
  size_t pos = skipSpace(text, 0);
  size_t nameStart = pos;
  while (pos < text.size() && !isTextSpace(text[pos]) && text[pos] != '{' && text[pos] != '}')
    ++pos;
  if (pos == nameStart)
    return fail(failure, text, nameStart, "expected a pipeline name");
  split.name = text.substr(nameStart, pos - nameStart);
  split.optionsOffset = pos;
  split.options = text.substr(pos, 0);
  pos = skipSpace(text, pos);
  if (pos < text.size() && text[pos] == '{') {
    size_t open = pos++;
    size_t depth = 1;
    for (; pos < text.size(); ++pos) {
      char c = text[pos];
      if (c == '\'' || c == '"') {
        size_t close = text.find(c, pos + 1);
        if (close == std::string_view::npos)
          return fail(failure, text, pos, "unterminated quote");
        pos = close;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        break;
      }
    }
    if (depth != 0)
      return fail(failure, text, open, "unbalanced '{': no matching '}'");
    split.optionsOffset = open + 1;
    split.options = text.substr(open + 1, pos - open - 1);
    pos = skipSpace(text, pos + 1);
  }
  if (pos < text.size())
    return fail(failure, text, pos,
                "unexpected text after the pipeline; write NAME or NAME{options}");
  return true;
}

} // namespace

std::string PipelineTextFailure::report() const {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printErrorAt(os, text, column, message);
  return out;
}

vorn::OwnedPassOptions readPipelineOptions(const vorn::PassPipelineInfo &info,
                                           std::string_view text, size_t optionsOffset,
                                           std::string_view options,
                                           PipelineTextFailure &failure) {
  vorn::OwnedPassOptions record = info.createDefaultOptions();
  size_t nameColumn = optionsOffset;
  if (!record) {
    fail(failure, text, nameColumn,
         "pipeline " + quoted(info.getPassArgument().view()) + " has no options record to read");
    return nullptr;
  }
  if (const OptionBase *unknown = firstOptionWithoutKind(*record)) {
    fail(failure, text, nameColumn,
         "option " + quoted(unknown->getOption()->ArgStr.view()) + " of pipeline " +
             quoted(info.getPassArgument().view()) + " has a type that cannot be inspected");
    return nullptr;
  }
  quor::cl::TextError error;
  if (quor::failed(record->parseFromString(quor::StringRef(options.data(), options.size()), error))) {
    fail(failure, text, optionsOffset + error.offset, error.message);
    return nullptr;
  }
  return record;
}

bool readPipeline(std::string_view text, ReadPipeline &result, PipelineTextFailure &failure) {
  NamedPipelineText split;
  if (!splitNamedPipeline(text, split, failure))
    return false;
  size_t nameColumn = static_cast<size_t>(split.name.data() - text.data());
  std::shared_ptr<const vorn::PassPipelineInfo> info =
      vorn::PassPipelineInfo::lookup(quor::StringRef(split.name.data(), split.name.size()));
  if (!info)
    return fail(failure, text, nameColumn, "unknown pipeline " + quoted(split.name),
                /*unknownName=*/true);
  vorn::OwnedPassOptions record =
      readPipelineOptions(*info, text, split.optionsOffset, split.options, failure);
  if (!record)
    return false;
  auto manager = std::make_unique<vorn::OpPassManager>("builtin.module");
  info->buildFromOptions(*manager, *record);
  result.manager = std::move(manager);
  result.pipeline = std::string(split.name);
  result.options = std::string(split.options);
  result.info = std::move(info);
  result.record = std::move(record);
  return true;
}

std::string printPipelineRecord(std::string_view name, const vorn::detail::PassOptions &record) {
  std::string printed(name);
  quor::raw_string_ostream os(printed);
  os << '{';
  record.print(os);
  os << '}';
  return printed;
}

bool printPipeline(std::string_view text, std::string &printed, PipelineTextFailure &failure) {
  NamedPipelineText split;
  if (!splitNamedPipeline(text, split, failure))
    return false;
  std::shared_ptr<const vorn::PassPipelineInfo> info =
      vorn::PassPipelineInfo::lookup(quor::StringRef(split.name.data(), split.name.size()));
  if (!info)
    return fail(failure, text, static_cast<size_t>(split.name.data() - text.data()),
                "unknown pipeline " + quoted(split.name), /*unknownName=*/true);
  vorn::OwnedPassOptions record =
      readPipelineOptions(*info, text, split.optionsOffset, split.options, failure);
  if (!record)
    return false;
  printed = printPipelineRecord(split.name, *record);
  return true;
}

} // namespace vgp
