#include "engine/model/document/EnginePools.h"

#include "platform/HeapUsage.h"

namespace qlx {

namespace {
std::size_t gBudget = kDefaultPoolHeapBudget;
THeapSizeProbe gProbe = nullptr;

// The allocator's count walks its arenas, and pools ask on every release: freeing a large
// document releases hundreds of thousands of objects. The answer is measured afresh every
// so many releases and reused in between; the heap cannot move far in that many releases.
constexpr unsigned kReleasesPerMeasurement = 4096;
unsigned gReleasesSinceMeasurement = kReleasesPerMeasurement;
bool gLastAnswer = false;
}  // namespace

void SetPoolHeapBudget(std::size_t bytes) {
  gBudget = bytes;
  gReleasesSinceMeasurement = kReleasesPerMeasurement;
}
std::size_t PoolHeapBudget() { return gBudget; }
void SetHeapSizeProbe(THeapSizeProbe probe) {
  gProbe = probe;
  gReleasesSinceMeasurement = kReleasesPerMeasurement;
}

bool PoolsShouldFree() {
  // An installed probe (tests) is asked every time.
  if (gProbe) return gProbe() > gBudget;
  if (++gReleasesSinceMeasurement >= kReleasesPerMeasurement) {
    gReleasesSinceMeasurement = 0;
    gLastAnswer = platform::HeapBytesInUse() > gBudget;
  }
  return gLastAnswer;
}

}  // namespace qlx
