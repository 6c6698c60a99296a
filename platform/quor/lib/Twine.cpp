//===- Twine.cpp - Lazily joined text for messages ------------------------===//
#include "quor/Twine.h"

#include "quor/raw_ostream.h"

namespace quor {

// Joins text by walking a tree: print writes the left piece before the right, and a nested piece
// calls print on another Twine. str runs the same walk into a string.
void Twine::printPiece(const Piece &piece, raw_ostream &os) {
  switch (piece.kind) {
  case Piece::Kind::Empty:
    return;
  case Piece::Kind::Text:
    os << piece.textValue;
    return;
  case Piece::Kind::Number:
    os << piece.numberValue;
    return;
  case Piece::Kind::Unsigned:
    os << piece.unsignedValue;
    return;
  case Piece::Kind::Nested:
    // The nested Twine is reached by pointer, so it must still exist here.
    piece.nested->print(os);
    return;
  }
}

void Twine::print(raw_ostream &os) const {
  printPiece(left, os);
  printPiece(right, os);
}

std::string Twine::str() const {
  std::string text;
  raw_string_ostream os(text);
  print(os);
  return text;
}

} // namespace quor
