//===- PrintOneLine.cpp - The floor a command-line tool's process is held to ===//
//
// An ordinary dynamically linked C++ program that writes one line through
// iostreams and exits: what any C++ tool pays before its first instruction of
// its own. bench/report-tool-process.sh builds it with the tool's compiler and
// flags and times the tool's commands against it.
#include <iostream>

int main() {
  std::cout << "vorn-gpu-pipelines\n";
  return 0;
}
