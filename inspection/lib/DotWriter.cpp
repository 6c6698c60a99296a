//===- DotWriter.cpp - The DOT text of a pipeline picture, piece by piece -===//
#include "DotWriter.h"

#include "inspection/PipelineDot.h"

namespace vgp {

namespace {

/// The fill and outline of a box with each mark.
const char *markStyle(DotMark mark) {
  switch (mark) {
  case DotMark::Plain:
    return "fillcolor=\"#eef3fb\", color=\"#4a6fa5\"";
  case DotMark::Removed:
    return "fillcolor=\"#fbe3e3\", color=\"#b22222\", penwidth=2";
  case DotMark::Added:
    return "fillcolor=\"#e3f5e3\", color=\"#1e7b1e\", penwidth=2";
  case DotMark::Changed:
    return "fillcolor=\"#fdf1d8\", color=\"#b8860b\", penwidth=2";
  case DotMark::Unchanged:
    return "fillcolor=\"#f4f4f4\", color=\"#9a9a9a\", fontcolor=\"#555555\"";
  }
  return "";
}

} // namespace

DotWriter::DotWriter(std::ostream &out, const std::vector<std::string> &titleLines) : out(out) {
  std::string title;
  for (const std::string &line : titleLines)
    title += (title.empty() ? "" : "\\n") + dotEscaped(line);
  out << "digraph pipeline {\n"
         "  graph [label=\""
      << title
      << "\", labelloc=t, fontname=\"Helvetica\", fontsize=14, rankdir=TB, nodesep=0.3, "
         "ranksep=0.25];\n"
         "  node [shape=box, style=\"rounded,filled\", fontname=\"Helvetica\", fontsize=10];\n"
         "  edge [color=\"#666666\", arrowsize=0.6];\n";
}

void DotWriter::indent() {
  for (size_t i = 0; i < depth; ++i)
    out << "  ";
}

void DotWriter::openCluster(std::string_view anchor) {
  indent();
  out << "subgraph cluster_" << ++clusters << " {\n";
  ++depth;
  indent();
  out << "label=\"" << dotEscaped(anchor)
      << "\"; labeljust=l; style=\"rounded\"; color=\"#8c8c8c\"; fontsize=11;\n";
}

void DotWriter::closeCluster() {
  --depth;
  indent();
  out << "}\n";
}

void DotWriter::step(const std::string &heading, const std::vector<std::string> &lines,
                     DotMark mark) {
  indent();
  // \l ends a left-justified line, so the fields line up under the heading.
  out << "step" << ++steps << " [label=\"" << dotEscaped(heading) << "\\l";
  for (const std::string &line : lines)
    out << "    " << dotEscaped(line) << "\\l";
  out << "\", " << markStyle(mark) << "];\n";
}

void DotWriter::finish() {
  // The boxes are numbered in the order they were drawn.
  for (size_t i = 1; i < steps; ++i)
    out << "  step" << i << " -> step" << i + 1 << ";\n";
  out << "}\n";
}

} // namespace vgp
