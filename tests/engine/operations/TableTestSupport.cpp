/*
 * Builds documents with tables from short row descriptions, writes tables back as compact text and
 * checks that their structure holds together. Descriptions and dumps share one notation: '/'
 * separates the paragraphs of a cell, '^' starts a vertical merge and '~' continues one. Cell
 * texts come from the paragraphs, while edges and merges come from the row object that the row-end
 * mark names.
 */
#include "tests/engine/operations/TableTestSupport.h"

#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/tables/TableQueries.h"

#include <algorithm>
#include <string>

namespace qlx::test {

namespace {

// With `first` set, the text goes into the paragraph a new document already has; otherwise a new
// one is made and appended. The level is tested just for being nonzero, to choose the table
// paragraph format.
void AddPar(TDoc& doc, const std::string& text, int32_t level, TTagKind endKind, int32_t endValue, bool first) {
  std::unique_ptr<TPar> owned;
  TPar* par;
  if (first) {
    par = &doc.Paragraph(0);
    par->Text.Clear();
  } else {
    owned = doc.CreatePar();
    par = owned.get();
  }
  par->Format = level ? DefaultTableParFormat() : DefaultParFormat();
  par->AppendText(String(text.begin(), text.end()));
  par->AppendTag(endKind, endValue);
  par->RecountLength();
  if (owned) doc.AppendParagraph(TStory::Main, std::move(owned));
}

// Returns at least one part: "" gives one empty string and "a/" gives "a" and "". An empty cell
// therefore still gets a paragraph to carry its cell end.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

}  // namespace

std::string ParText(const TDoc& doc, int32_t par) {
  const String plain = doc.Paragraph(par).PlainText();
  std::string out;
  // Leaves out the last character, the closing mark. Comparing i + 1 with the size also copes with
  // an empty text, where size minus one would wrap around.
  for (std::size_t i = 0; i + 1 < plain.size(); ++i) out += static_cast<char>(plain[i]);
  return out;
}

std::unique_ptr<TDoc> MakeTableDoc(const std::vector<TRowSpec>& rows, bool before, bool after) {
  auto doc = NewDoc();
  bool first = true;
  if (before) {
    AddPar(*doc, "before", 0, TTagKind::Special, SpecialChar::ParagraphMark, first);
    first = false;
  }
  for (const TRowSpec& r : rows) {
    auto row = std::make_unique<TTableRow>();
    row->Format = TemplateRowFormat(static_cast<int32_t>(r.Cells.size()));
    row->Format.LeftEdge = r.Left;
    row->Format.HeaderRow = r.Header ? 1 : 0;
    for (std::size_t c = 0; c < r.Cells.size(); ++c) {
      std::string text = r.Cells[c];
      TTableCell& cell = row->Format.Cell(static_cast<int32_t>(c));
      // Cells beyond the given right edges keep the edge of the template.
      if (c < r.Rights.size()) cell.Right = r.Rights[c];
      // The sign is taken off the text once it is read: "^A" gives Merged 1, MergeKind 1 and the
      // text "A", while "~" gives Merged 1, MergeKind 0 and an empty cell.
      if (!text.empty() && (text[0] == '^' || text[0] == '~')) {
        cell.Merged = 1;
        cell.MergeKind = text[0] == '^' ? 1 : 0;
        text.erase(0, 1);
      }
      const std::vector<std::string> pars = Split(text);
      for (std::size_t p = 0; p < pars.size(); ++p) {
        // The last part of a cell closes with the cell end and the parts before it with paragraph
        // marks.
        const bool last = p + 1 == pars.size();
        AddPar(*doc, pars[p], 1, last ? TTagKind::CellEnd : TTagKind::Special,
               last ? 0 : SpecialChar::ParagraphMark, first);
        first = false;
      }
    }
    // The row is added before its closing paragraph because the row-end tag carries the row's
    // handle. A row that is not Closed leaves its cells without a mark to end them.
    const TObjHandle handle = doc->AddTableRow(std::move(row));
    if (r.Closed) {
      AddPar(*doc, "", 1, TTagKind::RowEnd, handle, first);
      first = false;
    }
  }
  if (after) AddPar(*doc, "after", 0, TTagKind::Special, SpecialChar::ParagraphMark, first);
  doc->MarkSectionBoundsStale();
  doc->UpdateSectionBounds();
  return doc;
}

// Writes "P" lines for plain paragraphs, one line per finished row and "T" lines for table
// paragraphs that no row end closes. A row from 0 with edges 2000 and 4000 and the cells "a" and
// empty prints "0 2000 4000 : a _", with "H " in front for a header row.
std::string DumpTables(TDoc& doc) {
  std::string out;
  std::string cell;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    if (!IsTableParagraph(doc, p)) {
      out += "P " + ParText(doc, p) + "\n";
      continue;
    }
    const char16_t mark = FinalMarkOf(doc, p);
    if (mark == SpecialChar::RowEnd) {
      const TTableRow* row = RowOfRowEndParagraph(doc, p);
      if (row == nullptr) {
        out += "R ?\n";
        continue;
      }
      const TTableRowFormat& f = row->Format;
      std::string line = f.HeaderRow ? "H " : "";
      line += std::to_string(f.LeftEdge);
      for (int32_t c = 0; c < f.Count(); ++c) line += " " + std::to_string(f.Cell(c).Right);
      line += " :";
      // The cells' texts, from the paragraphs of the row, marked from the row format.
      const TDocRange r = RowRangeOfParagraph(doc, p);
      int32_t c = 0;
      std::string text;
      for (int32_t q = r.Start.Par; q < p; ++q) {
        text += ParText(doc, q);
        if (FinalMarkOf(doc, q) != SpecialChar::CellEnd) {
          text += "/";
          continue;
        }
        std::string m;
        // The row may have more cell ends than its format has cells; the text of the extra ones is
        // printed without a merge sign.
        if (c < f.Count() && f.Cell(c).StartsMerge()) m = "^";
        if (c < f.Count() && f.Cell(c).IsContinuation()) m = "~";
        line += " " + m + (text.empty() ? "_" : text);
        text.clear();
        ++c;
      }
      if (f.Height != 0) line += " h" + std::to_string(f.Height);
      out += line + "\n";
      continue;
    }
    // Table paragraphs are reported by their row; only those no row-end closes show here.
    int32_t q = p;
    while (q < doc.ParagraphCount() && IsTableParagraph(doc, q) && FinalMarkOf(doc, q) != SpecialChar::RowEnd) ++q;
    // The scan stopped at a row end, so p is set just before it and the loop's increment lands on
    // it, where the whole row is printed.
    if (q < doc.ParagraphCount() && IsTableParagraph(doc, q)) {
      p = q - 1;
      continue;
    }
    for (int32_t k = p; k < q; ++k) out += "T " + ParText(doc, k) + "\n";
    p = q - 1;
  }
  return out;
}

// Returns a description of the first fault found, or an empty string when there is none. The table
// caches are cleared first so that the queries work from the document as it now stands.
std::string WellFormedFault(TDoc& doc) {
  ClearTableCaches(doc);
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    if (!IsTableParagraph(doc, p)) continue;
    const TDocRange table = TableRangeOfParagraph(doc, p);
    if (FinalMarkOf(doc, table.End.Par) != SpecialChar::RowEnd) return "unfinished row at " + std::to_string(p);
    const std::vector<TRowSpan> rows = TableRowSpans(doc, p);
    const std::vector<int32_t> grid = CollectTableGrid(doc, p, nullptr, true);
    auto onGrid = [&](int32_t v) { return std::find(grid.begin(), grid.end(), v) != grid.end(); };
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const TTableRow* row = rows[r].Row;
      if (row == nullptr) return "a row-end mark without its row";
      const TTableRowFormat& f = row->Format;
      if (!onGrid(f.LeftEdge)) return "left edge off the grid in row " + std::to_string(r);
      // Header rows must run unbroken from the top: header, plain, header is reported at row 2.
      if (r > 0 && f.HeaderRow && !rows[r - 1].Row->Format.HeaderRow) return "header gap at row " + std::to_string(r);
      for (int32_t c = 0; c < f.Count(); ++c) {
        const TTableCell& cell = f.Cell(c);
        if (!onGrid(cell.Right)) return "edge off the grid in row " + std::to_string(r);
        if (cell.IsContinuation()) {
          // A continuation needs a merged cell with the same right edge in the row above, be it
          // the start or another continuation. Row 0 has no row above, so a continuation there is
          // a fault.
          const int32_t up = r == 0 ? -1 : FindCellByRight(rows[r - 1].Row->Format, cell.Right);
          if (up < 0 || !rows[r - 1].Row->Format.Cell(up).Merged) return "orphan continuation in row " + std::to_string(r);
        }
        if (cell.StartsMerge()) {
          // The counterpart downwards: a cell that starts a merge needs a continuation with the
          // same right edge in the next row, which the last row cannot have.
          const int32_t down = r + 1 >= rows.size() ? -1 : FindCellByRight(rows[r + 1].Row->Format, cell.Right);
          if (down < 0 || !rows[r + 1].Row->Format.Cell(down).IsContinuation())
            return "merge without continuation in row " + std::to_string(r);
        }
      }
    }
    // Moves on to the table's last paragraph, so each table is checked once.
    p = table.End.Par;
  }
  return "";
}

}  // namespace qlx::test
