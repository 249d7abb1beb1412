// The dialogs that manage backup copies: "Backup Files" edits the backup options (whether and
// how often, the folder, a sub-folder per document, how many copies, removal of old ones) and
// shows the disk space the backups take; "Delete Backup Files" deletes every backup of the
// documents the user ticks. The backup folder belongs to backups alone.
#pragma once

#include "foundation/settings/OptionRecords.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

namespace platform {
class TForm;
struct TFormSpec;
}  // namespace platform

inline constexpr const char* kRemoveAllBackupsQuestion =
    "Toggling this option will remove all current backup files.\rWould you like to proceed?";
inline constexpr const char* kRemoveExcessBackupsQuestion =
    "Quillora is about to remove excess backup files.\rWould you like to proceed?";
inline constexpr const char* kNoDocumentChosen = "Please specify documents whose backup files you want to delete.";
inline constexpr const char* kLocationNotAllowed = "This file location is not allowed.";
inline constexpr const char* kBackupFolderNotEmpty =
    "The new folder you specified for backup files is not empty.\r\rQuillora requires a folder exclusively dedicated "
    "to its backups, and it should not contain files that are unrelated to the Quillora own backup tool. Be careful: "
    "Quillora may automatically remove old files from its backup folder if you have activated that option.\r\rDo you "
    "want to use the new folder anyway?";

// "12 345 bytes", "640 KB", "2 MB", "17.25 MB": how the dialogs show sizes.
std::string FormatByteSize(uint64_t bytes);
// The space the files below the folder take on disk, each rounded up to whole clusters.
uint64_t BackupDiskUsage(const String& folder);

class TBackupFilesForm {
 public:
  // Edits a copy of the options; the backup folder itself changes at once when the user
  // picks another one.
  explicit TBackupFilesForm(const TLoadSaveOptions& options);
  ~TBackupFilesForm();
  platform::TForm& Form() { return *Form_; }
  const TLoadSaveOptions& Edited() const { return Options; }
  static platform::TFormSpec Spec();
  // A control the user changed: the option takes its state, after asking where backups
  // would be removed.
  void ControlChanged(const std::string& name);
  // Takes a new backup folder (what "Browse..." does after the user picked it); false when
  // it is refused or the user kept the old one.
  bool ChangeFolder(const String& folder);
  void UpdateControls();

 private:
  bool ChangeLimit(int32_t newIndex);
  bool ToggleSeparateFolders(bool on);
  void RefreshDiskUsage();

  std::unique_ptr<platform::TForm> Form_;
  TLoadSaveOptions Options;
  bool Updating = false;
};

class TDelBackupFilesForm {
 public:
  TDelBackupFilesForm();
  ~TDelBackupFilesForm();
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  // The documents that have backups, each once whatever the case of its name.
  const std::vector<String>& Documents() const { return Names; }
  void SetChecked(size_t index, bool checked);
  bool Checked(size_t index) const { return index < Ticks.size() && Ticks[index]; }
  // "Delete": deletes every backup of the ticked documents; false (after saying so) when
  // none is ticked.
  bool DeleteChecked();

 private:
  void ShowItems();

  std::unique_ptr<platform::TForm> Form_;
  std::vector<String> Names;
  std::vector<bool> Ticks;
};

// The dialogs as the commands run them; true on OK (for the deletion: something deleted).
bool ExecuteBackupFilesDialog(TLoadSaveOptions& options);
bool ExecuteDelBackupFilesDialog();

}  // namespace qlx
