// The "Install to Removable Drive" window: it makes a portable copy of the running program,
// its spelling data, the user's files and settings on a removable drive or in a folder the
// user names, per user and without elevation. Run from such a copy it is "Install to PC":
// the program goes into a folder of this computer, the user's files and settings into this
// user's regular folders, and the desktop's menu and Desktop get a launcher. The copying runs on a worker thread while the
// window shows its progress and relays the worker's Abort/Retry/Ignore question; the copy's
// "Install.log" lists what was made, for the copy's uninstaller.
#pragma once

#include "foundation/environment/InstallCopy.h"
#include "foundation/forms/FormBase.h"

#include <memory>
#include <vector>

namespace qlx {

class TPollingProgressBar;
class TDriveComboBox;
class TDirectoryListBox;
class TInstallPicture;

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
  void UpdateDestinationControls();
  void FolderChosen();
  String StartDrive() const;
  void Browse();
  void Tick();
  void WatchDrives();
  void StartInstall();
  void PollWorker();
  void Finish();
  bool MayClose();
  void HandSettingsToInstalledCopy(const String& program);

  std::unique_ptr<TPollingProgressBar> Progress;
  TInstallDirection Direction;
  std::unique_ptr<TDriveComboBox> DriveBox;
  std::unique_ptr<TDirectoryListBox> FolderList;
  int32_t WatchTicks = 0;
  String Destination;
  String Installed;
  std::unique_ptr<TInstallWorker> Worker;
  std::unique_ptr<TInstallPicture> Picture;
};

class TCommandManager;

// Command "Install to Removable Drive" ("Install to PC" when run from a removable drive):
// the window, modally.
void RunInstallCopy();
// Puts the command in front of the file and tools area.
void InstallInstallToCommand(TCommandManager& manager);

}  // namespace qlx
