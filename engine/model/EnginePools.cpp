/*
 * Tells pools when to free memory: once heap use passes a settable budget shared by the whole
 * process.
 */
#include "engine/model/EnginePools.h"

#include "platform/HeapUsage.h"

namespace qlx {

namespace {
std::size_t gBudget = kDefaultPoolHeapBudget;
THeapSizeProbe gProbe = nullptr;
}  // namespace

void SetPoolHeapBudget(std::size_t bytes) { gBudget = bytes; }
std::size_t PoolHeapBudget() { return gBudget; }
void SetHeapSizeProbe(THeapSizeProbe probe) { gProbe = probe; }

bool PoolsShouldFree() {
  const std::size_t used = gProbe ? gProbe() : platform::HeapBytesInUse();
  // Use exactly equal to the budget is still within it.
  return used > gBudget;
}

}  // namespace qlx
