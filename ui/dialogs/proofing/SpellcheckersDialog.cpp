/*
 * Shows the checkers held by the spellcheck manager and acts on them at once, with copies of their
 * files to undo from. The form keeps two indexes, Checker and SelectedUserDictionary, and reads
 * the rest from the manager; an action changes a checker or its files and then calls Refresh,
 * which clamps both indexes and fills the lists again. ShowSpellcheckersDialog takes the backup
 * before the form is built and restores it after the form is gone. The backup is one shared
 * object, so a run inside another one sets the outer backup aside and puts it back.
 */
#include "ui/dialogs/proofing/SpellcheckersDialog.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/LangManager.h"
#include "foundation/units/Scaling.h"
#include "platform/DirectoryWalk.h"
#include "platform/FileDialog.h"
#include "platform/FormControls.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kSpellcheckersHelpTopic = 30000;
constexpr const char* kDictionaryFilter = "Dictionaries (*.tlx;*.dic;*.txt)|*.tlx;*.dic;*.txt|All Files (*.*)|*.*";

TDictionaryFileChooser& DictionaryChooser() {
  static TDictionaryFileChooser chooser;
  return chooser;
}

// The slash stays on the result, "a/b/c.dic" giving "a/b/", so it can be compared directly with
// ProofingFolder(). A bare name gives an empty folder.
String FolderOf(const String& path) {
  const std::size_t slash = path.rfind(u'/');
  return slash == String::npos ? String() : path.substr(0, slash + 1);
}

String FileNameOnly(const String& path) {
  const std::size_t slash = path.rfind(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

// A dot counts only after the last slash: "x/en.tlx" with ".cache" becomes "x/en.cache", while
// "x.y/en" has its dot in the folder and becomes "x.y/en.cache". An empty extension just strips
// the old one.
String WithExtension(const String& path, const String& extension) {
  const std::size_t slash = path.rfind(u'/');
  const std::size_t dot = path.rfind(u'.');
  return (dot == String::npos || (slash != String::npos && dot < slash) ? path : path.substr(0, dot)) + extension;
}

// The full path of a lexicon entry of a checker's settings.
String LexiconPath(const String& entry) { return entry.find(u'/') == String::npos ? ResolveLexiconPath(entry) : entry; }

// Only the user's own proofing folder is ever written or deleted: the shipped lexicons and
// the system's dictionaries belong to the installation.
bool InProofingFolder(const String& path) {
  // An empty folder is a prefix of every path, so it must be ruled out or each file would pass as
  // the user's own. The folder itself does not pass, as the path has to be longer.
  const String folder = ProofingFolder();
  return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// A source is copied once even when several checkers name it. The copy's name comes from the
// number of pairs so far (0, 2, 4), which keeps names apart. A pair is recorded only after its
// copy succeeded, so a restore reads no copy that was not made.
void BackUpFile(TSpellcheckBackup& backup, const String& source) {
  if (source.empty() || !platform::FileExists(source)) return;
  for (const auto& [file, copy] : backup.Files)
    if (file == source) return;
  const String copy = backup.Folder + platform::Utf8ToUtf16(std::to_string(backup.Files.size() * 2));
  if (platform::CopyFileTo(source, copy, platform::ExistingTarget::Replace)) backup.Files.emplace_back(source, copy);
}

platform::TFormSpec SpellcheckersSpec() {
  platform::TFormSpec spec;
  spec.Name = "SpellcheckEditForm";
  spec.Caption = "Spellcheckers & Dictionaries";
  spec.ClientSize = {440, 300};
  spec.HelpContext = int32_t(kSpellcheckersHelpTopic);
  spec.Controls = {
      platform::FormControl("SystemLbl", TControlKind::Label, "&Spellcheckers:", {}),
      platform::FormControl("SystemLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("UninstallBtn", TControlKind::Button, "Uninstall", {}),
      platform::FormControl("UsrLexLbl", TControlKind::Label, "&User dictionaries:", {}),
      platform::FormControl("UsrLexLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("AddUsrLexBtn", TControlKind::Button, "Add...", {}),
      platform::FormControl("RmvUsrLexBtn", TControlKind::Button, "Remove", {}),
      platform::FormControl("NewUsrLexBtn", TControlKind::Button, "New...", {}),
      platform::FormControl("EdtLexBtn", TControlKind::Button, "Edit...", {}),
      platform::FormControl("MainLexLbl", TControlKind::Label, "&Main dictionaries:", {}),
      platform::FormControl("MainLexLstBx", TControlKind::ListBox, "", {}),
  };
  return spec;
}

std::vector<std::string> FileNames(const std::vector<String>& entries) {
  std::vector<std::string> names;
  for (const String& entry : entries) names.push_back(platform::Utf16ToUtf8(FileNameOnly(entry)));
  return names;
}

// An installed chooser takes the place of the file dialog entirely. Both routes answer with one
// path, or an empty string for cancel.
String AskForDictionary(bool save, const String& proposed) {
  if (DictionaryChooser()) return DictionaryChooser()(save, proposed);
  platform::TFileDialogSpec spec;
  spec.Save = save;
  spec.Title = save ? "Create New User Dictionary" : "Add Dictionary";
  spec.Filter = kDictionaryFilter;
  spec.Folder = ProofingFolder();
  spec.FileName = proposed;
  spec.ShowPreview = false;
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
  return result.Accepted && !result.Files.empty() ? result.Files.front() : String();
}

}  // namespace

TSpellcheckBackup& SpellcheckBackup() {
  static TSpellcheckBackup backup;
  return backup;
}

void BackupSpellcheckFiles() {
  TSpellcheckBackup& backup = SpellcheckBackup();
  if (backup.Active) return;
  const std::optional<String> folder = platform::CreateTempSubfolder();
  if (!folder) return;
  backup.Folder = *folder;
  if (backup.Folder.back() != u'/') backup.Folder += u'/';
  backup.Files.clear();
  TSpellcheckManager& manager = GetSpellcheckManager();
  // All checkers are closed and their changed settings saved before the first file is copied.
  // Otherwise a lexicon shared by two checkers could be copied while the second still has changes
  // to write. A checker whose settings cannot be loaded is left out of both passes.
  for (auto it = manager.Spellcheckers.rbegin(); it != manager.Spellcheckers.rend(); ++it) {
    TSpellchecker& checker = **it;
    if (!checker.SettingsLoaded) checker.LoadSettings();
    if (!checker.SettingsLoaded) continue;
    checker.Close();
    if (checker.SettingsModified) checker.SaveSettings();
  }
  for (auto it = manager.Spellcheckers.rbegin(); it != manager.Spellcheckers.rend(); ++it) {
    TSpellchecker& checker = **it;
    if (!checker.SettingsLoaded) continue;
    BackUpFile(backup, checker.SettingsFileName);
    for (auto file = checker.FixedLexiconFiles.rbegin(); file != checker.FixedLexiconFiles.rend(); ++file) {
      // A Hunspell lexicon has its affix file beside it under the same name, and the word list
      // cannot be used without it.
      if (checker.UsesHunspell) BackUpFile(backup, WithExtension(LexiconPath(*file), u".aff"));
      BackUpFile(backup, LexiconPath(*file));
    }
    for (const String& file : checker.EditableLexiconFiles) BackUpFile(backup, LexiconPath(file));
    BackUpFile(backup, WithExtension(checker.SettingsFileName, u".cache"));
    BackUpFile(backup, WithExtension(checker.SettingsFileName, u".hyph"));
  }
  backup.Active = true;
}

void RestoreSpellcheckFiles() {
  TSpellcheckBackup& backup = SpellcheckBackup();
  if (!backup.Active) return;
  TSpellcheckManager& manager = GetSpellcheckManager();
  // These two point into the list cleared below and would dangle. The list is emptied before the
  // copying, so no checker loaded from the changed files outlives them, and LoadSpellcheckers
  // builds it anew from the restored ones.
  manager.CaretSpellchecker = nullptr;
  manager.ForcedSpellchecker = nullptr;
  manager.Spellcheckers.clear();
  for (const auto& [source, copy] : backup.Files)
    if (InProofingFolder(source)) platform::CopyFileTo(copy, source, platform::ExistingTarget::Replace);
  manager.LoadSpellcheckers();
}

void DiscardSpellcheckBackup() {
  TSpellcheckBackup& backup = SpellcheckBackup();
  if (!backup.Active) return;
  platform::DeleteTree(backup.Folder);
  // Resetting also clears Active, which lets the next BackupSpellcheckFiles take a new copy
  // instead of returning early.
  backup = TSpellcheckBackup();
  GetSpellcheckManager().InvalidateSpelling();
}

void SetDictionaryFileChooser(TDictionaryFileChooser chooser) { DictionaryChooser() = std::move(chooser); }

TSpellcheckEditForm::TSpellcheckEditForm() : TStdDlgForm(SpellcheckersSpec()) {
  SetHelpTopic(kSpellcheckersHelpTopic);
  // Refresh sets list values itself, and Updating keeps those from being taken for the user's
  // choice and starting another Refresh. A list without a current item gives a negative value,
  // which is raised to 0 for the user dictionaries.
  Form().OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (name == "SystemLstBx") ShowChecker(Form().Value("SystemLstBx"));
    if (name == "UsrLexLstBx") SelectedUserDictionary = std::max(Form().Value("UsrLexLstBx"), 0);
  };
  Refresh();
  Arrange();
}

TSpellcheckEditForm::~TSpellcheckEditForm() = default;

void TSpellcheckEditForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t buttonWidth = layout.ButtonWidth({"UninstallBtn", "AddUsrLexBtn", "RmvUsrLexBtn", "NewUsrLexBtn", "EdtLexBtn"});
  const int32_t listWidth = std::max(ScaleDesignPixels(260), layout.WidestOf({"SystemLbl", "UsrLexLbl", "MainLexLbl"}));
  const int32_t buttonsLeft = m + listWidth + gap;
  int32_t y = layout.PlaceLabel("SystemLbl", m, m, listWidth);
  const int32_t systemHeight = ScaleDesignPixels(80);
  layout.Place("SystemLstBx", m, y, listWidth, systemHeight);
  layout.Place("UninstallBtn", buttonsLeft, y, buttonWidth, layout.ButtonHeight());
  y += systemHeight + 2 * gap;
  y = layout.PlaceLabel("UsrLexLbl", m, y, listWidth);
  // The list is at least as tall as the four buttons beside it with the three half gaps between
  // them. With buttons of 25 and a gap of 8 that is 100 + 12 = 112.
  const int32_t userHeight = std::max(ScaleDesignPixels(80), 4 * layout.ButtonHeight() + 3 * gap / 2);
  layout.Place("UsrLexLstBx", m, y, listWidth, userHeight);
  int32_t by = y;
  for (const char* name : {"AddUsrLexBtn", "RmvUsrLexBtn", "NewUsrLexBtn", "EdtLexBtn"})
    by = layout.Place(name, buttonsLeft, by, buttonWidth, layout.ButtonHeight()).Bottom + gap / 2;
  y += userHeight + 2 * gap;
  y = layout.PlaceLabel("MainLexLbl", m, y, listWidth);
  const int32_t mainHeight = ScaleDesignPixels(60);
  y = layout.Place("MainLexLstBx", m, y, listWidth, mainHeight).Bottom + 2 * gap;
  f.SetClientSize({buttonsLeft + buttonWidth + m, y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// A list is filled again only when its items change, so that its current item and scrolling
// stay while the same checkers show; the items are compared with those it was given, as a
// list reads back only its current item.
void TSpellcheckEditForm::SetItemsWhenChanged(const std::string& name, const std::vector<std::string>& items) {
  std::vector<std::string>& given = GivenItems[name];
  if (given == items && Form().ItemCount(name) == int32_t(items.size())) return;
  given = items;
  Form().SetItems(name, items);
}

// The checker is looked up by index on each call instead of being kept as a pointer, as
// uninstalling and restoring destroy checkers. Null means that there is none at the index.
TSpellchecker* TSpellcheckEditForm::Shown() const {
  const auto& checkers = GetSpellcheckManager().Spellcheckers;
  return Checker >= 0 && Checker < int32_t(checkers.size()) ? checkers[size_t(Checker)].get() : nullptr;
}

void TSpellcheckEditForm::Refresh() {
  platform::TForm& f = Form();
  Updating = true;
  const auto& checkers = GetSpellcheckManager().Spellcheckers;
  std::vector<std::string> lines;
  for (const auto& checker : checkers) {
    if (!checker->SettingsLoaded) checker->LoadSettings();
    // Without loaded settings the language is unknown, so the line shows the settings file without
    // its extension.
    lines.push_back(checker->SettingsLoaded ? platform::Utf16ToUtf8(GetLanguageName(checker->Language))
                                            : platform::Utf16ToUtf8(WithExtension(checker->SettingsFileName, u"")));
  }
  SetItemsWhenChanged("SystemLstBx", lines);
  // With three checkers and the last one shown, losing one moves Checker from 2 to 1. The inner
  // max keeps the upper bound from falling to -1 on an empty list, since std::clamp needs its
  // bounds in order; Shown then gives null.
  Checker = std::clamp(Checker, 0, std::max(0, int32_t(checkers.size()) - 1));
  TSpellchecker* shown = Shown();
  // Opening comes before the lists and buttons are set, because the dictionary buttons are enabled
  // only for a checker that is open.
  if (shown && !shown->IsOpen) shown->Open();
  f.SetValue("SystemLstBx", shown ? Checker : -1);
  // A checker the installation ships stays: only the user's own can be uninstalled.
  f.SetEnabled("UninstallBtn", shown && InProofingFolder(shown->SettingsFileName));
  SetItemsWhenChanged("MainLexLstBx", shown ? FileNames(shown->FixedLexiconFiles) : std::vector<std::string>{});
  // This list is filled on each Refresh, so its current item is set again below from
  // SelectedUserDictionary.
  f.SetItems("UsrLexLstBx", shown ? FileNames(shown->EditableLexiconFiles) : std::vector<std::string>{});
  const int32_t users = shown ? int32_t(shown->EditableLexiconFiles.size()) : 0;
  SelectedUserDictionary = std::clamp(SelectedUserDictionary, 0, std::max(0, users - 1));
  f.SetValue("UsrLexLstBx", users > 0 ? SelectedUserDictionary : -1);
  const bool open = shown && shown->IsOpen;
  f.SetEnabled("UsrLexLstBx", !checkers.empty());
  f.SetEnabled("AddUsrLexBtn", open);
  f.SetEnabled("NewUsrLexBtn", open);
  f.SetEnabled("RmvUsrLexBtn", open && users > 0);
  f.SetEnabled("EdtLexBtn", open && users > 0);
  Updating = false;
}

void TSpellcheckEditForm::ShowChecker(int32_t index) {
  if (index < 0) return;
  Checker = index;
  // The old index belonged to the previous checker's dictionaries.
  SelectedUserDictionary = 0;
  Refresh();
}

void TSpellcheckEditForm::SelectUserDictionary(int32_t index) {
  SelectedUserDictionary = std::max(index, 0);
  Refresh();
}

void TSpellcheckEditForm::Uninstall() {
  TSpellchecker* shown = Shown();
  if (!shown || !InProofingFolder(shown->SettingsFileName)) return;
  if (MessageDlgFmtW("Are you sure that you want to remove the %s spellchecker from Quillora completely?",
                     GetLanguageName(shown->Language), TMsgDlgType::Confirm,
                     MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  TSpellcheckManager& manager = GetSpellcheckManager();
  // A lexicon another checker names stays: uninstalling one language must not break another.
  auto namedElsewhere = [&](const String& entry, bool editable) {
    // Entries may be bare names or full paths, so both sides are resolved before they are
    // compared.
    const String path = LexiconPath(entry);
    for (const auto& other : manager.Spellcheckers) {
      if (other.get() == shown) continue;
      for (const String& e : editable ? other->EditableLexiconFiles : other->FixedLexiconFiles)
        if (LexiconPath(e) == path) return true;
    }
    return false;
  };
  // The checker is closed before its files are deleted. The paths are gathered next, while its
  // lists still exist.
  shown->Close();
  std::vector<String> doomed = {shown->SettingsFileName};
  for (const String& entry : shown->FixedLexiconFiles)
    if (!namedElsewhere(entry, false)) {
      doomed.push_back(LexiconPath(entry));
      if (shown->UsesHunspell) doomed.push_back(WithExtension(LexiconPath(entry), u".aff"));
    }
  for (const String& entry : shown->EditableLexiconFiles)
    if (!namedElsewhere(entry, true)) doomed.push_back(LexiconPath(entry));
  doomed.push_back(WithExtension(shown->SettingsFileName, u".cache"));
  doomed.push_back(WithExtension(shown->SettingsFileName, u".hyph"));
  // The list may name shipped lexicons that a user's checker relies on; this test leaves those on
  // disk.
  for (const String& file : doomed)
    if (InProofingFolder(file)) platform::DeleteFileAt(file);
  if (manager.CaretSpellchecker == shown) manager.CaretSpellchecker = nullptr;
  // This destroys the checker, so shown must not be used from here on.
  std::erase_if(manager.Spellcheckers, [shown](const auto& c) { return c.get() == shown; });
  Checker = 0;
  Refresh();
}

bool TSpellcheckEditForm::AddUserDictionary(const String& path, bool create) {
  TSpellchecker* shown = Shown();
  if (!shown || path.empty()) return false;
  // The folder has to match exactly, so a file in a subfolder is refused too. The false answer
  // makes ControlClick ask for another file.
  if (FolderOf(path) != ProofingFolder()) {
    ShowInformationFmtW("Spellchecker files should be stored under this folder:\r\r%s", ProofingFolder());
    return false;
  }
  // The old count is the index of a dictionary added at the end: with two present, the new one is
  // 2. It is taken before AddLexicon changes the count, and if nothing was added Refresh clamps it
  // back to 1.
  SelectedUserDictionary = int32_t(shown->EditableLexiconFiles.size());
  shown->AddLexicon(path, create ? 2 : 1);
  Refresh();
  return true;
}

void TSpellcheckEditForm::RemoveUserDictionary() {
  TSpellchecker* shown = Shown();
  // The index can be 0 with no dictionaries at all, so it is checked against the list before use.
  if (!shown || SelectedUserDictionary >= int32_t(shown->EditableLexiconFiles.size())) return;
  shown->RemoveLexicon(size_t(SelectedUserDictionary), true);
  SelectedUserDictionary = 0;
  Refresh();
}

void TSpellcheckEditForm::EditUserDictionary() {
  if (TSpellchecker* shown = Shown()) shown->EditUserDictionary(SelectedUserDictionary);
  Refresh();
}

void TSpellcheckEditForm::ControlClick(const std::string& name) {
  if (Updating) return;
  if (name == "UninstallBtn") Uninstall();
  if (name == "RmvUsrLexBtn") RemoveUserDictionary();
  if (name == "EdtLexBtn") EditUserDictionary();
  if (name == "AddUsrLexBtn" || name == "NewUsrLexBtn") {
    const bool create = name == "NewUsrLexBtn";
    // Until a file of the proofing folder is chosen, or the user cancels.
    for (;;) {
      const String path = AskForDictionary(create, create ? NewUserDictionaryFileName() : String());
      if (path.empty() || AddUserDictionary(path, create)) break;
    }
  }
}

bool ShowSpellcheckersDialog(bool insideOptionsDialog) {
  TSpellcheckBackup& backup = SpellcheckBackup();
  TSpellcheckBackup outer;
  const bool nested = backup.Active;
  // The outer backup holds the files as they were when the options dialog first needed them. This
  // run needs its own copy, so that its Cancel goes back only to the moment it was opened.
  if (nested) {
    outer = backup;
    backup = TSpellcheckBackup();
  }
  BackupSpellcheckFiles();
  bool confirmed = false;
  {
    // The form lives in its own block so that it is gone before RestoreSpellcheckFiles destroys
    // the checkers it shows.
    TSpellcheckEditForm form;
    confirmed = form.ShowModal() == platform::FormResult::OK;
  }
  if (!confirmed) RestoreSpellcheckFiles();
  // A nested run deletes only its own copy and makes the outer one current again. A first run
  // inside an options dialog does neither and leaves its backup active for that dialog.
  if (nested) {
    platform::DeleteTree(backup.Folder);
    backup = outer;
  } else if (!insideOptionsDialog) {
    DiscardSpellcheckBackup();
  }
  return confirmed;
}

}  // namespace qlx
