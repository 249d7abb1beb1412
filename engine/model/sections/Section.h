// A section of a document: its column block, page settings, page numbering, footnote and
// endnote options and the six header/footer slots. Sections live in the document's section
// list; a section-break tag refers to its section by handle, and the section keeps the
// bounds of its paragraphs in the main story.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/model/sections/PageFormat.h"

#include <array>
#include <cstdint>

namespace qlx {

class TDoc;

// The kind of the break that ends a section.
namespace SectionBreak {
inline constexpr int32_t Continuous = 0;
inline constexpr int32_t NewPage = 1;
inline constexpr int32_t EvenPage = 2;
inline constexpr int32_t OddPage = 3;
}  // namespace SectionBreak

inline constexpr int kMaxSectionColumns = 64;

// The horizontal extent of one column, twips from the left of the text area. Only Width and
// Gap of a column entry are settings; the rest is computed by the column layout.
struct TColumnGeometry {
  int32_t X = 0;
  int32_t Width = 0;
  int32_t Gap = 0;       // space after the column
  int32_t HitLeft = 0;   // the column with half of each neighbouring gap
  int32_t HitRight = 0;
};

// The column block, copied and compared as one unit (break kind through separator line).
struct TSectColumns {
  int32_t BreakKind = 0;      // SectionBreak
  int32_t ColumnCount = 0;    // 1-64; kUndefined32 in a common format of differing sections
  int32_t EqualColumns = 0;   // 1 = equal widths with ColumnSpacing between them
  int32_t ColumnSpacing = 0;  // twips
  std::array<TColumnGeometry, kMaxSectionColumns> Columns{};
  int32_t SeparatorLine = 0;  // 1 = a line between columns
};
static_assert(sizeof(TSectColumns) == (5 + 5 * kMaxSectionColumns) * 4, "the column block is compared as raw words");

bool SectColumnsEqual(const TSectColumns& a, const TSectColumns& b);
// New-page break, one column, equal columns 720 twips apart, no separator, entries zero.
const TSectColumns& DefaultSectColumns();
// Folds another section's block into a common one: the column count becomes undefined when
// the column definitions (count, spacing, widths and spaces after) differ, the separator and
// equal-columns flags each when they differ.
void MergeSectColumns(TSectColumns& common, const TSectColumns& other);

// Header/footer slots in the order sections keep them.
enum class THeaderFooterSlot : uint8_t {
  EvenHeader = 0,
  Header = 1,  // odd pages, and all pages when odd and even are not told apart
  EvenFooter = 2,
  Footer = 3,
  FirstHeader = 4,
  FirstFooter = 5,
};
inline constexpr int kHeaderFooterSlotCount = 6;

// The slot a page of a section shows: the first-page slots when the section has a different
// first page, the even slots on even pages of a document with different odd and even headers
// (the facing-pages flag of its first section), else the common ones.
THeaderFooterSlot HeaderFooterSlotForPage(bool footer, bool firstPageOfSection, bool evenPage, bool facingPages,
                                          bool differentFirstPage);

struct TNoteOptions {
  int32_t Position = 0;      // footnotes: 1 bottom of the page; endnotes: 3 end of the document
  int32_t NumberFormat = 0;  // 0 arabic, 1 upper roman, 2 lower roman, 3 upper letters, 4 lower letters, 9 symbols
  int32_t Start = 0;         // first number, 1-16383
  uint8_t Restart = 0;       // 0 continuous, 1 each section, 2 each page (footnotes only)
};

// The page-number styles of a section.
namespace PageNumberStyle {
inline constexpr uint8_t Decimal = 0;
inline constexpr uint8_t LowerLetter = 1;
inline constexpr uint8_t UpperLetter = 2;
inline constexpr uint8_t LowerRoman = 3;
inline constexpr uint8_t UpperRoman = 4;
}  // namespace PageNumberStyle

class TSection {
 public:
  // Only the owning document is set; every other field is zero until the caller sets the
  // defaults or assigns another section.
  explicit TSection(TDoc* doc) : Doc(doc) {}

  TDoc* Doc;             // the owning document (a back link)
  int32_t Index = 0;     // position in document order, kept by the section-bounds update
  int32_t FirstPar = 0;  // first paragraph of the main story
  int32_t LastPar = 0;   // the paragraph that carries its break
  TSectColumns Columns;
  TPageFormat PageFormat;
  // Handles of the header/footer container fields (range kind 5) in the document's range
  // objects; 0 = none of its own, the previous section's is used ("Same as Previous").
  std::array<int32_t, kHeaderFooterSlotCount> HeaderFooter{};
  uint8_t PageNumberFormat = 0;
  int32_t PageNumberStart = 0;  // -1 = continue from the previous section
  TNoteOptions Footnotes;
  TNoteOptions Endnotes;
  // The file it was read from held every one of its settings (RTF's \sectfullsaved): an
  // insertion into an empty document may then take them over. Not copied by Assign: it is
  // a mark of where the settings came from, not a setting.
  uint8_t SavedInFull = 0;
  // Set by pagination when the section's last page holds footnotes at its bottom, so the
  // next section starts a new page though a continuous break precedes it (computed).
  uint8_t ForcesNextPageForFootnotes = 0;
  // Laid-out pages that hold its text (computed); kNoPage / kUndefined32 when none.
  int32_t FirstPage = 0;
  int32_t LastPage = 0;

  int32_t& Slot(THeaderFooterSlot slot) { return HeaderFooter[static_cast<std::size_t>(slot)]; }
  int32_t Slot(THeaderFooterSlot slot) const { return HeaderFooter[static_cast<std::size_t>(slot)]; }

  void SetDefaults();
  // Copies the column block, page format, page numbering and note options; not the index,
  // bounds, header/footer slots or page range, which belong to this section's place.
  void Assign(const TSection& other);
  // Whether the section ends before the position: its last paragraph lies before the
  // position's, or the position stands at the end of that last paragraph (the one before it
  // when the document carries a trailing extra paragraph, as clip documents do).
  bool EndsBefore(const TDocPos& pos, int32_t posParLength, bool trailingExtraParagraph) const;
  // Forgets the laid-out pages before the page tree is walked again.
  void ResetPageRange();
  // Widens the page range to a page that holds a paragraph of the section.
  void AddPage(int32_t page);
};

inline constexpr int32_t kNoPage = 0x7FFFFFFF;

// True when the settings that decide a page's frame differ: size, orientation, the four
// margins, header and footer distances and the different-first-page flag. A change of any
// of them inside a run of continuous sections splits the run with new-page breaks.
bool PageSettingsDiffer(const TPageFormat& a, const TPageFormat& b);

}  // namespace qlx
