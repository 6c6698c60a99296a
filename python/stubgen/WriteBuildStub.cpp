//===- WriteBuildStub.cpp - The typed signature of build(), generated ----===//
//
// Writes the stub of vorn_gpu_pipelines._building: `PipelineName`, the
// Literal of the names of the registered pipelines (the package's, in the
// registry's order: by name, as pipelines() gives them), and one signature of
// build() and of print_options() that takes any str (a name held in a
// variable, pipeline text such as "NAME{opt-level=3}") and, as keywords of
// their own types, the options of every pipeline of the list. A type
// checker then refuses `cubin_chip=3` and a misspelt keyword, with its own
// "did you mean" in one line, whether the name is a literal or not; a
// keyword of another pipeline than the one named is refused at run time.
// Run at build time: vgp-python-stubgen OUTPUT.
//
//===----------------------------------------------------------------------===//
#include "PythonTypeNames.h"

#include "inspection/OptionValues.h"

#include "gpu_pipelines/PipelineList.h"
#include "vorn/PipelineRegistry.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Keyword {
  std::string name;
  std::string annotation;
};

struct TypedPipeline {
  std::string name;
  std::vector<Keyword> keywords;
};

// Python's reserved words: no keyword argument can be spelled as one.
const char *const kReservedWords[] = {
    "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
    "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
    "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
    "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"};

bool isIdentifier(const std::string &name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
    return false;
  for (char c : name)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
  return std::none_of(std::begin(kReservedWords), std::end(kReservedWords),
                      [&](const char *word) { return name == word; });
}

/// Names that a Python string literal holds as they are.
bool isPlainName(const std::string &name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return c == '-' || c == '_' || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9');
  });
}

std::string annotationOf(vgp::OptionKind kind) {
  return vgp::visitOptionType(kind, [](auto tag) -> std::string {
    return vgp::python::PythonTypeName<typename decltype(tag)::Held>::annotation;
  });
}

/// The pipeline and its options as keywords; false, with `problem` set,
/// when they cannot be written as Python.
bool describe(const std::string &name, TypedPipeline &pipeline, std::string &problem) {
  pipeline.name = name;
  if (!isPlainName(pipeline.name)) {
    problem = "pipeline name '" + pipeline.name + "' is not a plain name";
    return false;
  }
  std::shared_ptr<const vorn::PassPipelineInfo> info =
      vorn::PassPipelineInfo::lookup(pipeline.name);
  if (!info || !info->hasTypedPath()) {
    problem = "pipeline '" + pipeline.name + "' is not registered with a typed options record";
    return false;
  }
  std::unique_ptr<vorn::detail::PassOptions> record = info->createDefaultOptions();
  if (const vgp::OptionBase *untyped = vgp::firstOptionWithoutKind(*record)) {
    problem = "option '" + untyped->getOption()->ArgStr.str() + "' of '" + pipeline.name +
              "' has a value type the module does not know";
    return false;
  }
  for (const vgp::OptionInfo &option : vgp::describeOptions(*record)) {
    std::string keyword = option.name;
    std::replace(keyword.begin(), keyword.end(), '-', '_');
    if (!isIdentifier(keyword)) {
      problem = "option '" + option.name + "' of '" + pipeline.name +
                "' cannot be written as a Python keyword";
      return false;
    }
    pipeline.keywords.push_back({keyword, annotationOf(option.kind)});
  }
  return true;
}

/// Every keyword of `pipelines` once, in the order they first appear; a
/// keyword that pipelines give different types takes any of them.
std::vector<Keyword> everyKeyword(const std::vector<TypedPipeline> &pipelines) {
  std::vector<Keyword> keywords;
  std::vector<std::vector<std::string>> annotations;
  for (const TypedPipeline &pipeline : pipelines) {
    for (const Keyword &keyword : pipeline.keywords) {
      auto found = std::find_if(keywords.begin(), keywords.end(),
                                [&](const Keyword &seen) { return seen.name == keyword.name; });
      if (found == keywords.end()) {
        keywords.push_back(keyword);
        annotations.push_back({keyword.annotation});
        continue;
      }
      std::vector<std::string> &types = annotations[size_t(found - keywords.begin())];
      if (std::find(types.begin(), types.end(), keyword.annotation) == types.end())
        types.push_back(keyword.annotation);
    }
  }
  for (size_t i = 0; i < keywords.size(); ++i) {
    if (annotations[i].size() < 2)
      continue;
    std::string joined;
    for (const std::string &type : annotations[i])
      joined += (joined.empty() ? "" : ", ") + type;
    keywords[i].annotation = "Union[" + joined + "]";
  }
  return keywords;
}

void writePipelineName(std::ostream &out, const std::vector<TypedPipeline> &pipelines) {
  out << "#: The name of each pipeline of the package.\nPipelineName = Literal[";
  for (size_t i = 0; i < pipelines.size(); ++i)
    out << (i == 0 ? "" : ", ") << '"' << pipelines[i].name << '"';
  out << "]\n\n";
}

void writeSignature(std::ostream &out, const std::string &function, const std::string &result,
                    const std::vector<Keyword> &keywords) {
  out << "def " << function << "(\n    pipeline: Union[PipelineName, str],\n";
  if (!keywords.empty())
    out << "    *,\n";
  for (const Keyword &keyword : keywords)
    out << "    " << keyword.name << ": " << keyword.annotation << " = ...,\n";
  out << ") -> " << result << ": ...\n";
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: vgp-python-stubgen OUTPUT\n";
    return 2;
  }
  // In the registry's order (by name), the order of pipelines() and the
  // tool's list.
  vorn::gpu::registerLibraryPipelines();
  std::vector<TypedPipeline> pipelines;
  for (const auto &info : vorn::PassPipelineInfo::getAll()) {
    TypedPipeline pipeline;
    std::string problem;
    if (!describe(info->getPassArgument().str(), pipeline, problem)) {
      std::cerr << "vgp-python-stubgen: " << problem << "\n";
      return 1;
    }
    pipelines.push_back(std::move(pipeline));
  }
  const std::string path = argv[1];
  const std::string written = path + ".tmp";
  {
    std::ofstream out(written);
    out << "# Generated at build time from the registered pipelines by\n"
           "# python/stubgen/WriteBuildStub.cpp; edit that, not this.\n"
           "\"\"\"Building pipelines: text, or a pipeline's name with typed keyword "
           "options.\"\"\"\n\n"
           "from typing import List, Literal, Tuple, Union\n\n"
           "from vorn_gpu_pipelines._pipeline import PassManager\n\n";
    writePipelineName(out, pipelines);
    const std::vector<Keyword> keywords = everyKeyword(pipelines);
    writeSignature(out, "build", "PassManager", keywords);
    writeSignature(out, "print_options", "str", keywords);
    if (!out.flush()) {
      std::cerr << "vgp-python-stubgen: cannot write " << written << "\n";
      return 1;
    }
  }
  if (std::rename(written.c_str(), path.c_str()) != 0) {
    std::cerr << "vgp-python-stubgen: cannot write " << path << "\n";
    return 1;
  }
  return 0;
}
