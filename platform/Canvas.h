// Drawing on a surface's memory in integer pixel geometry (right and bottom exclusive): fills,
// frames, solid and dotted lines, polygons, XOR inversion, copy and stretch blits, and text
// runs placed by an explicit advance array. Every call is limited by the clip region, which
// can be saved and restored. Fills, lines, polygons and blits write the memory directly, so
// their pixels are exact; text is drawn with the glyphs of the font file the caller names,
// the same file the measuring code reads, so drawn and measured widths agree. Upright text
// copies glyphs rendered once per font, size and quarter-pixel phase; unsmoothed glyphs keep
// a pixel for every stroke, however thin.
#pragma once

#include "platform/Region.h"
#include "platform/Types.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qlx::platform {

class TSurface;

enum class TPenStyle {
  Solid,
  Dotted,  // one pixel on, one off; the pattern runs on across the points of a polyline
};

enum class TStretchMode {
  Plain,   // nearest pixel: rows and columns are repeated or dropped
  Smooth,  // area-averaged resampling, for pictures and previews
};

enum class TRasterOp {
  Copy,
  Xor,  // destination XOR source: drawing the same thing twice restores the pixels
};

// Where the y of a text call lies: at the top of the font's cell (the baseline is the cell
// ascent below it) or on the baseline.
enum class TTextAlign { Top, Baseline };

enum class TTextAntialias { Off, On };

// A font as the canvas draws it: a face of a font file at an em height in pixels, with the
// synthetic styles of a font created from a description.
struct TCanvasFont {
  std::string FilePath;  // UTF-8
  int32_t FaceIndex = 0;  // the face within a collection file
  int32_t EmHeight = 0;   // pixels per em
  bool Bold = false;      // synthetic emboldening of a regular face
  bool Italic = false;    // synthetic slant of an upright face
  bool Underline = false;
  bool StrikeOut = false;
  int32_t Escapement = 0;     // run direction, tenths of degrees counter-clockwise
  int32_t WidthPercent = 100;  // horizontal glyph scale; advances are not scaled
  // Baseline distance below a Top-aligned y, as the measuring code reports it; negative
  // lets the canvas take the font file's own ascent.
  int32_t CellAscent = -1;
  // The face stands in for a symbol font: the codes that address the symbol font's
  // characters (0x20-0xFF and U+F020-U+F0FF) are drawn as their Unicode forms.
  bool SymbolCodes = false;

  friend bool operator==(const TCanvasFont&, const TCanvasFont&) = default;
};

namespace fontfallback {
struct TFallbackFace;
}

// The canvas of a surface is made by the surface (TSurface::Canvas) and lives as long as it.
class TCanvas {
 public:
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TSurface& Target() { return Target_; }

  // A canvas may draw onto a vector device (a printed sheet, a PDF page) instead of its
  // surface's memory: fills, lines, polygons and blits become vector shapes and pictures,
  // text stays text in its font. The printer backend attaches its painter to a surface that
  // has a size but no memory (TSurface::SetVectorExtent); nullptr goes back to memory.
  struct TVectorPainter;
  void SetVectorPainter(TVectorPainter* painter);
  bool IsVector() const { return Vector != nullptr; }

  // Clipping. The clip never reaches outside the surface.
  void ResetClip();
  void SetClipRect(const TRect& rect);
  void SetClipRegion(const TRegion& region);
  void IntersectClipRect(const TRect& rect);
  void ExcludeClipRect(const TRect& rect);
  const TRegion& ClipRegion() const { return Clip; }
  void SaveClip();
  // Returns to the clip of the matching SaveClip; false (nothing changes) when none is saved.
  bool RestoreClip();

  // Fills and frames; colours are 0x00BBGGRR.
  void FillRect(const TRect& rect, TColor color);
  void FillRegion(const TRegion& region, TColor color);
  // A one-pixel frame just inside the rectangle.
  void FrameRect(const TRect& rect, TColor color);
  // Every pixel XOR white: inverting twice restores the area.
  void InvertRect(const TRect& rect);
  // Every pixel XOR the colour.
  void XorRect(const TRect& rect, TColor color);
  void SetPixel(TPoint point, TColor color);

  // One-pixel lines; the last point is not drawn, so joined lines meet without overlap.
  void DrawLine(TPoint from, TPoint to, TColor color, TPenStyle style = TPenStyle::Solid);
  void Polyline(std::span<const TPoint> points, TColor color, TPenStyle style = TPenStyle::Solid);
  // The pixels whose centres lie inside the polygon (see TRegion::FromPolygon).
  void FillPolygon(std::span<const TPoint> points, TColor color, TFillMode mode);

  // Copies the rectangle's size from source at sourceOrigin to destination. Source pixels
  // outside the source surface are left out. Source and target may be the same surface.
  void CopyFrom(const TRect& destination, const TSurface& source, TPoint sourceOrigin,
                TRasterOp op = TRasterOp::Copy);
  // Scales sourceRect of source onto destination.
  void StretchFrom(const TRect& destination, const TSurface& source, const TRect& sourceRect,
                   TStretchMode mode);

  // Text state, kept until changed.
  void SetFont(const TCanvasFont& font);
  const TCanvasFont& Font() const { return Font_; }
  void SetTextColor(TColor color) { TextColor = color; }
  void SetTextAlign(TTextAlign align) { TextAlign_ = align; }
  void SetTextAntialias(TTextAntialias mode) { Antialias = mode; }

  // Draws a UTF-16 run with a transparent background: character i starts at x plus the sum
  // of advances[0..i-1] (a surrogate pair takes the position of its first unit). False when
  // the font cannot be loaded or there are fewer advances than characters.
  bool DrawText(int32_t x, int32_t y, StringView text, std::span<const int32_t> advances);
  // The same with one advance for every character (leaders, fillers).
  bool DrawTextEqualAdvances(int32_t x, int32_t y, StringView text, int32_t advance);
  // Draws a UTF-16 run with each character at its own fractional x (starts[i] from x, in
  // pixels), for the smoothed text path that keeps glyphs at their exact layout positions.
  // False when the font cannot be loaded or there are fewer starts than characters.
  bool DrawTextAtPositions(double x, double y, StringView text, std::span<const double> starts);

 private:
  friend class TSurface;
  explicit TCanvas(TSurface& target);
  struct TToolkit;  // the toolkit painter and fonts, in the backend

  // The surface was re-created: drop the painter and go back to a full clip.
  void TargetChanged();
  // Draws one glyph per code point at x + starts[i] (the unit index of its first unit), the
  // characters the font lacks with the faces that stand in for them.
  bool DrawPlacedGlyphs(double x, double y, StringView text, std::span<const double> starts, double runWidth);
  // The same in the current font alone, leaving out the units whose entry in `skip` is set.
  bool DrawGlyphsOfFace(double x, double y, StringView text, std::span<const double> starts, double runWidth,
                        const std::vector<const fontfallback::TFallbackFace*>* skip);
  // Calls fn(row pixels, y, left, right) for every clipped span of the rectangle's rows.
  template <typename TFn>
  void ForEachClipped(const TRect& rect, TFn fn);
  void PutPixel(int32_t x, int32_t y, uint32_t pixel);
  void DrawLineSegment(TPoint from, TPoint to, uint32_t pixel, TPenStyle style, uint32_t& phase);
  void SetClipInternal(TRegion region);
  // Writes a block of pixels (row stride in pixels) to destination through the clip.
  void PutBlock(const TRect& destination, const uint32_t* pixels, int32_t stride, TRasterOp op);
  // Whether one rectangle of the clip holds the whole of `rect`.
  bool IsWithinClip(const TRect& rect) const;
  // Copies the target's pixels at (srcLeft, srcTop) to `dest` on the same target, the two
  // possibly overlapping; `dest` lies within the clip and the target.
  void MoveWithinTarget(const TRect& dest, int32_t srcLeft, int32_t srcTop);
  // The smooth resampling of a source rectangle to a size, by the toolkit.
  static std::vector<uint32_t> SmoothScale(const TSurface& source, const TRect& sourceRect,
                                           int32_t width, int32_t height);

  // The vector forms of the drawing calls, in the backend.
  void VectorFillRect(const TRect& rect, TColor color);
  void VectorLines(std::span<const TPoint> points, TColor color, TPenStyle style);
  void VectorPolygon(std::span<const TPoint> points, TColor color, TFillMode mode);
  void VectorPicture(const TRect& destination, const TSurface& source, const TRect& sourceRect);

  TSurface& Target_;
  TVectorPainter* Vector = nullptr;
  TRegion Clip;
  std::vector<TRegion> SavedClips;
  uint32_t ClipGeneration = 0;  // lets the painter know when to take the clip again
  TCanvasFont Font_;
  TColor TextColor = 0;
  TTextAlign TextAlign_ = TTextAlign::Top;
  TTextAntialias Antialias = TTextAntialias::On;
  std::unique_ptr<TToolkit> Toolkit;
};

}  // namespace qlx::platform
