// A self-drawn scroll bar that follows the program's colour theme: two arrows, a track with a
// proportional thumb and up to four extra square buttons after the second arrow, with hot
// tracking and auto-repeat. The bar is plain logic over its own rectangle: the owner forwards
// mouse events and timer ticks in the bar's coordinates, paints it with Draw (into the bar's
// own window or into the owner's surface) and learns of changes through the callbacks.
#pragma once

#include "platform/Canvas.h"
#include "platform/Types.h"
#include "platform/Window.h"

#include <array>
#include <cstdint>
#include <functional>

namespace qlx {

namespace ScrollPart {
inline constexpr uint8_t FirstArrow = 0;   // up or left
inline constexpr uint8_t Track = 1;
inline constexpr uint8_t Thumb = 2;
inline constexpr uint8_t SecondArrow = 3;  // down or right
inline constexpr uint8_t Extra1 = 4;       // double up arrow
inline constexpr uint8_t Extra2 = 5;       // a dot
inline constexpr uint8_t Extra3 = 6;       // double down arrow
inline constexpr uint8_t Extra4 = 7;       // a further square without a glyph
inline constexpr uint8_t None = 255;
inline constexpr uint8_t Count = 8;
}  // namespace ScrollPart

class TScrollBarEx {
 public:
  // buttonSize: the desktop's scroll-bar width (vertical) or height (horizontal).
  TScrollBarEx(bool vertical, int32_t buttonSize);

  bool Vertical() const { return FVertical; }
  int32_t ButtonSize() const { return FButton; }
  // The bar's size; the parts are laid out in its own coordinates from (0, 0).
  void SetSize(TSize size);
  TSize Size() const { return FSize; }

  // Parts 0-7 as bits; requesting any of the arrows, track or thumb requests all four.
  void SetRequestedParts(uint8_t parts);
  uint8_t RequestedParts() const { return FRequested; }
  uint8_t VisibleParts() const { return FVisible; }
  bool PartVisible(uint8_t part) const { return part < ScrollPart::Count && (FVisible >> part) & 1; }
  const TRect& PartRect(uint8_t part) const { return FRects.at(part); }

  int32_t Min = 0;
  int32_t Max = 100;
  int32_t SmallChange = 1;
  int32_t LargeChange = 1;
  int32_t PageSize = 0;
  int32_t Position() const { return FPosition; }
  // Clamped to Min..Max - PageSize + 1; when it moved: layout, repaint, OnScroll.
  void SetPosition(int32_t position);
  // Sets the position without clamping or callbacks, for owners that fill the range at once.
  void SetRange(int32_t min, int32_t max, int32_t pageSize, int32_t position);

  // Lays the parts out along `length` pixels (0: the bar's own length).
  void CalcLayout(int32_t length = 0);
  // Remembers Min, Max and PageSize; ApplyRange lays out and repaints only when one changed.
  void SaveRange();
  bool ApplyRange();
  // Lays the parts out again for the range and position, repainting only when a part moved.
  void RelayOut();

  int32_t TrackStart() const { return FTrackStart; }
  int32_t TrackEnd() const { return FTrackEnd; }
  int32_t ThumbStart() const { return FThumbStart; }
  int32_t ThumbEnd() const { return FThumbEnd; }
  int32_t ThumbTravel() const { return FTravel; }

  // The visible part under a point of the bar, or ScrollPart::None.
  uint8_t PartAt(TPoint point) const;
  uint8_t HotPart() const { return FHot; }
  uint8_t PressedPart() const { return FPressed; }

  // Mouse input in the bar's coordinates.
  void MouseDown(TPoint point);
  void MouseMove(TPoint point);
  void MouseUp(TPoint point);
  void MouseLeave();
  // The capture went elsewhere or the desktop cancelled the mode.
  void CancelMode();
  // One tick of the 50 ms repeat timer; steps repeat after about half a second.
  void TimerTick();
  // One step of the pressed part: arrows by SmallChange, the track by LargeChange toward the
  // pointer.
  void Step();

  // Paints every visible part shifted by (dx, dy).
  void Draw(platform::TCanvas& canvas, int32_t dx, int32_t dy) const;

  std::function<void()> OnScroll;
  std::function<void()> OnThumbTrack;
  std::function<void(uint8_t part)> OnButtonClick;
  std::function<void()> OnScrollEnd;
  // What the owner must do for the bar: repaint it, capture the mouse, run the repeat timer.
  std::function<void()> OnInvalidate;
  std::function<void(bool capture)> OnCapture;
  std::function<void(bool run)> OnRepeatTimer;

  static constexpr uint32_t kRepeatInterval = 50;
  static constexpr int32_t kRepeatDelayTicks = 10;

 private:
  int32_t Axis(TPoint point) const { return FVertical ? point.Y : point.X; }
  void Invalidate() const;
  void SetHot(uint8_t part);
  void Release();
  void DrawGlyph(platform::TCanvas& canvas, uint8_t part, const TRect& r, TColor color) const;

  bool FVertical;
  int32_t FButton;
  TSize FSize;
  uint8_t FRequested = 0x0F;
  uint8_t FVisible = 0;
  std::array<TRect, ScrollPart::Count> FRects{};
  int32_t FPosition = 0;
  int32_t FSavedMin = 0, FSavedMax = 0, FSavedPage = 0;
  int32_t FTrackStart = 0, FTrackEnd = 0, FThumbStart = 0, FThumbEnd = 0, FTravel = 0;
  uint8_t FHot = ScrollPart::None;
  uint8_t FPressed = ScrollPart::None;
  int32_t FPressCoord = 0;
  int32_t FGrabOffset = 0;
  int32_t FPointerCoord = 0;  // where the pointer last was along the axis, for track steps
  int32_t FRepeatTicks = 0;   // 0: the timer is off
};

// The bar as a control of its own: a child window that paints it, forwards the mouse, runs
// the repeat timer and holds the capture while a part is pressed.
class TScrollBarExControl : public platform::TWindow {
 public:
  TScrollBarExControl(platform::TWindow* parent, bool vertical);
  TScrollBarEx& Bar() { return FBar; }

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  void OnCancelMode() override;
  void OnTimer(uint32_t id) override;

 private:
  TScrollBarEx FBar;
};

}  // namespace qlx
