/*
 * Works out which text stays in the light and turns the rest of a painted surface grey.
 * SpotlightRange picks the span from the selection or the caret, SpotlightRect turns such a span
 * into a rectangle over the laid-out lines, and ApplySpotlight rewrites the pixels outside a
 * rectangle. SpotlightRect answers in document pixels while ApplySpotlight compares surface
 * pixels, so a caller has to convert between the two.
 */
#include "engine/layout/painting/Spotlight.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/tables/TableQueries.h"
#include "platform/Region.h"

#include <algorithm>
#include <vector>

namespace qlx {

using platform::TPixel;

TSpotlightOptions TSpotlightOptions::FromBits(uint32_t bits, int32_t minHeight) {
  TSpotlightOptions o;
  o.Blur = (bits & 1) != 0;
  // Runs from the top bit down so the highest one wins: bits 0x2D (0, 2, 3 and 5) give blur, level
  // 3 and whole paragraphs.
  for (int32_t level = 4; level >= 1; --level)
    if (bits & (1u << level)) {
      o.Level = level;
      break;
    }
  o.WholeParagraph = (bits & 0x20) != 0;
  o.Centre = (bits & 0x40) != 0;
  o.MinHeight = std::max(minHeight, 0);
  return o;
}

namespace {

// The box the spotlight spans horizontally: the line's table cell, else its column.
TBox* ReferenceBox(TLine& line) {
  if (!line.Box) return nullptr;
  if (TBox* cell = line.Box->GetCellBox()) return cell;
  return line.Box->GetColumnBox();
}

TLine* LineAt(TDocView& view, TDocPos pos, bool preferEarlier) {
  if (!LocatePos(view, pos, preferEarlier)) return nullptr;
  TPar& par = view.Doc.Paragraph(pos.Par);
  return pos.Line >= 0 && pos.Line < static_cast<int32_t>(par.Lines.size()) ? par.Lines[static_cast<std::size_t>(pos.Line)] : nullptr;
}

}  // namespace

bool SpotlightRect(TDocView& view, const TDocRange& range, const TSpotlightOptions& options, TRect& out) {
  TDoc& doc = view.Doc;
  // A boundary offset belongs to the later line for the start, the earlier for the end.
  TLine* first = LineAt(view, range.Start, false);
  TLine* last = LineAt(view, range.End, true);
  if (!first || !last) return false;
  TLinePlace a, b;
  if (!PlaceOfLine(view, *first, a) || !PlaceOfLine(view, *last, b)) return false;
  const int32_t startPar = first->Par->GetIndex(), endPar = last->Par->GetIndex();
  if (doc.GetStoryOfParagraph(startPar) != doc.GetStoryOfParagraph(endPar)) return false;
  const bool draft = doc.ViewMode != ViewMode::PrintLayout;
  TBox* boxA = ReferenceBox(*first);
  TBox* boxB = ReferenceBox(*last);
  const int32_t levelA = GetParFormatField(first->Par->Format, TParProp::TableLevel);
  const int32_t levelB = GetParFormatField(last->Par->Format, TParProp::TableLevel);
  // Different nesting levels count as different tables, so a range from body text into a table
  // also gets the full width and skips the column test below.
  const bool acrossTables = levelA != levelB || (levelA > 0 && boxA && boxB && boxA->GetTableBox() != boxB->GetTableBox());
  if (!draft && !acrossTables && (!boxA || !boxB || boxA->GetColumnBox() != boxB->GetColumnBox())) return false;
  out.Top = a.Rect.Top - 1;
  out.Bottom = b.Rect.Bottom + 1;
  if (draft || acrossTables) {
    out.Left = view.Scroll.X;
    // One less than the width because ApplySpotlight treats the right edge as inside the spot.
    out.Right = view.Scroll.X + view.Area.Width - 1;
  } else {
    const TRect page = view.PageRect(a.Page);
    // boxA cannot be null here: the column test above has already returned for a missing box.
    const TPoint at = boxA->DeviceOffsetToAncestor(nullptr);
    out.Left = page.Left + at.X - 1;
    out.Right = page.Left + at.X + boxA->DeviceBounds.Width();
  }
  if (options.MinHeight > 0) {
    const int32_t h = std::max(options.MinHeight, out.Height());
    // A height of 20 with a minimum of 50 moves the top up by 15 and puts the bottom 50 below it;
    // a taller rectangle keeps its size.
    out.Top += (out.Height() - h) / 2;
    out.Bottom = out.Top + h;
  }
  return true;
}

void ApplySpotlight(platform::TSurface& surface, const TRect& area, const TRect& spot, const TSpotlightOptions& options,
                    int32_t firstRow, int32_t lastRow) {
  if (!options.DoesAnything() || !surface.IsAllocated()) return;
  surface.Flush();
  const TRect r = platform::IntersectRects(area, surface.Bounds());
  if (r.IsEmpty()) return;
  // The factor runs from 6 at level 0 to 2 at level 4. White sums to 765, so it stays 255 at level
  // 0 and drops to 85 at level 4, while black stays 0.
  const int32_t factor = 6 - std::clamp(options.Level, 0, 4);
  auto sumOf = [](TPixel p) { return int32_t((p >> 16) & 0xFF) + int32_t((p >> 8) & 0xFF) + int32_t(p & 0xFF); };
  auto grey = [](int32_t v) { return (TPixel(v) << 16) | (TPixel(v) << 8) | TPixel(v); };
  std::vector<int32_t> sums(static_cast<std::size_t>(r.Width()));
  constexpr int32_t kWhite = 765;
  for (int32_t y = std::min(lastRow, r.Bottom - 1); y >= std::max(firstRow, r.Top); --y) {
    TPixel* row = surface.Row(y);
    const bool rowOutside = y < spot.Top || y > spot.Bottom;
    // The sums come from the row as painted, before any pixel of it turns grey.
    for (int32_t x = r.Left; x < r.Right; ++x) sums[static_cast<std::size_t>(x - r.Left)] = sumOf(row[x]);
    const int32_t width = r.Width();
    // The blur's window: the eleven pixels around the column; positions before the row count
    // as white, and so do the gains once the column is within six of the right edge.
    auto value = [&](int32_t j) {
      return j < 0 || j >= width || (j >= 5 && j >= width - 1) ? kWhite : sums[static_cast<std::size_t>(j)];
    };
    // Starts as the window of column -1, six white positions and columns 0 to 4, so the first step
    // below makes it the window of column 0.
    int32_t running = 6 * kWhite;
    for (int32_t j = 0; j < 5; ++j) running += value(j);
    for (int32_t i = 0; i < width; ++i) {
      const int32_t x = r.Left + i;
      // Must run before the skip below, since the window has to slide across the columns inside
      // the spot too.
      running += value(i + 5) - value(i - 6);
      if (!rowOutside && x >= spot.Left && x <= spot.Right) continue;
      // 198 is 18 times the eleven pixels of the window.
      const int32_t v = options.Blur ? running * factor / 198 : factor * sums[static_cast<std::size_t>(i)] / 18;
      row[x] = grey(std::clamp(v, 0, 255));
    }
  }
}

bool& SpotlightWholeParagraphs() {
  static bool on = false;
  return on;
}

TDocRange SpotlightRange(TDoc& doc) {
  TDocRange bounds{doc.Caret, doc.Caret};
  if (doc.Selection().GetCount() > 0) doc.Selection().GetBoundingRange(bounds);
  if (IsRangeEmpty(bounds)) {
    const int32_t p = std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1);
    const TPar& par = doc.Paragraph(p);
    // In line mode the caret's line, while the caret stands in the laid-out lines.
    const int32_t line = doc.Caret.Line;
    // If p was clamped, the caret's line index does not belong to this paragraph, hence the
    // comparison with the caret's own number.
    if (!SpotlightWholeParagraphs() && p == doc.Caret.Par && line >= 0 && line < static_cast<int32_t>(par.Lines.size())) {
      const TLine& l = *par.Lines[static_cast<std::size_t>(line)];
      return TDocRange{TDocPos{p, l.Start}, TDocPos{p, l.Start + l.Count}};
    }
    return TDocRange{TDocPos{p, 0}, TDocPos{p, par.Length}};
  }
  TDocRange r = bounds;
  if (SpotlightWholeParagraphs()) {
    r.Start.Offset = 0;
    r.End.Offset = doc.Paragraph(r.End.Par).Length;
  }
  const bool startInTable = IsTableParagraph(doc, r.Start.Par);
  const bool endInTable = IsTableParagraph(doc, r.End.Par);
  // Ends in one cell keep their span. Otherwise an end inside a table moves to the edge of its own
  // row, and an end outside tables stays put.
  if ((startInTable || endInTable) && !(startInTable && endInTable && InSameCell(doc, r.Start.Par, r.End.Par))) {
    if (startInTable) r.Start = RowRangeOfParagraph(doc, r.Start.Par).Start;
    if (endInTable) r.End = RowRangeOfParagraph(doc, r.End.Par).End;
  }
  return r;
}

}  // namespace qlx
