/*
 * Reads glibc's allocator statistics, either afresh or through a figure that is reused for a short
 * time, and can hand free heap memory back to the system.
 */
#include "platform/HeapUsage.h"

#include <malloc.h>

#include <atomic>
#include <chrono>

namespace qlx::platform {

std::size_t HeapBytesInUse() {
  // Small blocks from the arenas plus the large blocks that were mapped on their own.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::size_t RecentHeapBytesInUse() {
  using TClock = std::chrono::steady_clock;
  static std::atomic<std::size_t> lastBytes{0};
  static std::atomic<TClock::rep> lastMeasured{0};
  constexpr TClock::rep kReuseFor = std::chrono::duration_cast<TClock::duration>(std::chrono::milliseconds(100)).count();
  const TClock::rep now = TClock::now().time_since_epoch().count();
  const TClock::rep measured = lastMeasured.load(std::memory_order_relaxed);
  // Zero means nothing was measured yet. A figure 40 ms old is returned as it is; at 100 ms the
  // heap is measured again.
  if (measured != 0 && now - measured < kReuseFor) return lastBytes.load(std::memory_order_relaxed);
  const std::size_t bytes = HeapBytesInUse();
  lastBytes.store(bytes, std::memory_order_relaxed);
  lastMeasured.store(now, std::memory_order_relaxed);
  return bytes;
}

void ReturnFreeHeapToSystem() { malloc_trim(0); }

}  // namespace qlx::platform
