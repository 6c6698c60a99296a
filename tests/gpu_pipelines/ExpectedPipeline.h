//===- ExpectedPipeline.h - Pass tables that a built pipeline must match --===//
//
// An expected pipeline is a numbered table of steps, one per pass, in the
// order of adding: where the pass goes (top level or the operation name it is
// nested on), its constructor and, for passes built with a record, the
// record's fields in declaration order. Tests change single fields of a
// table by step number and compare the whole pass manager against it, so a
// change that reaches one record more or one record less shows up.
//
//===----------------------------------------------------------------------===//
#ifndef TESTS_GPU_PIPELINES_EXPECTEDPIPELINE_H
#define TESTS_GPU_PIPELINES_EXPECTEDPIPELINE_H

#include "vorn/PassManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <vector>

namespace pipeline_tests {

using Json = nlohmann::ordered_json;

struct Field {
  std::string name;
  Json value;
};

struct Step {
  /// The operation name the pass is nested on; empty at the top level.
  std::string anchor;
  std::string constructor;
  /// Empty for a pass built without a record.
  std::string record;
  std::vector<Field> fields;
  /// The step's number in its pipeline table, counted from 1.
  int number = 0;
};

using Steps = std::vector<Step>;

/// One field of one step that a variation of the options changes.
struct Change {
  int step;
  std::string field;
  Json value;
};

using Changes = std::vector<Change>;

/// A JSON array of strings, the form of a list field.
Json strings(std::initializer_list<const char *> elements);

Step top(std::string constructor, std::string record = {}, std::vector<Field> fields = {});
Step nested(std::string anchor, std::string constructor, std::string record = {},
            std::vector<Field> fields = {});

/// Numbers the steps 1, 2, ... in table order.
Steps numbered(Steps steps);

/// The table with `changes` applied; a change naming a step or field that
/// the table does not hold is a failure of the test that wrote it.
Steps withChanges(Steps steps, const Changes &changes);

/// The steps whose numbers lie in [first, last] (inclusive ranges).
Steps selectSteps(const Steps &steps, const std::vector<std::pair<int, int>> &ranges);

/// `steps` followed by `steps` again.
Steps twice(const Steps &steps);

/// The number of steps nested on some operation.
size_t countNested(const Steps &steps);

/// The JSON form of a pass manager holding `steps` at the top level: nested
/// steps that follow each other on one operation name share one nested entry.
Json toJson(const Steps &steps);

/// The JSON form of a built pass manager.
Json toJson(const vorn::OpPassManager &manager);

/// Succeeds when `manager` holds exactly `expected`; otherwise describes the
/// differences as a JSON patch from the expected to the actual pipeline.
testing::AssertionResult holdsPipeline(const vorn::OpPassManager &manager, const Steps &expected);

} // namespace pipeline_tests

#endif
