//===- SmallVector.h - Vector with inline storage for a few elements ------===//
//
// SmallVector<T, N> keeps up to N elements inside the object and moves them to
// the heap only when it grows beyond that. SmallVectorImpl<T> is the part that
// does not depend on N, so functions can take any SmallVector by reference.
//
//===----------------------------------------------------------------------===//
#ifndef QUOR_SMALLVECTOR_H
#define QUOR_SMALLVECTOR_H

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>

namespace quor {

// Keeps a contiguous run of T in which the first count slots hold live objects and the rest, up to
// cap, is raw memory. Single additions and appended ranges go through emplace_back, which builds
// into the next free slot and calls grow when count has reached cap. Whether the current block
// must be freed is decided by comparing first with inlineFirst, so no separate flag can get out of
// step. SmallVector supplies the inline buffer, and SmallPtrSet adds uniqueness on top. Growth
// invalidates iterators, pointers and references to elements.
template <typename T> class SmallVectorImpl {
public:
  using value_type = T;
  using iterator = T *;
  using const_iterator = const T *;
  using size_type = size_t;

  // A member-wise copy would point first and inlineFirst into the other object's buffer, so
  // copying is left to SmallVector, which has a buffer of its own.
  SmallVectorImpl(const SmallVectorImpl &) = delete;

  iterator begin() { return first; }
  iterator end() { return first + count; }
  const_iterator begin() const { return first; }
  const_iterator end() const { return first + count; }
  size_t size() const { return count; }
  size_t capacity() const { return cap; }
  bool empty() const { return count == 0; }
  T *data() { return first; }
  const T *data() const { return first; }
  T &operator[](size_t index) { return first[index]; }
  const T &operator[](size_t index) const { return first[index]; }
  T &front() { return first[0]; }
  const T &front() const { return first[0]; }
  T &back() { return first[count - 1]; }
  const T &back() const { return first[count - 1]; }

  void push_back(const T &element) { emplace_back(element); }
  void push_back(T &&element) { emplace_back(std::move(element)); }

  template <typename... Args> T &emplace_back(Args &&...args) {
    if (count == cap) {
      // Build the element before moving storage: the arguments may refer to
      // an element of this vector.
      T element(std::forward<Args>(args)...);
      // A full vector with 4 inline slots grows to 9, then 19, then 39, which keeps repeated
      // additions cheap on average.
      grow(cap * 2 + 1);
      ::new (static_cast<void *>(first + count)) T(std::move(element));
    } else {
      ::new (static_cast<void *>(first + count)) T(std::forward<Args>(args)...);
    }
    // The count rises only after construction has succeeded, so a throwing constructor leaves the
    // size unchanged.
    return first[count++];
  }

  // The vector must not be empty: count is unsigned and would wrap around.
  void pop_back() { first[--count].~T(); }

  void clear() {
    std::destroy(first, first + count);
    count = 0;
  }

  void reserve(size_t wanted) {
    if (wanted > cap)
      grow(wanted);
  }

  template <typename Iterator> void append(Iterator from, Iterator to) {
    // Measuring the range walks it once before the copying loop, so the iterators must allow a
    // second pass. The reservation is exact: adding 3 elements to a full vector of 4 gives
    // capacity 7, not 9.
    reserve(count + static_cast<size_t>(std::distance(from, to)));
    for (; from != to; ++from)
      emplace_back(*from);
  }

  template <typename Iterator> void assign(Iterator from, Iterator to) {
    // Destroys the old elements first, so the range must not point into this vector. The capacity
    // is kept for reuse.
    clear();
    append(from, to);
  }

  SmallVectorImpl &operator=(const SmallVectorImpl &other) {
    if (this != &other)
      assign(other.begin(), other.end());
    return *this;
  }

  SmallVectorImpl &operator=(SmallVectorImpl &&other) noexcept {
    if (this == &other)
      return *this;
    // A heap block can change owner by pointer, which leaves its elements where they are. Inline
    // elements live inside the other object and have to be moved one by one.
    if (!other.isInline()) {
      releaseStorage();
      first = other.first;
      count = other.count;
      cap = other.cap;
      other.resetToInline();
      return *this;
    }
    clear();
    // The two sides may differ in N: 6 elements held inline by the source do not fit a destination
    // with 2 inline slots.
    reserve(other.count);
    std::uninitialized_move(other.first, other.first + other.count, first);
    count = other.count;
    other.clear();
    return *this;
  }

  friend bool operator==(const SmallVectorImpl &lhs, const SmallVectorImpl &rhs) {
    return std::equal(lhs.begin(), lhs.end(), rhs.begin(), rhs.end());
  }
  friend bool operator!=(const SmallVectorImpl &lhs, const SmallVectorImpl &rhs) {
    return !(lhs == rhs);
  }

protected:
  SmallVectorImpl(T *inlineStorage, size_t inlineCapacity)
      : first(inlineStorage), cap(inlineCapacity), inlineFirst(inlineStorage),
        inlineCap(inlineCapacity) {}

  ~SmallVectorImpl() { releaseStorage(); }

private:
  bool isInline() const { return first == inlineFirst; }

  void releaseStorage() {
    clear();
    if (!isInline())
      ::operator delete(static_cast<void *>(first));
    resetToInline();
  }

  // Destroys and frees nothing, so the elements and any heap block must already be released or
  // handed to another vector.
  void resetToInline() {
    first = inlineFirst;
    count = 0;
    cap = inlineCap;
  }

  void grow(size_t wanted) {
    // NOLINTNEXTLINE(bugprone-sizeof-expression): T may itself be a pointer type.
    T *grown = static_cast<T *>(::operator new(wanted * sizeof(T)));
    // Needs wanted to be at least count, since every live element moves into the new block before
    // the old one is freed.
    std::uninitialized_move(first, first + count, grown);
    std::destroy(first, first + count);
    if (!isInline())
      ::operator delete(static_cast<void *>(first));
    first = grown;
    cap = wanted;
  }

  T *first;
  size_t count = 0;
  size_t cap;
  T *const inlineFirst;
  const size_t inlineCap;
};

template <typename T, unsigned N = 4> class SmallVector : public SmallVectorImpl<T> {
  static_assert(N > 0, "a SmallVector keeps at least one element inline");

public:
  SmallVector() : SmallVectorImpl<T>(inlineElements(), N) {}
  SmallVector(std::initializer_list<T> values) : SmallVector() {
    this->append(values.begin(), values.end());
  }
  template <typename Iterator> SmallVector(Iterator from, Iterator to) : SmallVector() {
    this->append(from, to);
  }
  // Declaring the move operations suppresses the implicit copy constructor, and the overload
  // taking the base class does not count as one.
  SmallVector(const SmallVector &other) : SmallVector() {
    this->assign(other.begin(), other.end());
  }
  SmallVector(const SmallVectorImpl<T> &other) : SmallVector() {
    this->assign(other.begin(), other.end());
  }
  SmallVector(SmallVector &&other) noexcept : SmallVector() {
    SmallVectorImpl<T>::operator=(std::move(other));
  }

  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): the base operator checks.
  SmallVector &operator=(const SmallVector &other) {
    SmallVectorImpl<T>::operator=(other);
    return *this;
  }
  SmallVector &operator=(const SmallVectorImpl<T> &other) {
    SmallVectorImpl<T>::operator=(other);
    return *this;
  }
  SmallVector &operator=(SmallVector &&other) noexcept {
    SmallVectorImpl<T>::operator=(std::move(other));
    return *this;
  }

private:
  // The buffer is raw bytes aligned for T, so no element exists until one is added and T needs no
  // default constructor.
  T *inlineElements() { return reinterpret_cast<T *>(buffer); }

  // NOLINTNEXTLINE(bugprone-sizeof-expression): T may itself be a pointer type.
  alignas(T) unsigned char buffer[N * sizeof(T)];
};

/// A set of pointers for a handful of members: a SmallVector searched linearly.
template <typename PtrType, unsigned N> class SmallPtrSet {
public:
  using const_iterator = typename SmallVectorImpl<PtrType>::const_iterator;

  /// Returns true when the pointer was not in the set before.
  bool insert(PtrType ptr) {
    // Most sets receive one member: no search for the first.
    if (!members.empty() && contains(ptr))
      return false;
    members.push_back(ptr);
    return true;
  }
  bool contains(PtrType ptr) const {
    return std::find(members.begin(), members.end(), ptr) != members.end();
  }
  size_t size() const { return members.size(); }
  bool empty() const { return members.empty(); }
  const_iterator begin() const { return members.begin(); }
  const_iterator end() const { return members.end(); }

private:
  SmallVector<PtrType, N> members;
};

} // namespace quor

#endif
