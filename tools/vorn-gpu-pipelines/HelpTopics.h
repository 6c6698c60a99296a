//===- HelpTopics.h - The long help, once: `help TOPIC` -------------------===//
//
// What every command shares (the pipeline-text syntax, the JSON shapes, the
// exit statuses) is written out once, in a topic, not in each --help. The man
// page holds the same topics.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_HELPTOPICS_H
#define VORN_GPU_PIPELINES_TOOL_HELPTOPICS_H

#include "quor/ArrayRef.h"

#include <string>
#include <string_view>

namespace vgp {
namespace tool {

struct HelpTopic {
  const char *name;
  /// One line, for the tool's help.
  const char *summary;
  /// The topic's text: lines of at most 80 columns; an indented line is
  /// shown as it stands (a grammar, an example), the others are prose.
  /// Topics that list pipelines read the registry, so register first.
  std::string (*text)();
};

/// Every topic, in the order help lists them.
quor::ArrayRef<HelpTopic> helpTopics();

/// The topic named `name`, or null.
const HelpTopic *findHelpTopic(std::string_view name);

} // namespace tool
} // namespace vgp

#endif
