/*
 * Holds the defaults, comparison and merging of section settings, and the page range a section
 * covers. SetDefaults draws on the shared column defaults and on SetDefaultPageFormat. The page
 * range is gathered by calling ResetPageRange and then AddPage for the pages, in any order.
 */
#include "engine/model/sections/Section.h"

#include "engine/model/document/ModelConstants.h"

#include <algorithm>
#include <cstring>

namespace qlx {

namespace {

TSectColumns MakeDefaultSectColumns() {
  TSectColumns c;
  c.BreakKind = SectionBreak::NewPage;
  c.ColumnCount = 1;
  c.EqualColumns = 1;
  c.ColumnSpacing = 720;
  c.SeparatorLine = 0;
  return c;
}

// Count, spacing and the two settings of each column in use; the computed parts of the
// entries do not make two definitions different.
bool SameColumnDefinitions(const TSectColumns& a, const TSectColumns& b) {
  if (a.ColumnCount != b.ColumnCount || a.ColumnSpacing != b.ColumnSpacing) return false;
  // Keeps the loop inside the Columns array even when the count is the undefined mark or out of
  // range.
  const int count = std::clamp(a.ColumnCount, 0, kMaxSectionColumns);
  for (int i = 0; i < count; ++i) {
    const TColumnGeometry& x = a.Columns[static_cast<std::size_t>(i)];
    const TColumnGeometry& y = b.Columns[static_cast<std::size_t>(i)];
    if (x.Width != y.Width || x.Gap != y.Gap) return false;
  }
  return true;
}

}  // namespace

// Compares raw bytes, so the computed parts of the columns count too, unlike in
// SameColumnDefinitions.
bool SectColumnsEqual(const TSectColumns& a, const TSectColumns& b) {
  return std::memcmp(&a, &b, sizeof(TSectColumns)) == 0;
}

const TSectColumns& DefaultSectColumns() {
  static const TSectColumns defaults = MakeDefaultSectColumns();
  return defaults;
}

void MergeSectColumns(TSectColumns& common, const TSectColumns& other) {
  // An undefined count stands for the whole column definition: widths, gaps and spacing keep their
  // old values and must not be read as common ones.
  if (!SameColumnDefinitions(common, other)) common.ColumnCount = kUndefined32;
  if (common.SeparatorLine != other.SeparatorLine) common.SeparatorLine = kUndefined32;
  if (common.EqualColumns != other.EqualColumns) common.EqualColumns = kUndefined32;
}

THeaderFooterSlot HeaderFooterSlotForPage(bool footer, bool firstPageOfSection, bool evenPage, bool facingPages,
                                          bool differentFirstPage) {
  // The first page is tested before the even page, so an even page that opens its section gets the
  // first-page slot when both settings are on.
  if (firstPageOfSection && differentFirstPage)
    return footer ? THeaderFooterSlot::FirstFooter : THeaderFooterSlot::FirstHeader;
  if (evenPage && facingPages) return footer ? THeaderFooterSlot::EvenFooter : THeaderFooterSlot::EvenHeader;
  return footer ? THeaderFooterSlot::Footer : THeaderFooterSlot::Header;
}

void TSection::SetDefaults() {
  Columns = DefaultSectColumns();
  SetDefaultPageFormat(PageFormat);
  PageNumberFormat = PageNumberStyle::Decimal;
  PageNumberStart = -1;
  Footnotes = TNoteOptions{1, 0, 1, 0};
  Endnotes = TNoteOptions{3, 2, 1, 0};
  SavedInFull = 0;
}

// SavedInFull and the page range are not copied; this section keeps its own.
void TSection::Assign(const TSection& other) {
  Columns = other.Columns;
  PageFormat = other.PageFormat;
  PageNumberFormat = other.PageNumberFormat;
  PageNumberStart = other.PageNumberStart;
  Footnotes = other.Footnotes;
  Endnotes = other.Endnotes;
}

bool TSection::EndsBefore(const TDocPos& pos, int32_t posParLength, bool trailingExtraParagraph) const {
  if (LastPar < pos.Par) return true;
  // With a trailing extra paragraph the text ends one earlier: for LastPar 7, a position at the
  // end of paragraph 6 already counts as past the section.
  const int32_t last = trailingExtraParagraph ? LastPar - 1 : LastPar;
  return last == pos.Par && pos.Offset == posParLength;
}

// An empty range for AddPage to widen by min and max, which needs kNoPage above and kUndefined32
// below the real page numbers.
void TSection::ResetPageRange() {
  FirstPage = kNoPage;
  LastPage = kUndefined32;
}

void TSection::AddPage(int32_t page) {
  FirstPage = std::min(FirstPage, page);
  LastPage = std::max(LastPage, page);
}

// Mirrored margins, facing pages, the endnote flag, line numbering and computed metrics are left
// out, so a difference in those alone gives false.
bool PageSettingsDiffer(const TPageFormat& a, const TPageFormat& b) {
  return a.PageWidth != b.PageWidth || a.PageHeight != b.PageHeight || a.Landscape != b.Landscape ||
         a.LeftMargin != b.LeftMargin || a.RightMargin != b.RightMargin || a.TopMargin != b.TopMargin ||
         a.BottomMargin != b.BottomMargin || a.HeaderDistance != b.HeaderDistance ||
         a.FooterDistance != b.FooterDistance || a.DifferentFirstPage != b.DifferentFirstPage;
}

}  // namespace qlx
