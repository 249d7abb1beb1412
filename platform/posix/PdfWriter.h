// Our own PDF output for the PDF file printer, written straight to a file page by page:
// each page's content stream is compressed and written when the page ends, pictures when
// they are drawn, and only the fonts (subset to the glyphs used), the page tree and the
// cross-reference table at the end. Text stays text: TrueType and OpenType faces are
// embedded as CID fonts with Identity-H and a ToUnicode map, so the text can be extracted.
// Coordinates are device pixels of the page, y downwards; no toolkit is involved.
// Internal to the platform layer.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace qlx::platform::pdf {

// An affine map from text space (y up, in pixels at the font's em) to device pixels.
struct TPdfMatrix {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
};

struct TPdfPoint {
  double X = 0, Y = 0;
};

class TPdfWriter {
 public:
  // Sink takes the file's bytes in order and answers false when they could not be written.
  using TSink = std::function<bool(std::string_view)>;
  TPdfWriter(TSink sink, StringView title);
  ~TPdfWriter();
  TPdfWriter(const TPdfWriter&) = delete;
  TPdfWriter& operator=(const TPdfWriter&) = delete;

  // A page of the given size in points whose device pixels are `pointsPerPixel` points.
  void BeginPage(double widthPoints, double heightPoints, double pointsPerPixel);
  // Compresses and writes the page; false when the sink failed.
  bool EndPage();

  // Drawing is limited to the union of the rectangles; an empty span lifts the clip.
  void SetClip(std::span<const TRect> rects);
  // Colours are 0x00BBGGRR.
  void FillRect(double left, double top, double width, double height, TColor color);
  void FillPolygon(std::span<const TPdfPoint> points, TColor color, bool evenOdd);
  // Outline of a shape made of closed figures: each figure is a move, then lines and cubic
  // curves (curve points come in threes).
  struct TPathStep {
    enum class TKind : uint8_t { Move, Line, Curve } Kind = TKind::Move;
    TPdfPoint Point;
  };
  void FillPath(std::span<const TPathStep> steps, TColor color, bool evenOdd);
  // A line `width` pixels wide with flat ends through the points, dotted one on, two off.
  void StrokePolyline(std::span<const TPdfPoint> points, double width, TColor color, bool dotted);
  // A picture of 0x00RRGGBB pixels (row stride in pixels) scaled onto the rectangle. The same
  // pixels drawn again reuse the picture already written.
  void DrawPicture(double left, double top, double width, double height, const uint32_t* pixels,
                   int32_t pixelWidth, int32_t pixelHeight, int32_t stride);

  // The font of a face in a font file, or -1 when the face cannot be embedded as text (not a
  // TrueType or OpenType face, or a damaged one).
  int32_t FontFor(const std::string& path, int32_t faceIndex);
  // Glyphs of a font at an em height in text space, each at its own x on the baseline of the
  // matrix; `codes` are the characters each glyph shows (0 for none), for text extraction.
  void ShowGlyphs(int32_t font, double em, const TPdfMatrix& matrix, std::span<const uint32_t> glyphs,
                  std::span<const double> xs, std::span<const char32_t> codes, TColor color);

  // Writes the fonts, the page tree and the cross-reference table; false when anything
  // could not be written.
  bool Finish();
  int32_t PageCount() const;

  struct TImpl;

 private:
  std::unique_ptr<TImpl> Impl;
};

}  // namespace qlx::platform::pdf
