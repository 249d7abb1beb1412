// "Choose Hot Key" lists the key combinations nothing uses yet, plain keys and Ctrl, Shift and
// Alt combinations first and the two-stroke chords last, for a hot-key box to be filled from.
#pragma once

#include "foundation/forms/FormBase.h"
#include "ui/commands/HotKeyManager.h"

#include <string>
#include <vector>

namespace qlx {

class TChooseHotKeyForm final : public TStdDlgForm {
 public:
  explicit TChooseHotKeyForm(bool withChords);
  // The chosen code; 0 when the list is empty.
  THotKeyCode Chosen() const;

 private:
  std::vector<THotKeyCode> Codes;
};

// Runs "Choose Hot Key": true when a code was chosen.
bool ExecuteChooseHotKeyDialog(THotKeyCode& code, bool withChords);

}  // namespace qlx
