//===- function_ref.h - Non-owning reference to a callable ----------------===//
#ifndef QUOR_FUNCTION_REF_H
#define QUOR_FUNCTION_REF_H

#include <cstdint>
#include <type_traits>
#include <utility>

namespace quor {

template <typename Fn> class function_ref;

/// A callable that someone else owns, valid only while that callable lives.
/// Cheap to copy; meant for parameters, never for storage.
template <typename Ret, typename... Params> class function_ref<Ret(Params...)> {
public:
  function_ref() = default;

  template <
      typename Callable,
      typename = std::enable_if_t<
          !std::is_same_v<std::remove_cv_t<std::remove_reference_t<Callable>>, function_ref> &&
          std::is_invocable_r_v<Ret, Callable &, Params...>>>
  function_ref(Callable &&target)
      : callback(callFn<std::remove_reference_t<Callable>>),
        callable(reinterpret_cast<intptr_t>(&target)) {}

  Ret operator()(Params... params) const {
    return callback(callable, std::forward<Params>(params)...);
  }

  explicit operator bool() const { return callback != nullptr; }

private:
  template <typename Callable> static Ret callFn(intptr_t callable, Params... params) {
    // The callable's address is kept as an integer, so that one member serves
    // every callable type.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return (*reinterpret_cast<Callable *>(callable))(std::forward<Params>(params)...);
  }

  Ret (*callback)(intptr_t, Params...) = nullptr;
  intptr_t callable = 0;
};

} // namespace quor

#endif
