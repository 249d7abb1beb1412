// How many bytes the process heap holds in use (the engine's pools free released objects
// instead of keeping them once the heap is large), and giving freed pages back.
#pragma once

#include <cstddef>

namespace qlx::platform {

// Bytes handed out by the allocator and not yet freed; 0 where the allocator cannot say.
std::size_t HeapBytesInUse();

// Gives the pages of freed heap blocks back to the system. A heap keeps its high-water mark
// resident: after a large document closes, its pages would stay with the process, however
// little the rest of the session needs.
void ReturnFreeHeapToSystem();

}  // namespace qlx::platform
