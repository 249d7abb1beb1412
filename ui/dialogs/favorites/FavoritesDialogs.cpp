/*
 * Lists the tree of the favourites folder, lets the user pick a subfolder in it, and runs the
 * window that adds documents and deletes dead links. The forms take the root from the options
 * through FavoritesRoot. Subfolders are held as paths relative to that root, with the empty string
 * for the root itself, and list rows keep the same order, so a row number indexes the folder
 * vector. The picked subfolder travels through GeneralOptions().FavSubfolder: the Add dialog
 * writes it on OK, and AddDocuments then reads it for each file.
 */
#include "ui/dialogs/favorites/FavoritesDialogs.h"

#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/DirectoryWalk.h"
#include "platform/FormControls.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/document/files/DocFileDialogs.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kOrganizeFavoritesHelp = 2700;
constexpr int32_t kAddFavoriteArgumentCommand = 200600;
constexpr int32_t kFavoriteRowIndent = 5;
// Deeper trees are not listed: a folder tree that deep is no one's choice of favourites.
constexpr int32_t kFavoriteFolderDepth = 32;

// Trailing slashes are cut because callers append "/" and a name, and take the text after the last
// slash as the folder's own name. "/home/u/Fav//" becomes "/home/u/Fav", while the size test
// leaves a bare "/" alone.
String FavoritesRoot() {
  String folder = GetOptionsHolder().FavoritesFolder;
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  return folder;
}

// Goes depth first and adds each folder before the folders inside it. The root is listed at depth
// 0, so the limit of 32 still lets paths of 33 names through; the call at depth 33 returns at
// once.
void CollectFavoriteFolders(const String& root, const String& relative, int32_t depth, std::vector<String>& out) {
  if (depth > kFavoriteFolderDepth) return;
  const String folder = relative.empty() ? root : root + u'/' + relative;
  for (const platform::TDirEntry& entry : platform::ListFolder(folder)) {
    if (entry.Kind != platform::EntryKind::Folder) continue;
    const String path = relative.empty() ? entry.Name : relative + u'/' + entry.Name;
    out.push_back(path);
    CollectFavoriteFolders(root, path, depth + 1, out);
  }
}

// Gathers full paths, unlike CollectFavoriteFolders, because the caller deletes by them. A link is
// collected whatever it points to and is not entered, so a link back up the tree cannot cause a
// loop.
void CollectFavoriteLinks(const String& folder, int32_t depth, std::vector<String>& out) {
  if (depth > kFavoriteFolderDepth) return;
  for (const platform::TDirEntry& entry : platform::ListFolder(folder)) {
    const String path = folder + u'/' + entry.Name;
    if (entry.Kind == platform::EntryKind::Folder) CollectFavoriteLinks(path, depth + 1, out);
    else if (entry.Kind == platform::EntryKind::Link) out.push_back(path);
  }
}

platform::TFormSpec AddToFavoritesSpec() {
  platform::TFormSpec spec;
  spec.Name = "AddToFavForm";
  spec.Caption = "Add to Favorites";
  spec.HelpContext = kOrganizeFavoritesHelp;  // the page on organizing favorites tells of this dialog too
  spec.Controls = {platform::FormControl("FldrLbl", TControlKind::Label, "Choose a &folder:", {}),
                   platform::FormControl("FldrLstBx", TControlKind::ListBox, "", {})};
  return spec;
}

platform::TFormSpec OrganizeFavoritesSpec() {
  platform::TFormSpec spec;
  spec.Name = "OrgFavForm";
  spec.Caption = "Organize Favorites";
  spec.Buttons = 0;
  spec.HelpContext = kOrganizeFavoritesHelp;
  spec.Controls = {
      platform::FormControl("FldrLbl", TControlKind::Label, "Favorites &folder:", {}),
      platform::FormControl("FldrEdt", TControlKind::Edit, "", {}),
      platform::FormControl("ViewFldrBtn", TControlKind::Button, "&View...", {}),
      platform::FormControl("NoteLbl", TControlKind::Label,
                            "Note: the Quillora Favorites folder does not contain actual documents but only links to "
                            "your favorite documents.",
                            {}),
      platform::FormControl("AddBtn", TControlKind::Button, "&Add Documents...", {}),
      platform::FormControl("RemoveBtn", TControlKind::Button, "&Remove Obsolete", {}),
      platform::FormControl("CloseBtn", TControlKind::Button, "Close", {}),
  };
  // These settings go by position: 1 is FldrEdt, 3 is NoteLbl and the last is CloseBtn. A control
  // inserted or moved in the list above must keep them matched.
  spec.Controls[1].ReadOnly = true;
  spec.Controls[3].WordWrap = true;
  spec.Controls.back().ModalResult = platform::FormResult::Cancel;
  return spec;
}

class TAddToFavoritesForm final : public TStdDlgForm {
 public:
  TAddToFavoritesForm() : TStdDlgForm(AddToFavoritesSpec()), Folders(ListFavoriteSubfolders(FavoritesRoot())) {
    platform::TForm& f = Form();
    f.SetItems("FldrLstBx", FavoriteFolderRows(Folders, FavoritesRoot()));
    // When the remembered subfolder has since been deleted or renamed, the search fails and row 0
    // is selected, which is the favourites folder itself.
    const auto kept = std::find(Folders.begin(), Folders.end(), GeneralOptions().FavSubfolder);
    f.SetValue("FldrLstBx", kept == Folders.end() ? 0 : int32_t(kept - Folders.begin()));
    f.OnDoubleClick = [this](const std::string& name) {
      if (name == "FldrLstBx") Confirm();
    };
    TMeasuredLayout layout(f);
    const int32_t m = layout.Margin();
    const int32_t width = std::max(ScaleDesignPixels(260), layout.Width("FldrLbl"));
    const int32_t y = layout.PlaceLabel("FldrLbl", m, m, width);
    const int32_t bottom = layout.Place("FldrLstBx", m, y, width, ScaleDesignPixels(160)).Bottom;
    // Below the list the height leaves a gap, one button's height and a margin, which is the room
    // for the standard buttons created next.
    f.SetClientSize({width + 2 * m, bottom + layout.Gap() + layout.ButtonHeight() + m});
    DlgButtons().CreateButtons();
  }
  String Chosen() const {
    const int32_t row = Form().Value("FldrLstBx");
    // No selection gives the empty string, which means the favourites folder itself, just as row 0
    // does.
    return row >= 0 && row < int32_t(Folders.size()) ? Folders[size_t(row)] : String();
  }

 private:
  std::vector<String> Folders;
};

class TOrgFavForm final : public TFormEx {
 public:
  TOrgFavForm() : TFormEx(OrganizeFavoritesSpec()) {
    platform::TForm& f = Form();
    f.SetText("FldrEdt", platform::Utf16ToUtf8(FavoritesRoot()));
    TMeasuredLayout layout(f);
    const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
    const int32_t buttonWidth = layout.ButtonWidth({"ViewFldrBtn", "AddBtn", "RemoveBtn", "CloseBtn"});
    const int32_t width = std::max({ScaleDesignPixels(280), layout.Width("FldrLbl")});
    const int32_t right = m + width + gap;
    int32_t y = layout.PlaceLabel("FldrLbl", m, m, width);
    layout.Place("FldrEdt", m, y, width, layout.EditHeight());
    layout.Place("ViewFldrBtn", right, y, buttonWidth, h);
    // The edit and the View button share a row, so the next row starts two gaps below the taller
    // of them.
    y += std::max(layout.EditHeight(), h) + 2 * gap;
    const int32_t noteBottom = layout.PlaceWrapped("NoteLbl", m, y, width).Bottom;
    layout.Place("AddBtn", right, y, buttonWidth, h);
    layout.Place("RemoveBtn", right, y + h + gap, buttonWidth, h);
    // The note stands beside the Add and Remove buttons, and Close goes below whichever ends
    // lower. With y 60, h 25 and gap 6 the buttons end at 116; a note ending at 130 wins, and
    // Close starts at 142.
    y = std::max(noteBottom, y + 2 * h + gap) + 2 * gap;
    layout.Place("CloseBtn", right, y, buttonWidth, h);
    f.SetClientSize({right + buttonWidth + m, y + h + m});
  }

 protected:
  void ControlClick(const std::string& name) override {
    if (name == "ViewFldrBtn") {
      // The folder is opened by the desktop's own opener, given as one argument.
      platform::CreateDirectories(FavoritesRoot());
      // The folder is created first because one that has not been used yet may not exist, and the
      // opener needs something to show.
      platform::LaunchProgram(u"xdg-open", {FavoritesRoot()});
    } else if (name == "AddBtn") {
      AddDocuments();
    } else if (name == "RemoveBtn") {
      RemoveObsoleteFavorites(FavoritesRoot());
      CommandUnitFlags() |= CommandFlag::FavoritesChanged;
      RequestUIUpdate();
      // Nothing in this window enables the button again, so the clean-up runs once per opening.
      Form().SetEnabled("RemoveBtn", false);
    }
  }

 private:
  // The files are chosen first and the folder second, and cancelling either dialog adds nothing.
  // The subfolder list holds at least the root, so a size above 1 means there is a real subfolder
  // to choose.
  void AddDocuments() {
    const TOpenDialogAnswer chosen = RunOpenDocumentDialog("Add Documents To Favorites");
    if (!chosen.Accepted) return;
    // A folder tree of favourites asks where the new ones go.
    if (ListFavoriteSubfolders(FavoritesRoot()).size() > 1 && !ExecuteAddToFavoritesDialog()) return;
    for (const String& file : chosen.Files) {
      TVarCommandParam argument;
      argument.Value = file;
      argument.Second = GeneralOptions().FavSubfolder;
      ExecuteCommandWithParam(kAddFavoriteArgumentCommand, argument);
    }
  }
};

}  // namespace

std::vector<String> ListFavoriteSubfolders(const String& favoritesFolder) {
  // The root's empty string is put in first and also sorts before any other path, so the result
  // has at least one entry and the root is row 0.
  std::vector<String> folders{String()};
  CollectFavoriteFolders(favoritesFolder, {}, 0, folders);
  std::sort(folders.begin(), folders.end());
  return folders;
}

std::vector<std::string> FavoriteFolderRows(const std::vector<String>& subfolders, const String& favoritesFolder) {
  std::vector<std::string> rows;
  for (const String& folder : subfolders) {
    if (folder.empty()) {
      // When the path has no slash, find_last_of gives npos, adding 1 wraps it to 0, and the whole
      // string is used.
      rows.push_back(platform::Utf16ToUtf8(favoritesFolder.substr(favoritesFolder.find_last_of(u'/') + 1)));
      continue;
    }
    // The level is the number of slashes plus one: "a/b" has one slash, so it is at level 2 and
    // its row is ten blanks followed by "b".
    const auto levels = std::count(folder.begin(), folder.end(), u'/') + 1;
    rows.push_back(std::string(size_t(levels * kFavoriteRowIndent), ' ') +
                   platform::Utf16ToUtf8(folder.substr(folder.find_last_of(u'/') + 1)));
  }
  return rows;
}

int32_t RemoveObsoleteFavorites(const String& favoritesFolder) {
  std::vector<String> links;
  // The links are collected before any is deleted, so no folder changes while it is being listed.
  CollectFavoriteLinks(favoritesFolder, 0, links);
  int32_t removed = 0;
  // The lookup follows the link, so it finds nothing when the target is gone, even though the link
  // itself is still there. Only deletions that succeed are counted.
  for (auto it = links.rbegin(); it != links.rend(); ++it)
    if (!platform::GetFileInfo(*it, platform::LinkRule::Follow) && platform::DeleteFileAt(*it)) ++removed;
  return removed;
}

bool ExecuteAddToFavoritesDialog() {
  TAddToFavoritesForm form;
  if (form.ShowModal() != platform::FormResult::OK) return false;
  GeneralOptions().FavSubfolder = form.Chosen();
  return true;
}

void ExecuteOrganizeFavorites() {
  TOrgFavForm form;
  // The result is not needed, since each button has already done its work by the time the window
  // closes.
  form.ShowModal();
}

}  // namespace qlx
