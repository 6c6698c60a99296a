//===- PipelineVariation.h - One option changed, exactly its fields change ===//
//
// Each pipeline's test file holds a table of variations of its options
// record and the record fields each must change; one test runs every table,
// building from the varied record and comparing the whole pipeline against
// the default table with only those fields changed.
//
//===----------------------------------------------------------------------===//
#ifndef TESTS_GPU_PIPELINES_PIPELINEVARIATION_H
#define TESTS_GPU_PIPELINES_PIPELINEVARIATION_H

#include "ExpectedPipeline.h"

#include "gpu_pipelines/PipelineList.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <vector>

namespace pipeline_tests {

/// A table row, written against one pipeline's record.
template <typename Record> struct RecordVariation {
  const char *name;
  std::function<void(Record &)> set;
  Changes changes;
};

struct Variation {
  const char *name;
  /// Builds the pipeline from a record with the variation applied.
  std::function<void(vorn::OpPassManager &)> buildVaried;
  Steps (*defaultSteps)();
  Changes changes;

  friend void PrintTo(const Variation &variation, std::ostream *os) { *os << variation.name; }
};

/// The rows of `table`, built by the listed pipeline of `Record`, against
/// `defaults`.
template <typename Record, size_t N>
std::vector<Variation> variationsOf(const RecordVariation<Record> (&table)[N],
                                    Steps (*defaults)()) {
  std::vector<Variation> variations;
  for (const RecordVariation<Record> &row : table)
    variations.push_back({row.name,
                          [set = row.set](vorn::OpPassManager &pm) {
                            Record record;
                            set(record);
                            vorn::gpu::PipelineOf<Record>::build(pm, record);
                          },
                          defaults, row.changes});
  return variations;
}

class PipelineVariation : public testing::TestWithParam<Variation> {};

} // namespace pipeline_tests

#endif
