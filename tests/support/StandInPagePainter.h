// Test and benchmark tool: a page painter for the view painter until the real one is wired
// in. It draws every line of the page tree with the line painter at its box's place and a
// thin grey frame around each table cell, and nothing else (no borders, shading, pictures).
#pragma once

#include "engine/layout/pagination/Box.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/painting/LinePainter.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/Doc.h"
#include "platform/Canvas.h"

namespace qlx::test {

class TStandInPagePainter final : public IPagePainting {
 public:
  explicit TStandInPagePainter(TFontManager& fonts) : Fonts(fonts) {}

  int32_t Pages = 0;  // pages painted so far

  void PaintPage(TPage& page, platform::TCanvas& canvas, TPoint origin, const TCompoundFragment*) override {
    ++Pages;
    PaintBox(page, canvas, origin);
  }

 private:
  void PaintBox(TBox& box, platform::TCanvas& canvas, TPoint at) {
    if (box.Has(BoxFlag::HiddenCell)) return;
    if (box.Kind == TBoxKind::Cell)
      canvas.FrameRect({at.X, at.Y, at.X + box.DeviceBounds.Width(), at.Y + box.DeviceBounds.Height()}, 0xB0B0B0);
    TDoc* doc = box.Doc;
    TLinePaintTarget target;
    target.Canvas = &canvas;
    target.Zoom = doc ? doc->Zoom() : 100;
    // Lines wholly outside the clip are skipped: a scroll repaints only a strip.
    const TRect clip = canvas.ClipRegion().Bounds();
    for (TLine* line : box.Lines) {
      if (!line || !doc) continue;
      const int32_t top = at.Y + doc->TwipsToPixelsY(line->Top);
      if (top >= clip.Bottom || top + line->GetPixelHeight() + 4 <= clip.Top) continue;
      PaintLine(*line, Fonts, target, at.X + box.DeviceInsets.Left, top, PaintPass::All, {});
    }
    for (TBox* child : box.Children)
      PaintBox(*child, canvas, {at.X + child->DeviceBounds.Left, at.Y + child->DeviceBounds.Top});
  }

  TFontManager& Fonts;
};

}  // namespace qlx::test
