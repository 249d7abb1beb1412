// How many bytes the process heap holds in use (the engine's pools free released objects
// instead of keeping them once the heap is large), and giving freed pages back.
#pragma once

#include <cstddef>

namespace qlx::platform {

// Bytes handed out by the allocator and not yet freed; 0 where the allocator cannot say.
std::size_t HeapBytesInUse();
// The same, measured afresh at most every tenth of a second and the last measurement given
// back in between: the allocator walks all its free lists to answer, which takes longer the
// more a large document has freed, while the heap cannot move far in that time. For checks
// made often (every painted line, every idle tick); any thread.
std::size_t RecentHeapBytesInUse();

// Gives the pages of freed heap blocks back to the system. A heap keeps its high-water mark
// resident: after a large document closes, its pages would stay with the process, however
// little the rest of the session needs.
void ReturnFreeHeapToSystem();

}  // namespace qlx::platform
