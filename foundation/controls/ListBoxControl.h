// The themed list box on a real window: a child window that paints a TListBoxEx, forwards
// mouse, wheel, keys and the repeat timer to it, and, attached to a form's owner-drawn
// control, answers the form's calls by name (Value is the current item, Text its text) and
// reports changes and double clicks to the form's handlers. TCheckListBoxControl adds the
// three-state check column of TCheckListBox.
#pragma once

#include "foundation/controls/CheckListBox.h"
#include "foundation/forms/HandlerChain.h"
#include "foundation/controls/ListBoxEx.h"
#include "platform/Forms.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TListRowHint;

class TListBoxControl : public platform::TWindow, public platform::ICustomControl {
 public:
  explicit TListBoxControl(int32_t itemHeight);
  ~TListBoxControl() override;

  TListBoxEx& List() { return FList; }
  const TListBoxEx& List() const { return FList; }
  // Puts the list into the form's owner-drawn control of that name.
  void Attach(platform::TForm& form, const std::string& name);

  int32_t ControlValue() const override { return FList.ItemIndex(); }
  // As the toolkit's lists do, a selection set by name is reported like the user's.
  void SetControlValue(int32_t value) override;
  std::string ControlText() const override;
  int32_t ControlItemCount() const override { return FList.Count(); }
  void SetControlItems(const std::vector<std::string>& items) override;

  // What the window's handlers do, callable by tests that have no display.
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) override;
  void OnCancelMode() override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  void OnTimer(uint32_t id) override;
  // The timer that repeats a held scroll-bar arrow or track; a derived list's own timers take
  // other ids, or they would stop the repeat (and the repeat would run them).
  static constexpr uint32_t kScrollRepeatTimer = 1;

  // A list on one of the program's panels paints in the panel theme (PanelControlTheme).
  bool OnPanel = false;

  // Keys the list does not use go here (a panel hands them to the program's hot keys);
  // true when taken.
  std::function<bool(const platform::TMappedKey& key, platform::TShiftState shift)> OnUnusedKey;

 protected:
  // The user changed something the form should hear of.
  void NotifyChange();
  platform::TForm* Form = nullptr;
  std::string Name;

 private:
  TListBoxEx FList;
  bool FUserChange = false;
};

// The check list box on a window: each item carries a three-state check box drawn in a
// column at its left; clicks, Shift/Ctrl range clicks, Space and Ctrl+A follow TCheckListBox.
class TCheckListBoxControl : public TListBoxControl {
 public:
  explicit TCheckListBoxControl(int32_t itemHeight);
  ~TCheckListBoxControl() override;

  TCheckListBox& Checks() { return FChecks; }
  // Adds the companion "select all" box: a check box of the form, placed under the list and
  // kept in step both ways.
  void AttachSelectAllBox(const std::string& checkBoxName);

  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  void SetControlItems(const std::vector<std::string>& items) override;
  // The form's handler calls this when the companion box is clicked.
  void SelectAllBoxClicked();

  // The whole texts of rows the list shows cut, one per row (an empty or missing text: the
  // row is shown whole). While the mouse is on a cut row, a hint over it shows the whole text.
  void SetWholeRowTexts(std::vector<std::string> texts);
  // The hint while it shows, else nullptr.
  const TListRowHint* ShownRowHint() const;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) override;

 private:
  void DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected);
  void UpdateRowHint(TPoint point);
  void HideRowHint();

  TCheckListBox FChecks;
  std::vector<String> WholeRowTexts;
  std::unique_ptr<TListRowHint> RowHint;
  TControlText HintMeasure;
  std::string FSelectAllName;
  THandlerGuard Guard;  // the form's click handler outlives this list
};

// The desktop's menu check-mark size, the check column's measure.
int32_t CheckMarkSize();

}  // namespace qlx
