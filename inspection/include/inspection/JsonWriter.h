//===- JsonWriter.h - JSON written a piece at a time ----------------------===//
//
// Writes one JSON document to a stream byte for byte as dumpJson writes the
// same document held as a tree (indented by 2, invalid UTF-8 replaced), but
// a piece at a time: the pieces are small trees, dumped and indented where
// they stand. A document of millions of passes is never held whole.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_JSONWRITER_H
#define VGP_INSPECTION_JSONWRITER_H

#include "inspection/Export.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <ostream>
#include <string_view>
#include <vector>

namespace vgp {

class VGP_INSPECTION_API JsonWriter {
public:
  explicit JsonWriter(std::ostream &stream) : out(stream) {}

  /// Opens an object or an array where a value goes.
  void openObject();
  void openArray();
  /// Closes the innermost open object or array.
  void close();
  /// The key of the next member of the open object.
  void key(std::string_view name);
  /// A value where a value goes: the next element of the open array, the
  /// value of the key just written, or the whole document.
  void value(const nlohmann::ordered_json &json);
  /// key(name), then value(json).
  void member(std::string_view name, const nlohmann::ordered_json &json);

private:
  struct Open {
    char closer;
    size_t members = 0;
  };

  /// What goes before a value: nothing after a key, else the separator of
  /// the open array.
  void beginValue();
  void newLine(size_t depth);

  std::ostream &out;
  std::vector<Open> open;
  bool afterKey = false;
};

} // namespace vgp

#endif
