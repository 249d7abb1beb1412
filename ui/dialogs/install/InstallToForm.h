// The "Install to Removable Drive" window: it makes a portable copy of the running program,
// its spelling data, the user's files and settings on a removable drive or in a folder the
// user names, per user and without elevation. The copying runs on a worker thread while the
// window shows its progress and relays the worker's Abort/Retry/Ignore question; the copy's
// "Install.log" lists what was made, for the copy's uninstaller.
#pragma once

#include "foundation/environment/InstallCopy.h"
#include "foundation/forms/FormBase.h"

#include <memory>
#include <vector>

namespace qlx {

class TPollingProgressBar;

class TInstallToForm : public TStdDlgForm {
 public:
  TInstallToForm();
  ~TInstallToForm() override;

  // The folder the copy was made in once it was made (empty before).
  const String& InstalledFolder() const { return Installed; }

 protected:
  void ControlClick(const std::string& name) override;
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 private:
  void Arrange();
  void ShowDestinationPage();
  void FillDriveList(const String& select);
  void UpdateDestinationControls();
  void DriveChosen();
  void Browse();
  void Tick();
  void WatchDrives();
  void StartInstall();
  void PollWorker();
  void Finish();
  bool MayClose();

  std::unique_ptr<TPollingProgressBar> Progress;
  std::vector<String> Drives;
  int32_t WatchTicks = 0;
  String Destination;
  String Installed;
  std::unique_ptr<TInstallWorker> Worker;
};

class TCommandManager;

// Command "Install to Removable Drive": the window, modally.
void RunInstallToRemovable();
// Puts the command in front of the file and tools area. Run from a portable copy it is
// refused: installing such a copy back into this computer's folders is not built.
void InstallInstallToCommand(TCommandManager& manager);

}  // namespace qlx
