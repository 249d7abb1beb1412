// The mouse on the horizontal ruler: what lies under a point (the indent markers, the tab
// stops, the text band), and the drag
// itself: a press on a marker or stop follows the pointer with the ruler repainted at the new
// value and the value shown in a hint, and the release performs one editing operation (one
// undo step); a click on the text band adds a tab stop of the kind chosen in the selector.
#pragma once

#include "platform/Keys.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TRuler;
struct TRulerLayout;
struct TRulerState;

// What a point of the horizontal ruler is on.
namespace RulerHit {
inline constexpr uint8_t Nothing = 0, LeftMarginEdge = 3, TextBand = 4, RightMarginEdge = 5, FirstIndent = 7, HangingIndent = 8, LeftIndentBox = 9,
                         RightIndent = 10, TabStop = 11, TopArea = 13, TopMarginEdge = 14, BottomArea = 15,
                         BottomMarginEdge = 16, ColumnGap = 17, GapLeftEdge = 18, GapGrip = 19, GapRightEdge = 20;
}
struct TRulerHit {
  uint8_t Code = RulerHit::Nothing;
  int32_t Offset = 0;    // pointer x minus the item's reference x
  int32_t TabIndex = -1; // the stop's index in the paragraph's sorted tab table; for a column
                         // gap, the column before it
};
// Margin boundaries count only in Print Layout (printLayout).
TRulerHit HitTestHorizontalRuler(const TRulerState& state, const TRulerLayout& layout, TPoint point,
                                 bool printLayout = true);
// The vertical ruler: the margin areas above and below the white band, the band, and the
// 3 pixels above and below the band that grab the top and bottom boundaries.
TRulerHit HitTestVerticalRuler(const TRulerState& state, const TRulerLayout& layout, TPoint point);
// A drag of the vertical ruler's upper (TopMarginEdge) or lower boundary to ruler y `y`
// (the pointer less its grab offset): `start` with the margin or header/footer distance
// that the boundary stands for changed, snapped to the unit's grid (not with altOff), kept
// so that at least 180 twips of text remain (a header or footer distance at most 40 % of
// the page). While the header (footer) is edited the boundary that borders the body sets
// the top (bottom) margin only where it stays at least the header (footer) distance.
TRulerState DragVerticalMargin(const TRulerState& start, uint8_t code, int32_t y, bool altOff);
// A drag of the gap after column `column`: an edge (GapLeftEdge, GapRightEdge) changes the
// gap and one neighbour's width (between equal columns, the spacing of all, on the unit's
// grid); the grip (GapGrip) moves the gap, each neighbour keeping at least half an inch.
// `x` is the pointer less its grab offset, ruler pixels.
TRulerState DragColumnGap(const TRulerState& start, uint8_t code, int32_t column, int32_t x, bool altOff);


class TRulerMouse {
 public:
  explicit TRulerMouse(TRuler& ruler);
  void Down(platform::TShiftState shift, TPoint at);
  void Move(platform::TShiftState shift, TPoint at);
  void Up(platform::TShiftState shift, TPoint at);
  void Cancel();
  // A double click opens the dialog of the item under the pointer.
  void DoubleClick(TPoint at);
  bool Dragging() const { return Code != RulerHit::Nothing; }

 private:
  void AddTabStop(TPoint at, platform::TShiftState shift);
  void MoveVertical(platform::TShiftState shift, TPoint at);
  bool VerticalRulerInert() const;
  void FinishVerticalMargin(const TRulerState& start, const TRulerState& now);
  int32_t TwipsFromTextLeft(int32_t x) const;
  int32_t GuideX() const;

  TRuler& Ruler;
  uint8_t Code = RulerHit::Nothing;
  int32_t HitOffset = 0;
  int32_t TabIndex = -1;
  bool TabRemoved = false;
  bool Moved = false;
};

}  // namespace qlx
