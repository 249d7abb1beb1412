// The one object that holds the program's settings in memory and moves them between memory
// and the settings store: it chooses the store once, loads every section after the main
// window exists and saves them all to a fresh ini file at exit. Sections and keys, with
// their defaults, bounds and save rules, are listed in OptionSections.cpp.
#pragma once

#include "foundation/settings/DocumentDataBlobs.h"
#include "foundation/settings/FileList.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/SettingsStorage.h"

#include <memory>
#include <optional>

namespace qlx {

// What the command line and the environment decide about the store.
struct TStorageChoice {
  bool DontLoadSettings = false;
  bool DontSaveSettings = false;
  std::optional<String> SettingsFileName;
  // An installed copy taking in the settings that its installer handed over: the named file
  // is only read, and the settings go to the standard file of the user folder at exit.
  bool SettingsFileOnlyRead = false;
  bool SaveToStandardFile = false;
};

inline constexpr const char* kLegacyKeyPath = "\\Software\\Quillora Word Processor\\";

class TOptionsHolder {
 public:
  TOptionsHolder();
  ~TOptionsHolder();
  TOptionsHolder(const TOptionsHolder&) = delete;
  TOptionsHolder& operator=(const TOptionsHolder&) = delete;

  static constexpr uint32_t kStateSaving = 0x1;
  static constexpr uint32_t kStateOverusedUnpacked = 0x2;
  // The settings file was just replaced by one the user loaded, for the next run: what is in
  // memory must not be written over it at exit.
  static constexpr uint32_t kStateSettingsReplaced = 0x4;
  uint32_t State = 0;

  // The user folder, ending in "/"; the environment sets it before the store is chosen.
  void SetUserFolder(String folder);
  const String& UserFolder() const { return UserFolder_; }
  void SetStorageChoice(TStorageChoice choice) { Choice_ = std::move(choice); }
  const TStorageChoice& StorageChoice() const { return Choice_; }

  // The store, chosen on the first call and kept.
  TSettingsStorage& GetStorage();
  void LoadOptions();
  void SaveOptions(TGlobalDynamicOptions& set, const String& fileName);
  void SaveOptionsAtExit();
  // The ini file this run reads and writes: the one named on the command line, else the
  // standard one in the user folder.
  String SettingsFilePath() const;
  // Where the settings are saved at exit: the file above, or the standard one when the run
  // was asked to; empty when the named file is only read and nothing else is named.
  String SaveFilePath() const;
  void StoreSplitOrientation(std::optional<bool> splitOneWay);

  TGlobalDynamicOptions Live;
  TMainWindowOptions MainWnd;
  TPreviewOptions Preview;
  TViewBlock NormalViewBlock;
  TViewBlock PreviewViewBlock{{0, 0, 2, 1}, 3};
  TFindReplaceOptions FindReplace;
  TEnvelopeOptions Envelope;
  TPrintOptions Print;
  TSaveAsWebOptions SaveAsWeb;
  TClipLibraryOptions ClipLib;
  TColorSchemeValues ColorScheme;
  TAutocorrectOptions Autocorrect;
  TDateTimeValues DateTime;
  TOverusedWordsOptions OverusedWords;
  TComponentValues Components;
  TDocumentDataLists DocumentData;
  String FavoritesFolder;
  String BackupFolder;
  std::vector<String> FolderHistory;  // "Paths"
  TFileList DocPaths{TFileListKind::Folders};
  TFileList PicPaths{TFileListKind::Folders};
  TFileList RecentDocs{TFileListKind::Files};
  TFileList InsertDocs{TFileListKind::Files};
  TFileList InsertPics{TFileListKind::Files};

 private:
  std::unique_ptr<TSettingsStorage> ChooseStorage();

  String UserFolder_;
  TStorageChoice Choice_;
  std::unique_ptr<TSettingsStorage> Storage_;
};

TOptionsHolder& GetOptionsHolder();
// Whether the holder exists yet: creating it resets the live option records, so code that
// only reads a setting when there is one asks this first.
bool OptionsHolderCreated();
void FreeOptionsHolder();

// The records the options dialog edits: a deep copy of a set, owned here.
struct TOptionsWorkingSet {
  TGlobalDynamicOptions Set;
  std::unique_ptr<TGeneralOptions> General;
  std::unique_ptr<TViewOptions> View;
  std::unique_ptr<TEditOptions> Edit;
  std::unique_ptr<TLoadSaveOptions> LoadSave;
};
void CopyOptions(const TGlobalDynamicOptions& source, TOptionsWorkingSet& destination);
// Copies a working set back into the live records.
void CopyOptionsBack(const TGlobalDynamicOptions& source, TGlobalDynamicOptions& live);

// Trims the five file lists to the configured length, and the clipboard history to it too
// while the edit options keep that history.
void TrimFileListsToOptions();
// Sorted; a host name ending in one of them counts as an Internet address.
const std::vector<std::string>& TopLevelDomains();
// The rendering mode of the "TxtRender" choice: with the positioned-glyph text path, 4 selects
// its mode 1 and any other value mode 2; without it, 3 and 4 become 0. The stored choice is
// kept as it is, so that it survives a run without that path.
uint8_t EffectiveTextRenderMode(uint8_t stored, bool positionedGlyphPath);
// 0 top, 1 left, 2 right: 0 while the classic toolbar style is on.
int GetToolbarPosition();
void NormalizeControlBoardTabs(TViewOptions& view);
bool IsControlBoardPanelActive(int panel);

// Paths.
bool IsFileLocationAllowed(StringView fileName);  // tells the user when not
String GetDefaultTableFilePath();
String GetDefaultHistoryFolder(int n);
String ResolveSettingsFileName(StringView name);

}  // namespace qlx
