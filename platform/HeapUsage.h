// How many bytes the process heap holds in use. The engine's pools free released objects
// instead of keeping them once the heap is large.
#pragma once

#include <cstddef>

namespace qlx::platform {

// Bytes handed out by the allocator and not yet freed; 0 where the allocator cannot say.
std::size_t HeapBytesInUse();

}  // namespace qlx::platform
