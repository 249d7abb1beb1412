// Benchmark tool: freeing a laid-out benchmark document. The pools ask the heap's size at each
// released line, which walks the allocator's lists: with a few hundred thousand lines going at
// once that takes minutes, so the teardown keeps them pooled and frees the pools in one go.
#pragma once

#include "engine/layout/pagination/Box.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EnginePools.h"

#include <cstddef>
#include <memory>

namespace qlx::bench {

inline void FreeLaidOutDocument(std::unique_ptr<TDoc>& doc) {
  SetHeapSizeProbe([]() -> std::size_t { return 0; });
  doc.reset();
  ReleaseLinePool();
  ReleaseBoxPools();
  SetHeapSizeProbe(nullptr);
  LineLayoutServices() = TLineLayoutServices{};
}

}  // namespace qlx::bench
