//===- DotWriter.h - The DOT text of a pipeline picture, piece by piece ---===//
//
// The pictures of a pipeline and of a diff share one look: clusters for pass
// managers, boxes for steps in execution order, marks for what a diff found.
// The writer keeps the nesting and the order of the boxes; labels are
// escaped here, so callers hand over plain text.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_LIB_DOTWRITER_H
#define VGP_INSPECTION_LIB_DOTWRITER_H

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vgp {

/// How a step's box looks.
enum class DotMark { Plain, Removed, Added, Changed, Unchanged };

class DotWriter {
public:
  /// A graph with `titleLines` above it, one under the other, written to
  /// `out` as it is drawn.
  DotWriter(std::ostream &out, const std::vector<std::string> &titleLines);

  /// Starts a cluster inside the current one (or at the top).
  void openCluster(std::string_view anchor);
  void closeCluster();

  /// A box with `heading` on its first line and each of `lines` below it,
  /// joined by an arrow to the box before it.
  void step(const std::string &heading, const std::vector<std::string> &lines, DotMark mark);

  /// Ends the graph; call once, with every cluster closed.
  void finish();

private:
  void indent();

  std::ostream &out;
  size_t depth = 1;
  size_t clusters = 0;
  size_t steps = 0;
};

} // namespace vgp

#endif
