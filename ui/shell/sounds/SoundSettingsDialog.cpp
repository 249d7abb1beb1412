/*
 * Runs a modal dialog over the sound manager's live settings: a scheme file, a custom wave per
 * event and a switch per event. The constructor copies the settings into Backup, fills the list
 * and lays the form out from measured sizes. A click or a change then writes to the settings
 * first, and the list glyphs and the right-hand controls are rebuilt from them. ControlsReady is
 * false while code fills the controls, so that those changes are not taken for the user's. Events
 * runs parallel to the list's rows.
 */
#include "ui/shell/sounds/SoundSettingsDialog.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/pictures/SharedGlyphs.h"
#include "foundation/units/Scaling.h"
#include "platform/FileDialog.h"
#include "platform/FormControls.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr uint32_t kSoundSettingsHelpTopic = 23000;

// The client size is a starting value that Arrange replaces once it has measured the texts. The
// control names are the keys that Arrange, ControlClick and the change handlers look up, so a
// renamed control must be renamed there too.
platform::TFormSpec SoundSettingsSpec() {
  platform::TFormSpec spec;
  spec.Name = "SoundSettingsForm";
  spec.Caption = "Sounds";
  spec.ClientSize = {442, 322};
  spec.HelpContext = kSoundSettingsHelpTopic;
  spec.Controls = {
      platform::FormControl("SchemeLbl", TControlKind::Label, "Sound sche&me:", {}),
      platform::FormControl("SchemeEdt", TControlKind::Edit, "", {}),
      platform::FormControl("SchemeBrowseBtn", TControlKind::Button, "&Browse...", {}),
      platform::FormControl("RmvBtn", TControlKind::Button, "&Remove", {}),
      platform::FormControl("EventsGrpBx", TControlKind::GroupBox, "Events", {}),
      platform::FormControl("EventLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("CustSndLbl", TControlKind::Label, "Custom sound:", {}),
      platform::FormControl("CustSndEdt", TControlKind::Edit, "", {}),
      platform::FormControl("CustSndBrowseBtn", TControlKind::Button, "Br&owse...", {}),
      platform::FormControl("CustSndClearBtn", TControlKind::Button, "C&lear", {}),
      platform::FormControl("PlayBtn", TControlKind::Button, "&Play", {}),
      platform::FormControl("EnableChkBx", TControlKind::CheckBox, "&Enabled", {}),
      platform::FormControl("EnableAllBtn", TControlKind::Button, "Enable &All", {}),
      platform::FormControl("DisableAllBtn", TControlKind::Button, "Di&sable All", {}),
  };
  return spec;
}

// The file the user picks in an open dialog that requires an existing file; empty on Cancel.
String ChooseExistingFile(const char* title, const char* filter, const String& start) {
  platform::TFileDialogSpec spec;
  spec.Title = title;
  spec.Filter = filter;
  spec.ShowPreview = false;
  spec.FileName = start;
  spec.Folder = GetAppFolder(TAppFolder::UserFolder);
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
  // A cancelled dialog, an empty result and a file that is not there all come back as an empty
  // path, which callers take as "change nothing".
  if (!result.Accepted || result.Files.empty() || !platform::FileExists(result.Files.front())) return {};
  return result.Files.front();
}

// The part of a path after its last folder separator.
String SchemeDisplayName(const String& path) {
  const size_t slash = path.find_last_of(u'/');
  // For "sounds/quiet.qsn" the slash is at index 6 and the result is "quiet.qsn"; a path without a
  // slash is returned whole.
  return slash == String::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Backup is copied before UpdateSchemeDisplay loads the scheme. Loading may forget a damaged file,
// and Cancel then still brings back the settings as they were before that.
TSoundSettingsForm::TSoundSettingsForm(TSoundManager& sounds)
    : TStdDlgForm(SoundSettingsSpec()), Sounds(sounds), Backup(sounds.Settings()) {
  SetHelpTopic(kSoundSettingsHelpTopic);
  platform::TForm& f = Form();
  std::vector<std::string> items;
  for (const TSoundEventText& entry : SoundDialogEvents()) {
    // Events and the item texts grow in the same loop, so row i of the list is Events[i].
    // SelectedEvent and RefreshItemGlyphs rely on this.
    Events.push_back(entry.Event);
    items.emplace_back(entry.Text);
  }
  f.SetItems("EventLstBx", items);
  f.SetValue("EventLstBx", 0);
  f.SetReadOnly("SchemeEdt", true);
  f.SetReadOnly("CustSndEdt", true);
  // The list's change is ignored until UpdateEventControls has run once, as ControlsReady starts
  // out false. The check box has no such test here because ChangeEnabling makes it itself.
  f.OnChange = [this](const std::string& name) {
    if (name == "EventLstBx" && ControlsReady) UpdateEventControls();
    if (name == "EnableChkBx") ChangeEnabling(name);
  };
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "EventLstBx") PlaySelected();
  };
  Arrange();
  UpdateSchemeDisplay();
  RefreshItemGlyphs();
  UpdateEventControls();
}

TSoundSettingsForm::~TSoundSettingsForm() {
  // Both handlers capture this, so they are dropped before the members they use are destroyed.
  Form().OnChange = nullptr;
  Form().OnDoubleClick = nullptr;
}

// Works from the top down and takes the dialog's width from the scheme row; the events group is
// then fitted into that width. Taking a margin of 10, a gap of 6, buttons of 80, a label of 90 and
// an unscaled edit of 180, the second button starts at 378 and the width is 378 + 80 + 10 = 468.
void TSoundSettingsForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t button = layout.ButtonWidth({"SchemeBrowseBtn", "RmvBtn", "CustSndBrowseBtn", "CustSndClearBtn",
                                             "PlayBtn", "EnableAllBtn", "DisableAllBtn"});
  const int32_t rowHeight = std::max(layout.ButtonHeight(), layout.EditHeight());
  // The scheme row: its label, the file name and the two buttons.
  const int32_t schemeEdit = ScaleDesignPixels(180);
  const int32_t labelWidth = layout.Width("SchemeLbl");
  int32_t x = m;
  // The label is centred on the row: with a row of 24 and a label of 14 it moves down by 5.
  layout.Place("SchemeLbl", x, m + (rowHeight - layout.Height("SchemeLbl")) / 2, labelWidth);
  x += labelWidth + gap;
  layout.Place("SchemeEdt", x, m, schemeEdit, layout.EditHeight());
  x += schemeEdit + gap;
  layout.Place("SchemeBrowseBtn", x, m, button, layout.ButtonHeight());
  x += button + gap;
  layout.Place("RmvBtn", x, m, button, layout.ButtonHeight());
  const int32_t width = x + button + m;
  // The events group: the list on the left, the event's controls on the right.
  const int32_t groupTop = m + rowHeight + 2 * gap;
  // The group's caption sits on its top edge; its controls start a text line below it.
  const int32_t inner = groupTop + layout.Height("CustSndLbl") + 2 * gap;
  // The right column must hold two buttons side by side and also the longer of the label and the
  // check box, whose widths depend on their texts.
  const int32_t rightWidth = std::max({2 * button + gap, layout.Width("CustSndLbl"), layout.Width("EnableChkBx")});
  const int32_t rightLeft = width - m - gap - rightWidth;
  const int32_t listLeft = m + gap;
  // The list gets what the right column leaves. With the numbers above the column is 166 wide and
  // starts at 286, the list starts at 16, and its width is 286 - 12 - 16 = 258.
  const int32_t listWidth = rightLeft - 2 * gap - listLeft;
  int32_t y = layout.PlaceLabel("CustSndLbl", rightLeft, inner, rightWidth);
  y = layout.Place("CustSndEdt", rightLeft, y, rightWidth, layout.EditHeight()).Bottom + gap;
  layout.Place("CustSndBrowseBtn", rightLeft, y, button, layout.ButtonHeight());
  y = layout.Place("CustSndClearBtn", rightLeft + button + gap, y, button, layout.ButtonHeight()).Bottom + 3 * gap;
  y = layout.Place("PlayBtn", rightLeft, y, button, layout.ButtonHeight()).Bottom + 3 * gap;
  y = layout.Place("EnableChkBx", rightLeft, y, rightWidth).Bottom + gap;
  layout.Place("EnableAllBtn", rightLeft, y, button, layout.ButtonHeight());
  y = layout.Place("DisableAllBtn", rightLeft + button + gap, y, button, layout.ButtonHeight()).Bottom;
  // The list reaches at least to the bottom of the last button beside it, and is never shorter
  // than 220 design pixels.
  const int32_t listBottom = std::max(y, inner + ScaleDesignPixels(220));
  layout.Place("EventLstBx", listLeft, inner, listWidth, listBottom - inner);
  const int32_t groupBottom = listBottom + gap + layout.LabelGap();
  layout.Place("EventsGrpBx", m, groupTop, width - 2 * m, groupBottom - groupTop);
  // The height leaves a strip under the group for one row of dialog buttons, which are created
  // after the form has its final size.
  f.SetClientSize({width, groupBottom + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Gives 0 when no valid row is selected, such as row -1 or a row past the end of Events.
int32_t TSoundSettingsForm::SelectedEvent() const {
  const int32_t row = Form().Value("EventLstBx");
  return row >= 0 && row < static_cast<int32_t>(Events.size()) ? Events[static_cast<size_t>(row)] : 0;
}

void TSoundSettingsForm::UpdateSchemeDisplay() {
  // Loading may ask about a damaged file and forget it, so the display follows the load.
  Sounds.LoadScheme();
  const String& scheme = Sounds.Settings().SchemeFile;
  Form().SetText("SchemeEdt", scheme.empty() ? "(None)" : platform::Utf16ToUtf8(SchemeDisplayName(scheme)));
  Form().SetEnabled("RmvBtn", !scheme.empty());
}

// Shows the selected event's state in the right-hand controls. It must run after each change of
// the selection, the scheme or the settings, as nothing else enables Play and Clear.
void TSoundSettingsForm::UpdateEventControls() {
  // Setting the check box below may raise OnChange. While this is false ChangeEnabling returns at
  // once, so filling the controls neither writes to the settings nor calls back into this method.
  ControlsReady = false;
  platform::TForm& f = Form();
  const int32_t event = SelectedEvent();
  const TSoundSettings& settings = Sounds.Settings();
  const String* custom = settings.CustomSoundOf(event);
  f.SetText("CustSndEdt", custom ? platform::Utf16ToUtf8(*custom) : std::string());
  f.SetEnabled("CustSndEdt", custom != nullptr);
  f.SetEnabled("CustSndClearBtn", custom != nullptr);
  f.SetEnabled("PlayBtn", custom != nullptr || Sounds.Scheme().HasSample(event));
  f.SetValue("EnableChkBx", settings.IsDisabled(event) ? 0 : 1);
  ControlsReady = true;
}

// A custom sound is tested before the scheme's sample, the order PlaySelected follows too, so the
// glyph shows the sound that would be played. An event with both a custom sound and a sample, and
// switched off, gives 4 and not 2.
int TSoundSettingsForm::ItemState(int32_t event) {
  const TSoundSettings& settings = Sounds.Settings();
  const bool disabled = settings.IsDisabled(event);
  if (!settings.GetCustomSound(event).empty()) return disabled ? 4 : 3;
  if (Sounds.Scheme().HasSample(event)) return disabled ? 2 : 1;
  return disabled ? 0 : -1;
}

void TSoundSettingsForm::RefreshItemGlyphs() {
  const TColor background = ControlTheme().Window;
  std::vector<platform::TSurface> pictures(Events.size());
  for (size_t i = 0; i < Events.size(); ++i) {
    // An event without a state keeps a blank of the glyphs' size, so the names stay aligned.
    const int state = ItemState(Events[i]);
    // State -1 has no glyph of its own, so glyph 0 is fetched for its size and then painted over
    // with the background. States 0 to 4 keep the glyph as fetched.
    if (!SharedGlyphSurface(sgSoundDisabledNoSound + std::max(state, 0), background, pictures[i]) || state >= 0)
      continue;
    for (int32_t y = 0; y < pictures[i].Height(); ++y) std::fill_n(pictures[i].Row(y), pictures[i].Width(), background);
  }
  Form().SetItemPictures("EventLstBx", pictures);
}

// Branches that change a sound fall through to the common refresh at the end; the others return
// early because they change nothing or refresh on their own.
void TSoundSettingsForm::ControlClick(const std::string& name) {
  TSoundSettings& settings = Sounds.Settings();
  const int32_t event = SelectedEvent();
  if (name == "SchemeBrowseBtn") {
    const String chosen = ChooseExistingFile("Choose Sound Scheme", "Sound Schemes (*.qsn)|*.qsn|All Files (*.*)|*.*",
                                             settings.SchemeFile);
    if (chosen.empty()) return;
    // The path is stored first, because UpdateSchemeDisplay loads whatever file the settings name.
    settings.SchemeFile = chosen;
    UpdateSchemeDisplay();
  } else if (name == "RmvBtn") {
    settings.SchemeFile.clear();
    UpdateSchemeDisplay();
  } else if (name == "CustSndBrowseBtn") {
    const String* current = settings.CustomSoundOf(event);
    const String chosen = ChooseExistingFile("Choose Sound File", "Sound Files (*.wav)|*.wav|All Files (*.*)|*.*",
                                             current ? *current : String());
    if (chosen.empty()) return;
    settings.SetCustomSound(event, chosen);
  } else if (name == "CustSndClearBtn") {
    // An empty path takes the event's custom sound away, so the scheme's sample, if there is one,
    // counts again.
    settings.SetCustomSound(event, {});
  } else if (name == "PlayBtn") {
    PlaySelected();
    return;
  } else if (name == "EnableAllBtn" || name == "DisableAllBtn") {
    ChangeEnabling(name);
    return;
  } else {
    return;
  }
  RefreshItemGlyphs();
  UpdateEventControls();
}

// Playing from the dialog ignores whether the event is switched off and whether sounds are
// muted: the user asked to hear it.
void TSoundSettingsForm::PlaySelected() {
  const int32_t event = SelectedEvent();
  const String custom = Sounds.Settings().GetCustomSound(event);
  bool played = false;
  // A custom file that fails to play leads to the warning; the scheme's sample is not tried in its
  // place.
  if (!custom.empty()) {
    played = Sounds.PlayWaveFile(custom, 0);
  } else if (const auto wave = Sounds.Scheme().GetWave(event)) {
    played = Sounds.PlayWaveImage(*wave, 0);
  } else {
    // An event without a sound ends quietly. A double click can get here even though Play is
    // disabled for such an event.
    return;
  }
  if (!played) ShowWarning("Unable to play sound.");
}

// Serves the check box, which acts on the selected event, and the two buttons, which act on the
// whole list. An unchecked box has value 0 and means disabled, the reverse of the line in
// UpdateEventControls that sets it.
void TSoundSettingsForm::ChangeEnabling(const std::string& name) {
  if (!ControlsReady) return;
  TSoundSettings& settings = Sounds.Settings();
  if (name == "EnableChkBx") {
    settings.SetDisabled(SelectedEvent(), Form().Value("EnableChkBx") == 0);
  } else {
    // Both buttons start from an empty list, so the outcome does not depend on which events were
    // switched off before.
    settings.DisabledEvents.clear();
    if (name == "DisableAllBtn") settings.DisabledEvents = Events;
  }
  RefreshItemGlyphs();
  UpdateEventControls();
}

void TSoundSettingsForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class handles the button first, and the modal result is read after that.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() == platform::FormResult::Cancel) {
    Sounds.Settings() = Backup;
    // Restoring the settings changes just the stored path; the samples in memory may come from a
    // scheme picked meanwhile, so the scheme is loaded again.
    Sounds.LoadScheme();
  }
}

void InstallSoundSettingsCommand(TCommandManager& manager) {
  constexpr int32_t kSoundSettingsCommand = 641;
  // The condition looks the sound manager up whenever it is called, so the manager need not exist
  // yet when the command is installed.
  PutCommandInFront(manager, TCommandRange::FileTools, kSoundSettingsCommand,
                    [] { return GetSoundManager() != nullptr; }, RunSoundSettingsDialog);
}

void RunSoundSettingsDialog() {
  TSoundManager* sounds = GetSoundManager();
  // Checked here as well, since this function can be called without going through the command and
  // its condition.
  if (!sounds) return;
  TSoundSettingsForm form(*sounds);
  // The result is not needed: accepted changes are in the settings already, and ButtonClick has
  // undone cancelled ones.
  form.ShowModal();
}

}  // namespace qlx
