// "Paste Special": the list of the clipboard's formats a paste can read, in a fixed order,
// with the format chosen last preselected; the list follows the clipboard while the dialog
// is open. OK (or a double click on an item) returns the chosen format.
#pragma once

#include "platform/Forms.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

// One format the clipboard holds: the program's format number and the list's text.
struct TPasteSpecialItem {
  int32_t Format = 0;
  std::string Caption;
};

class TPasteSpecialForm {
 public:
  // `available` tells what the clipboard holds now, in the list's order.
  explicit TPasteSpecialForm(std::function<std::vector<TPasteSpecialItem>()> available);
  platform::TForm& Form() { return *Form_; }
  // Fills the list again from the clipboard, keeping the format chosen last selected.
  void Refill();
  // The selected item's format; 0 when the list is empty.
  int32_t SelectedFormat() const;
  static platform::TFormSpec Spec();

 private:
  std::unique_ptr<platform::TForm> Form_;
  std::function<std::vector<TPasteSpecialItem>()> Available;
  std::vector<TPasteSpecialItem> Items;
};

// The formats of the program's clipboard that Paste Special offers, in the list's order.
std::vector<TPasteSpecialItem> PasteSpecialItemsOnClipboard();

// Runs the dialog; true on OK with the chosen format, which the dialog then preselects for
// the rest of the run.
bool ExecutePasteSpecialDialog(int32_t& format);

}  // namespace qlx
