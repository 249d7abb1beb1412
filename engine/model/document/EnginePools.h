// The rule every engine-wide pool follows when an object is released: keep it for reuse,
// unless the process heap is already large, in which case free it. The limit and the heap
// probe are settable so that tests can drive both paths.
#pragma once

#include <cstddef>

namespace qlx {

inline constexpr std::size_t kDefaultPoolHeapBudget = 0x40000000;  // 1 GiB

void SetPoolHeapBudget(std::size_t bytes);
std::size_t PoolHeapBudget();

// Replaces the heap probe (nullptr restores the allocator's own count).
using THeapSizeProbe = std::size_t (*)();
void SetHeapSizeProbe(THeapSizeProbe probe);

// True when released pooled objects should be freed rather than kept.
bool PoolsShouldFree();

}  // namespace qlx
