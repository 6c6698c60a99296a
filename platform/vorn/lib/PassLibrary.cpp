//===- PassLibrary.cpp - The pass constructors ----------------------------===//
//
// Every constructor is made from its row of vorn/PassTable.def. Two pass classes
// serve the whole library: PlainPass for passes without a record and
// RecordPass<Record>, which keeps a copy of its record and walks its fields
// by the record's field table.
//
//===----------------------------------------------------------------------===//
#include "vorn/PassLibrary.h"

#include "PassTable.h"

#include <utility>

using quor::StringRef;

namespace vorn {

namespace {

class PlainPass final : public Pass {
public:
  PlainPass(StringRef argument, StringRef constructorName) : Pass(argument, constructorName) {}

  std::unique_ptr<Pass> clone() const override {
    return std::make_unique<PlainPass>(getArgument(), getConstructorName());
  }
};

template <typename Record> class RecordPass final : public Pass {
public:
  // The record travels by rvalue reference from a constructor's by-value
  // parameter into the pass: one move, not one per call level. A record
  // given by const reference is copied once.
  static std::unique_ptr<Pass> create(StringRef argument, StringRef constructorName,
                                      StringRef recordName, Record &&record) {
    return std::make_unique<RecordPass>(argument, constructorName, recordName, std::move(record));
  }
  static std::unique_ptr<Pass> create(StringRef argument, StringRef constructorName,
                                      StringRef recordName, const Record &record) {
    return create(argument, constructorName, recordName, Record(record));
  }

  RecordPass(StringRef argument, StringRef constructorName, StringRef recordName, Record &&record)
      : Pass(argument, constructorName, recordName), record(std::move(record)) {}

  void walkFields(PassFieldVisitor &visitor) const override {
    detail::walkRecordFields(record, visitor);
  }

  std::unique_ptr<Pass> clone() const override {
    return std::make_unique<RecordPass>(getArgument(), getConstructorName(), getRecordName(),
                                        Record(record));
  }

private:
  Record record;
};

std::unique_ptr<Pass> makePass(StringRef argument, StringRef constructorName) {
  return std::make_unique<PlainPass>(argument, constructorName);
}

/// The parameter of a record constructor as PassLibrary.h declares it, so
/// that each definition below matches its declaration, by value or by
/// const reference.
template <typename Constructor> struct ParameterOf;
template <typename Parameter> struct ParameterOf<std::unique_ptr<Pass> (*)(Parameter)> {
  using type = Parameter;
};

} // namespace

} // namespace vorn

// Defined outside namespace vorn, as a row's NAMESPACE names it from the
// top. A row whose record is not the constructor's parameter finds no
// create().
#define VORN_PASS(NAME, NAMESPACE, CONSTRUCTOR, SUMMARY)                                           \
  std::unique_ptr<vorn::Pass> NAMESPACE::CONSTRUCTOR() {                                           \
    return ::vorn::makePass(NAME, VORN_CONSTRUCTOR_NAME(NAMESPACE, CONSTRUCTOR));                  \
  }
#define VORN_RECORD_PASS(NAME, NAMESPACE, CONSTRUCTOR, RECORD, SUMMARY)                            \
  std::unique_ptr<vorn::Pass> NAMESPACE::CONSTRUCTOR(                                              \
      ::vorn::ParameterOf<decltype(&(NAMESPACE::CONSTRUCTOR))>::type options) {                    \
    return ::vorn::RecordPass<NAMESPACE::RECORD>::create(                                          \
        NAME, VORN_CONSTRUCTOR_NAME(NAMESPACE, CONSTRUCTOR), #RECORD,                              \
        std::forward<decltype(options)>(options));                                                 \
  }
#include "vorn/PassTable.def"
