/*
 * Runs the Favorites commands and switches the options of the toolbars. The executor sits in front
 * of the file and tools range, claims its own ids, sends them to the helpers and then asks for a
 * refresh of the interface. Adding a favourite goes from choosing the file, through a folder
 * dialog if there are subfolders, to a second command that carries file and subfolder as its
 * argument. The toolbar options are changed in place in the toolbar manager's current settings,
 * after which the document host lays the bars out again.
 */
#include "ui/document/commands/FavoriteToolbarCommands.h"

#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/DirectoryWalk.h"
#include "platform/Unicode.h"
#include "ui/dialogs/favorites/FavoritesDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocProject.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/shell/bars/ToolbarManager.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kFavoritesMenu = 1245, kAddToFavorites = 1260, kOrganizeFavorites = 1270;
constexpr int32_t kAddFavoriteArgument = 200600;
constexpr int32_t kCompactSpacing = 1500, kToolbarNames = 1501, kBriefTooltips = 1502, kShowPreviews = 1506;

constexpr const char* kAddProjectQuestion =
    "Would you like to add the active document project \"%s\" to your Quillora Favorites?\r\rIf you click \"No\", "
    "only the active document (\"%s\") will be added to your Quillora Favorites.";

bool FavoritesHaveSubfolders() {
  const String& folder = GetOptionsHolder().FavoritesFolder;
  // With no favourites folder set there is nothing to list, and the caller skips the folder
  // dialog.
  if (folder.empty()) return false;
  const auto entries = platform::ListFolder(folder, u"*", platform::DotFiles::Skip);
  return std::any_of(entries.begin(), entries.end(),
                     [](const platform::TDirEntry& e) { return e.Kind == platform::EntryKind::Folder; });
}

String NameWithoutFolderAndExtension(const String& path) {
  // For a path without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole
  // string is the name. "/work/Report.v2.doc" becomes "Report.v2", as only the last extension
  // goes.
  String name = path.substr(path.find_last_of(u'/') + 1);
  const size_t dot = name.find_last_of(u'.');
  return dot == String::npos ? name : name.substr(0, dot);
}

// The document, or with a project open and the user's choice, the project; empty: nothing.
String FileToAddToFavorites(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDocProject* project = dispatcher ? dispatcher->CurrentProject() : nullptr;
  if (!project || project->Path.empty()) return doc.FileName;
  std::string question = kAddProjectQuestion;
  const auto fill = [&](const String& value) {
    // Each call fills the first "%s" still left in the question, so the project has to be filled
    // in before the document.
    const size_t at = question.find("%s");
    if (at != std::string::npos) question.replace(at, 2, platform::Utf16ToUtf8(value));
  };
  fill(NameWithoutFolderAndExtension(project->Path));
  fill(doc.FileName);
  const int answer = MessageDlg(question, TMsgDlgType::Confirm,
                                MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel);
  if (answer == ModalResult::Yes) return project->Path;
  // Cancel ends here with an empty path, which AddToFavorites takes as nothing to add.
  if (answer != ModalResult::No) return {};
  if (doc.ModeFlag(DocMode::Untitled)) {
    ShowInformation(
        "The active document is newly created, and doesn't have a corresponding file on a disk yet. It cannot be "
        "added to Favorites.");
    return {};
  }
  return doc.FileName;
}

void AddToFavorites(TDoc& doc) {
  const String file = FileToAddToFavorites(doc);
  if (file.empty()) return;
  // Without subfolders the favourite goes to the top at once; else the user chooses where.
  String subfolder;
  if (FavoritesHaveSubfolders()) {
    if (!ExecuteAddToFavoritesDialog()) return;
    // The dialog leaves the chosen folder in the general options, so it is read from there after
    // OK.
    subfolder = GeneralOptions().FavSubfolder;
  }
  TVarCommandParam argument;
  argument.Value = file;
  // The subfolder stays empty when the dialog was not needed, which means the top of the
  // favourites.
  argument.Second = subfolder;
  ExecuteCommandWithParam(kAddFavoriteArgument, argument);
}

void ToggleToolbarOption(int32_t id) {
  TToolbarManager* toolbars = GetToolbarManager();
  if (!toolbars) return;
  TToolbarSettings& settings = toolbars->GetCurrentSettings();
  if (id == kCompactSpacing) settings.CompactSpacing = !settings.CompactSpacing;
  else if (id == kToolbarNames) settings.ToolbarNames = !settings.ToolbarNames;
  else if (id == kShowPreviews) settings.ShowPreviews = !settings.ShowPreviews;
  else settings.TooltipMode = static_cast<uint8_t>(id - kBriefTooltips);
  // A changed set is the one the options saver keeps.
  settings.Modified = true;
  if (TDocumentHost* host = GetDocumentHost()) host->ApplyToolbarLayout();
}

// Ids 1500 to 1506 without 1505; 1503 and 1504 have no constant of their own and are the further
// tooltip styles.
bool IsToolbarOption(int32_t id) { return id >= kCompactSpacing && id <= kShowPreviews && id != 1505; }

class TFavoriteToolbarCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return id == kFavoritesMenu || id == kAddToFavorites || id == kOrganizeFavorites ||
           IsToolbarOption(id);
  }
  bool Allowed(int32_t id) override {
    // Adding needs a document to add; the other commands change the program's setup and run
    // without one.
    if (id == kAddToFavorites) return GetCommandTargetDoc() != nullptr;
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (id == kOrganizeFavorites) {
      ExecuteOrganizeFavorites();
    } else if (id == kAddToFavorites) {
      if (TDoc* doc = GetCommandTargetDoc()) AddToFavorites(*doc);
    } else if (IsToolbarOption(id)) {
      ToggleToolbarOption(id);
    }
    // The Favorites menu root matches none of the branches, so running it does no more than this
    // refresh.
    RequestUIUpdate();
  }
};

}  // namespace

void InstallFavoriteToolbarCommands(TCommandManager& manager) {
  PutExecutorInFront<TFavoriteToolbarCommands>(manager, TCommandRange::FileTools);
}

}  // namespace qlx
