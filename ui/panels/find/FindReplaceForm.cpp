/*
 * Runs the Find/Replace window and routes the search commands to it or to the find panel. The
 * window owns no search settings: they live in the shared find session, which ReadSession copies
 * into the controls and OnChange and WriteTexts copy back. Every button that searches goes through
 * RunAction, which stores the texts first and then calls the engine on the target document.
 * UpdateLayout rearranges the one set of controls for the current page and the More or Less state.
 * While the code itself fills controls, the Updating flag keeps those changes from coming back as
 * user edits.
 */
#include "ui/panels/find/FindReplaceForm.h"

#include "ui/dialogs/layout/MeasuredLayout.h"

#include "engine/find/CaretCodes.h"
#include "engine/find/FindNext.h"
#include "engine/find/FindSession.h"
#include "engine/find/FormatDescription.h"
#include "engine/find/ReplaceCommands.h"
#include "engine/find/SearchScope.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/text/LangManager.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "platform/FormControls.h"
#include "platform/PopupMenu.h"
#include "platform/Unicode.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>
#include <vector>

namespace qlx {
namespace {

// The main window comes forward and the document's window takes the keyboard.
void HandKeyboardToDocument(TDoc& doc) {
  // The host window, the dispatcher and the document's form may each be absent; the step that
  // needs a missing one is skipped.
  if (platform::TWindow* main = GetHostWindow()) main->Activate();
  if (TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(doc) : nullptr) form->SetFocus();
}

using platform::TControlKind;

// The limit counts offsets within one paragraph and applies to a selection: 1024 is still taken,
// 1025 is not. A word at the caret is not measured against it.
constexpr int32_t kLongestWordAtCursor = 1024;
constexpr int32_t kFindHelpTopic = 6000;

// The single owner of the window. The slot starts empty, FindReplaceWindow fills it on demand and
// FreeFindReplaceWindow empties it again.
std::unique_ptr<TFindReplaceForm>& WindowSlot() {
  static std::unique_ptr<TFindReplaceForm> window;
  return window;
}


// The session keeps UTF-16 while the form's controls take UTF-8; the order of the history is kept.
std::vector<std::string> HistoryItems(const std::vector<String>& history) {
  std::vector<std::string> items;
  for (const String& item : history) items.push_back(platform::Utf16ToUtf8(item));
  return items;
}

// The four format commands of a side: font, paragraph, style, language.
struct TFormatButton {
  const char* Name;
  const char* Caption;
  int32_t Command;
};
// The order of the rows matters: SetFormatHints addresses them by index (0 font, 1 paragraph, 2
// style, 3 language), and the loops over a side count on exactly four. The replace table below
// must keep the same order.
constexpr TFormatButton kFindFormatButtons[] = {
    {"FindFontBtn", "Font...", 12001}, {"FindParBtn", "Paragraph...", 9001},
    {"FindStyleBtn", "Style...", 9301}, {"FindLangBtn", "Language...", 12441}};
constexpr TFormatButton kReplaceFormatButtons[] = {
    {"RplcFontBtn", "Font...", 12002}, {"RplcParBtn", "Paragraph...", 9002},
    {"RplcStyleBtn", "Style...", 9302}, {"RplcLangBtn", "Language...", 12442}};

// The 10 by 10 bounds are only a start; UpdateLayout measures the control and gives it its real
// place.
platform::TControlSpec Control(const char* name, TControlKind kind, const char* caption) {
  return platform::FormControl(name, kind, caption, {0, 0, 10, 10});
}

// The hints of a side's format buttons: what is set, in words.
void SetFormatHints(platform::TForm& form, const TFindFormat& format, bool replace) {
  const TFormatButton* buttons = replace ? kReplaceFormatButtons : kFindFormatButtons;
  // The language is taken out of a copy of the character format, so the font hint leaves it to the
  // fourth button and the session's own format stays untouched.
  TCharFormat characters = format.CharFormat;
  const int32_t language = characters[TCharProp::Language];
  characters[TCharProp::Language] = kUndefined32;
  const String chars = DescribeFormat(&characters, nullptr, u", ", 0);
  form.SetHint(buttons[0].Name, chars.empty() ? (replace ? "No font format specified to format found text with"
                                                         : "No font format specified to search for")
                                              : (replace ? "Format found text with " : "Search for ") + platform::Utf16ToUtf8(chars));
  // Again a copy: the style has a button of its own, and the list, table level and collapsed
  // fields are likewise kept out of the paragraph hint.
  TParFormat paragraph = format.ParFormat;
  for (const TParProp p : {TParProp::Style, TParProp::List, TParProp::ListLevel, TParProp::TableLevel, TParProp::Collapsed})
    SetParFormatFieldUndefined(paragraph, static_cast<int>(p));
  const String pars = DescribeFormat(nullptr, &paragraph, u", ", 0);
  form.SetHint(buttons[1].Name, pars.empty() ? (replace ? "No paragraph format specified to format found text with"
                                                        : "No paragraph format specified to search for")
                                             : (replace ? "Format found text with " : "Search for ") + platform::Utf16ToUtf8(pars));
  form.SetHint(buttons[2].Name, format.StyleName.empty()
                                    ? (replace ? "No style specified to apply to found text" : "No style specified to search for")
                                    : (replace ? "Apply \"" + platform::Utf16ToUtf8(format.StyleName) + "\" style to found text"
                                               : "Search for \"" + platform::Utf16ToUtf8(format.StyleName) + "\" style"));
  form.SetHint(buttons[3].Name,
               language == kUndefined32
                   ? (replace ? "No language specified to mark found text with" : "No language specified to search for")
                   : (replace ? "Mark found text with the \"" : "Search for text marked with the \"") +
                         platform::Utf16ToUtf8(GetLanguageName(language)) + "\" language");
}

// The text the window opens with: the selection within one paragraph, or the word at the
// caret, as the Find what box writes it.
String TextAtCursor(TFindSession& session, TDoc& doc) {
  TDocRange range{};
  if (HasSelection(doc)) {
    // An empty result means there is nothing suitable to search for, and ShowFindReplace then
    // keeps the previous Find what. That is the outcome for several selected ranges, for a range
    // that crosses paragraphs and for one that is too long.
    if (doc.Selection().GetCount() != 1) return {};
    range = doc.Selection().GetRange(0);
    if (range.Start.Par != range.End.Par || range.End.Offset - range.Start.Offset > kLongestWordAtCursor) return {};
  } else {
    const TTextSpan word = GetWordAtPos(doc, doc.Caret);
    if (word.Length <= 0) return {};
    range = TDocRange{{word.Par, word.Offset}, {word.Par, word.Offset + word.Length}};
  }
  // Special characters come out as caret codes, the notation of the box. With wildcards on the
  // result is escaped as well, after the codes are written, so that the document's text is not
  // read as a pattern.
  const String text = GetRangeText(doc, range, SpanTextFlag::CaretCodes);
  return session.Wildcards() ? EscapeWildcards(text) : text;
}

bool ShowFindPanelInstead() { return (EditOptions().Flags & kEditFlagFindPanelIsSearchTool) != 0; }

}  // namespace

// One tab becomes two characters, so "a<tab>b" comes back as "a^tb". Going byte by byte is sound
// in UTF-8, where the tab's value never occurs inside a longer sequence.
std::string TabsToCaretCodes(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\t') out += "^t";
    else out += c;
  }
  return out;
}

TFindReplaceForm::TFindReplaceForm() {
  platform::TFormSpec spec;
  spec.Name = "FindReplaceForm";
  spec.Caption = "Find/Replace";
  // A provisional size; the UpdateLayout(true) that ends the constructor replaces it with the
  // measured one.
  spec.ClientSize = {493, 145};
  spec.Buttons = 0;
  spec.HelpContext = kFindHelpTopic;
  spec.Controls = {
      Control("PageControl", TControlKind::PageControl, ""),
      platform::FormControl("FindPage", TControlKind::Page, "Find", {0, 0, 0, 0}),
      platform::FormControl("ReplacePage", TControlKind::Page, "Replace", {0, 0, 0, 0}),
      Control("FindLbl", TControlKind::Label, "&Find what:"),
      Control("FindCmbBx", TControlKind::ComboBox, ""),
      Control("FindSymBtn", TControlKind::Button, "^"),
      Control("FindFmtChkBx", TControlKind::CheckBox, "For&mat"),
      Control("ReplaceLbl", TControlKind::Label, "&Replace with:"),
      Control("ReplaceCmbBx", TControlKind::ComboBox, ""),
      Control("ReplaceSymBtn", TControlKind::Button, "^"),
      Control("RplcFmtChkBx", TControlKind::CheckBox, "Forma&t"),
      Control("FindNextBtn", TControlKind::Button, "Find &Next"),
      Control("FindAllBtn", TControlKind::Button, "Find && &Select All"),
      Control("RplcBtn", TControlKind::Button, "Re&place"),
      Control("RplcAllBtn", TControlKind::Button, "Replace &All"),
      Control("MoreLessBtn", TControlKind::Button, "More \u00BB"),
      Control("CloseBtn", TControlKind::Button, "Close"),
      Control("OptionsLbl", TControlKind::Label, "Options"),
      Control("WholeWordsChkBx", TControlKind::CheckBox, "&Whole words"),
      Control("MatchChkBx", TControlKind::CheckBox, "&Exact match"),
      Control("WildcardChkBx", TControlKind::CheckBox, "&Use wildcards"),
      Control("DirectionLbl", TControlKind::Label, "Search &direction:"),
      Control("DirectionCmbBx", TControlKind::ComboBox, ""),
      Control("SearchScopeLbl", TControlKind::Label, ""),
      Control("SearchScopeLbl2", TControlKind::Label, "Search:"),
      Control("SelRadBtn", TControlKind::RadioButton, "se&lection"),
      Control("WholeDocRadBtn", TControlKind::RadioButton, "w&hole document"),
  };
  for (const TFormatButton* side : {kFindFormatButtons, kReplaceFormatButtons})
    for (int i = 0; i < 4; ++i) spec.Controls.push_back(Control(side[i].Name, TControlKind::Button, side[i].Caption));
  // Properties that the short Control helper does not take are set here by name, so renaming a
  // control above means renaming it here and in the handlers too.
  for (auto& c : spec.Controls) {
    if (c.Name == "FindPage" || c.Name == "ReplacePage") c.Parent = "PageControl";
    if (c.Name == "FindCmbBx" || c.Name == "ReplaceCmbBx") c.Editable = true;
    if (c.Name == "FindNextBtn") c.Default = true;
    if (c.Name == "CloseBtn") c.ModalResult = platform::FormResult::Cancel;
    if (c.Name == "DirectionCmbBx") c.Items = {"Backward", "Forward"};
  }
  Form_ = std::make_unique<platform::TForm>(spec, GetHostWindow());
  // Closed by Esc or its close box, the window hands the keyboard back to the document, once
  // it is gone: the user goes on typing where the search left the caret.
  Form_->OnCloseQuery = [] {
    // The task captures nothing and asks for the active document when it runs, so it depends
    // neither on this window nor on a document that was active earlier.
    platform::PostTask([] {
      if (TDoc* doc = GetActiveDoc()) HandKeyboardToDocument(*doc);
    });
    return true;
  };
  // Both handlers hold this object's address; the form is owned by the object and goes with it.
  Form_->OnClick = [this](const std::string& name) { OnClick(name); };
  Form_->OnChange = [this](const std::string& name) { OnChange(name); };
  Form_->SetHint("FindSymBtn", "Add special symbol");
  Form_->SetHint("ReplaceSymBtn", "Add special symbol");
  // The handlers are already connected at this point, so it is the Updating flag inside
  // ReadSession that keeps this first fill from being written back to the session.
  ReadSession();
  UpdateLayout(true);
}

TFindReplaceForm::~TFindReplaceForm() = default;

// Tab 1 is Replace; whatever else the control reports counts as Find.
int32_t TFindReplaceForm::Page() const { return Form_->Value("PageControl") == 1 ? FindPage::Replace : FindPage::Find; }

// Copies the session into the controls. Updating is a plain flag, not a counter: this method
// clears it at the end, so a caller that is itself inside an Updating stretch would lose its
// protection from here on.
void TFindReplaceForm::ReadSession() {
  TFindSession& s = FindSession();
  Updating = true;
  Form_->SetItems("FindCmbBx", HistoryItems(s.FindHistory));
  Form_->SetText("FindCmbBx", platform::Utf16ToUtf8(s.FindText));
  Form_->SetItems("ReplaceCmbBx", HistoryItems(s.ReplaceHistory));
  Form_->SetText("ReplaceCmbBx", platform::Utf16ToUtf8(s.ReplaceText));
  Form_->SetValue("FindFmtChkBx", s.FindFormatOn ? 1 : 0);
  Form_->SetValue("RplcFmtChkBx", s.ReplaceFormatOn ? 1 : 0);
  Form_->SetValue("MatchChkBx", (s.Options & FindOption::ExactMatch) ? 1 : 0);
  Form_->SetValue("WildcardChkBx", s.Wildcards() ? 1 : 0);
  // With wildcards on, Whole words shows unchecked and disabled, but its bit stays in the
  // session's options. Turning wildcards off therefore brings the earlier choice back.
  Form_->SetValue("WholeWordsChkBx", (s.Options & FindOption::WholeWords) && !s.Wildcards() ? 1 : 0);
  Form_->SetEnabled("WholeWordsChkBx", !s.Wildcards());
  // The item order is Backward 0, Forward 1; OnChange relies on the same numbering.
  Form_->SetValue("DirectionCmbBx", s.IsForward() ? 1 : 0);
  Form_->SetText("MoreLessBtn", s.More ? "\u00AB Less" : "More \u00BB");
  SetFormatHints(*Form_, s.FindFormat, false);
  SetFormatHints(*Form_, s.ReplaceFormat, true);
  Updating = false;
}

// Stores the two texts only; check boxes and direction reach the session in OnChange as they are
// changed. Callers run this before a search so that the engine sees what the boxes hold.
void TFindReplaceForm::WriteTexts() {
  TFindSession& s = FindSession();
  s.FindText = platform::Utf8ToUtf16(Form_->Text("FindCmbBx"));
  s.ReplaceText = platform::Utf8ToUtf16(Form_->Text("ReplaceCmbBx"));
}

// The window is arranged from what its texts measure: the labels' column, the boxes as wide
// as the widest row of options or format buttons beneath them, and the command buttons in a
// column of their widest caption.
void TFindReplaceForm::UpdateLayout(bool resize) {
  // Rows are placed from top to bottom, with y carrying the top of the next row. Without resize
  // the controls are rearranged but the window keeps its size.
  TFindSession& s = FindSession();
  const bool more = s.More;
  const bool replace = Page() == FindPage::Replace;
  auto show = [&](const std::string& name, bool shown) { Form_->SetVisible(name, shown); };
  TMeasuredLayout layout(*Form_);
  const int32_t margin = layout.Margin(), gap = layout.Gap(), row = layout.EditHeight();
  const int32_t labelWidth = layout.WidestOf({"FindLbl", "ReplaceLbl"});
  const int32_t boxLeft = margin + labelWidth + gap;
  // The symbol buttons are square, as wide as a text row is high.
  const int32_t symbolWidth = row;
  const int32_t checkWidth = layout.WidestOf({"FindFmtChkBx", "RplcFmtChkBx"});
  // Both sides' buttons are measured, shown or not, so the find and the replace format rows share
  // the same columns.
  const int32_t formatWidth = layout.WidestOf({"FindFontBtn", "FindParBtn", "FindStyleBtn", "FindLangBtn", "RplcFontBtn",
                                               "RplcParBtn", "RplcStyleBtn", "RplcLangBtn"}) + gap;
  const int32_t optionsLeft = margin + 2 * gap;
  const int32_t optionsRight = optionsLeft + layout.Width("WholeWordsChkBx") + gap + layout.Width("MatchChkBx") + gap +
                               layout.Width("WildcardChkBx");
  const int32_t radiosWidth = layout.Width("SelRadBtn") + gap + layout.Width("WholeDocRadBtn");
  const int32_t scopeLeft = margin + layout.ButtonWidth({"MoreLessBtn"}) + gap;
  const int32_t scopeWidth = std::max(layout.Width("SearchScopeLbl"), layout.Width("SearchScopeLbl2") + gap + radiosWidth);
  // The right edge is set by the widest of four: a format row, the option check boxes, the scope
  // controls, and a text box three Find Next buttons wide. With boxLeft 80, check box 60, gap 6
  // and format buttons of 90, the format row reaches 80 + 60 + 6 + 360 + 18 = 524.
  const int32_t rowsRight = std::max({boxLeft + checkWidth + gap + 4 * formatWidth + 3 * gap, optionsRight,
                                      scopeLeft + scopeWidth, boxLeft + 3 * layout.ButtonWidth({"FindNextBtn"}) + gap + symbolWidth});
  // What remains once the symbol button and its gap are taken off, so that the button ends exactly
  // at rowsRight. For 524 with boxLeft 80, gap 6 and symbol width 22 the box is 416 wide, and the
  // button runs from 502 to 524.
  const int32_t boxWidth = rowsRight - boxLeft - gap - symbolWidth;
  const int32_t buttonWidth = layout.ButtonWidth({"FindNextBtn", "FindAllBtn", "RplcBtn", "RplcAllBtn", "CloseBtn"});
  const int32_t buttonLeft = rowsRight + 3 * gap;
  const int32_t width = buttonLeft + buttonWidth + margin;

  const int32_t tabs = std::max(layout.ButtonHeight(), layout.Height("PageControl"));
  layout.Place("PageControl", layout.LabelGap(), layout.LabelGap(), width - 2 * layout.LabelGap(), tabs);
  const int32_t top = layout.LabelGap() + tabs + gap;
  int32_t y = top;
  auto textRow = [&](const char* label, const char* box, const char* symbol) {
    // The label is centred on its box: in a row of 24 a label 16 high starts 4 lower.
    layout.Place(label, margin, y + (row - layout.Height(label)) / 2, labelWidth);
    layout.Place(box, boxLeft, y, boxWidth, row);
    layout.Place(symbol, boxLeft + boxWidth + gap, y, symbolWidth, row);
    y += row + gap;
  };
  textRow("FindLbl", "FindCmbBx", "FindSymBtn");
  // A side's format row: its check box, and the four buttons while the box is checked.
  auto formatRow = [&](const char* check, const TFormatButton* buttons, bool on) {
    // In the Less state the row is hidden and takes no height. In the More state it keeps its
    // height even with the box unchecked, so checking it moves nothing below.
    show(check, more);
    const bool bar = more && on;
    for (int i = 0; i < 4; ++i) show(buttons[i].Name, bar);
    if (!more) return;
    const int32_t height = layout.ButtonHeight();
    layout.Place(check, boxLeft, y + (height - layout.Height(check)) / 2, checkWidth);
    for (int i = 0; i < 4; ++i) layout.Place(buttons[i].Name, boxLeft + checkWidth + gap + i * (formatWidth + gap), y, formatWidth, height);
    y += height + gap;
  };
  formatRow("FindFmtChkBx", kFindFormatButtons, s.FindFormatOn);
  // This has to come before the button column is placed, because that loop reads the visibility of
  // the two replace buttons.
  for (const char* name : {"ReplaceLbl", "ReplaceCmbBx", "ReplaceSymBtn", "RplcBtn", "RplcAllBtn"}) show(name, replace);
  if (replace) {
    textRow("ReplaceLbl", "ReplaceCmbBx", "ReplaceSymBtn");
    formatRow("RplcFmtChkBx", kReplaceFormatButtons, s.ReplaceFormatOn);
  } else {
    // On the Find page formatRow does not run for the replace side, so its controls are hidden
    // here; otherwise they would remain from the Replace page.
    show("RplcFmtChkBx", false);
    for (int i = 0; i < 4; ++i) show(kReplaceFormatButtons[i].Name, false);
  }
  for (const char* name : {"OptionsLbl", "WholeWordsChkBx", "MatchChkBx", "WildcardChkBx", "DirectionLbl", "DirectionCmbBx"})
    show(name, more);
  if (more) {
    y = layout.Place("OptionsLbl", margin, y, layout.Width("OptionsLbl")).Bottom + layout.LabelGap();
    int32_t x = optionsLeft;
    int32_t checksBottom = y;
    for (const char* check : {"WholeWordsChkBx", "MatchChkBx", "WildcardChkBx"}) {
      // The tallest of the three check boxes decides where the next row starts.
      checksBottom = std::max(checksBottom, layout.Place(check, x, y, layout.Width(check)).Bottom);
      x += layout.Width(check) + gap;
    }
    y = checksBottom + gap;
    const int32_t directionWidth = layout.Width("DirectionLbl");
    layout.Place("DirectionLbl", optionsLeft, y + (row - layout.Height("DirectionLbl")) / 2, directionWidth);
    layout.Place("DirectionCmbBx", optionsLeft + directionWidth + gap, y, std::max(layout.Width("DirectionCmbBx"), 3 * row), row);
    y += row + gap;
  }
  const int32_t buttonHeight = layout.ButtonHeight();
  layout.Place("MoreLessBtn", margin, y, layout.ButtonWidth({"MoreLessBtn"}), buttonHeight);
  auto centred = [&](const char* name, int32_t left, int32_t width) {
    layout.Place(name, left, y + (buttonHeight - layout.Height(name)) / 2, width);
  };
  // The scope label and the radio buttons share this place; UpdateScopeLabel shows one or the
  // other, or neither.
  centred("SearchScopeLbl", scopeLeft, scopeWidth);
  const int32_t scopeLabelWidth = layout.Width("SearchScopeLbl2");
  centred("SearchScopeLbl2", scopeLeft, scopeLabelWidth);
  centred("SelRadBtn", scopeLeft + scopeLabelWidth + gap, layout.Width("SelRadBtn"));
  centred("WholeDocRadBtn", scopeLeft + scopeLabelWidth + gap + layout.Width("SelRadBtn") + gap, layout.Width("WholeDocRadBtn"));
  y += buttonHeight + margin;
  // The command buttons start again at the top in a column of their own, independent of the rows
  // on the left.
  int32_t buttonY = top;
  for (const char* name : {"FindNextBtn", "FindAllBtn", "RplcBtn", "RplcAllBtn", "CloseBtn"}) {
    const std::string button = name;
    // Hidden replace buttons leave no hole, so Close moves up beneath Find & Select All on the
    // Find page.
    if (!Form_->Visible(name) && button != "FindNextBtn" && button != "FindAllBtn" && button != "CloseBtn") continue;
    layout.Place(name, buttonLeft, buttonY, buttonWidth, buttonHeight);
    buttonY += buttonHeight + gap;
  }
  Form_->SetText("MoreLessBtn", more ? "\u00AB Less" : "More \u00BB");
  SetFormatHints(*Form_, s.FindFormat, false);
  SetFormatHints(*Form_, s.ReplaceFormat, true);
  UpdateScopeLabel();
  // The taller column decides the height. The gap after the last button is exchanged for the
  // margin: with top 40, buttons of 24, gap 6 and margin 10, five buttons leave buttonY at 190 and
  // need 194.
  if (resize) Form_->SetClientSize({width, std::max(y, buttonY - gap + margin)});
}

// Ends in one of three displays: the choice between selection and whole document, a plain label
// naming the part being searched, or nothing. A selection that is itself a search match does not
// bring up the choice.
void TFindReplaceForm::UpdateScopeLabel() {
  TDoc* doc = GetActiveDoc();
  std::string label;
  bool choice = false, wholeDocument = false;
  if (doc) {
    const uint8_t mode = SearchStateOf(*doc).Mode;
    if (mode == SearchMode::Selection) {
      if (!FoundBySearch(*doc) && SelectionCanBeScope(*doc) && GetSelectionScope(FindSession(), *doc) == SearchMode::Selection)
        choice = true;
      else
        label = "Searching selection";
    } else if (mode == SearchMode::Remainder) {
      label = "Searching document remainder";
    } else if (HasSelection(*doc) && !FoundBySearch(*doc) && SelectionCanBeScope(*doc)) {
      // A selection exists but the search is not confined to it, so the choice is offered with
      // whole document as its default.
      choice = true;
      wholeDocument = true;
    }
  }
  Updating = true;
  Form_->SetText("SearchScopeLbl", label);
  Form_->SetVisible("SearchScopeLbl", !choice && !label.empty());
  for (const char* name : {"SearchScopeLbl2", "SelRadBtn", "WholeDocRadBtn"}) Form_->SetVisible(name, choice);
  // The default is set only while neither button is checked; after that the user's pick survives
  // later refreshes.
  if (choice && !Form_->Value("SelRadBtn") && !Form_->Value("WholeDocRadBtn")) {
    Form_->SetValue(wholeDocument ? "WholeDocRadBtn" : "SelRadBtn", 1);
  }
  Updating = false;
}

// When this returns false, wholeDocument is left as it was, so callers must test the result before
// reading it.
bool TFindReplaceForm::ScopeChoiceShown(bool& wholeDocument) const {
  if (!Form_->IsOpen() || !Form_->Visible("SelRadBtn")) return false;
  wholeDocument = Form_->Value("WholeDocRadBtn") != 0;
  return true;
}

void TFindReplaceForm::FocusBox(bool replaceBox) {
  if (!Form_->IsOpen()) return;
  Form_->FocusControl(replaceBox ? "ReplaceCmbBx" : "FindCmbBx");
}

void TFindReplaceForm::Show(int32_t page) {
  // The page is switched under Updating so that OnChange does not also lay out the window; the
  // calls below do that once, after the session has been read. An open window just changes page
  // and comes forward.
  Updating = true;
  Form_->SetValue("PageControl", page == FindPage::Replace ? 1 : 0);
  Updating = false;
  ReadSession();
  UpdateLayout(true);
  if (!Form_->IsOpen()) Form_->Open();
  Form_->Activate();
  Form_->FocusControl("FindCmbBx");
  // Find what is selected whole, so typing replaces it.
  Form_->SelectAllText("FindCmbBx");
  RequestUIUpdate();
}

// The form is closed but not destroyed; Show can open it again.
void TFindReplaceForm::Hide() {
  if (Form_->IsOpen()) Form_->EndModal(platform::FormResult::Cancel);
}

// Going to Less really discards both formats, so a later return to More starts without any. The
// session is read back because the format check boxes must follow, and the panel is refreshed
// because it shares the same state.
void TFindReplaceForm::ToggleMore() {
  TFindSession& s = FindSession();
  s.More = !s.More;
  if (!s.More) {
    // Back in the Less state no format is used.
    s.FindFormatOn = s.ReplaceFormatOn = false;
    ClearFindFormat(s.FindFormat);
    ClearFindFormat(s.ReplaceFormat);
  }
  ReadSession();
  UpdateLayout(true);
  if (TFindPanel* panel = FindPanelIfMade()) panel->Refresh();
  RequestUIUpdate();
}

void TFindReplaceForm::OnClick(const std::string& name) {
  if (Updating) return;
  // While a search is under way, clicks are ignored, so that no second action starts on the same
  // session.
  if (FindSession().Busy) return;
  if (name == "FindNextBtn" || name == "FindAllBtn" || name == "RplcBtn" || name == "RplcAllBtn") {
    RunAction(name);
  } else if (name == "MoreLessBtn") {
    ToggleMore();
  } else if (name == "FindSymBtn" || name == "ReplaceSymBtn") {
    ShowSpecialSymbolMenu(name == "ReplaceSymBtn");
  } else {
    // Names that match no format button fall through without effect. Close is one of them: it ends
    // the form through its modal result.
    for (const TFormatButton* side : {kFindFormatButtons, kReplaceFormatButtons})
      for (int i = 0; i < 4; ++i)
        if (name == side[i].Name) {
          ExecuteCommand(side[i].Command);
          // The command may have changed the session's format, so the controls and hints are
          // brought up to date afterwards.
          ReadSession();
          UpdateLayout(false);
        }
  }
}

void TFindReplaceForm::OnChange(const std::string& name) {
  if (Updating) return;
  TFindSession& s = FindSession();
  if (name == "FindCmbBx" || name == "ReplaceCmbBx") {
    const std::string text = Form_->Text(name);
    // A tab that gets into the box, by pasting for instance, is shown as ^t. Updating covers the
    // rewrite, which would otherwise enter this handler again.
    if (text.find('\t') != std::string::npos) {
      Updating = true;
      Form_->SetText(name, TabsToCaretCodes(text));
      Updating = false;
    }
    WriteTexts();
    // A new Find what makes the listed matches stale; a new replacement text does not change what
    // matches.
    if (name == "FindCmbBx") ClearAllFindHighlights();
  } else if (name == "PageControl") {
    UpdateLayout(true);
  } else if (name == "FindFmtChkBx" || name == "RplcFmtChkBx") {
    const bool on = Form_->Value(name) != 0;
    TFindFormat& format = name == "FindFmtChkBx" ? s.FindFormat : s.ReplaceFormat;
    (name == "FindFmtChkBx" ? s.FindFormatOn : s.ReplaceFormatOn) = on;
    // Unchecking the box drops the format itself, not just its use.
    if (!on) ClearFindFormat(format);
    UpdateLayout(true);
    ClearAllFindHighlights();
  } else if (name == "MatchChkBx" || name == "WholeWordsChkBx" || name == "WildcardChkBx") {
    const uint8_t bit = name == "MatchChkBx" ? FindOption::ExactMatch
                        : name == "WholeWordsChkBx" ? FindOption::WholeWords : FindOption::Wildcards;
    // The complement is computed as an int, hence the cast back to a byte. For example, clearing
    // bit 4 in options 6 gives 6 & 251 = 2.
    if (Form_->Value(name)) s.Options |= bit;
    else s.Options &= static_cast<uint8_t>(~bit);
    // Read back because Whole words depends on the wildcard option for both its mark and its
    // enabled state.
    ReadSession();
    if (name == "WildcardChkBx") UpdateLayout(false);
    ClearAllFindHighlights();
  } else if (name == "DirectionCmbBx") {
    if (Form_->Value(name) == 0) s.Options |= FindOption::Backward;
    else s.Options &= static_cast<uint8_t>(~FindOption::Backward);
  }
  // The panel shows the same session, so it follows the changes made here.
  if (TFindPanel* panel = FindPanelIfMade()) panel->Refresh();
  RequestUIUpdate();
}

void TFindReplaceForm::RunAction(const std::string& button) {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  // The engine works from the session, so text still in the boxes has to be stored before any of
  // the searches below.
  WriteTexts();
  TFindSession& s = FindSession();
  if (button == "FindNextBtn") {
    FindNext(s, *doc);
  } else if (button == "RplcBtn") {
    ReplaceCurrent(s, *doc, false);
  } else {
    // The window steps aside while every occurrence is visited; after Find & Select All it
    // stays hidden so the selection shows.
    const bool replace = button == "RplcAllBtn";
    Hide();
    // The keyboard goes back to the document, where Esc reaches the search.
    HandKeyboardToDocument(*doc);
    int32_t count = 0;
    FindOrReplaceAll(s, *doc, replace, false, count);
    // Replace All brings the window back on the page it was on; Show also reads the session again.
    if (replace) Show(Page());
  }
  ReadSession();
  UpdateScopeLabel();
  if (Form_->IsOpen()) Form_->FocusControl("FindCmbBx");
}

void TFindReplaceForm::ShowSpecialSymbolMenu(bool replaceBox) {
  std::vector<platform::TMenuItem> items;
  const auto& table = CaretCodeTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!CaretRowAllowed(table[i], replaceBox)) continue;
    platform::TMenuItem item;
    // The command number is the table row plus one, which leaves 0 for a menu closed without a
    // choice. Skipped rows keep their numbers: if row 1 is not allowed, the items are 1 and 3, and
    // choosing 3 leads back to row 2.
    item.Command = static_cast<int32_t>(i) + 1;
    item.Caption = std::string(table[i].Caption);
    items.push_back(item);
  }
  const TRect button = Form_->ControlScreenBounds(replaceBox ? "ReplaceSymBtn" : "FindSymBtn");
  const int32_t chosen = platform::TrackPopupMenu(items, {button.Left, button.Bottom}, GetHostWindow());
  if (chosen <= 0) return;
  const char16_t letter = table[static_cast<std::size_t>(chosen - 1)].Letter;
  const std::string box = replaceBox ? "ReplaceCmbBx" : "FindCmbBx";
  Form_->FocusControl(box);
  // A row with the letter t puts ^t into the box. The texts are then stored straight away.
  Form_->InsertText(box, "^" + platform::Utf16ToUtf8(String(1, letter)));
  WriteTexts();
}

// Makes the window on first use. The reference holds until FreeFindReplaceWindow is called.
TFindReplaceForm& FindReplaceWindow() {
  std::unique_ptr<TFindReplaceForm>& window = WindowSlot();
  if (!window) window = std::make_unique<TFindReplaceForm>();
  return *window;
}

// Does not make the window: null before its first use and after it has been freed, so callers must
// test it.
TFindReplaceForm* FindReplaceWindowIfMade() { return WindowSlot().get(); }

void FreeFindReplaceWindow() { WindowSlot().reset(); }

void ShowFindReplace(int32_t page) {
  TFindSession& s = FindSession();
  TDoc* doc = GetCommandTargetDoc();
  // The text goes into the session before the window or the panel is shown, so both open with it.
  // With shapes selected, or when TextAtCursor finds nothing, the last Find what stays.
  if (doc && (EditOptions().Flags & kEditFlagFindWordAtCursor) && doc->SelectedShapes.empty()) {
    const String text = TextAtCursor(s, *doc);
    if (!text.empty()) s.FindText = text;
  }
  if (ShowFindPanelInstead()) {
    // The window gives way to the panel so that the two are not open side by side.
    if (TFindReplaceForm* window = FindReplaceWindowIfMade()) window->Hide();
    ShowFindPanel(page == FindPage::Replace);
    return;
  }
  FindReplaceWindow().Show(page);
}

void RunSearchCommand(int32_t kind) {
  TFindSession& s = FindSession();
  TDoc* doc = GetCommandTargetDoc();
  const bool panelShown = FindPanelShown();
  // Replacing runs directly once a replace has been run, or while the panel is shown in its More
  // state; otherwise the user is first shown where to enter the texts.
  const bool replaceReady = s.ReplaceRan || (panelShown && s.More);
  // Kind 0 finds the next match, 1 replaces the current one, 3 replaces all, and 2 repeats the
  // last action. The repeat is turned into one of the others first; if the last action was no
  // replace, it becomes find next.
  if (kind == 2) {
    switch (s.LastAction) {
      case FindAction::Replace: kind = 1; break;
      case FindAction::ReplaceAll: kind = 3; break;
      default: kind = 0; break;
    }
  }
  // A visible window may hold newer texts than the session, and a command started from elsewhere
  // must use them.
  if (TFindReplaceForm* window = FindReplaceWindowIfMade(); window && window->Visible()) window->WriteTexts();
  if (kind == 0) {
    // Before any search has run there is nothing to continue, so the command opens the search tool
    // instead of searching.
    if (!(panelShown || s.FindRan)) {
      ShowFindReplace(FindPage::Find);
      return;
    }
    if (doc) FindNext(s, *doc);
    return;
  }
  if (!replaceReady) {
    ShowFindReplace(FindPage::Replace);
    return;
  }
  // Tested only now, so the search tool can open even when there is no document.
  if (!doc) return;
  if (kind == 1) {
    ReplaceCurrent(s, *doc, false);
  } else {
    int32_t count = 0;
    FindOrReplaceAll(s, *doc, true, false, count);
  }
}

}  // namespace qlx
