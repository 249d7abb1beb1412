/*
 * Answers where a paragraph stands in a table by walking outward from it over neighbouring
 * paragraphs and reading their final marks. A cell runs to its end mark, a row to its row-end
 * paragraph, and a table over adjoining paragraphs of one story with a table level. The row's
 * format comes from the tag in the row-end paragraph, and the grid, edge and merge queries build
 * on it. Tables and long cells and rows are remembered per document as paragraph numbers and
 * answered without another look at the text, so they hold only while paragraphs and marks stay
 * put; ClearTableCaches drops them.
 */
#include "engine/operations/tables/TableQueries.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/tables/TableWidths.h"
#include "engine/model/paragraphs/TaggedText.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace qlx {

void TTableCachesDeleter::operator()(TTableCaches* caches) const { delete caches; }

// Creates the caches on first use, which is why even the pure queries take a non-const document.
TTableCaches& TableCachesOf(TDoc& doc) {
  if (!doc.TableCaches) doc.TableCaches.reset(new TTableCaches);
  return *doc.TableCaches;
}

// Empties the lists but keeps the cache object, so a reference got from TableCachesOf stays valid.
void ClearTableCaches(TDoc& doc) {
  if (!doc.TableCaches) return;
  TTableCaches& c = *doc.TableCaches;
  c.Tables.clear();
  c.Rows.clear();
  c.Cells.clear();
  c.CellIndexes.clear();
}

namespace {

bool InDoc(const TDoc& doc, int32_t par) { return par >= 0 && par < doc.ParagraphCount(); }

// The first and last paragraph of the paragraph's story.
std::pair<int32_t, int32_t> StoryBounds(const TDoc& doc, int32_t par) {
  // The walks stop at these bounds, so tables that meet where two stories join are not taken for
  // one.
  const TStory s = doc.GetStoryOfParagraph(par);
  return {doc.GetStoryStart(s), doc.GetStoryEnd(s)};
}

// A row-end mark closes a cell too: the row-end paragraph thus forms a range of its own, and a
// walk back from a row's first cell stops at the row above.
bool EndsCell(const TDoc& doc, int32_t par) {
  const char16_t c = FinalMarkOf(doc, par);
  return c == SpecialChar::CellEnd || c == SpecialChar::RowEnd;
}

bool EndsRow(const TDoc& doc, int32_t par) { return FinalMarkOf(doc, par) == SpecialChar::RowEnd; }

int32_t ParLength(const TDoc& doc, int32_t par) { return doc.Paragraph(par).Length; }

}  // namespace

// --------------------------------------------------------------------------- paragraphs

bool IsTableParagraph(const TDoc& doc, int32_t par) {
  // Asked of every paragraph of a long text by the walks over it: the level's one byte is read
  // where it stands (its marker, an undefined level, is not 0 either).
  constexpr std::size_t level = static_cast<std::size_t>(TParProp::TableLevel);
  // The read below takes a single byte and would see only part of a wider field.
  static_assert(ParFormatFieldWidths[level] == 1);
  return InDoc(doc, par) && doc.Paragraph(par).Format.Bytes[ParFormatFieldOffsets[level]] != 0;
}

char16_t FinalMarkOf(const TDoc& doc, int32_t par) {
  // Answering 0 outside the document and for an empty paragraph lets callers ask about a neighbour
  // without a bounds test.
  if (!InDoc(doc, par)) return 0;
  const TPar& p = doc.Paragraph(par);
  return p.Length > 0 ? p.GetLastChar() : 0;
}

bool IsRowEndParagraph(const TDoc& doc, int32_t par) {
  // Stricter than EndsRow: the paragraph must hold nothing but the mark.
  return InDoc(doc, par) && doc.Paragraph(par).Length == 1 && EndsRow(doc, par);
}

TTableRow* RowOfRowEndParagraph(const TDoc& doc, int32_t par) {
  if (!InDoc(doc, par)) return nullptr;
  const TPar& p = doc.Paragraph(par);
  // The mark is the last object tag; range-object end marks may stand after it.
  const uint8_t* d = p.Text.Data();
  std::size_t o = p.Text.Size();
  while (IsTagBefore(d, o)) {
    const TTag tag = ReadTagAt(d, o - kTagSize);
    if (tag.Kind == static_cast<uint8_t>(TTagKind::RowEnd)) return doc.TableRowOf(tag.Value);
    // Another object tag found first means the paragraph ends with a different object, so it
    // carries no row.
    if (IsObjectTag(tag.Kind)) return nullptr;
    o -= kTagSize;
  }
  return nullptr;
}

// --------------------------------------------------------------------------- cells and rows

int32_t CellIndexOfParagraph(TDoc& doc, int32_t par) {
  // Counts the cell-end marks between the paragraph and the row end before it; the paragraph's own
  // mark is not counted. With cells at 10-11, 12 and 13 and the row end at 14, paragraph 12 gives
  // 1, and 14 gives 3, the number of cells. Callers use that to tell the row-end paragraph from a
  // cell.
  TTableCaches& caches = TableCachesOf(doc);
  for (auto it = caches.CellIndexes.rbegin(); it != caches.CellIndexes.rend(); ++it)
    if (par >= it->First && par <= it->Last) return it->Index;
  const int32_t storyStart = StoryBounds(doc, par).first;
  int32_t count = 0;
  for (int32_t i = par - 1; i >= storyStart; --i) {
    if (!IsTableParagraph(doc, i)) break;
    const char16_t mark = FinalMarkOf(doc, i);
    if (mark == SpecialChar::RowEnd) break;
    if (mark == SpecialChar::CellEnd) ++count;
  }
  return count;
}

// Expects a table paragraph: the walks test the neighbours' table level, not that of par itself.
TDocRange CellRangeOfParagraph(TDoc& doc, int32_t par) {
  TDocRange r{};
  TTableCaches& caches = TableCachesOf(doc);
  for (auto it = caches.Cells.rbegin(); it != caches.Cells.rend(); ++it)
    if (par >= it->first && par <= it->second) {
      // Only paragraph numbers are kept, so the end offset is read afresh and follows edits within
      // the last paragraph.
      MakeRange(it->first, 0, it->second, ParLength(doc, it->second), r);
      return r;
    }
  const auto [storyStart, storyEnd] = StoryBounds(doc, par);
  int32_t first = par;
  while (first > storyStart && IsTableParagraph(doc, first - 1) && !EndsCell(doc, first - 1)) --first;
  // A damaged table without its closing mark ends its cell at the story's end.
  int32_t last = par;
  while (!EndsCell(doc, last) && last < storyEnd && IsTableParagraph(doc, last + 1)) ++last;
  MakeRange(first, 0, last, ParLength(doc, last), r);
  // Short cells are cheaper to walk again than to keep in a list that is searched linearly.
  if (last - first > kCachedSpanMinimum) {
    // Asked for the first paragraph but true for the whole span, since no cell-end mark lies
    // before its last paragraph.
    const int32_t index = CellIndexOfParagraph(doc, first);
    caches.Cells.emplace_back(first, last);
    caches.CellIndexes.push_back({first, last, index});
  }
  return r;
}

// The row-end paragraph counts as a step and the walk goes on into the next row. With
// one-paragraph cells at 20, 21 and 22 and the row end at 23, n = 3 from 20 gives 23 and n = 4 the
// cell starting at 24.
TDocRange CellRangeByOffset(TDoc& doc, int32_t par, int32_t n) {
  TDocRange r = CellRangeOfParagraph(doc, par);
  for (int32_t i = 0; i < n && r.End.Par + 1 < doc.ParagraphCount(); ++i) r = CellRangeOfParagraph(doc, r.End.Par + 1);
  return r;
}

bool InSameCell(TDoc& doc, int32_t a, int32_t b) {
  return CellRangeOfParagraph(doc, a).Start.Par == CellRangeOfParagraph(doc, b).Start.Par;
}

TDocRange RowRangeOfParagraph(TDoc& doc, int32_t par) {
  TDocRange r{};
  TTableCaches& caches = TableCachesOf(doc);
  for (auto it = caches.Rows.rbegin(); it != caches.Rows.rend(); ++it)
    if (par >= it->first && par <= it->second) {
      // The end offset is 1 because a row closes with a paragraph holding just its mark; the
      // length is not looked up.
      MakeRange(it->first, 0, it->second, 1, r);
      return r;
    }
  const auto [storyStart, storyEnd] = StoryBounds(doc, par);
  int32_t first = par;
  while (first > storyStart && IsTableParagraph(doc, first - 1) && !EndsRow(doc, first - 1)) --first;
  int32_t last = par;
  while (!EndsRow(doc, last) && last < storyEnd && IsTableParagraph(doc, last + 1)) ++last;
  MakeRange(first, 0, last, 1, r);
  if (last - first > kCachedSpanMinimum) caches.Rows.emplace_back(first, last);
  return r;
}

// Null when the row has no closing paragraph, since the range then ends at a paragraph without a
// row tag.
TTableRow* TableRowOfParagraph(TDoc& doc, int32_t par) {
  return RowOfRowEndParagraph(doc, RowRangeOfParagraph(doc, par).End.Par);
}

TDocRange TableRangeOfParagraph(TDoc& doc, int32_t par) { return TableRowsOfParagraph(doc, par, nullptr); }

TDocRange TableRowsOfParagraph(TDoc& doc, int32_t par, std::vector<TTableRow*>* rows) {
  TTableCaches& caches = TableCachesOf(doc);
  // The located tables are kept in paragraph order (tables never overlap): the one that may
  // hold the paragraph is the last that starts at or before it. A report over a long document
  // asks for every table in turn.
  const auto after = std::upper_bound(caches.Tables.begin(), caches.Tables.end(), par,
                                      [](int32_t p, const TTableCaches::TTable& t) { return p < t.Range.Start.Par; });
  if (after != caches.Tables.begin() && par <= std::prev(after)->Range.End.Par) {
    if (rows) *rows = std::prev(after)->Rows;
    return std::prev(after)->Range;
  }
  const auto [storyStart, storyEnd] = StoryBounds(doc, par);
  int32_t first = par;
  while (first > storyStart && IsTableParagraph(doc, first - 1)) --first;
  int32_t last = par;
  while (last < storyEnd && IsTableParagraph(doc, last + 1)) ++last;
  TTableCaches::TTable t;
  MakeRange(first, 0, last, ParLength(doc, last), t.Range);
  // A row end whose tag yields no row is left out, so the list can be shorter than the number of
  // row ends.
  for (int32_t i = first; i <= last; ++i)
    if (EndsRow(doc, i))
      if (TTableRow* row = RowOfRowEndParagraph(doc, i)) t.Rows.push_back(row);
  if (rows) *rows = t.Rows;
  // Only real tables are remembered: a paragraph outside tables answers itself each time.
  if (!IsTableParagraph(doc, par)) return t.Range;
  // The insertion point is still the sorted place because nothing since the search has changed the
  // list; a call put in between that caches another table could invalidate it.
  return caches.Tables.insert(after, std::move(t))->Range;
}

std::pair<int32_t, int32_t> CellBoundsOfParagraph(TDoc& doc, int32_t par) {
  const int32_t i = CellIndexOfParagraph(doc, par);
  const TTableRow* row = TableRowOfParagraph(doc, par);
  // True for the row-end paragraph, whose index equals the cell count, and for a row without a
  // format.
  if (row == nullptr || i >= row->Format.Count()) return {kRowEndColumn, kRowEndColumn};
  return {row->Format.CellLeft(i), row->Format.Cell(i).Right};
}

// One pass over the table. With text at 5, cell ends at 6 and 7 and the row end at 8, the span has
// First 5, CellStarts 5 and 7, and RowEnd 8. Paragraphs after the last row end give no span.
std::vector<TRowSpan> TableRowSpans(TDoc& doc, int32_t par) {
  std::vector<TRowSpan> spans;
  if (!IsTableParagraph(doc, par)) return spans;
  const TDocRange table = TableRangeOfParagraph(doc, par);
  TRowSpan current;
  current.First = table.Start.Par;
  int32_t cellStart = -1;  // first paragraph of the cell not closed yet
  for (int32_t i = table.Start.Par; i <= table.End.Par; ++i) {
    if (EndsRow(doc, i)) {
      current.RowEnd = i;
      // Can be null, and the span is still added, so callers must test it.
      current.Row = RowOfRowEndParagraph(doc, i);
      spans.push_back(std::move(current));
      current = TRowSpan{};
      current.First = i + 1;
      cellStart = -1;  // paragraphs no cell-end mark closed belong to no cell
      continue;
    }
    if (cellStart < 0) cellStart = i;
    if (FinalMarkOf(doc, i) == SpecialChar::CellEnd) {
      current.CellStarts.push_back(cellStart);
      cellStart = -1;
    }
  }
  return spans;
}

// --------------------------------------------------------------------------- geometry

std::vector<int32_t> CollectTableGrid(TDoc& doc, int32_t par, const std::vector<TTableRow*>* rows, bool merge) {
  std::vector<TTableRow*> own;
  // par matters only here; with rows given, the grid comes from those alone.
  if (rows == nullptr) {
    TableRowsOfParagraph(doc, par, &own);
    rows = &own;
  }
  std::map<int32_t, int32_t> counts;  // sorted ascending, with the number of occurrences
  for (const TTableRow* row : *rows) {
    ++counts[row->Format.LeftEdge];
    for (int32_t i = 0; i < row->Format.Count(); ++i) ++counts[row->Format.Cell(i).Right];
  }
  std::vector<std::pair<int32_t, int32_t>> edges(counts.begin(), counts.end());
  if (merge) {
    // From the top down: of a near-equal pair the rarer goes (on a tie the larger), and the
    // survivor is not compared again, so a chain of near values does not collapse into one.
    for (auto i = static_cast<std::ptrdiff_t>(edges.size()) - 1; i >= 1;) {
      auto& hi = edges[static_cast<std::size_t>(i)];
      auto& lo = edges[static_cast<std::size_t>(i - 1)];
      if (IsNearlyEqual(hi.first, lo.first)) {
        const std::ptrdiff_t drop = lo.second > hi.second ? i : (hi.second > lo.second ? i - 1 : i);
        edges.erase(edges.begin() + drop);
        // The survivor now stands at i - 1 and is skipped. If 100, 104 and 108 occur once each and
        // 4 apart counts as near, 108 goes, 104 is not compared with 100, and both stay.
        i -= 2;
      } else {
        i -= 1;
      }
    }
  }
  std::vector<int32_t> grid;
  grid.reserve(edges.size());
  for (const auto& e : edges) grid.push_back(e.first);
  return grid;
}

// Searches from the right, so of several cells within the tolerance the last one wins.
int32_t FindCellByRight(const TTableRowFormat& row, int32_t right) {
  for (int32_t i = row.Count() - 1; i >= 0; --i)
    if (IsNearlyEqual(row.Cell(i).Right, right)) return i;
  return -1;
}

// Compares exactly, without the tolerance of FindCellByRight; spans of different length or outside
// their row are never the same.
bool SameCellEdges(const TTableRowFormat& a, int32_t aFirst, int32_t aLast, const TTableRowFormat& b,
                   int32_t bFirst, int32_t bLast) {
  if (aLast - aFirst != bLast - bFirst || aFirst < 0 || bFirst < 0 || aLast >= a.Count() || bLast >= b.Count())
    return false;
  for (int32_t k = 0; k <= aLast - aFirst; ++k)
    if (a.CellLeft(aFirst + k) != b.CellLeft(bFirst + k) || a.Cell(aFirst + k).Right != b.Cell(bFirst + k).Right)
      return false;
  return true;
}

// Meant for ranges whose end offset is the paragraph's length, as from CellRangeOfParagraph; a row
// range has 1 there whatever the length.
bool IsEmptyMarkRange(const TDocRange& range) { return range.Start.Par == range.End.Par && range.End.Offset == 1; }

// --------------------------------------------------------------------------- vertical merges

namespace {

// The row after (or before) the paragraph's row within its table, by its row-end paragraph;
// -1 when there is none.
int32_t NextRowEnd(TDoc& doc, int32_t rowEnd) {
  const int32_t next = rowEnd + 1;
  // The table test comes first because it also rejects a number past the document's end before the
  // story is asked for.
  if (!IsTableParagraph(doc, next) || doc.GetStoryOfParagraph(next) != doc.GetStoryOfParagraph(rowEnd)) return -1;
  const TDocRange r = RowRangeOfParagraph(doc, next);
  return EndsRow(doc, r.End.Par) ? r.End.Par : -1;
}

// Takes the row's first paragraph, unlike NextRowEnd, since the row above ends directly before it.
int32_t PreviousRowEnd(TDoc& doc, int32_t rowFirst) {
  const int32_t prev = rowFirst - 1;
  if (!IsTableParagraph(doc, prev) || doc.GetStoryOfParagraph(prev) != doc.GetStoryOfParagraph(rowFirst)) return -1;
  return EndsRow(doc, prev) ? prev : -1;
}

// The first paragraph of cell i of the row that ends at rowEnd.
int32_t CellStartInRow(TDoc& doc, int32_t rowEnd, int32_t cell) {
  const int32_t first = RowRangeOfParagraph(doc, rowEnd).Start.Par;
  int32_t p = first;
  // For cell 1 of a row with cells at 30-31 and 32, the mark at 31 is the first seen and the
  // answer is 32. With too few marks the row-end paragraph is returned.
  for (int32_t seen = 0; seen < cell && p < rowEnd; ++p)
    if (FinalMarkOf(doc, p) == SpecialChar::CellEnd) ++seen;
  return p;
}

}  // namespace

std::vector<int32_t> MergedCellsBelow(TDoc& doc, int32_t par) {
  std::vector<int32_t> below;
  if (!IsTableParagraph(doc, par)) return below;
  const int32_t cell = CellIndexOfParagraph(doc, par);
  int32_t rowEnd = RowRangeOfParagraph(doc, par).End.Par;
  const TTableRow* row = RowOfRowEndParagraph(doc, rowEnd);
  if (row == nullptr || cell >= row->Format.Count() || !row->Format.Cell(cell).StartsMerge()) return below;
  // Rows may divide differently, so cells are matched by right edge, not index: under a cell 0
  // ending at 2000, a row with edges 1000 and 2000 gives 1. Comparing with the origin's edge each
  // time keeps small differences from adding up.
  const int32_t right = row->Format.Cell(cell).Right;
  while ((rowEnd = NextRowEnd(doc, rowEnd)) >= 0) {
    const TTableRow* next = RowOfRowEndParagraph(doc, rowEnd);
    if (next == nullptr) break;
    const int32_t i = FindCellByRight(next->Format, right);
    if (i < 0 || !next->Format.Cell(i).IsContinuation()) break;
    below.push_back(i);
  }
  return below;
}

// FIXME: once laid-out cell boxes exist, a paragraph whose layout is current answers from
// its cell box; until then the row format is the only source.
bool IsMergedCellContinuation(TDoc& doc, int32_t par) {
  if (!IsTableParagraph(doc, par)) return false;
  const int32_t cell = CellIndexOfParagraph(doc, par);
  const TTableRow* row = TableRowOfParagraph(doc, par);
  return row != nullptr && cell < row->Format.Count() && row->Format.Cell(cell).IsContinuation();
}

int32_t VerticalMergeOrigin(TDoc& doc, int32_t par) {
  // Any other paragraph is its own origin, returned as it is and not moved to its cell's start.
  // Past this test the row is known to exist and to have the cell, so the lines below use both
  // unchecked.
  if (!IsMergedCellContinuation(doc, par)) return par;
  const int32_t tableFirst = TableRangeOfParagraph(doc, par).Start.Par;
  const TTableRow* row = TableRowOfParagraph(doc, par);
  const int32_t right = row->Format.Cell(CellIndexOfParagraph(doc, par)).Right;
  int32_t rowFirst = RowRangeOfParagraph(doc, par).Start.Par;
  int32_t above;
  while ((above = PreviousRowEnd(doc, rowFirst)) >= 0) {
    const TTableRow* up = RowOfRowEndParagraph(doc, above);
    if (up == nullptr) break;
    const int32_t i = FindCellByRight(up->Format, right);
    if (i < 0 || !up->Format.Cell(i).Merged) break;
    if (up->Format.Cell(i).StartsMerge()) return CellStartInRow(doc, above, i);
    rowFirst = RowRangeOfParagraph(doc, above).Start.Par;
  }
  // Reached when the chain upward breaks before a cell that starts the merge; the table's first
  // paragraph stands in as the origin.
  return tableFirst;
}

}  // namespace qlx
