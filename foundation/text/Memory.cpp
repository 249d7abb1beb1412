/*
 * Keeps one heap block with a used length that does not exceed its capacity. Appending, inserting
 * and lengthening go through Grow, which replaces the block when it is too small, so a pointer
 * from Data() holds just until a call that grows, shrinks or frees the block. Shortening changes
 * the length and leaves the block alone.
 */
#include "foundation/text/Memory.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace qlx {

TMemory::TMemory(const TMemory& other) { TMemory::Assign(other); }

TMemory& TMemory::operator=(const TMemory& other) {
  if (this != &other) Assign(other);
  return *this;
}

TMemory::TMemory(TMemory&& other) noexcept
    : Data_(std::move(other.Data_)), Size_(std::exchange(other.Size_, 0)), Capacity_(std::exchange(other.Capacity_, 0)) {}

TMemory& TMemory::operator=(TMemory&& other) noexcept {
  Data_ = std::move(other.Data_);
  Size_ = std::exchange(other.Size_, 0);
  Capacity_ = std::exchange(other.Capacity_, 0);
  return *this;
}

TMemory::~TMemory() = default;

void TMemory::Grow(std::size_t needed) {
  if (needed <= Capacity_) return;
  std::size_t capacity = std::max<std::size_t>(Capacity_ * 2, 64);
  capacity = std::max(capacity, needed);
  Reallocate(capacity);
}

void TMemory::Reallocate(std::size_t capacity) {
  auto data = std::make_unique_for_overwrite<uint8_t[]>(capacity);
  // The capacity must be at least Size_ for this copy. The allocation comes before any member
  // changes, so when it fails the members stay as they were.
  if (Size_ != 0) std::memcpy(data.get(), Data_.get(), Size_);
  Data_ = std::move(data);
  Capacity_ = capacity;
}

void TMemory::Reserve(std::size_t capacity) { Grow(capacity); }

void TMemory::SetSize(std::size_t size) {
  if (size > Size_) {
    Grow(size);
    // After Clear or a shorter SetSize the slack can hold old bytes, so zeroing is needed even
    // when nothing grew.
    std::memset(Data_.get() + Size_, 0, size - Size_);
  }
  Size_ = size;
}

void TMemory::Append(const void* bytes, std::size_t count) {
  if (count == 0) return;
  // The source bytes must lie outside this buffer, as Grow may free the block they are in.
  Grow(Size_ + count);
  std::memcpy(Data_.get() + Size_, bytes, count);
  Size_ += count;
}

void TMemory::Insert(std::size_t offset, const void* bytes, std::size_t count) {
  assert(offset <= Size_ && "insert inside the buffer");
  if (count == 0) return;
  Grow(Size_ + count);
  std::memmove(Data_.get() + offset + count, Data_.get() + offset, Size_ - offset);
  std::memcpy(Data_.get() + offset, bytes, count);
  Size_ += count;
}

void TMemory::Delete(std::size_t offset, std::size_t count) {
  assert(offset + count <= Size_ && "delete inside the buffer");
  if (count == 0) return;
  std::memmove(Data_.get() + offset, Data_.get() + offset + count, Size_ - offset - count);
  Size_ -= count;
}

void TMemory::FreeBuffer() {
  Data_.reset();
  Size_ = 0;
  Capacity_ = 0;
}

void TMemory::ShrinkToFit() {
  if (Size_ == 0) FreeBuffer();
  else if (Size_ < Capacity_) Reallocate(Size_);
}

void TMemory::Assign(const TMemory& other) {
  if (this == &other) return;
  // With the length at 0, a reallocation in Append copies none of the old bytes.
  Size_ = 0;
  Append(other.Data(), other.Size());
}

}  // namespace qlx
