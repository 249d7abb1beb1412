/*
 * Writes laid-out pages, boxes and lines as plain text. The tree dump recurses through the boxes,
 * appending to one string and indenting two spaces per level; the paragraph dump instead lists a
 * paragraph's own lines with their metrics and text. Most details are written only when set, so a
 * missing word means a flag that is off or a value of zero. Nothing here starts a layout: the
 * dumps show what is already there.
 */
#include "engine/layout/pagination/LayoutDump.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "platform/Unicode.h"

#include <sstream>
#include <string>

namespace qlx {

namespace {

// Control codes shown as the signs a dump reader knows: marks, breaks, tabs, objects.
char16_t VisibleCode(char16_t c) {
  // Reached only for codes below 32. Each gives exactly one sign, so places in the printed text
  // still match offsets in the line. The signs are not unique: a '/' may be code 7 or a typed
  // slash.
  switch (c) {
    case 2: return u'\u00B6';  // paragraph mark
    case 3: return u'\u00A7';  // section break
    case 4: case 5: return u'\u00A4';
    case 6: return u'|';
    case 7: return u'/';
    case 8: return u'#';
    case 9: return u'\u2192';
    case 10: return u'@';
    case 11: return u'\u00B0';  // non-breaking space
    case 12: return u'=';        // non-breaking hyphen
    case 15: return u'^';        // optional hyphen
    case 16: return u'*';        // note mark
    default: return u'?';
  }
}

std::string Num(int64_t v) { return std::to_string(v); }

// A rectangle at 10,20 that is 100 wide and 30 high reads "10,20 100x30".
std::string Geometry(const TRect& r) {
  return Num(r.Left) + "," + Num(r.Top) + " " + Num(r.Width()) + "x" + Num(r.Height());
}

// The first match wins, so the order of the tests decides the name of a box that carries several
// flags.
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
  // Tested before the fragment is used, and gives a visible "-" so that an empty fragment still
  // shows in the output. Two ranges read like "p3:0-p4:12 p6:0-p6:5".
  if (IsEmpty(f)) return "-";
  std::string s;
  for (int32_t i = 0; i < f->GetCount(); ++i) {
    const TDocRange& r = f->GetRange(i);
    if (i) s += " ";
    s += "p" + Num(r.Start.Par) + ":" + Num(r.Start.Offset) + "-p" + Num(r.End.Par) + ":" + Num(r.End.Offset);
  }
  return s;
}

void DumpPlacedLine(const TLine& line, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  // A line without a paragraph shows as p-1. A full entry reads like "line p4 0+12 y100 h14 x0..90
  // n3", where 0+12 is the start offset and the count.
  out += "line p" + Num(line.Par ? line.Par->GetIndex() : -1) + " " + Num(line.Start) + "+" + Num(line.Count) + " y" + Num(line.Top) +
         " h" + Num(line.Height);
  if (!line.Positions.empty()) out += " x" + Num(line.Positions.front()) + ".." + Num(line.Positions.back());
  if (line.LineNumber > 0) out += " n" + Num(line.LineNumber);
  out += "\n";
}

void Dump(const TBox& box, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += BoxName(box) + " " + Geometry(box.Bounds);
  // Written in the order left, top, right, bottom.
  if (box.Insets != TRect{}) out += " in " + Num(box.Insets.Left) + "," + Num(box.Insets.Top) + "," + Num(box.Insets.Right) + "," + Num(box.Insets.Bottom);
  if (box.TailSpace) out += " tail " + Num(box.TailSpace);
  if (box.SeparatorLength) out += " sep " + Num(box.SeparatorLength);
  // The casts here and below rely on Kind, not on the flags that BoxName reads, so Kind must agree
  // with the object's real class.
  if (box.Kind == TBoxKind::Table) {
    const auto& table = static_cast<const TTableBox&>(box);
    if (box.Has(BoxFlag::TableStart)) out += " start";
    if (box.Has(BoxFlag::TableEnd)) out += " end";
    if (table.HeaderRowCount) out += " header-rows " + Num(table.HeaderRowCount) + " h" + Num(table.HeaderRowsHeight);
  }
  if (box.Has(BoxFlag::DropCap)) out += " dropcap";
  if (box.Kind == TBoxKind::Cell && box.Has(BoxFlag::CellStarts)) out += " starts";
  if (box.Kind == TBoxKind::Cell && box.Has(BoxFlag::CellComplete)) out += " complete";
  if (box.Kind == TBoxKind::Cell) {
    const auto& cell = static_cast<const TCellBox&>(box);
    if (box.Has(BoxFlag::HiddenCell)) out += " hidden";
    // Shown only when the merge reaches past the cell's own row: row 2 with last row 4 gives
    // "merged r2-r4", while a last row of 2 gives nothing.
    if (cell.MergeLastRow > cell.RowSequence) out += " merged r" + Num(cell.RowSequence) + "-r" + Num(cell.MergeLastRow);
    // One nonzero width on any side brings out all four pairs, so a side can be told by its place
    // in the list.
    if (cell.BorderCollapsed != std::array<int32_t, 4>{} || cell.BorderEffective != std::array<int32_t, 4>{}) {
      // Per side, left top right bottom: own width drawn : width of the shared edge.
      out += " border";
      for (std::size_t i = 0; i < 4; ++i) out += (i ? "," : " ") + Num(cell.BorderEffective[i]) + ":" + Num(cell.BorderCollapsed[i]);
    }
  }
  if (box.Kind == TBoxKind::Page) {
    const auto& page = static_cast<const TPage&>(box);
    // Pages are numbered from 1 here, while paragraph and column indexes are written as stored.
    out += " #" + Num(page.PageIndex + 1);
    if (page.Section) out += " section " + Num(page.Section->Index);
    if (page.Has(BoxFlag::RepeatedHeaders)) out += " repeated-headers";
    if (page.HeaderField) out += " header p" + Num(page.HeaderField->Range.Start.Par);
    if (page.FooterField) out += " footer p" + Num(page.FooterField->Range.Start.Par);
    // Footnotes stand before the slash and endnotes after it; either may be "-".
    if (page.HasPendingNotes()) out += " pending " + Fragment(page.PendingFootnotes) + " / " + Fragment(page.PendingEndnotes);
    for (const TPlacedShape& s : page.Shapes) out += " shape " + Num(s.Shape) + "@" + Geometry(s.Rect);
  }
  out += "\n";
  // A box's own lines come before its child boxes, both one level deeper. Empty line slots are
  // skipped, but child pointers are followed without a test and must not be null.
  for (const TLine* line : box.Lines)
    if (line) DumpPlacedLine(*line, depth + 1, out);
  for (const TBox* child : box.Children) Dump(*child, depth + 1, out);
}

}  // namespace

std::string DumpLine(const TLine& line) {
  std::ostringstream out;
  // The first position is the line's left edge and the last its right edge, so 100, 108, 115 gives
  // x=100 w=15. A line without positions shows 0 for both.
  const int32_t origin = line.Positions.empty() ? 0 : line.Positions.front();
  const int32_t width = line.Positions.empty() ? 0 : line.Positions.back() - origin;
  out << '[' << line.Start << '+' << line.Count << "] x=" << origin << " w=" << width << " a=" << line.Ascent
      << " d=" << line.Descent << " h=" << line.Height;
  if (line.Has(LineFlag::Hyphenated)) out << " hyph";
  if (line.Has(LineFlag::Rule)) out << " rule";
  if (line.Has(LineFlag::BesideShapes)) out << " band" << line.Row;
  if (line.Has(LineFlag::FirstBand)) out << " first";
  if (line.Has(LineFlag::LastBand)) out << " last";
  if (line.Has(LineFlag::FixedTop)) out << " fixed@" << line.Top;
  if (line.Has(LineFlag::DropCap)) out << " dropcap";
  if (line.Has(LineFlag::PageBreakAtEnd)) out << " pbreak";
  return out.str();
}

std::string DumpLinePositions(const TLine& line) {
  std::ostringstream out;
  out << DumpLine(line) << " |";
  const int32_t origin = line.Positions.empty() ? 0 : line.Positions.front();
  // Starts at 1 because the first position is the origin and would always print 0. Positions 100,
  // 108, 115 print as "8 15", so a line that only moved sideways keeps the same list.
  for (std::size_t i = 1; i < line.Positions.size(); ++i) out << ' ' << line.Positions[i] - origin;
  return out.str();
}

std::string DumpParagraphLines(const TPar& par) {
  std::ostringstream out;
  const String text = par.PlainText();
  for (const TLine* line : par.Lines) {
    if (!line) continue;
    String piece;
    // The text size bounds the loop as well, so a line reaching past the paragraph's text is cut
    // there instead of reading beyond it.
    for (int32_t i = 0; i < line->Count && line->Start + i < static_cast<int32_t>(text.size()); ++i) {
      const char16_t c = text[static_cast<std::size_t>(line->Start + i)];
      piece += c < 32 ? VisibleCode(c) : c;
    }
    // The piece is converted whole, not unit by unit, so that surrogate pairs inside it become
    // single UTF-8 characters.
    out << DumpLine(*line) << " \"" << platform::Utf16ToUtf8(piece) << "\"\n";
  }
  return out.str();
}

std::string DumpBox(const TBox& box, int depth) {
  std::string out;
  Dump(box, depth, out);
  return out;
}

std::string DumpLayout(TDoc& doc) {
  // Reads doc.Layout directly, since DocLayout would create a layout just to dump it.
  if (!doc.Layout) return "no layout\n";
  const TDocLayout& layout = *doc.Layout;
  std::string out = "pages " + Num(layout.PageCount()) + (layout.Complete ? " complete" : "") + (layout.Stalled ? " stalled" : "") + "\n";
  for (const TPage* page : layout.Pages) Dump(*page, 0, out);
  return out;
}

}  // namespace qlx
