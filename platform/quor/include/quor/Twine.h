//===- Twine.h - Lazily joined text for messages --------------------------===//
//
// A Twine is a tree of pieces (text, numbers, other Twines) that is only
// joined when printed. It refers to its pieces and must not outlive them:
// use it as a parameter type, never store one.
//
//===----------------------------------------------------------------------===//
#ifndef QUOR_TWINE_H
#define QUOR_TWINE_H

#include "quor/Export.h"
#include "quor/StringRef.h"

#include <cstdint>
#include <string>

namespace quor {

class raw_ostream;

class QUOR_API Twine {
public:
  Twine() = default;
  Twine(const char *text) : left(Piece::text(StringRef(text))) {}
  Twine(StringRef text) : left(Piece::text(text)) {}
  Twine(const std::string &text) : left(Piece::text(StringRef(text))) {}
  explicit Twine(long long value) : left(Piece::number(value)) {}
  explicit Twine(unsigned long long value) : left(Piece::unsignedNumber(value)) {}
  Twine(const Twine &lhs, const Twine &rhs) : left(Piece::twine(&lhs)), right(Piece::twine(&rhs)) {}

  Twine &operator=(const Twine &) = delete;

  Twine concat(const Twine &rhs) const { return Twine(*this, rhs); }

  void print(raw_ostream &os) const;
  std::string str() const;

private:
  struct Piece {
    enum class Kind { Empty, Text, Number, Unsigned, Nested } kind = Kind::Empty;
    StringRef textValue;
    long long numberValue = 0;
    unsigned long long unsignedValue = 0;
    const Twine *nested = nullptr;

    static Piece text(StringRef value) {
      Piece piece;
      piece.kind = Kind::Text;
      piece.textValue = value;
      return piece;
    }
    static Piece number(long long value) {
      Piece piece;
      piece.kind = Kind::Number;
      piece.numberValue = value;
      return piece;
    }
    static Piece unsignedNumber(unsigned long long value) {
      Piece piece;
      piece.kind = Kind::Unsigned;
      piece.unsignedValue = value;
      return piece;
    }
    static Piece twine(const Twine *value) {
      Piece piece;
      piece.kind = Kind::Nested;
      piece.nested = value;
      return piece;
    }
  };

  static void printPiece(const Piece &piece, raw_ostream &os);

  Piece left;
  Piece right;
};

inline Twine operator+(const Twine &lhs, const Twine &rhs) { return Twine(lhs, rhs); }

} // namespace quor

#endif
