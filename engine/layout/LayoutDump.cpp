/*
 * Writes a layout as indented text, one row for each box and each placed line, so that two layouts
 * can be compared as strings. DumpLayout prints a summary row and hands each page to Dump, which
 * prints the box, then its lines, then its child boxes one level deeper. DumpBox enters the same
 * recursion at a single box. Nothing in the layout is changed.
 */
#include "engine/layout/LayoutDump.h"

#include "engine/layout/Box.h"
#include "engine/layout/DocLayout.h"
#include "engine/layout/Line.h"
#include "engine/model/CompoundFragment.h"
#include "engine/model/Doc.h"
#include "engine/model/Field.h"
#include "engine/model/Par.h"
#include "engine/model/Section.h"

#include <string>

namespace qlx {

namespace {

std::string Num(int64_t v) { return std::to_string(v); }

std::string Geometry(const TRect& r) {
  return Num(r.Left) + "," + Num(r.Top) + " " + Num(r.Width()) + "x" + Num(r.Height());
}

// The first test that holds names the box, so the order matters for a box with several flags: a
// cell that also has the Table flag prints as a cell.
std::string BoxName(const TBox& box) {
  if (box.Kind == TBoxKind::Page) return "page";
  if (box.Has(BoxFlag::Band)) return "band";
  if (box.Has(BoxFlag::Column)) return "column " + Num(box.ColumnIndex);
  if (box.Has(BoxFlag::Cell)) return box.Has(BoxFlag::RowEnd) ? "rowend" : "cell";
  if (box.Has(BoxFlag::Table)) return "table";
  if (box.Has(BoxFlag::Flow)) return "flow";
  if (box.Has(BoxFlag::Area)) {
    if (box.Area == BoxArea::HeaderFooter) return box.Has(BoxFlag::Footer) ? "footer" : "header";
    return "area " + Num(box.Area);
  }
  return "box";
}

std::string Fragment(const TCompoundFragment* f) {
  if (IsEmpty(f)) return "-";
  std::string s;
  for (int32_t i = 0; i < f->GetCount(); ++i) {
    const TDocRange& r = f->GetRange(i);
    if (i) s += " ";
    // A range from paragraph 3, offset 0, to paragraph 4, offset 12, prints as "p3:0-p4:12";
    // several are parted by blanks.
    s += "p" + Num(r.Start.Par) + ":" + Num(r.Start.Offset) + "-p" + Num(r.End.Par) + ":" + Num(r.End.Offset);
  }
  return s;
}

void DumpLine(const TLine& line, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  // A line without a paragraph prints p-1. Start and count appear as "80+42": 42 characters from
  // character 80.
  out += "line p" + Num(line.Par ? line.Par->GetIndex() : -1) + " " + Num(line.Start) + "+" + Num(line.Count) + " y" + Num(line.Top) +
         " h" + Num(line.Height);
  if (!line.Positions.empty()) out += " x" + Num(line.Positions.front()) + ".." + Num(line.Positions.back());
  if (line.LineNumber > 0) out += " n" + Num(line.LineNumber);
  out += "\n";
}

void Dump(const TBox& box, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += BoxName(box) + " " + Geometry(box.Bounds);
  // This and the following details are left out when zero or unset, so their absence from a row
  // has a meaning too.
  if (box.Insets != TRect{}) out += " in " + Num(box.Insets.Left) + "," + Num(box.Insets.Top) + "," + Num(box.Insets.Right) + "," + Num(box.Insets.Bottom);
  if (box.TailSpace) out += " tail " + Num(box.TailSpace);
  if (box.SeparatorLength) out += " sep " + Num(box.SeparatorLength);
  if (box.Kind == TBoxKind::Table) {
    // Kind tells the real type of the box; the casts here and for pages rely on it being set
    // correctly.
    const auto& table = static_cast<const TTableBox&>(box);
    if (box.Has(BoxFlag::TableStart)) out += " start";
    if (box.Has(BoxFlag::TableEnd)) out += " end";
    if (table.HeaderRowCount) out += " header-rows " + Num(table.HeaderRowCount) + " h" + Num(table.HeaderRowsHeight);
  }
  if (box.Kind == TBoxKind::Cell && box.Has(BoxFlag::CellStarts)) out += " starts";
  if (box.Kind == TBoxKind::Cell && box.Has(BoxFlag::CellComplete)) out += " complete";
  if (box.Kind == TBoxKind::Page) {
    const auto& page = static_cast<const TPage&>(box);
    // Pages are numbered from 1 here, while sections and paragraphs print their stored indexes.
    out += " #" + Num(page.PageIndex + 1);
    if (page.Section) out += " section " + Num(page.Section->Index);
    if (page.Has(BoxFlag::RepeatedHeaders)) out += " repeated-headers";
    if (page.HeaderField) out += " header p" + Num(page.HeaderField->Range.Start.Par);
    if (page.FooterField) out += " footer p" + Num(page.FooterField->Range.Start.Par);
    if (page.HasPendingNotes()) out += " pending " + Fragment(page.PendingFootnotes) + " / " + Fragment(page.PendingEndnotes);
    for (const TPlacedShape& s : page.Shapes) out += " shape " + Num(s.Shape) + "@" + Geometry(s.Rect);
  }
  out += "\n";
  // Slots of released lines are null and give no row.
  for (const TLine* line : box.Lines)
    if (line) DumpLine(*line, depth + 1, out);
  for (const TBox* child : box.Children) Dump(*child, depth + 1, out);
}

}  // namespace

std::string DumpBox(const TBox& box, int depth) {
  std::string out;
  Dump(box, depth, out);
  return out;
}

std::string DumpLayout(TDoc& doc) {
  if (!doc.Layout) return "no layout\n";
  const TDocLayout& layout = *doc.Layout;
  std::string out = "pages " + Num(layout.PageCount()) + (layout.Complete ? " complete" : "") + (layout.Stalled ? " stalled" : "") + "\n";
  for (const TPage* page : layout.Pages) Dump(*page, 0, out);
  return out;
}

}  // namespace qlx
