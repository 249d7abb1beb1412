/*
 * Carries the settings through a run: the holder, created on first request, points its live set at
 * the global option records, picks a store, fills the records from it and at exit writes them to
 * an ini file. The user folder and the storage choice must be set before the first use of the
 * store, since the choice is made once. The options dialog edits a deep copy, which goes back into
 * the live records field by field. The remaining functions derive values from those records, bring
 * them into a consistent state or build default paths.
 */
#include "foundation/settings/OptionsHolder.h"

#include "foundation/settings/IniFile.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionSections.h"
#include "foundation/settings/OptionsServices.h"
#include "foundation/settings/RelocatablePaths.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

namespace qlx {

namespace {
std::unique_ptr<TOptionsHolder>& HolderSlot() {
  static std::unique_ptr<TOptionsHolder> holder;
  return holder;
}

constexpr const char* kSettingsFileName = "Quillora.ini";
}  // namespace

TOptionsHolder::TOptionsHolder() {
  ResetOptionRecords();
  Live.General = &GeneralOptions();
  Live.View = &ViewOptions();
  Live.Edit = &EditOptions();
  Live.LoadSave = &LoadSaveOptions();
  Live.General->UsrName.clear();
}

TOptionsHolder::~TOptionsHolder() = default;

// The slash is added because other code appends file names directly to the folder. An empty folder
// stays empty, which also turns off paths relative to it.
void TOptionsHolder::SetUserFolder(String folder) {
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  UserFolder_ = std::move(folder);
  // Paths below the user folder are stored relative to it.
  TRelocationContext context = GetRelocationContext();
  // Only this field of the copied context changes, so the drive and the portable flags set
  // elsewhere survive.
  context.UserFolder = UserFolder_;
  SetRelocationContext(std::move(context));
}

TSettingsStorage& TOptionsHolder::GetStorage() {
  if (!Storage_) Storage_ = ChooseStorage();
  return *Storage_;
}

// A plain TSettingsStorage is the null store, under which loading yields the defaults. A file
// named by the choice replaces the standard one completely: if it does not exist, the user is told
// and the null store is used, with no second try at the standard file.
std::unique_ptr<TSettingsStorage> TOptionsHolder::ChooseStorage() {
  if (Choice_.DontLoadSettings) return std::make_unique<TSettingsStorage>();
  String fileName = UserFolder_ + platform::Widen(kSettingsFileName);
  if (Choice_.SettingsFileName) {
    fileName = ResolveSettingsFileName(*Choice_.SettingsFileName);
    if (!platform::FileExists(fileName)) ShowErrorFmtW("Cannot open file \"%s\".", fileName);
  }
  if (platform::FileExists(fileName)) {
    auto ini = std::make_unique<TIniFile>(fileName, true, TIniFile::Mode::Read);
    // A file written by an old version names its sections by full registry paths.
    if (ini->KeyExists(std::string(kLegacyKeyPath) + "Internal")) ini->SetKeyPath(kLegacyKeyPath);
    return ini;
  }
  // There is no registry here, so the legacy store never exists: the null store serves both
  // a copy on a removable drive and an installation without settings.
  return std::make_unique<TSettingsStorage>();
}

void TOptionsHolder::LoadOptions() { LoadAllSections(*this, GetStorage()); }

void TOptionsHolder::SaveOptions(TGlobalDynamicOptions& set, const String& fileName) {
  // The old store is fetched before the new file is opened, because some components copy values
  // from it while the save runs.
  TSettingsStorage& current = GetStorage();
  // The flag is cleared only after the inner block has ended, so it also covers the writing of the
  // file when ini is destroyed.
  State |= kStateSaving;
  {
    TIniFile ini(fileName, false, TIniFile::Mode::Write);
    SaveAllSections(*this, set, ini, current);
  }  // the file is written here
  State &= ~kStateSaving;
}

void TOptionsHolder::SaveOptionsAtExit() {
  if (Choice_.DontSaveSettings || (State & kStateSettingsReplaced)) return;
  // The split orientation is a bit of the view flags, so it has to be stored before the records
  // are saved.
  StoreSplitOrientation(OptionsServices().ActiveDocumentSplitOneWay());
  const String target = SaveFilePath();
  if (!target.empty()) SaveOptions(Live, target);
}

// The order of the tests matters: a request for the standard file wins even when the named file is
// only read. The empty result makes SaveOptionsAtExit skip the save.
String TOptionsHolder::SaveFilePath() const {
  if (Choice_.SaveToStandardFile) return UserFolder_ + platform::Widen(kSettingsFileName);
  if (Choice_.SettingsFileOnlyRead && Choice_.SettingsFileName) return {};
  return SettingsFilePath();
}

String TOptionsHolder::SettingsFilePath() const {
  return ResolveSettingsFileName(Choice_.SettingsFileName.value_or(platform::Widen(kSettingsFileName)));
}

// Without a value the stored bit stays as it was, so closing the last document does not lose the
// orientation.
void TOptionsHolder::StoreSplitOrientation(std::optional<bool> splitOneWay) {
  if (!splitOneWay) return;
  uint32_t& flags = Live.View->Flags;
  flags = *splitOneWay ? flags | kViewFlagsSplitOrientation : flags & ~kViewFlagsSplitOrientation;
}

// The slot is still empty while the constructor runs, so nothing called from there may ask for the
// holder, or construction would start again without end. After FreeOptionsHolder the next call
// builds a new holder and resets the records.
TOptionsHolder& GetOptionsHolder() {
  if (!HolderSlot()) HolderSlot() = std::make_unique<TOptionsHolder>();
  return *HolderSlot();
}

bool OptionsHolderCreated() { return HolderSlot() != nullptr; }

void FreeOptionsHolder() { HolderSlot().reset(); }

void CopyOptions(const TGlobalDynamicOptions& source, TOptionsWorkingSet& destination) {
  // Records that already exist are reused, so pointers to them stay valid when the same working
  // set is filled again.
  if (!destination.General) destination.General = std::make_unique<TGeneralOptions>();
  if (!destination.View) destination.View = std::make_unique<TViewOptions>();
  if (!destination.Edit) destination.Edit = std::make_unique<TEditOptions>();
  if (!destination.LoadSave) destination.LoadSave = std::make_unique<TLoadSaveOptions>();
  *destination.General = *source.General;
  *destination.View = *source.View;
  *destination.Edit = *source.Edit;
  *destination.LoadSave = *source.LoadSave;
  // These fields are copied singly; one added to the set needs a line both here and in
  // CopyOptionsBack to make the round trip.
  TGlobalDynamicOptions& set = destination.Set;
  set.DefDocTemplates = source.DefDocTemplates;
  set.Maximize = source.Maximize;
  set.NewDoc_Index = source.NewDoc_Index;
  set.ViewMode = source.ViewMode;
  set.ViewModeTXT = source.ViewModeTXT;
  set.General = destination.General.get();
  set.View = destination.View.get();
  set.Edit = destination.Edit.get();
  set.LoadSave = destination.LoadSave.get();
}

// Copies the contents of the records, never the pointers: assigning the whole set would leave the
// live set pointing into the working set, whose records die with it.
void CopyOptionsBack(const TGlobalDynamicOptions& source, TGlobalDynamicOptions& live) {
  *live.General = *source.General;
  *live.View = *source.View;
  *live.Edit = *source.Edit;
  *live.LoadSave = *source.LoadSave;
  live.DefDocTemplates = source.DefDocTemplates;
  live.Maximize = source.Maximize;
  live.NewDoc_Index = source.NewDoc_Index;
  live.ViewMode = source.ViewMode;
  live.ViewModeTXT = source.ViewModeTXT;
}

void TrimFileListsToOptions() {
  TOptionsHolder& holder = GetOptionsHolder();
  TOptionsServices& services = OptionsServices();
  for (TFileList* list : {&holder.DocPaths, &holder.PicPaths, &holder.InsertDocs, &holder.InsertPics}) list->Trim(-1);
  if (holder.RecentDocs.Trim(-1)) services.RecentDocumentsChanged();
  const bool keepClipboardHistory = EditOptions().Flags & kEditFlagsKeepClipboardHistory;
  // With the flag off the limit is 0, which empties the history whatever length is configured.
  services.TrimClipboardHistory(keepClipboardHistory ? GeneralOptions().Histories : 0);
}

const std::vector<std::string>& TopLevelDomains() {
  static const std::vector<std::string> domains = {"au", "com", "de", "edu", "fr", "gov",
                                                   "net", "nz", "org", "tv", "uk"};
  return domains;
}

uint8_t EffectiveTextRenderMode(uint8_t stored, bool positionedGlyphPath) {
  if (positionedGlyphPath) return stored == 4 ? 1 : 2;
  return stored >= 3 ? 0 : stored;
}

int GetToolbarPosition() {
  const TViewOptions& view = ViewOptions();
  return view.Toolbars[1] ? 0 : view.Toolbars[2];
}

// Repairs the panel fields in an order where each step relies on the one before: masks and tab
// numbers are brought into range, one panel is kept enabled, the first tab is settled, and only
// then the second board, which may not show the first tab's panel.
void NormalizeControlBoardTabs(TViewOptions& view) {
  constexpr uint16_t kAllPanels = 0x7FF;
  auto enabled = [&](int panel) { return !(view.DisabledPanels & (1u << panel)); };
  view.DisabledPanels &= kAllPanels;
  view.SecondBoardPanels &= kAllPanels;
  if (view.CBTabFirst > 10) view.CBTabFirst = 0;
  if (view.CBTabSecond > 10) view.CBTabSecond = 0;
  // With all eleven panels disabled, 0x7FF becomes 0x7FE, so panel 0 is enabled and the search
  // below is sure to find one.
  if (view.DisabledPanels == kAllPanels) view.DisabledPanels &= ~1u;
  if (!enabled(view.CBTabFirst)) {
    for (int panel = 10; panel >= 0; --panel) {
      if (!enabled(panel)) continue;
      view.CBTabFirst = static_cast<uint8_t>(panel);
      break;
    }
  }
  uint8_t& mode = view.ControlBoard[1];
  if (mode != 2) {
    view.SecondBoardPanels = 0;
    return;
  }
  // With mode 2, nothing disabled, first tab 3 and second-board panels 0x00B, bit 3 is removed and
  // 0x003 remains. A second tab of 3 is then no longer on that board and moves to the highest
  // panel left, 1.
  view.SecondBoardPanels &= static_cast<uint16_t>(~view.DisabledPanels & ~(1u << view.CBTabFirst));
  // A second board with no panels left is switched off instead of being shown empty.
  if (view.SecondBoardPanels == 0) {
    mode = 0;
    return;
  }
  if (!(view.SecondBoardPanels & (1u << view.CBTabSecond))) {
    for (int panel = 10; panel >= 0; --panel) {
      if (!(view.SecondBoardPanels & (1u << panel))) continue;
      view.CBTabSecond = static_cast<uint8_t>(panel);
      break;
    }
  }
}

// The second tab number keeps its value while the second board is off, so it counts only in mode
// 2.
bool IsControlBoardPanelActive(int panel) {
  const TViewOptions& view = ViewOptions();
  return panel == view.CBTabFirst || (view.ControlBoard[1] == 2 && panel == view.CBTabSecond);
}

// A trailing slash or backslash means a folder without a file name. An empty name passes without a
// message.
bool IsFileLocationAllowed(StringView fileName) {
  if (fileName.empty() || (fileName.back() != u'/' && fileName.back() != u'\\')) return true;
  ShowError("This file location is not allowed.");
  return false;
}

String GetDefaultTableFilePath() { return GetOptionsHolder().UserFolder() + u"Default Table.rtf"; }

String GetDefaultHistoryFolder(int n) {
  const String& user = GetOptionsHolder().UserFolder();
  if (n == 0) return user;
  if (n == 5) return platform::GetSpecialFolder(platform::SpecialFolder::Pictures);
  return user + u"Documents/";
}

// Only a forward slash marks a path, which is then used unchanged, even a relative one. A bare
// name such as "work.ini" is looked up in the user folder.
String ResolveSettingsFileName(StringView name) {
  if (name.find(u'/') != StringView::npos) return String(name);
  return GetOptionsHolder().UserFolder() + String(name);
}

}  // namespace qlx
