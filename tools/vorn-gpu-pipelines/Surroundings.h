//===- Surroundings.h - What the process knows of where it runs -----------===//
#ifndef VORN_GPU_PIPELINES_TOOL_SURROUNDINGS_H
#define VORN_GPU_PIPELINES_TOOL_SURROUNDINGS_H

namespace vgp {
namespace tool {

/// Where the tool's streams lead and what its environment asks for; main()
/// fills it in, tests choose it.
struct Surroundings {
  bool outputIsTerminal = false;
  bool errorsAreTerminal = false;
  /// NO_COLOR is set to a non-empty value, or TERM is "dumb".
  bool colourRefused = false;
  /// FORCE_COLOR is set to a non-empty value other than "0" and NO_COLOR is
  /// not: --color=auto colours a stream that is no terminal, too.
  bool colourForced = false;
  /// The file descriptor a PIPELINE argument `-` reads.
  int standardInput = 0;
  /// The value of VORN_GPU_PIPELINES_PLUGINS (PluginLoading.h), null when it
  /// is not set.
  const char *pluginsVariable = nullptr;
  /// The value of COMP_WORDBREAKS, which bash's completion hands over; null
  /// when it is not set.
  const char *wordBreaks = nullptr;
};

} // namespace tool
} // namespace vgp

#endif
