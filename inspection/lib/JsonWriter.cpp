//===- JsonWriter.cpp - JSON written a piece at a time --------------------===//
#include "inspection/JsonWriter.h"

#include "inspection/PipelineJson.h"

#include <string>

namespace vgp {

// Writes JSON straight to a stream, indented two spaces per open container, so a large document
// need not be held whole. A stack of open containers, each with its closer and member count,
// decides commas, line breaks and indentation. In an object, a key must come before each value or
// nested container, and each open needs its own close.
void JsonWriter::newLine(size_t depth) {
  out << '\n';
  for (size_t i = 0; i < depth; ++i)
    out << "  ";
}

void JsonWriter::beginValue() {
  // The key already wrote the comma and line break and counted the member, so its value follows on
  // the same line.
  if (afterKey) {
    afterKey = false;
    return;
  }
  if (open.empty())
    return;
  if (open.back().members++ != 0)
    out << ',';
  newLine(open.size());
}

void JsonWriter::openObject() {
  beginValue();
  out << '{';
  open.push_back({'}'});
}

void JsonWriter::openArray() {
  beginValue();
  out << '[';
  open.push_back({']'});
}

// Needs an open container. Popping before the line break puts the closer at its parent's depth,
// and an empty container closes on the same line, as {} or [].
void JsonWriter::close() {
  const Open closing = open.back();
  open.pop_back();
  if (closing.members != 0)
    newLine(open.size());
  out << closing.closer;
}

void JsonWriter::key(std::string_view name) {
  beginValue();
  out << dumpJson(nlohmann::ordered_json(std::string(name))) << ": ";
  afterKey = true;
}

void JsonWriter::value(const nlohmann::ordered_json &json) {
  beginValue();
  const std::string dumped = dumpJson(json);
  if (open.empty() || dumped.find('\n') == std::string::npos) {
    out.write(dumped.data(), static_cast<std::streamsize>(dumped.size()));
    return;
  }
  // Dumped JSON holds no newline but its own line breaks (strings escape
  // theirs), so each line break takes the indentation of where it stands.
  const std::string lineBreak = '\n' + std::string(2 * open.size(), ' ');
  std::string indented;
  indented.reserve(dumped.size() + dumped.size() / 8);
  size_t start = 0;
  for (size_t end = dumped.find('\n'); end != std::string::npos;
       start = end + 1, end = dumped.find('\n', start)) {
    indented.append(dumped, start, end - start);
    indented += lineBreak;
  }
  indented.append(dumped, start, std::string::npos);
  out.write(indented.data(), static_cast<std::streamsize>(indented.size()));
}

void JsonWriter::member(std::string_view name, const nlohmann::ordered_json &json) {
  key(name);
  value(json);
}

} // namespace vgp
