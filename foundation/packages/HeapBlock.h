// A block of bytes from the C heap, held by a unique pointer. Unlike a block from new[], its
// owner can give back its end in place (ShrinkHeapBlock): a reader that splits a large block
// into pieces from the back never holds the whole block twice.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace qlx {

struct THeapBlockRelease {
  void operator()(char* block) const noexcept { std::free(block); }
};
using THeapBlock = std::unique_ptr<char[], THeapBlockRelease>;

// A block of `size` bytes, not cleared; throws std::bad_alloc when there is no room.
inline THeapBlock NewHeapBlock(size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  return THeapBlock(static_cast<char*>(block));
}

// Keeps the first `size` bytes of the block and gives back the rest; when the system cannot
// move it, the block stays as it was, whole.
inline void ShrinkHeapBlock(THeapBlock& block, size_t size) {
  if (void* shrunk = std::realloc(block.get(), size ? size : 1)) {
    block.release();
    block.reset(static_cast<char*>(shrunk));
  }
}

}  // namespace qlx
