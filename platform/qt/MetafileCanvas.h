// What the EMF and WMF players share: the device context they replay into (objects, pens,
// brushes, fonts, mapping, world transform, current position, path and saved states) over
// a painter on the target bitmap. The players decode and check records; the canvas draws.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <optional>
#include <variant>
#include <vector>

namespace qlx::platform::metafile {

struct TPenObject {
  int Style = 0;  // PS_* low bits
  double Width = 0;
  bool Geometric = false;
  int EndCap = 0, Join = 0;
  TColor Colour = 0;
};
struct TBrushObject {
  int Style = 0;  // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2
  int Hatch = 0;
  TColor Colour = 0;
};
struct TFontObject {
  int Height = 0;
  int Escapement = 0;
  int Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  String Face;
};
// Palettes, regions and pattern brushes occupy a slot but draw nothing.
struct TOtherObject {};
using TObject = std::variant<TPenObject, TBrushObject, TFontObject, TOtherObject>;

enum class TMapMode { Text = 1, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic };

// The selected objects and the mapping, as SaveDC keeps them.
struct TDcState {
  TPenObject Pen{0, 0, false, 0, 0, 0};
  TBrushObject Brush{0, 0, 0xFFFFFF};
  TFontObject Font;
  TColor TextColour = 0, BackColour = 0xFFFFFF;
  bool OpaqueBackground = true;
  bool Winding = false;
  int TextAlign = 0;
  TMapMode MapMode = TMapMode::Text;
  QPointF WindowOrg, ViewportOrg;
  QSizeF WindowExt{1, 1}, ViewportExt{1, 1};
  QTransform World;
  QPointF Position;
  std::optional<QPainterPath> Clip;  // in device pixels of the target
};

class TCanvas {
 public:
  // `frame` is the picture frame in reference-device units, stretched onto `destination`.
  // With `windowIsFrame` (Windows metafiles) the window rectangle is the frame instead.
  TCanvas(TBitmap& target, const QRectF& destination, const QRectF& frame, double pixelsPerMm, bool windowIsFrame);
  ~TCanvas();

  TDcState& State() { return State_; }
  void MappingChanged();

  // Objects live in a table of fixed size; indexes are checked by the callers' records.
  void ResizeObjectTable(size_t size) { Objects_.resize(size); }
  size_t ObjectTableSize() const { return Objects_.size(); }
  bool SetObject(size_t index, TObject object);
  // Windows metafiles put a new object into the lowest free slot.
  bool AddObjectToFreeSlot(TObject object);
  void SelectObject(size_t index);
  void SelectStockObject(uint32_t number);
  void DeleteObject(size_t index);

  // Saved states are kept to a depth of kMaxSavedDcStates.
  void SaveDc();
  void RestoreDc(int relative);
  size_t SavedStateCount() const { return Saved_.size(); }
  static constexpr size_t kMaxSavedDcStates = 1024;

  // Drawing, in logical units. Inside a path bracket outlines go to the path instead.
  void MoveTo(QPointF p);
  void LineTo(QPointF p);
  void Polyline(const QPolygonF& points, bool fromCurrent);
  void PolyBezier(const QPolygonF& points, bool fromCurrent);
  void Polygons(const std::vector<QPolygonF>& polygons);
  void Polylines(const std::vector<QPolygonF>& lines);
  void Rectangle(const QRectF& r);
  void RoundRect(const QRectF& r, QSizeF corner);
  void Ellipse(const QRectF& r);
  enum class TArcKind { Arc, Chord, Pie };
  // Counter-clockwise from the radial through `start` to the radial through `end`.
  void Arc(const QRectF& r, QPointF start, QPointF end, TArcKind kind);
  void FillRect(const QRectF& r, TColor colour);
  void Text(QPointF reference, const String& text, const std::optional<QRectF>& opaque);
  void Image(const TBitmap& bitmap, const QRectF& destination, const QRectF& source);
  void IntersectClip(const QRectF& r);
  void ExcludeClip(const QRectF& r);
  void ResetClip();
  // Region clipping: rectangles in reference-device units, combined by the region mode
  // (1 and, 2 or, 3 xor (taken as or), 4 difference, 5 copy).
  void CombineClip(const std::vector<QRectF>& deviceRects, int mode);
  // The current path, in logical units, becomes (or is combined into) the clip.
  void SelectClipPath(int mode);
  void SetPixel(QPointF p, TColor colour);

  void BeginPath();
  void EndPath() { InPathBracket_ = false; }
  void CloseFigure();
  void FillPath(bool stroke, bool fill);

 private:
  QTransform PageTransform() const;
  QPen CurrentPen() const;
  QBrush CurrentBrush() const;
  void Apply();
  void DrawShape(const QPainterPath& path, bool fill);
  void Combine(const QPainterPath& area, int mode);

  TBitmap& Target_;
  QImage Image_;
  QPainter Painter_;
  QRectF Destination_, Frame_;
  double PixelsPerMm_;
  bool WindowIsFrame_;
  QTransform Transform_;  // logical units to target pixels
  QTransform DeviceTransform_;  // reference-device units to target pixels
  TDcState State_;
  std::vector<TDcState> Saved_;
  size_t UnkeptSaves_ = 0;
  std::vector<std::optional<TObject>> Objects_;
  bool InPathBracket_ = false;
  QPainterPath Path_;
};

}  // namespace qlx::platform::metafile
