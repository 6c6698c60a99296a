//===- EveryKindRecord.h - A record with one option of every value type ---===//
//
// Made from OptionValueTypes itself, so that a listed type has its option
// here without a change: each option is named by its kind ("bool", "uint32",
// "list", ...), in the order of the kinds, and declared without an initial
// value.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_TESTS_INSPECTION_EVERYKINDRECORD_H
#define VGP_TESTS_INSPECTION_EVERYKINDRECORD_H

#include "pass_options/ListOption.h"
#include "pass_options/Option.h"
#include "quor/OptionValueTypes.h"
#include "vorn/PassOptions.h"

#include <type_traits>
#include <vector>

namespace inspection_tests {

using vorn::detail::PassOptions;

template <typename T, bool = quor::cl::IsListValueType<T>::value> struct OptionClassFor {
  using type = PassOptions::Option<T>;
};
template <typename T> struct OptionClassFor<T, true> {
  using type = PassOptions::ListOption<typename quor::cl::OptionValueType<T>::Element>;
};

/// The options of `Types`, built in place in order, so that each joins the
/// owner as it comes.
template <typename... Types> struct OptionChain {
  explicit OptionChain(PassOptions &) {}
};
template <typename First, typename... Rest> struct OptionChain<First, Rest...> {
  explicit OptionChain(PassOptions &owner)
      : option(owner, quor::cl::OptionValueType<First>::name,
               quor::cl::desc("An option of this kind.")),
        rest(owner) {}

  typename OptionClassFor<First>::type option;
  OptionChain<Rest...> rest;
};

template <typename List> struct ChainOf;
template <typename... Types> struct ChainOf<quor::cl::OptionValueTypeList<Types...>> {
  using type = OptionChain<Types...>;
};

struct EveryKindRecord : vorn::PassPipelineOptions<EveryKindRecord> {
  ChainOf<quor::cl::OptionValueTypes>::type options{*this};
};

} // namespace inspection_tests

#endif
