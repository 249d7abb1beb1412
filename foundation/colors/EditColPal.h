// The Customize Colors dialog: the program palette's colours after Auto in an owner-drawn
// list (swatch and name), with New, Change, Delete, Up, Down and Restore Default; OK gives the
// palette the list's colours in order, Cancel leaves it. Every control is reached by name.
#pragma once

#include "foundation/forms/FormBase.h"
#include "foundation/controls/ListBoxControl.h"

#include <vector>

namespace qlx {

class TEditColPalFrm : public TStdDlgForm {
 public:
  // Fills the list from the palette (its first entry, Auto, stays out of the list).
  explicit TEditColPalFrm(const std::vector<TColor>& palette, platform::TWindow* owner = nullptr);
  ~TEditColPalFrm() override;

  // The dialog being shown, for handlers and tests that act while its loop runs.
  static TEditColPalFrm* Active();

  // The list's colours in order.
  std::vector<TColor> Colors() const;
  // The palette as OK leaves it: Auto, then the list's colours.
  std::vector<TColor> ResultPalette() const;
  TListBoxEx& List() { return FList.List(); }

  void NewBtnClick();
  void EditBtnClick();
  void DelBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void RestoreBtnClick();
  // Enables Change, Delete, Up and Down for the list and its selection.
  void UpdateButtons();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  static platform::TFormSpec Spec();
  void LstBxDrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected);
  void AddColor(TColor color);

  TListBoxControl FList;
  TControlText FText;
  TEditColPalFrm* FPreviousActive = nullptr;
};

// Runs the dialog on the program palette; true when it was confirmed (the palette changed).
bool RunCustomizeColorsDialog();

}  // namespace qlx
