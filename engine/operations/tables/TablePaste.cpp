/*
 * Pastes a source document into a table of the target: as new columns, over existing cells, or
 * repeated through a selection, with or without the source's own cells. The source becomes tagged
 * text, one piece per paragraph, and the source's row spans pick out the pieces of a cell by
 * paragraph index, so both must number paragraphs alike. Target cells are located first and then
 * edited from the last to the first, which keeps earlier paragraph indexes valid. Where cell
 * formats are pasted too, they are gathered by row handle and applied in one request after the
 * text.
 */
#include "engine/operations/tables/TablePaste.h"

#include "engine/model/document/Doc.h"
#include "engine/model/tables/TableWidths.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/text/DocumentTransfer.h"
#include "engine/operations/tables/TableEditing.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/tables/TableSelection.h"
#include "engine/operations/text/TextEditing.h"
#include "foundation/forms/MessageDialogs.h"

#include <algorithm>
#include <map>

namespace qlx {

namespace {

constexpr int32_t kPastedCellWidth = 1440;  // a source cell without a width

// Pushes the table modes of a structural paste (cell marks may go, normalisation waits
// for the end) and pops them on every way out.
class TTablePasteModes {
 public:
  explicit TTablePasteModes(TDoc& doc) : Doc(doc) {
    // NormalizeTable returns at once while this flag is set, so a row whose text and format do not
    // match yet is not repaired between two steps.
    Doc.PushModeFlagOn(TableMode::Normalizing);
    // DeleteTableParagraphs expects its caller to have pushed the flags that let cell marks go.
    Doc.PushModeFlagOn(TableMode::StructureEdit);
  }
  // The count must equal the number of pushes in the constructor, or flags pushed by an outer
  // operation would be popped or left behind.
  ~TTablePasteModes() { Doc.PopModeFlags(2); }
  TTablePasteModes(const TTablePasteModes&) = delete;
  TTablePasteModes& operator=(const TTablePasteModes&) = delete;

 private:
  TDoc& Doc;
};

// The tagged text of one source paragraph and its format (none for the last).
struct TPastePiece {
  TMemory Text;
  // While this is false, Format holds only its default and must not be written out as a paragraph
  // break.
  bool HasBreak = false;
  TParFormat Format{};
};

std::vector<TPastePiece> SplitPieces(const TMemory& text) {
  std::vector<TPastePiece> out;
  SplitTextFragment({text.Data(), text.Size()}, [&](const TFragmentPiece& p) {
    TPastePiece piece;
    piece.Text.Append(p.Text.data(), p.Text.size());
    if (p.Format != nullptr) {
      piece.HasBreak = true;
      piece.Format = *p.Format;
    }
    out.push_back(std::move(piece));
  });
  return out;
}

// Keeps one piece per entry, so that piece i stands for source paragraph i; SourceCellText and
// TextWithoutTables look pieces up by that index.
std::vector<TPastePiece> PiecesOf(const TPasteParagraphs& source) {
  std::vector<TPastePiece> out;
  // Each entry is one paragraph; what follows its break is empty.
  for (const TMemory& m : source.Pieces) {
    std::vector<TPastePiece> one = SplitPieces(m);
    // Only the front piece is taken: the empty remainder after the break would otherwise count as
    // a paragraph and shift the indexes of those that follow.
    if (!one.empty()) out.push_back(std::move(one.front()));
  }
  return out;
}

void AppendPiece(TMemory& out, const TPastePiece& piece) {
  out.Append(piece.Text.Data(), piece.Text.Size());
  if (piece.HasBreak) AppendParagraphBreak(out, piece.Format);
}

// The final mark tag of a paragraph's text (paragraph or cell mark), when it ends with one.
bool EndsWithFinalMark(const TMemory& text) {
  // The check comes first because ReadTagAt reads kTagSize bytes back from the end, which text
  // that is empty or ends in plain characters does not have as a tag.
  if (!IsTagBefore(text.Data(), text.Size())) return false;
  const TTag tag = ReadTagAt(text.Data(), text.Size() - kTagSize);
  return tag.Kind == static_cast<uint8_t>(TTagKind::CellEnd) ||
         (tag.Kind == static_cast<uint8_t>(TTagKind::Special) && tag.Value == SpecialChar::ParagraphMark);
}

void DropFinalMark(TMemory& text) {
  if (EndsWithFinalMark(text)) text.SetSize(text.Size() - kTagSize);
}

// Cell marks become paragraph marks.
void TurnCellMarksIntoParagraphMarks(TMemory& text) {
  // The marks are overwritten in place. A tag keeps its size, so the offsets of the running walk
  // and the length of the text stay right.
  uint8_t* data = text.Data();
  ForEachTextItem(
      data, text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t offset, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TTagKind::CellEnd))
          WriteTag(data + offset, static_cast<uint8_t>(TTagKind::Special), SpecialChar::ParagraphMark);
        return true;
      });
}

// Looks at paragraph 0 only: a source whose table starts after some text yields no rows and is not
// treated as a table.
std::vector<TRowSpan> SourceRows(TDoc& source) {
  if (source.MainParagraphCount() == 0 || !IsTableParagraph(source, 0)) return {};
  return TableRowSpans(source, 0);
}

// The row-end paragraph belongs to its row here; -1 means that no complete row holds the
// paragraph.
int32_t RowIndexOfPar(const std::vector<TRowSpan>& spans, int32_t par) {
  for (std::size_t r = 0; r < spans.size(); ++r)
    if (par >= spans[r].First && par <= spans[r].RowEnd) return static_cast<int32_t>(r);
  return -1;
}

// Searches backwards for the last cell that starts at or before the paragraph. With cells starting
// at 4, 6 and 7, paragraph 5 gives cell 0. The row-end paragraph gives the last cell, so callers
// that must tell the two apart test IsRowEndParagraph first.
int32_t CellIndexOfPar(const TRowSpan& span, int32_t par) {
  for (std::size_t c = span.CellStarts.size(); c-- > 0;)
    if (par >= span.CellStarts[c]) return static_cast<int32_t>(c);
  return 0;
}

// A cell ends just before the next one starts, the last cell just before the row end. With starts
// 4, 6, 7 and the row end at 8, cell 0 ends at 5 and cell 2 at 7.
int32_t LastParOfCell(const TRowSpan& span, std::size_t c) {
  return c + 1 < span.CellStarts.size() ? span.CellStarts[c + 1] - 1 : span.RowEnd - 1;
}

// The content of source cell c (its paragraphs, the last ending in its cell mark) and the
// number of paragraphs in it.
TMemory SourceCellText(const std::vector<TPastePiece>& pieces, const TRowSpan& span, std::size_t c, int32_t& pars) {
  // pars is added to and not reset, so a caller can total several cells; it must start at 0.
  // Paragraphs without a piece are skipped uncounted, which keeps the total equal to the
  // paragraphs really in the text.
  TMemory out;
  const int32_t last = LastParOfCell(span, c);
  for (int32_t p = span.CellStarts[c]; p <= last; ++p) {
    if (p < 0 || p >= static_cast<int32_t>(pieces.size())) continue;
    AppendPiece(out, pieces[static_cast<std::size_t>(p)]);
    ++pars;
  }
  return out;
}

// The format of source cell c and its width.
TTableCell SourceCell(const TRowSpan& span, int32_t c, int32_t& width) {
  TTableCell cell;
  width = kPastedCellWidth;
  if (span.Row == nullptr) return cell;
  const TTableRowFormat& f = span.Row->Format;
  if (f.Count() == 0) return cell;
  // A row can have more cell marks than its format has cells; the surplus cells take the format of
  // the last one.
  const int32_t k = std::min(c, f.Count() - 1);
  cell = f.Cell(k);
  // Only a positive distance between two known edges counts as a width; otherwise the default set
  // above stays.
  if (cell.Right != kUndefined32 && f.CellLeft(k) != kUndefined32 && cell.Right > f.CellLeft(k))
    width = cell.Right - f.CellLeft(k);
  return cell;
}

int32_t CellCountOf(const TRowSpan& span) { return static_cast<int32_t>(span.CellStarts.size()); }

// The target rows from the caret's row on, with empty rows appended so that there is one
// for every source row. False when the caret is in no complete row.
bool TargetRowsFor(TDoc& doc, int32_t sourceRows, std::vector<TRowSpan>& spans, int32_t& first) {
  spans = TableRowSpans(doc, doc.Caret.Par);
  first = RowIndexOfPar(spans, doc.Caret.Par);
  if (first < 0) return false;
  // For example, with the caret in row index 2 of 4 and 3 source rows, 2 + 3 - 4 = 1 row is
  // missing. A result of zero or less means the table is long enough.
  const int32_t missing = first + sourceRows - static_cast<int32_t>(spans.size());
  if (missing > 0) {
    AppendEmptyTableRows(doc, spans.front().First, missing);
    // The spans describe the table before the rows were added and must be read again. The value of
    // first still holds, since new rows go in at the end.
    spans = TableRowSpans(doc, spans.front().First);
  }
  return first + sourceRows <= static_cast<int32_t>(spans.size());
}

// Refuses, with the message, when one of the target rows from the caret's on (the table's
// last row standing for rows still to be appended) would pass the cell limit.
bool WithinCellLimit(TDoc& doc, const std::vector<TRowSpan>& source, int32_t cellsBefore) {
  const std::vector<TRowSpan> spans = TableRowSpans(doc, doc.Caret.Par);
  const int32_t first = RowIndexOfPar(spans, doc.Caret.Par);
  if (first < 0 || spans.empty()) return false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const std::size_t r = std::min(static_cast<std::size_t>(first) + i, spans.size() - 1);
    const int32_t before = cellsBefore >= 0 ? cellsBefore : CellCountOf(spans[r]);
    // With a limit of 63, a row keeping 60 cells accepts 3 more, while 60 + 4 = 64 is refused.
    if (before + CellCountOf(source[i]) > kMaxRowCells) {
      ShowInformation(kCellLimitMessage);
      return false;
    }
  }
  return true;
}

// Rows and Formats are parallel lists: entry i of one belongs to entry i of the other. The map
// holds a row once, so no row gets two formats in the same request.
void ApplyPastedRowFormats(TDoc& doc, int32_t tablePar, const std::map<TObjHandle, TTableRowFormat>& formats) {
  if (formats.empty()) return;
  TRowFormatRequest request;
  for (const auto& [handle, format] : formats) {
    request.Rows.push_back(handle);
    request.Formats.push_back(format);
  }
  request.TablePar = tablePar;
  FormatTableRows(doc, request);
}

// The cell's paragraphs first..last are replaced by whole paragraphs of text.
void ReplaceCellParagraphs(TDoc& doc, int32_t first, int32_t last, TMemory text, int32_t pars) {
  InsertTableParagraphs(doc, first, std::move(text));
  DeleteTableParagraphs(doc, first + pars, last + pars);
}

// One selected cell: its row (index in the spans), its index in the row and its paragraphs.
struct TSelectedCell {
  int32_t Row = 0;
  int32_t Cell = 0;
  int32_t First = 0;
  int32_t Last = 0;
};

// The whole cells the selection meets, in reading order, continuations of merged cells left out.
std::vector<TSelectedCell> CellsOfSelection(TDoc& doc, const TCompoundFragment& selection,
                                            const std::vector<TRowSpan>& spans) {
  // Cut by rows and then by cells, a range lies within one cell, so its start paragraph is enough
  // to identify that cell.
  TPooledFragment pieces = SplitFragmentByRows(doc, selection);
  SplitFragmentByCells(doc, *pieces);
  std::vector<TSelectedCell> out;
  for (int32_t i = 0; i < pieces->GetCount(); ++i) {
    const TDocRange& r = pieces->GetRange(i);
    const int32_t row = RowIndexOfPar(spans, r.Start.Par);
    if (row < 0 || IsRowEndParagraph(doc, r.Start.Par)) continue;
    const TRowSpan& span = spans[static_cast<std::size_t>(row)];
    const int32_t c = CellIndexOfPar(span, r.Start.Par);
    if (span.Row != nullptr && c < span.Row->Format.Count() && span.Row->Format.Cell(c).IsContinuation()) continue;
    // The cell's full paragraph range is taken, even when the selection covers only part of it.
    const TSelectedCell cell{row, c, span.CellStarts[static_cast<std::size_t>(c)],
                             LastParOfCell(span, static_cast<std::size_t>(c))};
    // Several ranges can fall into one cell; a duplicate entry would replace that cell twice, the
    // second time with outdated paragraph numbers.
    if (std::none_of(out.begin(), out.end(), [&](const TSelectedCell& o) { return o.First == cell.First; }))
      out.push_back(cell);
  }
  // The order matters to the callers: content is dealt out by position in this list, and edits run
  // from its end backwards.
  std::sort(out.begin(), out.end(), [](const TSelectedCell& a, const TSelectedCell& b) { return a.First < b.First; });
  return out;
}

// A paragraph's text split at its tabs, each part without the tab.
std::vector<TMemory> SplitAtTabs(const TMemory& text) {
  // Starts with one part, so n tabs give n + 1 parts and text without a tab comes back whole. Two
  // tabs in a row give an empty part between them, which becomes an empty cell.
  std::vector<TMemory> out(1);
  const uint8_t* data = text.Data();
  std::size_t from = 0;
  ForEachTextItem(
      data, text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t offset, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TTagKind::Special) && ObjectTagChar(tag) == SpecialChar::Tab) {
          out.back().Append(data + from, offset - from);
          out.emplace_back();
          from = offset + kTagSize;
        }
        return true;
      });
  out.back().Append(data + from, text.Size() - from);
  return out;
}

bool HasTab(const TMemory& text) { return SplitAtTabs(text).size() > 1; }

}  // namespace

// Answers no pieces when InsertDocument fails; the paste functions take that as a reason to return
// false.
TPasteParagraphs SourceParagraphsFor(TDoc& target, TDoc& source, int32_t separators) {
  TPasteParagraphs out;
  TMemory text;
  if (!InsertDocument(target, source, separators, text)) return out;
  SplitTextFragment({text.Data(), text.Size()}, [&](const TFragmentPiece& p) {
    TMemory m;
    m.Append(p.Text.data(), p.Text.size());
    // The break is put back with its format, because the fragment hands out text and format
    // separately and a piece has to be a whole paragraph again.
    if (p.Format != nullptr) AppendParagraphBreak(m, *p.Format);
    out.Pieces.push_back(std::move(m));
  });
  return out;
}

// Flattens tables into ordinary paragraphs: row-end paragraphs go, cell marks become paragraph
// marks and the remaining breaks get tableLevel. separators is output only and is set to the
// number of breaks in the returned text.
TMemory TextWithoutTables(const TPasteParagraphs& source, const TDoc& sourceDoc, int32_t tableLevel,
                          int32_t& separators) {
  std::vector<TPastePiece> pieces = PiecesOf(source);
  std::vector<TPastePiece> kept;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The index i is compared with the source document's own paragraphs, so the pieces must not
    // have been filtered or reordered before this point.
    if (static_cast<int32_t>(i) < sourceDoc.MainParagraphCount() && IsRowEndParagraph(sourceDoc, static_cast<int32_t>(i)))
      continue;
    TPastePiece& p = pieces[i];
    TurnCellMarksIntoParagraphMarks(p.Text);
    if (p.HasBreak) SetParFormatField(p.Format, TParProp::TableLevel, tableLevel);
    kept.push_back(std::move(p));
  }
  // The empty paragraph a copied table ends with would leave an empty paragraph behind.
  if (kept.size() > 1 && !kept.back().HasBreak && kept.back().Text.Size() == 0) {
    // The paragraph before it becomes the open end of the text, without break or mark. For a row
    // with cells A and B followed by an empty last piece, the result is A with its break and then
    // B, and separators is 1.
    kept.pop_back();
    kept.back().HasBreak = false;
    DropFinalMark(kept.back().Text);
  }
  TMemory out;
  separators = 0;
  for (const TPastePiece& p : kept) {
    AppendPiece(out, p);
    if (p.HasBreak) ++separators;
  }
  return out;
}

bool SourceStartsWithRows(TDoc& source) { return !SourceRows(source).empty(); }

// True when the table starts at paragraph 0 and reaches the end, or leaves just one paragraph
// holding no more than its mark. With 7 paragraphs, a table ending at index 5 qualifies if
// paragraph 6 is that short.
bool SourceIsOneTable(TDoc& source) {
  const int32_t count = source.MainParagraphCount();
  if (count == 0 || !IsTableParagraph(source, 0)) return false;
  const TDocRange table = TableRangeOfParagraph(source, 0);
  if (table.End.Par >= count - 1) return true;
  return table.End.Par == count - 2 && source.Paragraph(count - 1).Length <= 1;
}

bool PasteAsNewColumns(TDoc& doc, TDoc& source, int32_t separators) {
  const std::vector<TRowSpan> src = SourceRows(source);
  if (src.empty() || !IsTableParagraph(doc, doc.Caret.Par)) return false;
  // The -1 counts all cells of a target row, since new columns replace none of them.
  if (!WithinCellLimit(doc, src, -1)) return false;
  // The horizontal position: the left edge of the caret's cell, or the row's end.
  const std::vector<TRowSpan> before = TableRowSpans(doc, doc.Caret.Par);
  const int32_t caretRowIndex = RowIndexOfPar(before, doc.Caret.Par);
  if (caretRowIndex < 0 || before[static_cast<std::size_t>(caretRowIndex)].Row == nullptr) return false;
  const TRowSpan& caretRow = before[static_cast<std::size_t>(caretRowIndex)];
  // This value stands for a caret at the row end: the new cells are then appended to the rows,
  // whatever their widths.
  int32_t x = kRowEndColumn;
  if (!IsRowEndParagraph(doc, doc.Caret.Par)) x = caretRow.Row->Format.CellLeft(CellIndexOfPar(caretRow, doc.Caret.Par));
  const std::vector<TPastePiece> pieces = PiecesOf(SourceParagraphsFor(doc, source, separators));
  if (pieces.empty()) return false;
  std::vector<TRowSpan> spans;
  int32_t first = 0;
  if (!TargetRowsFor(doc, static_cast<int32_t>(src.size()), spans, first)) return false;
  const int32_t tablePar = spans.front().First;
  std::map<TObjHandle, TTableRowFormat> formats;
  // Goes from the bottom row up: an insertion moves only the paragraphs after it, so the spans of
  // the rows still to come stay correct.
  for (int32_t i = static_cast<int32_t>(src.size()) - 1; i >= 0; --i) {
    const TRowSpan& t = spans[static_cast<std::size_t>(first + i)];
    const TRowSpan& s = src[static_cast<std::size_t>(i)];
    if (t.Row == nullptr) continue;
    TTableRowFormat f = t.Row->Format;
    // The smaller of the two counts keeps an index valid both in the format and in CellStarts.
    const int32_t count = std::min(f.Count(), CellCountOf(t));
    if (count + CellCountOf(s) > kMaxRowCells) continue;
    // Rows may have different columns, so the place is found by position and not by index: before
    // the first cell whose left edge is at x, nearly at x or beyond it. A row with no such cell
    // gets the new cells at its end.
    int32_t at = count;
    if (x != kRowEndColumn && x != kUndefined32)
      for (int32_t c = 0; c < count; ++c)
        if (f.CellLeft(c) != kUndefined32 && (f.CellLeft(c) >= x || IsNearlyEqual(f.CellLeft(c), x))) {
          at = c;
          break;
        }
    int32_t edge = at < count ? f.CellLeft(at) : (count > 0 ? f.Cell(count - 1).Right : f.LeftEdge);
    if (edge == kUndefined32) edge = 0;
    // The new cells, then the following ones shifted right by their total width.
    const int32_t n = CellCountOf(s);
    std::vector<TTableCell> added;
    int32_t right = edge;
    for (int32_t k = 0; k < n; ++k) {
      int32_t width = 0;
      TTableCell cell = SourceCell(s, k, width);
      right += width;
      cell.Right = right;
      added.push_back(cell);
    }
    // From an edge at 2880, source widths 1440 and 1000 give right edges 4320 and 5320 and a shift
    // of 2440; a following cell that ended at 4320 then ends at 6760.
    const int32_t shift = right - edge;
    // Runs from the right so that no cell is overwritten before it has been copied. With 3 cells,
    // one new cell and at = 1, cell 2 moves to 3, then cell 1 to 2.
    for (int32_t c = count - 1; c >= at; --c) {
      f.Cell(c + n) = f.Cell(c);
      if (f.Cell(c + n).Right != kUndefined32) f.Cell(c + n).Right += shift;
    }
    for (int32_t k = 0; k < n; ++k) f.Cell(at + k) = added[static_cast<std::size_t>(k)];
    f.CellCount = count + n;
    TMemory text;
    int32_t pars = 0;
    for (int32_t k = 0; k < n; ++k) {
      TMemory cell = SourceCellText(pieces, s, static_cast<std::size_t>(k), pars);
      text.Append(cell.Data(), cell.Size());
    }
    // Cells added at the end go in front of the row-end paragraph, which has to stay the last of
    // its row.
    const int32_t beforePar = at < CellCountOf(t) ? t.CellStarts[static_cast<std::size_t>(at)] : t.RowEnd;
    InsertTableParagraphs(doc, beforePar, std::move(text));
    formats[doc.HandleOf(t.Row)] = f;
  }
  ApplyPastedRowFormats(doc, tablePar, formats);
  return true;
}

bool PasteCellsOverCells(TDoc& doc, TDoc& source, int32_t separators) {
  const std::vector<TRowSpan> src = SourceRows(source);
  if (src.empty() || !IsTableParagraph(doc, doc.Caret.Par)) return false;
  int32_t startCell = 0;
  {
    const std::vector<TRowSpan> spans = TableRowSpans(doc, doc.Caret.Par);
    const int32_t r = RowIndexOfPar(spans, doc.Caret.Par);
    if (r < 0) return false;
    const TRowSpan& row = spans[static_cast<std::size_t>(r)];
    // At the row end the start lies after the last cell, so nothing is covered and the pasted
    // cells are appended.
    startCell = IsRowEndParagraph(doc, doc.Caret.Par) ? CellCountOf(row) : CellIndexOfPar(row, doc.Caret.Par);
  }
  if (!WithinCellLimit(doc, src, startCell)) return false;
  const std::vector<TPastePiece> pieces = PiecesOf(SourceParagraphsFor(doc, source, separators));
  if (pieces.empty()) return false;
  TTablePasteModes modes(doc);
  std::vector<TRowSpan> spans;
  int32_t first = 0;
  if (!TargetRowsFor(doc, static_cast<int32_t>(src.size()), spans, first)) return false;
  const int32_t tablePar = spans.front().First;
  std::map<TObjHandle, TTableRowFormat> formats;
  for (int32_t i = static_cast<int32_t>(src.size()) - 1; i >= 0; --i) {
    const TRowSpan& t = spans[static_cast<std::size_t>(first + i)];
    const TRowSpan& s = src[static_cast<std::size_t>(i)];
    if (t.Row == nullptr) continue;
    TTableRowFormat f = t.Row->Format;
    const int32_t count = std::min(f.Count(), CellCountOf(t));
    // A row shorter than the caret's row is filled from its own end, so no gap of missing cells
    // arises.
    const int32_t start = std::min(startCell, count);
    const int32_t n = CellCountOf(s);
    if (start + n > kMaxRowCells) continue;
    // In a row of 3 cells, 2 source cells pasted at index 2 cover 1 cell and add 1, and the row
    // ends up with max(3, 2 + 2) = 4 cells.
    const int32_t covered = std::min(n, count - start);
    int32_t right = start > 0 ? f.Cell(start - 1).Right : f.LeftEdge;
    for (int32_t k = 0; k < n; ++k) {
      int32_t width = 0;
      TTableCell cell = SourceCell(s, k, width);
      // Covered cells keep their right edges; added ones take the source widths.
      if (k < covered) cell.Right = f.Cell(start + k).Right;
      else cell.Right = (right == kUndefined32 ? 0 : right) + width;
      // Carries the edge on to the next added cell. If the last covered cell ends at 3000 and the
      // added source cell is 900 wide, the added one ends at 3900.
      right = cell.Right;
      f.Cell(start + k) = cell;
    }
    f.CellCount = std::max(count, start + n);
    TMemory text;
    int32_t pars = 0;
    for (int32_t k = 0; k < n; ++k) {
      TMemory cell = SourceCellText(pieces, s, static_cast<std::size_t>(k), pars);
      text.Append(cell.Data(), cell.Size());
    }
    // The text holds covered and added cells together, so one replacement places both; only a row
    // with nothing covered needs the plain insertion.
    if (covered > 0)
      ReplaceCellParagraphs(doc, t.CellStarts[static_cast<std::size_t>(start)],
                            LastParOfCell(t, static_cast<std::size_t>(start + covered - 1)), std::move(text), pars);
    else
      InsertTableParagraphs(doc, t.RowEnd, std::move(text));
    formats[doc.HandleOf(t.Row)] = f;
  }
  ApplyPastedRowFormats(doc, tablePar, formats);
  return true;
}

// Keeps the number of target cells and deals the source cells out in reading order, starting over
// when they run out. No cell is added, so no limit check is needed.
bool PasteTableIntoCells(TDoc& doc, TDoc& source, int32_t separators, const TCompoundFragment& selection) {
  const std::vector<TRowSpan> src = SourceRows(source);
  if (src.empty() || selection.GetCount() == 0) return false;
  const int32_t at = selection.GetRange(0).Start.Par;
  if (!IsTableParagraph(doc, at)) return false;
  const std::vector<TRowSpan> spans = TableRowSpans(doc, at);
  const std::vector<TSelectedCell> cells = CellsOfSelection(doc, selection, spans);
  std::vector<std::pair<std::size_t, int32_t>> sourceCells;  // (row, cell) in reading order
  for (std::size_t r = 0; r < src.size(); ++r)
    for (int32_t c = 0; c < CellCountOf(src[r]); ++c) sourceCells.push_back({r, c});
  if (cells.empty() || sourceCells.empty()) return false;
  const std::vector<TPastePiece> pieces = PiecesOf(SourceParagraphsFor(doc, source, separators));
  if (pieces.empty()) return false;
  TTablePasteModes modes(doc);
  std::map<TObjHandle, TTableRowFormat> formats;
  // The last cell comes first, so the stored First and Last of earlier cells stay valid. With 6
  // target and 4 source cells, targets 4 and 5 receive source cells 0 and 1.
  for (std::size_t i = cells.size(); i-- > 0;) {
    const TSelectedCell& target = cells[i];
    const auto [r, c] = sourceCells[i % sourceCells.size()];
    const TRowSpan& t = spans[static_cast<std::size_t>(target.Row)];
    if (t.Row != nullptr && target.Cell < t.Row->Format.Count()) {
      const TObjHandle handle = doc.HandleOf(t.Row);
      // Selected cells of one row share a single copy of its format; copying it again would lose
      // the changes made for the cells already handled.
      if (!formats.contains(handle)) formats[handle] = t.Row->Format;
      int32_t width = 0;
      TTableCell cell = SourceCell(src[r], c, width);
      // The target's right edge is kept, so the pasted cell takes the source's look without moving
      // a column.
      cell.Right = formats[handle].Cell(target.Cell).Right;
      formats[handle].Cell(target.Cell) = cell;
    }
    int32_t pars = 0;
    TMemory text = SourceCellText(pieces, src[r], static_cast<std::size_t>(c), pars);
    ReplaceCellParagraphs(doc, target.First, target.Last, std::move(text), pars);
  }
  ApplyPastedRowFormats(doc, at, formats);
  return true;
}

bool PasteTextIntoCells(TDoc& doc, TDoc& source, int32_t separators, const TCompoundFragment& selection) {
  if (selection.GetCount() == 0) return false;
  const int32_t at = selection.GetRange(0).Start.Par;
  if (!IsTableParagraph(doc, at)) return false;
  const std::vector<TRowSpan> spans = TableRowSpans(doc, at);
  const std::vector<TSelectedCell> cells = CellsOfSelection(doc, selection, spans);
  if (cells.empty()) return false;
  int32_t kept = separators;
  // Table level 0 has no effect on the result, because only the text of the pieces is used below
  // and their formats are dropped.
  const TMemory flat = TextWithoutTables(SourceParagraphsFor(doc, source, separators), source, 0, kept);
  std::vector<TMemory> texts;
  for (TPastePiece& p : SplitPieces(flat)) {
    DropFinalMark(p.Text);
    texts.push_back(std::move(p.Text));
  }
  if (texts.empty()) return false;
  // Tab-separated columns: when every paragraph has a tab, the tabs separate cells too.
  if (std::all_of(texts.begin(), texts.end(), HasTab)) {
    std::vector<TMemory> parts;
    for (const TMemory& t : texts)
      for (TMemory& part : SplitAtTabs(t)) parts.push_back(std::move(part));
    texts = std::move(parts);
  }
  TTablePasteModes modes(doc);
  for (std::size_t i = cells.size(); i-- > 0;) {
    const TSelectedCell& target = cells[i];
    const TMemory& piece = texts[i % texts.size()];
    TMemory text;
    text.Append(piece.Data(), piece.Size());
    AppendFormatTag(text, TTagKind::CellEnd, 0);
    // The format comes from the cell's own first paragraph, so it must be read before that
    // paragraph is replaced.
    AppendParagraphBreak(text, doc.Paragraph(target.First).Format);
    ReplaceCellParagraphs(doc, target.First, target.Last, std::move(text), 1);
  }
  return true;
}

// Replaces paragraphs first..last, which must be a cell's full range, by the flattened source.
// Formats of earlier source paragraphs survive; the final one takes the format of the cell's last
// paragraph.
bool PasteIntoWholeCell(TDoc& doc, TDoc& source, int32_t separators, int32_t first, int32_t last) {
  if (first < 0 || last < first || last >= doc.ParagraphCount()) return false;
  // At least 1, since paragraphs at level 0 inside the cell would not count as part of the table.
  const int32_t level = std::max(1, GetParFormatField(doc.Paragraph(first).Format, TParProp::TableLevel));
  int32_t kept = separators;
  TMemory text = TextWithoutTables(SourceParagraphsFor(doc, source, separators), source, level, kept);
  if (text.Size() == 0) return false;
  // The cell mark takes the place of the paragraph mark; a paragraph can end in only one of them.
  DropFinalMark(text);
  AppendFormatTag(text, TTagKind::CellEnd, 0);
  AppendParagraphBreak(text, doc.Paragraph(last).Format);
  TTablePasteModes modes(doc);
  // kept is the number of breaks inside the text, and the break appended here adds one: three
  // source paragraphs have 2 inner breaks and make 3 paragraphs.
  ReplaceCellParagraphs(doc, first, last, std::move(text), kept + 1);
  return true;
}

}  // namespace qlx
