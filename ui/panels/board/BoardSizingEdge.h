// The sizing edge of a Control Board: the strip along the board's side that faces the
// documents. The pointer turns into the sideways-sizing shape over it, and dragging it sets
// the board's width live, between the board's least width and half the screen; the width is
// kept as the board's extra width, which the settings store and the next start restores.
#pragma once

#include "platform/Window.h"

#include <cstdint>

namespace qlx {

// The board's width once the edge pressed at `pressX` (screen) is dragged to `pointerX`: the
// width at the press, grown by the drag away from the outer edge (to the right for a board at
// the left, to the left for one at the right), kept within `leastWidth` .. `mostWidth`.
int32_t BoardWidthForDrag(int32_t widthAtPress, int32_t pressX, int32_t pointerX, bool dockedRight, int32_t leastWidth,
                          int32_t mostWidth);
// The strip's width in pixels.
int32_t BoardSizingEdgeWidth();

class TBoardSizingEdge final : public platform::TWindow {
 public:
  TBoardSizingEdge(platform::TWindow& board, int boardNumber);
  // Whether a drag is under way.
  bool Sizing() const { return Sizing_; }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMouseMove(platform::TShiftState shift, TPoint at) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnCancelMode() override;

 private:
  bool DockedRight() const;
  void SizeTo(TPoint at);
  int32_t PointerX(TPoint at) const;

  platform::TWindow& Board;
  int BoardNumber;
  bool Sizing_ = false;
  int32_t PressX = 0;
  int32_t WidthAtPress = 0;
};

}  // namespace qlx
