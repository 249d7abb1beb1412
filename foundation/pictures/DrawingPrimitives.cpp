/*
 * Draws small interface pieces on a canvas from filled rectangles, polylines and text. Bars, dots
 * and waves get their geometry from helpers that return rectangles or vertices, and the code here
 * only paints them, with the interface's scaled line thickness passed in for dots and underline
 * samples. Text samples are measured character by character first, so that they can be centred and
 * drawn with the same advances. Wave drawing narrows the canvas clip and restores it, while a text
 * sample leaves its font and alignment set on the canvas.
 */
#include "foundation/pictures/DrawingPrimitives.h"

#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/Surface.h"
#include "platform/SystemColors.h"
#include "platform/Unicode.h"

#include <vector>

namespace qlx {

namespace {

void FillAll(platform::TCanvas& canvas, const std::vector<TRect>& rects, TColor color) {
  for (const TRect& rect : rects) canvas.FillRect(rect, color);
}

// Waves are drawn for every misspelt word of every repaint, so one buffer serves them all
// and keeps its capacity (the canvas is used on the GUI thread only).
std::vector<TPoint>& WaveVertices() {
  static std::vector<TPoint> vertices;
  return vertices;
}

// Writes the text in the rectangle, centred vertically and at the left or centred.
bool DrawSampleText(platform::TCanvas& canvas, const TRect& rect, std::string_view text, bool centred,
                    const platform::TSystemFont* font) {
  if (!font) return false;
  const String wide = platform::Widen(text);
  std::vector<int32_t> advances;
  int32_t width = 0;
  for (const char16_t c : wide) {
    const auto abc = font->CharAbcWidth(c);
    // A character without widths gets advance 0, which keeps the list as long as the text.
    advances.push_back(abc ? abc->Advance() : 0);
    width += advances.back();
  }
  // Centred text 40 wide in a rectangle from 0 to 100 starts at 30; text 120 wide would start at
  // -10, left of the rectangle.
  const int32_t x = centred ? rect.Left + (rect.Width() - width) / 2 : rect.Left;
  const int32_t y = rect.Top + (rect.Height() - font->TextMetric().Height) / 2;
  canvas.SetFont(CanvasFontOfSystemFont(*font));
  canvas.SetTextAlign(platform::TTextAlign::Top);
  return canvas.DrawText(x, y, wide, advances);
}

}  // namespace

platform::TCanvasFont CanvasFontOfSystemFont(const platform::TSystemFont& font) {
  platform::TCanvasFont canvasFont;
  canvasFont.FilePath = platform::Utf16ToUtf8(font.FilePath());
  canvasFont.FaceIndex = font.FaceIndex();
  canvasFont.EmHeight = font.EmHeightPixels();
  canvasFont.CellAscent = font.TextMetric().Ascent;
  return canvasFont;
}

void FillSolidRect(platform::TCanvas& canvas, const TRect& rect, TColor color) { canvas.FillRect(rect, color); }

void DrawEtchedLine(platform::TCanvas& canvas, int32_t x1, int32_t x2, int32_t y) {
  canvas.FillRect({x1, y, x2, y + 1}, platform::SystemColor(platform::TSystemColor::ButtonShadow));
  canvas.FillRect({x1, y + 1, x2, y + 2}, platform::SystemColor(platform::TSystemColor::ButtonHighlight));
}

void DrawBevelFrame(platform::TCanvas& canvas, const TRect& rect, TColor colour1, TColor colour2) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  // The colour1 edges stop one pixel short, and the colour2 edges are painted last over their full
  // length, so a 1x1 rectangle comes out in colour2.
  canvas.FillRect({rect.Left, rect.Top, rect.Right - 1, rect.Top + 1}, colour1);
  canvas.FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom - 1}, colour1);
  canvas.FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, colour2);
  canvas.FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, colour2);
}

void DrawDottedHLine(platform::TCanvas& canvas, int32_t x1, int32_t x2, TColor color, int32_t y) {
  FillAll(canvas, DottedHLineDots(x1, x2, y, ScaledUILineThickness()), color);
}

void DrawDottedVLine(platform::TCanvas& canvas, int32_t x, int32_t y1, TColor color, int32_t y2) {
  FillAll(canvas, DottedVLineDots(x, y1, y2, ScaledUILineThickness()), color);
}

void DrawWavyLine(platform::TCanvas& canvas, const TWavyLineSpec& spec, TColor color) {
  std::vector<TPoint>& vertices = WaveVertices();
  const TWavyLineBand band = WavyLineVertices(spec, vertices);
  // Returning is possible here because the clip has not been saved yet; after SaveClip each path
  // must reach RestoreClip.
  if (vertices.size() < 2) return;
  const TRect bounds = canvas.Target().Bounds();
  canvas.SaveClip();
  canvas.IntersectClipRect({bounds.Left, band.Top, bounds.Right, band.Bottom});
  const int32_t pen = spec.PenWidth < 1 ? 1 : spec.PenWidth;
  // A pen of 3 gives offsets -1, 0 and 1, a pen of 2 gives 0 and 1. The shared vertices are
  // shifted and shifted back, so each pass starts from the same wave.
  for (int32_t dy = -(pen - 1) / 2; dy <= pen / 2; ++dy) {
    for (TPoint& vertex : vertices) vertex.Y += dy;
    canvas.Polyline(vertices, color);
    for (TPoint& vertex : vertices) vertex.Y -= dy;
  }
  canvas.RestoreClip();
}

bool DrawUnderlineSample(platform::TCanvas& canvas, const TRect& rect, int32_t kind, bool centred, TColor color,
                         const platform::TSystemFont* textFont) {
  const TUnderlineSample sample = UnderlineSample(rect, kind, ScaledUILineThickness());
  // Text kinds return from the switch and ignore `color`; the others paint both lists, either of
  // which may be empty.
  switch (sample.Text) {
    case TUnderlineSample::TText::NoUnderline:
      return DrawSampleText(canvas, rect, kNoUnderlineSampleText, centred, textFont);
    case TUnderlineSample::TText::WordsOnly:
      return DrawSampleText(canvas, rect, kWordsOnlySampleText, centred, textFont);
    case TUnderlineSample::TText::None: break;
  }
  FillAll(canvas, sample.Bars, color);
  for (const TWavyLineSpec& wave : sample.Waves) DrawWavyLine(canvas, wave, color);
  return true;
}

}  // namespace qlx
