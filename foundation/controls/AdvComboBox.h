// The combo box of the command bars and formatting dialogs, as rules over the toolkit's
// combo: moving through the open list reports no selection change, a cancelled choice keeps
// what the user typed, Up and Down open the list, and dropping it plays a sound and sizes it
// to the widest item. TComboBoxHint is the preview that stands beside the open list and shows
// the highlighted item as its owner paints it (a sample of a font or a style).
#pragma once

#include "foundation/colors/ControlTheme.h"
#include "foundation/forms/HandlerChain.h"
#include "platform/Forms.h"
#include "platform/Keys.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace qlx {

// The list's notifications, numbered as the toolkit's combo reports them.
namespace ComboNotification {
inline constexpr int32_t SelChange = 1;
inline constexpr int32_t DropDown = 7;
inline constexpr int32_t CloseUp = 8;
inline constexpr int32_t SelEndCancel = 10;
}  // namespace ComboNotification

inline constexpr int32_t kComboDropDownSound = 410;

class TAdvComboBox {
 public:
  explicit TAdvComboBox(bool editable) : Editable(editable) {}

  const bool Editable;  // the drop-down style: the user may type
  bool CancelPending() const { return FCancelPending; }

  // A notification of the list; true when it is passed on (SelChange then fires the change).
  bool Notify(int32_t code, bool listOpen);
  // The edit is about to take the list's text: refused while a cancelled choice would
  // overwrite what the user typed.
  bool AcceptListText() const { return !(Editable && FCancelPending); }
  // A key in the edit. Up and Down open a closed list (OnOpenList) and go no further;
  // true when the key was taken.
  bool EditKeyDown(platform::TVirtualKey key, bool listOpen);
  // The list drops: the sound plays, then the list takes DroppedWidth.
  void DropDown();

  std::function<void()> OnCloseUp;
  std::function<void()> OnOpenList;

 private:
  bool FCancelPending = false;
};

// The dropped list's width: the widest item text + 6 pixels at 96 pixels per inch (scaled),
// + the scroll bar when more items than the drop-down count, and at least the box's width.
int32_t DroppedWidth(int32_t widestText, int32_t itemCount, int32_t dropDownCount, int32_t boxWidth,
                     int32_t scrollBarWidth, int32_t pixelsPerInch);

// Where the preview stands: right of the dropped list under the box, or left of the box when
// it would pass the monitor's right edge and the box lies in the monitor's right half.
TRect ComboPreviewBounds(const TRect& boxOnScreen, int32_t droppedWidth, TSize previewSize, const TRect& monitor);

class TComboBoxHint : public platform::TWindow {
 public:
  using TPaintItem = std::function<void(platform::TCanvas& canvas, const TRect& area, int32_t index)>;
  // size: 230 × 50 for the font and style boxes, 200 × 30 for the smaller command-bar box.
  TComboBoxHint(TPaintItem paint, TSize size);
  ~TComboBoxHint() override;

  int32_t HotIndex() const { return FHotIndex; }
  TSize PreviewSize() const { return FSize; }
  // The list dropped: place, show without taking the focus, and watch the highlighted item
  // from the idle hook, ahead of the hook that was there.
  void ShowPreview(const TRect& boxOnScreen, int32_t droppedWidth, const TRect& monitor,
                   std::function<int32_t()> currentSelection);
  // The list closed: the previous idle hook comes back and the preview hides.
  void HidePreview();
  // One idle pass: repaints when the highlighted item changed; true then.
  bool IdleCheck(int32_t selection);

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;

 private:
  TPaintItem FPaint;
  TSize FSize;
  int32_t FHotIndex = -1;
  bool FWatching = false;
  std::function<int32_t()> FSelection;
  std::function<void()> FPreviousIdle;
};

// The rules on a form's combo box (described with ArrowsOpenList, so Up and Down open it):
// the sound and the list's width when it drops, and the preview beside the open list. It hooks
// the form's drop-down handlers, so it lives as long as the form (a member after it).
class TFormAdvComboBox {
 public:
  TFormAdvComboBox(platform::TForm& form, std::string name, bool editable);
  ~TFormAdvComboBox();

  TAdvComboBox& Rules() { return FRules; }
  // Adds the preview window, which paints the highlighted item.
  void SetPreview(TComboBoxHint::TPaintItem paint, TSize size);
  TComboBoxHint* Preview() { return FPreview.get(); }
  // The open list's width (DroppedWidth of the widest item); none keeps the toolkit's.
  std::function<int32_t()> DroppedWidthFor;

 private:
  void DroppingDown();
  void ClosedUp();

  platform::TForm& Form;
  std::string Name;
  TAdvComboBox FRules;
  std::unique_ptr<TComboBoxHint> FPreview;
  THandlerGuard Guard;  // the form's handlers outlive this box
};

}  // namespace qlx
