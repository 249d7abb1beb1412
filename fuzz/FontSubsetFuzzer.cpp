// The reader and subsetter of faces embedded in printed PDFs on arbitrary bytes, read as a
// font file and as the first two faces of a collection. Nothing may crash, whatever the
// directory, the glyph locations or composite glyphs claim.
#include "platform/posix/SfntSubset.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  using namespace qlx::platform::sfnt;
  for (int32_t index : {0, 1}) {
    const std::optional<TEmbeddableFace> face = ReadEmbeddableFace(file, index);
    if (!face) continue;
    // Every third glyph in use, and a mark past the face's own glyphs.
    std::vector<bool> used(size_t(face->GlyphCount) + 2, false);
    for (size_t g = 0; g < used.size(); g += 3) used[g] = true;
    (void)face->Advance(face->GlyphCount + 1u);
    (void)ReadEmbeddableFace(face->Subset(used), 0);
  }
  return 0;
}
