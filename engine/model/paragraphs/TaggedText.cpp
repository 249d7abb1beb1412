/*
 * Reads, writes and checks paragraph text stored as UTF-16 units mixed with nine-byte tags.
 * LastTagValue and CountTextPositions walk it through ForEachTextItem, which takes literal runs
 * whole by LiteralRunLength and decodes tags with ReadTagAt. The writers lay out tags with
 * WriteTag and add them to a TMemory. AppendTextUnits drops units 0 and 1, so a zero unit met at
 * an item boundary can only start a tag. Fragments add paragraph breaks, which SplitTextFragment
 * takes apart again.
 */
#include "engine/model/paragraphs/TaggedText.h"

#include <cassert>
#include <cstring>

namespace qlx {

// Checks neither the lead and trail words nor the size, so the caller must know that a whole tag
// lies at offset, as ForEachTextItem does.
TTag ReadTagAt(const uint8_t* data, std::size_t offset) {
  TTag tag;
  tag.Kind = data[offset + 2];
  // Assembled unsigned, so the shift by 24 may fill the sign bit: FE FF FF FF gives 0xFFFFFFFE,
  // which becomes -2.
  const uint32_t v = static_cast<uint32_t>(data[offset + 3]) | (static_cast<uint32_t>(data[offset + 4]) << 8) |
                     (static_cast<uint32_t>(data[offset + 5]) << 16) | (static_cast<uint32_t>(data[offset + 6]) << 24);
  tag.Value = static_cast<int32_t>(v);
  return tag;
}

std::size_t LiteralRunLength(const uint8_t* data, std::size_t size, std::size_t offset) {
  // Every walk over a paragraph's text runs through here: four units are tested at a time
  // (a unit of 0 starts a tag), and the units of the block holding one are tested singly.
  // Tags are nine bytes long, so the units need not be aligned: the block is copied.
  constexpr uint64_t kLow = 0x0001000100010001ull;
  constexpr uint64_t kHigh = 0x8000800080008000ull;
  std::size_t o = offset;
  while (o + sizeof(uint64_t) <= size) {
    uint64_t block;
    std::memcpy(&block, data + o, sizeof block);
    // Subtracting 1 sets the top bit of a zero unit (0 becomes 0xFFFF), and ~block discards units
    // that had that bit already. A borrow can only come out of a zero unit, so the result is
    // nonzero exactly when the block holds one. The block is not skipped then: the loop below
    // finds the place.
    if (((block - kLow) & ~block & kHigh) != 0) break;
    o += sizeof block;
  }
  while (o + 1 < size && (data[o] | data[o + 1]) != 0) o += 2;
  return (o - offset) / 2;
}

void WriteTag(uint8_t* at, uint8_t kind, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  at[0] = 0;
  at[1] = 0;
  at[2] = kind;
  at[3] = static_cast<uint8_t>(v);
  at[4] = static_cast<uint8_t>(v >> 8);
  at[5] = static_cast<uint8_t>(v >> 16);
  at[6] = static_cast<uint8_t>(v >> 24);
  at[7] = 1;
  at[8] = 0;
}

// Each match overwrites the one before, so the last wins. A result of 0 may mean no such tag or a
// stored 0.
int32_t LastTagValue(const uint8_t* data, std::size_t size, uint8_t kind) {
  int32_t value = 0;
  ForEachTextItem(
      data, size, [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (tag.Kind == kind) value = tag.Value;
        return true;
      });
  return value;
}

// Three literal units, a property tag and an object tag count as 4 positions, though they take 24
// bytes.
int32_t CountTextPositions(const uint8_t* data, std::size_t size) {
  int32_t count = 0;
  ForEachTextItem(
      data, size,
      [&](std::size_t, std::size_t units, int32_t) {
        count += static_cast<int32_t>(units);
        return true;
      },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (IsObjectTag(tag.Kind)) ++count;
        return true;
      });
  return count;
}

char16_t ObjectTagChar(const TTag& tag) {
  switch (static_cast<TTagKind>(tag.Kind)) {
    case TTagKind::Special: return static_cast<char16_t>(tag.Value & 0xFF);
    case TTagKind::SectionBreak: return SpecialChar::SectionBreak;
    case TTagKind::CellEnd: return SpecialChar::CellEnd;
    case TTagKind::RowEnd: return SpecialChar::RowEnd;
    case TTagKind::InlineObject: return SpecialChar::InlineObject;
    default: return 0;
  }
}

String StripForbiddenUnits(StringView text) {
  String out;
  out.reserve(text.size());
  for (char16_t c : text)
    if (!IsForbiddenTextUnit(c)) out.push_back(c);
  return out;
}

void AppendFormatTag(TMemory& buffer, uint8_t kind, int32_t value) {
  assert(kind <= static_cast<uint8_t>(TTagKind::RangeEnd) && "only the kinds 0-29 are written");
  uint8_t tag[kTagSize];
  WriteTag(tag, kind, value);
  buffer.Append(tag, kTagSize);
}

// The offset counts bytes and must fall between two items; inside a tag it would tear that tag
// apart.
void InsertFormatTag(TMemory& buffer, std::size_t offset, uint8_t kind, int32_t value) {
  assert(kind <= static_cast<uint8_t>(TTagKind::RangeEnd) && "only the kinds 0-29 are written");
  uint8_t tag[kTagSize];
  WriteTag(tag, kind, value);
  buffer.Insert(offset, tag, kTagSize);
}

std::size_t AppendTextUnits(TMemory& buffer, StringView text) {
  // Copy run by run between forbidden units, so clean text costs one append.
  std::size_t appended = 0;
  std::size_t runStart = 0;
  auto flush = [&](std::size_t end) {
    const std::size_t n = end - runStart;
    if (n == 0) return;
    // The pointer is taken after SetSize, since growing may move the storage.
    const std::size_t at = buffer.Size();
    buffer.SetSize(at + n * 2);
    uint8_t* dst = buffer.Data() + at;
    for (std::size_t i = 0; i < n; ++i) {
      const char16_t c = text[runStart + i];
      dst[2 * i] = static_cast<uint8_t>(c);
      dst[2 * i + 1] = static_cast<uint8_t>(c >> 8);
    }
    appended += n;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsForbiddenTextUnit(text[i])) continue;
    flush(i);
    // The next run starts past the dropped unit. For a, b, 0, c the calls are flush(2) and
    // flush(4), and 3 units are appended.
    runStart = i + 1;
  }
  flush(text.size());
  return appended;
}

// The loop index serves as both property number and tag kind, so the two numberings must stay the
// same.
void AppendCharFormatTags(TMemory& buffer, const TCharFormat& format, const TCharFormat* base) {
  for (int k = 0; k < kCharPropCount; ++k) {
    if (format[k] == kUndefined32) continue;
    if (base && (*base)[k] == format[k]) continue;
    AppendFormatTag(buffer, static_cast<uint8_t>(k), format[k]);
  }
}

// The format bytes go in raw and may hold zero words, so a reader has to step over all 44 bytes at
// once.
void AppendParagraphBreak(TMemory& buffer, const TParFormat& parFormat) {
  const uint8_t units[4] = {static_cast<uint8_t>(kFragmentParagraphEnd), 0, static_cast<uint8_t>(kFragmentParagraphFormat), 0};
  buffer.Append(units, sizeof units);
  buffer.Append(parFormat.Bytes.data(), kParFormatSize);
}

bool SplitTextFragment(std::span<const uint8_t> fragment, const std::function<void(const TFragmentPiece&)>& onPiece) {
  // No parity check: a 9-byte tag leaves the units after it at odd offsets.
  const std::size_t size = fragment.size();
  const uint8_t* data = fragment.data();
  std::size_t pieceStart = 0;
  std::size_t o = 0;
  while (o < size) {
    if (size - o < 2) return false;
    const char16_t c = ReadUnitAt(data, o);
    if (c == kTagLeadUnit) {
      if (size - o < kTagSize || ReadUnitAt(data, o + kTagSize - 2) != kTagTrailUnit) return false;
      o += kTagSize;
      continue;
    }
    // A 0x1D without 0x1E after it is ordinary text and stays in the piece.
    if (c == kFragmentParagraphEnd && size - o >= 4 && ReadUnitAt(data, o + 2) == kFragmentParagraphFormat) {
      if (size - o - 4 < kParFormatSize) return false;
      TFragmentPiece piece;
      piece.Text = fragment.subspan(pieceStart, o - pieceStart);
      std::memcpy(piece.FormatStorage.Bytes.data(), data + o + 4, kParFormatSize);
      // Format points into this local piece and Text into the fragment. A callback that keeps the
      // piece must copy the format and set its own pointer, because this one dies with the loop
      // pass.
      piece.Format = &piece.FormatStorage;
      onPiece(piece);
      o += 4 + kParFormatSize;
      pieceStart = o;
      continue;
    }
    o += 2;
  }
  // Reported even when empty: a fragment that ends with a break gives a last piece with no text
  // and no format.
  TFragmentPiece last;
  last.Text = fragment.subspan(pieceStart, size - pieceStart);
  onPiece(last);
  return true;
}

bool IsWellFormedTaggedText(std::span<const uint8_t> text) {
  const std::size_t size = text.size();
  std::size_t o = 0;
  while (o < size) {
    if (size - o < 2) return false;
    const char16_t c = ReadUnitAt(text.data(), o);
    // A trail word outside a tag would mislead IsTagBefore on a backward walk.
    if (c == kTagTrailUnit) return false;
    if (c != kTagLeadUnit) {
      o += 2;
      continue;
    }
    if (size - o < kTagSize || ReadUnitAt(text.data(), o + kTagSize - 2) != kTagTrailUnit) return false;
    if (text[o + 2] > static_cast<uint8_t>(TTagKind::RangeEnd)) return false;
    o += kTagSize;
  }
  return true;
}

}  // namespace qlx
