#include "engine/layout/shapes/ShapeLayoutSource.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/shapes/FloatingShapes.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/units/IntMath.h"

#include <algorithm>

namespace qlx {

namespace {

// Crop properties: fractions of the picture in 1/65536, as drawing properties carry them.
constexpr int32_t kCropFromTop = 256;
constexpr int32_t kCropFromBottom = 257;
constexpr int32_t kCropFromLeft = 258;
constexpr int32_t kCropFromRight = 259;
constexpr int32_t kWhole = 65536;

int32_t CropOf(const TShapeProps& props, int32_t key) {
  const int32_t v = props.GetProp(key);
  // A negative crop adds a margin elsewhere; here only what is cut away counts.
  return v == kPropNone ? 0 : std::clamp(v, 0, kWhole);
}

int32_t ParField(const TPar& par, TParProp prop) {
  const int32_t v = GetParFormatField(par.Format, prop);
  return v == kUndefined32 ? 0 : v;
}

bool FloatingOf(const TShape* shape) { return shape && !shape->Deleted && shape->Props.IsFloating(); }

// A picture's crop comes either as drawing properties (fractions) or, from a picture's own
// description in a file, in twips of its natural size; the properties win when both are there.
int32_t TwipsCropFraction(int32_t twips, int32_t natural) {
  if (twips <= 0 || natural <= 0) return 0;
  return static_cast<int32_t>(std::min<int64_t>(kWhole, int64_t{twips} * kWhole / natural));
}

}  // namespace

TRect ShapeCropFractions(const TShape& shape) {
  const TShapeProps& p = shape.Props;
  const auto side = [&](int32_t key, int32_t twips, int32_t natural) {
    return p.GetProp(key) != kPropNone ? CropOf(p, key) : TwipsCropFraction(twips, natural);
  };
  TRect r{side(kCropFromLeft, shape.Crop.Left, p.NaturalWidth), side(kCropFromTop, shape.Crop.Top, p.NaturalHeight),
          kWhole - side(kCropFromRight, shape.Crop.Right, p.NaturalWidth),
          kWhole - side(kCropFromBottom, shape.Crop.Bottom, p.NaturalHeight)};
  // Crops that leave nothing show the whole picture rather than none of it.
  if (r.Right <= r.Left || r.Bottom <= r.Top) r = {0, 0, kWhole, kWhole};
  return r;
}

TSize ShapeDisplaySize(const TShape& shape) {
  // Sizes come from files: worked out wide and kept to what a page could ever show.
  const auto side = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, kMaxShapeSide)); };
  const TRect& f = shape.Props.FloatRect;
  if (shape.Props.IsFloating() && f.Left != kPropNone && f.Top != kPropNone && f.Right != kPropNone &&
      f.Bottom != kPropNone)
    return {side(int64_t{f.Right} - f.Left), side(int64_t{f.Bottom} - f.Top)};
  int32_t sx = 100, sy = 100;
  shape.GetScale(sx, sy);
  const TRect crop = ShapeCropFractions(shape);
  const int64_t w = int64_t{std::max(0, shape.Props.NaturalWidth)} * crop.Width() / kWhole;
  const int64_t h = int64_t{std::max(0, shape.Props.NaturalHeight)} * crop.Height() / kWhole;
  return {side(w * std::max(0, sx) / 100), side(h * std::max(0, sy) / 100)};
}

// --- floating shapes ---

bool TDocFloatingShapes::DraftView() const { return Doc.ViewMode != 0; }

bool TDocFloatingShapes::HasShapes() const {
  // Handles are given in order from 1, so every live shape is met on the way; a long run of
  // freed handles ends the walk all the same.
  int32_t seen = 0;
  int32_t misses = 0;
  for (TObjHandle handle = 1; seen < Doc.ShapeCount() && misses < 0x10000; ++handle) {
    const TShape* shape = Doc.ShapeOf(handle);
    if (!shape) {
      ++misses;
      continue;
    }
    misses = 0;
    ++seen;
    // Anchors are recorded when a paragraph is first laid out, which may come after this
    // question: any floating shape counts.
    if (FloatingOf(shape)) return true;
  }
  return false;
}

std::vector<int32_t> TDocFloatingShapes::AnchoredIn(const TPar& par, int32_t start, int32_t count) {
  std::vector<int32_t> out;
  for (TObjHandle handle : par.Shapes) {
    const TShape* shape = Doc.ShapeOf(handle);
    if (!FloatingOf(shape) || shape->AnchorPar != &par) continue;
    if (shape->AnchorOffset >= start && shape->AnchorOffset < start + std::max(count, 1)) out.push_back(handle);
  }
  return out;
}

TRect TDocFloatingShapes::Place(int32_t shape, const TPage& page, int32_t paragraphTop, int32_t columnLeft) {
  TShapeAnchorFrame frame;
  frame.ParagraphTop = paragraphTop;
  frame.ColumnLeft = columnLeft;
  if (const TSection* s = page.Section) frame.ColumnWidth = s->PageFormat.TextWidth;
  return PlaceInFrame(shape, page, frame);
}

TPlacementFrame PlacementFrameOf(TDoc& doc, const TShape& shape, const TPage& page, const TShapeAnchorFrame& at) {
  const TSection* section = page.Section ? page.Section : doc.GetPageFormatSection(0);
  const auto& sections = doc.SectionsInOrder();
  TPlacementFrame f;
  f.PageWidth = page.Width();
  f.PageHeight = page.Height();
  f.PageIndex = page.PageIndex;
  if (section) {
    f.LeftMargin = section->PageFormat.LeftMargin;
    f.RightMargin = section->PageFormat.RightMargin;
    f.TopMargin = section->PageFormat.TopMargin;
    f.BottomMargin = section->PageFormat.BottomMargin;
  }
  // Mirrored margins are a setting of the whole document, kept with its first section.
  f.MirrorMargins = !sections.empty() && sections.front()->PageFormat.MirrorMargins != 0;
  f.BodyTop = page.GetBodyTop();
  f.BodyBottomMargin = page.GetBodyBottom();
  f.Area = at.Area != BoxArea::HeaderFooter ? TAnchorArea::Body : at.InFooter ? TAnchorArea::Footer : TAnchorArea::Header;
  f.InTable = at.InTable;
  f.View = doc.ViewMode == 0 ? TLayoutView::PrintLayout : doc.ViewMode == 1 ? TLayoutView::Draft : TLayoutView::DraftWrapped;
  f.ColumnWidth = at.ColumnWidth;
  if (shape.AnchorPar) {
    f.ParLeftIndent = ParField(*shape.AnchorPar, TParProp::LeftIndent);
    f.ParRightIndent = ParField(*shape.AnchorPar, TParProp::RightIndent);
  }
  // The anchor box's offsets and insets are folded into the column's left and the
  // paragraph's top, which layout hands in already in page coordinates.
  f.BoxOffset = {at.ColumnLeft, 0};
  f.AnchorLineTop = at.ParagraphTop;
  return f;
}

TRect TDocFloatingShapes::PlaceInFrame(int32_t handle, const TPage& page, const TShapeAnchorFrame& at) {
  TShape* shape = Doc.ShapeOf(handle);
  if (!shape) return {};
  const TPlacementFrame f = PlacementFrameOf(Doc, *shape, page, at);
  TRect stored = shape->Props.FloatRect;
  const TSize size = ShapeDisplaySize(*shape);
  if (stored.Left == kPropNone || stored.Top == kPropNone || stored.Right == kPropNone || stored.Bottom == kPropNone)
    stored = {0, 0, size.Width, size.Height};
  const TPlacement placement = CalcPlacedRect(stored, f, shape->Props);
  TRect r = placement.Rect;
  // Keep the shape on the page as far as its size allows, as layout keeps it.
  const int32_t w = r.Width(), h = r.Height();
  r.Left = std::clamp(r.Left, 0, std::max(0, page.Width() - w));
  r.Right = r.Left + w;
  r.Top = std::clamp(r.Top, 0, std::max(0, page.Height() - h));
  r.Bottom = r.Top + h;
  if (r.Width() != shape->PlacedRect.Width() || r.Height() != shape->PlacedRect.Height()) shape->InvalidateWrapRects();
  shape->PlacedRect = r;
  shape->DraftAlignment = placement.DraftAlignment;
  return r;
}

bool TDocFloatingShapes::WrapsText(int32_t handle) const {
  const TShape* shape = Doc.ShapeOf(handle);
  if (!FloatingOf(shape)) return false;
  if (shape->Props.GetProp(ShapeProp::BehindDocument) > 0) return false;
  return shape->GetWrapKind(DraftView()) != TPlacementKind::None;
}

void TDocFloatingShapes::AddExclusions(int32_t handle, const TRect& placed, int32_t boxWidth, std::vector<TRect>& out) {
  TShape* shape = Doc.ShapeOf(handle);
  if (!FloatingOf(shape)) return;
  const TPlacementKind kind = shape->GetWrapKind(DraftView());
  // The bands of a polygon depend only on the shape's size, so they are kept with it.
  std::vector<TRect> cache = shape->CachedWrapRects();
  const bool wasCached = shape->HasCachedWrapRects();
  TFloatingExclusions exclusions;
  exclusions.AddShape(shape->Props, kind, placed, boxWidth, &cache);
  if (!wasCached && !cache.empty()) shape->SetCachedWrapRects(std::move(cache));
  out.insert(out.end(), exclusions.All().begin(), exclusions.All().end());
}

std::unique_ptr<IFloatingShapes> MakeDocFloatingShapes(TDoc& doc) { return std::make_unique<TDocFloatingShapes>(doc); }

bool FindShapePlacement(TDoc& doc, int32_t shape, TRect& placed, TPlacementFrame& frame) {
  const TShape* found = doc.ShapeOf(shape);
  if (!found) return false;
  for (TPage* page : DocLayout(doc).Pages) {
    if (!page) continue;
    for (const TPlacedShape& s : page->Shapes)
      if (s.Shape == shape) {
        placed = s.Rect;
        frame = PlacementFrameOf(doc, *found, *page, s.Frame);
        return true;
      }
  }
  return false;
}

}  // namespace qlx
