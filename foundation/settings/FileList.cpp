/*
 * Fills a list of paths from a settings store, keeps it current while the program runs and writes
 * it back under keys numbered from 1. AddRecent ends in Trim, which may call RemoveMissing, so
 * adding one entry can drop others. Trim reads the live general options at each call, so a changed
 * length takes effect at the next trim.
 */
#include "foundation/settings/FileList.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/SettingsVersion.h"
#include "platform/Files.h"

#include <algorithm>

namespace qlx {

namespace {
TRemovableDriveTest gRemovableDriveTest = nullptr;
constexpr int32_t kMaxOldCount = 30;
}  // namespace

void SetRemovableDriveTest(TRemovableDriveTest test) { gRemovableDriveTest = test; }

bool IsOnRemovableDrive(const String& path) { return gRemovableDriveTest && gRemovableDriveTest(path); }

void TFileList::LoadFromStorage(const std::string& name, TSettingsStorage& store) {
  Items.clear();
  store.OpenKey(name);
  if (EffectiveSettingsVersion() >= kVersionNewSections) {
    // The keys must run without a gap: with only "1" and "3" stored, reading ends at "2" and "3"
    // is not loaded.
    for (int i = 1;; ++i) {
      String item = store.ReadRelocatablePath(std::to_string(i));
      if (item.empty()) break;
      Items.push_back(std::move(item));
    }
  } else {
    // Older versions counted the entries and named them "A", "B", ...
    const int32_t count = store.ReadInteger("Count", 0, kMaxOldCount, 0);
    for (int32_t i = 0; i < count; ++i) {
      // Here an empty entry is skipped and does not end the list. The characters simply run on
      // past "Z", so index 26 reads the key "[".
      String item = store.ReadRelocatablePath(std::string(1, static_cast<char>('A' + i)));
      if (!item.empty()) Items.push_back(std::move(item));
    }
  }
  if (Kind_ == TFileListKind::Folders) Locked = store.ReadBool("Locked", false);
}

void TFileList::SaveToIni(const std::string& name, TIniFile& ini) const {
  ini.OpenKey(name);
  for (size_t i = 0; i < Items.size(); ++i) ini.WriteRelocatablePath(std::to_string(i + 1), Items[i]);
  ini.WriteIntegerIfNonZero("Locked", Locked ? 1 : 0);
}

void TFileList::AddRecent(const String& item) {
  if (Locked) return;
  // File names on Linux are case-sensitive: only the same name is the same entry.
  std::erase(Items, item);
  Items.insert(Items.begin(), item);
  Trim(-1);
}

bool TFileList::Trim(int32_t max) {
  if (Locked) return false;
  const size_t before = Items.size();
  const TGeneralOptions& general = GeneralOptions();
  // Missing entries go before the length is cut, so they take no places: 12 entries with 3 gone
  // and a limit of 10 leave 9.
  if (general.FlagsDOff & kFlagsDOffDropMissingEntries) RemoveMissing();
  if (max < 0) max = general.Histories;
  if (Items.size() > static_cast<size_t>(max)) Items.resize(static_cast<size_t>(max));
  return Items.size() != before;
}

bool TFileList::RemoveMissing() {
  const size_t before = Items.size();
  // Going from the back keeps the indexes still to be visited valid after an erase.
  for (size_t i = Items.size(); i-- > 0;) {
    const String& item = Items[i];
    const bool gone = Kind_ == TFileListKind::Files
                          ? !platform::FileExists(item)
                          : !platform::DirectoryExists(item) && !IsOnRemovableDrive(item);
    if (gone) Items.erase(Items.begin() + static_cast<ptrdiff_t>(i));
  }
  return Items.size() != before;
}

}  // namespace qlx
