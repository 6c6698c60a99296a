//===- StringRef.h - Non-owning reference to a run of characters ----------===//
#ifndef QUOR_STRINGREF_H
#define QUOR_STRINGREF_H

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace quor {

/// A pointer and a length: text that someone else owns. It may hold any byte,
/// NUL included. A default-constructed StringRef has a null data pointer,
/// which the option parsers read as "no value given" (a bare flag), as
/// opposed to an explicitly empty value.
class StringRef {
public:
  static constexpr size_t npos = std::string_view::npos;

  constexpr StringRef() = default;
  StringRef(const char *text) : data_(text), size_(text ? std::strlen(text) : 0) {}
  constexpr StringRef(const char *data, size_t size) : data_(data), size_(size) {}
  StringRef(const std::string &text) : data_(text.data()), size_(text.size()) {}
  constexpr StringRef(std::string_view text) : data_(text.data()), size_(text.size()) {}

  constexpr const char *data() const { return data_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const char *begin() const { return data_; }
  constexpr const char *end() const { return data_ + size_; }
  constexpr char operator[](size_t index) const { return data_[index]; }
  char front() const { return data_[0]; }
  char back() const { return data_[size_ - 1]; }

  std::string str() const { return data_ ? std::string(data_, size_) : std::string(); }
  constexpr std::string_view view() const { return std::string_view(data_, size_); }
  explicit operator std::string() const { return str(); }

  bool equals(StringRef other) const { return view() == other.view(); }
  int compare(StringRef other) const { return view().compare(other.view()); }
  bool startswith(StringRef prefix) const {
    return size_ >= prefix.size_ && substr(0, prefix.size_).equals(prefix);
  }
  bool endswith(StringRef suffix) const {
    return size_ >= suffix.size_ && substr(size_ - suffix.size_).equals(suffix);
  }

  size_t find(char c, size_t from = 0) const { return view().find(c, from); }
  size_t find_first_of(StringRef chars, size_t from = 0) const {
    return view().find_first_of(chars.view(), from);
  }

  /// Clamped like std::string_view::substr, but never fails.
  StringRef substr(size_t start, size_t count = npos) const {
    if (start > size_)
      start = size_;
    if (count > size_ - start)
      count = size_ - start;
    return StringRef(data_ + start, count);
  }
  StringRef drop_front(size_t count = 1) const { return substr(count); }
  StringRef drop_back(size_t count = 1) const {
    return substr(0, count > size_ ? 0 : size_ - count);
  }
  StringRef take_front(size_t count = 1) const { return substr(0, count); }

  /// Removes the characters in `chars` from both ends.
  StringRef trim(StringRef chars = " \t\n\v\f\r") const {
    size_t first = view().find_first_not_of(chars.view());
    if (first == npos)
      return StringRef(data_ ? data_ + size_ : data_, 0);
    size_t last = view().find_last_not_of(chars.view());
    return StringRef(data_ + first, last - first + 1);
  }

private:
  const char *data_ = nullptr;
  size_t size_ = 0;
};

inline bool operator==(StringRef lhs, StringRef rhs) { return lhs.equals(rhs); }
inline bool operator!=(StringRef lhs, StringRef rhs) { return !lhs.equals(rhs); }
inline bool operator<(StringRef lhs, StringRef rhs) { return lhs.compare(rhs) < 0; }

} // namespace quor

#endif
