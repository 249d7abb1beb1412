// What spans more than one character or paragraph: fields (as field characters with their
// instruction), bookmarks, note references with the notes parts and their separators,
// anchored shapes, and tables with a grid built from every row's cell edges, so that cells
// spanning columns (gridSpan) and rows (vMerge) keep their place.
#include "engine/writers/docx/DocxWriterState.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/formats/Style.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"

#include <algorithm>

namespace qlx {

namespace {

// The width a row's cells share when their boundaries were never resolved: six and a half
// inches, a letter page less one-inch margins.
constexpr int32_t kDocxFallbackRowWidth = 9360;

// An undefined level counts as 0, which is outside any table. WriteTable compares the result with
// 1 to tell the marks of the outer table from those of tables nested in its cells.
int32_t DocxTableLevelOf(const TPar& par) {
  const int32_t level = GetParFormatField(par.Format, TParProp::TableLevel);
  return level == kUndefined32 ? 0 : level;
}

bool DocxIsRowEnd(const TPar& par) { return par.GetLastChar() == SpecialChar::RowEnd; }

// The cell edges of a row: its left edge, then each cell's right edge; edges never set are
// spread evenly so that they still increase.
std::vector<int32_t> DocxRowEdges(const TTableRowFormat& f) {
  // The result holds Count() + 1 edges, so cell c lies between edges[c] and edges[c + 1];
  // WriteTable indexes it that way. A row without cells yields its left edge alone.
  std::vector<int32_t> edges;
  const int32_t left = f.LeftEdge == kUndefined32 ? 0 : f.LeftEdge;
  edges.push_back(left);
  const int32_t count = std::max(1, f.Count());
  for (int32_t c = 0; c < f.Count(); ++c) {
    const int32_t right = f.Cell(c).Right;
    // With three cells, a left edge of 0 and no boundary set, the edges become 0, 3120, 6240 and
    // 9360. Multiplying before dividing makes the last cell end exactly at the full width.
    int32_t edge = right != kUndefined32 ? right : left + kDocxFallbackRowWidth * (c + 1) / count;
    // An edge left of the previous one is pulled up to it: 5000 followed by 4000 gives 5000 twice.
    // That cell is zero wide, but the list stays sorted and no width taken from it is negative.
    edge = std::max(edge, edges.back());
    edges.push_back(edge);
  }
  return edges;
}

// With a null reference this fills the table's own tblPr and writes the alignment and all four
// margins. With the first row as reference it fills a later row's tblPrEx: alignment and margins
// appear where they differ, while a set width or shading is repeated even when equal.
void DocxTableProps(const TTableRowFormat* reference, const TTableRowFormat& format, TXml& parent) {
  // Children in the schema's order.
  if (format.PreferredWidth != 0) {
    TXml& width = parent.AddWChild("tblW");
    width.AddWIntAttribute("w", format.PreferredWidth);
    width.AddAttributeBytes("w:type", "pct");
  } else if (reference && reference->PreferredWidth != 0) {
    // A row without the first row's width says so, or it would take that width.
    TXml& width = parent.AddWChild("tblW");
    width.AddWIntAttribute("w", 0);
    width.AddAttributeBytes("w:type", "auto");
  }
  if (!reference || reference->Alignment != format.Alignment) {
    static constexpr std::string_view kAlignments[] = {"left", "center", "right"};
    // An alignment outside 0 to 2 falls to the nearest name, which keeps the array index in range.
    DocxTextVal(parent, "jc", kAlignments[std::clamp(format.Alignment, 0, 2)]);
  }
  // An automatic shading is written too when the first row is shaded, or the row would take that
  // row's fill.
  if (format.Shading != kColorAuto || (reference && reference->Shading != format.Shading))
    parent.AddWChild("shd").AddAttributeBytes("w:fill", DocxColorValue(format.Shading));
  TXml& margins = parent.AddWChild("tblCellMar");
  // The numbers index DefaultMargins (left 0, top 1, right 2, bottom 3), while the list follows
  // the order the schema wants for the children.
  static constexpr std::pair<int, std::string_view> kSides[] = {{1, "top"}, {0, "left"}, {3, "bottom"}, {2, "right"}};
  for (const auto& [side, name] : kSides) {
    const int32_t value = format.DefaultMargins[static_cast<size_t>(side)];
    if (reference && reference->DefaultMargins[static_cast<size_t>(side)] == value) continue;
    TXml& margin = margins.AddWChild(name);
    margin.AddWIntAttribute("w", value);
    margin.AddAttributeBytes("w:type", "dxa");
  }
}

}  // namespace

// A begin that resolves to an object enters OpenRangeObjects even if it wrote nothing, and an end
// without such an entry is ignored. So a range whose start was not written gets no stray end
// element.
void TDocxWriter::WriteRangeTag(bool begin, int32_t handle) {
  TField* f = Doc.RangeObjectOf(handle);
  if (!f) return;
  if (!begin) {
    if (std::find(OpenRangeObjects.begin(), OpenRangeObjects.end(), f) == OpenRangeObjects.end()) return;
    // An end in a paragraph that carries a structure mark waits for the next paragraph.
    if (ParState->HasStructureMark && !ParState->LastOfRange) {
      // The object stays in OpenRangeObjects while it waits, because EndRangeObject looks it up
      // there again.
      StoryState->Postponed.push_back(f);
      return;
    }
    EndRangeObject(*f);
    return;
  }
  const auto id = RangeObjectIds.find(handle);
  switch (f->Kind) {
    case TRangeKind::Field: {
      // The field characters and the instruction get a run of their own, hence a CloseRun on both
      // sides. FieldCodeMode must be off again before the field's result text follows.
      CloseRun();
      FieldCodeMode = true;
      TXml& run = CurrentRun();
      run.AddWChild("fldChar").AddAttributeBytes("w:fldCharType", "begin");
      run.AddWChild("instrText").Text = u" " + DocxXmlText(f->Code) + u" ";
      // An index entry has no result, so it goes without the mark that separates the instruction
      // from the result text.
      if (f->FieldType() != TFieldType::IndexEntry) run.AddWChild("fldChar").AddAttributeBytes("w:fldCharType", "separate");
      FieldCodeMode = false;
      CloseRun();
      break;
    }
    case TRangeKind::Bookmark:
      // A bookmark that is internal or has no id gets no start element. EndRangeObject makes the
      // same two tests, so starts and ends stay paired.
      if (!(f->Flags & FieldFlag::InternalBookmark) && id != RangeObjectIds.end()) {
        CloseRun();
        TXml& start = ParState->P->AddWChild("bookmarkStart");
        start.AddWIntAttribute("id", id->second);
        start.AddWAttribute("name", DocxXmlText(f->Code));
      }
      break;
    case TRangeKind::NoteReference: WriteNoteReference(*f); break;
    case TRangeKind::NoteOwnMark:
      // The story being written decides the mode, which stays on until EndRangeObject clears it.
      // Closing the run keeps the mark apart from the text before it.
      if (StoryState->Story == TStory::Footnotes) FootnoteRefMode = true;
      if (StoryState->Story == TStory::Endnotes) EndnoteRefMode = true;
      CloseRun();
      break;
    case TRangeKind::ShapeAnchor:
      if (TShape* shape = Doc.ShapeOf(f->Shape); shape && !shape->Deleted) WriteShape(*shape, CurrentRun());
      break;
    default: break;
  }
  OpenRangeObjects.push_back(f);
}

void TDocxWriter::EndRangeObject(TField& f) {
  const auto it = std::find(OpenRangeObjects.begin(), OpenRangeObjects.end(), &f);
  if (it == OpenRangeObjects.end()) return;
  // The entry goes before anything is written, so a second end for the same object does nothing.
  OpenRangeObjects.erase(it);
  switch (f.Kind) {
    case TRangeKind::Field: {
      CloseRun();
      FieldCodeMode = true;
      CurrentRun().AddWChild("fldChar").AddAttributeBytes("w:fldCharType", "end");
      FieldCodeMode = false;
      CloseRun();
      break;
    }
    case TRangeKind::Bookmark:
      if (!(f.Flags & FieldFlag::InternalBookmark)) {
        const auto id = RangeObjectIds.find(Doc.HandleOf(&f));
        if (id == RangeObjectIds.end()) break;
        CloseRun();
        ParState->P->AddWChild("bookmarkEnd").AddWIntAttribute("id", id->second);
      }
      break;
    case TRangeKind::NoteReference:
    case TRangeKind::NoteOwnMark:
      FootnoteRefMode = false;
      EndnoteRefMode = false;
      CloseRun();
      break;
    default: break;
  }
}

void TDocxWriter::EnsureNotesPart(bool endnotes) {
  // This refers to the member pointer itself, so the part made below is remembered and later notes
  // return at the next line.
  TDocxWritePart*& part = endnotes ? EndnotesPart : FootnotesPart;
  if (part) return;
  const std::string name = endnotes ? "endnotes" : "footnotes";
  part = &NewPart("word/" + name + ".xml", endnotes ? "w:endnotes" : "w:footnotes", true);
  AddBodyNamespaces(*part->Root);
  AddContentTypeOverride("/word/" + name + ".xml",
                         "application/vnd.openxmlformats-officedocument.wordprocessingml." + name + "+xml");
  AddRelationship(*DocumentPart, "/" + name, name + ".xml");
  // NoteSeparator is a set of bits: 1 shows the footnote separator, 2 the endnote separator, 3
  // both.
  const bool shown = Doc.NoteSeparator & (endnotes ? 2 : 1);
  // The two separators take the ids 0 and 1, which is why the real notes are numbered from 2.
  for (int id = 0; id < 2; ++id) {
    TXml& note = part->Root->AddWChild(endnotes ? "endnote" : "footnote");
    note.AddAttributeBytes("w:type", id == 0 ? "separator" : "continuationSeparator");
    note.AddWIntAttribute("id", id);
    TXml& p = note.AddWChild("p");
    TXml& spacing = p.AddWChild("pPr").AddWChild("spacing");
    spacing.AddWIntAttribute("after", 0);
    spacing.AddWIntAttribute("line", 240);
    spacing.AddAttributeBytes("w:lineRule", "auto");
    // A hidden separator is a paragraph without its line.
    if (shown) p.AddWChild("r").AddWChild(id == 0 ? "separator" : "continuationSeparator");
  }
  (endnotes ? NextEndnoteId : NextFootnoteId) = 2;
}

// The note's text goes into the notes part first, under a fresh id; then the mark with the same id
// goes into the paragraph being written. The mode set for the mark is left on, and EndRangeObject
// clears it when the reference ends.
void TDocxWriter::WriteNoteReference(TField& reference) {
  TField* note = reference.Linked();
  // Notes hold no notes of their own: a damaged document must not send the writer round.
  if (!note || StoryState->Story != TStory::Main) return;
  const bool endnote = note->NoteKind == kEndnote;
  const int32_t first = note->Range.Start.Par;
  const int32_t last = note->Range.End.Par;
  const TStory story = endnote ? TStory::Endnotes : TStory::Footnotes;
  // The note's first and last paragraphs must exist, be in order and lie in the story that fits
  // its kind. Otherwise nothing is written and no id is used up.
  if (first < 0 || last >= Doc.ParagraphCount() || first > last || Doc.GetStoryOfParagraph(first) != story ||
      Doc.GetStoryOfParagraph(last) != story)
    return;
  EnsureNotesPart(endnote);
  TDocxWritePart& part = endnote ? *EndnotesPart : *FootnotesPart;
  const int32_t id = endnote ? NextEndnoteId++ : NextFootnoteId++;
  TXml& container = part.Root->AddWChild(endnote ? "endnote" : "footnote");
  container.AddWIntAttribute("id", id);
  {
    // The note's paragraphs are written outside the paragraph that refers to them.
    TDocxParState* outerPar = std::exchange(ParState, nullptr);
    // The modes belong to the mark outside and would otherwise apply to the note's own text. They
    // and ParState are put back before CloseRun and CurrentRun below, which work on the outer
    // paragraph again.
    const bool outerFootnoteMode = std::exchange(FootnoteRefMode, false);
    const bool outerEndnoteMode = std::exchange(EndnoteRefMode, false);
    const TDocRange range{{first, 0}, {last, Doc.Paragraph(last).Length}};
    WriteStory(range, part, container);
    FootnoteRefMode = outerFootnoteMode;
    EndnoteRefMode = outerEndnoteMode;
    ParState = outerPar;
  }
  CloseRun();
  (endnote ? EndnoteRefMode : FootnoteRefMode) = true;
  TXml& mark = CurrentRun().AddWChild(endnote ? "endnoteReference" : "footnoteReference");
  // A mark that is not numbered automatically follows as ordinary text, and this attribute tells
  // the reading application not to show a number of its own.
  if (!(reference.Flags & FieldFlag::AutoNumbered)) mark.AddWIntAttribute("customMarkFollows", 1);
  mark.AddWIntAttribute("id", id);
}

TDocPos TDocxWriter::WriteTable(const TDocRange& range, TXml& parent) {
  // The rows from here to the end of the table or of the range, each with the part of its
  // paragraphs the range holds.
  struct TRowToWrite {
    const TTableRow* Row;
    int32_t First;
    int32_t Last;  // the row-end paragraph, or the range's last paragraph inside the row
  };
  std::vector<TRowToWrite> rows;
  int32_t par = range.Start.Par;
  while (par <= range.End.Par && DocxTableLevelOf(Doc.Paragraph(par)) > 0) {
    int32_t end = par;
    // Tables nested in a cell have row ends at a deeper level, so only a mark at level 1 finishes
    // the row. The search may pass the end of the range, since the row's format is found through
    // its end mark.
    while (end < Doc.ParagraphCount() && !(DocxTableLevelOf(Doc.Paragraph(end)) == 1 && DocxIsRowEnd(Doc.Paragraph(end))))
      ++end;
    if (end >= Doc.ParagraphCount()) break;  // a row without its end mark is no row
    const TTableRow* row = Doc.TableRowOf(ParLastTagValue(Doc.Paragraph(end), TTagKind::RowEnd));
    if (!row) break;
    // If the row ends at paragraph 20 and the range at 17, Last is 17, while Row still comes from
    // paragraph 20.
    rows.push_back({row, par, std::min(end, range.End.Par)});
    par = end + 1;
  }
  if (rows.empty()) {
    // Not a table the writer can describe: its paragraphs are written as they are.
    StoryState->TableDepth = 1;
    // No row was found, so par still stands at the first paragraph of the range: one paragraph is
    // written, and the returned position is the start of the next.
    const int32_t last = std::min(range.End.Par, par);
    WriteBlocks({range.Start, {last, last == range.End.Par ? range.End.Offset : Doc.Paragraph(last).Length}}, parent);
    StoryState->TableDepth = 0;
    return {last + 1, 0};
  }

  ++StoryState->TableDepth;
  TXml& table = parent.AddWChild("tbl");
  TXml& tblPr = table.AddWChild("tblPr");
  std::vector<int32_t> grid;
  int32_t tableLeft = INT32_MAX;
  for (const TRowToWrite& r : rows) {
    const std::vector<int32_t> edges = DocxRowEdges(r.Row->Format);
    // Rows with the edges 0, 3000, 9000 and 0, 6000, 9000 give the grid 0, 3000, 6000, 9000, so
    // three columns of 3000. The second cell of the first row and the first cell of the second row
    // then span two columns each.
    grid.insert(grid.end(), edges.begin(), edges.end());
    tableLeft = std::min(tableLeft, edges.front());
  }
  // unique drops equal neighbours only, so the sort must come first; the binary search in
  // gridIndex relies on the order too.
  std::sort(grid.begin(), grid.end());
  grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
  {
    // tblPr in the schema's order: width and alignment, indent, shading, layout, margins.
    TXml props;
    // The properties are built in a scratch element, because the indent has to go between the
    // alignment and the shading. Moving a child out leaves a null pointer behind, hence the test
    // of child in the two later loops.
    DocxTableProps(nullptr, rows.front().Row->Format, props);
    for (auto& child : props.Children) {
      if (child->Name == "w:shd" || child->Name == "w:tblCellMar") continue;
      tblPr.Children.push_back(std::move(child));
    }
    TXml& indent = tblPr.AddWChild("tblInd");
    indent.AddWIntAttribute("w", tableLeft);
    indent.AddAttributeBytes("w:type", "dxa");
    for (auto& child : props.Children)
      if (child && child->Name == "w:shd") tblPr.Children.push_back(std::move(child));
    tblPr.AddWChild("tblLayout").AddAttributeBytes("w:type", "fixed");
    for (auto& child : props.Children)
      if (child && child->Name == "w:tblCellMar") tblPr.Children.push_back(std::move(child));
  }
  TXml& tblGrid = table.AddWChild("tblGrid");
  for (size_t g = 1; g < grid.size(); ++g) tblGrid.AddWChild("gridCol").AddWIntAttribute("w", grid[g] - grid[g - 1]);
  // Each edge looked up here came from DocxRowEdges for one of these rows, so it is in the grid
  // and the search lands exactly on it.
  const auto gridIndex = [&](int32_t edge) {
    return static_cast<int32_t>(std::lower_bound(grid.begin(), grid.end(), edge) - grid.begin());
  };

  TDocPos next = range.End;
  for (size_t r = 0; r < rows.size(); ++r) {
    const TRowToWrite& row = rows[r];
    const TTableRowFormat& f = row.Row->Format;
    const std::vector<int32_t> edges = DocxRowEdges(f);
    TXml& tr = table.AddWChild("tr");
    // tblPr already carries the first row's properties, so that row needs no exceptions and later
    // rows are measured against it.
    if (r > 0) DocxTableProps(&rows.front().Row->Format, f, tr.AddWChild("tblPrEx"));
    TXml& trPr = tr.AddWChild("trPr");
    // On the grid 0, 3000, 6000, 9000 a row from 3000 to 6000 has the indexes 1 and 2: one column
    // is skipped before it and 4 - 1 - 2 = 1 after it.
    const int32_t before = gridIndex(edges.front());
    const int32_t after = static_cast<int32_t>(grid.size()) - 1 - gridIndex(edges.back());
    if (before > 0) DocxValElement(trPr, "gridBefore", before);
    if (after > 0) DocxValElement(trPr, "gridAfter", after);
    if (edges.front() != tableLeft) {
      TXml& width = trPr.AddWChild("wBefore");
      width.AddWIntAttribute("w", edges.front() - tableLeft);
      width.AddAttributeBytes("w:type", "dxa");
    }
    TXml& height = trPr.AddWChild("trHeight");
    // The sign carries the rule: -400 means exactly 400, 400 means at least 400, and 0 leaves the
    // height to the content. Widening to 64 bits before negating keeps the lowest 32-bit value
    // from overflowing.
    height.AddWIntAttribute("val", f.Height < 0 ? -int64_t{f.Height} : f.Height);
    height.AddAttributeBytes("w:hRule", f.Height == 0 ? "auto" : f.Height < 0 ? "exact" : "atLeast");
    if (f.CannotSplit) trPr.AddWChild("cantSplit");
    if (f.HeaderRow) trPr.AddWChild("tblHeader");

    // The cells: runs of paragraphs each ending with an outer-level cell mark.
    int32_t cell = 0;
    int32_t cellFirst = row.First;
    const int32_t lastPar = row.Last;
    for (int32_t p = row.First; p <= lastPar; ++p) {
      const TPar& paragraph = Doc.Paragraph(p);
      if (DocxTableLevelOf(paragraph) == 1 && DocxIsRowEnd(paragraph)) break;
      const bool endsCell = DocxTableLevelOf(paragraph) == 1 && paragraph.GetLastChar() == SpecialChar::CellEnd;
      // Cell marks of nested tables are deeper and stay part of the content. The last paragraph
      // closes a cell even without a mark, so a row cut off by the end of the range still delivers
      // its partial cell.
      if (!endsCell && p < lastPar) continue;
      const int32_t index = std::min(cell, std::max(0, f.Count() - 1));
      TXml& tc = tr.AddWChild("tc");
      TXml& tcPr = tc.AddWChild("tcPr");
      // Where a row has more cell marks than its format has cells, the extra content is still
      // written, in a cell with empty properties.
      if (cell < f.Count()) {
        const TTableCell& c = f.Cell(index);
        const int32_t span = gridIndex(edges[static_cast<size_t>(index) + 1]) - gridIndex(edges[static_cast<size_t>(index)]);
        TXml& width = tcPr.AddWChild("tcW");
        width.AddWIntAttribute("w", edges[static_cast<size_t>(index) + 1] - edges[static_cast<size_t>(index)]);
        width.AddAttributeBytes("w:type", "dxa");
        if (span > 1) DocxValElement(tcPr, "gridSpan", span);
        if (c.Merged) DocxTextVal(tcPr, "vMerge", c.MergeKind ? "restart" : "continue");
        TXml& borders = tcPr.AddWChild("tcBorders");
        static constexpr std::pair<TCellSide, std::string_view> kSides[] = {
            {TCellSide::Top, "top"}, {TCellSide::Left, "left"}, {TCellSide::Bottom, "bottom"}, {TCellSide::Right, "right"}};
        for (const auto& [side, name] : kSides) {
          const TBorder& border = c.Border(side);
          // A side without a border says so, or the table's borders would show there.
          TBorder written = border;
          if (border.Style == 0 && border.Width == 0) written.Style = 255;
          WriteBorder(borders.AddWChild(name), written);
        }
        if (c.Shading != kColorAuto) tcPr.AddWChild("shd").AddAttributeBytes("w:fill", DocxColorValue(c.Shading));
        TXml& margins = tcPr.AddWChild("tcMar");
        static constexpr std::pair<TCellSide, std::string_view> kMargins[] = {
            {TCellSide::Top, "top"}, {TCellSide::Left, "left"}, {TCellSide::Bottom, "bottom"}, {TCellSide::Right, "right"}};
        for (const auto& [side, name] : kMargins) {
          const int32_t margin = c.Margins[static_cast<size_t>(side)];
          // Without an element the table's default margin applies, so an undefined margin must not
          // be written as 0.
          if (margin == kUndefined32) continue;
          TXml& m = margins.AddWChild(name);
          m.AddWIntAttribute("w", margin);
          m.AddAttributeBytes("w:type", "dxa");
        }
        if (c.RelativeWidth) AddOwnRecord(tcPr, "qlx:tcRelativeWidth", "");
        static constexpr std::string_view kAligns[] = {"top", "center", "bottom"};
        DocxTextVal(tcPr, "vAlign", kAligns[std::min<size_t>(c.VerticalAlign, 2)]);
      }
      // The range's offsets count in its first and last paragraph alone; paragraphs between them
      // are taken whole.
      const int32_t from = cellFirst == range.Start.Par ? range.Start.Offset : 0;
      const int32_t to = p == range.End.Par ? range.End.Offset : paragraph.Length;
      WriteBlocks({{cellFirst, from}, {p, to}}, tc);
      if (tc.Children.size() == 1) tc.AddWChild("p");  // a cell holds at least one paragraph
      ++cell;
      cellFirst = p + 1;
    }
    // Each row overwrites next, so the last row decides. If the range stops inside that row's last
    // paragraph, the range's own end is returned, otherwise the start of the following paragraph.
    if (row.Last < range.End.Par || (row.Last == range.End.Par && range.End.Offset >= Doc.Paragraph(row.Last).Length))
      next = {row.Last + 1, 0};
    else
      next = range.End;
  }
  --StoryState->TableDepth;
  return next;
}

}  // namespace qlx
