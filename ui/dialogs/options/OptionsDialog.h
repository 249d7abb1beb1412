// "Options": the program-wide settings on eight pages (General, View, Edit, Load/Save,
// Colors, Spellcheck, Text Layout, Accessibility). The dialog edits a copy of the option set
// and copies it back on OK, so Cancel leaves every option as it was; the colour modes and
// the text rendering take effect while it is open, so that they can be seen, and Cancel puts
// them back. Settings can be saved to an ini file, or loaded from one for the next run.
#pragma once

#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "ui/dialogs/options/OptionsPages.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TColorPalComboBox;
class TGuiColorPalComboBox;
class TDoc;

// The default template of one kind (formatted or plain-text documents) while the dialog
// changes it through its "Defaults for" buttons.
struct TOptionsTemplateSlot {
  std::unique_ptr<TDoc> Loaded;  // opened by the dialog (no window)
  TDoc* Open = nullptr;          // or the template's own window's document
  String Path;
  bool Changed = false;
  TDoc* Doc() const;
};

class TOptionsEditorForm final : public TStdDlgForm {
 public:
  explicit TOptionsEditorForm(int page);
  ~TOptionsEditorForm() override;

  TGlobalDynamicOptions& Edited() { return Working.Set; }
  int Page() const { return Page_; }
  void ShowPage(int page);
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

  // What OK and Cancel do to the program once the form has closed.
  void Accept();
  void Cancel();
  // After either: the templates, the page remembered, the restart the changes need.
  void Finish(bool accepted);
  // The user folder as the dialog shows it (empty: the default folder).
  const String& ChosenUserFolder() const { return UserFolder; }
  // Loading settings chose a file and asked for a restart: the form closes as cancelled.
  bool SettingsLoaded() const { return Loaded; }

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Changed(const std::string& name);
  void CollectControls(const std::string& changed);
  void RunAction(const std::string& name);
  void Reload(const std::string& typing = {});
  bool ValidateEdits();
  void PaintColorSwatches();
  void ColorsChanged();
  void SetSchemeColor(int entry, int32_t color);
  void ApplyRendering(uint8_t mode);
  void BrowseUserFolder();
  void SaveToFile();
  void LoadFromFile();
  void EditTemplateDefault(const std::string& button);
  void EditFavoriteFonts();
  void SpellAsYouTypeClicked();

  TOptionsWorkingSet Working;
  int Page_ = 0;
  int ViewKindShown = 0;  // 1: the view-mode list shows the plain-text documents' mode
  bool Updating = false;
  bool FontsChanged = false;
  bool ColorsTouched = false;
  bool Loaded = false;
  TColorSchemeValues SavedColors;
  uint8_t SavedRendering = 0;
  uint8_t AppliedRendering = 0;
  String UserFolder, StartUserFolder;
  int StartZoom = 100, Zoom = 100;
  std::array<TOptionsTemplateSlot, 2> Templates;
  std::unique_ptr<TGuiColorPalComboBox> MainColorBox;
  std::unique_ptr<TColorPalComboBox> DocColorBox, LinkColorBox;
  TValEdit HistoriesEdit, BellEdit, SafeguardEdit;
  TFormValEdits Bound;
};

// Runs the dialog on a page (0 to 7); true on OK.
bool ExecuteOptionsDialog(int page);
// The page the next "Change settings" opens on: the one shown when the dialog last closed.
int LastOptionsPage();
// True while the dialog is open.
bool OptionsDialogOpen();

}  // namespace qlx
