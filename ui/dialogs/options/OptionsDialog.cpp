/*
 * Runs the paged Options dialog on a working copy of the live options. A control change passes
 * through CollectControls, which reads the controls into Working, then RunAction, which does what
 * that control triggers, then Reload, which writes the state back to the controls. Colours and
 * text rendering act on the running program at once, so they are saved at the start and restored
 * by Cancel; the working set reaches the live options in Accept. Template edits live in document
 * slots until Finish. ExecuteOptionsDialog calls Accept or Cancel first and Finish last.
 */
#include "ui/dialogs/options/OptionsDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/ViewStates.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "foundation/colors/ColorModes.h"
#include "foundation/colors/ColorPalComboBox.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/shell/bars/GuiColorPal.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/environment/UserFolderChange.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/DataFile.h"
#include "foundation/text/WordChars.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/units/Scaling.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/FolderDialog.h"
#include "platform/FormControls.h"
#include "platform/Surface.h"
#include "platform/Canvas.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "ui/dialogs/addresses/AddressBooksDialog.h"
#include "ui/dialogs/files/BackupDialogs.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/page/PageSettingsDialog.h"
#include "ui/dialogs/format/ParFormatDialog.h"
#include "ui/dialogs/format/TemplateDefaults.h"
#include "ui/dialogs/lists/StringListEditor.h"
#include "ui/dialogs/options/DefaultZoomDialog.h"
#include "ui/dialogs/options/FontSizesDialog.h"
#include "ui/dialogs/options/OptionalMessagesDialog.h"
#include "ui/dialogs/options/OptionsPageLayout.h"
#include "ui/dialogs/options/DocFormatsDialog.h"
#include "ui/dialogs/options/PlainTextSettingsDialog.h"
#include "ui/dialogs/options/TextCursorDialog.h"
#include "ui/dialogs/proofing/SpellcheckersDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/idle/IdleSteps.h"
#include "ui/shell/startup/OptionsApplication.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;
using platform::TControlSpec;

constexpr int32_t kFullScreenCommand = 7000;
constexpr int32_t kFavoriteFontsHelp = 212100;
constexpr const char* kHistoryBoxes[] = {"RemoveObsoleteChkBx", "ClrHistLbl", "ClrFilesChkBx", "ClrFoldersChkBx",
                                         "ClrSearchChkBx"};
// The document colours in the order the list shows them (the page margin follows the page
// background there, while the scheme keeps it last).
constexpr int kDocColorOrder[kPaletteEntryCount] = {0, 1, 2, 3, 14, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr int32_t kSystemColor = -1;
constexpr int32_t kAutoLinkColor = static_cast<int32_t>(0xFF000000u);
// The view-mode list: its items' codes ("the last active document" is kept as a flag bit).
constexpr int kLastViewItem = 3;
// Indexed by list item: item 0 is stored as 1 and item 2 as 0. kLastViewItem has no entry, so it
// must be tested for before indexing.
constexpr uint8_t kViewModeOfItem[] = {1, 2, 0};

int gLastOptionsPage = 0;
bool gOptionsDialogOpen = false;

// The interface and every document window take the colours now, not at the next idle pass,
// which waits while the dialog is open.
void ShowColorModeNow() {
  ApplyColorModeToUI();
  RunRelayoutAllStep();
}

bool IsWholeNumberText(const std::string& text) {
  // At most nine digits, so the number stays below 1,000,000,000 and fits 32 bits. Empty text,
  // signs and spaces are refused.
  return !text.empty() && text.size() < 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The list steps by 5 percent from 100 to 150: 125 gives item 5, and 160 is held at item 10.
// CollectControls does the reverse.
int InterfaceZoomIndex(int percent) { return std::clamp((percent - 100) / 5, 0, 10); }

// An empty entry means the mode still uses its built-in scheme. Stored text is read into a fresh
// scheme, not on top of the built-in one.
TColorScheme SchemeOfMode(const TColorSchemeValues& values, int mode) {
  TColorScheme scheme = BuiltInColorMode(mode).Scheme;
  if (!values.ModeCS[size_t(mode)].empty()) {
    scheme = TColorScheme();
    ColorSchemeFromText(scheme, values.ModeCS[size_t(mode)]);
  }
  return scheme;
}

void StoreSchemeOfMode(TColorSchemeValues& values, int mode, const TColorScheme& scheme) {
  // The built-in scheme is stored as nothing, so that a later change of it reaches the user.
  values.ModeCS[size_t(mode)] = scheme == BuiltInColorMode(mode).Scheme ? Bytes() : Bytes(ColorSchemeToText(scheme));
}

// A scheme that matches no preset gives -1, which leaves the preset list without a selection.
int PresetOfScheme(const TColorScheme& scheme) {
  for (int i = 0; i < kBuiltInSchemeCount; ++i)
    if (BuiltInScheme(i) == scheme) return i;
  return -1;
}

// Either the interface colour or the document scheme may differ; the answer decides whether
// "RestoreColorsBtn" is enabled.
bool ModeDiffersFromBuiltIn(const TColorSchemeValues& values, int mode) {
  const TColorMode builtIn = BuiltInColorMode(mode);
  return values.ModeUI[size_t(mode)] != static_cast<int32_t>(builtIn.UiColor) || SchemeOfMode(values, mode) != builtIn.Scheme;
}

// The ini file to save the settings to or load them from, asked with the desktop's dialog;
// empty when cancelled. A name saved without an extension gets ".ini".
String ChooseSettingsFile(bool save) {
  platform::TFileDialogSpec spec;
  spec.Save = save;
  spec.Title = save ? "Save Settings to File..." : "Load Settings from File...";
  spec.Filter = "INI files (*.ini)|*.ini";
  spec.ShowPreview = false;
  const platform::TFileDialogResult chosen = platform::RunFileDialog(spec, nullptr);
  if (!chosen.Accepted || chosen.Files.empty()) return {};
  String file = chosen.Files.front();
  const size_t slash = file.rfind(u'/');
  // The dot is looked for only from the last slash on, so a dot in a folder name does not count:
  // "/a.b/mine" becomes "/a.b/mine.ini", while "/a.b/mine.txt" stays as it is.
  if (save && file.find(u'.', slash == String::npos ? 0 : slash) == String::npos) file += u".ini";
  return file;
}

// The default user folder as the user sees it, without the trailing slash.
String ShownUserFolder(const String& chosen) {
  // An empty string is the stored form of "the default folder", so it is replaced here by the real
  // path for display.
  return ExcludeTrailingBackslash(chosen.empty() ? DefaultUserFolder(String()) : chosen);
}

}  // namespace

// A template already open in a window takes precedence over a hidden copy. The result is null
// until EditTemplateDefault has filled the slot.
TDoc* TOptionsTemplateSlot::Doc() const { return Open ? Open : Loaded.get(); }

TOptionsEditorForm::TOptionsEditorForm(int page)
    : TStdDlgForm(OptionsLayoutPlan().Spec), Bound(Form()) {
  TOptionsHolder& holder = GetOptionsHolder();
  CopyOptions(holder.Live, Working);
  // Colours and rendering change the running program while the dialog is open, so their first
  // values are kept for Cancel. The starting folder and zoom let Finish tell whether a restart is
  // needed.
  SavedColors = holder.ColorScheme;
  SavedRendering = AppliedRendering = holder.Live.General->TxtRender;
  UserFolder = StartUserFolder = UserFolderPath;
  Zoom = StartZoom = UIScalePercent;
  platform::TForm& f = Form();

  MainColorBox = std::make_unique<TGuiColorPalComboBox>();
  DocColorBox = std::make_unique<TColorPalComboBox>();
  LinkColorBox = std::make_unique<TColorPalComboBox>();
  DocColorBox->Palette().Specials[0] = {true, static_cast<TColor>(kSystemColor), kNoSwatch, u"System Color"};
  LinkColorBox->Palette().Specials[0] = {true, static_cast<TColor>(kAutoLinkColor), DialogSchemeColor(TPaletteEntry::AutoText), u"Auto"};
  for (TColorPalComboBox* box : {DocColorBox.get(), LinkColorBox.get()}) box->Palette().BuildButtons();
  MainColorBox->Attach(f, "MainColorBox");
  DocColorBox->Attach(f, "DocColorBox");
  LinkColorBox->Attach(f, "LinkColorBox");

  for (TValEdit* edit : {&HistoriesEdit, &SafeguardEdit}) edit->SetSepDigits(0);
  HistoriesEdit.Min = 0;
  HistoriesEdit.Max = 30;
  SafeguardEdit.Min = 1;
  SafeguardEdit.Max = 120;
  BellEdit.UseMeasurementUnitTail();
  BellEdit.Min = 0;
  // The limit is 15840 twips, which is 11 inches, converted to the unit the edit shows.
  BellEdit.Max = TwipsToUnitHundredths(15840);
  Bound.Bind("HistEdt", HistoriesEdit);
  Bound.Bind("BellEdt", BellEdit);
  Bound.Bind("SafeguardEdt", SafeguardEdit);

  f.SetHint("DefFontBtn", "Font format");
  f.SetHint("DefParBtn", "Paragraph format");
  f.SetHint("DefPageBtn", "Page settings");
  f.SetEnabled("BrowseBtn", !ProgramPaths.Portable);
  // Reload reads these lists to decide which template kind, view kind and colour to show, so each
  // gets a first selection before it runs.
  f.SetValue("DefaultsCmbBx", 0);
  f.SetValue("DefViewKindCmbBx", 0);
  f.SetValue("DocColorsLstBx", 0);

  Arrange();
  // Number edits are collected and shown again without RunAction; other controls take the full
  // path through Changed. Both pass the control's name on, so that Reload can leave the text being
  // typed alone.
  f.OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (Bound.Changed(name)) {
      CollectControls(name);
      Reload(name);
      return;
    }
    Changed(name);
  };
  MainColorBox->OnChange = [this] { Changed("MainColorBox"); };
  DocColorBox->OnChange = [this] { Changed("DocColorBox"); };
  LinkColorBox->OnChange = [this] { Changed("LinkColorBox"); };
  Reload();
  ShowPage(page);
}

TOptionsEditorForm::~TOptionsEditorForm() = default;

// Lays out every page in the same area, sized to the widest and the tallest of them, with the
// category list to the left and the file buttons below. Since the pages share one rectangle,
// turning a page needs only a change of visibility.
void TOptionsEditorForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  int32_t pagesWidth = 0, pagesHeight = 0;
  // Each page: its rows from the top, each row's controls left to right, a row as high as
  // its tallest control and every control centred in it.
  for (int page = 0; page < kOptionsPageCount; ++page) {
    const std::vector<TOptionsRowItem>& items = OptionsLayoutPlan().Rows[size_t(page)];
    int32_t y = 0, right = 0;
    size_t i = 0;
    while (i < items.size()) {
      // A row is item i plus the items after it that are marked SameRow; end is the first item of
      // the next row.
      size_t end = i + 1;
      while (end < items.size() && items[end].SameRow) ++end;
      auto heightOf = [&](const TOptionsRowItem& item) {
        if (item.DesignHeight > 0) return ScaleDesignPixels(item.DesignHeight);
        return f.PreferredSize(item.Name).Height;
      };
      int32_t rowHeight = 0;
      for (size_t k = i; k < end; ++k) rowHeight = std::max(rowHeight, heightOf(items[k]));
      // The first item's indent is measured from the page edge; a later item's indent is added to
      // the normal gap before it.
      int32_t x = ScaleDesignPixels(items[i].Indent);
      for (size_t k = i; k < end; ++k) {
        const TOptionsRowItem& item = items[k];
        if (k > i && item.Indent > 0) x += ScaleDesignPixels(item.Indent);
        const int32_t need = f.PreferredSize(item.Name).Width;
        // A check box given a width is a column: at least that wide, and never cut.
        const bool column = item.Kind == TControlKind::CheckBox;
        const int32_t width = item.DesignWidth <= 0 ? need
                              : column            ? std::max(ScaleDesignPixels(item.DesignWidth), need)
                                                  : ScaleDesignPixels(item.DesignWidth);
        const int32_t height = heightOf(item);
        // In a row 30 high, a control 20 high is moved down by 5.
        layout.Place(item.Name, x, y + (rowHeight - height) / 2, width, height);
        x += width + gap;
        // x already includes the gap after the control, which must not count towards the page
        // width.
        right = std::max(right, x - gap);
      }
      y += rowHeight + gap;
      i = end;
    }
    pagesWidth = std::max(pagesWidth, right);
    pagesHeight = std::max(pagesHeight, y - gap);
  }
  TDialogMeasure measure;
  int32_t listWidth = 0;
  for (int page = 0; page < kOptionsPageCount; ++page)
    listWidth = std::max(listWidth, measure.Width(std::string("  ") + OptionsPageCaption(page)));
  listWidth = ScaleDesignPixels(listWidth) + 4 * gap;
  // The list must show its longest caption, and it is also never narrower than one file button or
  // 130 design pixels.
  listWidth = std::max({listWidth, layout.ButtonWidth({"SaveFileBtn", "LoadFileBtn"}), ScaleDesignPixels(130)});
  const int32_t pageLeft = m + listWidth + 2 * gap;
  for (int page = 0; page < kOptionsPageCount; ++page) layout.Place(OptionsPageName(page), pageLeft, m, pagesWidth, pagesHeight);
  const int32_t h = layout.ButtonHeight();
  const int32_t listHeight = std::max(pagesHeight, 8 * ScaleDesignPixels(40) / 2);
  layout.Place("CategoryLstBx", m, m, listWidth, listHeight);
  const int32_t buttonsTop = m + std::max(listHeight, pagesHeight) + 2 * gap;
  const int32_t save = layout.Place("SaveFileBtn", m, buttonsTop, layout.ButtonWidth({"SaveFileBtn", "LoadFileBtn"}), h).Right;
  layout.Place("LoadFileBtn", save + gap, buttonsTop, layout.ButtonWidth({"SaveFileBtn", "LoadFileBtn"}), h);
  f.SetClientSize({pageLeft + pagesWidth + m, buttonsTop + h + m});
  DlgButtons().CreateButtons();
}

void TOptionsEditorForm::ShowPage(int page) {
  // An out-of-range page number opens the nearest existing page, so Page_ is a valid index
  // everywhere else.
  Page_ = std::clamp(page, 0, kOptionsPageCount - 1);
  // Setting the category list here would otherwise be able to come back through Changed and call
  // ShowPage again.
  Updating = true;
  Form().SetValue("CategoryLstBx", Page_);
  for (int i = 0; i < kOptionsPageCount; ++i) Form().SetVisible(OptionsPageName(i), i == Page_);
  Updating = false;
  SetHelpTopic(kOptionsHelpTopic + uint32_t(Page_));
}

void TOptionsEditorForm::ControlClick(const std::string& name) {
  if (Updating) return;
  Changed(name);
}

void TOptionsEditorForm::Changed(const std::string& name) {
  if (Updating) return;
  if (name == "CategoryLstBx") {
    ShowPage(Form().Value("CategoryLstBx"));
    return;
  }
  // The order matters: actions such as the rendering change read Working, so the controls are
  // collected first, and actions may alter Working or refuse a change, so the controls are
  // reloaded last.
  CollectControls(name);
  RunAction(name);
  Reload(name);
}

// Every switch of the edit set is taken again from the controls: the owned bits are cleared
// first, so a box stands for its bit whatever the bit was before.
void TOptionsEditorForm::CollectControls(const std::string& changed) {
  platform::TForm& f = Form();
  TGlobalDynamicOptions& set = Working.Set;
  // Kept from before the clearing, which may take away the view-mode bits that belong to the list.
  const uint32_t defaultOn = set.General->FlagsDOn;
  ClearOwnedOptionBits(set);
  for (const TOptionFlagBox& box : OptionFlagBoxes()) SetOptionBox(set, box, f.Value(box.Name) == 1);
  // The view-mode bits are the list's, not a box's: kept unless the list says otherwise.
  set.General->FlagsDOn |= defaultOn & (OptionBits::DefaultOnLastViewFormatted | OptionBits::DefaultOnLastViewPlainText);
  // In this list and the next, item 0 stands for the set bit; Reload must show them the same way
  // round.
  if (f.Value("SearchToolCmbBx") == 0) set.Edit->Flags |= OptionBits::EditSearchPanel;
  if (f.Value("CalcCmbBx") == 0) set.General->FlagsDOff |= OptionBits::DefaultOffCalculateReplaces;
  // A list without a selection gives a negative value and leaves the stored setting as it was. The
  // lists below follow the same rule.
  if (f.Value("MeasCmbBx") >= 0) set.General->Measurements = static_cast<uint8_t>(f.Value("MeasCmbBx"));
  if (f.Value("FldShadCmbBx") >= 0) set.View->FldShading = static_cast<uint8_t>(f.Value("FldShadCmbBx"));
  if (f.Value("CollapseCmbBx") >= 0) set.Edit->ColH = f.Value("CollapseCmbBx");
  if (f.Value("KAccelsCmbBx") >= 0) set.General->KAccels = static_cast<uint8_t>(f.Value("KAccelsCmbBx"));
  // A stored mode the list cannot show stays as it is until the user chooses another.
  if (changed == "RenderCmbBx" && f.Value("RenderCmbBx") >= 0) set.General->TxtRender = static_cast<uint8_t>(f.Value("RenderCmbBx"));
  // Item 5 is 125 percent. The zoom is held outside the option set, and Finish records it.
  if (f.Value("UIZoomCmbBx") >= 0) Zoom = 100 + 5 * f.Value("UIZoomCmbBx");
  set.General->UsrName = platform::Utf8ToUtf16(f.Text("UserNameEdt"));
  set.Edit->HLinkULine = f.Value("LinkULineChkBx") == 1 ? 1 : 0;
  set.Edit->HLinkColor = LinkColorBox->ControlValue();
  // An edit counts once what is typed in it is valid; its shown value is never read back, so
  // that a length shown rounded to the unit does not drift.
  if (changed == "HistEdt" && IsWholeNumberText(f.Text("HistEdt")) && HistoriesEdit.IsValid())
    set.General->Histories = HistoriesEdit.Value();
  if (changed == "BellEdt" && BellEdit.IsValid() && !BellEdit.Blank()) set.Edit->MargBellArea = BellEdit.GetValueTwips();
  // A cleared box always means 0. With the box checked, the interval is read only when its own
  // edit has changed, so a change elsewhere does not touch it.
  if (f.Value("SafeguardChkBx") != 1) set.LoadSave->AutoSave = 0;
  else if (changed == "SafeguardEdt" && SafeguardEdit.IsValid() && !SafeguardEdit.Blank())
    set.LoadSave->AutoSave = SafeguardEdit.Value();
  // The list shows the kind it was last loaded for: a change of the kind only shows the other.
  const int item = f.Value("DefViewCmbBx");
  if (item >= 0) {
    const bool plain = ViewKindShown == 1;
    const uint32_t lastBit = plain ? OptionBits::DefaultOnLastViewPlainText : OptionBits::DefaultOnLastViewFormatted;
    if (item == kLastViewItem) {
      set.General->FlagsDOn |= lastBit;
    } else {
      // Choosing a fixed mode drops the "last active" bit of that view kind; for plain text, item
      // 2 clears the plain text bit and stores 0 in ViewModeTXT. Choosing the last item sets the
      // bit and leaves the stored mode alone.
      set.General->FlagsDOn &= ~lastBit;
      (plain ? set.ViewModeTXT : set.ViewMode) = kViewModeOfItem[item];
    }
  }
}

void TOptionsEditorForm::RunAction(const std::string& name) {
  TGlobalDynamicOptions& set = Working.Set;
  // This refers to the live colour schemes, not to a working copy, so the colour branches below
  // take effect during the dialog. SavedColors is what allows Cancel to take them back.
  TColorSchemeValues& colors = GetOptionsHolder().ColorScheme;
  const int mode = SelectedColorMode();
  if (name == "SafeguardChkBx") {
    // Checking the box starts from three minutes; clearing it switches safeguarding off.
    set.LoadSave->AutoSave = Form().Value("SafeguardChkBx") == 1 ? 3 : 0;
  } else if (name == "SpellAsYouTypeChkBx") {
    SpellAsYouTypeClicked();
  } else if (name == "FavOnlyChkBx") {
    FontsChanged = true;
  } else if (name == "ColorModeCmbBx") {
    if (Form().Value("ColorModeCmbBx") >= 0) {
      // A mode chosen by hand no longer follows the desktop's light or dark choice, as the
      // colour mode commands do.
      colors.FollowSystem = 0;
      colors.SelectedMode = static_cast<uint8_t>(Form().Value("ColorModeCmbBx"));
      ShowColorModeNow();
      ColorsTouched = true;
    }
  } else if (name == "MainColorBox") {
    // The palette has written and applied the colour already.
    ColorsTouched = true;
    RunRelayoutAllStep();
    Form().SetEnabled("RestoreColorsBtn", ModeDiffersFromBuiltIn(colors, mode));
  } else if (name == "PresetCmbBx") {
    const int preset = Form().Value("PresetCmbBx");
    if (preset >= 0) {
      // A preset is copied into the selected mode's scheme. The preset itself is not remembered;
      // Reload finds it again by comparing colours.
      StoreSchemeOfMode(colors, mode, BuiltInScheme(preset));
      ColorsChanged();
    }
  } else if (name == "DocColorBox") {
    const int row = Form().Value("DocColorsLstBx");
    // The list row is not the scheme's entry number, so it goes through kDocColorOrder: row 4 is
    // entry 14.
    if (row >= 0) SetSchemeColor(kDocColorOrder[row], DocColorBox->ControlValue());
  } else if (name == "RestoreColorsBtn") {
    const TColorMode builtIn = BuiltInColorMode(mode);
    colors.ModeUI[size_t(mode)] = static_cast<int32_t>(builtIn.UiColor);
    // Empty text makes SchemeOfMode return the built-in scheme again.
    colors.ModeCS[size_t(mode)].clear();
    ColorsChanged();
  } else if (name == "RenderCmbBx") {
    ApplyRendering(set.General->TxtRender);
  } else if (name == "BrowseBtn") {
    BrowseUserFolder();
  } else if (name == "SaveFileBtn") {
    SaveToFile();
  } else if (name == "LoadFileBtn") {
    LoadFromFile();
  } else if (name == "DefFontBtn" || name == "DefParBtn" || name == "DefPageBtn") {
    EditTemplateDefault(name);
  } else if (name == "FavFontsBtn") {
    EditFavoriteFonts();
  } else if (name == "OptMsgBtn") {
    ExecuteOptionalMessagesDialog(set.General->OptMsg);
  } else if (name == "FontSizesBtn") {
    if (ExecuteFontSizesDialog(set.General->FontSizes)) FontsChanged = true;
  } else if (name == "DocFormatsBtn") {
    ExecuteDocFormatsDialog(set.DefDocTemplates);
  } else if (name == "TextCursorBtn") {
    ExecuteTextCursorDialog(*set.Edit);
  } else if (name == "PlainTextBtn") {
    ExecutePlainTextSettingsDialog(*set.LoadSave);
  } else if (name == "DefZoomBtn") {
    ExecuteDefaultZoomDialog(set.View->DefZoom);
  } else if (name == "AddrBooksBtn") {
    ExecuteManageAddressBooksDialog();
  } else if (name == "BackupBtn") {
    ExecuteBackupFilesDialog(*set.LoadSave);
  } else if (name == "SpellcheckersBtn") {
    // The first visit keeps its backup of the dictionaries until the Options dialog closes,
    // so that Cancel here also takes back what was confirmed there.
    ShowSpellcheckersDialog(true);
  }
}

// Runs after CollectControls, so the working spelling flag already follows the box. If the user
// declines to switch off the dependent feature, the flag is set again and the Reload that follows
// puts the check mark back.
void TOptionsEditorForm::SpellAsYouTypeClicked() {
  TEditOptions& edit = *Working.Set.Edit;
  const bool on = Form().Value("SpellAsYouTypeChkBx") == 1;
  // Offers the feature again only if it is off and carries the mark of having been switched off
  // along with spelling. A feature without that mark is not brought up.
  if (on && !(edit.Flags & OptionBits::EditVuradUrar) && (edit.Flags & OptionBits::EditVuradUrarOffWithSpelling)) {
    if (OptionalMessageDlg("Spellcheck-As-You-Type is now enabled. Would you like to also enable the Quillora Vurad Urar "
                           "feature (Tools | Vurad Urar)?",
                           TMsgDlgType::Confirm, 34) == ModalResult::Yes)
      edit.Flags = (edit.Flags | OptionBits::EditVuradUrar) & ~OptionBits::EditVuradUrarOffWithSpelling;
  } else if (!on && (edit.Flags & OptionBits::EditVuradUrar)) {
    if (OptionalMessageDlg("Spellcheck-As-You-Type is required by the Quillora Vurad Urar feature (Tools | Vurad Urar). "
                           "Disabling Spellcheck-As-You-Type will also disable Vurad Urar.\n\nDo you still want to "
                           "disable Spellcheck-As-You-Type?",
                           TMsgDlgType::Confirm, 33) == ModalResult::Yes)
      edit.Flags = (edit.Flags & ~OptionBits::EditVuradUrar) | OptionBits::EditVuradUrarOffWithSpelling;
    else
      Working.Set.General->SCFlags |= OptionBits::SpellAsYouType;
  }
}

void TOptionsEditorForm::ColorsChanged() {
  ColorsTouched = true;
  ShowColorModeNow();
}

void TOptionsEditorForm::SetSchemeColor(int entry, int32_t color) {
  TColorSchemeValues& colors = GetOptionsHolder().ColorScheme;
  const int mode = SelectedColorMode();
  // Starts from the scheme in effect, so the first change to a built-in scheme stores a complete
  // copy with one colour altered. Changing that colour back makes the schemes equal again, and the
  // stored text is dropped.
  TColorScheme scheme = SchemeOfMode(colors, mode);
  scheme.Colors[size_t(entry)] = color;
  StoreSchemeOfMode(colors, mode, scheme);
  ColorsChanged();
}

void TOptionsEditorForm::ApplyRendering(uint8_t mode) {
  // Spares the relayout of every document when the mode is chosen again. AppliedRendering holds
  // the mode asked for, not the effective one, so it can be compared with SavedRendering in
  // Cancel.
  if (mode == AppliedRendering) return;
  AppliedRendering = mode;
  if (TFontManager* fonts = GetFontManager()) fonts->SetRenderingMode(EffectiveTextRenderMode(mode, false));
  RequestRelayoutAllDocumentViews();
  RunRelayoutAllStep();
}

// Shows Working and the live colours in the controls. The argument names the control just changed:
// if it is one of the text edits, its text is not rewritten, as that would replace a half-typed
// value. Updating is set throughout so that these changes are not handled as the user's.
void TOptionsEditorForm::Reload(const std::string& typing) {
  platform::TForm& f = Form();
  TGlobalDynamicOptions& set = Working.Set;
  Updating = true;
  for (const TOptionFlagBox& box : OptionFlagBoxes()) f.SetValue(box.Name, OptionBoxChecked(set, box) ? 1 : 0);
  // General
  if (typing != "HistEdt") HistoriesEdit.SetValue(set.General->Histories);
  // With no histories kept, the related boxes have nothing to act on and are disabled.
  const bool histories = set.General->Histories > 0;
  for (const char* name : kHistoryBoxes) f.SetEnabled(name, histories);
  f.SetValue("MeasCmbBx", set.General->Measurements);
  if (typing != "UserNameEdt") f.SetText("UserNameEdt", platform::Utf16ToUtf8(set.General->UsrName));
  // View
  f.SetValue("FldShadCmbBx", set.View->FldShading);
  // Recorded before the view list is filled. CollectControls uses it to know which kind the listed
  // mode belongs to, even after the kind list has moved on.
  ViewKindShown = f.Value("DefViewKindCmbBx") == 1 ? 1 : 0;
  const bool plain = ViewKindShown == 1;
  const uint32_t lastBit = plain ? OptionBits::DefaultOnLastViewPlainText : OptionBits::DefaultOnLastViewFormatted;
  if (set.General->FlagsDOn & lastBit) {
    f.SetValue("DefViewCmbBx", kLastViewItem);
  } else {
    const uint8_t code = plain ? set.ViewModeTXT : set.ViewMode;
    const auto* at = std::find(std::begin(kViewModeOfItem), std::end(kViewModeOfItem), code);
    // A stored code missing from the table shows no selection, and CollectControls then leaves it
    // untouched.
    f.SetValue("DefViewCmbBx", at == std::end(kViewModeOfItem) ? -1 : int32_t(at - std::begin(kViewModeOfItem)));
  }
  // Edit
  f.SetValue("SearchToolCmbBx", (set.Edit->Flags & OptionBits::EditSearchPanel) ? 0 : 1);
  f.SetValue("CollapseCmbBx", std::clamp(set.Edit->ColH, 0, 2));
  f.SetValue("CalcCmbBx", (set.General->FlagsDOff & OptionBits::DefaultOffCalculateReplaces) ? 0 : 1);
  f.SetValue("LinkULineChkBx", set.Edit->HLinkULine != 0 ? 1 : 0);
  LinkColorBox->SetColor(static_cast<TColor>(set.Edit->HLinkColor));
  if (typing != "BellEdt") BellEdit.SetValueTwips(set.Edit->MargBellArea);
  // Load/Save
  f.SetText("UserFolderEdt", platform::Utf16ToUtf8(ShownUserFolder(UserFolder)));
  f.SetEnabled("BinaryPicsChkBx", (set.LoadSave->Flags & OptionBits::LoadSaveCompactRtf) != 0);
  const bool safeguard = set.LoadSave->AutoSave > 0;
  f.SetValue("SafeguardChkBx", safeguard ? 1 : 0);
  f.SetEnabled("SafeguardEdt", safeguard);
  if (typing != "SafeguardEdt") {
    // A zero interval is shown as an empty edit, not as 0, which would be below the edit's minimum
    // of 1.
    if (safeguard) SafeguardEdit.SetValue(set.LoadSave->AutoSave);
    else SafeguardEdit.SetBlank(true);
  }
  // Colors
  const TColorSchemeValues& colors = GetOptionsHolder().ColorScheme;
  const int mode = SelectedColorMode();
  f.SetValue("ColorModeCmbBx", mode);
  MainColorBox->Refresh();
  const TColorScheme scheme = SchemeOfMode(colors, mode);
  f.SetValue("PresetCmbBx", PresetOfScheme(scheme));
  // Without a selected row the colour of row 0 is shown, as the value also serves as an index.
  const int row = std::max(0, f.Value("DocColorsLstBx"));
  DocColorBox->SetColor(static_cast<TColor>(scheme.Colors[size_t(kDocColorOrder[row])]));
  f.SetEnabled("RestoreColorsBtn", ModeDiffersFromBuiltIn(colors, mode));
  PaintColorSwatches();
  // Spellcheck
  f.SetEnabled("UnderlineChkBx", (set.General->SCFlags & OptionBits::SpellAsYouType) != 0);
  // Accessibility
  f.SetValue("UIZoomCmbBx", InterfaceZoomIndex(Zoom));
  // Shows the effective mode, which may differ from the stored one. That is why CollectControls
  // reads this list only when the user has changed it.
  f.SetValue("RenderCmbBx", EffectiveTextRenderMode(set.General->TxtRender, false));
  f.SetValue("KAccelsCmbBx", set.General->KAccels);
  Updating = false;
}

void TOptionsEditorForm::PaintColorSwatches() {
  const TColorScheme scheme = SchemeOfMode(GetOptionsHolder().ColorScheme, SelectedColorMode());
  const int32_t side = std::max(8, ScaleDesignPixels(14));
  std::vector<platform::TSurface> swatches(kPaletteEntryCount);
  for (int row = 0; row < kPaletteEntryCount; ++row) {
    platform::TSurface& s = swatches[size_t(row)];
    // If a surface cannot be allocated, the list keeps the pictures it had.
    if (!s.Allocate(side, side)) return;
    platform::TCanvas& canvas = s.Canvas();
    canvas.FillRect({0, 0, side, side}, 0xFFFFFF);
    // The colour is looked up through GetSchemeColor because the stored value may be kSystemColor,
    // which is not a colour to paint with.
    canvas.FillRect({1, 1, side - 1, side - 1}, GetSchemeColor(scheme, kDocColorOrder[row]));
    canvas.FrameRect({1, 1, side - 1, side - 1}, 0x000000);
    s.Flush();
  }
  Form().SetItemPictures("DocColorsLstBx", swatches);
}

// Stops at the first invalid edit. The safeguard interval is checked only while its box is on,
// since the edit is blank otherwise.
bool TOptionsEditorForm::ValidateEdits() {
  if (!HistoriesEdit.ValidateAndFocus() || !BellEdit.ValidateAndFocus()) return false;
  return Form().Value("SafeguardChkBx") != 1 || SafeguardEdit.ValidateAndFocus();
}

void TOptionsEditorForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class handles the button first, so a failed check has to set the result back to None
  // afterwards to keep the dialog open.
  TStdDlgForm::ButtonClick(button, kind);
  if (kind == TDlgButtonKind::OK && !ValidateEdits()) {
    SetModalResult(platform::FormResult::None);
    return;
  }
  // Takes the boxes and lists once more. The empty name leaves the three number edits out, as
  // their values were stored while they were being typed.
  if (kind == TDlgButtonKind::OK) CollectControls({});
}

void TOptionsEditorForm::BrowseUserFolder() {
  String folder = ShownUserFolder(UserFolder);
  if (!platform::BrowseForFolder(u"Choose a folder for your user files:", folder)) return;
  // A mount point's root is the whole drive, never a folder of the user's files.
  if (folder.empty() || folder.back() == u'/' || folder.back() == u'\\') {
    ShowWarning("This file location is not allowed.");
    return;
  }
  // Picking the default folder stores an empty string, so the choice goes on meaning "the default"
  // and does not pin a path.
  UserFolder = folder == ShownUserFolder(String()) ? String() : folder;
}

void TOptionsEditorForm::SaveToFile() {
  if (!ValidateEdits()) return;
  CollectControls({});
  const String file = ChooseSettingsFile(true);
  if (file.empty()) return;
  // Writes the working set, including changes not yet confirmed with OK; the live options stay as
  // they are.
  GetOptionsHolder().SaveOptions(Working.Set, file);
}

void TOptionsEditorForm::LoadFromFile() {
  const String file = ChooseSettingsFile(false);
  if (file.empty() || !platform::FileExists(file)) return;
  if (MessageDlgFmtW("Do you want to load the settings from \"%s\", and restart Quillora?", file, TMsgDlgType::Confirm,
                     MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  TOptionsHolder& holder = GetOptionsHolder();
  // The chosen file replaces the settings file on disk and is not read into the dialog. If the
  // copy fails, nothing has been scheduled and the dialog stays open.
  if (!platform::CopyFileTo(file, holder.SettingsFilePath(), platform::ExistingTarget::Replace)) {
    ShowErrorFmtW("Cannot create file \"%s\".", holder.SettingsFilePath());
    return;
  }
  // The restart runs this program again with the arguments it was started with, as an
  // argument vector: nothing from the chosen file's name reaches a command line.
  ScheduleRestart();
  holder.State |= TOptionsHolder::kStateSettingsReplaced;
  // Together with the Cancel result, this keeps the working set from being accepted over the
  // loaded settings, and Cancel undoes the colours and rendering tried out in the dialog.
  Loaded = true;
  SetModalResult(platform::FormResult::Cancel);
  Form().EndModal(platform::FormResult::Cancel);
}

// Edits the font, paragraph or page defaults by formatting the template document itself. Kind 1 is
// the plain text template and kind 0 the formatted one. The document is opened on first use and
// kept in its slot, so later edits build on earlier ones and Finish settles them together.
void TOptionsEditorForm::EditTemplateDefault(const std::string& button) {
  const int kind = Form().Value("DefaultsCmbBx") == 1 ? 1 : 0;
  TOptionsTemplateSlot& slot = Templates[size_t(kind)];
  if (!slot.Doc()) {
    int32_t code = kind == 1 ? kFormatTxt : Working.Set.DefDocTemplates.DefDocFmt;
    // When plain text is the default format, the formatted kind uses the RTF template, so the two
    // slots do not both ask for the plain text one.
    if (kind == 0 && code == kFormatTxt) code = kFormatRtf;
    const String name = GetTemplateNameForFormat(Working.Set.DefDocTemplates, code);
    const String path = TemplatePathOfName(name);
    if (!platform::FileExists(path)) {
      ShowErrorFmtW("Cannot open file \"%s\".", path);
      return;
    }
    slot.Loaded = OpenTemplateDoc(name, &slot.Open);
    // A template already open in a window is edited there, so the hidden copy is dropped and
    // Finish will not write over the file.
    if (slot.Open) slot.Loaded.reset();
    slot.Path = path;
    if (!slot.Doc()) return;
  }
  TDoc& doc = *slot.Doc();
  const TDocRange whole = WholeMainStoryRange(doc);
  if (button == "DefFontBtn") {
    const TCharFormat shown = GetCharFormatInParagraph(doc, 0, 0);
    TCharFormat result = shown;
    // Leaving here on Cancel or without a difference keeps slot.Changed as it was, so an untouched
    // template is not saved.
    if (!ExecuteFontFormatDialog(result, 0, 9000) || CharFormatsEqual(result, shown)) return;
    TFormatFontArgs args;
    args.Target = TFormatTarget::OfRange(whole);
    args.Format = result;
    PerformOperation(doc, OpCode::FormatFont, args);
  } else if (button == "DefPageBtn") {
    TPageFormat format;
    if (!ExecuteTemplatePageSettingsDialog(doc, format) || !ApplyPageSettings(doc, TApplyScope::WholeDocument, format))
      return;
  } else {
    // The dialog starts from the first paragraph's format, but the result is applied to the whole
    // main story.
    const TDocRange first{{0, 0}, {0, 0}};
    const TParFormat shown = GetCommonParagraphFormat(doc, nullptr, &first);
    TParFormat result = shown;
    if (!ExecuteParFormatDialog(result, 0, 10000) || result.Bytes == shown.Bytes) return;
    TFormatParagraphsArgs args;
    args.Target = TFormatTarget::OfRange(whole);
    args.Format = result;
    PerformOperation(doc, OpCode::FormatParagraphs, args);
  }
  slot.Changed = true;
}

namespace {

// The faces a favourite may be chosen from: every installed one, whatever the setting that
// lists only favourites says.
std::vector<String> EveryInstalledFontName() {
  std::vector<String> names;
  TFontManager* fonts = GetFontManager();
  if (!fonts) return names;
  // The filter is lifted only while the list is filled and then put back to its former value.
  const bool favouritesOnly = fonts->Options().ShowFavoriteFontsOnly;
  fonts->SetShowFavoriteFontsOnly(false);
  std::vector<TFontListItem> rows;
  fonts->FillFontList(rows);
  fonts->SetShowFavoriteFontsOnly(favouritesOnly);
  for (const TFontListItem& row : rows) names.push_back(row.Name);
  std::sort(names.begin(), names.end());
  // unique removes only neighbouring duplicates, which is why the names are sorted first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace

void TOptionsEditorForm::EditFavoriteFonts() {
  TStrListEditRequest request;
  // The editor works on the copy; the font manager receives the new favourites in Accept.
  request.List = &Working.Set.General->FavFonts;
  request.Caption = "Favorite Fonts";
  request.Label = "&Favorite Fonts:";
  request.HelpTopic = kFavoriteFontsHelp;
  request.Choices = EveryInstalledFontName();
  if (ExecuteStrListEditDialog(request)) FontsChanged = true;
}

void TOptionsEditorForm::Accept() {
  TOptionsHolder& holder = GetOptionsHolder();
  TGlobalDynamicOptions& live = holder.Live;
  const TGlobalDynamicOptions& edited = Working.Set;
  // A value of 2 counts as off. Going from 0 to 1 therefore needs no new layout, while going from
  // 1 to 2 does.
  auto headingsOn = [](int32_t colH) { return colH != 2; };
  const bool reformat = headingsOn(live.Edit->ColH) != headingsOn(edited.Edit->ColH) ||
                        ((live.General->FlagsDOn ^ edited.General->FlagsDOn) & OptionBits::DefaultOnJustifyBits) != 0;
  const bool apostropheChanged =
      ((live.General->FlagsDOff ^ edited.General->FlagsDOff) & kFlagsDOffApostrophePunctuation) != 0;
  // This and the comparisons above must come before CopyOptionsBack, after which the live options
  // no longer hold the old values.
  const uint8_t fullScreenBefore = live.View->FS_GUI;

  TFontManager* fonts = GetFontManager();
  // The favourites go to the font manager before the interface takes the new options, and its
  // Refresh follows later, once they are in place.
  if (fonts && FontsChanged) {
    fonts->FavoriteFonts = edited.General->FavFonts;
    fonts->SetShowFavoriteFontsOnly((edited.General->Flags & (1u << 28)) != 0);
  }
  CopyOptionsBack(edited, live);
  ApplyOptionsToUI();

  const bool highlightOff = (live.Edit->Flags & OptionBits::EditInstanceHighlightOff) != 0;
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (TDoc* doc : dispatcher->Documents())
      if (highlightOff) StopMatchHighlight(*doc);
  if (apostropheChanged)
    GetSpellcheckManager().InvalidateSpelling();
  SetApostropheClass(TApostropheMode::FromOptions, live.General->FlagsDOff);
  if (fonts && FontsChanged) fonts->Refresh();

  TDocumentHost* host = GetDocumentHost();
  if (host && host->FullScreen() && fullScreenBefore != live.View->FS_GUI) {
    // The command toggles, so running it twice leaves full screen and enters it again with the new
    // FS_GUI value.
    ExecuteCommand(kFullScreenCommand);
    ExecuteCommand(kFullScreenCommand);
  }
  if (reformat) RequestRelayoutAllDocumentViews();
}

void TOptionsEditorForm::Cancel() {
  TOptionsHolder& holder = GetOptionsHolder();
  // Compares with what was last applied, so an unchanged mode costs no relayout.
  if (AppliedRendering != SavedRendering) ApplyRendering(SavedRendering);
  UserFolder = StartUserFolder;
  Zoom = StartZoom;
  // The interface colour is written the moment it is picked, before it is applied.
  if (ColorsTouched || holder.ColorScheme.ModeUI != SavedColors.ModeUI) {
    MainColorBox->CloseUp();
    holder.ColorScheme = SavedColors;
    ShowColorModeNow();
  }
  // Must happen before Finish, which discards a backup that is still active.
  if (SpellcheckBackup().Active) RestoreSpellcheckFiles();
}

void TOptionsEditorForm::Finish(bool accepted) {
  if (SpellcheckBackup().Active) DiscardSpellcheckBackup();
  for (TOptionsTemplateSlot& slot : Templates) {
    if (!slot.Changed) continue;
    // A hidden copy is written to its file only on OK; on Cancel it is simply not saved.
    if (accepted && slot.Loaded) WriteHiddenTemplate(slot.Loaded, slot.Path);
    // An open template keeps the change as its window's unsaved edit on OK; Cancel takes
    // back the one step the dialog made.
    if (!accepted && slot.Open) {
      UndoStep(*slot.Open, true);
      ClearRedoHistory(*slot.Open);
    }
  }
  gLastOptionsPage = Page_;
  RequestUIUpdate();
  // Only a new user folder or interface zoom calls for a restart; after Cancel neither is
  // recorded.
  if (!accepted || (UserFolder == StartUserFolder && Zoom == StartZoom)) return;
  // Declining the restart also leaves the folder and zoom unrecorded, so neither change is kept
  // for the next start.
  if (!ConfirmRestart()) return;
  if (UserDataFile) {
    // Both requests are saved before the restart is scheduled and the program closes. An empty
    // folder record stands for the default folder.
    UserDataFile->WriteRecord(SysDataRecord::RequestedFolder, platform::Utf16ToUtf8(UserFolder));
    UserDataFile->WriteRecord(SysDataRecord::UIScale, std::to_string(Zoom));
    UserDataFile->Save();
  }
  ScheduleRestart();
  if (TDocumentHost* host = GetDocumentHost()) host->CloseProgram();
}

bool ExecuteOptionsDialog(int page) {
  gOptionsDialogOpen = true;
  TOptionsEditorForm form(page);
  // Loading a settings file never counts as accepted, whatever result the dialog returned.
  const bool accepted = form.ShowModal() == platform::FormResult::OK && !form.SettingsLoaded();
  // Cleared before Accept, Cancel and Finish run, so code they call no longer sees the dialog as
  // open.
  gOptionsDialogOpen = false;
  if (accepted) form.Accept();
  else form.Cancel();
  form.Finish(accepted);
  return accepted;
}

int LastOptionsPage() { return gLastOptionsPage; }

bool OptionsDialogOpen() { return gOptionsDialogOpen; }

}  // namespace qlx
