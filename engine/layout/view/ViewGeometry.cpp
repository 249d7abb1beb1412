/*
 * Places pages slot by slot, left to right and then down, and derives the scrollable extent and
 * scroll-bar values from where the rows end. ArrangePages takes the row length from PagesPerRow
 * and asks the local helpers for slot heights and row starts; its running state lives in locals
 * and the returned struct. Print preview switches off both the draft and the hidden-space rules,
 * so it gets full page heights and ordinary gaps. The scroll test, page margins and draft text
 * area are separate calculations.
 */
#include "engine/layout/view/ViewGeometry.h"

#include "foundation/units/Scaling.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {

namespace {

constexpr int32_t kPageGap = 10;
constexpr int32_t kHiddenPageGap = 2;
// Reserved positions are a preview of pages still to come; a screenful or two is all that
// is ever needed, so far more than that means the model page has no height.
constexpr int32_t kMaxReservedSlots = 10000;

bool IsDraft(const TArrangeInput& in) {
  return !in.PrintPreview && (in.ViewMode == ViewMode::Draft || in.ViewMode == ViewMode::DraftWrapped);
}

bool HidesPageSpace(const TArrangeInput& in) {
  return !in.PrintPreview && in.ViewMode == ViewMode::PrintLayout && in.Options.HideSpaceBetweenPages;
}

int32_t SlotHeight(const TArrangeInput& in, const TArrangedPage& page) {
  if (IsDraft(in)) return page.ContentHeight - 1;
  if (!HidesPageSpace(in)) return page.PageHeight;
  // The -2 cancels kHiddenPageGap, so an empty page alone in its row takes no height: placed at
  // 100 it ends at 98, and the next row starts at 100 again.
  return page.Empty ? -2 : page.ContentHeight;
}

// The page a position beyond the laid-out ones is modelled on: the last, or the one before
// it when the last is empty.
const TArrangedPage* ModelPage(const TArrangeInput& in) {
  if (in.Pages.empty()) return nullptr;
  if (in.Pages.back().Empty && in.Pages.size() > 1) return &in.Pages[in.Pages.size() - 2];
  return &in.Pages.back();
}

int32_t DraftColumnWidth(const TArrangeInput& in) { return 2 * in.DraftMargin + in.DraftTextWidth; }

int32_t RowStartX(const TArrangeInput& in, int32_t totalWidth, int32_t perRow) {
  if (IsDraft(in)) {
    const bool centred = in.ViewMode == ViewMode::DraftWrapped || in.Options.CenteredDraft || in.DocumentCentresDraft;
    return centred ? (totalWidth - DraftColumnWidth(in)) / 2 : in.DraftMargin;
  }
  // Each page is counted with a gap, and the last gap is given back: two 400-pixel pages in 1000
  // give (1000 - 820 + 10) / 2 = 95 on both sides.
  if (in.Options.CenteredPrintLayout) return (totalWidth - perRow * (in.MaxPageWidth + kPageGap) + kPageGap) / 2;
  return kPageGap;
}

}  // namespace

int32_t PagesPerRow(const TArrangeInput& in) {
  if (IsDraft(in) || (in.ViewMode == ViewMode::PrintLayout && in.Options.OneColumnOfPages && !in.PrintPreview)) return 1;
  // The range test relies on PageWidth, TextWidth and WholePage having consecutive values.
  if (in.ZoomFit >= ZoomFit::PageWidth && in.ZoomFit <= ZoomFit::WholePage) return 1;
  if (in.ZoomFit == ZoomFit::TwoPages) return 2;
  // One gap is set aside for the left edge and each page brings its own: 1000 pixels with
  // 400-pixel pages give 990 / 410 = 2.
  const int32_t fit = (in.ClientWidth - kPageGap) / std::max(in.MaxPageWidth + kPageGap, 1);
  return std::max(1, std::min(static_cast<int32_t>(in.Pages.size()), fit));
}

TPageArrangement ArrangePages(const TArrangeInput& in) {
  TPageArrangement out;
  const bool draft = IsDraft(in);
  const bool hidden = HidesPageSpace(in);
  const int32_t W = in.MaxPageWidth;
  out.PagesPerRow = PagesPerRow(in);
  out.BlankTitleSlot = in.ZoomFit == ZoomFit::TwoPages && in.ViewMode == ViewMode::PrintLayout && !in.PrintPreview &&
                       in.Options.TitlePageAlone;

  out.TotalWidth = draft ? DraftColumnWidth(in) : (W + kPageGap) * out.PagesPerRow + kPageGap;
  // Widening to the client area comes before any row is placed, because RowStartX centres within
  // this width.
  out.TotalWidth = std::max(out.TotalWidth, in.ClientWidth);
  const int32_t y = in.SpotlightPadding / 2;

  const int32_t laidOut = static_cast<int32_t>(in.Pages.size());
  const int32_t blank = out.BlankTitleSlot ? 1 : 0;
  int32_t x = 0;
  int32_t rowTop = 0;
  int32_t rowHeight = 0;
  int32_t totalHeight = 0;
  for (int32_t slot = 0;; ++slot) {
    const int32_t page = slot - blank;  // -1 is the blank title slot
    const bool rowStart = slot % out.PagesPerRow == 0;
    if (in.PaginationComplete) {
      if (page >= laidOut) break;
    } else if (page >= laidOut) {
      if (page - laidOut >= kMaxReservedSlots) break;
      // The height is tested only at a row start, so a reserved row that has begun is not cut
      // short by it.
      if (rowStart && totalHeight > in.PreviousTotalHeight) break;
    }

    // The blank title slot keeps height 0 and gets no rectangle, but still uses up a column.
    int32_t height = 0;
    if (page >= 0) {
      const TArrangedPage* model = page < laidOut ? &in.Pages[static_cast<std::size_t>(page)] : ModelPage(in);
      height = model ? SlotHeight(in, *model) : in.FirstSectionPageHeight;
      // A reserved position must take room, or the rows would never pass the old height.
      if (page >= laidOut) height = std::max(height, 1);
    }

    if (rowStart) {
      x = RowStartX(in, out.TotalWidth, out.PagesPerRow);
      if (draft) {
        rowTop = out.RowTops.empty() ? y + (in.FirstParagraphInTable ? 20 : 10) : rowTop + rowHeight;
      } else {
        const int32_t previousBottom = out.RowTops.empty() ? y : rowTop + rowHeight;
        // With hidden space the first row starts 5 pixels down and later rows 2 below the previous
        // one.
        rowTop = previousBottom + (hidden ? kHiddenPageGap + (out.RowTops.empty() ? 3 : 0) : kPageGap);
      }
      out.RowTops.push_back(rowTop);
      rowHeight = height;
    } else {
      rowHeight = std::max(rowHeight, height);
    }

    if (page >= 0 && page < laidOut) {
      const int32_t width = in.Pages[static_cast<std::size_t>(page)].Width;
      int32_t left = x;
      // A page narrower than the widest is centred in the window: width 300 in a client width of
      // 1000 gives 10 + (980 - 300) / 2 = 350.
      if (!draft && out.PagesPerRow == 1 && width < W && width < in.ClientWidth - 20)
        left = kPageGap + (in.ClientWidth - 20 - width) / 2;
      out.PageRects.push_back({left, rowTop, left + width, rowTop + height});
    } else if (page >= laidOut) {
      out.ReservedRects.push_back({x, rowTop, x + W, rowTop + height});
    }
    // Steps by the widest page, not this page's own width, so columns line up across rows.
    x += W + kPageGap;
    totalHeight = rowTop + rowHeight;
  }

  totalHeight += hidden ? 5 : kPageGap;
  totalHeight = std::max(totalHeight, in.ClientHeight);
  totalHeight += in.SpotlightPadding / 2;
  // Holding the old height while pages are still being laid out keeps the clamp below from pulling
  // the origin up.
  if (!in.PaginationComplete) totalHeight = std::max(totalHeight, in.PreviousTotalHeight);
  out.TotalHeight = totalHeight;

  out.Origin.X = std::clamp(in.Origin.X, 0, std::max(0, out.TotalWidth - in.ClientWidth));
  out.Origin.Y = std::clamp(in.Origin.Y, 0, std::max(0, out.TotalHeight - in.ClientHeight));

  out.HorizontalRange = out.TotalWidth;
  out.HorizontalPage = in.ClientWidth * 9 / 10;
  out.VerticalRange = out.TotalHeight;
  const bool pageSteps = !draft && (in.ZoomFit == ZoomFit::WholePage || in.ZoomFit == ZoomFit::TwoPages);
  // The whole-page and two-page fits step by the tallest page plus its gap; otherwise a tenth of
  // the old screen stays in view.
  out.VerticalPage = pageSteps ? in.MaxPageHeight + kPageGap : in.ClientHeight * 9 / 10;
  return out;
}

bool ScrollMovesPixels(int32_t current, int32_t target, int32_t clientExtent, bool previewStateActive) {
  if (previewStateActive) return false;
  // The subtraction is done in 64 bits so distant positions cannot overflow. The bound is strict:
  // with an extent of 100, a distance of 84 moves pixels and 85 repaints.
  return std::abs(int64_t{target} - current) < int64_t{clientExtent} * 17 / 20;
}

TPageMargins GetPageMargins(const TPageFormat& format, bool leftPage) {
  TPageMargins m{format.LeftMargin, format.RightMargin, format.ZoomLeft, format.ZoomRight};
  if (format.MirrorMargins && leftPage) {
    // The twip and pixel pairs are swapped together so that both describe the same side.
    std::swap(m.Left, m.Right);
    std::swap(m.ZoomLeft, m.ZoomRight);
  }
  return m;
}

TDraftTextArea ComputeDraftTextArea(const TDraftTextAreaInput& in) {
  TDraftTextArea area;
  // A selection bar of 16 gives 16 / 2 + 24 = 32 design pixels, which are scaled to the screen
  // before the conversion to twips.
  area.Margin = ScreenPixelsToTwips(ScaleDesignPixels(in.SelectionBarWidth / 2 + 24));
  area.TextWidth = in.WrapToWindow ? in.ClientWidthTwips - 2 * area.Margin : in.LargestTextWidth;
  area.WrapWidth = area.TextWidth;
  for (int32_t w : in.TableWidths) area.WrapWidth = std::max(area.WrapWidth, w);
  for (int32_t w : in.ShapeWidths) area.WrapWidth = std::max(area.WrapWidth, w);
  return area;
}

}  // namespace qlx
