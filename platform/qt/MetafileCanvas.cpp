/*
 * Plays drawing records onto a bitmap through a painter, keeping a device context's state of its
 * own. Setters change only that state; each drawing call passes it to the painter through Apply
 * just before painting. Logical coordinates go through the world, page and destination transforms,
 * which MappingChanged combines and which must be refreshed after a change to any of their inputs.
 * Between BeginPath and FillPath or SelectClipPath, line and shape calls collect into one path
 * instead of painting. The clip is held in target pixels, and size limits keep hostile input from
 * costing unbounded time.
 */
#include "platform/qt/MetafileCanvas.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace qlx::platform::metafile {

namespace {

// The lowest byte is red: 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Pens wider than this many target pixels, and shapes whose mapped size is absurd, are
// drawn no wider or not at all: a forged transform must not make one record take minutes.
constexpr double kMaxPenPixels = 4096;
constexpr double kMaxCoordinate = 1e7;
// Every drawing call sets the clip again, so a clip built from thousands of excluded
// rectangles would make each call slow; past this many path elements it is not refined.
constexpr int kMaxClipElements = 4096;

// The finite checks reject NaN and infinity on the origin and size; the edges are then checked
// separately, since two acceptable values can add up to an edge out of range.
bool Reasonable(const QRectF& r) {
  return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width()) && std::isfinite(r.height()) &&
         std::abs(r.left()) < kMaxCoordinate && std::abs(r.top()) < kMaxCoordinate &&
         std::abs(r.right()) < kMaxCoordinate && std::abs(r.bottom()) < kMaxCoordinate;
}

}  // namespace

// The image wraps the target's own rows, so painting lands directly in the bitmap. The target must
// therefore hold 32-bit pixels and outlive the canvas with its memory in place.
TCanvas::TCanvas(TBitmap& target, const QRectF& destination, const QRectF& frame, double pixelsPerMm, bool windowIsFrame)
    : Target_(target),
      Image_(target.Row(0), target.Width(), target.Height(), static_cast<qsizetype>(target.Stride()), QImage::Format_RGB32),
      Destination_(destination),
      Frame_(frame),
      PixelsPerMm_(pixelsPerMm),
      WindowIsFrame_(windowIsFrame) {
  Painter_.begin(&Image_);
  Painter_.setRenderHint(QPainter::Antialiasing, false);
  Painter_.setClipRect(destination);
  MappingChanged();
}

// The painter has to end before the image it paints on is destroyed.
TCanvas::~TCanvas() { Painter_.end(); }

// Maps logical units to device pixels. The metric and English modes have y pointing up, hence the
// negative sy: at 4 pixels per mm, LoMetric gives 0.4 and -0.4. Text mode, or a window extent of
// zero, keeps the scale at 1.
QTransform TCanvas::PageTransform() const {
  const TDcState& s = State_;
  double sx = 1, sy = 1;
  switch (s.MapMode) {
    case TMapMode::Text: break;
    case TMapMode::LoMetric: sx = 0.1 * PixelsPerMm_, sy = -sx; break;
    case TMapMode::HiMetric: sx = 0.01 * PixelsPerMm_, sy = -sx; break;
    case TMapMode::LoEnglish: sx = 0.254 * PixelsPerMm_, sy = -sx; break;
    case TMapMode::HiEnglish: sx = 0.0254 * PixelsPerMm_, sy = -sx; break;
    case TMapMode::Twips: sx = 25.4 / 1440 * PixelsPerMm_, sy = -sx; break;
    case TMapMode::Isotropic:
    case TMapMode::Anisotropic: {
      if (s.WindowExt.width() == 0 || s.WindowExt.height() == 0) break;
      sx = s.ViewportExt.width() / s.WindowExt.width();
      sy = s.ViewportExt.height() / s.WindowExt.height();
      if (s.MapMode == TMapMode::Isotropic) {
        // Equal scales, the smaller one, each keeping its own sign.
        const double m = std::min(std::abs(sx), std::abs(sy));
        // With sx = 2 and sy = -0.5 the result is 0.5 and -0.5.
        sx = std::copysign(m, sx), sy = std::copysign(m, sy);
      }
      break;
    }
  }
  // The toolkit applies the leftmost factor first: subtract the window origin, scale, then add the
  // viewport origin. With window origin 100, scale 0.25 and viewport origin 10, x = 300 becomes
  // 60.
  return QTransform::fromTranslate(-s.WindowOrg.x(), -s.WindowOrg.y()) * QTransform::fromScale(sx, sy) *
         QTransform::fromTranslate(s.ViewportOrg.x(), s.ViewportOrg.y());
}

// Call this after any change to the world transform, the map mode or the window and viewport
// values, as drawing reads only the cached results. When the window serves as the frame, it is
// fitted straight onto the destination and the page transform drops out, so its scale is not
// applied twice.
void TCanvas::MappingChanged() {
  QRectF frame = Frame_;
  if (WindowIsFrame_ && State_.WindowExt.width() != 0 && State_.WindowExt.height() != 0)
    frame = QRectF(State_.WindowOrg, State_.WindowExt);
  const QTransform page = WindowIsFrame_ ? QTransform() : PageTransform();
  QTransform toDestination;
  // An empty frame would divide by zero, so the transform then stays the identity.
  if (frame.width() != 0 && frame.height() != 0)
    toDestination = QTransform::fromTranslate(-frame.left(), -frame.top()) *
                    QTransform::fromScale(Destination_.width() / frame.width(), Destination_.height() / frame.height()) *
                    QTransform::fromTranslate(Destination_.left(), Destination_.top());
  Transform_ = State_.World * page * toDestination;
  DeviceTransform_ = toDestination;
}

// The table never grows here; an index past its end is refused. An object already in the slot is
// replaced.
bool TCanvas::SetObject(size_t index, TObject object) {
  if (index >= Objects_.size()) return false;
  Objects_[index] = std::move(object);
  return true;
}

// Takes the lowest free slot, so the index an object gets depends on the earlier deletions. A full
// table gives false and drops the object.
bool TCanvas::AddObjectToFreeSlot(TObject object) {
  for (auto& slot : Objects_)
    if (!slot) {
      slot = std::move(object);
      return true;
    }
  return false;
}

// Copies the object into the state, so deleting or replacing its slot later does not affect what
// is selected. An empty slot or a bad index leaves the selection as it was.
void TCanvas::SelectObject(size_t index) {
  if (index >= Objects_.size() || !Objects_[index]) return;
  const TObject& object = *Objects_[index];
  if (auto* pen = std::get_if<TPenObject>(&object)) State_.Pen = *pen;
  if (auto* brush = std::get_if<TBrushObject>(&object)) State_.Brush = *brush;
  if (auto* font = std::get_if<TFontObject>(&object)) State_.Font = *font;
}

// Brush style 1 and pen style 5 are the empty ones, which CurrentBrush and CurrentPen turn into no
// fill and no outline.
void TCanvas::SelectStockObject(uint32_t number) {
  switch (number) {
    case 0: State_.Brush = {0, 0, 0xFFFFFF}; break;
    case 1: State_.Brush = {0, 0, 0xC0C0C0}; break;
    case 2: State_.Brush = {0, 0, 0x808080}; break;
    case 3: State_.Brush = {0, 0, 0x404040}; break;
    case 4: State_.Brush = {0, 0, 0x000000}; break;
    case 5: State_.Brush = {1, 0, 0}; break;
    case 6: State_.Pen = {0, 0, false, 0, 0, 0xFFFFFF}; break;
    case 7: State_.Pen = {0, 0, false, 0, 0, 0x000000}; break;
    case 8: State_.Pen = {5, 0, false, 0, 0, 0}; break;
    default: if (number >= 10 && number <= 17) State_.Font = TFontObject{}; break;
  }
}

// Empties the slot but keeps the table's size, so other indices stay valid and AddObjectToFreeSlot
// can use the slot again.
void TCanvas::DeleteObject(size_t index) {
  if (index < Objects_.size()) Objects_[index].reset();
}

void TCanvas::SaveDc() {
  // A state holds a clip path and a font: a forged file of millions of saves must not keep
  // them all. Saves past the cap are counted, so the restores that match them stay paired.
  if (Saved_.size() >= kMaxSavedDcStates) {
    ++UnkeptSaves_;
    return;
  }
  Saved_.push_back(State_);
}

void TCanvas::RestoreDc(int relative) {
  // A negative number counts back from the newest saved state; a positive one is absolute.
  size_t keep;
  if (relative < 0) {
    // Widened before negating, because the smallest int has no positive counterpart.
    size_t back = static_cast<size_t>(-static_cast<int64_t>(relative));
    if (back > Saved_.size() + UnkeptSaves_) return;
    // Restoring to a save that was not kept leaves the state as it is.
    const size_t unkept = std::min(back, UnkeptSaves_);
    // The uncounted saves are the newest, so they are used up first. With 3 kept, 1 unkept and -2
    // asked for, one step goes to the unkept save and one to the kept ones, giving keep = 2.
    UnkeptSaves_ -= unkept;
    back -= unkept;
    if (back == 0) return;
    keep = Saved_.size() - back;
  } else {
    // An absolute number past the kept states names one that was not kept.
    if (relative == 0 || static_cast<size_t>(relative) > Saved_.size()) return;
    UnkeptSaves_ = 0;
    keep = static_cast<size_t>(relative) - 1;
  }
  // The restored state and those saved after it leave the stack, so the same save cannot be
  // restored twice. The mapping values come back with the state, so the cached transforms must be
  // rebuilt.
  State_ = Saved_[keep];
  Saved_.resize(keep);
  MappingChanged();
}

// Needs a current Transform_. The width is in logical units, and the square root of the
// determinant serves as one scale for both axes. A width of 10 at scale 0.5 is 5 pixels.
QPen TCanvas::CurrentPen() const {
  const TPenObject& p = State_.Pen;
  if ((p.Style & 0xF) == 5) return QPen(Qt::NoPen);
  QPen pen(ToQColor(p.Colour));
  const double scale = std::sqrt(std::abs(Transform_.determinant()));
  const double pixels = p.Width * scale;
  // A vanishing scale would ask the toolkit for a width past what it accepts.
  if (pixels < 1.5 || !std::isfinite(pixels) || scale < 1e-3) {
    pen.setWidthF(0);  // one pixel, whatever the transform
    pen.setCosmetic(true);
  } else {
    // The painter scales the pen again, so the capped pixel width is divided back into logical
    // units. At scale 2, a width of 5000 is 10000 pixels, is capped at 4096 and is set as 2048.
    pen.setWidthF(std::min(pixels, kMaxPenPixels) / std::max(scale, 1e-9));
  }
  switch (p.Style & 0xF) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  pen.setCapStyle(p.EndCap == 1 ? Qt::SquareCap : p.EndCap == 2 ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(p.Join == 1 ? Qt::BevelJoin : p.Join == 2 ? Qt::MiterJoin : Qt::RoundJoin);
  return pen;
}

QBrush TCanvas::CurrentBrush() const {
  const TBrushObject& b = State_.Brush;
  if (b.Style == 1) return QBrush(Qt::NoBrush);
  if (b.Style == 2) {
    static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                  Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // The clamp keeps a hatch number from the input inside the table of six patterns.
    return QBrush(ToQColor(b.Colour), kHatches[std::clamp(b.Hatch, 0, 5)]);
  }
  return QBrush(ToQColor(b.Colour));
}

// Every painting call goes through here first, so whatever an earlier call left in the painter,
// such as a text rotation or a missing brush, does not carry over.
void TCanvas::Apply() {
  Painter_.setTransform(Transform_);
  Painter_.setPen(CurrentPen());
  Painter_.setBrush(CurrentBrush());
  Painter_.setBackground(QBrush(ToQColor(State_.BackColour)));
  Painter_.setBackgroundMode(State_.OpaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
  // The stored clip is in target pixels, so it is set without the logical transform.
  Painter_.resetTransform();
  if (State_.Clip) {
    QPainterPath area;
    area.addRect(Destination_);
    // The stored clip may reach beyond the destination, so it is cut to it each time; nothing is
    // painted outside.
    Painter_.setClipPath(State_.Clip->intersected(area));
  } else {
    Painter_.setClipRect(Destination_);
  }
  Painter_.setTransform(Transform_);
}

// The bounds are tested after mapping, in target pixels. Callers handle the path bracket
// themselves, as this always paints.
void TCanvas::DrawShape(const QPainterPath& path, bool fill) {
  if (!Reasonable(Transform_.mapRect(path.boundingRect()))) return;
  Apply();
  if (!fill) Painter_.setBrush(Qt::NoBrush);
  Painter_.drawPath(path);
}

void TCanvas::MoveTo(QPointF p) {
  State_.Position = p;
  if (InPathBracket_) Path_.moveTo(p);
}

void TCanvas::LineTo(QPointF p) {
  if (InPathBracket_) {
    // An empty path would start its line at (0, 0), so it is first moved to the current position.
    if (Path_.elementCount() == 0) Path_.moveTo(State_.Position);
    Path_.lineTo(p);
  } else {
    QPainterPath path(State_.Position);
    path.lineTo(p);
    DrawShape(path, false);
  }
  State_.Position = p;
}

// When it starts at the current position, each point adds a segment and the last one becomes the
// new position. Otherwise the first point is only the start, so 3 points give 2 segments, and the
// position stays.
void TCanvas::Polyline(const QPolygonF& points, bool fromCurrent) {
  if (points.isEmpty()) return;
  QPainterPath path(fromCurrent ? State_.Position : points.front());
  if (InPathBracket_) {
    if (!fromCurrent) Path_.moveTo(points.front());
    else if (Path_.elementCount() == 0) Path_.moveTo(State_.Position);
  }
  for (int i = fromCurrent ? 0 : 1; i < points.size(); ++i) {
    path.lineTo(points[i]);
    if (InPathBracket_) Path_.lineTo(points[i]);
  }
  if (fromCurrent) State_.Position = points.back();
  if (!InPathBracket_) DrawShape(path, false);
}

void TCanvas::PolyBezier(const QPolygonF& points, bool fromCurrent) {
  if (points.isEmpty()) return;
  QPointF start = fromCurrent ? State_.Position : points.front();
  QPainterPath path(start);
  if (InPathBracket_ && (!fromCurrent || Path_.elementCount() == 0)) Path_.moveTo(start);
  // Each curve takes three points: two controls and an end. Without the current position, 7 points
  // give a start and two curves; an incomplete group at the end is ignored.
  for (int i = fromCurrent ? 0 : 1; i + 2 < points.size(); i += 3) {
    path.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (InPathBracket_) Path_.cubicTo(points[i], points[i + 1], points[i + 2]);
  }
  if (fromCurrent) State_.Position = path.currentPosition();
  if (!InPathBracket_) DrawShape(path, false);
}

// All polygons share one path, so the fill rule works across them: under the odd-even rule, a
// square inside another leaves a hole.
void TCanvas::Polygons(const std::vector<QPolygonF>& polygons) {
  QPainterPath path;
  path.setFillRule(State_.Winding ? Qt::WindingFill : Qt::OddEvenFill);
  for (const QPolygonF& polygon : polygons) {
    if (polygon.isEmpty()) continue;
    path.addPolygon(polygon);
    path.closeSubpath();
  }
  if (InPathBracket_) {
    Path_.addPath(path);
    return;
  }
  DrawShape(path, true);
}

void TCanvas::Polylines(const std::vector<QPolygonF>& lines) {
  for (const QPolygonF& line : lines) Polyline(line, false);
}

void TCanvas::Rectangle(const QRectF& r) {
  QPainterPath path;
  path.addRect(r.normalized());
  if (InPathBracket_) return Path_.addPath(path);
  DrawShape(path, true);
}

void TCanvas::RoundRect(const QRectF& r, QSizeF corner) {
  QPainterPath path;
  // The corner gives the full width and height of the rounding ellipse, while the toolkit takes
  // radii: 20 by 10 becomes 10 and 5.
  path.addRoundedRect(r.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
  if (InPathBracket_) return Path_.addPath(path);
  DrawShape(path, true);
}

void TCanvas::Ellipse(const QRectF& r) {
  QPainterPath path;
  path.addEllipse(r.normalized());
  if (InPathBracket_) return Path_.addPath(path);
  DrawShape(path, true);
}

void TCanvas::Arc(const QRectF& box, QPointF start, QPointF end, TArcKind kind) {
  const QRectF r = box.normalized();
  const QPointF centre = r.center();
  const double rx = r.width() / 2, ry = r.height() / 2;
  // A flat box would divide by zero in the angle below.
  if (rx <= 0 || ry <= 0) return;
  // The toolkit measures angles on the ellipse's parameter, the format along radials, and
  // counts them with y pointing up.
  auto angle = [&](QPointF p) {
    // Dividing by the radii turns the ellipse into a circle. The point straight above the centre
    // gives 90 degrees.
    return std::atan2(-(p.y() - centre.y()) / ry, (p.x() - centre.x()) / rx) * 180 / M_PI;
  };
  const double from = angle(start);
  // The sweep runs counterclockwise and is made positive: from 0 to -90 degrees it becomes 270.
  // Equal start and end points give 360, the whole ellipse.
  double sweep = angle(end) - from;
  while (sweep <= 0) sweep += 360;
  QPainterPath path;
  if (kind == TArcKind::Pie) {
    // Starting at the centre makes arcTo draw the first radius, and closing the path draws the
    // second. For a chord, closing joins the two ends of the arc.
    path.moveTo(centre);
  } else {
    path.arcMoveTo(r, from);
  }
  path.arcTo(r, from, sweep);
  if (kind != TArcKind::Arc) path.closeSubpath();
  if (InPathBracket_) return Path_.addPath(path);
  DrawShape(path, kind != TArcKind::Arc);
}

// Paints at once with the given colour, even inside a path bracket, and uses neither the selected
// pen nor the brush.
void TCanvas::FillRect(const QRectF& r, TColor colour) {
  if (!Reasonable(Transform_.mapRect(r))) return;
  Apply();
  Painter_.fillRect(r.normalized(), ToQColor(colour));
}

void TCanvas::Text(QPointF reference, const String& text, const std::optional<QRectF>& opaque) {
  // Fonts need the application; a metafile played without one (a fuzzer) draws no text.
  if (!QGuiApplication::instance() || text.empty()) return;
  if (opaque) FillRect(*opaque, State_.BackColour);
  const TFontObject& f = State_.Font;
  // Text is drawn upright in target pixels whatever the axes' directions, as the system
  // draws it: only the reference point and the height go through the transform.
  const QPointF at = Transform_.map(reference);
  // This is the length of a logical unit along y after mapping, so rotation does not change the
  // text size.
  const double scaleY = std::hypot(Transform_.m21(), Transform_.m22());
  const double height = std::clamp(std::abs(f.Height == 0 ? 12.0 : f.Height) * scaleY, 1.0, 2000.0);
  if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::abs(at.x()) > kMaxCoordinate || std::abs(at.y()) > kMaxCoordinate) return;
  QFont font(QString::fromUtf16(f.Face.data(), static_cast<qsizetype>(f.Face.size())));
  // A positive height is the cell height, of which the em is about 7/8 in common faces.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(f.Height > 0 ? height * 0.875 : height))));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(f.Weight == 0 ? 400 : f.Weight, 100, 900)));
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  font.setStrikeOut(f.StrikeOut);
  Apply();
  Painter_.resetTransform();
  Painter_.setFont(font);
  Painter_.setPen(ToQColor(State_.TextColour));
  const QString string = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetricsF metrics(font);
  const double width = metrics.horizontalAdvance(string);
  const int align = State_.TextAlign;
  // The painter wants the left end of the baseline, so the alignment bits become offsets from the
  // reference point. Centred text 40 wide, aligned at the top with an ascent of 9, starts at (-20,
  // 9).
  double dx = (align & 6) == 6 ? -width / 2 : (align & 6) == 2 ? -width : 0;
  double dy = (align & 24) == 24 ? 0 : (align & 8) ? -metrics.descent() : metrics.ascent();
  Painter_.translate(at);
  // Escapement counts tenths of a degree counterclockwise, while the painter turns clockwise: 900
  // becomes -90, and the text runs upwards.
  if (f.Escapement != 0) Painter_.rotate(-f.Escapement / 10.0);
  Painter_.drawText(QPointF(dx, dy), string);
}

void TCanvas::Image(const TBitmap& bitmap, const QRectF& destination, const QRectF& source) {
  if (bitmap.IsEmpty() || !Reasonable(Transform_.mapRect(destination))) return;
  // Converted in a local bitmap, since the image below reads 32-bit rows. That image uses the
  // bitmap's memory, so wide has to live until the drawing is done.
  TBitmap wide = bitmap;
  if (!wide.ConvertTo(32)) return;
  QImage image(wide.Row(0), wide.Width(), wide.Height(), static_cast<qsizetype>(wide.Stride()), QImage::Format_RGB32);
  const bool flipX = destination.width() < 0, flipY = destination.height() < 0;
  if (flipX || flipY) image = image.mirrored(flipX, flipY);
  Apply();
  Painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  Painter_.drawImage(destination.normalized(), image, source);
}

void TCanvas::IntersectClip(const QRectF& r) {
  QPainterPath rect;
  // Mapped as a polygon, because a rotated rectangle is no longer upright. The result is in target
  // pixels, so later mapping changes do not move the clip.
  rect.addPolygon(Transform_.map(QPolygonF(r.normalized())));
  rect.closeSubpath();
  QPainterPath clip = State_.Clip ? State_.Clip->intersected(rect) : rect;
  if (clip.elementCount() <= kMaxClipElements) State_.Clip = std::move(clip);
}

// With no clip set, the rectangle is cut out of the whole destination. If the result has too many
// elements, the previous clip stays in force.
void TCanvas::ExcludeClip(const QRectF& r) {
  QPainterPath rect;
  rect.addPolygon(Transform_.map(QPolygonF(r.normalized())));
  rect.closeSubpath();
  QPainterPath all;
  all.addRect(Destination_);
  QPainterPath clip = (State_.Clip ? *State_.Clip : all).subtracted(rect);
  if (clip.elementCount() <= kMaxClipElements) State_.Clip = std::move(clip);
}

void TCanvas::ResetClip() { State_.Clip.reset(); }

// Expects the area in target pixels. Mode 1 intersects and mode 4 subtracts; with no clip set, the
// whole destination is the starting area.
void TCanvas::Combine(const QPainterPath& area, int mode) {
  QPainterPath all;
  all.addRect(Destination_);
  const QPainterPath current = State_.Clip ? *State_.Clip : all;
  QPainterPath clip;
  switch (mode) {
    case 1: clip = current.intersected(area); break;
    case 2:
    case 3: clip = current.united(area); break;
    case 4: clip = current.subtracted(area); break;
    default: clip = area; break;
  }
  if (clip.elementCount() <= kMaxClipElements) State_.Clip = std::move(clip);
}

void TCanvas::CombineClip(const std::vector<QRectF>& deviceRects, int mode) {
  QPainterPath area;
  for (const QRectF& r : deviceRects) {
    // A rectangle adds five elements, so this stops after about 820 of them, before simplified has
    // to work through a huge path.
    if (area.elementCount() > kMaxClipElements) break;
    // These rectangles are in device units, so the world and page transforms must not be applied
    // to them.
    area.addPolygon(DeviceTransform_.map(QPolygonF(r.normalized())));
    area.closeSubpath();
  }
  Combine(area.simplified(), mode);
}

// Ends the bracket and empties the collected path even when the path is then rejected. The path is
// in logical units until it is mapped here.
void TCanvas::SelectClipPath(int mode) {
  InPathBracket_ = false;
  QPainterPath path = Path_;
  Path_ = QPainterPath();
  path.setFillRule(State_.Winding ? Qt::WindingFill : Qt::OddEvenFill);
  if (!Reasonable(Transform_.mapRect(path.boundingRect())) || path.elementCount() > kMaxClipElements) return;
  Combine(Transform_.map(path), mode);
}

// Fills one logical unit, not one target pixel: at a scale of 3 it covers 3 by 3 pixels.
void TCanvas::SetPixel(QPointF p, TColor colour) { FillRect(QRectF(p, QSizeF(1, 1)), colour); }

// Discards whatever an earlier bracket collected. The bracket is not part of the saved state, so
// RestoreDc does not end it.
void TCanvas::BeginPath() {
  InPathBracket_ = true;
  Path_ = QPainterPath();
}

void TCanvas::CloseFigure() {
  if (InPathBracket_) Path_.closeSubpath();
}

// The path is used up even if its bounds are rejected. The fill rule is the one in force now, not
// the one at BeginPath.
void TCanvas::FillPath(bool stroke, bool fill) {
  InPathBracket_ = false;
  QPainterPath path = Path_;
  path.setFillRule(State_.Winding ? Qt::WindingFill : Qt::OddEvenFill);
  Path_ = QPainterPath();
  if (!Reasonable(Transform_.mapRect(path.boundingRect()))) return;
  Apply();
  // Apply has just set the selected pen and brush, so the unwanted ones must be switched off after
  // it.
  if (!stroke) Painter_.setPen(Qt::NoPen);
  if (!fill) Painter_.setBrush(Qt::NoBrush);
  Painter_.drawPath(path);
}

}  // namespace qlx::platform::metafile
