//===- TextLayout.h - Lines for help text: wrapping and two columns -------===//
#ifndef VORN_GPU_PIPELINES_TOOL_TEXTLAYOUT_H
#define VORN_GPU_PIPELINES_TOOL_TEXTLAYOUT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace vgp {
namespace tool {

/// The width help text is written for.
constexpr size_t kHelpWidth = 80;

/// `text` broken at spaces into lines of at most `width` columns (a longer
/// word stands alone), each ending in a newline.
std::string wrapped(std::string_view text, size_t width = kHelpWidth);

/// `name`, padded to `column`, then `text` wrapped to the rest of the line
/// and indented to `column`; `text` starts on the next line when `name`
/// reaches the column. Ends in a newline.
std::string columns(std::string_view name, std::string_view text, size_t column);

} // namespace tool
} // namespace vgp

#endif
