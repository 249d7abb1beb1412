// Test tool: paints laid-out paragraphs line by line into a white surface at a zoom and
// resolution, writes surfaces as PNG files and compares them with expected images within a
// small per-pixel tolerance. QLX_REBASELINE=1 writes the expected image instead.
#pragma once

#include "tests/support/SurfacePng.h"

#include "engine/layout/painting/LinePainter.h"
#include "engine/layout/painting/PagePainter.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
class TFontManager;
class TPage;
class TPar;
}  // namespace qlx

namespace qlx::test {

struct TRenderRequest {
  std::vector<TPar*> Paragraphs;  // laid out already
  int32_t WidthTwips = 0;         // the flow width the paragraphs were laid out in
  int32_t Dpi = 96;
  int32_t Zoom = 100;
  int32_t Margin = 8;             // pixels around the text
  TTextPath Path = TTextPath::Advances;
  bool Screen = true;
  TLinePaintOptions Options;
};

// Paints every line of the paragraphs, one under the other, into `out` (re-allocated and
// cleared to white). Lines are placed by their heights at the target resolution.
void RenderParagraphs(TFontManager& fonts, const TRenderRequest& request, platform::TSurface& out);

// Paints a whole laid-out page through the page painter into `out` (re-allocated to the
// page's size at the resolution and zoom plus `margin` pixels of grey around it).
struct TPageRenderRequest {
  int32_t Dpi = 96;
  int32_t Zoom = 100;
  int32_t Margin = 4;
  TTextPath Path = TTextPath::Advances;
  bool Screen = true;
  TPagePaintOptions Options;
};
void RenderPage(TFontManager& fonts, TPage& page, const TPageRenderRequest& request, platform::TSurface& out);


// Compares with tests/engine/layout/expected_png/<name>.png: the same size, and no channel of
// any pixel further off than `tolerance`. With QLX_REBASELINE=1 the image is written first.
// A missing expected image fails. The actual image goes to build/<name>.actual.png on failure.
testing::AssertionResult MatchesExpectedPng(platform::TSurface& surface, const std::string& name, int tolerance = 48);

}  // namespace qlx::test
