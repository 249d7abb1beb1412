/*
 * Draws a small picture of a page, or of two facing pages, scaled to fit a rectangle.
 * DrawPageSample checks the format, picks one scale in twips per pixel and hands each page to
 * DrawOnePage, which turns the margins into pixels and fills the page with text blocks or envelope
 * marks. The same scale is passed down to the column and page-number code, so columns, margins and
 * marks stay in proportion. Painting runs from back to front: background, page, contents, page
 * number, then frame and shadow.
 */
#include "engine/layout/painting/PageSample.h"

#include "engine/layout/pagination/SectionColumns.h"
#include "engine/model/document/ModelConstants.h"
#include "foundation/units/IntMath.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kSpreadGap = 5;
// Pixels kept free in total per direction, not per side: the page is centred, so the tighter
// direction gets 10 on each side.
constexpr int32_t kBorder = 20;

TColor Scheme(const TPageSampleStyle& style, TPaletteEntry entry) { return GetSchemeColor(style.Scheme, static_cast<int>(entry)); }

bool IsSampleValueDefined(int32_t v) { return v != static_cast<int32_t>(kUndefined32); }

// Filled by DrawOnePage after any mirror swap, so Left and Right are the sides as seen on that
// page.
struct TSampleMargins {
  int32_t Left, Right, Top, Bottom;  // pixels
};

// Simulated text lines in one column of a block.
void DrawColumnLines(platform::TCanvas& canvas, int32_t left, int32_t right, int32_t top, int32_t height, bool newLayout,
                     bool paragraphEnds, const TPageSampleStyle& style) {
  // A unit of 0 would keep the loop below from advancing, hence the minimum of 1.
  const int32_t u = std::max(style.LineUnit, 1);
  const TColor color = Scheme(style, newLayout ? TPaletteEntry::AutoText : TPaletteEntry::RulerBackground);
  // Lines and gaps are both one unit high, and a line that would cross the bottom is dropped.
  // Height 10 with unit 1 gives lines at 0, 2, 4, 6 and 8.
  for (int32_t offset = 0; offset + u <= height; offset += 2 * u) {
    // Every third line stops short, as a paragraph's last line does.
    const int32_t end = paragraphEnds && offset % 6 == 4 ? right - 6 : right;
    if (end > left) canvas.FillRect({left, top + offset, end, top + offset + u}, color);
  }
}

// Paints one vertical stretch of the text area. Only the new layout is split into columns; the old
// one runs across the full width in a different colour. An empty or negative height paints
// nothing, which DrawOnePage relies on when the page is tiny.
void DrawBlock(platform::TCanvas& canvas, const TRect& text, int32_t top, int32_t height, bool newLayout, const TPageFormat& pf,
               const TSectColumns* columns, double f, const TPageSampleStyle& style) {
  if (height <= 0) return;
  const bool columnsGiven = columns != nullptr;
  if (newLayout && columns && columns->ColumnCount > 1 && columns->ColumnCount <= kMaxSectionColumns) {
    const int32_t u = std::max(style.LineUnit, 1);
    for (int n = 0; n < columns->ColumnCount; ++n) {
      TColumnGeometry g;
      CalcColumnGeometry(*columns, pf, n, g);
      // The column's X is taken as an offset from the left edge of the text and, like its width,
      // divided by the scale to get pixels.
      const int32_t left = text.Left + static_cast<int32_t>(g.X / f);
      const int32_t right = left + static_cast<int32_t>(g.Width / f);
      DrawColumnLines(canvas, left, right, top, height, true, false, style);
      // The separator stands halfway across the gap after a column, so the last column gets none.
      if (columns->SeparatorLine && n + 1 < columns->ColumnCount) {
        const int32_t x = right + static_cast<int32_t>(g.Gap / f) / 2;
        canvas.FillRect({x, top, x + u, top + height}, Scheme(style, TPaletteEntry::AutoText));
      }
    }
    return;
  }
  // Short paragraph ends appear in old stretches, and in new ones only when no column settings
  // were passed.
  DrawColumnLines(canvas, text.Left, text.Right, top, height, newLayout, !(newLayout && columnsGiven), style);
}

void DrawEnvelope(platform::TCanvas& canvas, const TRect& page, const TPageSampleStyle& style) {
  if (!style.Envelope) return;
  const TEnvelopeOptions& env = *style.Envelope;
  const int32_t w = page.Width(), h = page.Height();
  const TColor ink = Scheme(style, TPaletteEntry::AutoText);
  // Positions are in ten-thousandths of the page size: a ratio of 5000 on a width of 200 gives
  // 100, plus 1 pixel. The right end is cut at the page edge.
  auto block = [&](int32_t leftRatio, int32_t topRatio, int32_t length, int32_t step, int32_t depth) {
    const int32_t x = page.Left + MulDiv(w, leftRatio, 10000) + 1;
    const int32_t y = page.Top + MulDiv(h, topRatio, 10000) + 1;
    for (int32_t i = 0; i <= depth; i += step) {
      const int32_t right = std::min(x + length, page.Right);
      if (right > x) canvas.FillRect({x, y + i, right, y + i + 1}, ink);
    }
  };
  if (!env.OmitReturnAddress) block(env.RA_Left, env.RA_Top, w / 4, 2, h / 7);
  block(env.DA_Left, env.DA_Top, w / 2, 3, h / 3);
  const int32_t side = (w + h) / 16;
  const int32_t right = page.Right - w / 20;
  const int32_t top = page.Top + h / 20;
  canvas.FillRect({right - side, top, right, top + side}, ink);
}

// Expects alignment already reduced to 0, 1 or 2; other values fall back to the left margin.
void DrawPageNumber(platform::TCanvas& canvas, const TRect& page, const TSampleMargins& m, int32_t marginSumTwips, double f,
                    uint8_t alignment, uint8_t vertical, const TPageSampleStyle& style) {
  int32_t x = page.Left + m.Left;
  if (alignment == 1)
    x = page.Left + m.Left + (page.Width() - static_cast<int32_t>(marginSumTwips / f) - 1) / 2;
  else if (alignment == 2)
    x = page.Right - m.Right - 2;
  // Centres the 3-pixel-high mark within the margin: a margin of 13 leaves 5 pixels above and 5
  // below it.
  const int32_t y = vertical == 0 ? page.Top + (m.Top - 3) / 2 : page.Bottom - (m.Bottom - 3) / 2 - 3;
  canvas.FillRect({x, y, x + 2, y + 3}, Scheme(style, TPaletteEntry::AutoText));
}

void DrawOnePage(platform::TCanvas& canvas, const TRect& page, const TPageFormat& pf, bool swapMargins, uint32_t kind, int scope,
                 const TPageNumberPlacement* pageNumber, uint8_t alignment, const TSectColumns* columns, double f,
                 const TPageSampleStyle& style) {
  canvas.FillRect(page, Scheme(style, TPaletteEntry::PageBackground));
  const int32_t leftTwips = swapMargins ? pf.RightMargin : pf.LeftMargin;
  const int32_t rightTwips = swapMargins ? pf.LeftMargin : pf.RightMargin;
  const TSampleMargins m{static_cast<int32_t>(leftTwips / f), static_cast<int32_t>(rightTwips / f),
                         static_cast<int32_t>(pf.TopMargin / f), static_cast<int32_t>(pf.BottomMargin / f)};
  if (kind & PageSampleKind::Envelope) {
    DrawEnvelope(canvas, page, style);
  } else if (!columns || IsSampleValueDefined(columns->ColumnCount)) {
    const TRect text{page.Left + m.Left, page.Top + m.Top, page.Right - m.Right, page.Bottom - m.Bottom};
    const int32_t a = text.Height();
    const int32_t t = text.Top;
    if (scope == 0) {
      DrawBlock(canvas, text, t, a, true, pf, columns, f, style);
    } else if (scope == 1) {
      DrawBlock(canvas, text, t, a / 5 + 2, false, pf, columns, f, style);
      DrawBlock(canvas, text, t + a / 5 + 4, a * 4 / 5 - 4, true, pf, columns, f, style);
    } else {
      // The offsets leave 2 pixels between stretches. With a text height of 100 the old layout
      // covers 0 to 22, the new one 24 to 76 and the old one again 78 to 100.
      DrawBlock(canvas, text, t, a / 5 + 2, false, pf, columns, f, style);
      DrawBlock(canvas, text, t + a / 5 + 4, a * 3 / 5 - 8, true, pf, columns, f, style);
      DrawBlock(canvas, text, t + a * 4 / 5 - 2, a / 5 + 2, false, pf, columns, f, style);
    }
  }
  if (pageNumber) DrawPageNumber(canvas, page, m, leftTwips + rightTwips, f, alignment, pageNumber->Vertical, style);
  if (kind & PageSampleKind::Frame) {
    const TColor border = Scheme(style, TPaletteEntry::PageBorder);
    canvas.FrameRect(page, border);
    // The shadow lies just outside the page rectangle, shifted one pixel right and down.
    canvas.FillRect({page.Left + 1, page.Bottom, page.Right + 1, page.Bottom + 1}, border);
    canvas.FillRect({page.Right, page.Top + 1, page.Right + 1, page.Bottom + 1}, border);
  }
}

}  // namespace

void DrawPageSample(platform::TCanvas& canvas, const TRect& rect, const TPageFormat& pf, uint32_t kind, int scope,
                    const TPageNumberPlacement* pageNumber, const TSectColumns* columns, const TPageSampleStyle& style) {
  canvas.SaveClip();
  canvas.IntersectClipRect(rect);
  canvas.FillRect(rect, style.Background);
  // If a needed measure is undefined or the page size is not positive, only the background is
  // painted.
  const bool defined = IsSampleValueDefined(pf.PageWidth) && IsSampleValueDefined(pf.PageHeight) && IsSampleValueDefined(pf.LeftMargin) && IsSampleValueDefined(pf.RightMargin) &&
                       IsSampleValueDefined(pf.TopMargin) && IsSampleValueDefined(pf.BottomMargin) && pf.MirrorMargins != static_cast<int8_t>(kUndefined8) &&
                       pf.PageWidth > 0 && pf.PageHeight > 0;
  // The mirror flag is ignored when a column layout is shown.
  const int32_t mirror = defined && !columns && pf.MirrorMargins ? 1 : 0;
  const int32_t availableW = rect.Width() - kSpreadGap * mirror - kBorder;
  const int32_t availableH = rect.Height() - kBorder;
  if (defined && availableW > 0 && availableH > 0) {
    // The larger ratio wins so that both directions fit. A 12240 by 15840 page in 100 by 110
    // pixels gives 122.4 and 144, so the scale is 144 and the page becomes 85 by 110.
    const double f = std::max(static_cast<double>(pf.PageWidth) * (1 + mirror) / availableW, static_cast<double>(pf.PageHeight) / availableH);
    const int32_t w = static_cast<int32_t>(pf.PageWidth / f);
    const int32_t h = static_cast<int32_t>(pf.PageHeight / f);
    const int32_t total = w * (1 + mirror) + kSpreadGap * mirror;
    TRect page{rect.Left + (rect.Width() - total) / 2, rect.Top + (rect.Height() - h) / 2, 0, 0};
    page.Right = page.Left + w;
    page.Bottom = page.Top + h;
    const uint8_t alignment = pageNumber ? pageNumber->Alignment : 0;
    if (mirror) {
      // A left page (margins swapped) and its right neighbour; inside and outside become
      // right and left on the left page, left and right on the right page.
      const uint8_t leftAlign = alignment == 3 ? 2 : alignment == 4 ? 0 : alignment;
      const uint8_t rightAlign = alignment == 3 ? 0 : alignment == 4 ? 2 : alignment;
      DrawOnePage(canvas, page, pf, true, kind, scope, pageNumber, leftAlign, columns, f, style);
      const TRect second{page.Right + kSpreadGap, page.Top, page.Right + kSpreadGap + w, page.Bottom};
      DrawOnePage(canvas, second, pf, false, kind, scope, pageNumber, rightAlign, columns, f, style);
    } else {
      // A single page counts as a right-hand page: inside becomes left and outside becomes right.
      const uint8_t single = alignment == 3 ? 0 : alignment == 4 ? 2 : alignment;
      DrawOnePage(canvas, page, pf, false, kind, scope, pageNumber, single, columns, f, style);
    }
  }
  canvas.RestoreClip();
}

}  // namespace qlx
