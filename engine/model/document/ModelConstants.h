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

// Field type codes of kind-0 range objects: the field type numbers of the Word binary format,
// so readers and writers pass them through unchanged. The byte may hold any value 0-255;
// codes without a name here have no keyword (FieldTypes.h).
enum class TFieldType : uint8_t {
  None = 0,
  Bookmark = 2, Ref = 3, IndexEntry = 4, FootnoteRef = 5, Set = 6, If = 7, Index = 8,
  TocEntry = 9, StyleRef = 10, RefDoc = 11, Seq = 12, Toc = 13, Info = 14, Title = 15,
  Subject = 16, Author = 17, Keywords = 18, Comments = 19, LastSavedBy = 20, CreateDate = 21,
  SaveDate = 22, PrintDate = 23, RevNum = 24, EditTime = 25, NumPages = 26, NumWords = 27,
  NumChars = 28, FileName = 29, Template = 30, Date = 31, Time = 32, Page = 33, Formula = 34,
  Quote = 35, PageRef = 37, Ask = 38, FillIn = 39, Next = 41, NextIf = 42, SkipIf = 43,
  MergeRec = 44, Dde = 45, DdeAuto = 46, Print = 48, Eq = 49, MacroButton = 51,
  AutoNumOut = 52, AutoNumLgl = 53, AutoNum = 54, Link = 56, Symbol = 57, Embed = 58,
  MergeField = 59, UserName = 60, UserInitials = 61, UserAddress = 62, Barcode = 63,
  DocVariable = 64, Section = 65, SectionPages = 66, IncludePicture = 67, IncludeText = 68,
  FileSize = 69, FormText = 70, FormCheckBox = 71, NoteRef = 72, Toa = 73, Ta = 74,
  MergeSeq = 75, Private = 77, Database = 78, AutoText = 79, Compare = 80, AddIn = 81,
  FormDropDown = 83, Advance = 84, DocProperty = 85, Hyperlink = 88, AutoTextList = 89,
  ListNum = 90, Shape = 95,
};
inline constexpr int kFieldTypeCount = 96;  // codes 0-95 have table entries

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

// Indexes of a document's mode flags: bytes that long operations switch on and off, most
// through the document's save stack so that they can be restored.
namespace DocMode {
inline constexpr uint8_t Constructing = 0;         // the constructor is running
inline constexpr uint8_t FromTempCopy = 1;         // opened from a temporary copy of a locked file
inline constexpr uint8_t OpenedReadOnly = 2;       // the file is open for reading only
inline constexpr uint8_t CaretActive = 11;         // the caret is active (rebuilt after scrolling)
inline constexpr uint8_t NoViewUpdates = 13;       // scrolling only stores the new origin
inline constexpr uint8_t NoClientRectRefresh = 14; // fit zooms keep the client rectangle
inline constexpr uint8_t NoRepaint = 16;           // repainting suppressed
inline constexpr uint8_t NoViewYet = 21;           // zoom changes only store the value
inline constexpr uint8_t SectionBoundsStale = 29;
inline constexpr uint8_t ColumnWidthsStale = 30;   // custom column widths need rescaling
inline constexpr uint8_t Untitled = 50;            // never saved
inline constexpr uint8_t Loading = 52;             // a load is running
inline constexpr uint8_t TrailingExtraParagraph = 62;  // scratch paste documents; writers skip it
inline constexpr uint8_t ReaderMetTable = 65;      // the reader made table rows: normalise them
inline constexpr uint8_t CompleteDocument = 66;    // ends with a paragraph mark (not a fragment)
inline constexpr uint8_t TrailingCellEndAllowed = 67;  // a fragment may end inside a table cell
inline constexpr uint8_t UntitledOwnsSource = 71;  // opened as untitled, taking over its source file
inline constexpr uint8_t OwnsSourceFile = 72;      // deletes its source file when freed
inline constexpr uint8_t BookmarksRenamed = 89;    // a load renamed or added range objects
inline constexpr uint8_t NoPostActions = 98;       // edits record no post-actions
inline constexpr uint8_t RestoreCaret = 103;       // keep the caret position read from the file
inline constexpr uint8_t CopyLockedFile = 105;     // open a copy of a locked file without asking
inline constexpr uint8_t KeepZoom = 106;           // a load keeps the document's zoom
inline constexpr uint8_t QuietLoad = 107;          // a failed format check abandons without asking
inline constexpr uint8_t HasCollapsedHeadings = 165;
inline constexpr uint8_t LoadErrorReported = 172;  // the reader has told the user already
inline constexpr uint8_t ListNumberingStale = 150;  // list labels must be renumbered before use
inline constexpr uint8_t FloatingShapesCacheStale = 169;
}  // namespace DocMode
inline constexpr int kDocModeFlagCount = 256;

}  // namespace qlx
