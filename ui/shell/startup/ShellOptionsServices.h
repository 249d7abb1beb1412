// What the options need to know from the running program: the real screen, the window-state
// switches of the command line, and the main window's placement, which the options give at
// load and take back at save.
#pragma once

#include "foundation/settings/OptionsServices.h"

namespace qlx {

class TMainForm;

class TShellOptionsServices final : public TOptionsServices {
 public:
  TSize ScreenSize() override;
  TWindowStateSwitch WindowStateSwitch() override;
  // The stored placement: 0 normal, 2 maximised, with the normal rectangle.
  void ApplyMainWindow(uint8_t state, const TRect& normal) override;
  void QueryMainWindow(uint8_t* state, TRect* normal) override;
  void TrimClipboardHistory(int max) override;
  std::optional<Bytes> ListGalleryRtf() override;
  // The Control Board's panels are stored by their keys.
  int ControlBoardPanelIndex(int identifier) override;
  int ControlBoardPanelIdentifier(int index) override;
  // The AutoCorrect languages write their own sections.
  void SaveComponent(TComponentSection section, TIniFile& ini, TSettingsStorage& current) override;
  // The Insert Symbol window's font, character and favourites.
  void UpdateGeneralOptionsBeforeSave(TGeneralOptions& general) override;

  // Puts the loaded placement on the main window.
  void PlaceMainWindow(TMainForm& form);
  // Takes the main window's placement before it goes, for the save that follows.
  void CapturePlacement(TMainForm& form);

 private:
  uint8_t State = 2;
  TRect Normal;
};

}  // namespace qlx
