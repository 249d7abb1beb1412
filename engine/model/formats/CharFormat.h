// The character format record: the 23 character properties in force at a point of the
// text. A property's index is also the kind of the text tag that changes it. Any property
// may be undefined (kUndefined32): not set in a partial format, mixed in a common format.
#pragma once

#include "engine/model/document/ModelConstants.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qlx {

enum class TCharProp : uint8_t {
  Font = 0,          // handle of a registered font face; kNoFont when no face is chosen
  Size = 1,          // half-points
  Bold = 2,
  Italic = 3,
  Strike = 4,
  DoubleStrike = 5,
  Underline = 6,     // one of UnderlineKinds; 0 = none
  UnderlineColor = 7,
  CharStyle = 8,     // index into the style list; -1 = none
  SmallCaps = 9,
  AllCaps = 10,
  Shadow = 11,
  Outline = 12,
  Emboss = 13,
  Engrave = 14,
  Color = 15,
  Highlight = 16,
  Script = 17,       // 0 none, 1 superscript, 2 subscript
  HScale = 18,       // percent
  Spacing = 19,      // twips after each character
  Offset = 20,       // whole points, positive raises
  Kerning = 21,      // half-points from which pair kerning applies; 0 = none
  Language = 22,     // Windows language identifier
};
inline constexpr int kCharPropCount = 23;

// Font faces are referenced by stable handles into the font registry, never by pointer;
// 0 is "no face" (the registry hands out handles from 1).
inline constexpr int32_t kNoFont = 0;

struct TCharFormat {
  std::array<int32_t, kCharPropCount> Props{};

  int32_t& operator[](TCharProp p) { return Props[static_cast<std::size_t>(p)]; }
  int32_t operator[](TCharProp p) const { return Props[static_cast<std::size_t>(p)]; }
  int32_t& operator[](int index) { return Props[static_cast<std::size_t>(index)]; }
  int32_t operator[](int index) const { return Props[static_cast<std::size_t>(index)]; }
};
static_assert(sizeof(TCharFormat) == kCharPropCount * 4, "character formats are compared as raw bytes");

// The 18 underline codes in the order that selects their names.
inline constexpr std::array<int32_t, 18> UnderlineKinds = {0,  1,  2,  3,  4,  6,  7,  9,  10,
                                                           11, 20, 23, 25, 26, 27, 39, 43, 55};

bool CharFormatsEqual(const TCharFormat& a, const TCharFormat& b);
// Hashing and equality by the raw properties, for tables that intern formats.
struct TCharFormatHash {
  std::size_t operator()(const TCharFormat& f) const;
};
struct TCharFormatEqual {
  bool operator()(const TCharFormat& a, const TCharFormat& b) const { return CharFormatsEqual(a, b); }
};
void FillUndefinedCharProps(TCharFormat& dst, const TCharFormat& src);
void ApplyDefinedCharProps(TCharFormat& dst, const TCharFormat& src);
void UndefineDifferingCharProps(TCharFormat& dst, const TCharFormat& other);
void UndefineEqualCharProps(TCharFormat& dst, const TCharFormat& other);
void MakeCharFormatUndefined(TCharFormat& f);
bool IsCharFormatUndefined(const TCharFormat& f);
bool HasUndefinedCharProp(const TCharFormat& f);

// The engine-wide constant formats; valid after InitFormatConstants.
const TCharFormat& DefaultCharFormat();
const TCharFormat& WriterBaseCharFormat();
void SetDefaultCharFormat(TCharFormat& f);

}  // namespace qlx
