// Tables of the RTF reader: row and cell definitions, cell and row ends, and nested tables
// (their levels, cells, rows and row definitions).
#include "engine/readers/rtf/RtfReaderState.h"

#include <algorithm>

namespace qlx {

// Builds table rows from input in which a row's definition and its contents arrive separately.
// Each nesting level holds a row, a pending cell and a count of cell ends: cell words fill the
// pending cell, \cellx adds it to the row, and the row end matches the count against the
// definition before handing the row to the document. PendingBorder can point into a row or a
// pending cell, so it is cleared whenever one of these is replaced.
#define KW(name) RtfKeywordId(TRtfKw::name)

int32_t TRtfReader::CurrentTableLevel() const {
  const int32_t level = GetParFormatField(CurPar->Format, TParProp::TableLevel);
  return level == kUndefined32 || level < 0 ? 0 : level;
}

// Levels count from 1 and missing ones are made on demand: Level(3) on an empty list creates
// three, each with a fresh row. Growing the list can move its entries, so a returned reference
// holds only until a deeper level is created.
TRtfTableLevel& TRtfReader::Level(int32_t level) {
  const auto index = static_cast<size_t>(std::clamp<int32_t>(level, 1, kMaxTableNesting) - 1);
  while (TableLevels.size() <= index) {
    TableLevels.emplace_back();
    TableLevels.back().Row = NewRtfTableRow();
  }
  return TableLevels[index];
}

TRtfTableLevel& TRtfReader::DefinitionLevel() { return Level(DefinitionNesting > 0 ? DefinitionNesting : 1); }

void TRtfReader::ResetRow(int32_t level) {
  // CellEnds is kept, because a nested row's definition comes after its cells and those ends must
  // still count towards it.
  Level(level).Row = NewRtfTableRow();
  Level(level).PreferredWidthUnit = 0;
  PendingBorder = nullptr;
}

void TRtfReader::CellEnd(int32_t level) {
  // Where there is no table to hold the cell, its end becomes a paragraph end, which keeps its
  // text apart from the next cell's.
  if (Options.TablesNotAllowed || level < 1) {
    EndParagraph();
    return;
  }
  TRtfTableLevel& l = Level(level);
  if (l.CellEnds >= kMaxTableRowCells) {
    EndParagraph();
    return;
  }
  CurPar->AppendTag(TTagKind::CellEnd, 0);
  ++l.CellEnds;
  CommitPendingTabsAndBorders(CurPar->Format);
  StartNewParagraph();
}

void TRtfReader::RowEnd(int32_t level) {
  if (Options.TablesNotAllowed || level < 1) return;
  TRtfTableLevel& l = Level(level);
  std::unique_ptr<TTableRow> row = std::move(l.Row);
  TTableRowFormat& format = row->Format;
  // A row that received fewer cell ends than it defines keeps its definitions; one that
  // received more gets a cell for each extra end, each 720 twips wide.
  if (l.CellEnds < format.Count()) l.CellEnds = format.Count();
  while (format.Count() < l.CellEnds && format.Count() < kMaxRowCells) {
    // The first extra cell uses up the pending cell's properties; later ones start blank. With
    // cells ending at 3000 and 6000 and four cell ends, the extras end at 6720 and 7440. In a row
    // with no cells, the first is measured from LeftEdge.
    TTableCell cell = l.PendingCell;
    const int32_t previous = format.Count() == 0 ? format.LeftEdge : format.Cell(format.Count() - 1).Right;
    cell.Right = std::min<int32_t>(previous + 720, kMaxTwips);
    format.Cell(format.Count()) = cell;
    format.CellCount = format.Count() + 1;
    l.PendingCell = NewRtfTableCell();
  }
  auto next = NewRtfTableRow();
  // The next row starts from this definition, so a row without a \trowd of its own repeats it. The
  // reference stays valid because the local pointer still owns the finished row.
  next->Format = format;
  l.Row = std::move(next);
  l.CellEnds = 0;
  PendingBorder = nullptr;
  const auto cells = static_cast<size_t>(format.Count());
  // A row that would pass the document's limit of 1048576 cells is refused whole: with 1048570
  // used, a row of 6 still fits and one of 8 does not.
  if (cells == 0 || TotalCells + cells > kMaxTotalCells) {
    EndParagraph();
    return;
  }
  TotalCells += cells;
  // Text after the last cell end is discarded, so that the paragraph holds just the row-end tag;
  // its length is recounted before the tag is appended.
  CurPar->Text.Clear();
  CurPar->TextChanged();
  CurPar->RecountLength();
  CurPar->AppendTag(TTagKind::RowEnd, static_cast<int32_t>(Doc.AddTableRow(std::move(row))));
  CommitPendingTabsAndBorders(CurPar->Format);
  StartNewParagraph();
}

bool TRtfReader::HandleNestedTableWord(std::string_view word, const TRtfToken& t) {
  if (Options.TablesNotAllowed || Overridden()) return false;
  if (word == "itap") {
    // Level 0 takes the paragraph out of the table and leaves the document's table flags alone.
    // The level is set even while text is being skipped, since that test comes later.
    const int32_t level = std::clamp<int32_t>(t.Number, 0, kMaxTableNesting);
    SetParFormatField(CurPar->Format, TParProp::TableLevel, level);
    if (level > 0) {
      Result.Settings.HasTables = true;
      Doc.SetModeFlag(DocMode::ReaderMetTable, true);
    }
    return true;
  }
  if (SkipText || FieldInstruction || InDestinationText) return false;
  if (word == "nestcell") {
    CellEnd(CurrentTableLevel());
    return true;
  }
  if (word == "nestrow") {
    RowEnd(CurrentTableLevel());
    return true;
  }
  return false;
}

bool TRtfReader::HandleTableWord(int kw, const TRtfToken& t) {
  const int32_t n = t.Number;
  switch (kw) {
    case KW(Cellx): {
      PendingBorder = nullptr;
      if (Options.TablesNotAllowed) return true;
      TRtfTableLevel& l = DefinitionLevel();
      TTableRowFormat& format = l.Row->Format;
      if (format.Count() < kMaxRowCells) {
        // The number is the position of the right edge, not a width: \cellx3000\cellx5000 makes
        // the second cell 2000 wide.
        l.PendingCell.Right = ClampTwips(n);
        format.Cell(format.Count()) = l.PendingCell;
        format.CellCount = format.Count() + 1;
        l.PendingCell = NewRtfTableCell();
      }
      return true;
    }
    case KW(Cell):
      if (SkipText || FieldInstruction || InDestinationText || Overridden()) return true;
      CellEnd(Options.TablesNotAllowed ? 0 : 1);
      return true;
    case KW(Row):
      if (SkipText || FieldInstruction || InDestinationText || Overridden()) return true;
      RowEnd(1);
      return true;
    case KW(Trowd):
      ResetRow(DefinitionNesting > 0 ? DefinitionNesting : 1);
      return true;
    default: break;
  }
  TRtfTableLevel& definition = DefinitionLevel();
  TTableRowFormat& row = definition.Row->Format;
  TTableCell& cell = definition.PendingCell;
  switch (kw) {
    case KW(Trql): row.Alignment = 0; return true;
    case KW(Trqc): row.Alignment = 1; return true;
    case KW(Trqr): row.Alignment = 2; return true;
    case KW(Trleft): row.LeftEdge = ClampTwips(n); return true;
    case KW(Trrh): row.Height = ClampTwips(n); return true;
    // Margins are ordered left, top, right, bottom. This sets left and right together, so it and
    // \trpaddl or \trpaddr override each other, the last one read winning.
    case KW(Trgaph): row.DefaultMargins[0] = row.DefaultMargins[2] = ClampTwips(n, 0); return true;
    case KW(Trpaddl): row.DefaultMargins[0] = ClampTwips(n, 0); return true;
    case KW(Trpaddt): row.DefaultMargins[1] = ClampTwips(n, 0); return true;
    case KW(Trpaddr): row.DefaultMargins[2] = ClampTwips(n, 0); return true;
    case KW(Trpaddb): row.DefaultMargins[3] = ClampTwips(n, 0); return true;
    case KW(Trhdr): row.HeaderRow = 1; return true;
    case KW(Trkeep): row.CannotSplit = 1; return true;
    case KW(Trftswidth): definition.PreferredWidthUnit = std::clamp<int32_t>(n, 0, 3); return true;
    case KW(Trwwidth): row.PreferredWidth = definition.PreferredWidthUnit == 2 ? ClampTwips(n, 0) : 0; return true;
    case KW(Trcbpat): row.Shading = static_cast<uint32_t>(ColorAt(n)); return true;
    case KW(Trcfpat): row.PatternColor = static_cast<uint32_t>(ColorAt(n)); return true;
    case KW(Trshdng):
      // A value out of range is ignored, not clamped, so an earlier percentage stays.
      if (n >= 0 && n <= 10000) row.ShadingPercent = n;
      return true;
    case KW(Trbrdrl): SelectBorder(&row.Borders[0]); return true;
    case KW(Trbrdrt): SelectBorder(&row.Borders[1]); return true;
    case KW(Trbrdrr): SelectBorder(&row.Borders[2]); return true;
    case KW(Trbrdrb): SelectBorder(&row.Borders[3]); return true;
    case KW(Trbrdrh): SelectBorder(&row.Borders[4]); return true;
    case KW(Trbrdrv): SelectBorder(&row.Borders[5]); return true;
    case KW(Clbrdrl): SelectBorder(&cell.Borders[0]); return true;
    case KW(Clbrdrt): SelectBorder(&cell.Borders[1]); return true;
    case KW(Clbrdrr): SelectBorder(&cell.Borders[2]); return true;
    case KW(Clbrdrb): SelectBorder(&cell.Borders[3]); return true;
    case KW(Clcbpat): cell.Shading = static_cast<uint32_t>(ColorAt(n)); return true;
    case KW(Clcfpat): cell.PatternColor = static_cast<uint32_t>(ColorAt(n)); return true;
    case KW(Clshdng):
      if (n >= 0 && n <= 10000) cell.ShadingPercent = n;
      return true;
    // The file format names the left and top cell margins crosswise.
    case KW(Clpadt): cell.Margins[0] = ClampTwips(n, 0); return true;
    case KW(Clpadl): cell.Margins[1] = ClampTwips(n, 0); return true;
    case KW(Clpadr): cell.Margins[2] = ClampTwips(n, 0); return true;
    case KW(Clpadb): cell.Margins[3] = ClampTwips(n, 0); return true;
    case KW(Clvertalt): cell.VerticalAlign = 0; return true;
    case KW(Clvertalc): cell.VerticalAlign = 1; return true;
    case KW(Clvertalb): cell.VerticalAlign = 2; return true;
    // The cell that starts a vertical merge gets both fields; the cells that continue it get just
    // Merged.
    case KW(Clvmgf):
      cell.MergeKind = 1;
      cell.Merged = 1;
      return true;
    case KW(Clvmrg): cell.Merged = 1; return true;
    case KW(Clrltvwdth): cell.RelativeWidth = 1; return true;
    default: return false;
  }
}

}  // namespace qlx
