/*
 * Completes a mouse hit with what surrounds the text position. The point is used in two systems:
 * document pixels for pages and zones, window pixels for table handles and cell boxes. The small
 * tests depend only on their arguments, and FillHitSurroundings combines them in stages, stopping
 * where the hit has no text position or no character under it.
 */
#include "ui/document/mouse/HitSurroundings.h"

#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/units/Scaling.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/mouse/HeaderFooterEditing.h"

namespace qlx {

namespace {
// The row zone reaches as far left of the row as the selection bar beside a line of text.
constexpr int32_t kRowZoneDesignWidth = 24;
}  // namespace

bool InPageGapBand(const TRect& page, int32_t y, bool spaceHidden) {
  // With the space shown, a page top of 10 gives the band 0 to 11; a page top of 400 gives 395 to
  // 401.
  const int32_t above = page.Top <= 10 && !spaceHidden ? 10 : 5;
  return y >= page.Top - above && y <= page.Top + 1;
}

int32_t PageUnderPoint(TDocView& view, TPoint document, bool& pageGap) {
  pageGap = false;
  const auto& rects = view.Arrangement().PageRects;
  const bool printLayout = view.Doc.ViewMode == ViewMode::PrintLayout && !view.PrintPreview();
  for (size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    // Tested before the page itself because the band covers the page's first two rows, which would
    // otherwise count as page.
    if (printLayout && document.X >= r.Left && document.X < r.Right &&
        InPageGapBand(r, document.Y, view.Options.HideSpaceBetweenPages)) {
      pageGap = true;
      return -1;
    }
    // Outside Print Layout the horizontal position is ignored, so a point beside the page still
    // finds it.
    const bool across = view.Doc.ViewMode != ViewMode::PrintLayout || (document.X >= r.Left && document.X < r.Right);
    if (across && document.Y >= r.Top && document.Y < r.Bottom) return int32_t(i);
  }
  return -1;
}

bool InCellSelectionZone(const TRect& cell, TPoint window) {
  // A cell with its left edge at 100 has the zone x 102 to 105.
  return window.X >= cell.Left + 2 && window.X < cell.Left + 6 && window.Y > cell.Top && window.Y < cell.Bottom - 1;
}

bool InColumnSelectionZone(const TRect& cell, TPoint window, bool firstRow) {
  // In a first-row cell this zone and the cell zone overlap near the top left corner, so both
  // flags can be set.
  return firstRow && window.Y >= cell.Top + 1 && window.Y < cell.Top + 5 && window.X > cell.Left &&
         window.X < cell.Right - 1;
}

bool InRowSelectionZone(const TRect& cell, TPoint window, int32_t barWidth) {
  // With the left edge at 100 and a bar of 24, the zone is x 71 to 94.
  return window.X < cell.Left - 5 && window.X >= cell.Left - 5 - barWidth && window.Y >= cell.Top &&
         window.Y < cell.Bottom;
}

void FillHitSurroundings(TDocForm& form, TPoint window, TMouseHit& hit) {
  TDocView& view = form.View();
  TDoc& doc = form.Document();
  const TPoint document = form.WindowToDocPoint(window);
  hit.Page = PageUnderPoint(view, document, hit.PageGap);
  int32_t zonePage = -1;
  // The page found here is dropped: `hit.Page` is -1 in the gap band, while the zone there may
  // still be the header.
  hit.Zone = PageZoneAt(view, document, zonePage);
  TDocMouse& mouse = form.Mouse();
  hit.TableMoveHandle = mouse.TableMoveHandle().Contains(window);
  hit.TableResizeHandle = mouse.TableResizeHandle().Contains(window);
  // What follows reads `hit.Pos`; page, zone and handles are already filled without it.
  if (!hit.HasPos) return;
  if (!hit.CellRect.IsEmpty() && IsTableParagraph(doc, hit.Pos.Par)) {
    const TTableRow* row = TableRowOfParagraph(doc, hit.Pos.Par);
    hit.CellSelectionZone = InCellSelectionZone(hit.CellRect, window);
    hit.ColumnSelectionZone = InColumnSelectionZone(hit.CellRect, window, row && row->RowIndex == 0);
    hit.RowSelectionZone = InRowSelectionZone(hit.CellRect, window, ScaleDesignPixels(kRowZoneDesignWidth));
  }
  if (!(hit.InLine && hit.InText)) return;
  // Fields and note containers are sought at the character under the pointer, note references and
  // own marks at the hit's position.
  hit.Field = FindFieldOfClassAt(doc, hit.CharUnder, uint8_t(TRangeKind::Field));
  hit.NoteContainer = FindFieldOfClassAt(doc, hit.CharUnder, uint8_t(TRangeKind::NoteContainer));
  hit.NoteReference = FindFieldOfClassAt(doc, hit.Pos, uint8_t(TRangeKind::NoteReference));
  hit.NoteMark = FindFieldOfClassAt(doc, hit.Pos, uint8_t(TRangeKind::NoteOwnMark));
}

}  // namespace qlx
