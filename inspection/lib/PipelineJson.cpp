//===- PipelineJson.cpp - A built pipeline as JSON ------------------------===//
#include "inspection/PipelineJson.h"

#include <cstdint>
#include <variant>

using nlohmann::ordered_json;

namespace vgp {

namespace {

struct FieldValueWriter {
  ordered_json operator()(bool value) const { return value; }
  ordered_json operator()(std::int32_t value) const { return value; }
  ordered_json operator()(std::uint32_t value) const { return value; }
  ordered_json operator()(const std::string &value) const { return value; }
  ordered_json operator()(const std::vector<std::string> &elements) const {
    ordered_json array = ordered_json::array();
    for (const std::string &element : elements)
      array.push_back(element);
    return array;
  }
};

} // namespace

ordered_json fieldValueJson(const FieldValue &value) {
  return std::visit(FieldValueWriter(), value);
}

ordered_json fieldsJson(const std::vector<RecordField> &fields) {
  ordered_json list = ordered_json::array();
  for (const RecordField &field : fields)
    list.push_back({{"name", field.name}, {"value", fieldValueJson(field.value)}});
  return list;
}

ordered_json fieldsJson(const vorn::Pass &pass) { return fieldsJson(recordFields(pass)); }

ordered_json stepJson(const PipelineStep &step) {
  ordered_json entry = {{"step", step.number},
                        {"anchor", step.anchorPath},
                        {"pass", step.pass},
                        {"constructor", step.constructor}};
  if (step.hasRecord()) {
    entry["record"] = step.record;
    entry["fields"] = fieldsJson(step.fields);
  }
  return entry;
}

ordered_json passJson(const vorn::Pass &pass) {
  ordered_json entry = {{"pass", pass.getArgument().str()},
                        {"constructor", pass.getConstructorName().str()}};
  if (pass.hasRecord()) {
    entry["record"] = pass.getRecordName().str();
    entry["fields"] = fieldsJson(pass);
  }
  return entry;
}

ordered_json passManagerJson(const vorn::OpPassManager &manager) {
  ordered_json passes = ordered_json::array();
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested())
      passes.push_back(passManagerJson(*nested));
    else
      passes.push_back(passJson(*entry.getPass()));
  }
  return {{"anchor", manager.getOpName().str()}, {"passes", std::move(passes)}};
}

ordered_json pipelineJson(const ReadPipeline &pipeline) {
  ordered_json dump = {{"pipeline", pipeline.pipeline}, {"options", pipeline.options}};
  if (!pipeline.manager)
    return dump;
  ordered_json tree = passManagerJson(*pipeline.manager);
  dump["anchor"] = std::move(tree["anchor"]);
  dump["passes"] = std::move(tree["passes"]);
  return dump;
}

std::string dumpJson(const ordered_json &json) {
  return json.dump(2, ' ', /*ensure_ascii=*/false, ordered_json::error_handler_t::replace);
}

} // namespace vgp
