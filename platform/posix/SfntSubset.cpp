/*
 * Parses one face of an sfnt font file and writes it out again as a font file of its own.
 * ReadEmbeddableFace checks the table directory, keeps views of the tables and copies the metrics
 * out; Subset later reads through those same views, so the file's bytes must outlive the face. For
 * `glyf` outlines Subset rebuilds the tables that depend on the glyph count and copies the hinting
 * ones, while a CFF face passes through table by table. Both paths end in one writer for the
 * directory, checksums and padded data.
 */
#include "platform/posix/SfntSubset.h"

#include <algorithm>
#include <cstring>

namespace qlx::platform::sfnt {

namespace {

// The casts to uint8_t matter where char is signed: a byte above 0x7F would otherwise spread ones
// over the higher bits. "glyf" becomes 0x676C7966.
uint32_t TagOf(const char tag[4]) {
  return (uint32_t(uint8_t(tag[0])) << 24) | (uint32_t(uint8_t(tag[1])) << 16) | (uint32_t(uint8_t(tag[2])) << 8) |
         uint8_t(tag[3]);
}

// Big-endian reads that answer 0 beyond the data, so a short table reads as zeros.
uint16_t U16(std::string_view data, size_t at) {
  if (at + 2 > data.size()) return 0;
  return uint16_t((uint8_t(data[at]) << 8) | uint8_t(data[at + 1]));
}
int16_t S16(std::string_view data, size_t at) { return int16_t(U16(data, at)); }
uint32_t U32(std::string_view data, size_t at) {
  if (at + 4 > data.size()) return 0;
  return (uint32_t(U16(data, at)) << 16) | U16(data, at + 2);
}

void Put16(std::string& out, uint16_t value) {
  out.push_back(char(value >> 8));
  out.push_back(char(value));
}
void Put32(std::string& out, uint32_t value) {
  Put16(out, uint16_t(value >> 16));
  Put16(out, uint16_t(value));
}
void Set16(std::string& out, size_t at, uint16_t value) {
  if (at + 2 > out.size()) return;
  out[at] = char(value >> 8);
  out[at + 1] = char(value);
}
void Set32(std::string& out, size_t at, uint32_t value) {
  Set16(out, at, uint16_t(value >> 16));
  Set16(out, at + 2, uint16_t(value));
}

// Sums big-endian 32-bit words modulo 2^32 and takes the missing bytes of the last word as zeros,
// so a table has the same sum with or without its padding. A lone byte 0x01 counts as 0x01000000.
uint32_t Checksum(std::string_view data) {
  uint32_t sum = 0;
  for (size_t at = 0; at < data.size(); at += 4) {
    uint32_t word = 0;
    for (size_t b = 0; b < 4; ++b) word = (word << 8) | (at + b < data.size() ? uint8_t(data[at + b]) : 0);
    sum += word;
  }
  return sum;
}

// The PostScript name (name id 6): a Windows Unicode record, else a Macintosh one; only the
// characters a PDF name may hold plainly are kept.
std::string PostScriptNameOf(std::string_view name) {
  const uint16_t count = U16(name, 2), strings = U16(name, 4);
  std::string found;
  // Records are tried in table order, and the search ends at the first one that leaves at least
  // one kept character.
  for (uint16_t r = 0; r < count && found.empty(); ++r) {
    const size_t record = 6 + size_t(r) * 12;
    if (record + 12 > name.size()) break;
    const uint16_t platform = U16(name, record), nameId = U16(name, record + 6);
    const size_t length = U16(name, record + 8), offset = size_t(strings) + U16(name, record + 10);
    if (nameId != 6 || offset + length > name.size()) continue;
    const bool wide = platform == 0 || platform == 3;
    if (!wide && platform != 1) continue;
    for (size_t i = 0; i < length; i += wide ? 2 : 1) {
      const uint32_t c = wide ? U16(name, offset + i) : uint8_t(name[offset + i]);
      if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
          c == '.' || c == '+')
        found.push_back(char(c));
    }
  }
  return found;
}

// The glyphs a composite glyph is built from.
void AddComponents(std::string_view glyph, std::vector<uint32_t>& pending) {
  // A negative contour count marks a composite glyph; its component records start after the
  // 10-byte glyph header.
  if (glyph.size() < 10 || S16(glyph, 0) >= 0) return;
  size_t at = 10;
  constexpr uint16_t kWords = 0x1, kScale = 0x8, kMore = 0x20, kXYScale = 0x40, kTwoByTwo = 0x80;
  for (;;) {
    if (at + 4 > glyph.size()) return;
    const uint16_t flags = U16(glyph, at);
    pending.push_back(U16(glyph, at + 2));
    // A record's length depends on its flags: 4 bytes of flags and glyph number, 2 or 4 of
    // arguments, then an optional scale. Flags 0x21 (words, more) move `at` from 10 to 18.
    at += 4 + ((flags & kWords) ? 4 : 2);
    if (flags & kScale) at += 2;
    else if (flags & kXYScale) at += 4;
    else if (flags & kTwoByTwo) at += 8;
    if (!(flags & kMore)) return;
  }
}

}  // namespace

std::string_view TEmbeddableFace::Table(const char tag[4]) const {
  const uint32_t wanted = TagOf(tag);
  for (const TTableEntry& entry : Tables)
    if (entry.Tag == wanted) return entry.Data;
  return {};
}

uint16_t TEmbeddableFace::Advance(uint32_t glyph) const {
  // Without this test LongMetrics - 1 would wrap round. With 3 long metrics, glyph 7 uses entry 2,
  // at byte 8.
  if (LongMetrics == 0) return 0;
  const uint32_t index = std::min<uint32_t>(glyph, LongMetrics - 1u);
  return U16(Hmtx, size_t(index) * 4);
}

// The OS/2 licence bits that forbid embedding the outlines: restricted licence, bitmap only.
constexpr uint16_t kEmbeddingForbidden = 0x0202;

std::optional<TEmbeddableFace> ReadEmbeddableFace(std::string_view file, int32_t index) {
  TEmbeddableFace face;
  face.File = file;
  if (file.size() >= 12 && file.substr(0, 4) == "ttcf") {
    const uint32_t count = U32(file, 8);
    if (index < 0 || uint32_t(index) >= count) return std::nullopt;
    face.DirectoryOffset = U32(file, 12 + 4 * size_t(index));
  } else if (index != 0) {
    return std::nullopt;
  }
  const size_t directory = face.DirectoryOffset;
  // A directory offset beyond the file reads as version 0 here and is refused.
  const uint32_t version = U32(file, directory);
  if (version != 0x00010000 && version != TagOf("OTTO") && version != TagOf("true")) return std::nullopt;
  const uint16_t tables = U16(file, directory + 4);
  if (directory + 12 + size_t(tables) * 16 > file.size()) return std::nullopt;
  for (uint16_t t = 0; t < tables; ++t) {
    const size_t record = directory + 12 + size_t(t) * 16;
    const uint32_t offset = U32(file, record + 8), length = U32(file, record + 12);
    // The sum is made in 64 bits, since two 32-bit values could wrap and pass the test. Offsets
    // count from the start of the file, in a collection too.
    if (uint64_t(offset) + length > file.size()) return std::nullopt;
    face.Tables.push_back({U32(file, record), file.substr(offset, length)});
  }
  const std::string_view head = face.Table("head"), hhea = face.Table("hhea"), maxp = face.Table("maxp");
  face.Hmtx = face.Table("hmtx");
  // These minimum sizes cover the fixed offsets read below and those Subset patches: 50 in `head`,
  // 34 in `hhea` and 4 in `maxp`.
  if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6) return std::nullopt;
  face.Cff = !face.Table("CFF ").empty() || !face.Table("CFF2").empty();
  if (!face.Cff && (face.Table("glyf").empty() || face.Table("loca").empty())) return std::nullopt;
  // The floor of 16 keeps a damaged `head` from giving an em of zero.
  face.UnitsPerEm = std::max<uint16_t>(16, U16(head, 18));
  face.XMin = S16(head, 36);
  face.YMin = S16(head, 38);
  face.XMax = S16(head, 40);
  face.YMax = S16(head, 42);
  face.GlyphCount = U16(maxp, 4);
  // The declared count is cut to what `hmtx` really holds: 500 declared metrics in a table of 400
  // bytes become 100. The inner cap keeps the cast to 16 bits from wrapping.
  face.LongMetrics = std::min<uint16_t>(U16(hhea, 34), uint16_t(std::min<size_t>(face.Hmtx.size() / 4, 0xFFFF)));
  face.Ascent = S16(hhea, 4);
  face.Descent = S16(hhea, 6);
  const std::string_view os2 = face.Table("OS/2");
  // A face whose licence forbids embedding it (restricted, or bitmaps only) stays out of the
  // file: the printer draws its outlines instead.
  if (os2.size() >= 10 && (U16(os2, 8) & kEmbeddingForbidden) != 0) return std::nullopt;
  // The cap height field exists only from version 2 of `OS/2`; other faces fall back on the
  // ascent.
  face.CapHeight = os2.size() >= 90 && U16(os2, 0) >= 2 ? S16(os2, 88) : face.Ascent;
  face.Italic = os2.size() >= 64 && (U16(os2, 62) & 1) != 0;
  face.PostScriptName = PostScriptNameOf(face.Table("name"));
  return face;
}

std::string TEmbeddableFace::Subset(const std::vector<bool>& used) const {
  std::vector<std::pair<uint32_t, std::string>> out;
  if (Cff) {
    for (const TTableEntry& entry : Tables) out.emplace_back(entry.Tag, std::string(entry.Data));
  } else {
    const std::string_view glyf = Table("glyf"), loca = Table("loca");
    const bool longLoca = S16(Table("head"), 50) != 0;
    const size_t locaEntries = loca.size() / (longLoca ? 4 : 2);
    // `loca` has one entry more than there are glyphs, because the last marks the end of the data:
    // 22 bytes of short offsets are 11 entries, so at most 10 glyphs.
    const uint32_t glyphs = uint32_t(std::min<size_t>(GlyphCount, locaEntries ? locaEntries - 1 : 0));
    auto glyphData = [&](uint32_t g) -> std::string_view {
      if (g >= glyphs) return {};
      // Short offsets are stored halved, so a stored 50 means byte 100.
      const size_t from = longLoca ? U32(loca, size_t(g) * 4) : size_t(U16(loca, size_t(g) * 2)) * 2;
      const size_t to = longLoca ? U32(loca, size_t(g + 1) * 4) : size_t(U16(loca, size_t(g + 1) * 2)) * 2;
      // An empty or damaged range counts as a glyph without outlines and does not fail the whole
      // face.
      if (from >= to || to > glyf.size()) return {};
      return glyf.substr(from, to - from);
    };
    // The glyphs kept: those in use, glyph 0, and what composites among them are made of.
    std::vector<bool> keep(glyphs, false);
    std::vector<uint32_t> pending = {0};
    for (uint32_t g = 0; g < std::min<size_t>(used.size(), glyphs); ++g)
      if (used[g]) pending.push_back(g);
    while (!pending.empty()) {
      const uint32_t g = pending.back();
      pending.pop_back();
      // The `keep` test also ends the walk when composites refer to each other in a circle.
      if (g >= glyphs || keep[g]) continue;
      keep[g] = true;
      AddComponents(glyphData(g), pending);
    }
    // Glyphs after the last one kept are left out altogether; the numbers of the others stay.
    uint32_t count = glyphs;
    while (count > 1 && !keep[count - 1]) --count;
    std::string newGlyf, newLoca;
    for (uint32_t g = 0; g < count; ++g) {
      // A dropped glyph gets the same offset as the one after it, which marks it empty. If glyphs
      // 0 and 3 are kept and glyph 0 has 10 bytes, padded to 12, the offsets begin 0, 12, 12, 12.
      Put32(newLoca, uint32_t(newGlyf.size()));
      if (!keep[g]) continue;
      newGlyf.append(glyphData(g));
      while (newGlyf.size() % 4 != 0) newGlyf.push_back('\0');
    }
    Put32(newLoca, uint32_t(newGlyf.size()));
    std::string head(Table("head"));
    Set32(head, 8, 0);   // the whole-file checksum adjustment, recomputed below
    // Must agree with the 32-bit entries written above, whatever format the source used.
    Set16(head, 50, 1);  // long offsets in `loca`
    std::string maxp(Table("maxp"));
    Set16(maxp, 4, uint16_t(count));
    // The metrics of the glyphs that remain: the long ones, then the side bearings of the
    // glyphs that share the last advance.
    const uint16_t longMetrics = uint16_t(std::min<uint32_t>(LongMetrics, count));
    std::string hhea(Table("hhea"));
    Set16(hhea, 34, longMetrics);
    // With 4 glyphs and 2 long metrics this is 2 * 4 + 2 * 2 = 12 bytes. A prefix of the old table
    // is enough because glyph numbers don't change; a source that is too short is filled with
    // zeros.
    const size_t hmtxSize = size_t(longMetrics) * 4 + size_t(count - longMetrics) * 2;
    std::string hmtx(Hmtx.substr(0, std::min(hmtxSize, Hmtx.size())));
    hmtx.resize(hmtxSize, '\0');
    out.emplace_back(TagOf("glyf"), std::move(newGlyf));
    out.emplace_back(TagOf("loca"), std::move(newLoca));
    out.emplace_back(TagOf("head"), std::move(head));
    out.emplace_back(TagOf("maxp"), std::move(maxp));
    out.emplace_back(TagOf("hhea"), std::move(hhea));
    out.emplace_back(TagOf("hmtx"), std::move(hmtx));
    // What the outlines need to be drawn and hinted; names and character maps are not used
    // by a CID font, whose codes are glyph numbers.
    for (const char* tag : {"cvt ", "fpgm", "prep"})
      if (!Table(tag).empty()) out.emplace_back(TagOf(tag), std::string(Table(tag)));
  }
  // The directory must be in ascending tag order, since readers may search it by halves.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  const uint16_t count = uint16_t(out.size());
  uint16_t power = 1, log2 = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log2;
  }
  std::string font;
  Put32(font, Cff ? TagOf("OTTO") : 0x00010000);
  Put16(font, count);
  // The three search fields follow from the largest power of two within the count: 9 tables give
  // 8, hence 128, 3 and 16.
  Put16(font, uint16_t(power * 16));
  Put16(font, log2);
  Put16(font, uint16_t(count * 16 - power * 16));
  size_t offset = 12 + size_t(count) * 16;
  size_t headAt = 0;
  for (const auto& [tag, data] : out) {
    Put32(font, tag);
    Put32(font, Checksum(data));
    Put32(font, uint32_t(offset));
    Put32(font, uint32_t(data.size()));
    if (tag == TagOf("head")) headAt = offset;
    // The rounding must match the padding in the loop below, or the directory would point at the
    // wrong bytes. A table of 10 bytes takes up 12.
    offset += (data.size() + 3) & ~size_t(3);
  }
  for (const auto& [tag, data] : out) {
    font.append(data);
    while (font.size() % 4 != 0) font.push_back('\0');
  }
  if (headAt != 0) {
    Set32(font, headAt + 8, 0);
    // The field is zero while the sum is taken, so adding this value brings the checksum of the
    // whole font to 0xB1B0AFBA.
    Set32(font, headAt + 8, 0xB1B0AFBAu - Checksum(font));
  }
  return font;
}

}  // namespace qlx::platform::sfnt
