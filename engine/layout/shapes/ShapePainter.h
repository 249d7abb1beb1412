// Painting floating shapes and inline pictures at the target's resolution: a page's shapes of
// one layer for one pass (those behind the text before the text, the others after it, the
// selection frames with their resize handles last), and an inline picture or rule in its
// line. Pictures are decoded through the shape's picture on demand and counted against the
// picture memory budget, so a page of many large pictures never keeps them all decoded.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {
namespace platform {
class TCanvas;
}

class TPage;
class TPar;
class TShape;
struct TLinePaintTarget;

struct TShapePaintTarget {
  platform::TCanvas* Canvas = nullptr;
  int32_t DpiX = 96;
  int32_t DpiY = 96;
  int32_t Zoom = 100;  // percent
  bool Screen = true;  // selection frames and handles only on the screen
};

enum class TShapePaintLayer : uint8_t { HeaderFooter, Body };
enum class TShapePaintPass : uint8_t { BehindText, InFrontOfText, SelectionFrames };

// Paints the page's shapes of the layer for the pass, in drawing order (z-order). (x, y) is
// the page's top-left corner on the target. `selected`: the shapes that show their frame and
// handles in the selection pass. `dimmed`: the layer lies outside the active area (drawn
// pale).
void PaintPageShapes(const TPage& page, TShapePaintLayer layer, TShapePaintPass pass, const TShapePaintTarget& target,
                     int32_t x, int32_t y, bool dimmed, const std::vector<TObjHandle>& selected = {});

// Draws the shape's picture (or rule) into the device rectangle. Nothing when it cannot be
// loaded.
void PaintShapePicture(TShape& shape, platform::TCanvas& canvas, const TRect& destination, bool faded);

// The frame and the eight (or fewer) resize handles of a selected shape shown at `view`.
void PaintResizeHandles(platform::TCanvas& canvas, const TRect& view, int32_t handleSize, TColor colour);

// Page twips to target pixels, rounded half up.
int32_t TwipsToTargetX(int32_t twips, const TShapePaintTarget& target);
int32_t TwipsToTargetY(int32_t twips, const TShapePaintTarget& target);

// The line painter's hook for inline objects (SetInlineObjectPainter): the picture stands on
// the baseline in its cell of the line.
void PaintInlineObject(const TPar& par, int32_t shape, int32_t left, int32_t right, int32_t baseline,
                       const TLinePaintTarget& target, bool dimmed);

}  // namespace qlx
