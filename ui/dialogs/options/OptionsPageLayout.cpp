/*
 * Builds the description of the Options form together with the rows in which the controls of its
 * pages stand. A builder collects both at once: a page function selects its page number and then
 * adds controls in reading order, and each addition goes into the form's flat control list and
 * into the row list of the current page. Captions of check boxes that stand for one option bit are
 * looked up by name in the flag table of OptionsPages.cpp. The finished plan is kept in a
 * function-local static and handed out by constant reference.
 */
#include "ui/dialogs/options/OptionsPageLayout.h"

#include "foundation/colors/ColorModes.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"

namespace qlx {

namespace {

using platform::TControlKind;
using platform::TControlSpec;

// The index is the page number of TOptionsPage, and the builder uses the same index for Rows, so
// the order must match that enum. The name is also what the builder passes to FormControl to tie a
// control to its page control.
constexpr const char* kPageNames[kOptionsPageCount] = {"GeneralPage", "ViewPage",     "EditPage",       "LoadSavePage",
                                                        "ColorsPage",  "SpellPage",    "TextLayoutPage", "AccessPage"};
// Same order as kPageNames: page 3 is "LoadSavePage" there and "Load/Save" here.
constexpr const char* kPageCaptions[kOptionsPageCount] = {"General", "View",      "Edit",        "Load/Save",
                                                           "Colors",  "Spellcheck", "Text Layout", "Accessibility"};
// The position of a name is its index in the document color list. With fewer names than
// kPaletteEntryCount the remaining slots would be null pointers, from which BuildColorsPage would
// construct strings; with more, the array does not compile.
constexpr const char* kDocColorNames[kPaletteEntryCount] = {
    "Auto text",      "Selection",      "Special symbol",          "Page background",   "Page margin",
    "Page margin border", "Interpage space", "Page border",         "Ruler background",  "Ruler left/right margin",
    "Ruler core",     "Ruler text",     "Ruler tab position",      "Ruler grayed tab position", "Ruler new tab position"};

// Keeps Spec.Controls and Rows in step, since Add puts one entry into both. PageIndex is state
// carried from call to call, so Page must come before the first control of a page, or the control
// lands on the page selected before.
class TOptionsSpecBuilder {
 public:
  TOptionsSpecBuilder() {
    Spec.Name = "OptionsEditorForm";
    Spec.Caption = "Options";
    Spec.HelpContext = kOptionsHelpTopic;
  }
  // The returned reference points into Spec.Controls and holds only until the next control is
  // pushed, which may move the vector's storage; callers use it at once to set Items or ReadOnly.
  // With sameRow false the control opens a new row.
  TControlSpec& Add(const char* name, TControlKind kind, const std::string& caption, bool sameRow = false,
                    int32_t indent = 0, int32_t width = 0, int32_t height = 0) {
    TControlSpec c = platform::FormControl(name, kind, "", {}, kPageNames[PageIndex]);
    c.Caption = caption;
    Spec.Controls.push_back(c);
    Rows[size_t(PageIndex)].push_back({name, sameRow, indent, width, height, kind});
    return Spec.Controls.back();
  }
  // A name without an entry in the flag table still gives a check box, but with an empty caption,
  // so a misspelt name shows up as a box without text.
  void Box(const char* name, bool sameRow = false, int32_t indent = 0) {
    const TOptionFlagBox* box = FindOptionFlagBox(name);
    TControlSpec& c = Add(name, TControlKind::CheckBox, box ? box->Caption : "", sameRow, indent);
    (void)c;
  }
  // The default for sameRow is true here, unlike in Add and Box, which suits a combo box that
  // follows its label.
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
  // In captions a single & marks the accelerator letter, and && stands for a literal ampersand.
  b.Add("DocFormatsBtn", TControlKind::Button, "Document F&ormats && Templates...");
  b.Add("DefaultsLbl", TControlKind::Label, "&Defaults for");
  b.Combo("DefaultsCmbBx", {"formatted documents:", "plain text documents:"});
  b.Add("DefFontBtn", TControlKind::Button, "Font...", true);
  b.Add("DefParBtn", TControlKind::Button, "Paragraph...", true);
  b.Add("DefPageBtn", TControlKind::Button, "Page...", true);
  b.Add("HistLbl", TControlKind::Label, "Number of items in the &histories:");
  b.Add("HistEdt", TControlKind::Edit, "", true, 0, 50);
  // This box and the label after it each open a row indented by 16 design pixels; the three boxes
  // that follow the label stay on its row through sameRow.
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
  // Both combo boxes join the label's row, so the three read as one sentence: the kind of document
  // first, then its view mode.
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
  // Eight boxes in two indented rows of four: FSMenuChkBx and FSBoardChkBx pass false for sameRow
  // and so open a row, the others join it.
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
    // Both names of a pair must be in the flag table, because the result of the lookup is used
    // here without the null test that Box makes. The first box gets a fixed width of 260 design
    // pixels instead of the width of its text, so that the second boxes can line up.
    b.Add(pair[0], TControlKind::CheckBox, FindOptionFlagBox(pair[0])->Caption, false, 0, 260);
    b.Add(pair[1], TControlKind::CheckBox, FindOptionFlagBox(pair[1])->Caption, true);
  }
  b.Add("FavFontsBtn", TControlKind::Button, "&My Favorite Fonts...");
  b.Add("FontSizesBtn", TControlKind::Button, "Font Si&zes...", true);
  b.Box("FavOnlyChkBx");
  b.Add("LinkLbl", TControlKind::Label, "Default formatting for hyperlinks:");
  b.Add("LinkColorBox", TControlKind::Custom, "", true, 0, 120, 22);
  // Has no entry in the flag table, so the caption is given here; through Box it would come out
  // empty.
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
  // Opens a row of its own below the label, and the Browse button then joins that row.
  b.Add("UserFolderEdt", TControlKind::Edit, "", false, 0, 380).ReadOnly = true;
  b.Add("BrowseBtn", TControlKind::Button, "Bro&wse...", true);
  // CompactRtfChkBx has to stay last in this list: BinaryPicsChkBx comes next with an indent of 16
  // and reads as a suboption of the box above it.
  for (const char* name : {"ReloadDocsChkBx", "OpenLinksChkBx", "DownloadImagesChkBx", "TxtConversionChkBx",
                           "SuggestNameChkBx", "OfferPropsChkBx", "SameFolderChkBx", "SaveCaretChkBx", "CompactRtfChkBx"})
    b.Box(name);
  b.Box("BinaryPicsChkBx", false, 16);
  b.Box("DocBarSaveChkBx");
  b.Add("PlainTextBtn", TControlKind::Button, "Save Plain &Text Files As...");
  // The check box, the edit and the label share one row and read as one sentence around the number
  // of minutes. The box is not in the flag table, hence the caption here.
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
  // Item i is built-in scheme i, so a selected index can be used as the scheme's number. The names
  // are converted because control items are UTF-8 strings.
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
  // Indented as a suboption of SpellAsYouTypeChkBx, so it has to follow that box directly.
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

// Item i stands for 100 + 5 * i percent, which gives 11 items from "100%" to "150%"; item 3 is
// "115%". Code that turns a selected index back into a percentage depends on this start and step.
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

}  // namespace

// There is no range check: page must be from 0 to kOptionsPageCount - 1. The result points to a
// string literal, so it stays valid for the whole run.
const char* OptionsPageName(int page) { return kPageNames[page]; }
const char* OptionsPageCaption(int page) { return kPageCaptions[page]; }

const TOptionsLayoutPlan& OptionsLayoutPlan() {
  // The lambda runs on the first call only, and the language makes this initialization safe
  // against concurrent first calls. Later calls return the same object.
  static TOptionsLayoutPlan plan = [] {
    TOptionsSpecBuilder b;
    // The category list, the page controls and the two file buttons belong to no page. They are
    // pushed directly instead of through Add, so they have no entry in Rows.
    TControlSpec list = platform::FormControl("CategoryLstBx", TControlKind::ListBox, "", {});
    // Going through the captions in page order makes the list index equal to the page number. The
    // two leading spaces are part of the item's text.
    for (const char* caption : kPageCaptions) list.Items.push_back(std::string("  ") + caption);
    b.Spec.Controls.push_back(list);
    // The page controls enter the list before the controls that name them as their page, which the
    // Build functions add afterwards.
    for (const char* page : kPageNames) b.Spec.Controls.push_back(platform::FormControl(page, TControlKind::Page, "", {}));
    b.Spec.Controls.push_back(platform::FormControl("SaveFileBtn", TControlKind::Button, "Save to File...", {}));
    b.Spec.Controls.push_back(platform::FormControl("LoadFileBtn", TControlKind::Button, "Load from File...", {}));
    // The order of these calls sets the order of the controls in Spec. The rows do not depend on
    // it, as each function selects its own page number.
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

}  // namespace qlx
