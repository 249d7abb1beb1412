// The "Sounds" dialog: the sound scheme file, which events sound, wave files of the user's own
// for single events, and a Play button to hear an event. It edits the program's sound
// settings in place, so every change is heard at once; Cancel puts back the settings it
// opened with and loads their scheme again.
#pragma once

#include "foundation/forms/FormBase.h"
#include "ui/sounds/SoundSettings.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TCommandManager;
class TSoundManager;

class TSoundSettingsForm : public TStdDlgForm {
 public:
  explicit TSoundSettingsForm(TSoundManager& sounds);
  ~TSoundSettingsForm() override;

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  int32_t SelectedEvent() const;
  // The glyph an event's item shows: 0 disabled without a sound, 1 a scheme sound, 2 a scheme
  // sound disabled, 3 a custom sound, 4 a custom sound disabled; -1 none.
  int ItemState(int32_t event);

 private:
  void ControlClick(const std::string& name) override;
  void Arrange();
  void UpdateSchemeDisplay();
  void UpdateEventControls();
  void RefreshItemGlyphs();
  void PlaySelected();
  void ChangeEnabling(const std::string& name);

  TSoundManager& Sounds;
  TSoundSettings Backup;
  std::vector<int32_t> Events;  // the list's items, in order
  bool ControlsReady = false;
};

// Runs the dialog on the program's sound manager.
void RunSoundSettingsDialog();
// Command 641 "Sound settings" opens it.
void InstallSoundSettingsCommand(TCommandManager& manager);

}  // namespace qlx
