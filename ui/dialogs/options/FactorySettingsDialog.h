// "Factory Settings": starts a test copy of the program that neither reads nor writes the
// user's settings, or, after the user confirms, restarts the program from the default
// settings, which it then writes into the same settings file at its exit. Both start the
// program with an argument vector; no shell sees a file name.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <vector>

namespace qlx {

inline constexpr int kFactoryResetResult = 6;

class TFactSettingsForm final : public TFormEx {
 public:
  TFactSettingsForm();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
};

// The test copy's arguments, and the restart's for a reset of the settings file named.
std::vector<String> TestCopyArguments();
std::vector<String> FactoryResetArguments(const String& settingsFileName);

// Runs the dialog; on a confirmed reset schedules the restart and closes the program. True
// when the reset was chosen.
bool ExecuteFactorySettings();

}  // namespace qlx
