//===- PipelineDot.cpp - A built pipeline as a Graphviz picture -----------===//
#include "inspection/PipelineDot.h"

#include "DotWriter.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include <vector>

namespace vgp {

namespace {

/// The `field=value` line of each record field of `pass`, as option text
/// writes it.
std::vector<std::string> fieldLines(const vorn::Pass &pass) {
  std::vector<std::string> lines;
  vorn::forEachPassFieldText(pass, [&](quor::StringRef name, quor::StringRef value) {
    lines.push_back(name.str() + "=" + value.str());
  });
  return lines;
}

void drawManager(const vorn::OpPassManager &manager, DotWriter &dot, size_t &step) {
  dot.openCluster(manager.getOpName().view());
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested()) {
      drawManager(*nested, dot, step);
      continue;
    }
    const vorn::Pass &pass = *entry.getPass();
    ++step;
    dot.step(std::to_string(step) + "  " + pass.getArgument().str(), fieldLines(pass),
             DotMark::Plain);
  }
  dot.closeCluster();
}

} // namespace

std::string pipelineDot(const vorn::OpPassManager &manager, std::string_view title) {
  DotWriter dot(title);
  size_t step = 0;
  drawManager(manager, dot, step);
  return dot.finish();
}

std::string dotEscaped(std::string_view text) {
  std::string shown;
  quor::raw_string_ostream os(shown);
  quor::cl::printEscaped(os, text);
  os.flush();
  std::string escaped;
  for (char c : shown) {
    if (c == '"' || c == '\\')
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

} // namespace vgp
