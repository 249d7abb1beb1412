// The numbers every part of the engine shares: undefined markers, colour markers, tag kinds
// and object characters of paragraph text, stories, range-object kinds and document format
// codes. They are stored in documents, undo records and settings, so their values are fixed.
#pragma once

#include <cstdint>

namespace qlx {

// "No value" or "mixed" in format records, indexes and positions, by field width. One- and
// two-byte fields read back sign-extended, so every width reads as kUndefined32.
inline constexpr int32_t kUndefined32 = INT32_MIN;  // 0x80000000
inline constexpr int16_t kUndefined16 = INT16_MIN;  // 0x8000
inline constexpr int8_t kUndefined8 = INT8_MIN;     // 0x80

// Colours are 0x00BBGGRR; the high byte marks the special values.
inline constexpr uint32_t kColorAuto = 0xFF000000;  // automatic text colour, or no highlight/shading
inline constexpr uint32_t kColorAny = 0xFE000000;   // any colour: only in find-and-replace patterns

// Kinds of the 9-byte tags inside paragraph text. Kinds 0-22 are character property indexes.
enum class TTagKind : uint8_t {
  LastCharProperty = 22,
  Special = 23,       // a special character; the value is its code
  SectionBreak = 24,  // ends the paragraph; the value is the section the break ends
  CellEnd = 25,       // ends the paragraph
  RowEnd = 26,        // ends the paragraph; the value is the table row
  InlineObject = 27,  // an inline picture or shape; the value is the shape
  RangeBegin = 28,    // the value is the range object
  RangeEnd = 29,
};

inline constexpr bool IsObjectTag(uint8_t kind) { return kind >= 23 && kind <= 27; }
inline constexpr bool IsPropertyTag(uint8_t kind) { return kind < 23; }
inline constexpr bool IsRangeTag(uint8_t kind) { return kind == 28 || kind == 29; }

// Codes of special characters (tag kind 23) and the plain-text characters of the other
// object tags.
namespace SpecialChar {
inline constexpr char16_t ParagraphMark = 2;
inline constexpr char16_t SectionBreak = 3;
inline constexpr char16_t CellEnd = 4;
inline constexpr char16_t RowEnd = 5;
inline constexpr char16_t ColumnBreak = 6;
inline constexpr char16_t LineBreak = 7;
inline constexpr char16_t PageBreak = 8;
inline constexpr char16_t Tab = 9;
inline constexpr char16_t InlineObject = 10;
inline constexpr char16_t NonBreakingSpace = 11;
inline constexpr char16_t NonBreakingHyphen = 12;
inline constexpr char16_t OptionalHyphen = 15;
inline constexpr char16_t AutoNoteNumber = 16;
}  // namespace SpecialChar

// Units of a multi-paragraph text fragment: a paragraph that ends inside the fragment ends
// with these two units followed by its 40-byte paragraph format.
inline constexpr char16_t kFragmentParagraphEnd = 0x001D;
inline constexpr char16_t kFragmentParagraphFormat = 0x001E;

enum class TStory : uint8_t {
  Main = 0,
  Footnotes = 1,
  Endnotes = 2,
  HeadersFooters = 3,
};
inline constexpr int kStoryCount = 4;

// Kinds of range objects (TField).
enum class TRangeKind : uint8_t {
  Field = 0,
  Bookmark = 1,
  NoteContainer = 2,
  NoteReference = 3,
  NoteOwnMark = 4,
  HeaderFooter = 5,
  Locked = 6,
  ShapeAnchor = 7,
  DropCap = 8,
};

// Format codes of the loader and the save dispatcher.
enum class TDocFormat : uint16_t {
  Rtf = 0,
  Doc = 1,
  Docx = 2,
  Odt = 3,
  Encrypted = 4,
  Write = 5,
  PlainText = 6,
  Detect = 7,
  ClipboardHtml = 0xF000,
};

}  // namespace qlx
