#include "engine/operations/tables/TableBuilding.h"

#include "engine/model/tables/DefaultTableTemplate.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/EditFixups.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/tables/TableNormalization.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/TextSubOperations.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/units/IntMath.h"
#include "foundation/text/TabTables.h"

#include <algorithm>
#include <memory>

namespace qlx {

namespace {

// Mode flag held while text becomes a table.
constexpr uint8_t kConvertingTextToTable = 47;

// Inserts tagged text (paragraph breaks included) at a position as one recorded change.
void InsertTableText(TDoc& doc, int32_t par, int32_t offset, TMemory text) {
  auto op = std::make_unique<TInsDelOperation>(doc);
  op->State = 0;
  MakePos(par, offset, op->Start);
  // Whole rows put in front of a paragraph go before its format tags, which stay with its
  // text: taken behind them, the table would carry them off and the text would lose them.
  if (offset == 0) op->InsertBeforeStartTags();
  op->Held = std::move(text);
  Execute(std::move(op));
}

// Turns the object character at a place into another mark (2 paragraph mark, 4 cell end,
// 7 line break).
void ReplaceMark(TDoc& doc, int32_t par, int32_t at, uint8_t code) { RecordFastReplace(doc, par, at, code); }

void SetFinalMark(TDoc& doc, int32_t par, uint8_t code) { ReplaceMark(doc, par, doc.Paragraph(par).Length - 1, code); }

void BreakParagraphAt(TDoc& doc, int32_t par, int32_t offset) { InsertPlainText(doc, u"\r", TDocPos{par, offset}, 0); }

// The format of a cell paragraph made from an ordinary one: no keeping or breaking, nesting 1.
TParFormat CellParFormat(const TParFormat& from) {
  TParFormat f = from;
  SetParFormatField(f, TParProp::KeepWithNext, 0);
  SetParFormatField(f, TParProp::KeepTogether, 0);
  SetParFormatField(f, TParProp::PageBreakBefore, 0);
  SetParFormatField(f, TParProp::TableLevel, 1);
  return f;
}

void FormatAsCells(TDoc& doc, int32_t first, int32_t last) {
  auto op = std::make_unique<TFormatParsOperation>(doc);
  for (int32_t p = first; p <= last; ++p) {
    std::vector<TFormatParsOperation::TItem> items;
    for (auto [prop, value] : {std::pair{TParProp::KeepWithNext, 0}, std::pair{TParProp::KeepTogether, 0},
                               std::pair{TParProp::PageBreakBefore, 0}, std::pair{TParProp::TableLevel, 1}})
      if (GetParFormatField(doc.Paragraph(p).Format, prop) != value) items.push_back({static_cast<uint8_t>(prop), value});
    if (!items.empty()) op->Entries.push_back({p, std::move(items)});
  }
  if (!op->Entries.empty()) Execute(std::move(op));
}

// The rows of the user's default table, with the formats at the start of each cell.
struct TDefaultRows {
  std::vector<std::unique_ptr<TTableRowFormat>> Rows;
  std::vector<TCellStartFormat> Cells;

  explicit TDefaultRows(bool load = true) {
    if (load) LoadDefaultTableRows(Rows, &Cells);
  }
  bool Empty() const { return Rows.empty(); }
  // Row r of n: the first for the first, the last for the last, else the one in between.
  const TTableRowFormat& RowFor(int32_t r, int32_t n) const {
    const auto d = static_cast<int32_t>(Rows.size());
    const int32_t i = r == 0 ? 0 : (r == n - 1 ? d - 1 : std::max(std::min(r, d - 2), 0));
    return *Rows[static_cast<std::size_t>(i)];
  }
  static int32_t CellFor(const TTableRowFormat& row, int32_t c, int32_t m) {
    const int32_t k = row.Count();
    if (k == 0) return -1;
    return c == 0 ? 0 : (c == m - 1 ? k - 1 : std::max(std::min(c, k - 2), 0));
  }
  const TCellStartFormat* FormatOf(const TTableCell& cell) const {
    const int32_t i = cell.Scratch;
    return i >= 0 && i < static_cast<int32_t>(Cells.size()) ? &Cells[static_cast<std::size_t>(i)] : nullptr;
  }
};

// A new row of `columns` cells from the template and the default rows. The formats of its
// cells' text go to charFormats / parFormats (starting from the given ones).
TTableRowFormat NewRowFormat(const TDefaultRows& defaults, int32_t r, int32_t rows, int32_t columns,
                             const TCharFormat& baseChar, const TParFormat& basePar,
                             std::vector<TCharFormat>& charFormats, std::vector<TParFormat>& parFormats) {
  TTableRowFormat f = TemplateRowFormat(columns);
  charFormats.assign(static_cast<std::size_t>(f.Count()), baseChar);
  parFormats.assign(static_cast<std::size_t>(f.Count()), basePar);
  if (defaults.Empty()) return f;
  const TTableRowFormat& first = *defaults.Rows.front();
  const TTableRowFormat& chosen = defaults.RowFor(r, rows);
  f.Alignment = first.Alignment;
  f.LeftEdge = first.LeftEdge;
  f.PreferredWidth = first.PreferredWidth;
  f.Height = chosen.Height;
  f.DefaultMargins = chosen.DefaultMargins;
  f.CannotSplit = chosen.CannotSplit;
  f.HeaderRow = chosen.HeaderRow;
  for (int32_t c = 0; c < f.Count(); ++c) {
    const int32_t source = TDefaultRows::CellFor(chosen, c, f.Count());
    if (source < 0) continue;
    const TTableCell& from = chosen.Cell(source);
    TTableCell& to = f.Cell(c);
    to.TakeLookOf(from);
    to.MergeKind = 0;
    to.Merged = 0;
    if (const TCellStartFormat* cf = defaults.FormatOf(from)) {
      // Bold through kerning come from the template cell's text; the character style does not.
      for (int p = 2; p <= 21; ++p)
        if (p != static_cast<int>(TCharProp::CharStyle)) charFormats[static_cast<std::size_t>(c)][p] = cf->Char[p];
      TParFormat par = cf->Par;
      for (TParProp keep : {TParProp::PageBreakBefore, TParProp::Style, TParProp::OutlineLevel, TParProp::List,
                            TParProp::ListLevel})
        CopyParFormatField(par, static_cast<int>(keep), basePar);
      SetParFormatField(par, TParProp::TableLevel, 1);
      parFormats[static_cast<std::size_t>(c)] = par;
    }
  }
  return f;
}

void AppendCell(TMemory& text, const TCharFormat& chars, const TParFormat& par) {
  AppendCharFormatTags(text, chars, &DefaultCharFormat());
  AppendFormatTag(text, TTagKind::CellEnd, 0);
  AppendParagraphBreak(text, par);
}

void AppendRowEnd(TMemory& text, const TCharFormat& chars, TObjHandle row) {
  AppendCharFormatTags(text, chars, &DefaultCharFormat());
  AppendFormatTag(text, TTagKind::RowEnd, row);
  AppendParagraphBreak(text, DefaultTableParFormat());
}

void SetStepCaret(TDoc& doc, const TDocPos& caret, const TDocRange* selection) {
  doc.Caret = caret;
  TPostActions& pa = CurrentPostActions(doc);
  pa.Caret = caret;
  if (selection != nullptr)
    doc.Selection().SetSingleRange(selection->Start.Par, selection->Start.Offset, selection->End.Par, selection->End.Offset);
  else
    doc.Selection().Clear();
  KeepCaretAfterStep(doc, selection != nullptr);
}

bool IsDashLike(char16_t c) {
  return c == SpecialChar::NonBreakingHyphen || c == SpecialChar::OptionalHyphen || c == u'-' || c == 0x2010 ||
         c == 0x2011 || c == 0x2013 || c == 0x2014 || c == 0x2015;
}

// The row format of a converted row from the table next to the text: its cells are spread
// evenly over its width when their number differs.
TTableRowFormat RowFromTemplate(const TTableRowFormat& tpl, int32_t columns) {
  TTableRowFormat f = tpl;
  const int32_t had = tpl.Count();
  f.HeaderRow = 0;
  for (int32_t c = 0; c < kMaxRowCells; ++c) {
    if (c >= had && had > 0) f.Cell(c) = tpl.Cell(had - 1);
    f.Cell(c).Merged = 0;
    f.Cell(c).MergeKind = 0;
  }
  f.CellCount = columns;
  if (had != columns && had > 0 && tpl.Cell(had - 1).Right != kUndefined32) {
    const int32_t width = tpl.Cell(had - 1).Right - f.LeftEdge;
    for (int32_t c = 0; c < columns; ++c) f.Cell(c).Right = f.LeftEdge + MulDiv(width, c + 1, columns);
  }
  return f;
}

struct TConvertedRows {
  int32_t RowEnd = 0;  // the row-end paragraph of the last row made
  int32_t Rows = 0;
};

// Turns the paragraphs first..last into at most `rows` rows (step 4 of the conversion).
TConvertedRows ConvertParagraphsToRows(TDoc& doc, int32_t first, int32_t last, int32_t columns, int32_t rows,
                                       int32_t separator, const TDefaultRows& defaults) {
  // 3. A neighbouring table's row, else the default rows.
  const TTableRow* tpl = nullptr;
  if (first > 0 && IsRowEndParagraph(doc, first - 1)) tpl = RowOfRowEndParagraph(doc, first - 1);
  if (tpl == nullptr && last + 1 < doc.ParagraphCount() && IsTableParagraph(doc, last + 1))
    tpl = TableRowOfParagraph(doc, last + 1);
  // 4. Row by row.
  int32_t cur = first;
  int32_t made = 0;
  for (int32_t r = 0; r < rows && cur <= last; ++r) {
    ++made;
    int32_t rowLast = cur;
    int32_t missing = 0;
    if (separator == 2) {
      const int32_t taken = std::min(columns, last - cur + 1);
      rowLast = cur + taken - 1;
      missing = columns - taken;
      for (int32_t p = cur; p <= rowLast; ++p) SetFinalMark(doc, p, SpecialChar::CellEnd);
    } else {
      const String plain = doc.Paragraph(cur).PlainText();
      int32_t found = 0;
      for (int32_t i = static_cast<int32_t>(plain.size()) - 2; i >= 0 && found < columns - 1; --i)
        if (IsTableTextSeparator(plain[static_cast<std::size_t>(i)], separator)) ++found;
      missing = columns - 1 - found;
      int32_t q = cur;
      for (int32_t k = 0; k < found; ++k) {
        const String text = doc.Paragraph(q).PlainText();
        int32_t at = -1;
        for (int32_t i = 0; i + 1 < static_cast<int32_t>(text.size()) && at < 0; ++i)
          if (IsTableTextSeparator(text[static_cast<std::size_t>(i)], separator)) at = i;
        if (at < 0) break;
        DeleteText(doc, nullptr, TDocPos{q, at}, TDocPos{q, at + 1}, 0);
        const TCharFormat following = doc.Paragraph(q).CharFormatAt(at);
        TMemory cellEnd;
        AppendFormatTag(cellEnd, TTagKind::CellEnd, 0);
        AppendParagraphBreak(cellEnd, CellParFormat(doc.Paragraph(q).Format));
        // The next cell's text keeps the format it had: a new paragraph starts from the
        // default one, and the join of an undo would leave that default behind.
        AppendCharFormatTags(cellEnd, following, &DefaultCharFormat());
        InsertTableText(doc, q, at, std::move(cellEnd));
        ++q;
        ++last;
      }
      if (separator == 9)
        while (doc.Paragraph(q).Length > 1 && doc.Paragraph(q).GetChar(0) == SpecialChar::Tab)
          DeleteText(doc, nullptr, TDocPos{q, 0}, TDocPos{q, 1}, 0);
      SetFinalMark(doc, q, SpecialChar::CellEnd);
      rowLast = q;
    }
    // c. The row's record.
    auto row = std::make_unique<TTableRow>();
    std::vector<TCharFormat> chars;
    std::vector<TParFormat> pars;
    const TPar& lastPar = doc.Paragraph(rowLast);
    const TCharFormat endFormat = lastPar.CharFormatAt(std::max(0, lastPar.Length - 1));
    const TParFormat cellFormat = CellParFormat(lastPar.Format);
    row->Format = tpl != nullptr ? RowFromTemplate(tpl->Format, columns)
                                 : NewRowFormat(defaults, r, rows, columns, endFormat, cellFormat, chars, pars);
    const TObjHandle handle = doc.AddTableRow(std::move(row));
    // d. Missing cells and the row end, in one insertion after the row.
    TMemory text;
    for (int32_t m = 0; m < missing; ++m) AppendCell(text, endFormat, cellFormat);
    AppendRowEnd(text, endFormat, handle);
    InsertTableText(doc, rowLast + 1, 0, std::move(text));
    // e. The row's own paragraphs become cell paragraphs.
    FormatAsCells(doc, cur, rowLast);
    last += missing + 1;
    cur = rowLast + missing + 2;
  }
  return TConvertedRows{cur - 1, made};
}

}  // namespace

int32_t& TableToTextSeparator() { return GeneralOptions().TableToText_CellSep; }

bool IsTableTextSeparator(char16_t c, int32_t separator) {
  if (separator == 45) return IsDashLike(c);
  return c == static_cast<char16_t>(separator);
}

void InsertTable(TDoc& doc, int32_t rows, int32_t columns, bool separate, const std::vector<TTableRowFormat>* formats,
                 const std::vector<std::vector<TCharFormat>>* cellChars) {
  rows = std::max(rows, 1);
  columns = std::clamp(columns, 1, kMaxRowCells);
  if (formats != nullptr && static_cast<int32_t>(formats->size()) < rows) formats = nullptr;
  // 1. Where: the end of the selection, or the caret.
  TDocPos pos = doc.Caret;
  if (doc.Selection().GetCount() > 0) {
    TDocRange bounds;
    doc.Selection().GetBoundingRange(bounds);
    if (!IsRangeEmpty(bounds)) pos = bounds.End;
  }
  pos.Par = std::clamp(pos.Par, 0, doc.ParagraphCount() - 1);
  const TStory story = doc.GetStoryOfParagraph(pos.Par);
  if (pos.Offset >= doc.Paragraph(pos.Par).Length) pos = TDocPos{pos.Par + 1, 0};
  // 3. Beyond the story's last paragraph: a paragraph must follow the table.
  if (pos.Par > doc.GetStoryEnd(story)) {
    const int32_t last = doc.GetStoryEnd(story);
    BreakParagraphAt(doc, last, doc.Paragraph(last).Length - 1);
    pos = TDocPos{last + 1, 0};
  } else if (pos.Offset > 0 || (!separate && pos.Par > doc.GetStoryStart(story) && IsTableParagraph(doc, pos.Par - 1))) {
    // 2. Neither split text nor join the table above.
    BreakParagraphAt(doc, pos.Par, pos.Offset);
    pos = TDocPos{pos.Par + 1, 0};
  }
  // 4. The formats where the table goes.
  const TCharFormat charFormat = doc.Paragraph(pos.Par).CharFormatAt(0);
  const TParFormat parFormat = CellParFormat(doc.Paragraph(pos.Par).Format);
  // 5-7. Rows and their text, inserted in one piece.
  const TDefaultRows defaults(formats == nullptr);
  TMemory text;
  std::vector<TCharFormat> chars;
  std::vector<TParFormat> pars;
  for (int32_t r = 0; r < rows; ++r) {
    auto row = std::make_unique<TTableRow>();
    if (formats != nullptr) {
      row->Format = (*formats)[static_cast<std::size_t>(r)];
      row->Format.CellCount = std::clamp(row->Format.CellCount, 1, kMaxRowCells);
      chars.assign(static_cast<std::size_t>(row->Format.Count()), charFormat);
      pars.assign(static_cast<std::size_t>(row->Format.Count()), parFormat);
      if (cellChars != nullptr && static_cast<std::size_t>(r) < cellChars->size()) {
        const std::vector<TCharFormat>& given = (*cellChars)[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < std::min(given.size(), chars.size()); ++c) chars[c] = given[c];
      }
    } else {
      row->Format = NewRowFormat(defaults, r, rows, columns, charFormat, parFormat, chars, pars);
    }
    const int32_t cells = row->Format.Count();
    const TObjHandle handle = doc.AddTableRow(std::move(row));
    for (int32_t c = 0; c < cells; ++c) AppendCell(text, chars[static_cast<std::size_t>(c)], pars[static_cast<std::size_t>(c)]);
    AppendRowEnd(text, charFormat, handle);
  }
  InsertTableText(doc, pos.Par, 0, std::move(text));
  // 8. The caret in the first cell, nothing selected.
  SetStepCaret(doc, pos, nullptr);
}

void ConvertTextToTable(TDoc& doc, int32_t columns, int32_t rows, int32_t separator) {
  columns = std::clamp(columns, 1, kMaxRowCells);
  if (doc.Selection().GetCount() == 0) return;
  TDocRange sel;
  doc.Selection().GetBoundingRange(sel);
  if (IsRangeEmpty(sel) || IsTableParagraph(doc, sel.Start.Par) || IsTableParagraph(doc, sel.End.Par)) return;
  // The table is only well formed once every row is closed: no normalisation meanwhile.
  doc.PushModeFlagsOn(kConvertingTextToTable, TableMode::Normalizing);
  // 1. Whole paragraphs, and a paragraph after the last one.
  int32_t first = sel.Start.Par;
  if (sel.Start.Offset > 0) {
    BreakParagraphAt(doc, first, sel.Start.Offset);
    if (sel.End.Par == first) sel.End.Offset -= sel.Start.Offset;
    ++first;
    ++sel.End.Par;
  }
  int32_t last = sel.End.Par;
  const TStory story = doc.GetStoryOfParagraph(first);
  if (sel.End.Offset == 0 && last > first) {
    --last;
  } else if (last == doc.GetStoryEnd(story) && sel.End.Offset >= doc.Paragraph(last).Length - 1) {
    BreakParagraphAt(doc, last, doc.Paragraph(last).Length - 1);
  } else if (sel.End.Offset < doc.Paragraph(last).Length - 1) {
    BreakParagraphAt(doc, last, sel.End.Offset);
  }
  // 2. Page and column breaks become line breaks.
  for (int32_t p = last; p >= first; --p) {
    const String plain = doc.Paragraph(p).PlainText();
    for (int32_t i = static_cast<int32_t>(plain.size()) - 2; i >= 0; --i)
      if (plain[static_cast<std::size_t>(i)] == SpecialChar::PageBreak ||
          plain[static_cast<std::size_t>(i)] == SpecialChar::ColumnBreak)
        ReplaceMark(doc, p, i, SpecialChar::LineBreak);
  }
  // A paragraph that ends a section keeps its break and stays out of the cells: the text on
  // each side of it becomes a table of its own, so no section and none of its page settings
  // are lost.
  const TDefaultRows defaults;
  int32_t tableStart = -1;
  int32_t tableEnd = -1;
  int32_t rowsLeft = std::max(rows, 1);
  for (int32_t from = first; from <= last && rowsLeft > 0;) {
    if (doc.Paragraph(from).GetSectionBreak() != kNoObject) {
      ++from;
      continue;
    }
    int32_t to = from;
    while (to < last && doc.Paragraph(to + 1).GetSectionBreak() == kNoObject) ++to;
    const TConvertedRows made = ConvertParagraphsToRows(doc, from, to, columns, rowsLeft, separator, defaults);
    if (tableStart < 0) tableStart = from;
    tableEnd = made.RowEnd;
    rowsLeft -= made.Rows;
    last += made.RowEnd - to;
    from = made.RowEnd + 1;
  }
  doc.PopModeFlags(2);
  if (tableStart < 0) return;
  const TDocRange table{TDocPos{tableStart, 0}, TDocPos{tableEnd, 1}};
  SetStepCaret(doc, TDocPos{tableStart, 0}, &table);
}

void ConvertTableToText(TDoc& doc) {
  int32_t at = doc.Caret.Par;
  if (doc.Selection().GetCount() > 0) {
    TDocRange bounds;
    doc.Selection().GetBoundingRange(bounds);
    if (!IsRangeEmpty(bounds)) at = bounds.Start.Par;
  }
  if (at < 0 || at >= doc.ParagraphCount() || !IsTableParagraph(doc, at)) return;
  const int32_t separator = TableToTextSeparator();
  std::vector<TRowSpan> spans = TableRowSpans(doc, at);
  if (spans.empty()) return;
  const int32_t tableFirst = spans.front().First;
  int32_t removed = 0;
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    const TRowSpan& span = *it;
    doc.PushModeFlagsOn(TableMode::Normalizing, TableMode::StructureEdit);
    // a. The last paragraph of every cell.
    std::vector<int32_t> cellLasts;
    for (std::size_t c = 0; c < span.CellStarts.size(); ++c)
      cellLasts.push_back(c + 1 < span.CellStarts.size() ? span.CellStarts[c + 1] - 1 : span.RowEnd - 1);
    // b. Out of the table; tabs at the cells' right boundaries.
    int32_t tabs = kUndefined32;
    if (separator == 9 && span.Row != nullptr) {
      TTabTable table;
      for (int32_t c = 0; c < span.Row->Format.Count(); ++c)
        if (span.Row->Format.Cell(c).Right != kUndefined32)
          AddTabStopParts(table, span.Row->Format.Cell(c).Right, 0, 0);
      SortTabStops(table);
      if (TTabManager* manager = GetTabManager()) tabs = manager->InternTable(table);
    }
    auto format = std::make_unique<TFormatParsOperation>(doc);
    for (int32_t p = span.First; p <= span.RowEnd; ++p) {
      std::vector<TFormatParsOperation::TItem> items{{static_cast<uint8_t>(TParProp::TableLevel), 0}};
      if (tabs != kUndefined32) items.push_back({static_cast<uint8_t>(TParProp::TabTable), tabs});
      format->Entries.push_back({p, std::move(items)});
    }
    Execute(std::move(format));
    // c. The row-end paragraph goes.
    ReplaceMark(doc, span.RowEnd, 0, SpecialChar::ParagraphMark);
    DeleteText(doc, nullptr, TDocPos{span.RowEnd, 0}, TDocPos{span.RowEnd + 1, 0}, 0);
    // d. Cell ends become paragraph marks; between cells of a row, the separator instead.
    for (int32_t p : cellLasts) SetFinalMark(doc, p, SpecialChar::ParagraphMark);
    if (separator != 2 && cellLasts.size() > 1)
      for (auto c = cellLasts.rbegin() + 1; c < cellLasts.rend(); ++c) {
        const int32_t p = *c;
        const int32_t mark = doc.Paragraph(p).Length - 1;
        DeleteText(doc, nullptr, TDocPos{p, mark}, TDocPos{p + 1, 0}, 0);
        InsertPlainText(doc, String(1, separator == 9 ? u'\t' : static_cast<char16_t>(separator)), TDocPos{p, mark}, 0);
        ++removed;
      }
    ++removed;
    doc.PopModeFlags(2);
  }
  const int32_t lastPar = std::min(doc.ParagraphCount() - 1, spans.back().RowEnd - removed);
  const TDocRange converted{TDocPos{tableFirst, 0}, TDocPos{lastPar, doc.Paragraph(lastPar).Length}};
  SetStepCaret(doc, TDocPos{tableFirst, 0}, &converted);
}

void AlignTableWithPrevious(TDoc& doc, int32_t firstPar) {
  if (firstPar <= 0 || firstPar >= doc.ParagraphCount() || !IsTableParagraph(doc, firstPar) ||
      !IsRowEndParagraph(doc, firstPar - 1))
    return;
  const TTableRow* above = RowOfRowEndParagraph(doc, firstPar - 1);
  if (above == nullptr) return;
  std::vector<TObjHandle> handles;
  std::vector<TTableRowFormat> formats;
  const TTableRowFormat* firstBelow = nullptr;
  for (int32_t p = firstPar; p < doc.ParagraphCount() && IsTableParagraph(doc, p); ++p) {
    if (!IsRowEndParagraph(doc, p)) continue;
    const TTableRow* row = RowOfRowEndParagraph(doc, p);
    if (row == nullptr) return;
    if (firstBelow == nullptr) firstBelow = &row->Format;
    else if (row->Format.Count() != firstBelow->Count() || row->Format.LeftEdge != firstBelow->LeftEdge ||
             !SameCellEdges(row->Format, 0, row->Format.Count() - 1, *firstBelow, 0, firstBelow->Count() - 1))
      return;
    handles.push_back(doc.HandleOf(row));
    formats.push_back(row->Format);
  }
  if (firstBelow == nullptr) return;
  const TTableRowFormat& up = above->Format;
  const int32_t upLast = up.Cell(up.Count() - 1).Right;
  const int32_t downLast = firstBelow->Cell(firstBelow->Count() - 1).Right;
  if (upLast == kUndefined32 || downLast == kUndefined32) return;
  const int32_t widthUp = upLast - up.LeftEdge;
  const int32_t widthDown = downLast - firstBelow->LeftEdge;
  const bool sameCount = up.Count() == firstBelow->Count();
  if (!sameCount && std::abs(widthUp - widthDown) >= MulDiv(widthUp, 10, 100)) return;
  for (TTableRowFormat& f : formats) {
    const TTableRowFormat old = f;
    f.LeftEdge = up.LeftEdge;
    for (int32_t c = 0; c < f.Count(); ++c) {
      if (sameCount) f.Cell(c).Right = up.Cell(c).Right;
      else if (c == f.Count() - 1) f.Cell(c).Right = upLast;
      else f.Cell(c).Right = upLast - MulDiv(downLast - old.Cell(c).Right, widthUp, std::max(widthDown, 1));
    }
  }
  TRowFormatRequest request;
  request.Rows = std::move(handles);
  request.Formats = std::move(formats);
  request.TablePar = firstPar;
  FormatTableRows(doc, request);
}

void RegisterTableBuildingOperations() {
  RegisterOperation<TInsertTableArgs>(OpCode::InsertTable, [](TDoc& d, const TInsertTableArgs& a) {
    InsertTable(d, a.Rows, a.Columns, false, a.RowFormats.empty() ? nullptr : &a.RowFormats,
                a.CellCharFormats.empty() ? nullptr : &a.CellCharFormats);
  });
  RegisterOperation<TAlignTableArgs>(OpCode::AlignTableWithPrevious,
                                     [](TDoc& d, const TAlignTableArgs& a) { AlignTableWithPrevious(d, a.FirstPar); });
  RegisterOperation<TNoArgs>(OpCode::ConvertTableToText, [](TDoc& d, const TNoArgs&) { ConvertTableToText(d); });
  RegisterOperation<TConvertTextToTableArgs>(OpCode::ConvertTextToTable, [](TDoc& d, const TConvertTextToTableArgs& a) {
    ConvertTextToTable(d, a.Columns, a.Rows, a.Separator);
  });
}

}  // namespace qlx
