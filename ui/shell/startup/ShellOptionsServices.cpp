/*
 * Answers the options layer from the live program and carries the main window's placement between
 * loading and saving. ApplyMainWindow only stores the loaded values, and PlaceMainWindow later
 * puts them on the form. At shutdown CapturePlacement must run while the form still exists,
 * because QueryMainWindow hands out the stored copy and never asks the window.
 */
#include "ui/shell/startup/ShellOptionsServices.h"

#include "ui/dialogs/symbols/InsertSymbolForm.h"

#include "foundation/environment/CommandLine.h"
#include "platform/FrameWindow.h"
#include "platform/Screens.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/shell/window/MainForm.h"

namespace qlx {

TSize TShellOptionsServices::ScreenSize() {
  for (const platform::TMonitor& monitor : platform::Monitors())
    if (monitor.Primary) return {monitor.Bounds.Width(), monitor.Bounds.Height()};
  // Reached when the list is empty or no monitor is marked primary.
  return TOptionsServices::ScreenSize();
}

TWindowStateSwitch TShellOptionsServices::WindowStateSwitch() {
  // Maximized wins when both switches are given.
  if (HasCmdLineSwitch(TCmdLineSwitch::Maximized)) return TWindowStateSwitch::Maximized;
  if (HasCmdLineSwitch(TCmdLineSwitch::Restored)) return TWindowStateSwitch::Restored;
  return TWindowStateSwitch::None;
}

void TShellOptionsServices::ApplyMainWindow(uint8_t state, const TRect& normal) {
  State = state;
  Normal = normal;
}

int TShellOptionsServices::ControlBoardPanelIndex(int identifier) { return PanelIndexFromKey(identifier); }

int TShellOptionsServices::ControlBoardPanelIdentifier(int index) { return BoardPanelInfo(index).Key; }

// Without the qualifier the member would find its own name and call itself.
std::optional<Bytes> TShellOptionsServices::ListGalleryRtf() { return qlx::ListGalleryRtf(); }

void TShellOptionsServices::TrimClipboardHistory(int max) {
  // The manager is created after StartFoundation and freed before StopFoundation, so it can be
  // null here.
  if (TClipboardManager* manager = GetClipboardManager()) manager->TrimHistory(max);
}

void TShellOptionsServices::QueryMainWindow(uint8_t* state, TRect* normal) {
  *state = State;
  *normal = Normal;
}

void TShellOptionsServices::PlaceMainWindow(TMainForm& form) {
  // An empty rectangle leaves the form's own bounds alone.
  if (!Normal.IsEmpty()) form.SetBounds(Normal);
  if (State == 2) platform::SetFrameState(form, platform::TFrameState::Maximized);
}

void TShellOptionsServices::CapturePlacement(TMainForm& form) {
  switch (platform::FrameState(form)) {
    // Normal keeps its earlier rectangle: a window 800 wide, then maximised, is stored as state 2
    // with the 800-wide bounds.
    case platform::TFrameState::Maximized: State = 2; break;
    case platform::TFrameState::Normal:
      State = 0;
      Normal = form.Bounds();
      break;
    default: break;  // minimised or full screen: the placement from before stays
  }
}

void TShellOptionsServices::SaveComponent(TComponentSection section, TIniFile& ini, TSettingsStorage& current) {
  TOptionsServices::SaveComponent(section, ini, current);
  if (section == TComponentSection::Autocorrect)
    if (TAutocorrectManager* autocorrect = GetAutocorrectManager()) autocorrect->SaveAll(ini, current);
}

void TShellOptionsServices::UpdateGeneralOptionsBeforeSave(TGeneralOptions& general) { SaveInsertSymbolOptions(general); }

}  // namespace qlx
