#include "engine/operations/tables/TableEditing.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/tables/TableWidths.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/EditFixups.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/tables/TableNormalization.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/tables/TableSelection.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/TextSubOperations.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace qlx {

namespace {

// Pushes mode flags for the length of a command and pops them on every way out.
class TTableEditFlags {
 public:
  TTableEditFlags(TDoc& doc, std::initializer_list<uint8_t> flags) : Doc(doc) {
    for (uint8_t f : flags) Doc.PushModeFlagOn(f);
    Count = static_cast<int>(flags.size());
  }
  ~TTableEditFlags() { Doc.PopModeFlags(Count); }
  TTableEditFlags(const TTableEditFlags&) = delete;
  TTableEditFlags& operator=(const TTableEditFlags&) = delete;

 private:
  TDoc& Doc;
  int Count = 0;
};

void InsertCellParagraphs(TDoc& doc, int32_t par, int32_t offset, TMemory text) {
  auto op = std::make_unique<TInsDelOperation>(doc);
  op->State = 0;
  MakePos(par, offset, op->Start);
  // Whole paragraphs go in before the paragraph's own format tags: after them, the tags would
  // stay with the inserted text and the paragraph's text would lose its format.
  if (offset == 0) op->InsertBeforeStartTags();
  op->Held = std::move(text);
  Execute(std::move(op));
}

void ChangeMarkAt(TDoc& doc, int32_t par, uint8_t code) { RecordFastReplace(doc, par, doc.Paragraph(par).Length - 1, code); }

void DeleteParagraphs(TDoc& doc, int32_t first, int32_t last) {
  DeleteText(doc, nullptr, TDocPos{first, 0}, TDocPos{last + 1, 0}, DeleteFlag::MayTakeLastMark);
}

int32_t CellLastPar(const TRowSpan& span, std::size_t c) {
  return c + 1 < span.CellStarts.size() ? span.CellStarts[c + 1] - 1 : span.RowEnd - 1;
}

bool CellHoldsText(const TDoc& doc, int32_t first, int32_t last) {
  for (int32_t p = first; p <= last; ++p)
    if (doc.Paragraph(p).Length > 1) return true;
  return false;
}

// An empty cell paragraph with the formats of a paragraph of the table.
void AppendEmptyCell(TDoc& doc, TMemory& text, int32_t likePar, bool formatAtEnd) {
  const TPar& like = doc.Paragraph(likePar);
  const TCharFormat chars = like.CharFormatAt(formatAtEnd ? std::max(0, like.Length - 1) : 0);
  AppendCharFormatTags(text, chars, &DefaultCharFormat());
  AppendFormatTag(text, TTagKind::CellEnd, 0);
  AppendParagraphBreak(text, like.Format);
}

// A new row copying the span's cells (one empty paragraph each) and record.
TMemory CopiedRowText(TDoc& doc, const TRowSpan& span, bool clearMerges) {
  auto row = std::make_unique<TTableRow>();
  row->Format = span.Row != nullptr ? span.Row->Format : TemplateRowFormat(static_cast<int32_t>(span.CellStarts.size()));
  if (clearMerges)
    for (int32_t c = 0; c < row->Format.Count(); ++c) {
      row->Format.Cell(c).Merged = 0;
      row->Format.Cell(c).MergeKind = 0;
    }
  const TObjHandle handle = doc.AddTableRow(std::move(row));
  TMemory text;
  for (int32_t first : span.CellStarts) AppendEmptyCell(doc, text, first, false);
  AppendFormatTag(text, TTagKind::RowEnd, handle);
  AppendParagraphBreak(text, doc.Paragraph(span.RowEnd).Format);
  return text;
}

int32_t SpanIndexOfPar(const std::vector<TRowSpan>& spans, int32_t par) {
  for (std::size_t r = 0; r < spans.size(); ++r)
    if (par >= spans[r].First && par <= spans[r].RowEnd) return static_cast<int32_t>(r);
  return -1;
}

int32_t CellIndexIn(const TRowSpan& span, int32_t par) {
  for (std::size_t c = span.CellStarts.size(); c-- > 0;)
    if (par >= span.CellStarts[c]) return static_cast<int32_t>(c);
  return 0;
}

// The selected whole cells as (row, cell) pairs, continuation cells left out; the caret's
// cell without a selection.
std::vector<std::pair<int32_t, int32_t>> SelectedCells(TDoc& doc, const std::vector<TRowSpan>& spans,
                                                       const TCompoundFragment* from = nullptr) {
  std::set<std::pair<int32_t, int32_t>> cells;
  const TCompoundFragment& source = from != nullptr ? *from : doc.Selection();
  TDocRange bounds{};
  if (source.GetCount() > 0) source.GetBoundingRange(bounds);
  if (source.GetCount() > 0 && !IsRangeEmpty(bounds)) {
    TPooledFragment pieces = SplitFragmentByRows(doc, source);
    SplitFragmentByCells(doc, *pieces);
    for (int32_t i = 0; i < pieces->GetCount(); ++i) {
      const TDocRange& r = pieces->GetRange(i);
      const int32_t row = SpanIndexOfPar(spans, r.Start.Par);
      if (row < 0 || IsRowEndParagraph(doc, r.Start.Par)) continue;
      cells.insert({row, CellIndexIn(spans[static_cast<std::size_t>(row)], r.Start.Par)});
    }
  }
  if (cells.empty()) {
    const int32_t row = SpanIndexOfPar(spans, doc.Caret.Par);
    if (row >= 0 && !IsRowEndParagraph(doc, doc.Caret.Par))
      cells.insert({row, CellIndexIn(spans[static_cast<std::size_t>(row)], doc.Caret.Par)});
  }
  std::vector<std::pair<int32_t, int32_t>> out(cells.begin(), cells.end());
  std::erase_if(out, [&](const auto& rc) {
    const TTableRow* row = spans[static_cast<std::size_t>(rc.first)].Row;
    return row != nullptr && rc.second < row->Format.Count() && row->Format.Cell(rc.second).IsContinuation();
  });
  return out;
}

std::vector<int32_t> SelectedRowIndexes(TDoc& doc, const std::vector<TRowSpan>& spans) {
  std::set<int32_t> rows;
  TDocRange bounds{};
  if (doc.Selection().GetCount() > 0) doc.Selection().GetBoundingRange(bounds);
  if (doc.Selection().GetCount() > 0 && !IsRangeEmpty(bounds)) {
    TPooledFragment pieces = SplitFragmentByRows(doc, doc.Selection());
    for (int32_t i = 0; i < pieces->GetCount(); ++i) {
      const int32_t row = SpanIndexOfPar(spans, pieces->GetRange(i).End.Par);
      if (row >= 0) rows.insert(row);
    }
  }
  if (rows.empty()) {
    const int32_t row = SpanIndexOfPar(spans, doc.Caret.Par);
    if (row >= 0) rows.insert(row);
  }
  return {rows.begin(), rows.end()};
}

void PutCaret(TDoc& doc, const TDocPos& caret, const TDocRange* selection) {
  doc.Caret = caret;
  CurrentPostActions(doc).Caret = caret;
  if (selection != nullptr)
    doc.Selection().SetSingleRange(selection->Start.Par, selection->Start.Offset, selection->End.Par, selection->End.Offset);
  else
    doc.Selection().Clear();
  KeepCaretAfterStep(doc, selection != nullptr);
}

void ApplyRowFormats(TDoc& doc, int32_t tablePar, const std::vector<std::pair<TObjHandle, TTableRowFormat>>& rows) {
  if (rows.empty()) return;
  TRowFormatRequest request;
  for (const auto& [handle, format] : rows) {
    request.Rows.push_back(handle);
    request.Formats.push_back(format);
  }
  request.TablePar = tablePar;
  FormatTableRows(doc, request);
}

// Removes cell c from a format: the cells after it move one place left and their
// boundaries move left by its width.
void RemoveCellFromFormat(TTableRowFormat& f, int32_t c) {
  const int32_t width = f.Cell(c).Right - f.CellLeft(c);
  for (int32_t i = c; i + 1 < f.Count(); ++i) {
    f.Cell(i) = f.Cell(i + 1);
    if (f.Cell(i).Right != kUndefined32) f.Cell(i).Right -= width;
  }
  f.CellCount = std::max(1, f.CellCount - 1);
}

// Makes room for n cells at index `at` (the cells from there move n places right, their
// boundaries by n × width); the new cells copy `like` and end at successive multiples of
// the width from `edge`.
void InsertCellsIntoFormat(TTableRowFormat& f, int32_t at, int32_t n, int32_t width, int32_t edge, const TTableCell& like) {
  const int32_t count = f.Count();
  for (int32_t i = count - 1; i >= at; --i) {
    f.Cell(i + n) = f.Cell(i);
    if (f.Cell(i + n).Right != kUndefined32) f.Cell(i + n).Right += n * width;
  }
  for (int32_t k = 0; k < n; ++k) {
    f.Cell(at + k) = like;
    f.Cell(at + k).Right = edge + (k + 1) * width;
  }
  f.CellCount = count + n;
}

// The cell of a row that begins at x (near-equal), -1 when none; Count() for the row's right end.
int32_t CellBeginningAt(const TTableRowFormat& f, int32_t x) {
  for (int32_t c = 0; c < f.Count(); ++c)
    if (IsNearlyEqual(f.CellLeft(c), x)) return c;
  if (f.Count() > 0 && IsNearlyEqual(f.Cell(f.Count() - 1).Right, x)) return f.Count();
  return -1;
}

}  // namespace

void InsertTableParagraphs(TDoc& doc, int32_t par, TMemory text) {
  // The text goes in after the format tags that open the paragraph: the paragraph's own text
  // takes its format back after the inserted paragraphs.
  AppendCharFormatTags(text, doc.Paragraph(par).CharFormatAt(0), &DefaultCharFormat());
  InsertCellParagraphs(doc, par, 0, std::move(text));
}

void DeleteTableParagraphs(TDoc& doc, int32_t first, int32_t last) { DeleteParagraphs(doc, first, last); }

void AppendEmptyTableRows(TDoc& doc, int32_t tablePar, int32_t count) {
  const std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  if (spans.empty() || count <= 0) return;
  TMemory text;
  for (int32_t k = 0; k < count; ++k) {
    TMemory one = CopiedRowText(doc, spans.back(), true);
    text.Append(one.Data(), one.Size());
  }
  InsertTableParagraphs(doc, spans.back().RowEnd + 1, std::move(text));
}

int32_t DistributeCount(int32_t a, int32_t b, int32_t c) {
  if (c <= 0) return 1;
  return std::max(b / c + (a < b % c ? 1 : 0), 1);
}

bool CheckRowCellLimit(TDoc& doc) {
  if (!IsTableParagraph(doc, doc.Caret.Par)) return true;
  for (const TRowSpan& span : TableRowSpans(doc, doc.Caret.Par))
    if (span.Row != nullptr && span.Row->Format.Count() > kMaxRowCells - 1) {
      ShowInformation(kCellLimitMessage);
      return false;
    }
  return true;
}

bool InsertRows(TDoc& doc, bool above) {
  if (!IsTableParagraph(doc, doc.Caret.Par) && doc.Selection().GetCount() == 0) return false;
  const int32_t anchor = doc.Selection().GetCount() > 0 ? doc.Selection().GetRange(0).Start.Par : doc.Caret.Par;
  if (!IsTableParagraph(doc, anchor) && !IsTableParagraph(doc, doc.Caret.Par)) return false;
  const int32_t tablePar = IsTableParagraph(doc, anchor) ? anchor : doc.Caret.Par;
  std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  const std::vector<int32_t> rows = SelectedRowIndexes(doc, spans);
  if (rows.empty()) return false;
  TDocPos caret{};
  {
    TTableEditFlags flags(doc, {TableMode::Normalizing});
    // Runs of consecutive rows, the last run first.
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t r : rows) {
      if (!runs.empty() && runs.back().second + 1 == r) runs.back().second = r;
      else runs.push_back({r, r});
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
      const TRowSpan& copy = spans[static_cast<std::size_t>(above ? run->first : run->second)];
      const bool atEnd = !above && run->second + 1 == static_cast<int32_t>(spans.size());
      const int32_t at = above ? copy.First : copy.RowEnd + 1;
      TMemory text;
      for (int32_t k = run->first; k <= run->second; ++k) {
        TMemory one = CopiedRowText(doc, copy, atEnd);
        text.Append(one.Data(), one.Size());
      }
      InsertCellParagraphs(doc, at, 0, std::move(text));
      caret = TDocPos{at, 0};
    }
  }
  NormalizeTable(doc, caret.Par);
  PutCaret(doc, caret, nullptr);
  return true;
}

void InsertAtTableMarker(TDoc& doc, const TTableMarkerArgs& marker) {
  if (marker.Par < 0 || marker.Par >= doc.ParagraphCount() || !IsTableParagraph(doc, marker.Par)) return;
  std::vector<TRowSpan> spans = TableRowSpans(doc, marker.Par);
  if (spans.empty()) return;
  if (marker.Kind == 1) {
    const TRowSpan* copy = nullptr;
    int32_t at = spans.back().RowEnd + 1;
    for (const TRowSpan& s : spans) {
      if (s.Row != nullptr && doc.HandleOf(s.Row) == marker.CopyRow) copy = &s;
      if (s.Row != nullptr && doc.HandleOf(s.Row) == marker.BeforeRow) at = s.First;
    }
    if (copy == nullptr) return;
    {
      TTableEditFlags flags(doc, {TableMode::Normalizing});
      InsertCellParagraphs(doc, at, 0, CopiedRowText(doc, *copy, marker.BeforeRow == kNoObject));
    }
    NormalizeTable(doc, at);
    PutCaret(doc, TDocPos{at, 0}, nullptr);
    return;
  }
  // A column at the edge x: its width is the narrowest cell beginning there.
  const int32_t x = marker.Edge;
  int32_t width = kUndefined32;
  for (const TRowSpan& s : spans) {
    if (s.Row == nullptr) continue;
    const int32_t c = CellBeginningAt(s.Row->Format, x);
    if (c >= 0 && c < s.Row->Format.Count() && s.Row->Format.Cell(c).Right != kUndefined32) {
      const int32_t w = s.Row->Format.Cell(c).Right - s.Row->Format.CellLeft(c);
      width = width == kUndefined32 ? w : std::min(width, w);
    }
  }
  if (width == kUndefined32) {
    // At the right end of the rows no cell begins: the new column takes the width of the
    // first row's last cell.
    const TTableRowFormat& f = spans.front().Row->Format;
    width = f.Count() > 0 && f.Cell(f.Count() - 1).Right != kUndefined32 ? f.Cell(f.Count() - 1).Right - f.CellLeft(f.Count() - 1)
                                                                          : 1440;
  }
  for (const TRowSpan& s : spans)
    if (s.Row != nullptr && CellBeginningAt(s.Row->Format, x) >= 0 && s.Row->Format.Count() >= kMaxRowCells) {
      ShowInformation(kCellLimitMessage);
      return;
    }
  std::vector<std::pair<TObjHandle, TTableRowFormat>> formats;
  TDocPos caret{};
  {
    TTableEditFlags flags(doc, {TableMode::Normalizing});
    for (auto s = spans.rbegin(); s != spans.rend(); ++s) {
      if (s->Row == nullptr) continue;
      TTableRowFormat f = s->Row->Format;
      if (f.LeftEdge > x + 3) {
        f.LeftEdge += width;
        for (int32_t c = 0; c < f.Count(); ++c)
          if (f.Cell(c).Right != kUndefined32) f.Cell(c).Right += width;
      } else if (const int32_t at = CellBeginningAt(f, x); at >= 0) {
        const TTableCell like = f.Cell(at == 0 ? 0 : at - 1);
        InsertCellsIntoFormat(f, at, 1, width, x, like);
        const int32_t before = at < static_cast<int32_t>(s->CellStarts.size()) ? s->CellStarts[static_cast<std::size_t>(at)] : s->RowEnd;
        const int32_t neighbour = s->CellStarts[static_cast<std::size_t>(std::max(0, std::min(at, static_cast<int32_t>(s->CellStarts.size()) - 1)))];
        TMemory text;
        AppendEmptyCell(doc, text, neighbour, false);
        InsertCellParagraphs(doc, before, 0, std::move(text));
        caret = TDocPos{before, 0};
      } else {
        for (int32_t c = 0; c < f.Count(); ++c)
          if (f.Cell(c).Right != kUndefined32 && f.Cell(c).Right > x) f.Cell(c).Right += width;
      }
      formats.push_back({doc.HandleOf(s->Row), f});
    }
    ApplyRowFormats(doc, marker.Par, formats);
  }
  NormalizeTable(doc, marker.Par);
  PutCaret(doc, caret, nullptr);
}

bool InsertColumns(TDoc& doc, bool left, const TCompoundFragment* fragment, bool test) {
  const TCompoundFragment& reference = fragment != nullptr ? *fragment : doc.Selection();
  int32_t tablePar = doc.Caret.Par;
  TDocRange bounds{};
  const bool hasSelection = reference.GetCount() > 0 && (reference.GetBoundingRange(bounds), !IsRangeEmpty(bounds));
  if (hasSelection) tablePar = bounds.Start.Par;
  if (tablePar < 0 || tablePar >= doc.ParagraphCount() || !IsTableParagraph(doc, tablePar)) return false;
  std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  if (spans.empty()) return false;
  std::vector<int32_t> rows;
  if (fragment != nullptr) {
    const int32_t r = SpanIndexOfPar(spans, tablePar);
    if (r >= 0) rows.push_back(r);
  } else {
    for (std::size_t r = 0; r < spans.size(); ++r) rows.push_back(static_cast<int32_t>(r));
  }
  // 1. The edge and the number of columns.
  const std::vector<std::pair<int32_t, int32_t>> cells = SelectedCells(doc, spans, hasSelection ? &reference : nullptr);
  bool append = cells.empty() || (!hasSelection && IsRowEndParagraph(doc, doc.Caret.Par));
  int32_t n = 1;
  int32_t edge = 0;
  if (!append) {
    const int32_t firstRow = cells.front().first;
    std::vector<int32_t> inRow;
    for (const auto& [r, c] : cells)
      if (r == firstRow) inRow.push_back(c);
    const TTableRow* row = spans[static_cast<std::size_t>(firstRow)].Row;
    if (row == nullptr) return false;
    if (hasSelection && IsCellSelection(doc, reference)) n = static_cast<int32_t>(inRow.size());
    const int32_t firstCell = inRow.front(), lastCell = hasSelection && n > 1 ? inRow.back() : inRow.front();
    edge = left ? row->Format.CellLeft(firstCell) : row->Format.Cell(lastCell).Right;
    if (edge == kUndefined32) return false;
  }
  // 2. The width: the narrowest cell next to the edge.
  int32_t width = kUndefined32;
  for (int32_t r : rows) {
    const TTableRow* row = spans[static_cast<std::size_t>(r)].Row;
    if (row == nullptr || append) continue;
    const TTableRowFormat& f = row->Format;
    for (int32_t c = 0; c < f.Count(); ++c) {
      const bool next = left ? IsNearlyEqual(f.CellLeft(c), edge) : IsNearlyEqual(f.Cell(c).Right, edge);
      if (!next || f.Cell(c).Right == kUndefined32) continue;
      const int32_t w = f.Cell(c).Right - f.CellLeft(c);
      width = width == kUndefined32 ? w : std::min(width, w);
    }
  }
  if (width == kUndefined32) {
    const TTableRowFormat& f = spans[static_cast<std::size_t>(rows.front())].Row->Format;
    const int32_t last = f.Count() - 1;
    width = last >= 0 && f.Cell(last).Right != kUndefined32 ? f.Cell(last).Right - f.CellLeft(last) : 1440;
  }
  // 3. Which cell of each row the columns go before; the limit of 63 cells.
  std::map<int32_t, int32_t> insertAt;  // row -> cell index
  for (int32_t r : rows) {
    const TTableRow* row = spans[static_cast<std::size_t>(r)].Row;
    if (row == nullptr) continue;
    const TTableRowFormat& f = row->Format;
    int32_t at = -1;
    if (append) at = f.Count();
    else
      for (int32_t c = 0; c < f.Count() && at < 0; ++c) {
        if (left && IsNearlyEqual(f.CellLeft(c), edge)) at = c;
        if (!left && IsNearlyEqual(f.Cell(c).Right, edge)) at = c + 1;
      }
    if (at < 0) continue;
    if (f.Count() + n > kMaxRowCells) {
      if (!test) ShowInformation(kCellLimitMessage);
      return false;
    }
    insertAt[r] = at;
  }
  if (test) return true;
  {
    TTableEditFlags flags(doc, {TableMode::Normalizing});
    std::vector<std::pair<TObjHandle, TTableRowFormat>> formats;
    for (auto it = insertAt.rbegin(); it != insertAt.rend(); ++it) {
      const TRowSpan& s = spans[static_cast<std::size_t>(it->first)];
      TTableRowFormat f = s.Row->Format;
      const int32_t at = it->second;
      const int32_t templateCell = std::clamp(left ? at : at - 1, 0, f.Count() - 1);
      const int32_t templateLast = CellLastPar(s, static_cast<std::size_t>(templateCell));
      const int32_t from = append ? f.Cell(f.Count() - 1).Right : edge;
      InsertCellsIntoFormat(f, at, n, width, from == kUndefined32 ? 0 : from, s.Row->Format.Cell(templateCell));
      TMemory text;
      for (int32_t k = 0; k < n; ++k) AppendEmptyCell(doc, text, templateLast, true);
      const int32_t before = at < static_cast<int32_t>(s.CellStarts.size()) ? s.CellStarts[static_cast<std::size_t>(at)] : s.RowEnd;
      InsertCellParagraphs(doc, before, 0, std::move(text));
      formats.push_back({doc.HandleOf(s.Row), f});
    }
    ApplyRowFormats(doc, tablePar, formats);
  }
  NormalizeTable(doc, tablePar);
  doc.Selection().Clear();
  KeepCaretAfterStep(doc, false);
  return true;
}

namespace {

// The cells under a cell in the rows below it: in each row the first cell with the same left
// edge and a nearly equal right boundary that does not continue a merge. Rows without such
// a cell are passed over.
std::vector<std::pair<int32_t, int32_t>> ColumnBelow(const std::vector<TRowSpan>& spans, int32_t r, int32_t c) {
  const TRowSpan& s = spans[static_cast<std::size_t>(r)];
  std::vector<std::pair<int32_t, int32_t>> column{{s.CellStarts[static_cast<std::size_t>(c)], CellLastPar(s, static_cast<std::size_t>(c))}};
  if (s.Row == nullptr) return column;
  const int32_t leftEdge = s.Row->Format.CellLeft(c);
  const int32_t right = s.Row->Format.Cell(c).Right;
  for (std::size_t rr = static_cast<std::size_t>(r) + 1; rr < spans.size(); ++rr) {
    const TRowSpan& below = spans[rr];
    if (below.Row == nullptr) continue;
    for (int32_t k = 0; k < below.Row->Format.Count() && k < static_cast<int32_t>(below.CellStarts.size()); ++k) {
      const TTableCell& cell = below.Row->Format.Cell(k);
      if (IsNearlyEqual(below.Row->Format.CellLeft(k), leftEdge) && IsNearlyEqual(cell.Right, right) && !cell.IsContinuation()) {
        column.push_back({below.CellStarts[static_cast<std::size_t>(k)], CellLastPar(below, static_cast<std::size_t>(k))});
        break;
      }
    }
  }
  return column;
}

// Pushes a column down by one cell from its top: the lowest cell (empty: it lies in the
// rows appended for the purpose) goes, every cell's paragraphs move into the place of the
// cell below, and the top cell is left empty.
void PushColumnDown(TDoc& doc, const std::vector<std::pair<int32_t, int32_t>>& column) {
  if (column.size() < 2) return;
  const auto [lowFirst, lowLast] = column.back();
  DeleteParagraphs(doc, lowFirst, lowLast);
  // Each block goes before the paragraph that followed the block below it; nothing above
  // that place has moved yet, so the original indexes hold.
  for (std::size_t k = column.size() - 1; k-- > 0;)
    MoveParagraphBlock(doc, column[k].first, column[k].second, column[k + 1].first);
  TMemory empty;
  AppendEmptyCell(doc, empty, column.front().first, false);
  InsertCellParagraphs(doc, column.front().first, 0, std::move(empty));
}

// Shift down: n rows (the rows that hold selected cells) are appended to the table, then
// each selected cell, top to bottom, pushes its column down by one.
bool InsertCellsShiftingDown(TDoc& doc) {
  const int32_t tablePar = doc.Caret.Par;
  std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  const std::vector<std::pair<int32_t, int32_t>> cells = SelectedCells(doc, spans);
  if (cells.empty() || spans.empty()) return false;
  std::set<int32_t> rows;
  for (const auto& [r, c] : cells) rows.insert(r);
  TTableEditFlags flags(doc, {TableMode::Normalizing, TableMode::StructureEdit});
  {
    const TRowSpan& last = spans.back();
    TMemory text;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      TMemory one = CopiedRowText(doc, last, true);
      text.Append(one.Data(), one.Size());
    }
    InsertCellParagraphs(doc, last.RowEnd + 1, 0, std::move(text));
  }
  // Top to bottom, left to right (the order SelectedCells gives): a push never moves the
  // rows above it, and a cell pushed by a cell above stays where the next push finds it.
  for (const auto& [r, c] : cells) {
    spans = TableRowSpans(doc, tablePar);
    PushColumnDown(doc, ColumnBelow(spans, r, c));
  }
  spans = TableRowSpans(doc, tablePar);
  const auto [r, c] = cells.front();
  const TRowSpan& s = spans[static_cast<std::size_t>(r)];
  PutCaret(doc, TDocPos{s.CellStarts[static_cast<std::size_t>(std::min<int32_t>(c, static_cast<int32_t>(s.CellStarts.size()) - 1))], 0}, nullptr);
  return true;
}

}  // namespace

bool InsertCells(TDoc& doc, uint8_t direction) {
  if (!IsTableParagraph(doc, doc.Caret.Par)) return false;
  if (direction != 0 && !IsRowEndParagraph(doc, doc.Caret.Par)) {
    const bool done = InsertCellsShiftingDown(doc);
    if (done) NormalizeTable(doc, doc.Caret.Par);
    return done;
  }
  std::vector<TRowSpan> spans = TableRowSpans(doc, doc.Caret.Par);
  const std::vector<std::pair<int32_t, int32_t>> cells = SelectedCells(doc, spans);
  // Every row's group is tested first: either all rows can take their cells or none does.
  std::map<int32_t, TCompoundFragment> groups;
  for (const auto& [r, c] : cells) {
    const TRowSpan& s = spans[static_cast<std::size_t>(r)];
    const int32_t first = s.CellStarts[static_cast<std::size_t>(c)];
    const int32_t last = CellLastPar(s, static_cast<std::size_t>(c));
    TCompoundFragment& group = groups[r];
    const TDocRange cell{TDocPos{first, 0}, TDocPos{last, doc.Paragraph(last).Length}};
    // A new fragment starts with one empty range, which the first cell replaces.
    if (group.GetCount() == 1 && IsRangeEmpty(group.GetRange(0))) group.GetRange(0) = cell;
    else group.AppendRange(cell);
  }
  for (auto& [r, group] : groups)
    if (!InsertColumns(doc, true, &group, true)) {
      ShowInformation(kCellLimitMessage);
      return false;
    }
  // Bottom row first, so the paragraphs of the rows above keep their places.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) InsertColumns(doc, true, &it->second, false);
  return true;
}

void DeleteCells(TDoc& doc, uint8_t mode) {
  TDocRange bounds{};
  const bool hasSelection = doc.Selection().GetCount() > 0 && (doc.Selection().GetBoundingRange(bounds), !IsRangeEmpty(bounds));
  const int32_t at = hasSelection ? bounds.Start.Par : doc.Caret.Par;
  if (at < 0 || at >= doc.ParagraphCount() || !IsTableParagraph(doc, at)) return;
  const TDocRange table = TableRangeOfParagraph(doc, at);
  TTableEditFlags flags(doc, {TableMode::Normalizing, TableMode::StructureEdit});
  if (mode == 3) {
    DeleteParagraphs(doc, table.Start.Par, table.End.Par);
    PutCaret(doc, TDocPos{std::min(table.Start.Par, doc.ParagraphCount() - 1), 0}, nullptr);
    return;
  }
  std::vector<TRowSpan> spans = TableRowSpans(doc, at);
  std::set<int32_t> rowsToDelete;
  std::vector<std::pair<int32_t, int32_t>> cells;
  if (mode == 2) {
    for (int32_t r : SelectedRowIndexes(doc, spans)) rowsToDelete.insert(r);
  } else {
    cells = SelectedCells(doc, spans);
    if (mode == 1) {
      // A merged cell goes with the continuation cells under it.
      std::vector<std::pair<int32_t, int32_t>> more;
      for (const auto& [r, c] : cells) {
        const std::vector<int32_t> below = MergedCellsBelow(doc, spans[static_cast<std::size_t>(r)].CellStarts[static_cast<std::size_t>(c)]);
        for (std::size_t k = 0; k < below.size(); ++k) more.push_back({r + 1 + static_cast<int32_t>(k), below[k]});
      }
      cells.insert(cells.end(), more.begin(), more.end());
      std::sort(cells.begin(), cells.end());
      cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    }
    // Cells that cover a whole row delete the row.
    std::map<int32_t, int32_t> perRow;
    for (const auto& [r, c] : cells) ++perRow[r];
    for (const auto& [r, count] : perRow)
      if (count == static_cast<int32_t>(spans[static_cast<std::size_t>(r)].CellStarts.size())) rowsToDelete.insert(r);
    std::erase_if(cells, [&](const auto& rc) { return rowsToDelete.contains(rc.first); });
  }
  // Cells first (they lie above rows further down only through their own rows), last first.
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    const auto [r, c] = *it;
    spans = TableRowSpans(doc, table.Start.Par);
    const TRowSpan& s = spans[static_cast<std::size_t>(r)];
    if (s.Row == nullptr) continue;
    const int32_t first = s.CellStarts[static_cast<std::size_t>(c)];
    const int32_t last = CellLastPar(s, static_cast<std::size_t>(c));
    if (mode == 1) {
      TTableRowFormat f = s.Row->Format;
      RemoveCellFromFormat(f, c);
      ApplyRowFormats(doc, table.Start.Par, {{doc.HandleOf(s.Row), f}});
      DeleteParagraphs(doc, first, last);
      continue;
    }
    // Shift up: the column below moves up one cell; the lowest place is left empty.
    const int32_t leftEdge = s.Row->Format.CellLeft(c);
    const int32_t right = s.Row->Format.Cell(c).Right;
    std::vector<std::pair<int32_t, int32_t>> column{{first, last}};
    for (std::size_t rr = static_cast<std::size_t>(r) + 1; rr < spans.size(); ++rr) {
      const TRowSpan& below = spans[rr];
      if (below.Row == nullptr) continue;
      for (int32_t k = 0; k < below.Row->Format.Count() && k < static_cast<int32_t>(below.CellStarts.size()); ++k) {
        const TTableCell& cell = below.Row->Format.Cell(k);
        if (below.Row->Format.CellLeft(k) == leftEdge && IsNearlyEqual(cell.Right, right) && !cell.IsContinuation()) {
          column.push_back({below.CellStarts[static_cast<std::size_t>(k)], CellLastPar(below, static_cast<std::size_t>(k))});
          break;
        }
      }
    }
    // The lowest cell's place keeps an empty cell.
    TMemory empty;
    AppendEmptyCell(doc, empty, column.back().second, true);
    InsertCellParagraphs(doc, column.back().second + 1, 0, std::move(empty));
    // The first cell's content goes; every cell below moves into the place above it. The
    // moves only reorder paragraphs before each block's old place, so every later block
    // still lies where the deletion left it.
    const int32_t removed = column.front().second - column.front().first + 1;
    DeleteParagraphs(doc, column.front().first, column.front().second);
    int32_t slot = column.front().first;
    for (std::size_t k = 1; k < column.size(); ++k) {
      const int32_t start = column[k].first - removed;
      const int32_t length = column[k].second - column[k].first + 1;
      MoveParagraphBlock(doc, start, start + length - 1, slot);
      slot = start + length;
    }
  }
  if (!rowsToDelete.empty()) {
    spans = TableRowSpans(doc, table.Start.Par);
    TCompoundFragment rows;
    for (int32_t r : rowsToDelete)
      if (r < static_cast<int32_t>(spans.size()))
        rows.AppendRange(TDocRange{TDocPos{spans[static_cast<std::size_t>(r)].First, 0},
                                   TDocPos{spans[static_cast<std::size_t>(r)].RowEnd + 1, 0}});
    DeleteText(doc, &rows, TDocPos{}, TDocPos{}, DeleteFlag::MayTakeLastMark);
  }
  const int32_t caretPar = std::min(table.Start.Par, doc.ParagraphCount() - 1);
  PutCaret(doc, TDocPos{caretPar, 0}, nullptr);
}

void SplitTable(TDoc& doc) {
  TDocRange bounds{};
  const bool hasSelection = doc.Selection().GetCount() > 0 && (doc.Selection().GetBoundingRange(bounds), !IsRangeEmpty(bounds));
  const int32_t at = hasSelection ? bounds.Start.Par : doc.Caret.Par;
  if (at < 0 || at >= doc.ParagraphCount() || !IsTableParagraph(doc, at)) return;
  std::vector<TRowSpan> spans = TableRowSpans(doc, at);
  const int32_t r = SpanIndexOfPar(spans, at);
  if (r < 0) return;
  // 1. Continuation cells of the row become merged cells of their own.
  const TRowSpan& s = spans[static_cast<std::size_t>(r)];
  if (s.Row != nullptr) {
    TTableRowFormat f = s.Row->Format;
    bool changed = false;
    for (int32_t c = 0; c < f.Count(); ++c) {
      if (!f.Cell(c).IsContinuation()) continue;
      for (int32_t up = r - 1; up >= 0; --up) {
        const TTableRow* above = spans[static_cast<std::size_t>(up)].Row;
        const int32_t k = above != nullptr ? FindCellByRight(above->Format, f.Cell(c).Right) : -1;
        if (k < 0 || !above->Format.Cell(k).StartsMerge()) continue;
        const int32_t right = f.Cell(c).Right;
        f.Cell(c) = above->Format.Cell(k);
        f.Cell(c).Right = right;
        changed = true;
        break;
      }
    }
    if (changed) {
      ApplyRowFormats(doc, at, {{doc.HandleOf(s.Row), f}});
      NormalizeTable(doc, at);
    }
  }
  // 2. An empty paragraph outside the table separates the two tables.
  spans = TableRowSpans(doc, at);
  const int32_t first = spans[static_cast<std::size_t>(std::min<int32_t>(r, static_cast<int32_t>(spans.size()) - 1))].First;
  TParFormat format = doc.Paragraph(first).Format;
  SetParFormatField(format, TParProp::TableLevel, 0);
  TMemory text;
  AppendFormatTag(text, TTagKind::Special, SpecialChar::ParagraphMark);
  AppendParagraphBreak(text, format);
  InsertCellParagraphs(doc, first, 0, std::move(text));
  PutCaret(doc, TDocPos{first, 0}, nullptr);
}

void MergeCells(TDoc& doc) {
  const TMergeCellsInfo info = CanMergeCells(doc);
  if (!info.Mergeable) return;
  TDocRange bounds{};
  doc.Selection().GetBoundingRange(bounds);
  const int32_t tablePar = bounds.Start.Par;
  TTableEditFlags flags(doc, {TableMode::StructureEdit});
  std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  if (info.LastRow >= static_cast<int32_t>(spans.size())) return;
  const bool vertical = info.LastRow > info.FirstRow;
  // 2. Per row, the merge covers cells d..e.
  std::vector<std::pair<int32_t, int32_t>> ranges;
  for (int32_t r = info.FirstRow; r <= info.LastRow; ++r) {
    const TTableRowFormat& f = spans[static_cast<std::size_t>(r)].Row->Format;
    int32_t e = -1;
    for (int32_t c = f.Count() - 2; c >= 0 && e < 0; --c)
      if (IsNearlyEqual(f.Cell(c).Right, info.Right)) e = c;
    if (e < 0) e = f.Count() - 1;
    int32_t d = 0;
    while (d < e && f.Cell(d).Right <= info.Left) ++d;
    ranges.push_back({d, e});
  }
  // 4. Join the cells of each row (last row first, so paragraphs above keep their places).
  std::vector<TTableRowFormat> formats;
  for (int32_t r = info.LastRow; r >= info.FirstRow; --r) {
    const auto [d, e] = ranges[static_cast<std::size_t>(r - info.FirstRow)];
    const TRowSpan& s = spans[static_cast<std::size_t>(r)];
    if (d < e) {
      std::vector<int32_t> kept;
      for (int32_t c = e; c >= d; --c)
        if (CellHoldsText(doc, s.CellStarts[static_cast<std::size_t>(c)], CellLastPar(s, static_cast<std::size_t>(c))))
          kept.push_back(c);
      if (kept.empty()) kept.push_back(d);
      for (int32_t c = e; c >= d; --c) {
        const int32_t first = s.CellStarts[static_cast<std::size_t>(c)];
        const int32_t last = CellLastPar(s, static_cast<std::size_t>(c));
        if (std::find(kept.begin(), kept.end(), c) == kept.end()) {
          DeleteParagraphs(doc, first, last);
        } else if (c != kept.front()) {
          ChangeMarkAt(doc, last, SpecialChar::ParagraphMark);
        }
      }
    }
  }
  spans = TableRowSpans(doc, tablePar);
  std::vector<std::pair<TObjHandle, TTableRowFormat>> rows;
  for (int32_t r = info.FirstRow; r <= info.LastRow; ++r) {
    const auto [d, e] = ranges[static_cast<std::size_t>(r - info.FirstRow)];
    TTableRowFormat f = spans[static_cast<std::size_t>(r)].Row->Format;
    if (d < e) {
      f.Cell(d).Right = f.Cell(e).Right;
      if (r == info.FirstRow) f.Cell(d).Border(TCellSide::Right) = f.Cell(e).Border(TCellSide::Right);
      for (int32_t i = d + 1; i + (e - d) < f.Count(); ++i) f.Cell(i) = f.Cell(i + (e - d));
      f.CellCount -= e - d;
    }
    if (vertical) {
      f.Cell(d).Merged = 1;
      f.Cell(d).MergeKind = r == info.FirstRow ? 1 : 0;
    }
    rows.push_back({doc.HandleOf(spans[static_cast<std::size_t>(r)].Row), f});
  }
  if (vertical) {
    // 5. The merged cell takes the bottom border of the last row's cell.
    const int32_t lastD = ranges.back().first;
    const TBorder bottom = rows.back().second.Cell(lastD).Border(TCellSide::Bottom);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) rows[i].second.Cell(ranges[i].first).Border(TCellSide::Bottom) = bottom;
  }
  ApplyRowFormats(doc, tablePar, rows);
  // 7. The lower rows' text moves up into the first row's merged cell, in row order.
  if (vertical)
    for (int32_t r = info.FirstRow + 1; r <= info.LastRow; ++r) {
      spans = TableRowSpans(doc, tablePar);
      const TRowSpan& top = spans[static_cast<std::size_t>(info.FirstRow)];
      const TRowSpan& low = spans[static_cast<std::size_t>(r)];
      const auto td = static_cast<std::size_t>(ranges.front().first);
      const auto ld = static_cast<std::size_t>(ranges[static_cast<std::size_t>(r - info.FirstRow)].first);
      const int32_t ta = top.CellStarts[td], tb = CellLastPar(top, td);
      const int32_t la = low.CellStarts[ld], lb = CellLastPar(low, ld);
      if (!CellHoldsText(doc, la, lb)) continue;
      const int32_t length = lb - la + 1;
      if (ta == tb && doc.Paragraph(ta).Length <= 1) {
        // The empty paragraph and the text trade places.
        MoveParagraphBlock(doc, la, la + length - 1, ta);
        MoveParagraphBlock(doc, ta + length, ta + length, lb + 1);
      } else {
        ChangeMarkAt(doc, tb, SpecialChar::ParagraphMark);
        TMemory empty;
        AppendEmptyCell(doc, empty, la, false);
        InsertCellParagraphs(doc, la, 0, std::move(empty));
        MoveParagraphBlock(doc, la + 1, la + length, tb + 1);
      }
    }
  NormalizeTable(doc, tablePar);
  spans = TableRowSpans(doc, tablePar);
  if (info.FirstRow < static_cast<int32_t>(spans.size())) {
    const TRowSpan& top = spans[static_cast<std::size_t>(info.FirstRow)];
    const auto td = static_cast<std::size_t>(std::min<int32_t>(ranges.front().first, static_cast<int32_t>(top.CellStarts.size()) - 1));
    const int32_t last = CellLastPar(top, td);
    const TDocRange cell{TDocPos{top.CellStarts[td], 0}, TDocPos{last, doc.Paragraph(last).Length}};
    PutCaret(doc, cell.Start, &cell);
  }
}

namespace {

// The most rows one cell is split into (the Split Cells dialog's limit).
constexpr int32_t kMaxSplitRows = 63;

// Inserts `count` rows after row r, copies of its format in which every cell continues its
// column's cell as a vertical merge, except the split column (the cell ending near
// splitRight), which gets a real empty cell; the cells of row r not yet merged start merges.
void InsertRowsContinuingMerges(TDoc& doc, int32_t tablePar, int32_t r, int32_t splitRight, int32_t count) {
  if (count <= 0) return;
  const std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  const TRowSpan& s = spans[static_cast<std::size_t>(r)];
  if (s.Row == nullptr) return;
  const int32_t split = FindCellByRight(s.Row->Format, splitRight);
  TTableRowFormat top = s.Row->Format;
  TTableRowFormat below = s.Row->Format;
  for (int32_t k = 0; k < top.Count(); ++k) {
    TTableCell& upper = top.Cell(k);
    TTableCell& lower = below.Cell(k);
    if (k == split) {
      lower.Merged = 0;
      lower.MergeKind = 0;
      continue;
    }
    if (!upper.Merged) {
      upper.Merged = 1;
      upper.MergeKind = 1;
    }
    lower.Merged = 1;
    lower.MergeKind = 0;
  }
  TMemory text;
  for (int32_t n = 0; n < count; ++n) {
    auto row = std::make_unique<TTableRow>();
    row->Format = below;
    const TObjHandle handle = doc.AddTableRow(std::move(row));
    for (std::size_t k = 0; k < s.CellStarts.size(); ++k) AppendEmptyCell(doc, text, s.CellStarts[k], false);
    AppendFormatTag(text, TTagKind::RowEnd, handle);
    AppendParagraphBreak(text, doc.Paragraph(s.RowEnd).Format);
  }
  const TObjHandle topRow = doc.HandleOf(s.Row);
  InsertCellParagraphs(doc, s.RowEnd + 1, 0, std::move(text));
  ApplyRowFormats(doc, tablePar, {{topRow, top}});
}

// Which rows of a split cell's span start a piece: with the merge spanning `span` rows
// (merged + 1) and `pieces` pieces asked for, row i + 1 starts piece k when the rounded share
// (i + 1) * pieces / span reaches k and the next row's share does not round nearer to k.
// Every row starts one when the span has no more rows than pieces.
std::vector<bool> SplitPieceStarts(int32_t span, int32_t pieces) {
  std::vector<bool> starts(static_cast<std::size_t>(span), span <= pieces);
  starts[0] = true;
  if (span <= pieces) return starts;
  const double q = static_cast<double>(pieces) / span;
  int32_t k = 1;
  for (int32_t i = 0; i + 1 < span; ++i) {
    const double here = (i + 1) * q, next = (i + 2) * q;
    const double roundedHere = std::nearbyint(here), roundedNext = std::nearbyint(next);
    if (static_cast<int32_t>(roundedHere) != k) continue;
    if (roundedNext > roundedHere || std::abs(roundedHere - here) < std::abs(roundedNext - next)) {
      starts[static_cast<std::size_t>(i) + 1] = true;
      ++k;
    }
  }
  return starts;
}

// Splits the cell (row r, cell c) into `rows` rows. A cell merged with rows below spreads
// the new rows it needs over the rows of its merge (the earlier rows of the merge taking one
// more while the count does not divide evenly); the cell's paragraphs are spread over the
// pieces, each piece a merge of its own over the rows it spans.
void SplitCellIntoRows(TDoc& doc, int32_t tablePar, int32_t r, int32_t c, int32_t rows) {
  std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  const TRowSpan& s = spans[static_cast<std::size_t>(r)];
  if (s.Row == nullptr) return;
  const auto ci = static_cast<std::size_t>(c);
  const int32_t a = s.CellStarts[ci], b = CellLastPar(s, ci);
  const int32_t paragraphs = b - a + 1;
  const int32_t splitRight = s.Row->Format.Cell(c).Right;
  const auto merged = static_cast<int32_t>(MergedCellsBelow(doc, a).size());
  // 1a. New rows, spread over the rows of the merge; the last slot first.
  const int32_t extra = std::max(0, rows - 1 - merged);
  for (int32_t slot = merged; slot >= 0; --slot) {
    const int32_t count = extra / (merged + 1) + (slot < extra % (merged + 1) ? 1 : 0);
    // The rows of the merge stand one under another; the slots below were filled already.
    InsertRowsContinuingMerges(doc, tablePar, r + slot, splitRight, count);
  }
  // 1b. The split column over the span: a row that starts a piece starts a merge (or stands
  // alone when the next row starts one too); the others continue it.
  const int32_t span = std::max(rows - 1, merged) + 1;
  const std::vector<bool> starts = SplitPieceStarts(span, rows);
  spans = TableRowSpans(doc, tablePar);
  std::vector<std::pair<TObjHandle, TTableRowFormat>> formats;
  std::vector<int32_t> pieceRows;
  for (int32_t i = 0; i < span && r + i < static_cast<int32_t>(spans.size()); ++i) {
    const TRowSpan& row = spans[static_cast<std::size_t>(r + i)];
    if (row.Row == nullptr) continue;
    TTableRowFormat f = row.Row->Format;
    const int32_t k = FindCellByRight(f, splitRight);
    if (k < 0) continue;
    const bool start = starts[static_cast<std::size_t>(i)];
    const bool continued = i + 1 < span && !starts[static_cast<std::size_t>(i) + 1];
    f.Cell(k).Merged = start && !continued ? 0 : 1;
    f.Cell(k).MergeKind = start && continued ? 1 : 0;
    formats.push_back({doc.HandleOf(row.Row), f});
    if (start && i > 0) pieceRows.push_back(r + i);
  }
  ApplyRowFormats(doc, tablePar, formats);
  // The pieces: the first keeps its share, the next starting rows take the next shares while
  // any remain.
  std::vector<std::pair<int32_t, int32_t>> pieces;  // (first, last) paragraphs, one per piece row
  int32_t next = a + DistributeCount(0, paragraphs, rows);
  for (std::size_t k = 0; k < pieceRows.size() && next <= b; ++k) {
    const int32_t last = std::min(b, next + DistributeCount(static_cast<int32_t>(k) + 1, paragraphs, rows) - 1);
    pieces.push_back({next, last});
    next = last + 1;
  }
  // Last piece first, so the paragraphs of the pieces before it keep their places. A piece
  // takes the place of its cell's one empty paragraph, or goes before the text it holds.
  for (std::size_t k = pieces.size(); k-- > 0;) {
    const auto [first, last] = pieces[k];
    spans = TableRowSpans(doc, tablePar);
    const TRowSpan& target = spans[static_cast<std::size_t>(pieceRows[k])];
    const int32_t cell = target.Row != nullptr ? FindCellByRight(target.Row->Format, splitRight) : -1;
    if (cell < 0 || cell >= static_cast<int32_t>(target.CellStarts.size())) continue;
    const int32_t t0 = target.CellStarts[static_cast<std::size_t>(cell)];
    const int32_t t1 = CellLastPar(target, static_cast<std::size_t>(cell));
    const bool emptyTarget = t0 == t1 && doc.Paragraph(t0).Length == 1;
    const char16_t wanted = emptyTarget ? SpecialChar::CellEnd : SpecialChar::ParagraphMark;
    if (doc.Paragraph(last).GetChar(doc.Paragraph(last).Length - 1) != wanted)
      ChangeMarkAt(doc, last, static_cast<uint8_t>(wanted));
    MoveParagraphBlock(doc, first, last, t0);
    if (emptyTarget) DeleteParagraphs(doc, t0, t0);
  }
  // What stays in the split cell ends it.
  const int32_t kept = pieces.empty() ? b : pieces.front().first - 1;
  if (doc.Paragraph(kept).GetChar(doc.Paragraph(kept).Length - 1) != SpecialChar::CellEnd)
    ChangeMarkAt(doc, kept, static_cast<uint8_t>(SpecialChar::CellEnd));
}

// Row splits of the selected cells, the last first.
void SplitCellsIntoRows(TDoc& doc, int32_t tablePar, int32_t rows) {
  std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  const std::vector<std::pair<int32_t, int32_t>> cells = SelectedCells(doc, spans);
  TTableEditFlags flags(doc, {TableMode::StructureEdit, TableMode::Normalizing});
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    spans = TableRowSpans(doc, tablePar);
    if (it->first >= static_cast<int32_t>(spans.size())) continue;
    const TRowSpan& s = spans[static_cast<std::size_t>(it->first)];
    if (s.Row == nullptr || it->second >= static_cast<int32_t>(s.CellStarts.size())) continue;
    SplitCellIntoRows(doc, tablePar, it->first, it->second, rows);
  }
}

}  // namespace

namespace {

// The paragraph of the table Split Cells works on: where the selection starts, or the
// caret; -1 when that is outside a table.
int32_t SplitCellsTablePar(TDoc& doc) {
  if (!IsTableParagraph(doc, doc.Caret.Par) && doc.Selection().GetCount() == 0) return -1;
  TDocRange bounds{};
  const bool hasSelection = doc.Selection().GetCount() > 0 && (doc.Selection().GetBoundingRange(bounds), !IsRangeEmpty(bounds));
  const int32_t tablePar = hasSelection ? bounds.Start.Par : doc.Caret.Par;
  return IsTableParagraph(doc, tablePar) ? tablePar : -1;
}

}  // namespace

bool SplitCellsFitRowLimit(TDoc& doc, int32_t columns) {
  const int32_t tablePar = SplitCellsTablePar(doc);
  if (tablePar < 0 || columns < 2) return true;
  const std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  // Each split cell adds columns - 1 cells to its row, and so does each continuation cell
  // of its vertical merge to the row it stands in; the rows are counted after all of them.
  std::map<int32_t, int32_t> cellsAfter;
  const auto grow = [&](int32_t row) {
    const TTableRow* record = spans[static_cast<std::size_t>(row)].Row;
    auto [it, added] = cellsAfter.try_emplace(row, record != nullptr ? record->Format.Count() : kMaxRowCells);
    it->second += columns - 1;
  };
  for (const auto& [r, c] : SelectedCells(doc, spans)) {
    grow(r);
    const std::vector<int32_t> below =
        MergedCellsBelow(doc, spans[static_cast<std::size_t>(r)].CellStarts[static_cast<std::size_t>(c)]);
    for (std::size_t k = 0; k < below.size() && r + 1 + static_cast<int32_t>(k) < static_cast<int32_t>(spans.size()); ++k)
      grow(r + 1 + static_cast<int32_t>(k));
  }
  return std::all_of(cellsAfter.begin(), cellsAfter.end(), [](const auto& row) { return row.second <= kMaxRowCells; });
}

void SplitCells(TDoc& doc) {
  const TGeneralOptions& counts = GeneralOptions();
  const int32_t columns = std::clamp(counts.TblData1, 1, kMaxRowCells);
  const int32_t tablePar = SplitCellsTablePar(doc);
  if (tablePar < 0) return;
  const int32_t rowCount = std::clamp(counts.TblData2, 1, kMaxSplitRows);
  if (rowCount > 1) SplitCellsIntoRows(doc, tablePar, rowCount);
  if (columns < 2) return;
  if (!SplitCellsFitRowLimit(doc, columns)) {
    ShowInformation(kCellLimitMessage);
    return;
  }
  std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  const std::vector<std::pair<int32_t, int32_t>> cells = SelectedCells(doc, spans);
  TTableEditFlags flags(doc, {TableMode::StructureEdit, TableMode::Normalizing});
  std::vector<std::pair<TObjHandle, TTableRowFormat>> formats;
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    const auto [r, c] = *it;
    spans = TableRowSpans(doc, tablePar);
    // The cell and every continuation cell under it.
    std::vector<std::pair<int32_t, int32_t>> parts{{r, c}};
    const std::vector<int32_t> below = MergedCellsBelow(doc, spans[static_cast<std::size_t>(r)].CellStarts[static_cast<std::size_t>(c)]);
    for (std::size_t k = 0; k < below.size(); ++k) parts.push_back({r + 1 + static_cast<int32_t>(k), below[k]});
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
      const TRowSpan& s = spans[static_cast<std::size_t>(part->first)];
      const auto ci = static_cast<std::size_t>(part->second);
      const int32_t a = s.CellStarts[ci], b = CellLastPar(s, ci);
      TTableRowFormat f = s.Row->Format;
      const int32_t right = f.Cell(part->second).Right;
      const int32_t leftEdge = f.CellLeft(part->second);
      InsertCellsIntoFormat(f, part->second + 1, columns - 1, 0, 0, f.Cell(part->second));
      if (right != kUndefined32) {
        const int32_t step = (right - leftEdge) / columns;
        for (int32_t k = 0; k < columns; ++k) f.Cell(part->second + k).Right = right - (columns - 1 - k) * step;
      } else {
        for (int32_t k = 1; k < columns; ++k) f.Cell(part->second + k).Right = kUndefined32;
      }
      // The paragraphs are spread over the pieces; pieces they do not reach stay empty.
      const int32_t paragraphs = b - a + 1;
      int32_t pieceEnd = a - 1;
      int32_t pieces = 0;
      for (int32_t k = 0; k < columns && pieceEnd < b; ++k) {
        pieceEnd = std::min(b, pieceEnd + DistributeCount(k, paragraphs, columns));
        if (pieceEnd < b) ChangeMarkAt(doc, pieceEnd, SpecialChar::CellEnd);
        ++pieces;
      }
      TMemory text;
      for (int32_t k = pieces; k < columns; ++k) AppendEmptyCell(doc, text, a, false);
      if (text.Size() > 0) InsertCellParagraphs(doc, b + 1, 0, std::move(text));
      formats.push_back({doc.HandleOf(s.Row), f});
    }
    ApplyRowFormats(doc, tablePar, formats);
    formats.clear();
  }
  spans = TableRowSpans(doc, tablePar);
  if (!cells.empty()) {
    const auto [r, c] = cells.front();
    const TRowSpan& s = spans[static_cast<std::size_t>(std::min<int32_t>(r, static_cast<int32_t>(spans.size()) - 1))];
    const int32_t first = s.CellStarts[static_cast<std::size_t>(std::min<int32_t>(c, static_cast<int32_t>(s.CellStarts.size()) - 1))];
    PutCaret(doc, TDocPos{first, 0}, nullptr);
  }
}

void RegisterTableEditingOperations() {
  RegisterOperation<TNoArgs>(OpCode::MergeCells, [](TDoc& d, const TNoArgs&) { MergeCells(d); });
  RegisterOperation<TNoArgs>(
      OpCode::SplitCells,
      [](TDoc& d, const TNoArgs&) {
        SplitCells(d);
        NormalizeTable(d, d.Caret.Par);
      },
      {},
      [](TDoc& d, const TNoArgs&) {
        // The new rows get even heights, chained so one Undo reverts both.
        PerformChained(d, OpCode::DistributeRowsEvenly, TNoArgs{}, 61);
      });
  RegisterOperation<TNoArgs>(OpCode::SplitTable, [](TDoc& d, const TNoArgs&) { SplitTable(d); });
  RegisterOperation<TDeleteCellsArgs>(OpCode::DeleteCells, [](TDoc& d, const TDeleteCellsArgs& a) {
    DeleteCells(d, a.Mode);
    if (a.Mode != 3 && IsTableParagraph(d, d.Caret.Par)) NormalizeTable(d, d.Caret.Par);
  });
  RegisterOperation<TTableMarkerArgs>(OpCode::InsertAtTableMarker,
                                      [](TDoc& d, const TTableMarkerArgs& a) { InsertAtTableMarker(d, a); });
  RegisterOperation<TNoArgs>(OpCode::InsertRowsAbove, [](TDoc& d, const TNoArgs&) { InsertRows(d, true); });
  RegisterOperation<TNoArgs>(OpCode::InsertRowsBelow, [](TDoc& d, const TNoArgs&) { InsertRows(d, false); });
  RegisterOperation<TNoArgs>(OpCode::InsertColumnsLeft, [](TDoc& d, const TNoArgs&) { InsertColumns(d, true, nullptr, false); });
  RegisterOperation<TNoArgs>(OpCode::InsertColumnsRight, [](TDoc& d, const TNoArgs&) { InsertColumns(d, false, nullptr, false); });
  RegisterOperation<TInsertCellsArgs>(OpCode::InsertCells,
                                      [](TDoc& d, const TInsertCellsArgs& a) { InsertCells(d, a.Direction); });
}

}  // namespace qlx
