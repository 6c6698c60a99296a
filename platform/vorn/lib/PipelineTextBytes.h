//===- PipelineTextBytes.h - What each byte is to pipeline text -----------===//
//
// Outside option text, pipeline text is names, punctuation, white space and
// comments (`#` to the end of the line). The reader of pipeline text and
// splitPipelineText both skip and end names by these classes, so they agree
// on what is a name and what is left out.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_LIB_PIPELINETEXTBYTES_H
#define VORN_LIB_PIPELINETEXTBYTES_H

#include "quor/StringRef.h"

#include <array>
#include <cstddef>

namespace vorn {
namespace detail {

enum PipelineByteClass : unsigned char { NameByte, SpaceByte, CommentByte, PunctuationByte };

constexpr std::array<PipelineByteClass, 256> makePipelineByteClasses() {
  std::array<PipelineByteClass, 256> classes{};
  for (unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f'})
    classes[c] = SpaceByte;
  classes['#'] = CommentByte;
  for (unsigned char c : {',', '(', ')', '{', '}'})
    classes[c] = PunctuationByte;
  return classes;
}

inline constexpr std::array<PipelineByteClass, 256> kPipelineByteClasses =
    makePipelineByteClasses();

inline PipelineByteClass classOfPipelineByte(char c) {
  return kPipelineByteClasses[static_cast<unsigned char>(c)];
}

inline bool endsPipelineName(char c) { return classOfPipelineByte(c) != NameByte; }

/// The first byte at or after `pos` that is neither white space nor part of
/// a comment.
inline size_t skipSpaceAndComments(quor::StringRef text, size_t pos) {
  while (pos < text.size()) {
    const PipelineByteClass kind = classOfPipelineByte(text[pos]);
    if (kind == SpaceByte) {
      ++pos;
    } else if (kind == CommentByte) {
      pos = text.find('\n', pos);
      if (pos == quor::StringRef::npos)
        return text.size();
    } else {
      break;
    }
  }
  return pos;
}

} // namespace detail
} // namespace vorn

#endif
