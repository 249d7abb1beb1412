/*
 * Decides which combo box notifications count as a choice, sizes the dropped list and runs a
 * preview window beside it. TFormAdvComboBox ties these to a form: DroppingDown passes the event
 * to TAdvComboBox, sets the list width and shows the TComboBoxHint, while ClosedUp goes through
 * Notify and its OnCloseUp callback to hide it. While shown, the preview polls the highlighted
 * item from the application's idle hook, so a ShowPreview needs a later HidePreview to put the
 * previous hook back.
 */
#include "foundation/controls/AdvComboBox.h"

#include "foundation/colors/ColorManager.h"
#include "foundation/units/IntMath.h"
#include "foundation/environment/ScreenUtilities.h"
#include "platform/Application.h"
#include "platform/Screens.h"

#include <algorithm>

namespace qlx {

bool TAdvComboBox::Notify(int32_t code, bool listOpen) {
  switch (code) {
    case ComboNotification::SelEndCancel:
      FCancelPending = true;
      return false;
    case ComboNotification::SelChange:
      // The change that a cancel leaves behind, and every move through the open list, are
      // not choices.
      if (FCancelPending) {
        // One cancel swallows one change: SelEndCancel then SelChange returns false twice, and the
        // next SelChange with the list closed passes on.
        FCancelPending = false;
        return false;
      }
      return !listOpen;
    case ComboNotification::DropDown:
      FCancelPending = false;
      return true;
    case ComboNotification::CloseUp:
      if (OnCloseUp) OnCloseUp();
      return true;
    default: return true;
  }
}

bool TAdvComboBox::EditKeyDown(platform::TVirtualKey key, bool listOpen) {
  // With the list already open, Up and Down are not taken either, which leaves them free to move
  // through the items.
  if (key != platform::Vk::Up && key != platform::Vk::Down) return false;
  if (!listOpen && OnOpenList) OnOpenList();
  return !listOpen;
}

void TAdvComboBox::DropDown() {
  if (ControlServices().PlaySoundEvent) ControlServices().PlaySoundEvent(kComboDropDownSound);
}

int32_t DroppedWidth(int32_t widestText, int32_t itemCount, int32_t dropDownCount, int32_t boxWidth,
                     int32_t scrollBarWidth, int32_t pixelsPerInch) {
  // A widest text of 100 at 144 pixels per inch gives 100 + 9 = 109; 20 items against a drop-down
  // count of 8 add a 17-pixel bar for 126, and a box 150 wide raises that to 150.
  int32_t width = widestText + MulDiv(6, pixelsPerInch, 96);
  if (itemCount > dropDownCount) width += scrollBarWidth;
  return std::max(width, boxWidth);
}

TRect ComboPreviewBounds(const TRect& box, int32_t droppedWidth, TSize size, const TRect& monitor) {
  int32_t left = box.Left + droppedWidth;
  const bool passesEdge = left + size.Width > monitor.Left + monitor.Width();
  // The half is taken on the monitor itself, so a monitor right of the first one compares
  // the box with its own middle.
  const bool rightHalf = box.Left + box.Width() / 2 > monitor.Left + monitor.Width() / 2;
  // On a monitor from 0 to 1024, a box from 800 to 900 with a 150-wide list and a 230-wide preview
  // starts with left = 950, passes the edge and moves to 800 - 230 = 570.
  if (passesEdge && rightHalf) left = box.Left - size.Width;
  const int32_t top = box.Top + box.Height();
  return {left, top, left + size.Width, top + size.Height};
}

TComboBoxHint::TComboBoxHint(TPaintItem paint, TSize size)
    : TWindow(nullptr, platform::TWindowKind::Popup), FPaint(std::move(paint)), FSize(size) {}

// The idle hook captures this object, so it must be taken out before the object goes.
TComboBoxHint::~TComboBoxHint() { HidePreview(); }

void TComboBoxHint::ShowPreview(const TRect& boxOnScreen, int32_t droppedWidth, const TRect& monitor,
                                std::function<int32_t()> currentSelection) {
  SetBounds(ComboPreviewBounds(boxOnScreen, droppedWidth, FSize, monitor));
  Show();
  // FHotIndex survives a hide, so reopening on the same item makes IdleCheck report no change; the
  // repaint has to be asked for here.
  Invalidate();
  FSelection = std::move(currentSelection);
  // Hooking twice would save this preview's own hook as FPreviousIdle, and it would then call
  // itself without end.
  if (FWatching) return;
  // The preview goes first in the idle chain and runs the hook it found after itself.
  FWatching = true;
  FPreviousIdle = platform::IdleHook();
  platform::SetIdleHook([this] {
    if (FSelection) IdleCheck(FSelection());
    if (FPreviousIdle) FPreviousIdle();
  });
}

void TComboBoxHint::HidePreview() {
  if (FWatching) {
    platform::SetIdleHook(FPreviousIdle);
    FPreviousIdle = nullptr;
    FWatching = false;
  }
  Hide();
}

bool TComboBoxHint::IdleCheck(int32_t selection) {
  if (selection == FHotIndex) return false;
  FHotIndex = selection;
  Invalidate();
  return true;
}

void TComboBoxHint::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TColorManager* colors = GetColorManager();
  const TColor back = colors ? colors->Entry(TPaletteEntry::PageBackground) : ControlTheme().Window;
  const TRect area{0, 0, ClientSize().Width, ClientSize().Height};
  canvas.FillRect(area, back);
  canvas.FrameRect(area, ControlTheme().Frame);
  if (FPaint && FHotIndex >= 0) FPaint(canvas, area, FHotIndex);
}

// ---- on a form ----

TFormAdvComboBox::TFormAdvComboBox(platform::TForm& form, std::string name, bool editable)
    : Form(form), Name(std::move(name)), FRules(editable) {
  FRules.OnCloseUp = [this] {
    if (FPreview) FPreview->HidePreview();
  };
  // Several boxes of one form share its handlers: each takes its own name and passes on.
  ChainHandler(form.OnDropDown, Guard, [this](const std::string& n) {
    if (n == Name) DroppingDown();
  });
  ChainHandler(form.OnCloseUp, Guard, [this](const std::string& n) {
    if (n == Name) ClosedUp();
  });
}

TFormAdvComboBox::~TFormAdvComboBox() = default;

void TFormAdvComboBox::SetPreview(TComboBoxHint::TPaintItem paint, TSize size) {
  FPreview = std::make_unique<TComboBoxHint>(std::move(paint), size);
}

void TFormAdvComboBox::DroppingDown() {
  FRules.Notify(ComboNotification::DropDown, true);
  FRules.DropDown();
  const TRect box = Form.ControlBounds(Name);
  int32_t width = box.Width();
  if (DroppedWidthFor) {
    width = std::max(width, DroppedWidthFor());
    Form.SetDroppedWidth(Name, width);
  }
  if (!FPreview) return;
  const TRect onScreen = Form.ControlScreenBounds(Name);
  TRect monitor{0, 0, 1024, 768};
  const std::vector<platform::TMonitor> monitors = platform::Monitors();
  if (!monitors.empty()) monitor = monitors[size_t(std::max(0, MonitorIndexFromRect(monitors, onScreen)))].Bounds;
  // The callback holds the form and a copy of the name, not this box, so it depends on the form's
  // lifetime alone.
  platform::TForm* form = &Form;
  const std::string name = Name;
  FPreview->ShowPreview(onScreen, width, monitor, [form, name] { return form->HighlightedItem(name); });
}

void TFormAdvComboBox::ClosedUp() { FRules.Notify(ComboNotification::CloseUp, false); }

}  // namespace qlx
