// TRareVector: a list that most paragraphs never fill (their floating shapes, the zoomed
// character widths of draft lines, the language guess's counts). A document holds tens of
// thousands of paragraphs; an empty TRareVector takes one pointer where a std::vector takes
// three, and it allocates nothing until the first element comes. clear() gives the room back.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace qlx {

template <typename T>
class TRareVector {
 public:
  TRareVector() = default;
  TRareVector(std::initializer_list<T> values) { *this = values; }
  TRareVector(const TRareVector& other) : Items(other.empty() ? nullptr : std::make_unique<std::vector<T>>(*other.Items)) {}
  TRareVector& operator=(const TRareVector& other) {
    if (this != &other) Items = other.empty() ? nullptr : std::make_unique<std::vector<T>>(*other.Items);
    return *this;
  }
  TRareVector(TRareVector&&) noexcept = default;
  TRareVector& operator=(TRareVector&&) noexcept = default;
  TRareVector& operator=(std::initializer_list<T> values) {
    if (values.size() == 0)
      clear();
    else
      Items = std::make_unique<std::vector<T>>(values);
    return *this;
  }

  bool empty() const { return !Items || Items->empty(); }
  std::size_t size() const { return Items ? Items->size() : 0; }
  T* begin() { return Items ? Items->data() : nullptr; }
  T* end() { return Items ? Items->data() + Items->size() : nullptr; }
  const T* begin() const { return Items ? Items->data() : nullptr; }
  const T* end() const { return Items ? Items->data() + Items->size() : nullptr; }
  T& operator[](std::size_t i) { return (*Items)[i]; }
  const T& operator[](std::size_t i) const { return (*Items)[i]; }

  void clear() { Items.reset(); }
  void push_back(const T& value) { Edit().push_back(value); }
  void assign(std::size_t count, const T& value) {
    if (count == 0)
      clear();
    else
      Edit().assign(count, value);
  }
  // Removes every element equal to value; the count removed.
  std::size_t Remove(const T& value) {
    if (!Items) return 0;
    const std::size_t removed = std::erase(*Items, value);
    if (Items->empty()) clear();
    return removed;
  }
  // The elements as a vector, for code that takes one.
  const std::vector<T>& Vector() const {
    static const std::vector<T> none;
    return Items ? *Items : none;
  }

 private:
  std::vector<T>& Edit() {
    if (!Items) Items = std::make_unique<std::vector<T>>();
    return *Items;
  }

  std::unique_ptr<std::vector<T>> Items;
};

}  // namespace qlx
