//===- PipelineJson.cpp - A built pipeline as JSON ------------------------===//
#include "inspection/PipelineJson.h"

using nlohmann::ordered_json;

namespace vgp {

namespace {

class FieldJsonBuilder final : public vorn::PassFieldVisitor {
public:
  void visitField(quor::StringRef name, bool value) override { add(name, value); }
  void visitField(quor::StringRef name, int32_t value) override { add(name, value); }
  void visitField(quor::StringRef name, uint32_t value) override { add(name, value); }
  void visitField(quor::StringRef name, quor::StringRef value) override { add(name, value.str()); }
  void visitField(quor::StringRef name, quor::ArrayRef<std::string> value) override {
    ordered_json elements = ordered_json::array();
    for (const std::string &element : value)
      elements.push_back(element);
    add(name, std::move(elements));
  }

  ordered_json fields = ordered_json::array();

private:
  void add(quor::StringRef name, ordered_json value) {
    fields.push_back({{"name", name.str()}, {"value", std::move(value)}});
  }
};

} // namespace

ordered_json fieldsJson(const vorn::Pass &pass) {
  FieldJsonBuilder builder;
  pass.walkFields(builder);
  return std::move(builder.fields);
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
