/*
 * Edits a list of folders and its locked flag on a copy, and hands both back to the TFileList only
 * on OK. Clicks on Add and Remove change Items, and Refill then rebuilds the list box from it, so
 * a row number is also an index into Items. New folders come from an installed chooser or the
 * platform's folder dialog.
 */
#include "ui/dialogs/files/FolderHistoryDialog.h"

#include "foundation/settings/FileList.h"
#include "platform/FileDialog.h"
#include "platform/FormControls.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr uint32_t kFolderHistoryHelpTopic = 37400;
constexpr const char* kChooseFolderPrompt = "Choose a folder to add to the history list:";

TFolderChooser& FolderChooser() {
  static TFolderChooser chooser;
  return chooser;
}

// An empty result means that no folder was chosen, and the click handler then leaves the list
// alone. The folder dialog starts in the current directory.
String AskForFolder() {
  if (FolderChooser()) return FolderChooser()();
  platform::TFileDialogSpec spec;
  spec.Title = kChooseFolderPrompt;
  spec.ChooseFolder = true;
  spec.ShowPreview = false;
  spec.Folder = platform::AbsolutePath(u".");
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
  return result.Accepted && !result.Files.empty() ? result.Files.front() : String();
}

}  // namespace

platform::TFormSpec TFolderHistoryForm::Spec() {
  using platform::TControlKind;
  platform::TFormSpec spec;
  spec.Name = "EdtFldrHistoryLstFrm";
  spec.Caption = "Edit Folder History List";
  spec.ClientSize = {420, 240};
  spec.HelpContext = static_cast<int32_t>(kFolderHistoryHelpTopic);
  spec.Controls = {
      platform::FormControl("LstBx", TControlKind::ListBox, "", {8, 8, 316, 180}),
      platform::FormControl("AddBtn", TControlKind::Button, "&Add...", {324, 8, 412, 31}),
      platform::FormControl("RemoveBtn", TControlKind::Button, "&Remove", {324, 37, 412, 60}),
      platform::FormControl("LockedChkBx", TControlKind::CheckBox, "&Locked", {8, 188, 316, 205}),
  };
  return spec;
}

// Items is a copy of the given folders, so cancelling needs no undo.
TFolderHistoryForm::TFolderHistoryForm(const std::vector<String>& folders, bool locked)
    : Form_(std::make_unique<platform::TForm>(Spec())), Items(folders) {
  Form_->SetValue("LockedChkBx", locked ? 1 : 0);
  Form_->OnClick = [this](const std::string& name) {
    if (name == "AddBtn") {
      const String folder = AskForFolder();
      if (!folder.empty()) AddFolder(folder);
    } else if (name == "RemoveBtn") {
      RemoveSelected();
    }
  };
  Refill(Items.empty() ? -1 : 0);
}

// Must follow each change to Items. The rows are replaced before the selection is set, because the
// index refers to the new rows; -1 stands for no selection when the list is empty.
void TFolderHistoryForm::Refill(int32_t selected) {
  std::vector<std::string> texts;
  for (const String& item : Items) texts.push_back(platform::Utf16ToUtf8(item));
  Form_->SetItems("LstBx", texts);
  Form_->SetValue("LstBx", selected);
  Form_->SetEnabled("RemoveBtn", !Items.empty());
}

void TFolderHistoryForm::AddFolder(const String& folder) {
  String entry = folder;
  if (entry.empty()) return;
  // The closing slash gives each added folder one spelling, so "/home/a" and "/home/a/" are found
  // as the same entry. A folder already listed is selected instead of being added twice.
  if (entry.back() != u'/') entry += u'/';
  const auto found = std::find(Items.begin(), Items.end(), entry);
  if (found != Items.end()) {
    Refill(static_cast<int32_t>(found - Items.begin()));
    return;
  }
  Items.push_back(entry);
  Refill(static_cast<int32_t>(Items.size()) - 1);
}

void TFolderHistoryForm::RemoveSelected() {
  const int32_t selected = Form_->Value("LstBx");
  // With no row selected the value is out of range and erasing would be undefined behaviour.
  if (selected < 0 || selected >= static_cast<int32_t>(Items.size())) return;
  Items.erase(Items.begin() + selected);
  // Keeps the same row number, which now holds the next folder. Removing row 2 of three leaves
  // two, and min(2, 1) selects the new last row.
  Refill(Items.empty() ? -1 : std::min(selected, static_cast<int32_t>(Items.size()) - 1));
}

bool TFolderHistoryForm::Locked() const { return Form_->Value("LockedChkBx") == 1; }

void SetFolderChooser(TFolderChooser chooser) { FolderChooser() = std::move(chooser); }

// Returns true on OK even when nothing was changed; on any other result the list keeps its folders
// and its flag.
bool EditFolderHistory(TFileList& list) {
  TFolderHistoryForm form(list.Items, list.Locked);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  list.Items = form.Folders();
  list.Locked = form.Locked();
  return true;
}

}  // namespace qlx
