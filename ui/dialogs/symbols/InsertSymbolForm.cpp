/*
 * Lets the user pick a character from a font grid, a favourites row or a list of special
 * characters, and inserts it, returns it to a caller, copies it or saves it as a clip. One form
 * class serves both the modeless window, kept in a single static slot, and the modal choosers,
 * which hide what they don't need. Three things steer it: Current, the grid the code edit follows;
 * the edit's text, read through EditCode; and Updating, which keeps the form's own writes to
 * controls from being handled as user input. Grid changes arrive through CharMapSelectionChanged
 * and CharMapFocused, control events through Clicked and Changed. Insertion and saving first ask
 * GridForTypedCode which cell is meant, so a typed code that isn't the selected cell is never
 * replaced silently by another character.
 */
#include "ui/dialogs/symbols/InsertSymbolForm.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontCodePoints.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/FontFallback.h"
#include "engine/operations/text/SymbolOperations.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/interface/UiPanelTexts.h"
#include "foundation/pictures/DrawingPrimitives.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/document/clipboard/ClipboardCommands.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"
#include "ui/dialogs/hotkeys/HotKeyDialog.h"
#include "ui/dialogs/hotkeys/HotKeyOwners.h"
#include "ui/commands/HotKeyManager.h"
#include "foundation/controls/HotKeyEdit.h"
#include "ui/document/window/DocumentFrame.h"

#include <algorithm>
#include <optional>
#include <cstdio>

namespace qlx {

// The list box is filled in this order, so its row number indexes this table directly. The
// character is only a sample for drawing: two rows show the same hyphen and several a plain space,
// and only the command tells them apart.
const std::vector<TSpecSymbol> SpecSymbols = {
    {u'\x2014', "Long Dash", 3011},          {u'\x2013', "Short Dash", 3012},
    {u'-', "Nonbreaking Hyphen", 3008},      {u'-', "Optional Hyphen", 3009},
    {u' ', "Nonbreaking Space", 3007},       {u' ', "Em Space", 3025},
    {u' ', "En Space", 3026},                {u' ', "1/4 Em Space", 3027},
    {u'\xA9', "Copyright", 3004},            {u'\xAE', "Registered", 3005},
    {u'\x2122', "Trademark", 3006},          {u'\xA7', "Section", 3023},
    {u'\xB6', "Paragraph", 3024},            {u'\x2026', "Dots", 3010},
    {u'\x2018', "Left Quote", 3014},         {u'\x2019', "Right Quote", 3015},
    {u'\x201C', "Left Double Quote", 3016},  {u'\x201D', "Right Double Quote", 3017},
    {u'\xAB', "Left French Quote", 3018},    {u'\xBB', "Right French Quote", 3019},
    {u'\x201E', "Left German Quote", 3020},  {u'\x201C', "Right German Quote", 3021},
};

namespace {

using platform::TControlKind;

constexpr int32_t kInsertSymbolHelp = 7000;
constexpr int32_t kFontCommandId = 212100;
constexpr int32_t kSpecialRowDesignHeight = 16;
// The choice of base of the code edit, kept with the general options.
constexpr uint32_t kGeneralFlagsSymbolCodesHex = 0x00400000;
constexpr const char* kInvalidNumber = "The specified number is invalid.";
constexpr const char* kNoCharacterWithCode = "The selected font has no character with code %s.";
constexpr const char* kSearchOtherFonts =
    "The selected font has no character with code %s.\rWould you like Quillora to search for a character with same "
    "code in your installed fonts?";
constexpr const char* kNoFontHasCharacter = "No font on your system has a character with code %s.";
constexpr const char* kNoHotKey = "(None)";
constexpr const char* kSymbolsClipFolder = "Symbols";
constexpr const char* kSpecialsFont = "Times New Roman";

// Holds the one modeless window from its first showing until FreeInsertSymbolForm, through any
// closing and reopening between; the slot is empty before and after.
std::unique_ptr<TInsertSymbolForm>& SymbolWindowSlot() {
  static std::unique_ptr<TInsertSymbolForm> window;
  return window;
}

// Hexadecimal is padded to four lower-case digits and decimal isn't padded: 169 gives "00a9" or
// "169", and 8212 gives "2014" or "8212".
std::string FormatSymbolCode(int32_t code, bool hex) {
  char text[16];
  std::snprintf(text, sizeof text, hex ? "%.4x" : "%d", unsigned(code));
  return text;
}

// The row of the Unicode block table that holds the code; -1 for the codes of no block,
// which the subset box lists as "Specials".
int32_t SymbolBlockOf(uint16_t code) {
  // A result outside the table also becomes -1, so callers can compare blocks without checking the
  // range themselves.
  const int32_t block = FindUnicodeBlock(code);
  return block >= 0 && block < int32_t(UnicodeBlocks.size()) ? block : -1;
}

String ProgramDefaultFontName() {
  // With no font manager, or no face behind its Times New Roman entry, the literal name below
  // still gives the grid a font to ask for.
  if (TFontManager* fonts = GetFontManager())
    if (const TRegFont* face = fonts->Font(fonts->TimesNewRomanFont())) return face->Name;
  return u"Times New Roman";
}

bool IsInstalledFont(const String& name) {
  TFontManager* fonts = GetFontManager();
  if (!fonts || name.empty()) return false;
  const TRegFont* face = fonts->Font(fonts->FindFont(name));
  return face && face->Installed;
}

// The face the system draws a name with (a metric-compatible stand-in for a face Linux lacks),
// so that the font box can show what the grid shows.
String StandInFaceOf(const String& name) {
  // The name comes back unchanged when the font can't be created or its resolution found no face,
  // so the result can always be used as a font name.
  platform::TFontDescription description;
  description.FaceName = name;
  const auto font = platform::TSystemFont::Create(description);
  return font && font->Resolution().Found ? font->Resolution().FaceName : name;
}

bool IsSymbolFont(const String& name) {
  TFontManager* fonts = GetFontManager();
  const TRegFont* face = fonts ? fonts->Font(fonts->FindFont(name)) : nullptr;
  return face && face->IsSymbol;
}

// The stored favourites: "font<TAB>code" items with a font and a code from 32 to 65535.
void ParseFavouriteItems(const std::vector<String>& items, std::vector<uint16_t>& codes, std::vector<String>& fonts) {
  // An item that breaks the format is skipped whole, so codes and fonts stay the same length and
  // index i in both means one favourite. "Arial<TAB>169" adds 169 and "Arial"; "Arial<TAB>70000"
  // adds nothing.
  for (const String& item : items) {
    const size_t tab = item.find(u'\t');
    // Exactly one tab is accepted, with at least one character of font name before it.
    if (tab == String::npos || tab == 0 || item.find(u'\t', tab + 1) != String::npos) continue;
    const std::string digits = platform::Utf16ToUtf8(item.substr(tab + 1));
    // At most five digits reach std::stoi, so the largest value is 99999 and the conversion can't
    // overflow; the range test below then cuts it to 65535.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const int32_t code = std::stoi(digits);
    if (code < 32 || code > 65535) continue;
    codes.push_back(uint16_t(code));
    fonts.push_back(item.substr(0, tab));
  }
}

}  // namespace

TInsertSymbolForm::TInsertSymbolForm(TSymbolFormMode mode, const String& fontName, uint16_t code,
                                     std::vector<uint16_t> allowed)
    : Mode(mode), Allowed(std::move(allowed)) {
  // The controls must exist first: the grids and the special list attach themselves to the form by
  // the control names BuildForm gives.
  BuildForm();
  platform::TForm& f = *Form_;
  CharMap = std::make_unique<TCharMap>(*this, 5, false);
  CharMap->Attach(f, "CharMap");
  FavCharMap = std::make_unique<TCharMap>(*this, 1, true);
  FavCharMap->Attach(f, "FavCharMap");
  SpecList = std::make_unique<TListBoxControl>(ScaleDesignPixels(kSpecialRowDesignHeight));
  SpecList->Attach(f, "SpecSymbLstBx");
  std::vector<std::string> rows;
  for (const TSpecSymbol& symbol : SpecSymbols) rows.push_back(symbol.Name);
  SpecList->SetControlItems(rows);
  SpecList->List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    DrawSpecialRow(canvas, index, rect, selected);
  };
  // The main grid is current from the start, so the code edit follows it until the favourites grid
  // takes the focus.
  Current = CharMap.get();
  // While the fonts and favourites load, the grids may report selection changes; with Updating
  // set, CharMapSelectionChanged leaves the code edit alone until the requested code is selected
  // below.
  Updating = true;
  UpdateFontList();
  f.SetValue(HexMode() ? "HexBtn" : "DecBtn", 1);
  String font = fontName;
  // A stored font that is no longer installed gives way to the default in the window. A chooser
  // keeps the caller's font even if it isn't installed; only an empty name is replaced, and only
  // when choosing a character.
  if (Mode == TSymbolFormMode::Window && !IsInstalledFont(font)) font = ProgramDefaultFontName();
  if (Mode == TSymbolFormMode::ChooseCharacter && font.empty()) font = ProgramDefaultFontName();
  // The default font may itself be missing from the font list. The face the system draws instead
  // is then used, so that the box and the grid name the same font.
  if (Mode == TSymbolFormMode::Window && std::find(FontNames.begin(), FontNames.end(), font) == FontNames.end())
    font = StandInFaceOf(font);
  const auto at = std::find(FontNames.begin(), FontNames.end(), font);
  if (at != FontNames.end()) f.SetValue("FontCmbBx", int32_t(at - FontNames.begin()));
  CharMap->SetFontName(font);
  // The restriction has to be in place before LoadFont, which takes its characters from that list
  // instead of from the font when the list isn't empty.
  CharMap->SetRestriction(Allowed);
  CharMap->LoadFont();
  if (Mode == TSymbolFormMode::Window) {
    std::vector<uint16_t> codes;
    std::vector<String> fonts;
    ParseFavouriteItems(GeneralOptions().FavSymbols, codes, fonts);
    FavCharMap->SetFavourites(std::move(codes), std::move(fonts));
  }
  Updating = false;
  // Visibility is settled before Arrange, which reserves the font and subset row only if one of
  // the two boxes is visible.
  UpdateSubsetVisibility();
  CharMap->SelectCode(code);
  // A code the font lacks selects the first cell, so the edit shows the code really selected and
  // not the one asked for.
  ShowCode(CharMap->SelectedCode());
  Arrange();
  UpdateButtons();
  // The handlers are set last, so none of the values written to the controls above can come back
  // as a click or a change.
  f.OnClick = [this](const std::string& name) { Clicked(name); };
  f.OnChange = [this](const std::string& name) { Changed(name); };
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "CharMap" || name == "FavCharMap") InsertSymbolClicked();
    if (name == "SpecSymbLstBx") InsertSpecialCharacter();
  };
  f.FocusControl("CharMap");
}

TInsertSymbolForm::~TInsertSymbolForm() = default;

// The control names given here are the keys by which Arrange, Clicked, Changed and the grids find
// the controls; renaming one means changing it there too.
void TInsertSymbolForm::BuildForm() {
  platform::TFormSpec spec;
  spec.Name = "InsertSymbolForm";
  spec.Caption = "Symbols & Characters";
  spec.Buttons = 0;
  spec.HelpContext = kInsertSymbolHelp;
  const bool chooser = Mode != TSymbolFormMode::Window;
  auto add = [&spec](platform::TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  // A chooser has no pages: the character map's controls stand on the form itself.
  const char* page = chooser ? "" : "CharMapSheet";
  if (!chooser) {
    add({.Name = "PgCtrl", .Kind = TControlKind::PageControl});
    add({.Name = page, .Kind = TControlKind::Page, .Caption = "Character Map", .Parent = "PgCtrl"});
  }
  add({.Name = "FontLbl", .Kind = TControlKind::Label, .Caption = "&Font:", .Parent = page});
  add({.Name = "FontCmbBx", .Kind = TControlKind::ComboBox, .Parent = page});
  add({.Name = "SubsetLbl", .Kind = TControlKind::Label, .Caption = "&Subset:", .Parent = page});
  add({.Name = "SubsetCmbBx", .Kind = TControlKind::ComboBox, .Parent = page});
  add({.Name = "CharMap", .Kind = TControlKind::Custom, .Parent = page});
  add({.Name = "FavLbl", .Kind = TControlKind::Label, .Caption = "Fa&vorite symbols:", .Parent = page});
  add({.Name = "AddToFavBtn", .Kind = TControlKind::Button, .Caption = "\xE2\x86\x93", .Parent = page});
  add({.Name = "DelFavBtn", .Kind = TControlKind::Button, .Caption = "\xC3\x97", .Parent = page});
  add({.Name = "FavCharMap", .Kind = TControlKind::Custom, .Parent = page});
  add({.Name = "CodeLbl", .Kind = TControlKind::Label, .Caption = "Symbol &code:", .Parent = page});
  add({.Name = "CodeEdt", .Kind = TControlKind::Edit, .Parent = page, .MaxLength = 8});
  add({.Name = "DecBtn", .Kind = TControlKind::RadioButton, .Caption = "&decimal", .Parent = page});
  add({.Name = "HexBtn", .Kind = TControlKind::RadioButton, .Caption = "&hexadecimal", .Parent = page});
  add({.Name = "HotKeyLbl", .Kind = TControlKind::Label, .Caption = "Hot key:", .Parent = page});
  add({.Name = "HotKeyEdt", .Kind = TControlKind::Edit, .Parent = page, .ReadOnly = true});
  add({.Name = "HotKeyBtn", .Kind = TControlKind::Button, .Caption = "Cha&nge...", .Parent = page});
  if (!chooser) add({.Name = "SpecSheet", .Kind = TControlKind::Page, .Caption = "Special Characters", .Parent = "PgCtrl"});
  add({.Name = "SpecSymbLstBx", .Kind = TControlKind::Custom, .Parent = chooser ? "" : "SpecSheet"});
  add({.Name = "ClipBtn", .Kind = TControlKind::Button, .Caption = "Add to Clip Li&brary"});
  add({.Name = "CopyBtn", .Kind = TControlKind::Button, .Caption = "S&end to Clipboard"});
  // Unlike CloseBtn this button carries no modal result. Its click goes through
  // InsertSymbolClicked, which can refuse an invalid code and leave a chooser open.
  add({.Name = "InsertBtn", .Kind = TControlKind::Button, .Caption = chooser ? "OK" : "Insert", .Default = true});
  add({.Name = "CloseBtn", .Kind = TControlKind::Button, .Caption = chooser ? "Cancel" : "Close",
       .ModalResult = platform::FormResult::Cancel});
  Form_ = std::make_unique<platform::TForm>(spec, GetHostWindow());
  platform::TForm& f = *Form_;
  f.SetHint("AddToFavBtn", "Add to Favorite symbols");
  f.SetHint("DelFavBtn", "Delete Favorite symbol");
  f.SetReadOnly("HotKeyEdt", true);
  // Hidden controls still exist, so the code shared by all modes, such as UpdateButtons, can
  // address them by name without asking for the mode.
  if (chooser) {
    // A chooser picks one character: no pages, favourites, hot keys or clips.
    for (const char* name : {"FavLbl", "AddToFavBtn", "DelFavBtn", "FavCharMap", "HotKeyLbl", "HotKeyEdt",
                             "HotKeyBtn", "ClipBtn", "CopyBtn", "SpecSymbLstBx"})
      f.SetVisible(name, false);
  }
  // Here the font is fixed by the caller, and only its characters can be chosen.
  if (Mode == TSymbolFormMode::ChooseCharacter) {
    f.SetVisible("FontLbl", false);
    f.SetVisible("FontCmbBx", false);
  }
}

// Works down the form with a running y, each row adding its height and a gap, then sizes the page,
// the buttons and the window from the result. It reads the controls' measured sizes afresh, so it
// can be run again after the interface font changes.
void TInsertSymbolForm::Arrange() {
  platform::TForm& f = *Form_;
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), edit = layout.EditHeight();
  const bool chooser = Mode != TSymbolFormMode::Window;
  const TSize gridSize = TCharMap::PreferredSize(5);
  const int32_t labelWidth = layout.WidestOf({"FontLbl", "CodeLbl", "HotKeyLbl"});
  int32_t y = m;
  // With a grid 400 wide and a gap of 8, each half is 196 and the subset part starts 204 from the
  // margin. The subset box takes what is left, so its right edge meets the grid's.
  if (f.Visible("FontCmbBx") || f.Visible("SubsetCmbBx")) {
    // Font and subset share the row above the grid, each half of it.
    const int32_t half = (gridSize.Width - gap) / 2;
    const int32_t fontLabel = layout.Width("FontLbl"), subsetLabel = layout.Width("SubsetLbl");
    if (f.Visible("FontCmbBx")) {
      layout.Place("FontLbl", m, y + (edit - layout.Height("FontLbl")) / 2, fontLabel);
      layout.Place("FontCmbBx", m + fontLabel + gap, y, half - fontLabel - gap, edit);
    }
    // Without the font box the subset box starts at the margin and gets the whole row.
    const int32_t subsetLeft = f.Visible("FontCmbBx") ? m + half + gap : m;
    layout.Place("SubsetLbl", subsetLeft, y + (edit - layout.Height("SubsetLbl")) / 2, subsetLabel);
    layout.Place("SubsetCmbBx", subsetLeft + subsetLabel + gap, y, m + gridSize.Width - subsetLeft - subsetLabel - gap,
                 edit);
    y += edit + gap;
  }
  f.SetControlBounds("CharMap", {m, y, m + gridSize.Width, y + gridSize.Height});
  y += gridSize.Height + gap;
  if (!chooser) {
    // The caption of the add button is a single arrow, so its width is raised to at least the
    // button height to keep both small buttons from becoming slivers.
    const int32_t small = std::max(layout.ButtonHeight(), layout.Width("AddToFavBtn"));
    layout.Place("FavLbl", m, y + (layout.ButtonHeight() - layout.Height("FavLbl")) / 2, layout.Width("FavLbl"));
    layout.Place("DelFavBtn", m + gridSize.Width - small, y, small, layout.ButtonHeight());
    layout.Place("AddToFavBtn", m + gridSize.Width - 2 * small - gap, y, small, layout.ButtonHeight());
    y += layout.ButtonHeight() + layout.LabelGap();
    const TSize favSize = TCharMap::PreferredSize(1);
    f.SetControlBounds("FavCharMap", {m, y, m + favSize.Width, y + favSize.Height});
    y += favSize.Height + gap;
  }
  layout.Place("CodeLbl", m, y + (edit - layout.Height("CodeLbl")) / 2, labelWidth);
  const int32_t codeWidth = ScaleDesignPixels(60);
  layout.Place("CodeEdt", m + labelWidth + gap, y, codeWidth, edit);
  int32_t x = m + labelWidth + 2 * gap + codeWidth;
  for (const char* radio : {"DecBtn", "HexBtn"}) {
    const int32_t width = layout.Width(radio);
    layout.Place(radio, x, y + (edit - layout.Height(radio)) / 2, width);
    x += width + gap;
  }
  y += edit + gap;
  if (!chooser) {
    layout.Place("HotKeyLbl", m, y + (edit - layout.Height("HotKeyLbl")) / 2, labelWidth);
    const int32_t change = layout.ButtonWidth({"HotKeyBtn"});
    layout.Place("HotKeyEdt", m + labelWidth + gap, y, ScaleDesignPixels(150), edit);
    layout.Place("HotKeyBtn", m + labelWidth + 2 * gap + ScaleDesignPixels(150), y, change, layout.ButtonHeight());
    y += std::max(edit, layout.ButtonHeight()) + gap;
  }
  // Every row has left a gap behind it; the last one is taken back and a margin put in its place.
  // With y at 300, a gap of 8 and a margin of 10 the page is 302 high.
  const int32_t pageWidth = gridSize.Width + 2 * m, pageHeight = y - gap + m;
  f.SetControlBounds("SpecSymbLstBx", {m, m, m + gridSize.Width, pageHeight - m});
  int32_t by = pageHeight;
  int32_t contentWidth = pageWidth;
  if (!chooser) {
    // The tab strip has no measured height here; a button's height plus a gap is set aside for it.
    // The buttons then start below the page control, while in a chooser they start at the page
    // height, which already ends in a margin.
    const int32_t tabs = layout.ButtonHeight() + gap;
    layout.Place("PgCtrl", m, m, pageWidth + 4, pageHeight + tabs + 4);
    by = m + pageHeight + tabs + 4 + gap;
    contentWidth = m + pageWidth + 4;
  }
  const int32_t rowButtons = layout.ButtonWidth({"InsertBtn", "CloseBtn"});
  // In the window contentWidth ends at the page control's right edge, so the buttons line up with
  // it and the margin is added only to the client size. A chooser's width already includes the
  // right margin, which is taken off here.
  int32_t right = contentWidth - (chooser ? m : 0);
  // Placed from the right edge inwards, so CloseBtn ends up outermost and InsertBtn to its left.
  for (const char* name : {"CloseBtn", "InsertBtn"}) {
    layout.Place(name, right - rowButtons, by, rowButtons, layout.ButtonHeight());
    right -= rowButtons + gap;
  }
  if (!chooser) {
    int32_t left = m;
    for (const char* name : {"ClipBtn", "CopyBtn"}) {
      const int32_t width = layout.ButtonWidth({name});
      layout.Place(name, left, by, width, layout.ButtonHeight());
      left += width + gap;
    }
  }
  f.SetClientSize({contentWidth + (chooser ? 0 : m), by + layout.ButtonHeight() + m});
}

// The base lives only in the general options, so changing the flag at once changes how EditCode
// reads the text and how ShowCode writes it.
bool TInsertSymbolForm::HexMode() const { return GeneralOptions().Flags & kGeneralFlagsSymbolCodesHex; }

// Gives -1 for an empty text or one that is no number in the current base: "20ac" is 8364 in
// hexadecimal and -1 in decimal. The value may exceed 65535, so callers check the range before
// narrowing it to a character code.
int32_t TInsertSymbolForm::EditCode() const {
  const std::string text = Form_->Text("CodeEdt");
  if (text.empty()) return -1;
  if (HexMode()) {
    const int32_t value = HexStrToInt(text);
    // A character that is no hex digit ends the reading; a code is all digits.
    if (value == kNoHexValue || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return -1;
    return value;
  }
  // Nine digits reach at most 999999999, which fits in an int32_t, so std::stoi can't throw for
  // overflow.
  if (text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(text);
}

// Updating keeps the new text from coming back through Changed as a typed code. It is left false,
// not restored to an earlier value as in UpdateFontList and SyncSubsetBox. The edit is emptied
// only when both the main grid and the current one have no cells.
void TInsertSymbolForm::ShowCode(uint16_t code) {
  Updating = true;
  Form_->SetText("CodeEdt", CharMap->Empty() && Current->Empty() ? std::string() : FormatSymbolCode(code, HexMode()));
  Updating = false;
}

// FontNames is rebuilt together with the box, so a row of the box is an index into it; FontChosen
// and GridForTypedCode depend on that. A grid font missing from the list leaves the box with no
// row selected.
void TInsertSymbolForm::UpdateFontList() {
  std::vector<TFontListItem> list;
  if (TFontManager* fonts = GetFontManager()) fonts->FillFontList(list);
  FontNames.clear();
  std::vector<std::string> items;
  for (const TFontListItem& item : list) {
    FontNames.push_back(item.Name);
    items.push_back(platform::Utf16ToUtf8(item.Name));
  }
  // The constructor calls this with Updating already set, so the earlier value is put back instead
  // of false.
  const bool was = Updating;
  Updating = true;
  Form_->SetItems("FontCmbBx", items);
  if (CharMap) {
    const auto at = std::find(FontNames.begin(), FontNames.end(), CharMap->FontName());
    Form_->SetValue("FontCmbBx", at == FontNames.end() ? -1 : int32_t(at - FontNames.begin()));
  }
  Updating = was;
}

void TInsertSymbolForm::UpdateSubsetVisibility() {
  platform::TForm& f = *Form_;
  // The box is of use only with at least two subsets to choose between, and it is kept from
  // restricted lists and symbol fonts. The item count is read from the box itself, so the box must
  // be filled before this runs.
  const bool shown = f.ItemCount("SubsetCmbBx") >= 2 && CharMap->HasUnicodeMap() && !CharMap->Restricted() &&
                     !IsSymbolFont(CharMap->FontName());
  f.SetVisible("SubsetLbl", shown);
  f.SetVisible("SubsetCmbBx", shown);
}

// Brings the subset box in line with the main grid's font and selected code. It runs on every
// change of that grid's selection, so the items are replaced only when the names differ and
// otherwise just the row is moved.
void TInsertSymbolForm::SyncSubsetBox() {
  std::vector<std::string> names;
  for (const TCharSubset& subset : CharMap->Subsets()) names.push_back(subset.Name);
  const bool was = Updating;
  Updating = true;
  if (names != SubsetNames) {
    SubsetNames = names;
    Form_->SetItems("SubsetCmbBx", names);
    UpdateSubsetVisibility();
  }
  const int32_t block = SymbolBlockOf(CharMap->SelectedCode());
  int32_t row = -1;
  for (size_t i = 0; i < CharMap->Subsets().size() && row < 0; ++i)
    if (CharMap->Subsets()[i].Block == block) row = int32_t(i);
  Form_->SetValue("SubsetCmbBx", row);
  Updating = was;
}

void TInsertSymbolForm::CharMapSelectionChanged(TCharMap& map) {
  // A grid may report before both have been created in the constructor; the lines below use both.
  if (!CharMap || !FavCharMap) return;
  // Subsets belong to the main grid's font, so a change in the favourites leaves the box as it is.
  if (&map == CharMap.get()) SyncSubsetBox();
  // A code being typed selects its cell; the edit keeps what the user typed.
  if (&map == Current && !Updating) ShowCode(map.SelectedCode());
  // Both grids are repainted because the highlight of either depends on Current and on the code in
  // the edit, which may just have changed.
  CharMap->Refresh();
  FavCharMap->Refresh();
  UpdateButtons();
}

// Moving the focus between the grids rewrites the edit with the newly current grid's code, which
// drops a typed code that matched no cell. An empty grid becomes current too but leaves the edit
// as it was.
void TInsertSymbolForm::CharMapFocused(TCharMap& map) {
  Current = &map;
  if (!map.Empty()) ShowCode(map.SelectedCode());
  CharMap->Refresh();
  FavCharMap->Refresh();
  UpdateButtons();
}

void TInsertSymbolForm::UpdateButtons() {
  platform::TForm& f = *Form_;
  f.SetEnabled("AddToFavBtn", !CharMap->Empty());
  f.SetEnabled("DelFavBtn", !FavCharMap->Empty());
  const int32_t code = EditCode();
  // The favourite counts only while its grid is current and the edit still shows its code;
  // otherwise the main grid's cell is tried. If neither matches, for example when 8364 is typed
  // and the font lacks it, the hot key is shown as "(None)" and can't be changed. An unreadable
  // edit gives -1, which no cell's code equals.
  const bool favourite = Current == FavCharMap.get() && !FavCharMap->Empty() && FavCharMap->SelectedCode() == code;
  const bool known = favourite || (!CharMap->Empty() && CharMap->SelectedCode() == code);
  f.SetEnabled("HotKeyBtn", known);
  const THotKeyManager* hotKeys = GetHotKeyManager();
  const THotKeyCode key = known && hotKeys ? hotKeys->SymbolHotKey(favourite ? FavCharMap->SelectedFont() : CharMap->FontName(),
                                                                    uint16_t(code))
                                           : 0;
  f.SetText("HotKeyEdt", key ? HotKeyToText(key) : kNoHotKey);
}

void TInsertSymbolForm::ChangeHotKey() {
  THotKeyManager* hotKeys = GetHotKeyManager();
  // The same choice of grid as in UpdateButtons, so the key being changed is the one on display.
  TCharMap* grid = Current == FavCharMap.get() && !FavCharMap->Empty() && FavCharMap->SelectedCode() == EditCode()
                       ? FavCharMap.get()
                       : CharMap.get();
  if (!hotKeys || grid->Empty() || grid->SelectedCode() != EditCode()) return;
  const String font = grid->SelectedFont();
  const uint16_t code = grid->SelectedCode();
  THotKeyCode key = hotKeys->SymbolHotKey(font, code);
  // Leaving the dialog without accepting returns before anything is stored.
  if (!ExecuteHotKeyDialog(key, SymbolOwnerName({font, code, key}), true)) return;
  hotKeys->SetSymbolHotKey(font, code, key);
  UpdateButtons();
}

void TInsertSymbolForm::Clicked(const std::string& name) {
  if (name == "InsertBtn") {
    if (OnSpecialPage()) InsertSpecialCharacter();
    else InsertSymbolClicked();
  } else if (name == "DecBtn" || name == "HexBtn") {
    BaseSwitched(name == "HexBtn");
  } else if (name == "AddToFavBtn") {
    AddFavourite();
  } else if (name == "DelFavBtn") {
    DeleteFavourite();
  } else if (name == "HotKeyBtn") {
    ChangeHotKey();
  } else if (name == "ClipBtn" || name == "CopyBtn") {
    SaveToClipLibraryOrClipboard(name == "CopyBtn");
  }
}

void TInsertSymbolForm::Changed(const std::string& name) {
  // Only changes made by the user get through; the form sets Updating around its own writes to
  // these boxes.
  if (Updating) return;
  if (name == "FontCmbBx") FontChosen();
  else if (name == "SubsetCmbBx") SubsetChosen();
  else if (name == "CodeEdt") CodeTyped();
}

// The font is read from the box, not passed in, so GridForTypedCode sets the box's row before
// calling this.
void TInsertSymbolForm::FontChosen() {
  const int32_t index = Form_->Value("FontCmbBx");
  if (index < 0 || index >= int32_t(FontNames.size())) return;
  CharMap->SetFontName(FontNames[size_t(index)]);
  CharMap->LoadFont();
  // SyncSubsetBox updates the visibility only when the subset names change, but it also depends on
  // the font: two fonts with the same subsets may differ in being symbol fonts.
  UpdateSubsetVisibility();
  // Even if the favourites had the focus, the edit now follows the main grid, whose font was just
  // chosen.
  Current = CharMap.get();
  ShowCode(CharMap->SelectedCode());
  UpdateButtons();
}

void TInsertSymbolForm::SubsetChosen() {
  const int32_t row = Form_->Value("SubsetCmbBx");
  const std::vector<TCharSubset>& subsets = CharMap->Subsets();
  if (row < 0 || row >= int32_t(subsets.size())) return;
  const std::vector<uint16_t>& codes = CharMap->Grid().Codes();
  // The block's first code is selected and its last code asked into view, so as much of the
  // block as fits shows; "Specials" gathers the codes of no block.
  int32_t first = -1, last = -1;
  // The whole list is searched instead of stopping at the end of the first run, because codes of
  // no block can lie scattered between the blocks. With codes of the block at cells 40 to 135,
  // first is 40 and last 135.
  for (size_t i = 0; i < codes.size(); ++i) {
    if (SymbolBlockOf(codes[i]) != subsets[size_t(row)].Block) continue;
    if (first < 0) first = int32_t(i);
    last = int32_t(i);
  }
  if (first < 0) return;
  // Set before the selection so that CharMapSelectionChanged takes the main grid for the current
  // one. The explicit ShowCode below covers the case where the cell was already selected and
  // nothing is reported.
  Current = CharMap.get();
  CharMap->SelectIndex(first, last, false);
  ShowCode(CharMap->SelectedCode());
  CharMap->Refresh();
  FavCharMap->Refresh();
  UpdateButtons();
}

// Typing always turns to the main grid. A code the grid lacks leaves the selection where it is,
// since SelectCode would jump to the first cell; the repaint then takes the highlight away because
// edit and cell no longer agree.
void TInsertSymbolForm::CodeTyped() {
  const int32_t code = EditCode();
  Current = CharMap.get();
  if (code >= 0 && code <= 0xFFFF && CharMap->Grid().IndexOf(uint16_t(code)) >= 0) {
    // Without this the selection change would rewrite the edit during typing: in hexadecimal, "41"
    // would turn into "0041" under the caret.
    Updating = true;
    CharMap->SelectCode(uint16_t(code));
    Updating = false;
    SyncSubsetBox();
  }
  CharMap->Refresh();
  FavCharMap->Refresh();
  UpdateButtons();
}

// The flag is changed between two readings of the same text. With 8212 typed in decimal, the first
// reading gives 8212 and the edit is rewritten as "2014".
void TInsertSymbolForm::BaseSwitched(bool hex) {
  if (hex == HexMode()) return;
  // Read in the old base first: a code of the symbol range is written again in the new one.
  const int32_t code = EditCode();
  uint32_t& flags = GeneralOptions().Flags;
  flags = hex ? flags | kGeneralFlagsSymbolCodesHex : flags & ~kGeneralFlagsSymbolCodesHex;
  if (code >= 32 && code <= 65535) {
    // When the old reading was no symbol code, the text stays and is tried in the new base: "20ac"
    // is nothing in decimal but 8364 in hexadecimal, and "20" goes from 20, below the range, to
    // 32.
    ShowCode(uint16_t(code));
  } else if (EditCode() >= 32) {
    CodeTyped();
  }
  CharMap->Refresh();
  FavCharMap->Refresh();
  UpdateButtons();
}

// Page 1 is the second tab. The mode is tested first because a chooser has no page control to ask.
bool TInsertSymbolForm::OnSpecialPage() const { return Mode == TSymbolFormMode::Window && Form_->Value("PgCtrl") == 1; }

// Returns the grid whose selected cell is the code in the edit, or null when there is nothing to
// act on, after telling the user in every case but an empty grid. The result may come from a font
// switched to on the way, so callers must take font and code from the returned grid.
TCharMap* TInsertSymbolForm::GridForTypedCode() {
  const int32_t code = EditCode();
  TCharMap* grid = Current == FavCharMap.get() && !FavCharMap->Empty() && FavCharMap->SelectedCode() == code
                       ? FavCharMap.get()
                       : CharMap.get();
  if (grid->Empty()) return nullptr;
  if (code >= 0 && grid->SelectedCode() == code) return grid;
  // An unreadable text or a code above 65535 can't be in any grid, so the user is sent back to the
  // edit before any search is offered.
  if (code < 0 || code > 0xFFFF) {
    ShowError(kInvalidNumber);
    Form_->FocusControl("CodeEdt");
    return nullptr;
  }
  const std::string shown = FormatSymbolCode(code, HexMode());
  if (Mode == TSymbolFormMode::ChooseCharacter) {
    ShowInformationFmt(kNoCharacterWithCode, shown);
    return nullptr;
  }
  if (MessageDlgFmt(kSearchOtherFonts, shown, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) !=
      ModalResult::Yes)
    return nullptr;
  TDoc* doc = GetActiveDoc();
  char32_t wanted = char32_t(code);
  TFontManager* fonts = GetFontManager();
  const String found = doc && fonts ? FindFontForCharacter(*doc, wanted, fonts->FindFont(CharMap->FontName())) : String();
  // The found font is also looked up in the box's list, because the switch is made by selecting
  // its row; a font that isn't listed counts as not found.
  const auto at = std::find(FontNames.begin(), FontNames.end(), found);
  if (found.empty() || at == FontNames.end()) {
    ShowInformationFmt(kNoFontHasCharacter, shown);
    return nullptr;
  }
  Form_->SetValue("FontCmbBx", int32_t(at - FontNames.begin()));
  FontChosen();
  CharMap->SelectCode(uint16_t(wanted));
  ShowCode(CharMap->SelectedCode());
  // If the new font's grid lacks the character after all, SelectCode has fallen back to the first
  // cell; this test keeps that cell from being inserted instead.
  return CharMap->SelectedCode() == wanted ? CharMap.get() : nullptr;
}

bool TInsertSymbolForm::InsertSymbolClicked() {
  TCharMap* grid = GridForTypedCode();
  if (!grid) return false;
  // A chooser doesn't touch the document: it stores the result and ends the modal loop, and
  // ExecuteChooseSymbolDialog reads the two fields afterwards.
  if (Mode != TSymbolFormMode::Window) {
    Chosen = grid->SelectedCode();
    ChosenFontName = grid->SelectedFont();
    Form_->EndModal(platform::FormResult::OK);
    return true;
  }
  if (!GetActiveDoc()) return false;
  InsertSymbolFromHotKey(grid->SelectedFont(), grid->SelectedCode());
  return true;
}

void TInsertSymbolForm::InsertSpecialCharacter() {
  // No selected row gives an index below zero, and nothing is run.
  const int32_t row = SpecList->List().ItemIndex();
  if (row < 0 || row >= int32_t(SpecSymbols.size())) return;
  ExecuteCommand(SpecSymbols[size_t(row)].Command);
}

void TInsertSymbolForm::AddFavourite() {
  if (CharMap->Empty()) return;
  const uint16_t code = CharMap->SelectedCode();
  const String font = CharMap->FontName();
  std::vector<uint16_t> codes = FavCharMap->Grid().Codes();
  std::vector<String> fonts = FavCharMap->Grid().Fonts();
  // A favourite is a pair of code and font, so the same code in another font is added separately.
  // A pair already there is not added twice, only selected below.
  if (FavCharMap->Grid().IndexOf(code, font) < 0) {
    codes.push_back(code);
    fonts.push_back(font);
    FavCharMap->SetFavourites(std::move(codes), std::move(fonts));
  }
  FavCharMap->SelectCode(code, font);
  UpdateButtons();
}

void TInsertSymbolForm::DeleteFavourite() {
  if (FavCharMap->Empty()) return;
  // The position is taken before SetFavourites replaces the cells, since it is needed again to
  // choose the next selection. Codes and fonts lose the same index to stay paired.
  const int32_t at = FavCharMap->Grid().Selected();
  std::vector<uint16_t> codes = FavCharMap->Grid().Codes();
  std::vector<String> fonts = FavCharMap->Grid().Fonts();
  codes.erase(codes.begin() + at);
  fonts.erase(fonts.begin() + at);
  FavCharMap->SetFavourites(std::move(codes), std::move(fonts));
  if (FavCharMap->Empty()) {
    Form_->FocusControl("CharMap");
  } else {
    // The cell that moved into the gap is selected, or the new last one: deleting cell 4 of five
    // leaves four, and min(4, 3) selects cell 3.
    FavCharMap->SelectIndex(std::min(at, FavCharMap->Grid().Count() - 1), -1, false);
  }
  UpdateButtons();
}

// Writes the form ParseFavouriteItems reads, such as "Arial<TAB>169". The code is always decimal,
// whatever base the edit uses.
std::vector<String> TInsertSymbolForm::FavouriteItems() const {
  std::vector<String> items;
  const TCharGrid& grid = FavCharMap->Grid();
  for (int32_t i = 0; i < grid.Count(); ++i)
    items.push_back(grid.Fonts()[size_t(i)] + u"\t" + platform::Utf8ToUtf16(std::to_string(grid.Codes()[size_t(i)])));
  return items;
}

void TInsertSymbolForm::SaveToClipLibraryOrClipboard(bool clipboard) {
  // The symbol is put into a document of its own that is never shown, so the user's document and
  // undo history aren't touched. It is freed on every way out, including the early returns.
  std::unique_ptr<TDoc> hidden = NewDoc();
  hidden->InitAsNewDocument();
  String fileName;
  if (OnSpecialPage()) {
    const int32_t row = SpecList->List().ItemIndex();
    if (row < 0 || row >= int32_t(SpecSymbols.size())) return;
    TTypeTextArgs args;
    args.Text = String(1, SpecialCharacterOfCommand(SpecSymbols[size_t(row)].Command));
    PerformOperation(*hidden, OpCode::TypeText, args);
    std::string name = SpecSymbols[size_t(row)].Name;
    // A slash in a name would be taken for a folder: "1/4 Em Space" becomes "1_4 Em Space.rtf".
    std::replace(name.begin(), name.end(), '/', '_');
    fileName = platform::Utf8ToUtf16(name + ".rtf");
  } else {
    TCharMap* grid = GridForTypedCode();
    if (!grid) return;
    TInsertSymbolArgs args;
    args.Character = grid->SelectedCode();
    args.FontName = grid->SelectedFont();
    PerformOperation(*hidden, OpCode::InsertSymbol, args);
    char number[16];
    // Five digits with leading zeros make names like "Arial (#00169).rtf", so one font's clips
    // sort by code. The longest text, " (#65535)", fits the buffer.
    std::snprintf(number, sizeof number, " (#%.5d)", int(grid->SelectedCode()));
    fileName = grid->SelectedFont() + platform::Utf8ToUtf16(std::string(number) + ".rtf");
    // A font name may hold a slash; it must not lead into another folder.
    std::replace(fileName.begin(), fileName.end(), u'/', u'_');
  }
  if (clipboard) {
    SelectAll(*hidden);
    CopySelectionToClipboard(*hidden);
    return;
  }
  const String library = CurrentSaveHost().ClipLibraryFolder();
  if (library.empty()) return;
  const String folder = platform::JoinPath(library, platform::Utf8ToUtf16(kSymbolsClipFolder));
  platform::CreateDirectories(folder);
  TDocSavingOptions options;
  options.Format = 0;
  options.TargetFile = platform::JoinPath(folder, fileName);
  // Zero means the file was written; only then is the library asked to refresh.
  if (WriteDocument(*hidden, options) == 0) CurrentSaveHost().MarkClipLibraryForRefresh();
}

void TInsertSymbolForm::DrawSpecialRow(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
  static TControlText text;
  const TControlThemeColors& theme = ControlTheme();
  // The background is filled before the index is checked, so a row outside the table is still
  // painted.
  canvas.FillRect(rect, selected ? theme.Selection : theme.Window);
  if (index < 0 || index >= int32_t(SpecSymbols.size())) return;
  const TSpecSymbol& symbol = SpecSymbols[size_t(index)];
  const TColor color = selected ? theme.SelectionText : theme.Text;
  // The character centred in the first tenth, the name after it, the command's key at the right.
  static std::unique_ptr<platform::TSystemFont> sample = [] {
    platform::TFontDescription description;
    description.FaceName = platform::Utf8ToUtf16(kSpecialsFont);
    description.Height = -(UIFontHeight());
    return platform::TSystemFont::Create(description);
  }();
  const int32_t tenth = rect.Width() / 10;
  if (sample) {
    const auto abc = sample->CharAbcWidth(symbol.Character);
    const int32_t width = abc ? abc->Advance() : 0;
    // The text is drawn with the measured advance, so the centring uses the same width. In a row
    // 300 wide the first tenth is 30, and a character 12 wide starts 9 from the left.
    const int32_t advance[] = {width};
    canvas.SetFont(CanvasFontOfSystemFont(*sample));
    canvas.SetTextAlign(platform::TTextAlign::Top);
    canvas.SetTextColor(color);
    canvas.DrawText(rect.Left + (tenth - width) / 2, rect.Top + (rect.Height() - sample->TextMetric().Height) / 2,
                    String(1, symbol.Character), advance);
  }
  const int32_t y = rect.Top + (rect.Height() - text.Height()) / 2;
  const String key = platform::Utf8ToUtf16(GetHotKeyText(symbol.Command));
  const int32_t keyWidth = text.Width(key);
  text.Draw(canvas, rect.Right - ScaleDesignPixels(4) - keyWidth, y, key, color);
  // The name's width stops short of the key: with a row of 300, a tenth of 30, a key of 50 and 8
  // for spacing, 212 remain. The lower bound of 1 keeps a narrow row from giving a zero or
  // negative width.
  text.Draw(canvas, rect.Left + tenth, y, platform::Utf8ToUtf16(symbol.Name), color,
            std::max(1, rect.Width() - tenth - keyWidth - ScaleDesignPixels(8)));
}

// Handles a window not yet made, one closed and one already open; the last is only brought to the
// front. The stored font, code and position matter only at creation, so a reopened window keeps
// its selection.
void ShowInsertSymbolForm() {
  std::unique_ptr<TInsertSymbolForm>& window = SymbolWindowSlot();
  // A closed window opens again as it was, laid out afresh at the interface font of now.
  if (window && !window->Form().IsOpen()) window->Arrange();
  if (!window) {
    const TGeneralOptions& general = GeneralOptions();
    // The stored number is clamped before it is narrowed to 16 bits; otherwise 65601 would wrap
    // around to 65.
    window = std::make_unique<TInsertSymbolForm>(TSymbolFormMode::Window, general.InsSymbol_Font,
                                                 uint16_t(std::clamp(general.InsSymbol_Char, 32, 65535)),
                                                 std::vector<uint16_t>{});
    // At the bottom of the main window, centred, where it covers the least of the text.
    if (platform::TWindow* main = GetHostWindow()) {
      const TRect frame = main->Bounds();
      const TSize size = window->Form().ClientSize();
      // With the main window from 0 to 1000 and a form 500 high, the top is at 440. A form too
      // tall for that is held at the main window's top edge.
      window->Form().MoveTo({frame.Left + (frame.Width() - size.Width) / 2, std::max(frame.Top, frame.Bottom - size.Height - 60)});
    }
  }
  if (!window->Form().IsOpen()) window->Form().Open();
  window->Form().Activate();
}

// Serves both the hot keys and the window's Insert button, so both insert by the same operation
// and refresh the document's window afterwards.
void InsertSymbolFromHotKey(const String& font, uint16_t code) {
  TDoc* doc = GetActiveDoc();
  if (!doc) return;
  TInsertSymbolArgs args;
  args.Character = code;
  args.FontName = font;
  PerformOperation(*doc, OpCode::InsertSymbol, args);
  RefreshFormAfterCommand(*doc);
}

TInsertSymbolForm* InsertSymbolWindow() { return SymbolWindowSlot().get(); }

// A later ShowInsertSymbolForm builds a new window from the options, so SaveInsertSymbolOptions
// has to run before this for the current selection and favourites to survive.
void FreeInsertSymbolForm() { SymbolWindowSlot().reset(); }

// Zero means nothing was chosen, so character 0 can't be a result. The caller's fontName is
// changed only when a character is returned.
uint16_t ExecuteChooseSymbolDialog(String& fontName, uint16_t initialCode, const std::vector<uint16_t>& allowed,
                                   TSymbolFormMode mode) {
  TInsertSymbolForm chooser(mode, fontName, initialCode, allowed);
  if (chooser.Form().ShowModal() != platform::FormResult::OK || chooser.ChosenCode() == 0) return 0;
  fontName = chooser.ChosenFont();
  return chooser.ChosenCode();
}

// If the window was never opened, the options keep their values. An empty main grid keeps the
// stored font and code, but the favourites are always written, so deleting the last one also
// clears the stored list.
void SaveInsertSymbolOptions(TGeneralOptions& general) {
  TInsertSymbolForm* window = InsertSymbolWindow();
  if (!window) return;
  if (!window->MainGrid().Empty()) {
    general.InsSymbol_Font = window->MainGrid().FontName();
    general.InsSymbol_Char = window->MainGrid().SelectedCode();
  }
  general.FavSymbols = window->FavouriteItems();
}

}  // namespace qlx
