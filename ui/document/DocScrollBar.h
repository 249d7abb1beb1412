// The document window's own scroll bar: arrows that step by a line, a track that steps by a
// page and a thumb whose size shows how much of the document is in view. It tells its owner
// when the user changed the position, while the thumb is dragged and when it is let go; the
// owner sets range, page and position without hearing back.
#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <functional>

namespace qlx {

class TDocScrollBar final : public platform::TWindow {
 public:
  TDocScrollBar(platform::TWindow& parent, bool vertical);

  // The scrollable extent and the part of it in view (document pixels).
  void SetRange(int32_t maximum, int32_t page);
  // Moves the thumb without telling the owner.
  void SetPosition(int32_t position);
  int32_t Position() const { return Pos; }
  int32_t Maximum() const { return Max; }
  int32_t PageSize() const { return Page; }
  int32_t LineStep = 16;

  std::function<void(int32_t)> Changed;  // the user moved it
  std::function<void(int32_t)> ThumbTracked;
  std::function<void()> ThumbReleased;

  // The thumb's rectangle in the bar's pixels.
  TRect ThumbRect() const;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMouseMove(platform::TShiftState shift, TPoint at) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnTimer(uint32_t id) override;
  void OnCancelMode() override;

 private:
  enum class TPart : uint8_t { None, LineBack, LineOn, PageBack, PageOn, Thumb };
  TPart PartAt(TPoint at) const;
  void Step(TPart part);
  void MoveBy(int32_t delta);
  int32_t Length() const;
  int32_t Thickness() const;
  int32_t Along(TPoint at) const { return Vertical ? at.Y : at.X; }

  bool Vertical;
  int32_t Max = 0;
  int32_t Page = 0;
  int32_t Pos = 0;
  TPart Pressed = TPart::None;
  int32_t DragOffset = 0;
};

}  // namespace qlx
