#include "engine/layout/shapes/ShapePainter.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/painting/LinePainter.h"
#include "engine/layout/shapes/ShapeLayoutSource.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/FloatingShapes.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/units/IntMath.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Metafile.h"
#include "platform/Surface.h"

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

constexpr TColor kSelectionColour = 0x000000;
constexpr int32_t kHandleSizeAt96 = 8;
constexpr int64_t kSmoothPixels = 4 << 20;

int32_t Scale(int32_t twips, int32_t dpi, int32_t zoom) {
  return static_cast<int32_t>(DivRoundHalfUp(static_cast<int64_t>(twips) * dpi * zoom, 144000));
}

// Half way to white: pictures of a layer outside the active area.
platform::TPixel Lighten(platform::TPixel p) {
  const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return ((r + 255) / 2) << 16 | ((g + 255) / 2) << 8 | (b + 255) / 2;
}

bool BitmapToSurface(const platform::TBitmap& bitmap, platform::TSurface& out, bool faded) {
  if (bitmap.IsEmpty() || !out.Allocate(bitmap.Width(), bitmap.Height())) return false;
  const std::vector<platform::TRgb> rgb = bitmap.ToRgb32();
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    platform::TPixel* row = out.Row(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      platform::TPixel p = rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.Width()) + static_cast<std::size_t>(x)] & 0xFFFFFF;
      if (bitmap.Transparent && p == (bitmap.TransparentColor & 0xFFFFFF)) p = 0xFFFFFF;
      row[x] = faded ? Lighten(p) : p;
    }
  }
  return true;
}

// A horizontal rule is a bar in its fill colour, black unless it has one.
void PaintRule(const TShape& shape, platform::TCanvas& canvas, const TRect& bar, bool faded) {
  const int32_t fill = shape.Props.GetProp(ShapeProp::FillColor);
  const TColor colour = shape.Props.HasProp(ShapeProp::FillColor) && fill != kPropNone ? static_cast<TColor>(fill) & 0xFFFFFF : 0;
  canvas.FillRect(bar, faded ? Lighten(colour) : colour);
}

bool OnLayer(const TPlacedShape& s, TShapePaintLayer layer) {
  return (s.Area == BoxArea::HeaderFooter) == (layer == TShapePaintLayer::HeaderFooter);
}

bool BehindText(const TShape& shape) {
  return shape.Props.GetProp(ShapeProp::BehindDocument) > 0;
}

}  // namespace

int32_t TwipsToTargetX(int32_t twips, const TShapePaintTarget& t) { return Scale(twips, t.DpiX, t.Zoom); }
int32_t TwipsToTargetY(int32_t twips, const TShapePaintTarget& t) { return Scale(twips, t.DpiY, t.Zoom); }

void PaintShapePicture(TShape& shape, platform::TCanvas& canvas, const TRect& destination, bool faded) {
  if (destination.Width() <= 0 || destination.Height() <= 0) return;
  if (shape.IsHorizontalRule()) {
    PaintRule(shape, canvas, destination, faded);
    return;
  }
  TDocGraphic& graphic = shape.Graphic();
  if (!graphic.HasData() || !graphic.Load()) return;
  platform::TSurface source;
  bool ready = false;
  // A picture shown larger than this is resampled by nearest pixel over the visible part
  // only, so a huge picture at a high zoom or on a printer costs what shows of it.
  const int64_t area = int64_t{destination.Width()} * destination.Height();
  const bool large = area > kSmoothPixels;
  if (graphic.Kind() == TPictureKind::Metafile) {
    // A metafile plays at the size it is shown at, so it stays sharp at every zoom; a large
    // one plays at a size within the limit and is stretched from there.
    TSize size{destination.Width(), destination.Height()};
    if (large) {
      const double f = std::sqrt(static_cast<double>(kSmoothPixels) / static_cast<double>(area));
      size = {std::max(1, static_cast<int32_t>(size.Width * f)), std::max(1, static_cast<int32_t>(size.Height * f))};
    }
    platform::TBitmap played;
    if (played.Create(size.Width, size.Height, 24)) {
      for (int32_t y = 0; y < played.Height(); ++y)
        std::fill(played.Row(y), played.Row(y) + played.Stride(), uint8_t{0xFF});
      if (platform::PlayMetafile(graphic.LoadedMetafile(), played, {0, 0, played.Width(), played.Height()}))
        ready = BitmapToSurface(played, source, faded);
    }
  } else if (const platform::TBitmap* bitmap = graphic.LoadedBitmap()) {
    ready = BitmapToSurface(*bitmap, source, faded);
  }
  if (ready) {
    // Only the part left by the crops shows, stretched over the destination.
    const TRect crop = ShapeCropFractions(shape);
    const bool metafile = graphic.Kind() == TPictureKind::Metafile;
    const TRect part = metafile ? source.Bounds()
                                : TRect{MulDiv(source.Width(), crop.Left, 65536), MulDiv(source.Height(), crop.Top, 65536),
                                        MulDiv(source.Width(), crop.Right, 65536), MulDiv(source.Height(), crop.Bottom, 65536)};
    if (part.Width() > 0 && part.Height() > 0) {
      if (part.Width() == destination.Width() && part.Height() == destination.Height())
        canvas.CopyFrom(destination, source, {part.Left, part.Top});
      else
        canvas.StretchFrom(destination, source, part, large ? platform::TStretchMode::Plain : platform::TStretchMode::Smooth);
    }
  }
  // Counts the draw and keeps the decoded pictures within the memory budget.
  graphic.NoteDrawn();
}

void PaintResizeHandles(platform::TCanvas& canvas, const TRect& view, int32_t handleSize, TColor colour) {
  canvas.FrameRect(view, colour);
  for (const TResizeHandle& h : GetResizeHandles(view, handleSize)) {
    canvas.FillRect(h.Square, 0xFFFFFF);
    canvas.FrameRect(h.Square, colour);
  }
}

void PaintPageShapes(const TPage& page, TShapePaintLayer layer, TShapePaintPass pass, const TShapePaintTarget& target,
                     int32_t x, int32_t y, bool dimmed, const std::vector<TObjHandle>& selected) {
  if (!target.Canvas || !page.Doc) return;
  TDoc& doc = *page.Doc;
  std::vector<std::pair<TShape*, TRect>> shapes;
  for (const TPlacedShape& s : page.Shapes) {
    TShape* shape = doc.ShapeOf(s.Shape);
    if (!shape || shape->Deleted || !OnLayer(s, layer)) continue;
    shapes.emplace_back(shape, s.Rect);
  }
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](const auto& a, const auto& b) { return a.first->Props.ZOrder < b.first->Props.ZOrder; });
  for (auto& [shape, rect] : shapes) {
    const TRect device{x + TwipsToTargetX(rect.Left, target), y + TwipsToTargetY(rect.Top, target),
                       x + TwipsToTargetX(rect.Right, target), y + TwipsToTargetY(rect.Bottom, target)};
    switch (pass) {
      case TShapePaintPass::BehindText:
      case TShapePaintPass::InFrontOfText:
        if (BehindText(*shape) == (pass == TShapePaintPass::BehindText))
          PaintShapePicture(*shape, *target.Canvas, device, dimmed);
        break;
      case TShapePaintPass::SelectionFrames: {
        const bool isSelected = std::find(selected.begin(), selected.end(), doc.HandleOf(shape)) != selected.end();
        shape->DrawnSelected = isSelected && target.Screen;
        if (shape->DrawnSelected)
          PaintResizeHandles(*target.Canvas, device, std::max(1, MulDiv(kHandleSizeAt96, target.DpiX, 96)),
                             kSelectionColour);
        break;
      }
    }
  }
}

void PaintInlineObject(const TPar& par, int32_t handle, int32_t left, int32_t right, int32_t baseline,
                       const TLinePaintTarget& target, bool dimmed) {
  TDoc* doc = par.Doc();
  TShape* shape = doc ? doc->ShapeOf(handle) : nullptr;
  if (!shape || !target.Canvas || right <= left) return;
  if (shape->IsHorizontalRule()) {
    // The rule's cell stands on the baseline; the bar lies 50 twips below the cell's top.
    const int32_t cell = Scale(std::clamp(shape->Props.NaturalHeight, 0, kMaxShapeSide), target.DpiY, target.Zoom);
    int32_t height = shape->Props.GetProp(ShapeProp::HeightHR);
    if (height == kPropNone || height < 2 || height > kMaxShapeSide) height = 30;
    const int32_t top = baseline - cell + Scale(50, target.DpiY, target.Zoom);
    PaintRule(*shape, *target.Canvas, {left, top, right, top + std::max(1, Scale(height, target.DpiY, target.Zoom))}, dimmed);
    return;
  }
  // The cell is as wide as the picture; its height follows from the shape's size, or for a
  // picture bullet from the label's scale of its natural size, as the line formatter measured it.
  const TSize size = ShapeDisplaySize(*shape);
  int32_t heightTwips = size.Height;
  if (par.LabelOwner() && par.LabelPictureScale > 0)
    heightTwips = static_cast<int32_t>(std::min<int64_t>(
        int64_t{std::max(0, shape->Props.NaturalHeight)} * par.LabelPictureScale / 100, kMaxShapeSide));
  const int32_t height = Scale(heightTwips, target.DpiY, target.Zoom);
  PaintShapePicture(*shape, *target.Canvas, {left, baseline - height, right, baseline}, dimmed);
}

}  // namespace qlx
