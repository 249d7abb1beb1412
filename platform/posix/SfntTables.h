// Readers for the font tables that FreeType leaves to us: kerning pairs from the legacy
// `kern` table and from GPOS pair adjustment, and the encoding records of `cmap`. The bytes
// come from font files, so every offset and count is checked against the table's length;
// bad data gives fewer pairs, never a crash. Internal to the font backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qlx::platform::sfnt {

// A kerning pair between glyphs, in font units.
struct TGlyphPair {
  uint16_t First = 0;
  uint16_t Second = 0;
  int32_t Amount = 0;
  friend bool operator==(const TGlyphPair&, const TGlyphPair&) = default;
};

// Bounds that keep a hostile table from taking unbounded time or memory: class-based GPOS
// pairs multiply out, so a small table can describe billions of pairs.
struct TPairLimits {
  size_t MaxPairs = size_t(1) << 20;
  uint64_t MaxSteps = uint64_t(1) << 26;
};

// Pairs of the horizontal format-0 subtables of a `kern` table (the version-0 layout and the
// version-1 layout), summed per pair, sorted by (First, Second). Pairs that sum to 0 are kept.
std::vector<TGlyphPair> ReadKernTable(std::string_view table, uint32_t glyphCount);

// Horizontal advance adjustments of the GPOS lookups that the `kern` feature uses (or of
// every pair lookup when no `kern` feature exists), pair lookups reached through extension
// lookups included. Only pairs whose glyphs are both marked in `wanted` (indexed by glyph)
// are produced. Within one lookup the first subtable that applies to a pair decides it;
// values of different lookups add up. Pairs that sum to 0 are dropped. Sorted by
// (First, Second).
std::vector<TGlyphPair> ReadGposPairs(std::string_view table, const std::vector<bool>& wanted,
                                      const TPairLimits& limits = {});

struct TCmapEncoding {
  uint16_t Platform = 0;
  uint16_t Encoding = 0;
  uint16_t Format = 0;  // 0 when the subtable's offset is out of range
};

// The encoding records of a `cmap` table, in file order.
std::vector<TCmapEncoding> ReadCmapEncodings(std::string_view table);

// True when the only Windows or Unicode subtable is the (3,0) symbol one.
bool HasOnlySymbolCmap(const std::vector<TCmapEncoding>& encodings);

}  // namespace qlx::platform::sfnt
