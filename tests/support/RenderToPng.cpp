/*
 * Paints laid-out paragraphs or a whole page into a surface and compares a surface with a stored
 * picture. Both painting functions work out the pixel size first, allocate and fill the surface,
 * then paint and flush, so the result can go straight to the comparison. The comparison can first
 * rewrite the stored picture, then reads it from disk and counts the pixels that are too far off.
 * The functions share no state; all they need comes in through the request and the surface.
 */
#include "tests/support/RenderToPng.h"

#include "engine/layout/lines/Line.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Canvas.h"
#include "tests/support/TestEnvironment.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qlx::test {

namespace {

// Below the tests folder, wherever the test binary runs from.
const char* kExpectedFolder = "/engine/layout/expected_png/";

int32_t TwipsToPixels(int32_t twips, int32_t dpi, int32_t zoom) {
  // There are 1440 twips to the inch and zoom is a percentage, so 1440 twips at 96 dpi and zoom
  // 150 give 1440 * 96 * 150 / 144000 = 144 pixels. The product is taken in double because it can
  // exceed 32 bits.
  return int32_t(std::lround(double(twips) * dpi * zoom / (1440.0 * 100.0)));
}

}  // namespace

void RenderParagraphs(TFontManager& fonts, const TRenderRequest& request, platform::TSurface& out) {
  int32_t height = 2 * request.Margin;
  // Heights are rounded line by line, exactly as the paint loop below advances. Rounding the total
  // would drift: three lines of 250 twips at 96 dpi take 17 pixels each, 51 in all, while 750
  // twips round to 50.
  for (TPar* par : request.Paragraphs)
    for (TLine* line : par->Lines) height += TwipsToPixels(line->Height, request.Dpi, request.Zoom);
  const int32_t width = TwipsToPixels(request.WidthTwips, request.Dpi, request.Zoom) + 2 * request.Margin;
  // With no lines and a zero margin the height is 0, so both sides are kept at one pixel or more.
  out.Allocate(std::max(1, width), std::max(1, height));
  out.Canvas().FillRect(out.Bounds(), 0xFFFFFF);
  TLinePaintTarget target;
  target.Canvas = &out.Canvas();
  target.DpiX = target.DpiY = request.Dpi;
  target.Zoom = request.Zoom;
  target.Path = request.Path;
  target.Screen = request.Screen;
  int32_t y = request.Margin;
  for (TPar* par : request.Paragraphs) {
    for (TLine* line : par->Lines) {
      PaintLine(*line, fonts, target, request.Margin, y, PaintPass::All, request.Options);
      y += TwipsToPixels(line->Height, request.Dpi, request.Zoom);
    }
  }
  out.Flush();
}

void RenderPage(TFontManager& fonts, TPage& page, const TPageRenderRequest& request, platform::TSurface& out) {
  TPageTarget target;
  target.DpiX = target.DpiY = request.Dpi;
  target.Zoom = request.Zoom;
  target.Path = request.Path;
  target.Screen = request.Screen;
  // The target has no canvas yet, because the surface can only be allocated once this size is
  // known.
  const TSize size = PagePixelSize(page, target);
  out.Allocate(std::max(1, size.Width + 2 * request.Margin), std::max(1, size.Height + 2 * request.Margin));
  // Grey around the page shows where the page ends.
  out.Canvas().FillRect(out.Bounds(), 0x909090);
  target.Canvas = &out.Canvas();
  PaintPage(page, fonts, target, request.Margin, request.Margin, request.Options);
  out.Flush();
}

testing::AssertionResult MatchesExpectedPng(platform::TSurface& surface, const std::string& name, int tolerance) {
  surface.Flush();
  const std::string path = TestsFolder() + kExpectedFolder + name + ".png";
  const char* rebaseline = std::getenv("QLX_REBASELINE");
  // Only the exact value "1" rewrites the picture. The comparison still runs afterwards, against
  // the file just written, so the PNG round trip is checked too.
  if (rebaseline != nullptr && std::string(rebaseline) == "1" && !WriteSurfacePng(surface, path))
    return testing::AssertionFailure() << "cannot write " << path;
  platform::TSurface expected;
  if (!SurfaceFromPngFile(path, expected)) return testing::AssertionFailure() << "missing expected image " << path;
  // Failures from here on keep the actual picture, under a path relative to the working directory.
  auto fail = [&](testing::AssertionResult r) {
    WriteSurfacePng(surface, "build/" + name + ".actual.png");
    return r;
  };
  if (expected.Width() != surface.Width() || expected.Height() != surface.Height())
    return fail(testing::AssertionFailure() << "size " << surface.Width() << "x" << surface.Height() << ", expected "
                                            << expected.Width() << "x" << expected.Height());
  int64_t bad = 0;
  TPoint first{-1, -1};
  for (int32_t y = 0; y < surface.Height(); ++y) {
    for (int32_t x = 0; x < surface.Width(); ++x) {
      const platform::TPixel a = surface.PixelAt(x, y);
      const platform::TPixel b = expected.PixelAt(x, y);
      for (int shift = 0; shift < 24; shift += 8) {
        // A difference equal to the tolerance passes: with 48, 0xFF against 0xCF is accepted and
        // against 0xCE is not. The break counts a pixel once, however many of its channels differ.
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) {
          if (bad++ == 0) first = TPoint{x, y};
          break;
        }
      }
    }
  }
  if (bad > 0)
    return fail(testing::AssertionFailure() << bad << " pixels differ, first at (" << first.X << ", " << first.Y << ")");
  return testing::AssertionSuccess();
}

}  // namespace qlx::test
