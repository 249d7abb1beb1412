// "Convert Between Keyboard Layouts": the layout text was wrongly typed with and the one it
// should have been typed with, chosen from the layouts the user works with; the two lists
// never show the same layout. The text conversion asks through it once installed.
#pragma once

#include "foundation/forms/FormBase.h"

#include <cstdint>

namespace qlx {

class TKeyLayoutsForm final : public TStdDlgForm {
 public:
  // Indexes into the layout manager's list.
  TKeyLayoutsForm(int32_t source, int32_t target);
  int32_t Source() const;
  int32_t Target() const;

 private:
  void Arrange();
  void Chosen(const std::string& list);
};

// Both layouts shown chosen; true on OK with both updated.
bool ExecuteChooseKeyLayoutsDialog(int32_t& source, int32_t& target);

// Makes the dialog the one the conversion between two layouts asks (start-up).
void InstallKeyLayoutsDialog();

}  // namespace qlx
