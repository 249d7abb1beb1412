// The paragraph format record: 24 properties packed into exactly 40 little-endian bytes at
// fixed offsets. The bytes themselves are the format: they are copied, compared and stored
// inside text fragments and undo records as they are, so the layout never changes.
#pragma once

#include "engine/model/document/ModelConstants.h"

#include <array>
#include <cstdint>

namespace qlx {

enum class TParProp : uint8_t {
  FirstIndent = 0,
  LeftIndent = 1,
  LineSpacing = 2,
  LineSpacingMultiple = 3,
  RightIndent = 4,
  Alignment = 5,      // 0 left, 1 centred, 2 right, 3 justified
  KeepWithNext = 6,
  KeepTogether = 7,
  PageBreakBefore = 8,
  WidowControl = 9,
  NoHyphenation = 10,
  SpaceBefore = 11,   // twips; -20 = automatic
  SpaceAfter = 12,
  NoSpaceBetweenSameStyle = 13,
  SuppressLineNumbers = 14,
  Style = 15,
  OutlineLevel = 16,  // 0-8 levels 1-9, 9 body text
  TabTable = 17,
  List = 18,          // handle of a list of the document; 0 = not in a list
  ListLevel = 19,
  TableLevel = 20,
  Collapsed = 21,
  Borders = 22,       // index into the border-set table; 0 = none
  Shading = 23,       // colour; negative = none
};
inline constexpr int kParPropCount = 24;
// SpaceBefore/SpaceAfter value meaning "automatic" (the layout chooses the space).
inline constexpr int32_t kAutoParagraphSpace = -20;
inline constexpr int kParFormatSize = 40;

struct TParFormat {
  std::array<uint8_t, kParFormatSize> Bytes{};
};
static_assert(sizeof(TParFormat) == kParFormatSize, "the paragraph format is exactly 40 bytes");

// Byte offset and width of each property.
inline constexpr std::array<uint8_t, kParPropCount> ParFormatFieldOffsets = {
    0, 2, 4, 6, 8, 10, 11, 12, 13, 14, 15, 16, 18, 20, 21, 22, 24, 25, 27, 31, 32, 33, 34, 36};
inline constexpr std::array<uint8_t, kParPropCount> ParFormatFieldWidths = {
    2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 1, 2, 4, 1, 1, 1, 2, 4};

// The value of property n sign-extended; a field holding its width's marker reads kUndefined32.
int32_t GetParFormatField(const TParFormat& f, int n);
inline int32_t GetParFormatField(const TParFormat& f, TParProp p) { return GetParFormatField(f, static_cast<int>(p)); }
// Writes v truncated to the field's width; kUndefined32 writes the width's marker.
void SetParFormatField(TParFormat& f, int n, int32_t v);
inline void SetParFormatField(TParFormat& f, TParProp p, int32_t v) { SetParFormatField(f, static_cast<int>(p), v); }
bool IsParFormatFieldUndefined(const TParFormat& f, int n);
void SetParFormatFieldUndefined(TParFormat& f, int n);
void CopyParFormatField(TParFormat& dst, int n, const TParFormat& src);

void FillUndefinedParProps(TParFormat& dst, const TParFormat& src);
void ApplyDefinedParProps(TParFormat& dst, const TParFormat& src);
void UndefineDifferingParProps(TParFormat& dst, const TParFormat& other);
void UndefineEqualParProps(TParFormat& dst, const TParFormat& other);
void MakeParFormatUndefined(TParFormat& f);
bool IsParFormatUndefined(const TParFormat& f);
void SetDefaultParFormat(TParFormat& f);
bool ParFormatsEqual(const TParFormat& a, const TParFormat& b);

// The engine-wide constant formats; valid after InitFormatConstants.
const TParFormat& DefaultParFormat();
const TParFormat& DefaultTableParFormat();
const TParFormat& UndefinedParFormat();
const TParFormat& RtfBaseParFormat();
const TParFormat& DocxBaseParFormat();

// Builds the constant character and paragraph formats once at start; the language of new
// text is the user's default language.
void InitFormatConstants(uint16_t defaultLanguage);

}  // namespace qlx
