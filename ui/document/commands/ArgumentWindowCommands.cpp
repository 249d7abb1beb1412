#include "ui/document/commands/ArgumentWindowCommands.h"

#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/document/Doc.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "ui/dialogs/format/FormatDialogCommands.h"
#include "ui/dialogs/edit/GoToDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/document/window/SideBySideView.h"
#include "ui/commands/CommandMenus.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kAddFavoriteCommand = 200600, kGoToCommand = 203600, kPicturesFromFolderCommand = 204500,
                  kZoomCommand = 206100, kTabsAtStopCommand = 209100;
constexpr int32_t kCloseHeaderFooterCommand = 7200;

TDocForm* FormOfDoc(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->FormOf(doc) : nullptr;
}

// A fit mode takes its zoom from the window's size and the page; the window re-arranges its
// rulers and scroll bars when the mode changes, since a fitted page needs no horizontal bar.
void SetZoomByArgument(TDoc& doc, int32_t argument) {
  const int32_t fit = (argument >> 16) & 0xFF;
  if (fit > ZoomFit::TwoPages) return;
  TDocForm* form = FormOfDoc(doc);
  const int32_t before = form ? form->View().ZoomMode : doc.ZoomKind;
  doc.ZoomKind = fit;
  const int32_t percent = fit == ZoomFit::Percent ? std::clamp(argument & 0xFFFF, 10, 500) : doc.Zoom();
  if (form) {
    form->View().ZoomMode = fit;
    form->View().SetZoom(percent);
    if (before != fit) form->ArrangeViewControls();
    form->RepaintView();
    // The caret stands where the text is drawn at the new zoom, not where it was.
    form->RebuildCaret();
  } else {
    doc.SetZoom(percent);
  }
  // The other document of a side-by-side pair follows.
  SideBySideView().Zoomed(doc, percent, fit);
  UpdateUI();
}

// The link goes into the favourites folder (a subfolder of it when one is named), made
// when missing, under the file's own name, so the favourites menu shows and opens it.
void AddFileToFavorites(const String& path, const String& subfolder) {
  if (path.empty()) return;
  String folder = GetOptionsHolder().FavoritesFolder;
  if (folder.empty()) return;
  if (folder.back() != u'/') folder += u'/';
  if (!subfolder.empty()) {
    // A subfolder path stays inside the favourites: no way up, no absolute or empty steps.
    size_t start = 0;
    while (start <= subfolder.size()) {
      const size_t slash = std::min(subfolder.find(u'/', start), subfolder.size());
      const StringView step = StringView(subfolder).substr(start, slash - start);
      if (step.empty() || step == u"." || step == u"..") return;
      start = slash + 1;
    }
    folder += subfolder + u'/';
  }
  if (!ForceFolders(folder)) return;
  const String name = path.substr(path.find_last_of(u'/') + 1);
  if (name.empty() || !platform::CreateSymbolicLink(path, folder + name)) return;
  CommandUnitFlags() |= CommandFlag::FavoritesChanged;
  RequestUIUpdate();
}

class TArgumentWindowCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return id == kAddFavoriteCommand || id == kGoToCommand || id == kPicturesFromFolderCommand || id == kZoomCommand ||
           id == kTabsAtStopCommand;
  }
  bool Allowed(int32_t id) override {
    if (id == kAddFavoriteCommand || GetCommandTargetDoc()) return true;
    RefuseCommand(Reason::NoActiveDocument);
    return false;
  }
  void Run(int32_t id, const TVarCommandParam* param) override {
    const TVarCommandParam none;
    const TVarCommandParam& argument = param ? *param : none;
    if (id == kAddFavoriteCommand) {
      AddFileToFavorites(argument.Value, argument.Second);
      return;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    switch (id) {
      case kGoToCommand: {
        TDocForm* form = FormOfDoc(*doc);
        if (form && form->View().EditingHeaderFooter()) ExecuteCommand(kCloseHeaderFooterCommand);
        ShowGoToDialog(param ? argument.Number : GoToKind::Page);
        break;
      }
      case kPicturesFromFolderCommand: InsertPictureFromChooser(*doc, argument.Value); break;
      case kZoomCommand: SetZoomByArgument(*doc, argument.Number); break;
      case kTabsAtStopCommand: OpenTabsDialog(*doc, param ? argument.Number : -1); break;
      default: break;
    }
  }
};

}  // namespace

void InstallArgumentWindowCommands(TCommandManager& manager) {
  PutExecutorInFront<TArgumentWindowCommands>(manager, TCommandRange::Argument);
}

}  // namespace qlx
