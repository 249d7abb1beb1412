#include "platform/HeapUsage.h"

#include <malloc.h>

namespace qlx::platform {

std::size_t HeapBytesInUse() {
  // Small blocks from the arenas plus the large blocks that were mapped on their own.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void ReturnFreeHeapToSystem() { malloc_trim(0); }

}  // namespace qlx::platform
