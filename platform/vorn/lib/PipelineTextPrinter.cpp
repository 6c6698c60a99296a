//===- PipelineTextPrinter.cpp - Pipeline text in its canonical form ------===//
//
// Every element explicit and unexpanded: a pass with all its fields, as the
// pass manager printer writes them, and a pipeline with its options as its
// record prints them. Both forms are option text that reads back to the same
// values, so the printed tree reads back to the same tree.
//
//===----------------------------------------------------------------------===//
#include "vorn/PipelineText.h"

#include "vorn/PassManagerPrinter.h"

namespace vorn {

namespace {

void printElements(const std::vector<PipelineTextElement> &elements, quor::raw_ostream &os) {
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i != 0)
      os << ',';
    const PipelineTextElement &element = elements[i];
    os << element.name;
    switch (element.kind) {
    case PipelineTextElement::Kind::Nested:
      os << '(';
      printElements(element.children, os);
      os << ')';
      break;
    case PipelineTextElement::Kind::Pass:
      if (element.pass->hasRecord()) {
        os << '{';
        printPassFields(*element.pass, os);
        os << '}';
      }
      break;
    case PipelineTextElement::Kind::Pipeline:
      os << '{';
      // A pipeline without a typed path has no record to print: its option
      // text is the only form of its options there is.
      if (element.options)
        element.options->print(os);
      else
        os << element.optionText;
      os << '}';
      break;
    }
  }
}

} // namespace

void printPipelineText(const PipelineText &text, quor::raw_ostream &os) {
  os << text.rootOp << '(';
  printElements(text.elements, os);
  os << ')';
}

} // namespace vorn
