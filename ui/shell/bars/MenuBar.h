// The main window's menu bar: the top-level items of the main menu in one row, drawn by the
// program in the menu colours; a click or Alt with an item's access key drops the item's menu
// down below it, and the chosen item's click handler runs its command. Also shows any menu
// tree as a pop-up.
#pragma once

#include "foundation/interface/MenuResources.h"
#include "platform/PopupMenu.h"
#include "platform/Window.h"
#include "ui/document/window/FrameButtons.h"

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TControlText;

// Shows the visible items of the menu at the screen point (its before-popup refresh first)
// and runs the click handler of the chosen item; false when the user chose nothing.
bool PopupMenuNode(TMenuNode& menu, TPoint screenPoint, platform::TWindow* owner = nullptr);
// The same, placed so that it never covers the excluded rectangle (see platform::TPopupPlacement).
bool PopupMenuNode(TMenuNode& menu, const platform::TPopupPlacement& placement, platform::TWindow* owner = nullptr);
// Whether a menu shown by PopupMenuNode is open now (its loop runs the program's timers).
bool PopupMenuNodeOpen();

class TMenuBar final : public platform::TWindow {
 public:
  TMenuBar(platform::TWindow& parent, TMenuNode& menu);
  ~TMenuBar() override;

  // The height of the bar at the interface font.
  int32_t BarHeight();
  // The top-level item's rectangle in client pixels (empty when hidden).
  TRect ItemRect(size_t index);
  size_t ItemAt(TPoint point);
  // Drops the item's menu down, as a click on it does.
  void OpenItem(size_t index);
  // Alt with an access key: opens the item whose key it is; false when none has it.
  bool OpenByAccessKey(char16_t key);
  size_t OpenIndex() const { return Open; }
  // The buttons of a maximised document window at the bar's right end, and what a click on
  // one does; an empty handler hides them.
  void ShowFrameButtons(std::function<void(TFrameButton)> onClick);
  bool FrameButtonsShown() const { return bool(OnFrameButton); }
  TRect FrameButtonsStrip();
  // After the menu's states were refreshed: repaints the bar only when an item's caption,
  // visibility or enabled state differs from what it shows.
  void RefreshItems();

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;

 private:
  TMenuNode& Menu;
  std::unique_ptr<TControlText> Text;
  size_t Hot = SIZE_MAX;
  size_t Open = SIZE_MAX;
  std::function<void(TFrameButton)> OnFrameButton;
  std::vector<TRect> Layout();
  // The top-level items as the bar last showed them.
  struct TShownItem {
    std::string Caption;
    bool Visible = false;
    bool Enabled = false;
    friend bool operator==(const TShownItem&, const TShownItem&) = default;
  };
  std::vector<TShownItem> ShownItems() const;
  std::vector<TShownItem> Shown;
};

}  // namespace qlx
