#include "ui/panels/board/BoardSizingEdge.h"

#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Pointer.h"
#include "platform/Screens.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {

int32_t BoardWidthForDrag(int32_t widthAtPress, int32_t pressX, int32_t pointerX, bool dockedRight, int32_t leastWidth,
                          int32_t mostWidth) {
  const int32_t moved = dockedRight ? pressX - pointerX : pointerX - pressX;
  return std::clamp(widthAtPress + moved, leastWidth, std::max(leastWidth, mostWidth));
}

int32_t BoardSizingEdgeWidth() { return ScaleDesignPixels(3); }

TBoardSizingEdge::TBoardSizingEdge(platform::TWindow& board, int boardNumber)
    : platform::TWindow(&board, platform::TWindowKind::Child), Board(board), BoardNumber(boardNumber) {
  SetTakesFocus(false);
  SetCursor(platform::TCursorShape::SizeWE);
}

bool TBoardSizingEdge::DockedRight() const { return ViewOptions().ControlBoard[1] == 1 || BoardNumber == 1; }

// The board's line along its inner edge runs on through the strip.
void TBoardSizingEdge::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TToolbarColors& colors = ToolbarColors();
  canvas.FillRect({0, 0, size.Width, size.Height}, colors.Face);
  const int32_t line = DockedRight() ? 0 : size.Width - 1;
  canvas.FillRect({line, 0, line + 1, size.Height}, colors.Separator);
}

// The outer edge keeps its place on the screen while the inner one moves with the pointer.
void TBoardSizingEdge::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint at) {
  if (button != platform::TMouseButton::Left) return;
  PressX = PointerX(at);
  WidthAtPress = Board.ClientSize().Width;
  Sizing_ = true;
  SetCapture();
}

void TBoardSizingEdge::OnMouseMove(platform::TShiftState, TPoint at) {
  if (Sizing_) SizeTo(at);
}

void TBoardSizingEdge::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint at) {
  if (button != platform::TMouseButton::Left || !Sizing_) return;
  SizeTo(at);
  Sizing_ = false;
  ReleaseCapture();
}

void TBoardSizingEdge::OnCancelMode() {
  Sizing_ = false;
  if (HasCapture()) ReleaseCapture();
}

// The pointer's place on the screen: the strip moves while it is dragged, so the place the
// event gives in its pixels may be stale.
int32_t TBoardSizingEdge::PointerX(TPoint at) const {
  const std::optional<TPoint> pointer = platform::PointerScreenPosition();
  return pointer ? pointer->X : ClientToScreen(at).X;
}

// Live: the main window docks the board again at the new width, the documents giving way.
void TBoardSizingEdge::SizeTo(TPoint at) {
  const int32_t least = ControlBoardMinWidth();
  const int32_t width =
      BoardWidthForDrag(WidthAtPress, PressX, PointerX(at), DockedRight(), least, platform::WorkAreaOf(Board).Width() / 2);
  TViewOptions& view = ViewOptions();
  if (width - least == BoardExtraWidth(view, BoardNumber)) return;
  SetBoardExtraWidth(view, BoardNumber, width - least);
  UpdateControlBoards();
  RequestUIUpdate();
}

}  // namespace qlx
