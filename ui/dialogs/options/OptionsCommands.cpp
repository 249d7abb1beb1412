/*
 * Turns the settings commands into dialog calls. An executor placed in front of two command ranges
 * claims the ids it knows, refuses the zoom when there is no target document, and runs the rest.
 * Ids with a dialog of their own return early from Run; what remains opens the Options dialog on a
 * page chosen from the id.
 */
#include "ui/dialogs/options/OptionsCommands.h"

#include "foundation/settings/OptionsHolder.h"
#include "ui/dialogs/hotkeys/HotKeysDialog.h"
#include "ui/dialogs/options/DocFormatsDialog.h"
#include "ui/dialogs/options/FactorySettingsDialog.h"
#include "ui/dialogs/options/OptionsDialog.h"
#include "ui/dialogs/options/StatusBarItemsDialog.h"
#include "ui/dialogs/options/ZoomDialog.h"
#include "ui/dialogs/toolbars/CustomizeToolbarsDialog.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

namespace qlx {

namespace {

class TOptionsCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  // Keep this list in step with Run: an id claimed here without a branch there would open the
  // Options dialog on its last page.
  bool Claims(int32_t id) const override {
    return id == OptionsCmd::ChangeSettings || id == OptionsCmd::SpellingOptions || id == OptionsCmd::ColorSettings ||
           id == OptionsCmd::CustomizeStatusBar || id == OptionsCmd::FactorySettings || id == OptionsCmd::Zoom ||
           id == OptionsCmd::HotKeys || id == OptionsCmd::DocumentFormats || id == OptionsCmd::CustomizeToolbars ||
           id == OptionsCmd::CustomizeToolbarsAgain;
  }
  // The zoom is a document's (reason 0: no document); the settings are the program's.
  bool Allowed(int32_t id) override { return id != OptionsCmd::Zoom || GetCommandTargetDoc() != nullptr; }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (id == OptionsCmd::CustomizeStatusBar) {
      ExecuteCustomizeStatusBar();
      return;
    }
    if (id == OptionsCmd::CustomizeToolbars || id == OptionsCmd::CustomizeToolbarsAgain) {
      ExecuteCustomizeToolbars();
      return;
    }
    if (id == OptionsCmd::DocumentFormats) {
      // The live record is passed, so OK takes effect directly; from within the Options dialog the
      // same dialog works on that dialog's working copy instead.
      ExecuteDocFormatsDialog(GetOptionsHolder().Live.DefDocTemplates);
      return;
    }
    if (id == OptionsCmd::HotKeys) {
      ExecuteHotKeysDialog();
      return;
    }
    if (id == OptionsCmd::FactorySettings) {
      ExecuteFactorySettings();
      return;
    }
    if (id == OptionsCmd::Zoom) {
      if (TDoc* doc = GetCommandTargetDoc()) ExecuteZoomDialog(*doc);
      RequestUIUpdate();
      return;
    }
    // Only the spelling and colour commands name a page; ChangeSettings falls through to the page
    // remembered from the last visit.
    const int page = id == OptionsCmd::SpellingOptions ? static_cast<int>(TOptionsPage::Spellcheck)
                     : id == OptionsCmd::ColorSettings ? static_cast<int>(TOptionsPage::Colors)
                                                        : LastOptionsPage();
    ExecuteOptionsDialog(page);
    RequestUIUpdate();
  }
};

}  // namespace

// The same class serves both ranges and claims the full set of ids in each.
void InstallOptionsCommands(TCommandManager& manager) {
  PutExecutorInFront<TOptionsCommands>(manager, TCommandRange::FileTools);
  PutExecutorInFront<TOptionsCommands>(manager, TCommandRange::View);
}

}  // namespace qlx
