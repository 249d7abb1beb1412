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
#include "ui/dialogs/AddressBooksDialog.h"
#include "ui/dialogs/BackupDialogs.h"
#include "ui/dialogs/DialogMeasure.h"
#include "ui/dialogs/FontFormatDialog.h"
#include "ui/dialogs/FormatPreview.h"
#include "ui/dialogs/MeasuredLayout.h"
#include "ui/dialogs/ParFormatDialog.h"
#include "ui/dialogs/TemplateDefaults.h"
#include "ui/dialogs/lists/StringListEditor.h"
#include "ui/dialogs/proofing/SpellcheckersDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/commands/CommandManager.h"
#include "ui/shell/idle/IdleSteps.h"
#include "ui/shell/startup/OptionsApplication.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;
using platform::TControlSpec;

constexpr const char* kPageNames[kOptionsPageCount] = {"GeneralPage", "ViewPage",     "EditPage",       "LoadSavePage",
                                                        "ColorsPage",  "SpellPage",    "TextLayoutPage", "AccessPage"};
constexpr const char* kPageCaptions[kOptionsPageCount] = {"General", "View",      "Edit",        "Load/Save",
                                                           "Colors",  "Spellcheck", "Text Layout", "Accessibility"};
constexpr uint32_t kOptionsHelpTopic = 24000;
constexpr int32_t kFullScreenCommand = 7000;
constexpr int32_t kFavoriteFontsHelp = 212100;
// Dialogs these buttons open are not part of the program yet: the buttons stay disabled and
// say so.
constexpr const char* kNotBuiltHint = "This dialog is not available in this version.";
constexpr const char* kNotBuiltButtons[] = {"DocFormatsBtn", "OptMsgBtn", "DefZoomBtn", "FontSizesBtn",
                                            "PlainTextBtn", "TextCursorBtn", "DefPageBtn"};
constexpr const char* kHistoryBoxes[] = {"RemoveObsoleteChkBx", "ClrHistLbl", "ClrFilesChkBx", "ClrFoldersChkBx",
                                         "ClrSearchChkBx"};
// The document colours in the order the list shows them (the page margin follows the page
// background there, while the scheme keeps it last).
constexpr int kDocColorOrder[kPaletteEntryCount] = {0, 1, 2, 3, 14, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr const char* kDocColorNames[kPaletteEntryCount] = {
    "Auto text",      "Selection",      "Special symbol",          "Page background",   "Page margin",
    "Page margin border", "Interpage space", "Page border",         "Ruler background",  "Ruler left/right margin",
    "Ruler core",     "Ruler text",     "Ruler tab position",      "Ruler grayed tab position", "Ruler new tab position"};
constexpr int32_t kSystemColor = -1;
constexpr int32_t kAutoLinkColor = static_cast<int32_t>(0xFF000000u);
// The view-mode list: its items' codes ("the last active document" is kept as a flag bit).
constexpr int kLastViewItem = 3;
constexpr uint8_t kViewModeOfItem[] = {1, 2, 0};

int gLastOptionsPage = 0;
bool gOptionsDialogOpen = false;

// Each control of a page in reading order: a new row, or right of the control before it.
struct TOptionsRowItem {
  std::string Name;
  bool SameRow = false;
  int32_t Indent = 0;     // design pixels
  int32_t DesignWidth = 0;  // 0: as wide as its text needs
  int32_t DesignHeight = 0;
  TControlKind Kind = TControlKind::Label;
};

class TOptionsSpecBuilder {
 public:
  TOptionsSpecBuilder() {
    Spec.Name = "OptionsEditorForm";
    Spec.Caption = "Options";
    Spec.HelpContext = kOptionsHelpTopic;
  }
  TControlSpec& Add(const char* name, TControlKind kind, const std::string& caption, bool sameRow = false,
                    int32_t indent = 0, int32_t width = 0, int32_t height = 0) {
    TControlSpec c = platform::FormControl(name, kind, "", {}, kPageNames[PageIndex]);
    c.Caption = caption;
    Spec.Controls.push_back(c);
    Rows[size_t(PageIndex)].push_back({name, sameRow, indent, width, height, kind});
    return Spec.Controls.back();
  }
  void Box(const char* name, bool sameRow = false, int32_t indent = 0) {
    const TOptionFlagBox* box = FindOptionFlagBox(name);
    TControlSpec& c = Add(name, TControlKind::CheckBox, box ? box->Caption : "", sameRow, indent);
    (void)c;
  }
  void Combo(const char* name, std::vector<std::string> items, bool sameRow = true, int32_t indent = 0) {
    Add(name, TControlKind::ComboBox, "", sameRow, indent).Items = std::move(items);
  }
  void Page(int index) { PageIndex = index; }

  platform::TFormSpec Spec;
  std::array<std::vector<TOptionsRowItem>, kOptionsPageCount> Rows;

 private:
  int PageIndex = 0;
};

void BuildGeneralPage(TOptionsSpecBuilder& b) {
  b.Page(0);
  b.Box("NewDocChkBx");
  b.Box("TemplatesWndChkBx");
  b.Box("ContNumChkBx");
  b.Add("DocFormatsBtn", TControlKind::Button, "Document F&ormats && Templates...");
  b.Add("DefaultsLbl", TControlKind::Label, "&Defaults for");
  b.Combo("DefaultsCmbBx", {"formatted documents:", "plain text documents:"});
  b.Add("DefFontBtn", TControlKind::Button, "Font...", true);
  b.Add("DefParBtn", TControlKind::Button, "Paragraph...", true);
  b.Add("DefPageBtn", TControlKind::Button, "Page...", true);
  b.Add("HistLbl", TControlKind::Label, "Number of items in the &histories:");
  b.Add("HistEdt", TControlKind::Edit, "", true, 0, 50);
  b.Box("RemoveObsoleteChkBx", false, 16);
  b.Add("ClrHistLbl", TControlKind::Label, "Histories to clear on program close:", false, 16);
  b.Box("ClrFilesChkBx", true);
  b.Box("ClrFoldersChkBx", true);
  b.Box("ClrSearchChkBx", true);
  b.Box("FullNamesChkBx");
  b.Box("UpdFieldsChkBx");
  b.Add("AddrBooksBtn", TControlKind::Button, "Address &Books...");
  b.Add("MeasLbl", TControlKind::Label, "&Measurement system:");
  b.Combo("MeasCmbBx", {"Centimeters", "Inches", "Points", "Picas", "Millimeters"});
  b.Add("OptMsgBtn", TControlKind::Button, "Option&al Messages...");
  b.Add("UserNameLbl", TControlKind::Label, "U&ser name:");
  b.Add("UserNameEdt", TControlKind::Edit, "", true, 0, 220);
}

void BuildViewPage(TOptionsSpecBuilder& b) {
  b.Page(1);
  b.Box("DotsChkBx");
  b.Add("FldShadLbl", TControlKind::Label, "&Field shading:");
  b.Combo("FldShadCmbBx", {"Never", "When the \"Special Symbols\" mode is on", "Always"});
  b.Box("ParMarksChkBx");
  b.Box("PlaceholdersChkBx");
  b.Add("DefViewLbl", TControlKind::Label, "Default view m&ode for");
  b.Combo("DefViewKindCmbBx", {"formatted documents:", "plain text documents:"});
  b.Combo("DefViewCmbBx", {"Draft", "Draft (wrap to window)", "Print Layout", "The view mode of the last active document"});
  b.Box("CenteredDraftChkBx");
  b.Box("CenteredPLChkBx");
  b.Box("OneColumnChkBx");
  b.Box("HideSpaceChkBx");
  b.Box("DimHFChkBx");
  b.Box("HeavyMarginsChkBx");
  b.Add("DefZoomBtn", TControlKind::Button, "Default &Zoom...");
  b.Box("TitlePageChkBx");
  b.Box("NavToolChkBx");
  b.Box("HideDocBarChkBx");
  b.Add("FSLbl", TControlKind::Label, "When the \"Full Screen\" mode is on, hide:");
  b.Box("FSMenuChkBx", false, 16);
  b.Box("FSToolbarsChkBx", true);
  b.Box("FSRulersChkBx", true);
  b.Box("FSScrollbarsChkBx", true);
  b.Box("FSBoardChkBx", false, 16);
  b.Box("FSDocBarChkBx", true);
  b.Box("FSStatusChkBx", true);
  b.Box("FSTaskbarChkBx", true);
}

void BuildEditPage(TOptionsSpecBuilder& b) {
  b.Page(2);
  // The simple switches stand two to a row, so that the page fits low screens.
  const char* pairs[][2] = {{"WholeWordsChkBx", "DragDropChkBx"},   {"DiscreteScrollChkBx", "GroupUndoChkBx"},
                            {"FmtNoSelChkBx", "UndoAfterSaveChkBx"}, {"AddressesWordsChkBx", "FindWordChkBx"},
                            {"ListLevelsChkBx", "SmartCutChkBx"},   {"CtrlClickChkBx", "ClipHistoryChkBx"},
                            {"HighlightChkBx", "FastNavChkBx"}};
  for (const auto& pair : pairs) {
    b.Add(pair[0], TControlKind::CheckBox, FindOptionFlagBox(pair[0])->Caption, false, 0, 260);
    b.Add(pair[1], TControlKind::CheckBox, FindOptionFlagBox(pair[1])->Caption, true);
  }
  b.Add("FavFontsBtn", TControlKind::Button, "&My Favorite Fonts...");
  b.Add("FontSizesBtn", TControlKind::Button, "Font Si&zes...", true);
  b.Box("FavOnlyChkBx");
  b.Add("LinkLbl", TControlKind::Label, "Default formatting for hyperlinks:");
  b.Add("LinkColorBox", TControlKind::Custom, "", true, 0, 120, 22);
  b.Add("LinkULineChkBx", TControlKind::CheckBox, "&underline", true);
  b.Box("ApostropheChkBx");
  b.Box("WrapPointsChkBx");
  b.Box("AdjustPicsChkBx");
  b.Box("ClickBulletsChkBx");
  b.Box("SubdocNavChkBx");
  b.Add("SearchToolLbl", TControlKind::Label, "Default sea&rch tool (Ctrl+F):");
  b.Combo("SearchToolCmbBx", {"The Find/Replace panel of the Control Board", "The Find/Replace dialog"});
  b.Add("CollapseLbl", TControlKind::Label, "Colla&psible headings:");
  b.Combo("CollapseCmbBx", {"Enabled, and saved to document files", "Enabled, but not saved to document files", "Disabled"});
  b.Add("CalcLbl", TControlKind::Label, "The \"Calculate\" tool");
  b.Combo("CalcCmbBx", {"replaces the document selection with result", "puts result onto the clipboard"});
  b.Add("BellLbl", TControlKind::Label, "Margin bell area:");
  b.Add("BellEdt", TControlKind::Edit, "", true, 0, 80);
}

void BuildLoadSavePage(TOptionsSpecBuilder& b) {
  b.Page(3);
  b.Add("UserFolderLbl", TControlKind::Label, "User &files location:");
  b.Add("UserFolderEdt", TControlKind::Edit, "", false, 0, 380).ReadOnly = true;
  b.Add("BrowseBtn", TControlKind::Button, "Bro&wse...", true);
  for (const char* name : {"ReloadDocsChkBx", "OpenLinksChkBx", "DownloadImagesChkBx", "TxtConversionChkBx",
                           "SuggestNameChkBx", "OfferPropsChkBx", "SameFolderChkBx", "SaveCaretChkBx", "CompactRtfChkBx"})
    b.Box(name);
  b.Box("BinaryPicsChkBx", false, 16);
  b.Box("DocBarSaveChkBx");
  b.Add("PlainTextBtn", TControlKind::Button, "Save Plain &Text Files As...");
  b.Add("SafeguardChkBx", TControlKind::CheckBox, "&Safeguard every");
  b.Add("SafeguardEdt", TControlKind::Edit, "", true, 0, 40);
  b.Add("SafeguardLbl", TControlKind::Label, "minutes (against system failure && crashes)", true);
  b.Add("BackupBtn", TControlKind::Button, "&Backup Files...");
}

void BuildColorsPage(TOptionsSpecBuilder& b) {
  b.Page(4);
  b.Add("ColorModeLbl", TControlKind::Label, "Color &mode:");
  b.Combo("ColorModeCmbBx", {"Light", "Dark", "Custom"});
  b.Add("MainColorLbl", TControlKind::Label, "Main &GUI color:");
  b.Add("MainColorBox", TControlKind::Custom, "", true, 0, 120, 22);
  b.Add("PresetLbl", TControlKind::Label, "Document color &preset:");
  std::vector<std::string> presets;
  for (int i = 0; i < kBuiltInSchemeCount; ++i) presets.push_back(platform::Utf16ToUtf8(BuiltInSchemeName(i)));
  b.Combo("PresetCmbBx", presets);
  b.Add("DocColorsLbl", TControlKind::Label, "&Document colors:");
  std::vector<std::string> names(std::begin(kDocColorNames), std::end(kDocColorNames));
  b.Add("DocColorsLstBx", TControlKind::ListBox, "", false, 0, 220, 260).Items = names;
  b.Add("DocColorBox", TControlKind::Custom, "", true, 0, 140, 22);
  b.Add("RestoreColorsBtn", TControlKind::Button, "&Restore Default Colors");
}

void BuildSpellPage(TOptionsSpecBuilder& b) {
  b.Page(5);
  b.Box("SpellAsYouTypeChkBx");
  b.Box("UnderlineChkBx", false, 16);
  for (const char* name : {"IgnoreCapitalizedChkBx", "IgnoreMixedChkBx", "IgnoreAllCapsChkBx", "IgnoreAddressesChkBx",
                           "IgnoreNumbersChkBx", "DoubledWordsChkBx"})
    b.Box(name);
  b.Add("SpellcheckersBtn", TControlKind::Button, "&Spellcheckers && Dictionaries...");
}

void BuildTextLayoutPage(TOptionsSpecBuilder& b) {
  b.Page(6);
  b.Box("JustifyBreakChkBx");
  b.Box("JustifyNbspChkBx");
}

std::vector<std::string> InterfaceZoomItems() {
  std::vector<std::string> items;
  for (int percent = 100; percent <= 150; percent += 5) items.push_back(std::to_string(percent) + "%");
  return items;
}

void BuildAccessibilityPage(TOptionsSpecBuilder& b) {
  b.Page(7);
  b.Add("UIZoomLbl", TControlKind::Label, "Size of &text and controls:");
  b.Combo("UIZoomCmbBx", InterfaceZoomItems());
  b.Add("RenderLbl", TControlKind::Label, "&Render document text using");
  b.Combo("RenderCmbBx", {"GDI with default antialiasing", "GDI without antialiasing", "GDI with ClearType antialiasing"});
  b.Add("KAccelsLbl", TControlKind::Label, "Show &keyboard accelerators:");
  b.Combo("KAccelsCmbBx", {"System", "Always", "Never"});
  b.Add("TextCursorBtn", TControlKind::Button, "Text &Cursor Options...");
  b.Box("ItalicCursorsChkBx");
}

// The form's description, and the row plan its pages are laid out from.
struct TOptionsLayoutPlan {
  platform::TFormSpec Spec;
  std::array<std::vector<TOptionsRowItem>, kOptionsPageCount> Rows;
};

TOptionsLayoutPlan& OptionsPlan() {
  static TOptionsLayoutPlan plan = [] {
    TOptionsSpecBuilder b;
    TControlSpec list = platform::FormControl("CategoryLstBx", TControlKind::ListBox, "", {});
    for (const char* caption : kPageCaptions) list.Items.push_back(std::string("  ") + caption);
    b.Spec.Controls.push_back(list);
    for (const char* page : kPageNames) b.Spec.Controls.push_back(platform::FormControl(page, TControlKind::Page, "", {}));
    b.Spec.Controls.push_back(platform::FormControl("SaveFileBtn", TControlKind::Button, "Save to File...", {}));
    b.Spec.Controls.push_back(platform::FormControl("LoadFileBtn", TControlKind::Button, "Load from File...", {}));
    BuildGeneralPage(b);
    BuildViewPage(b);
    BuildEditPage(b);
    BuildLoadSavePage(b);
    BuildColorsPage(b);
    BuildSpellPage(b);
    BuildTextLayoutPage(b);
    BuildAccessibilityPage(b);
    return TOptionsLayoutPlan{b.Spec, b.Rows};
  }();
  return plan;
}

// The interface and every document window take the colours now, not at the next idle pass,
// which waits while the dialog is open.
void ShowColorModeNow() {
  ApplyColorModeToUI();
  RunRelayoutAllStep();
}

bool IsWholeNumberText(const std::string& text) {
  return !text.empty() && text.size() < 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int InterfaceZoomIndex(int percent) { return std::clamp((percent - 100) / 5, 0, 10); }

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

int PresetOfScheme(const TColorScheme& scheme) {
  for (int i = 0; i < kBuiltInSchemeCount; ++i)
    if (BuiltInScheme(i) == scheme) return i;
  return -1;
}

bool ModeDiffersFromBuiltIn(const TColorSchemeValues& values, int mode) {
  const TColorMode builtIn = BuiltInColorMode(mode);
  return values.ModeUI[size_t(mode)] != static_cast<int32_t>(builtIn.UiColor) || SchemeOfMode(values, mode) != builtIn.Scheme;
}

// The default user folder as the user sees it, without the trailing slash.
String ShownUserFolder(const String& chosen) {
  return ExcludeTrailingBackslash(chosen.empty() ? DefaultUserFolder(String()) : chosen);
}

}  // namespace

TDoc* TOptionsTemplateSlot::Doc() const { return Open ? Open : Loaded.get(); }

TOptionsEditorForm::TOptionsEditorForm(int page)
    : TStdDlgForm(OptionsPlan().Spec), Bound(Form()) {
  TOptionsHolder& holder = GetOptionsHolder();
  CopyOptions(holder.Live, Working);
  SavedColors = holder.ColorScheme;
  SavedRendering = AppliedRendering = holder.Live.General->TxtRender;
  UserFolder = StartUserFolder = UserFolderPath;
  Zoom = StartZoom = UIScalePercent;
  platform::TForm& f = Form();

  MainColorBox = std::make_unique<TColorPalComboBox>();
  DocColorBox = std::make_unique<TColorPalComboBox>();
  LinkColorBox = std::make_unique<TColorPalComboBox>();
  DocColorBox->Palette().Specials[0] = {true, static_cast<TColor>(kSystemColor), kNoSwatch, u"System Color"};
  LinkColorBox->Palette().Specials[0] = {true, static_cast<TColor>(kAutoLinkColor), DialogSchemeColor(TPaletteEntry::AutoText), u"Auto"};
  for (TColorPalComboBox* box : {MainColorBox.get(), DocColorBox.get(), LinkColorBox.get()}) box->Palette().BuildButtons();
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
  BellEdit.Max = TwipsToUnitHundredths(15840);
  Bound.Bind("HistEdt", HistoriesEdit);
  Bound.Bind("BellEdt", BellEdit);
  Bound.Bind("SafeguardEdt", SafeguardEdit);

  for (const char* name : kNotBuiltButtons) {
    f.SetEnabled(name, false);
    f.SetHint(name, kNotBuiltHint);
  }
  f.SetHint("DefFontBtn", "Font format");
  f.SetHint("DefParBtn", "Paragraph format");
  f.SetHint("DefPageBtn", std::string("Page settings. ") + kNotBuiltHint);
  f.SetEnabled("BrowseBtn", !ProgramPaths.Portable);
  f.SetValue("DefaultsCmbBx", 0);
  f.SetValue("DefViewKindCmbBx", 0);
  f.SetValue("DocColorsLstBx", 0);

  Arrange();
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

void TOptionsEditorForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  int32_t pagesWidth = 0, pagesHeight = 0;
  // Each page: its rows from the top, each row's controls left to right, a row as high as
  // its tallest control and every control centred in it.
  for (int page = 0; page < kOptionsPageCount; ++page) {
    const std::vector<TOptionsRowItem>& items = OptionsPlan().Rows[size_t(page)];
    int32_t y = 0, right = 0;
    size_t i = 0;
    while (i < items.size()) {
      size_t end = i + 1;
      while (end < items.size() && items[end].SameRow) ++end;
      auto heightOf = [&](const TOptionsRowItem& item) {
        if (item.DesignHeight > 0) return ScaleDesignPixels(item.DesignHeight);
        return f.PreferredSize(item.Name).Height;
      };
      int32_t rowHeight = 0;
      for (size_t k = i; k < end; ++k) rowHeight = std::max(rowHeight, heightOf(items[k]));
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
        layout.Place(item.Name, x, y + (rowHeight - height) / 2, width, height);
        x += width + gap;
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
  for (const char* caption : kPageCaptions) listWidth = std::max(listWidth, measure.Width(std::string("  ") + caption));
  listWidth = ScaleDesignPixels(listWidth) + 4 * gap;
  listWidth = std::max({listWidth, layout.ButtonWidth({"SaveFileBtn", "LoadFileBtn"}), ScaleDesignPixels(130)});
  const int32_t pageLeft = m + listWidth + 2 * gap;
  for (const char* page : kPageNames) layout.Place(page, pageLeft, m, pagesWidth, pagesHeight);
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
  Page_ = std::clamp(page, 0, kOptionsPageCount - 1);
  Updating = true;
  Form().SetValue("CategoryLstBx", Page_);
  for (int i = 0; i < kOptionsPageCount; ++i) Form().SetVisible(kPageNames[i], i == Page_);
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
  CollectControls(name);
  RunAction(name);
  Reload(name);
}

// Every switch of the edit set is taken again from the controls: the owned bits are cleared
// first, so a box stands for its bit whatever the bit was before.
void TOptionsEditorForm::CollectControls(const std::string& changed) {
  platform::TForm& f = Form();
  TGlobalDynamicOptions& set = Working.Set;
  const uint32_t defaultOn = set.General->FlagsDOn;
  ClearOwnedOptionBits(set);
  for (const TOptionFlagBox& box : OptionFlagBoxes()) SetOptionBox(set, box, f.Value(box.Name) == 1);
  // The view-mode bits are the list's, not a box's: kept unless the list says otherwise.
  set.General->FlagsDOn |= defaultOn & (OptionBits::DefaultOnLastViewFormatted | OptionBits::DefaultOnLastViewPlainText);
  if (f.Value("SearchToolCmbBx") == 0) set.Edit->Flags |= OptionBits::EditSearchPanel;
  if (f.Value("CalcCmbBx") == 0) set.General->FlagsDOff |= OptionBits::DefaultOffCalculateReplaces;
  if (f.Value("MeasCmbBx") >= 0) set.General->Measurements = static_cast<uint8_t>(f.Value("MeasCmbBx"));
  if (f.Value("FldShadCmbBx") >= 0) set.View->FldShading = static_cast<uint8_t>(f.Value("FldShadCmbBx"));
  if (f.Value("CollapseCmbBx") >= 0) set.Edit->ColH = f.Value("CollapseCmbBx");
  if (f.Value("KAccelsCmbBx") >= 0) set.General->KAccels = static_cast<uint8_t>(f.Value("KAccelsCmbBx"));
  // A stored mode the list cannot show stays as it is until the user chooses another.
  if (changed == "RenderCmbBx" && f.Value("RenderCmbBx") >= 0) set.General->TxtRender = static_cast<uint8_t>(f.Value("RenderCmbBx"));
  if (f.Value("UIZoomCmbBx") >= 0) Zoom = 100 + 5 * f.Value("UIZoomCmbBx");
  set.General->UsrName = platform::Utf8ToUtf16(f.Text("UserNameEdt"));
  set.Edit->HLinkULine = f.Value("LinkULineChkBx") == 1 ? 1 : 0;
  set.Edit->HLinkColor = LinkColorBox->ControlValue();
  // An edit counts once what is typed in it is valid; its shown value is never read back, so
  // that a length shown rounded to the unit does not drift.
  if (changed == "HistEdt" && IsWholeNumberText(f.Text("HistEdt")) && HistoriesEdit.IsValid())
    set.General->Histories = HistoriesEdit.Value();
  if (changed == "BellEdt" && BellEdit.IsValid() && !BellEdit.Blank()) set.Edit->MargBellArea = BellEdit.GetValueTwips();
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
      set.General->FlagsDOn &= ~lastBit;
      (plain ? set.ViewModeTXT : set.ViewMode) = kViewModeOfItem[item];
    }
  }
}

void TOptionsEditorForm::RunAction(const std::string& name) {
  TGlobalDynamicOptions& set = Working.Set;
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
    colors.ModeUI[size_t(mode)] = MainColorBox->ControlValue();
    ColorsChanged();
  } else if (name == "PresetCmbBx") {
    const int preset = Form().Value("PresetCmbBx");
    if (preset >= 0) {
      StoreSchemeOfMode(colors, mode, BuiltInScheme(preset));
      ColorsChanged();
    }
  } else if (name == "DocColorBox") {
    const int row = Form().Value("DocColorsLstBx");
    if (row >= 0) SetSchemeColor(kDocColorOrder[row], DocColorBox->ControlValue());
  } else if (name == "RestoreColorsBtn") {
    const TColorMode builtIn = BuiltInColorMode(mode);
    colors.ModeUI[size_t(mode)] = static_cast<int32_t>(builtIn.UiColor);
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
  } else if (name == "DefFontBtn" || name == "DefParBtn") {
    EditTemplateDefault(name);
  } else if (name == "FavFontsBtn") {
    EditFavoriteFonts();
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

void TOptionsEditorForm::SpellAsYouTypeClicked() {
  TEditOptions& edit = *Working.Set.Edit;
  const bool on = Form().Value("SpellAsYouTypeChkBx") == 1;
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
  TColorScheme scheme = SchemeOfMode(colors, mode);
  scheme.Colors[size_t(entry)] = color;
  StoreSchemeOfMode(colors, mode, scheme);
  ColorsChanged();
}

void TOptionsEditorForm::ApplyRendering(uint8_t mode) {
  if (mode == AppliedRendering) return;
  AppliedRendering = mode;
  if (TFontManager* fonts = GetFontManager()) fonts->SetRenderingMode(EffectiveTextRenderMode(mode, false));
  RequestRelayoutAllDocumentViews();
  RunRelayoutAllStep();
}

void TOptionsEditorForm::Reload(const std::string& typing) {
  platform::TForm& f = Form();
  TGlobalDynamicOptions& set = Working.Set;
  Updating = true;
  for (const TOptionFlagBox& box : OptionFlagBoxes()) f.SetValue(box.Name, OptionBoxChecked(set, box) ? 1 : 0);
  // General
  if (typing != "HistEdt") HistoriesEdit.SetValue(set.General->Histories);
  const bool histories = set.General->Histories > 0;
  for (const char* name : kHistoryBoxes) f.SetEnabled(name, histories);
  f.SetValue("MeasCmbBx", set.General->Measurements);
  if (typing != "UserNameEdt") f.SetText("UserNameEdt", platform::Utf16ToUtf8(set.General->UsrName));
  // View
  f.SetValue("FldShadCmbBx", set.View->FldShading);
  ViewKindShown = f.Value("DefViewKindCmbBx") == 1 ? 1 : 0;
  const bool plain = ViewKindShown == 1;
  const uint32_t lastBit = plain ? OptionBits::DefaultOnLastViewPlainText : OptionBits::DefaultOnLastViewFormatted;
  if (set.General->FlagsDOn & lastBit) {
    f.SetValue("DefViewCmbBx", kLastViewItem);
  } else {
    const uint8_t code = plain ? set.ViewModeTXT : set.ViewMode;
    const auto* at = std::find(std::begin(kViewModeOfItem), std::end(kViewModeOfItem), code);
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
    if (safeguard) SafeguardEdit.SetValue(set.LoadSave->AutoSave);
    else SafeguardEdit.SetBlank(true);
  }
  // Colors
  const TColorSchemeValues& colors = GetOptionsHolder().ColorScheme;
  const int mode = SelectedColorMode();
  f.SetValue("ColorModeCmbBx", mode);
  MainColorBox->SetColor(static_cast<TColor>(colors.ModeUI[size_t(mode)]));
  const TColorScheme scheme = SchemeOfMode(colors, mode);
  f.SetValue("PresetCmbBx", PresetOfScheme(scheme));
  const int row = std::max(0, f.Value("DocColorsLstBx"));
  DocColorBox->SetColor(static_cast<TColor>(scheme.Colors[size_t(kDocColorOrder[row])]));
  f.SetEnabled("RestoreColorsBtn", ModeDiffersFromBuiltIn(colors, mode));
  PaintColorSwatches();
  // Spellcheck
  f.SetEnabled("UnderlineChkBx", (set.General->SCFlags & OptionBits::SpellAsYouType) != 0);
  // Accessibility
  f.SetValue("UIZoomCmbBx", InterfaceZoomIndex(Zoom));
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
    if (!s.Allocate(side, side)) return;
    platform::TCanvas& canvas = s.Canvas();
    canvas.FillRect({0, 0, side, side}, 0xFFFFFF);
    canvas.FillRect({1, 1, side - 1, side - 1}, GetSchemeColor(scheme, kDocColorOrder[row]));
    canvas.FrameRect({1, 1, side - 1, side - 1}, 0x000000);
    s.Flush();
  }
  Form().SetItemPictures("DocColorsLstBx", swatches);
}

bool TOptionsEditorForm::ValidateEdits() {
  if (!HistoriesEdit.ValidateAndFocus() || !BellEdit.ValidateAndFocus()) return false;
  return Form().Value("SafeguardChkBx") != 1 || SafeguardEdit.ValidateAndFocus();
}

void TOptionsEditorForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (kind == TDlgButtonKind::OK && !ValidateEdits()) {
    SetModalResult(platform::FormResult::None);
    return;
  }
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
  UserFolder = folder == ShownUserFolder(String()) ? String() : folder;
}

void TOptionsEditorForm::SaveToFile() {
  if (!ValidateEdits()) return;
  CollectControls({});
  platform::TFileDialogSpec spec;
  spec.Save = true;
  spec.Title = "Save Settings to File...";
  spec.Filter = "INI files (*.ini)|*.ini";
  spec.ShowPreview = false;
  const platform::TFileDialogResult chosen = platform::RunFileDialog(spec, nullptr);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  String file = chosen.Files.front();
  const size_t slash = file.rfind(u'/');
  if (file.find(u'.', slash == String::npos ? 0 : slash) == String::npos) file += u".ini";
  GetOptionsHolder().SaveOptions(Working.Set, file);
}

void TOptionsEditorForm::LoadFromFile() {
  platform::TFileDialogSpec spec;
  spec.Title = "Load Settings from File...";
  spec.Filter = "INI files (*.ini)|*.ini";
  spec.ShowPreview = false;
  const platform::TFileDialogResult chosen = platform::RunFileDialog(spec, nullptr);
  if (!chosen.Accepted || chosen.Files.empty() || !platform::FileExists(chosen.Files.front())) return;
  const String& file = chosen.Files.front();
  if (MessageDlgFmtW("Do you want to load the settings from \"%s\", and restart Quillora?", file, TMsgDlgType::Confirm,
                     MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  TOptionsHolder& holder = GetOptionsHolder();
  if (!platform::CopyFileTo(file, holder.SettingsFilePath(), platform::ExistingTarget::Replace)) {
    ShowErrorFmtW("Cannot create file \"%s\".", holder.SettingsFilePath());
    return;
  }
  // The restart runs this program again with the arguments it was started with, as an
  // argument vector: nothing from the chosen file's name reaches a command line.
  ScheduleRestart();
  holder.State |= TOptionsHolder::kStateSettingsReplaced;
  Loaded = true;
  SetModalResult(platform::FormResult::Cancel);
  Form().EndModal(platform::FormResult::Cancel);
}

void TOptionsEditorForm::EditTemplateDefault(const std::string& button) {
  const int kind = Form().Value("DefaultsCmbBx") == 1 ? 1 : 0;
  TOptionsTemplateSlot& slot = Templates[size_t(kind)];
  if (!slot.Doc()) {
    int32_t code = kind == 1 ? kFormatTxt : Working.Set.DefDocTemplates.DefDocFmt;
    if (kind == 0 && code == kFormatTxt) code = kFormatRtf;
    const String name = GetTemplateNameForFormat(Working.Set.DefDocTemplates, code);
    const String path = TemplatePathOfName(name);
    if (!platform::FileExists(path)) {
      ShowErrorFmtW("Cannot open file \"%s\".", path);
      return;
    }
    slot.Loaded = OpenTemplateDoc(name, &slot.Open);
    if (slot.Open) slot.Loaded.reset();
    slot.Path = path;
    if (!slot.Doc()) return;
  }
  TDoc& doc = *slot.Doc();
  const TDocRange whole = WholeMainStoryRange(doc);
  if (button == "DefFontBtn") {
    const TCharFormat shown = GetCharFormatInParagraph(doc, 0, 0);
    TCharFormat result = shown;
    if (!ExecuteFontFormatDialog(result, 0, 9000) || CharFormatsEqual(result, shown)) return;
    TFormatFontArgs args;
    args.Target = TFormatTarget::OfRange(whole);
    args.Format = result;
    PerformOperation(doc, OpCode::FormatFont, args);
  } else {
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

void TOptionsEditorForm::EditFavoriteFonts() {
  TStrListEditRequest request;
  request.List = &Working.Set.General->FavFonts;
  request.Caption = "Favorite Fonts";
  request.Label = "&Favorite Fonts:";
  request.HelpTopic = kFavoriteFontsHelp;
  if (ExecuteStrListEditDialog(request)) FontsChanged = true;
}

void TOptionsEditorForm::Accept() {
  TOptionsHolder& holder = GetOptionsHolder();
  TGlobalDynamicOptions& live = holder.Live;
  const TGlobalDynamicOptions& edited = Working.Set;
  auto headingsOn = [](int32_t colH) { return colH != 2; };
  const bool reformat = headingsOn(live.Edit->ColH) != headingsOn(edited.Edit->ColH) ||
                        ((live.General->FlagsDOn ^ edited.General->FlagsDOn) & OptionBits::DefaultOnJustifyBits) != 0;
  const bool apostropheChanged =
      ((live.General->FlagsDOff ^ edited.General->FlagsDOff) & kFlagsDOffApostrophePunctuation) != 0;
  const uint8_t fullScreenBefore = live.View->FS_GUI;

  TFontManager* fonts = GetFontManager();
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

  TMainForm* main = GetMainForm();
  if (main && main->FullScreen() && fullScreenBefore != live.View->FS_GUI) {
    ExecuteCommand(kFullScreenCommand);
    ExecuteCommand(kFullScreenCommand);
  }
  if (reformat) RequestRelayoutAllDocumentViews();
}

void TOptionsEditorForm::Cancel() {
  TOptionsHolder& holder = GetOptionsHolder();
  if (AppliedRendering != SavedRendering) ApplyRendering(SavedRendering);
  UserFolder = StartUserFolder;
  Zoom = StartZoom;
  if (ColorsTouched) {
    holder.ColorScheme = SavedColors;
    ShowColorModeNow();
  }
  if (SpellcheckBackup().Active) RestoreSpellcheckFiles();
}

void TOptionsEditorForm::Finish(bool accepted) {
  if (SpellcheckBackup().Active) DiscardSpellcheckBackup();
  for (TOptionsTemplateSlot& slot : Templates) {
    if (!slot.Changed) continue;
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
  if (!accepted || (UserFolder == StartUserFolder && Zoom == StartZoom)) return;
  if (!ConfirmRestart()) return;
  if (UserDataFile) {
    UserDataFile->WriteRecord(SysDataRecord::RequestedFolder, platform::Utf16ToUtf8(UserFolder));
    UserDataFile->WriteRecord(SysDataRecord::UIScale, std::to_string(Zoom));
    UserDataFile->Save();
  }
  ScheduleRestart();
  if (TMainForm* main = GetMainForm()) main->CloseProgram();
}

bool ExecuteOptionsDialog(int page) {
  gOptionsDialogOpen = true;
  TOptionsEditorForm form(page);
  const bool accepted = form.ShowModal() == platform::FormResult::OK && !form.SettingsLoaded();
  gOptionsDialogOpen = false;
  if (accepted) form.Accept();
  else form.Cancel();
  form.Finish(accepted);
  return accepted;
}

int LastOptionsPage() { return gLastOptionsPage; }

bool OptionsDialogOpen() { return gOptionsDialogOpen; }

}  // namespace qlx
