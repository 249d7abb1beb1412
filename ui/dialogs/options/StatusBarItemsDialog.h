// "Status Bar": which of the twenty items the status bar shows. Every tick takes effect on
// the bar at once; Cancel puts back the items the dialog started with.
#pragma once

#include "foundation/forms/FormBase.h"

#include <cstdint>
#include <memory>

namespace qlx {

class TCheckListBoxControl;

class TCustomizeStatusBarForm final : public TStdDlgForm {
 public:
  TCustomizeStatusBarForm();
  ~TCustomizeStatusBarForm() override;
  // The set the boxes stand for: bit n for item n.
  uint32_t Items() const;
  TCheckListBoxControl& List() { return *List_; }

 private:
  void Arrange();
  void Ticked();
  std::unique_ptr<TCheckListBoxControl> List_;
};

// Runs the dialog on the live status bar items; true on OK.
bool ExecuteCustomizeStatusBar();

}  // namespace qlx
