#include "engine/model/document/EnginePools.h"

#include "platform/HeapUsage.h"

#include <chrono>

namespace qlx {

namespace {
std::size_t gBudget = kDefaultPoolHeapBudget;
THeapSizeProbe gProbe = nullptr;

// The allocator's count walks its arenas, and pools ask on every release: freeing a large
// document releases hundreds of thousands of objects. The answer is measured afresh every
// so many releases, and no sooner than a tenth of a second after the last measurement, and
// reused in between: the heap cannot move far in that while. (Once the heap holds the free
// blocks of a large document, a measurement takes milliseconds: a count alone would measure
// a hundred times while a thousand-page layout is released.)
constexpr unsigned kReleasesPerMeasurement = 4096;
constexpr std::chrono::milliseconds kMeasurementPause{100};
unsigned gReleasesSinceMeasurement = kReleasesPerMeasurement;
std::chrono::steady_clock::time_point gLastMeasurement;
bool gLastAnswer = false;
}  // namespace

void SetPoolHeapBudget(std::size_t bytes) {
  gBudget = bytes;
  gReleasesSinceMeasurement = kReleasesPerMeasurement;
  gLastMeasurement = {};
}
std::size_t PoolHeapBudget() { return gBudget; }
void SetHeapSizeProbe(THeapSizeProbe probe) {
  gProbe = probe;
  gReleasesSinceMeasurement = kReleasesPerMeasurement;
  gLastMeasurement = {};
}

bool PoolsShouldFree() {
  // An installed probe (tests) is asked every time.
  if (gProbe) return gProbe() > gBudget;
  if (++gReleasesSinceMeasurement >= kReleasesPerMeasurement) {
    gReleasesSinceMeasurement = 0;
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (now - gLastMeasurement >= kMeasurementPause) {
      gLastMeasurement = now;
      gLastAnswer = platform::HeapBytesInUse() > gBudget;
    }
  }
  return gLastAnswer;
}

}  // namespace qlx
