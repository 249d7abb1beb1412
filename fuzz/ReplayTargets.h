// The fuzz targets linked into the replay driver, by name: the build writes the table from the
// targets it declares, so a new target is replayed without a hand-kept list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TReplayTarget {
  const char* Name;
  int (*TestOneInput)(const uint8_t* data, size_t size);
};

const std::vector<TReplayTarget>& ReplayTargets();
