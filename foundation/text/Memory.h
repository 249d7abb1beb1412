// TMemory: the growable byte buffer that paragraph text, text fragments, scratch text and
// range lists are kept in. Growing doubles the capacity, so appending item by item stays
// linear. Only the used bytes are ever written: capacity beyond them is not zero-filled, so
// untouched slack costs no resident memory. A failed allocation raises std::bad_alloc like any other allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qlx {

class TMemory {
 public:
  TMemory() = default;
  TMemory(const TMemory& other);
  TMemory& operator=(const TMemory& other);
  TMemory(TMemory&& other) noexcept;
  TMemory& operator=(TMemory&& other) noexcept;
  virtual ~TMemory();

  uint8_t* Data() { return Data_.get(); }
  const uint8_t* Data() const { return Data_.get(); }
  std::size_t Size() const { return Size_; }
  std::size_t Capacity() const { return Capacity_; }
  bool IsEmpty() const { return Size_ == 0; }

  // Grows or shrinks the used length; bytes added at the end are zero.
  void SetSize(std::size_t size);
  void Reserve(std::size_t capacity);
  void Append(const void* bytes, std::size_t count);
  // Inserts at a byte offset, moving the rest up. offset must be <= Size().
  void Insert(std::size_t offset, const void* bytes, std::size_t count);
  // Removes count bytes at offset, moving the rest down. The span must lie inside.
  void Delete(std::size_t offset, std::size_t count);
  // Empties the buffer but keeps its memory for reuse.
  void Clear() { Size_ = 0; }
  // Empties the buffer and gives its memory back.
  void FreeBuffer();
  // Gives back the capacity beyond the used bytes, once a buffer is done growing.
  void ShrinkToFit();

  // Copies the other buffer's bytes; derived buffers copy their own fields too.
  virtual void Assign(const TMemory& other);

 private:
  void Grow(std::size_t needed);
  void Reallocate(std::size_t capacity);

  std::unique_ptr<uint8_t[]> Data_;
  std::size_t Size_ = 0;
  std::size_t Capacity_ = 0;
};

}  // namespace qlx
