// One face of a TrueType or OpenType file (or of a collection) read for embedding in a PDF:
// the metrics a font descriptor needs, the advance of each glyph, and the face written out
// again as a font file of its own. A TrueType face keeps only the outlines of the glyphs in
// use (and the glyphs composite ones are built from), so an embedded CJK face stays small.
// The bytes come from font files, so every offset and length is checked; a damaged face
// gives nothing rather than a crash. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx::platform::sfnt {

struct TEmbeddableFace {
  std::string_view File;  // the whole file (a collection when the face is one of several)
  uint32_t DirectoryOffset = 0;
  bool Cff = false;  // PostScript outlines (a `CFF ` table) rather than `glyf`
  uint16_t UnitsPerEm = 1000;
  uint16_t GlyphCount = 0;
  int16_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  int16_t Ascent = 0, Descent = 0, CapHeight = 0;
  bool Italic = false;
  std::string PostScriptName;  // from `name`, letters and digits only; may be empty

  // The advance of a glyph in font units (the last long metric beyond the table).
  uint16_t Advance(uint32_t glyph) const;
  // A font file of this face alone. TrueType: the glyphs marked in `used` (indexed by glyph)
  // and glyph 0 keep their outlines, every other glyph is empty. OpenType with PostScript
  // outlines: the face whole.
  std::string Subset(const std::vector<bool>& used) const;

  // The tables, found through the face's directory.
  std::string_view Table(const char tag[4]) const;
  struct TTableEntry {
    uint32_t Tag = 0;
    std::string_view Data;
  };
  std::vector<TTableEntry> Tables;
  std::string_view Hmtx;
  uint16_t LongMetrics = 0;
};

// Reads face `index` of a font file; nullopt when it is not a usable TrueType/OpenType face
// or its licence bits forbid embedding it.
std::optional<TEmbeddableFace> ReadEmbeddableFace(std::string_view file, int32_t index);

}  // namespace qlx::platform::sfnt
