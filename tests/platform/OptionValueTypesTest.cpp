//===- OptionValueTypesTest.cpp - What every option value type promises ---===//
//
// Laws that each entry of OptionValueTypes keeps, checked for every type the
// list holds, so that a type is held to them as soon as it is listed: what
// print writes, parse reads back to the same value and the option parser
// takes without a message; probes stay inside the type's range and offer a
// value other than the one they are made for; the held type holds every
// value. The texts each parser takes and refuses are ValueParsersTest's.
//
//===----------------------------------------------------------------------===//
#include "quor/OptionValueTypes.h"
#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using quor::StringRef;
using quor::cl::IsListValueType;
using quor::cl::OptionValueType;
using quor::cl::OptionValueTypeList;
using quor::cl::OptionValueTypes;

template <typename List> struct AllTypes;
template <typename... Types> struct AllTypes<OptionValueTypeList<Types...>> {
  using type = testing::Types<Types...>;
};

template <typename... Scalars> struct Collected {};
template <typename Done, typename... Rest> struct ScalarsIn;
template <typename... Done> struct ScalarsIn<Collected<Done...>> {
  using type = testing::Types<Done...>;
};
template <typename... Done, typename First, typename... Rest>
struct ScalarsIn<Collected<Done...>, First, Rest...>
    : std::conditional_t<IsListValueType<First>::value, ScalarsIn<Collected<Done...>, Rest...>,
                         ScalarsIn<Collected<Done..., First>, Rest...>> {};
template <typename List> struct ScalarTypes;
template <typename... Types> struct ScalarTypes<OptionValueTypeList<Types...>> {
  using type = typename ScalarsIn<Collected<>, Types...>::type;
};

/// Typed tests named by the type's own name ("bool", "uint32", ...).
struct TypeName {
  template <typename T> static std::string GetName(int) { return OptionValueType<T>::name; }
};

/// The value types' zero value, the ends of a range, a text that option
/// text would have to quote, and every probe of those.
template <typename T> std::vector<T> sampleValues() {
  using Type = OptionValueType<T>;
  std::vector<T> values{T()};
  if constexpr (Type::bounded) {
    values.push_back(Type::min);
    values.push_back(Type::max);
  }
  if constexpr (Type::isText)
    values.push_back(T(" a {b} 'c\t"));
  const std::vector<T> bases = values;
  for (const auto &base : bases)
    for (const auto &probe : Type::probes(base))
      values.push_back(probe);
  return values;
}

template <typename T> class EveryOptionValueType : public testing::Test {};
TYPED_TEST_SUITE(EveryOptionValueType, typename AllTypes<OptionValueTypes>::type, TypeName);

TYPED_TEST(EveryOptionValueType, ProbesOfferAnotherValueInsideTheRange) {
  using Type = OptionValueType<TypeParam>;
  for (const auto &value : sampleValues<TypeParam>()) {
    const std::vector<TypeParam> probes = Type::probes(value);
    bool another = false;
    for (const auto &probe : probes) {
      another = another || probe != value;
      if constexpr (Type::bounded) {
        EXPECT_GE(probe, Type::min);
        EXPECT_LE(probe, Type::max);
      }
    }
    EXPECT_TRUE(another) << "every probe equals the value it was made for";
  }
}

TYPED_TEST(EveryOptionValueType, TheHeldTypeHoldsEveryValue) {
  using Held = typename OptionValueType<TypeParam>::Held;
  for (const auto &value : sampleValues<TypeParam>())
    EXPECT_TRUE(static_cast<TypeParam>(static_cast<Held>(value)) == value);
}

template <typename T> class EveryScalarOptionValueType : public testing::Test {};
TYPED_TEST_SUITE(EveryScalarOptionValueType, typename ScalarTypes<OptionValueTypes>::type,
                 TypeName);

TYPED_TEST(EveryScalarOptionValueType, WhatPrintWritesParseReadsBack) {
  using Type = OptionValueType<TypeParam>;
  for (const auto &value : sampleValues<TypeParam>()) {
    std::string text;
    quor::raw_string_ostream os(text);
    Type::print(os, value);
    SCOPED_TRACE("printed '" + text + "'");
    TypeParam parsed{};
    StringRef problem;
    ASSERT_FALSE(Type::parse(text, parsed, problem)) << problem.str();
    EXPECT_TRUE(parsed == value);
  }
}

TYPED_TEST(EveryScalarOptionValueType, TheOptionParserTakesWhatPrintWritesSilently) {
  using Type = OptionValueType<TypeParam>;
  quor::cl::SubCommand owner;
  quor::cl::opt<TypeParam> option("n", quor::cl::sub(owner));
  for (const auto &value : sampleValues<TypeParam>()) {
    std::string text;
    quor::raw_string_ostream os(text);
    Type::print(os, value);
    std::string messages;
    quor::raw_string_ostream errors(messages);
    owner.beginDiagnostics(errors, text);
    TypeParam parsed{};
    EXPECT_FALSE(option.valueParser.parse(option, "n", text, parsed)) << text;
    owner.endDiagnostics();
    EXPECT_TRUE(parsed == value) << text;
    EXPECT_EQ(messages, "");
  }
}

TYPED_TEST(EveryScalarOptionValueType, ARefusedTextLeavesTheValueAlone) {
  using Type = OptionValueType<TypeParam>;
  // A value that no printed value starts with: refused by every type that
  // refuses anything, and read as itself by a textual one.
  const StringRef text = "\x01not a value";
  for (const auto &value : sampleValues<TypeParam>()) {
    TypeParam out = value;
    StringRef problem;
    if (Type::parse(text, out, problem)) {
      EXPECT_TRUE(out == value);
      EXPECT_FALSE(problem.empty());
    } else {
      EXPECT_TRUE(Type::isText) << "only a textual type takes any text";
    }
  }
}

template <typename Visit, typename... Types>
void forEachType(Visit &&visit, OptionValueTypeList<Types...>) {
  (visit(OptionValueType<Types>()), ...);
}

TEST(OptionValueTypeList, NamesAndKindsAreDistinct) {
  std::set<std::string> names;
  std::set<quor::cl::OptionKind> kinds;
  size_t count = 0;
  forEachType(
      [&](auto tag) {
        ++count;
        names.insert(decltype(tag)::name);
        kinds.insert(decltype(tag)::kind);
      },
      OptionValueTypes());
  EXPECT_EQ(names.size(), count);
  EXPECT_EQ(kinds.size(), count);
  EXPECT_EQ(names.count(""), 0u);
}

} // namespace
