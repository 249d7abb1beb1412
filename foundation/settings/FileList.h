// Recent files and folders, newest first: the recent documents, inserted documents and
// pictures, and the folder histories of the file dialogs. A list loads itself from any
// settings store and saves itself to an ini file, with paths made relocatable.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace qlx {

class TSettingsStorage;
class TIniFile;

enum class TFileListKind { Files = 0, Folders = 1 };

class TFileList {
 public:
  explicit TFileList(TFileListKind kind) : Kind_(kind) {}

  TFileListKind Kind() const { return Kind_; }
  std::vector<String> Items;
  // A locked list keeps its entries: nothing is added, trimmed or removed.
  bool Locked = false;

  void LoadFromStorage(const std::string& name, TSettingsStorage& store);
  void SaveToIni(const std::string& name, TIniFile& ini) const;
  // Moves the item to the top (adding it when new) and trims the list to its configured length.
  void AddRecent(const String& item);
  // True when the number of entries changed. A negative max means the configured length.
  bool Trim(int32_t max);
  // Drops entries whose file (kind 0) or folder (kind 1, unless on a removable drive) is gone.
  bool RemoveMissing();

 private:
  TFileListKind Kind_;
};

// Where a folder lies on a removable drive its absence may be temporary. The application
// environment installs its test at start-up; until then no path counts as removable.
using TRemovableDriveTest = bool (*)(const String& path);
void SetRemovableDriveTest(TRemovableDriveTest test);
bool IsOnRemovableDrive(const String& path);

}  // namespace qlx
