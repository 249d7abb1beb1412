// The encoding of paragraph text: UTF-16 code units with inline 9-byte tags (a zero word, a
// kind byte, a signed 32-bit value, a word 1, all little-endian) that mark property changes,
// object characters and range-object bounds. Text fragments that span paragraphs end each
// paragraph with the units 0x1D, 0x1E and the 40-byte paragraph format.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "foundation/text/Memory.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace qlx {

inline constexpr std::size_t kTagSize = 9;
inline constexpr char16_t kTagLeadUnit = 0x0000;
inline constexpr char16_t kTagTrailUnit = 0x0001;

struct TTag {
  uint8_t Kind = 0;
  int32_t Value = 0;
};

// Little-endian access to a unit or a tag at a byte offset.
inline char16_t ReadUnitAt(const uint8_t* data, std::size_t offset) {
  return static_cast<char16_t>(data[offset] | (data[offset + 1] << 8));
}
TTag ReadTagAt(const uint8_t* data, std::size_t offset);
// True when a whole tag starts at offset: its lead word is 0 and it fits in the buffer.
inline bool IsTagAt(const uint8_t* data, std::size_t size, std::size_t offset) {
  return offset + kTagSize <= size && ReadUnitAt(data, offset) == kTagLeadUnit;
}
// True when a tag ends just before offset: a backward walk sees its trail word 1 first.
inline bool IsTagBefore(const uint8_t* data, std::size_t offset) {
  return offset >= kTagSize && ReadUnitAt(data, offset - 2) == kTagTrailUnit &&
         ReadUnitAt(data, offset - kTagSize) == kTagLeadUnit;
}
// The number of literal units from offset up to the next tag or the end: literal runs are
// skipped whole rather than unit by unit.
std::size_t LiteralRunLength(const uint8_t* data, std::size_t size, std::size_t offset);
void WriteTag(uint8_t* at, uint8_t kind, int32_t value);

// The plain-text character an object tag stands for (kind 23: the low byte of its code).
char16_t ObjectTagChar(const TTag& tag);

// Walks tagged text in order. onRun(offset, units, position) sees each literal run whole,
// onTag(offset, tag, position) each tag; position is the plain-text position of the item
// (an object tag takes one, other tags none). Either returns false to stop. A truncated tag at
// the end of a damaged buffer ends the walk.
template <class TRunFn, class TTagFn>
void ForEachTextItem(const uint8_t* data, std::size_t size, TRunFn&& onRun, TTagFn&& onTag) {
  std::size_t o = 0;
  int32_t pos = 0;
  while (o + 1 < size) {
    if (ReadUnitAt(data, o) != kTagLeadUnit) {
      const std::size_t run = LiteralRunLength(data, size, o);
      if (!onRun(o, run, pos)) return;
      o += run * 2;
      pos += static_cast<int32_t>(run);
      continue;
    }
    if (o + kTagSize > size) return;
    const TTag tag = ReadTagAt(data, o);
    if (!onTag(o, tag, pos)) return;
    o += kTagSize;
    if (IsObjectTag(tag.Kind)) ++pos;
  }
}

// Code units 0 and 1 would read as the bounds of a tag, so no literal may be either.
// The value of the last tag of a kind (a paragraph's row or cell end sits in its final
// mark), else 0.
int32_t LastTagValue(const uint8_t* data, std::size_t size, uint8_t kind);

// The plain-text positions of tagged text: its literal units and one for each object tag.
int32_t CountTextPositions(const uint8_t* data, std::size_t size);

inline bool IsForbiddenTextUnit(char16_t c) { return c == kTagLeadUnit || c == kTagTrailUnit; }
// The text without units 0 and 1; everything else, surrogates included, is kept as it is.
String StripForbiddenUnits(StringView text);

void AppendFormatTag(TMemory& buffer, uint8_t kind, int32_t value);
inline void AppendFormatTag(TMemory& buffer, TTagKind kind, int32_t value) {
  AppendFormatTag(buffer, static_cast<uint8_t>(kind), value);
}
void InsertFormatTag(TMemory& buffer, std::size_t offset, uint8_t kind, int32_t value);
// Appends literal text, dropping units 0 and 1. Returns the number of units appended.
std::size_t AppendTextUnits(TMemory& buffer, StringView text);
// For each property 0-22 in order that is defined in format and, with a base, differs from
// the base's value, appends a property tag.
void AppendCharFormatTags(TMemory& buffer, const TCharFormat& format, const TCharFormat* base);
// Ends a paragraph inside a text fragment: 0x1D, 0x1E and the paragraph format.
void AppendParagraphBreak(TMemory& buffer, const TParFormat& parFormat);

// One paragraph of a text fragment: its tagged text, and its format when it ended inside the
// fragment (the last piece has none).
struct TFragmentPiece {
  std::span<const uint8_t> Text;
  const TParFormat* Format = nullptr;
  TParFormat FormatStorage{};
};
// Splits a fragment into its paragraphs. Fragments come from the clipboard too, so every
// tag and paragraph format is checked to lie inside the buffer: false when the buffer is
// malformed. Pieces before the fault have been reported by then, so a caller that must not
// apply half a fragment collects the pieces first.
bool SplitTextFragment(std::span<const uint8_t> fragment, const std::function<void(const TFragmentPiece&)>& onPiece);

// Checks that a paragraph's tagged text is well formed: an even length, whole tags with their
// trail word, and only the kinds 0-29.
bool IsWellFormedTaggedText(std::span<const uint8_t> text);

}  // namespace qlx
