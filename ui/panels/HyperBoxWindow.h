// A window that shows a rich label (THyperBox): it lays the text out for its width, paints
// it, scrolls it by the wheel and by its own scroll bar (shown only when the lines do not
// fit), and hands link clicks and hints to its owner. The side panels list their contents
// in such windows.
#pragma once

#include "foundation/controls/HyperBox.h"
#include "platform/PopupMenu.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <vector>

namespace qlx {

class TScrollBarExControl;

class THyperBoxWindow final : public platform::TWindow {
 public:
  explicit THyperBoxWindow(platform::TWindow* parent = nullptr);
  ~THyperBoxWindow() override;

  THyperBox& Box() { return Box_; }
  // Shows new text, from the given top line; nothing happens when it is the shown text.
  void SetText(const String& text, int32_t topLine);
  const String& Text() const { return Box_.Text; }
  void ScrollLines(int32_t lines);
  // The scroll bar, or null while every line fits.
  const TScrollBarExControl* VisibleScrollBar() const;

  // Whether the pointer over a link is the hand (the default) or stays the arrow.
  std::function<bool(const THyperBoxHLink& link)> LinkShowsHand;
  // The right button was pressed at a screen point (the owner's menu).
  std::function<void(TPoint screen)> OnContextMenu;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) override;

 private:
  void Relayout();
  void PlaceScrollBar();
  THyperBox Box_;
  std::unique_ptr<TScrollBarExControl> ScrollBar_;
};

// The menu of the panels' report boxes ("HYPERBOX"): Expand All (6590) and Collapse All (6591)
// of the report's groups.
inline constexpr int32_t kHyperBoxExpandAll = 6590, kHyperBoxCollapseAll = 6591;
std::vector<platform::TMenuItem> HyperBoxMenuItems();

}  // namespace qlx
