/*
 * Turns a font's raw 'cmap' bytes into a sorted list of codes and finds the Unicode block of a
 * code. ReadSegments checks the table and extracts its ranges, CodePointsFromCmap expands them or
 * falls back to a fixed range, and GetFontCodePoints feeds it the table of an actual font. The
 * block lookup is independent of fonts and searches a shared constant table.
 */
#include "engine/model/fonts/FontCodePoints.h"

#include "engine/model/document/ModelConstants.h"
#include "foundation/interface/UiPanelTexts.h"

#include <algorithm>

namespace qlx {

namespace {

// Big-endian fields; the caller has checked that they lie inside the table.
uint32_t ReadU16(std::string_view data, size_t offset) {
  // The casts to uint8_t matter where char is signed: a byte such as 0xF0 would otherwise be
  // widened as a negative number and spoil the upper bits.
  return (uint32_t(uint8_t(data[offset])) << 8) | uint8_t(data[offset + 1]);
}
uint32_t ReadU32(std::string_view data, size_t offset) { return (ReadU16(data, offset) << 16) | ReadU16(data, offset + 2); }

// Both ends are inclusive.
struct TSegment {
  uint32_t Start;
  uint32_t End;
};

// The segments of the first Windows Unicode (3,0 or 3,1) subtable. The first such record
// decides, whatever its format: later records are never looked at.
bool ReadSegments(std::string_view cmap, std::vector<TSegment>& segments) {
  if (cmap.size() < 4) return false;
  const uint32_t records = ReadU16(cmap, 2);
  for (uint32_t i = 0; i < records; ++i) {
    // Records of 8 bytes follow the 4-byte table header.
    const size_t record = 4 + size_t(i) * 8;
    if (record + 8 > cmap.size()) return false;
    const uint32_t platformId = ReadU16(cmap, record);
    const uint32_t encodingId = ReadU16(cmap, record + 2);
    if (platformId != 3 || (encodingId != 0 && encodingId != 1)) continue;
    const size_t subtable = ReadU32(cmap, record + 4);
    if (subtable + 8 > cmap.size() || ReadU16(cmap, subtable) != 4) return false;
    const size_t segCountX2 = ReadU16(cmap, subtable + 6);
    const size_t ends = subtable + 14;
    // Two padding bytes separate the end codes from the start codes. With segCountX2 = 4 the ends
    // take bytes 14-17 of the subtable and the starts bytes 20-23.
    const size_t starts = subtable + 16 + segCountX2;
    // The starts lie behind the ends, so this one check covers both arrays.
    if (starts + segCountX2 > cmap.size()) return false;
    for (size_t s = 0; s + 1 < segCountX2; s += 2)
      segments.push_back({ReadU16(cmap, starts + s), ReadU16(cmap, ends + s)});
    return true;
  }
  return false;
}

}  // namespace

std::vector<uint16_t> CodePointsFromCmap(std::string_view cmap, bool& hasTable) {
  std::vector<TSegment> segments;
  hasTable = ReadSegments(cmap, segments);
  if (!hasTable) segments = {{0, 255}};
  std::vector<uint16_t> codes;
  for (const TSegment& segment : segments) {
    // A format 4 map closes with a segment ending at 0xFFFF, which stands for no character.
    // Skipping it also means the casts to uint16_t below lose nothing.
    if (segment.End == 0xFFFF || segment.End < 32) continue;
    for (uint32_t code = std::max<uint32_t>(32, segment.Start); code <= segment.End; ++code)
      if (code < 128 || code > 159) codes.push_back(uint16_t(code));
  }
  // Must come before the test below, which takes front() as the lowest code: a single code under
  // 0xF000 leaves the whole list unshifted.
  std::sort(codes.begin(), codes.end());
  // Symbol fonts map their byte codes to U+F000-U+F0FF; documents address them by byte.
  if (!codes.empty() && codes.front() > 0xEFFF)
    for (uint16_t& code : codes) code = uint16_t(code - 0xF000);
  return codes;
}

void GetFontCodePoints(const platform::TSystemFont* font, std::vector<uint16_t>& codePoints, bool& hasTable) {
  std::optional<Bytes> cmap;
  if (font) cmap = font->FontTable(platform::FontTableTag('c', 'm', 'a', 'p'));
  // An empty view is too short for a table header, so a missing font or table takes the fallback
  // range.
  codePoints = CodePointsFromCmap(cmap ? std::string_view(*cmap) : std::string_view(), hasTable);
}

// The binary search needs UnicodeBlocks sorted by First. It finds the first block that starts
// after the code, so the one before it is the only candidate; a code in a gap between blocks fails
// the check against Last.
int32_t FindUnicodeBlock(uint32_t code) {
  auto after = std::upper_bound(UnicodeBlocks.begin(), UnicodeBlocks.end(), code,
                                [](uint32_t c, const TUnicodeBlock& block) { return c < block.First; });
  if (after == UnicodeBlocks.begin()) return kUndefined32;
  const auto& block = *(after - 1);
  if (code > block.Last) return kUndefined32;
  return int32_t(after - 1 - UnicodeBlocks.begin());
}

}  // namespace qlx
