/*
 * Edits the backup settings and deletes backups, in bulk or by document. TBackupFilesForm works on
 * its own copy of the options: an event changes the copy through ControlChanged, and
 * UpdateControls then sets the controls from it again. The caller's options are written only on
 * OK, but deletions and a change of backup folder take effect at once and outlast a cancel.
 * TDelBackupFilesForm shows one ticked or unticked row per document and deletes the backups of the
 * ticked ones. Both find the folder through BackupFolderNow, which reads the stored setting each
 * time.
 */
#include "ui/dialogs/files/BackupDialogs.h"

#include "engine/writers/saving/BackupCopies.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "platform/FolderDialog.h"
#include "platform/FormControls.h"
#include "platform/Forms.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {
namespace {

using platform::TControlKind;
using platform::TControlSpec;

constexpr uint32_t kBackupsOnBit = kLoadSaveFlagsBackupFiles;
constexpr uint32_t kSeparateFoldersBit = 0x20;
constexpr uint32_t kRemoveOldBit = 0x4000;
// The file systems the program runs on allocate whole blocks of this size.
constexpr uint64_t kClusterBytes = 4096;
constexpr const char* kChooseBackupFolder = "Choose a folder for your backups:";
constexpr const char* kDiskUsageFormat = "Disk space currently used by the backups: %s";
constexpr const char* kTicked = "[x] ";
constexpr const char* kUnticked = "[ ] ";

// Backup_MinDiff stores the position in this list, not a time: 8 means "1 hour". Inserting or
// moving an entry would change the meaning of saved settings, and the upper bound of 16 in
// UpdateControls is the last index here.
const std::vector<std::string> kIntervalTexts = {"1 minute", "2 minutes", "5 minutes", "10 minutes", "15 minutes",
                                                 "20 minutes", "30 minutes", "45 minutes", "1 hour", "2 hours",
                                                 "3 hours", "4 hours", "5 hours", "6 hours", "9 hours", "12 hours",
                                                 "24 hours"};
// Backup_MaxFiles stores the position in this list. ChangeLimit uses the same position to look up
// kBackupFileLimits, so the two tables must stay in step.
const std::vector<std::string> kLimitTexts = {"1", "2", "3", "4", "6", "10", "20", "30", "50", "Max"};

TControlSpec BackupControl(const char* name, TControlKind kind, const char* caption, TRect bounds) {
  return platform::FormControl(name, kind, caption, bounds);
}

String BackupFolderNow() { return platform::ExcludeTrailingSeparator(GetOptionsHolder().BackupFolder); }

// Any answer but Yes, including closing the box, counts as a refusal.
bool AskYesCancel(const char* question) {
  return MessageDlg(question, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::Cancel) == ModalResult::Yes;
}

// Names of documents (and folders) are compared as the backup listing groups them.
bool SameBackupDocument(StringView a, StringView b) { return platform::ToLower(a) == platform::ToLower(b); }

void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// Empties the backup folder (it is made again at once, empty).
void RemoveAllBackups() {
  const String folder = BackupFolderNow();
  platform::DeleteTree(folder);
  ForceFolders(folder);
}

// Keeps only the newest `keep` backups of each document.
void RemoveExcessBackups(int32_t keep) {
  const String folder = BackupFolderNow();
  const std::vector<TBackupEntry> list = SortBackupList(folder);
  for (size_t first = 0; first < list.size();) {
    // This finds the end of one document's run of entries, which works only because the sorted
    // list keeps a document's backups together.
    size_t end = first;
    while (end < list.size() && SameBackupDocument(list[end].DocumentName, list[first].DocumentName)) ++end;
    // The newest backups must come last in a run, since deletion starts at its front. With five
    // entries and keep 2, i takes 0, 1 and 2, and entries 3 and 4 stay.
    for (size_t i = first; i + keep < end; ++i) platform::DeleteFileAt(list[i].Path);
    first = end;
  }
  // Deleting files can leave a document's own subfolder empty, so such folders are cleared
  // afterwards.
  RemoveEmptySubfolders(folder);
}

std::string WithThousands(uint64_t value) {
  std::string digits = std::to_string(value);
  // Blanks go in from the right so that the positions still to come stay valid: "1234567" becomes
  // "1234 567", then "1 234 567". Stopping at 0 keeps "123" from getting a leading blank.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), " ");
  return digits;
}

}  // namespace

// Picks the unit by size: plain bytes below 65535, megabytes with two decimals from 16777215, and
// kilobytes rounded up in between, except that an exact number of megabytes is shown as such. So
// 100000 gives "98 KB" and 5242880 gives "5 MB".
std::string FormatByteSize(uint64_t bytes) {
  constexpr uint64_t kMegabyte = 1024 * 1024;
  if (bytes < 65535) return WithThousands(bytes) + " bytes";
  if (bytes >= 16777215) {
    // Half a megabyte is added so that the division rounds to the nearest hundredth. 20000000
    // bytes give 1907 hundredths, that is 19 and 7, and the padding turns the 7 into "07" for
    // "19.07 MB".
    const uint64_t hundredths = (bytes * 100 + kMegabyte / 2) / kMegabyte;
    const std::string cents = std::to_string(hundredths % 100);
    return WithThousands(hundredths / 100) + "." + (cents.size() < 2 ? "0" : "") + cents + " MB";
  }
  if (bytes % kMegabyte == 0) return WithThousands(bytes / kMegabyte) + " MB";
  return WithThousands((bytes + 1023) / 1024) + " KB";
}

uint64_t BackupDiskUsage(const String& folder) {
  uint64_t total = 0;
  for (const String& file : platform::FindFilesRecursive(folder, u"*", platform::EmptyFolders::Omit)) {
    // A file whose size cannot be read adds nothing to the total instead of stopping the count.
    const uint64_t size = platform::FileSizeOf(file).value_or(0);
    // Each size is rounded up to whole blocks, because that is what a file takes on disk: 1 byte
    // counts as 4096, 4097 bytes as 8192, and an empty file as 0.
    total += (size + kClusterBytes - 1) / kClusterBytes * kClusterBytes;
  }
  return total;
}

// --- Backup Files ---

platform::TFormSpec TBackupFilesForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "BackupFilesForm";
  spec.Caption = "Backup Files";
  spec.ClientSize = {351, 274};
  spec.HelpContext = 31000;
  TControlSpec interval = BackupControl("IntervalCmbBx", TControlKind::ComboBox, "", {130, 8, 240, 29});
  interval.Items = kIntervalTexts;
  TControlSpec limit = BackupControl("FileNumLimitCmbBx", TControlKind::ComboBox, "", {294, 118, 347, 139});
  limit.Items = kLimitTexts;
  TControlSpec days = BackupControl("AutoRmvEdt", TControlKind::NumericEdit, "", {26, 166, 90, 187});
  // The range 1 to 3650 is repeated in the validation, in UpdateControls and in ControlChanged; a
  // new limit has to go into all of them.
  days.Min = 1;
  days.Max = 3650;
  spec.Controls = {
      BackupControl("BackupChkBx", TControlKind::CheckBox, "&Back up every", {8, 10, 126, 27}),
      interval,
      BackupControl("LocatLbl", TControlKind::Label, "Backup &Folder:", {8, 40, 343, 53}),
      BackupControl("LocatEdt", TControlKind::Edit, "", {8, 56, 260, 77}),
      BackupControl("BrowseBtn", TControlKind::Button, "Br&owse...", {266, 55, 343, 78}),
      BackupControl("SepFldrChkBx", TControlKind::CheckBox, "Each document has a &separate backup sub-folder",
                    {8, 86, 343, 103}),
      BackupControl("LimitLbl", TControlKind::Label, "Maximum &number of backup files for a document:",
                    {8, 122, 292, 135}),
      limit,
      BackupControl("AutoRmvBx", TControlKind::CheckBox, "Automatically &remove backup files older than",
                    {8, 146, 343, 163}),
      days,
      BackupControl("DaysLbl", TControlKind::Label, "days", {96, 170, 160, 183}),
      BackupControl("SizeLbl", TControlKind::Label, "", {8, 196, 343, 209}),
      BackupControl("ViewBtn", TControlKind::Button, "&View Backups...", {8, 214, 170, 239}),
      BackupControl("DelBtn", TControlKind::Button, "&Delete Backup Files...", {176, 214, 343, 239}),
  };
  return spec;
}

TBackupFilesForm::TBackupFilesForm(const TLoadSaveOptions& options)
    : Form_(std::make_unique<platform::TForm>(Spec())), Options(options) {
  Form_->OnChange = [this](const std::string& name) { ControlChanged(name); };
  Form_->OnClick = [this](const std::string& name) {
    if (name == "BrowseBtn") {
      String folder = BackupFolderNow();
      if (platform::BrowseForFolder(platform::Utf8ToUtf16(kChooseBackupFolder), folder)) ChangeFolder(folder);
    } else if (name == "DelBtn") {
      // The folder is measured again only when backups were deleted, while the controls are
      // refreshed either way.
      if (ExecuteDelBackupFilesDialog()) RefreshDiskUsage();
      UpdateControls();
    } else if (name == "ViewBtn") {
      const String folder = BackupFolderNow();
      ForceFolders(folder);
      platform::LaunchProgram(u"xdg-open", {folder});
    } else {
      // Clicks on any other control are treated like changes, so both kinds of event end in the
      // same handler.
      ControlChanged(name);
    }
  };
  Form_->OnValidate = [this] {
    // Old-backup removal needs a number of days it can use.
    if (!(Options.Flags & kRemoveOldBit)) return true;
    const int32_t days = Form_->Value("AutoRmvEdt");
    return days >= 1 && days <= 3650;
  };
  RefreshDiskUsage();
  UpdateControls();
}

TBackupFilesForm::~TBackupFilesForm() = default;

// Kept apart from UpdateControls because it walks the whole backup tree, which would be slow on
// every change of a control. Code that deletes backups or changes the folder must call it, or the
// label shows an old figure.
void TBackupFilesForm::RefreshDiskUsage() {
  std::string text = kDiskUsageFormat;
  text.replace(text.find("%s"), 2, FormatByteSize(BackupDiskUsage(BackupFolderNow())));
  Form_->SetText("SizeLbl", text);
}

void TBackupFilesForm::UpdateControls() {
  // Setting a control may raise its change event. While this flag is set ControlChanged returns at
  // once; otherwise a refresh could write back into the options or bring up a question about
  // deleting backups.
  Updating = true;
  const bool on = Options.Flags & kBackupsOnBit;
  // A stored index outside the table is brought into range here, and ChangeLimit clamps in the
  // same way, so it compares against the limit the user sees.
  const int32_t limit = std::clamp<int32_t>(Options.Backup_MaxFiles, 0, kNoBackupFileLimit);
  Form_->SetValue("BackupChkBx", on ? 1 : 0);
  Form_->SetValue("IntervalCmbBx", std::clamp<int32_t>(Options.Backup_MinDiff, 0, 16));
  Form_->SetEnabled("IntervalCmbBx", on);
  Form_->SetText("LocatEdt", platform::Utf16ToUtf8(BackupFolderNow()));
  Form_->SetEnabled("LocatEdt", false);
  // One copy per document needs no folder of its own.
  Form_->SetEnabled("SepFldrChkBx", limit != 0);
  // With a limit of one copy the box only looks unticked. The bit in Options.Flags stays as it
  // was, so the earlier choice shows again once the limit is raised.
  Form_->SetValue("SepFldrChkBx", limit != 0 && (Options.Flags & kSeparateFoldersBit) ? 1 : 0);
  Form_->SetValue("FileNumLimitCmbBx", limit);
  const bool remove = Options.Flags & kRemoveOldBit;
  Form_->SetValue("AutoRmvBx", remove ? 1 : 0);
  Form_->SetValue("AutoRmvEdt", std::clamp<int32_t>(Options.Backup_AutoRemoveAfter, 1, 3650));
  Form_->SetEnabled("AutoRmvEdt", remove);
  Form_->SetEnabled("DelBtn", !platform::IsFolderEmpty(BackupFolderNow()));
  Updating = false;
}

// Simple settings go straight into the options copy, while the separate-folder and limit settings
// go through methods that may ask first and refuse. A negative list value means no selection and
// is ignored.
void TBackupFilesForm::ControlChanged(const std::string& name) {
  if (Updating) return;
  if (name == "BackupChkBx") SetBit(Options.Flags, kBackupsOnBit, Form_->Value(name) == 1);
  else if (name == "IntervalCmbBx" && Form_->Value(name) >= 0) Options.Backup_MinDiff = Form_->Value(name);
  else if (name == "AutoRmvBx") SetBit(Options.Flags, kRemoveOldBit, Form_->Value(name) == 1);
  else if (name == "AutoRmvEdt" && Form_->Value(name) >= 1 && Form_->Value(name) <= 3650)
    Options.Backup_AutoRemoveAfter = Form_->Value(name);
  else if (name == "SepFldrChkBx") ToggleSeparateFolders(Form_->Value(name) == 1);
  else if (name == "FileNumLimitCmbBx" && Form_->Value(name) >= 0) ChangeLimit(Form_->Value(name));
  // Runs even when nothing was accepted: after a refused question or a number of days out of
  // range, it puts the control back to the value still held in the options.
  UpdateControls();
}

// The backups lie in the folders the old setting put them in: changing it starts afresh.
bool TBackupFilesForm::ToggleSeparateFolders(bool on) {
  // An empty folder has nothing to lose, so no question is asked. On a refusal the method returns
  // before the bit or any file is touched.
  if (!platform::IsFolderEmpty(BackupFolderNow())) {
    if (!AskYesCancel(kRemoveAllBackupsQuestion)) return false;
    RemoveAllBackups();
    RefreshDiskUsage();
  }
  SetBit(Options.Flags, kSeparateFoldersBit, on);
  return true;
}

bool TBackupFilesForm::ChangeLimit(int32_t newIndex) {
  const int32_t old = std::clamp<int32_t>(Options.Backup_MaxFiles, 0, kNoBackupFileLimit);
  const bool empty = platform::IsFolderEmpty(BackupFolderNow());
  // A higher or equal limit leaves no document with too many backups, and an empty folder has none
  // to trim, so neither case needs a question.
  if (newIndex >= old || empty) {
    Options.Backup_MaxFiles = newIndex;
    return true;
  }
  // A limit of one copy does not use separate folders, so backups lying in them are all removed
  // instead of being trimmed to one each.
  if (newIndex == 0 && (Options.Flags & kSeparateFoldersBit)) {
    if (!AskYesCancel(kRemoveAllBackupsQuestion)) return false;
    Options.Backup_MaxFiles = newIndex;
    RemoveAllBackups();
  } else {
    if (!AskYesCancel(kRemoveExcessBackupsQuestion)) return false;
    Options.Backup_MaxFiles = newIndex;
    // The index is below the old one here, so kNoBackupFileLimit itself is not looked up. Going
    // from "10" to "3" passes the entry at index 2.
    RemoveExcessBackups(kBackupFileLimits[newIndex]);
  }
  RefreshDiskUsage();
  return true;
}

// Every check comes before the first assignment, so a false result means that the folder setting
// and the disk are as they were. The new folder goes straight into the options holder, not into
// the form's copy.
bool TBackupFilesForm::ChangeFolder(const String& chosen) {
  const String folder = platform::AbsolutePath(chosen);
  if (SameBackupDocument(folder, BackupFolderNow())) return false;
  // The root of a drive can never be a folder reserved for backups.
  if (folder.empty() || folder == u"/" || folder.back() == u'/') {
    ShowError(kLocationNotAllowed);
    return false;
  }
  // The question matters because RemoveAllBackups later deletes the whole tree under the backup
  // folder, including files that are not backups.
  if (!platform::IsFolderEmpty(folder) && !AskYesCancel(kBackupFolderNotEmpty)) return false;
  // The backups made so far stay where they are; the new folder starts empty.
  GetOptionsHolder().BackupFolder = folder;
  ForceFolders(folder);
  // The change cannot be taken back by cancelling.
  Form_->SetText(platform::kCancelButton, "Close");
  RefreshDiskUsage();
  UpdateControls();
  return true;
}

bool ExecuteBackupFilesDialog(TLoadSaveOptions& options) {
  TBackupFilesForm form(options);
  const String folderBefore = GetOptionsHolder().BackupFolder;
  const int result = form.Form().ShowModal();
  if (result == platform::FormResult::OK) options = form.Edited();
  // ChangeFolder stores the new folder at once, so a cancelled dialog may still have changed a
  // setting. Comparing with the folder noted before the dialog ran lets the caller know.
  return result == platform::FormResult::OK || GetOptionsHolder().BackupFolder != folderBefore;
}

// --- Delete Backup Files ---

platform::TFormSpec TDelBackupFilesForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "DelBackupFilesForm";
  spec.Caption = "Delete Backup Files";
  spec.HelpContext = 31000;  // the page on backup files tells of this dialog too
  spec.ClientSize = {390, 293};
  // Only Cancel is a standard button. DeleteBtn has no modal result set here; its handler ends the
  // dialog after DeleteChecked succeeds, so a warning leaves the window open.
  spec.Buttons = platform::FormButtons::Cancel;
  TControlSpec deleteButton = BackupControl("DeleteBtn", TControlKind::Button, "Delete", {222, 262, 302, 287});
  deleteButton.Default = true;
  spec.Controls = {
      BackupControl("ChooseLbl", TControlKind::Label, "&Choose documents whose backup files you want to delete:",
                    {8, 8, 382, 21}),
      BackupControl("ChkLstBx", TControlKind::ListBox, "", {8, 26, 382, 226}),
      BackupControl("SelAllChkBx", TControlKind::CheckBox, "Select &all", {8, 234, 382, 251}),
      deleteButton,
  };
  return spec;
}

TDelBackupFilesForm::TDelBackupFilesForm() : Form_(std::make_unique<platform::TForm>(Spec())) {
  for (const TBackupEntry& entry : SortBackupList(BackupFolderNow())) {
    // The list has an entry for each backup, so a document is added only the first time it turns
    // up. Names that differ only in case share one row, and its tick covers them all.
    const bool known = std::any_of(Names.begin(), Names.end(), [&](const String& name) {
      return SameBackupDocument(name, entry.DocumentName);
    });
    if (!known) Names.push_back(entry.DocumentName);
  }
  // Ticks and Names run side by side, and row i of the list shows entry i of both, so they must
  // keep the same length and order.
  Ticks.assign(Names.size(), false);
  // A click (or Space) on an item ticks or unticks it.
  Form_->OnClick = [this](const std::string& name) {
    if (name == "DeleteBtn") {
      if (DeleteChecked()) Form_->EndModal(platform::FormResult::OK);
    } else if (name == "SelAllChkBx") {
      Ticks.assign(Names.size(), Form_->Value("SelAllChkBx") == 1);
      ShowItems();
    }
  };
  Form_->OnDoubleClick = [this](const std::string& name) {
    // The value is negative when no row is selected, so it is tested before the cast to size_t
    // would turn it into a huge index.
    const int32_t item = Form_->Value("ChkLstBx");
    if (name == "ChkLstBx" && item >= 0) SetChecked(static_cast<size_t>(item), !Checked(static_cast<size_t>(item)));
  };
  ShowItems();
}

TDelBackupFilesForm::~TDelBackupFilesForm() = default;

void TDelBackupFilesForm::ShowItems() {
  // The ticks are part of the row text, so showing a change means replacing all rows. The
  // selection is saved first and set again afterwards so that the user keeps their place.
  const int32_t selected = Form_->Value("ChkLstBx");
  std::vector<std::string> items;
  for (size_t i = 0; i < Names.size(); ++i)
    items.push_back(std::string(Ticks[i] ? kTicked : kUnticked) + platform::Utf16ToUtf8(Names[i]));
  Form_->SetItems("ChkLstBx", items);
  Form_->SetValue("ChkLstBx", selected);
}

void TDelBackupFilesForm::SetChecked(size_t index, bool checked) {
  if (index >= Ticks.size()) return;
  Ticks[index] = checked;
  ShowItems();
}

bool TDelBackupFilesForm::DeleteChecked() {
  std::vector<String> chosen;
  for (size_t i = 0; i < Names.size(); ++i)
    if (Ticks[i]) chosen.push_back(Names[i]);
  if (chosen.empty()) {
    ShowWarning(kNoDocumentChosen);
    return false;
  }
  const String folder = BackupFolderNow();
  // The backups are listed afresh, not remembered from when the window opened, so copies made in
  // the meantime for a ticked document go too.
  for (const TBackupEntry& entry : SortBackupList(folder)) {
    const bool ticked = std::any_of(chosen.begin(), chosen.end(), [&](const String& name) {
      return SameBackupDocument(name, entry.DocumentName);
    });
    if (ticked) platform::DeleteFileAt(entry.Path);
  }
  RemoveEmptySubfolders(folder);
  return true;
}

bool ExecuteDelBackupFilesDialog() {
  TDelBackupFilesForm form;
  // OK can only come from the Delete button's handler, so true means that a deletion was carried
  // out.
  return form.Form().ShowModal() == platform::FormResult::OK;
}

}  // namespace qlx
