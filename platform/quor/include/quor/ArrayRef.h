//===- ArrayRef.h - Non-owning view of a contiguous sequence --------------===//
#ifndef QUOR_ARRAYREF_H
#define QUOR_ARRAYREF_H

#include <cstddef>
#include <vector>

namespace quor {

// Passes a contiguous run of elements as a pointer and a count, copying neither elements nor
// ownership, so the storage must outlive the view.
template <typename T> class ArrayRef {
public:
  using value_type = T;
  using const_iterator = const T *;

  constexpr ArrayRef() = default;
  constexpr ArrayRef(const T *data, size_t size) : data_(data), size_(size) {}
  // Implicit, so a vector converts at a call; a later reallocation of that vector leaves the view
  // dangling.
  ArrayRef(const std::vector<T> &values) : data_(values.data()), size_(values.size()) {}

  constexpr const T *begin() const { return data_; }
  constexpr const T *end() const { return data_ + size_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const T &operator[](size_t index) const { return data_[index]; }
  const T &front() const { return data_[0]; }
  // Requires a non-empty view: size 3 reads index 2, but size 0 wraps the unsigned index.
  const T &back() const { return data_[size_ - 1]; }

private:
  const T *data_ = nullptr;
  size_t size_ = 0;
};

} // namespace quor

#endif
