// Benchmark tool: the highest heap use seen while a piece of work runs, sampled every few
// milliseconds on a thread of its own, for the writers' "heap at its peak" figures.
#pragma once

#include "platform/HeapUsage.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

namespace qlx::bench {

class THeapPeakSampler {
 public:
  THeapPeakSampler() : Peak(platform::HeapBytesInUse()), Thread([this] {
    while (!Done.load()) {
      Peak.store(std::max(Peak.load(), platform::HeapBytesInUse()));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }) {}
  size_t Stop() {
    Done.store(true);
    Thread.join();
    return std::max(Peak.load(), platform::HeapBytesInUse());
  }

 private:
  std::atomic<bool> Done{false};
  std::atomic<size_t> Peak;
  std::thread Thread;
};

}  // namespace qlx::bench
