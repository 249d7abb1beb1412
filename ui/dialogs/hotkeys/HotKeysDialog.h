// "Hot Keys": the command categories, every command, and the font, size and colour values at
// the left; the chosen item's hot keys now in force and its original ones below, with a box
// that captures a new key. Assigning, removing and restoring act on the hot-key manager at
// once, so the keys work as soon as the dialog closes; Cancel puts back what was there.
#pragma once

#include "foundation/controls/HotKeyControl.h"
#include "foundation/forms/FormBase.h"
#include "ui/dialogs/hotkeys/HotKeysListRows.h"
#include "ui/commands/HotKeyManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class THotKeysForm final : public TStdDlgForm {
 public:
  THotKeysForm();

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  // A row of the right list: a command, or a value of one of the value lists.
  struct TItemRow {
    std::string Text;
    int32_t Command = -1;
    std::string Value;
    TColor Swatch = 0;  // a colour row's swatch
  };
  void Arrange();
  void DrawListRows();
  void DrawItemRow(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected);
  void FillCategories();
  void SelectCategory();
  void ShowSelected();
  void UpdateAssignButton();
  // -1 to -4 for the value lists, else the category number (32: all commands).
  int32_t CategoryNumber() const;
  int ValueList() const { return -1 - CategoryNumber(); }
  bool ValueCategory() const { return CategoryNumber() < 0; }
  const TItemRow* SelectedRow() const;
  std::vector<THotKeyCode> CurrentCodes(const TItemRow& row) const;
  void Assign();
  void RemoveAssigned();
  void RestoreOriginal();
  void RestoreAll();

  std::vector<int32_t> Categories;
  std::vector<std::string> CategoryNames;
  std::vector<TItemRow> Rows;
  std::vector<THotKeyCode> Shown;  // the codes the "Assigned hot keys" list shows
  THotKeyControl KeyBox;
  THotKeysRowPainter RowPainter;
};

// Runs "Hot Keys" on the program's hot keys; Cancel gives back the command and value keys
// the dialog found. True on OK.
bool ExecuteHotKeysDialog();

}  // namespace qlx
