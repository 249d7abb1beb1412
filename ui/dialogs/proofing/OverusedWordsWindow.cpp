/*
 * Runs the tool window that finds repeated words, counts word frequencies and finds overlong
 * sentences in the command target document. Clicks and changes arrive by control name in Clicked
 * and Changed, which pass them to the searches, list walks and editors. Options live in the shared
 * options holder and word lists in the per-language data, so both outlast the window. The
 * frequency list is rebuilt when the document's operations or the shaping flags have moved on, and
 * is merely sorted again when its order changes. Browsing can run the same searches without the
 * window.
 */
#include "ui/dialogs/proofing/OverusedWordsWindow.h"

#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/LanguageCodePages.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/operations/statistics/WordFrequency.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/colors/ControlTheme.h"
#include "ui/dialogs/proofing/FrequencyListBox.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/units/Scaling.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/CodePages.h"
#include "platform/FormControls.h"
#include "platform/PopupMenu.h"
#include "platform/Unicode.h"
#include "proofing/overused/OverusedWordsData.h"
#include "proofing/overused/OverusedWordsSearch.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/lists/StringListEditor.h"
#include "foundation/text/LangManager.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>
#include <optional>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr int32_t kOverusedWordsHelp = 20020;
// The menu tracker's result is compared with this id, so a menu dismissed without a choice must
// not yield the same number.
constexpr int32_t kSendToClipboardCommand = 1;

// The lists the Custom... and Words to Ignore... buttons edit, with their editor's texts.
struct TWordListEditor {
  const char* Button;
  const char* Caption;
  const char* Label;
  const char* HelpText;
  bool Pairs;  // exactly two words a line, else at least two
};
// EditWordList finds its row by the clicked button's name, so the order of the rows does not
// matter. The list being edited is not in the table: it is picked there, from Pairs first and then
// from the button name.
constexpr TWordListEditor kWordListEditors[] = {
    {"IgnoredBtn", "Words to ignore: %s", "Word to &ignore:",
     "Enter word pairs.\nSeparate words with a comma.\n\nExample: problem,problematic", true},
    {"InflectBtn", "Inflected forms: %s", "&Inflected forms:",
     "Enter sets of two or more words.\nSeparate words with a comma.\n\nExamples:\nclose,closing\nbad,worse,worst", false},
    {"HomophoneBtn", "Homophones: %s", "&Homophones:",
     "Enter sets of two or more words.\nSeparate words with a comma.\n\nExamples:\nI,eye\nallusion,elusion,illusion", false},
};

// The toggles over the list, small picture buttons that stay down while their option is on:
// the name, the caption shown only when the picture is missing, the hint, the flag it stands
// for and the command whose picture it carries.
struct TBarToggle {
  const char* Name;
  const char* Caption;
  const char* Hint;
  // The two sort buttons carry the same flag with opposite meanings, so code that treats a row as
  // a plain on/off switch has to leave them out.
  uint8_t Flag;
  int32_t PictureCommand;
};
// The order here is the order on screen from left to right, because Arrange places the rows
// backwards from the list's right edge.
constexpr TBarToggle kBarToggles[] = {
    {"SortAlphaBtn", "A-Z", "Sort in alphabetical order", OverusedFlag::Alphabetical, 1000000015},
    {"SortFreqBtn", "9-1", "Sort by frequency", OverusedFlag::Alphabetical, 1000000016},
    {"UnwantedTopBtn", "!", "Bring unwanted words to top", OverusedFlag::UnwantedOnTop, 1000000030},
    {"GroupBtn", "~", "Group inflected forms", OverusedFlag::GroupInflected, 1000000031},
    {"NumeralsBtn", "#", "Report numerals", OverusedFlag::Numerals, 1000000032},
    {"PhrasesBtn", "\"\"", "Report phrases", OverusedFlag::Phrases, 1000000033},
};

// The square a toggle takes: 22 design pixels, or the picture and a small border if larger.
int32_t OverusedToggleSize() { return std::max(ScaleDesignPixels(22), IconStripCellSize() + ScaleDesignPixels(6)); }
// A change in one of these flags alters which entries exist or how they are built, so the list
// must be made again. Alphabetical is left out because it changes the order alone, which sorting
// the present entries settles.
constexpr uint8_t kListShapingFlags =
    OverusedFlag::UnwantedOnTop | OverusedFlag::GroupInflected | OverusedFlag::Numerals | OverusedFlag::Phrases;

TOverusedWordsOptions& OverusedOptions() { return GetOptionsHolder().OverusedWords; }

// Returned by reference so that callers can fill or empty the slot. It holds null until the window
// is first shown and again after it is freed.
std::unique_ptr<TOverusedWordsForm>& OverusedWindowSlot() {
  static std::unique_ptr<TOverusedWordsForm> window;
  return window;
}

// Null when there is no dispatcher yet, so callers have to test the result.
TDocForm* FormOfDoc(TDoc& doc) { return GetDocDispatcher() ? GetDocDispatcher()->FormOf(doc) : nullptr; }

void LeaveHeaderFooterFor(TDoc& doc) {
  if (TDocForm* form = FormOfDoc(doc)) LeaveHeaderFooterEditing(*form);
}

// An empty text goes out with code 0 and any other text with code 2, the same two codes the
// frequency count uses around its progress message. Without a host nothing happens.
void ShowStatusMessage(const std::string& text) {
  if (TDocumentHost* host = GetDocumentHost()) host->SetStatusText(text.empty() ? 0 : 2, text);
}

// Selects the range and shows it: the caret visits its far end first, so the whole range
// scrolls into view, and then rests at `rest`.
void SelectAndShow(TDoc& doc, const std::vector<TDocRange>& ranges, const TDocPos& visit, const TDocPos& rest) {
  // The ranges must not be empty in practice: the first one replaces the selection and the others
  // are added to it. With three ranges, BeginAddSelectionRange runs once before the second, and
  // the second and third are both set with AddRange.
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const TDocRange& r = ranges[i];
    if (i == 1) BeginAddSelectionRange(doc);
    SetSelection(doc, r.Start.Par, r.Start.Offset, i == 0 ? 0 : SelectFlag::AddRange, r.End.Offset, r.End.Par);
  }
  // Each caret position needs its own refresh, since it is the refresh that brings the caret's
  // place into view. Setting both positions before one refresh would lose the first visit.
  doc.Caret = visit;
  RefreshFormAfterCommand(doc);
  doc.Caret = rest;
  RefreshFormAfterCommand(doc);
}

// Returns true when a pair was found and selected. A browse run stays silent on failure, while a
// button click gets a message. Distance and flags come from the options, so the window must store
// its edit field there before calling this.
bool RunRepetitionSearch(TDoc& doc, bool forward, bool fromBrowse) {
  LeaveHeaderFooterFor(doc);
  TSelectionState& state = SelectionStateOf(doc);
  TRepetitionSearch search;
  search.Forward = forward;
  search.MinDistance = OverusedOptions().MinDistance;
  search.Flags = OverusedOptions().Flags;
  search.From = doc.Caret;
  // After a hit the caret rests at the end of the pair's first word. A backward search from there
  // could meet the same pair again, so it begins at the start of the first selected range instead
  // and tells the search that a pair is selected.
  if (!forward && state.FoundOccurrence && !IsEmpty(&doc.Selection())) {
    search.From = doc.Selection().GetRange(0).Start;
    search.FromSelectedPair = true;
  }
  const std::optional<TRepetition> found = FindRepetition(doc, search);
  if (!found) {
    if (!fromBrowse) ShowInformation("No word repetitions.");
    return false;
  }
  // The view visits the end of the second word and the caret then settles at the end of the first.
  // The next forward search starts from that caret, so the second word of this pair can still be
  // the first word of another.
  SelectAndShow(doc, {found->First, found->Second}, found->Second.End, found->First.End);
  // Set after the selection, which clears it: "Always Ignore" works on this pair.
  state.FoundOccurrence = true;
  RequestUIUpdate();
  // The window may be missing when the search comes from browsing. When it exists, its Always
  // Ignore button depends on the mark just set and has to be looked at again.
  if (TOverusedWordsForm* window = OverusedWordsWindow()) window->RefreshControls();
  return true;
}

// Returns true when a sentence was found, selected and its word count put in the status bar. As
// with repetitions, a browse run that finds nothing shows no message.
bool RunSentenceSearch(TDoc& doc, bool forward, bool fromBrowse) {
  LeaveHeaderFooterFor(doc);
  const bool selection = !IsEmpty(&doc.Selection());
  // A hit leaves its sentence selected, so the next search starts from the start of that
  // selection. The search is also told whether there was a selection, since the position alone
  // would not show it.
  const TDocPos from = selection ? doc.Selection().GetRange(0).Start : doc.Caret;
  const std::optional<TOverlongSentence> found =
      FindOverlongSentence(doc, from, forward, selection, OverusedOptions().SentSize);
  if (!found) {
    if (!fromBrowse) ShowInformation("No overlong sentences.");
    return false;
  }
  SelectAndShow(doc, {found->Range}, found->Range.End, found->Range.Start);
  ShowStatusMessage("Words in sentence: " + std::to_string(found->Words));
  return true;
}

// A custom list's line: no comma at its end, no empty word, two words for a pair to ignore
// and at least two for a group.
bool IsWordListLineValid(const String& line, bool pairs) {
  // The dialog calls this on a typed line before accepting it. "problem,problematic" passes for
  // both kinds, "bad,worse,worst" passes for a group but not for a pair, and "bad,,worst" fails on
  // the blank item in the middle.
  if (line.empty() || line.back() == u',') return false;
  std::size_t items = 0, start = 0;
  while (true) {
    const std::size_t comma = line.find(u',', start);
    // With no comma left, the rest of the line is the last item; npos as the length takes
    // everything up to the end.
    const String item = line.substr(start, comma == String::npos ? String::npos : comma - start);
    if (item.find_first_not_of(u' ') == String::npos) return false;
    ++items;
    if (comma == String::npos) break;
    start = comma + 1;
  }
  return pairs ? items == 2 : items >= 2;
}

// The line as stored: trimmed, no blanks around its commas, no empty words; empty when fewer
// than two words remain.
std::string NormalizedWordListLine(const String& line, int codePage) {
  // This pass is more lenient than the entry check: " close , closing " becomes "close,closing",
  // and an empty item between two commas is dropped instead of spoiling the line.
  std::vector<String> words;
  std::size_t start = 0;
  // The comparison includes the line's length so that the last word is handled too: a missing
  // comma is taken to stand at the end, and start then moves one past it, which ends the loop. An
  // empty line makes one pass and adds no word.
  while (start <= line.size()) {
    std::size_t comma = line.find(u',', start);
    if (comma == String::npos) comma = line.size();
    String word = line.substr(start, comma - start);
    const std::size_t first = word.find_first_not_of(u' '), last = word.find_last_not_of(u' ');
    if (first != String::npos) words.push_back(word.substr(first, last - first + 1));
    start = comma + 1;
  }
  if (words.size() < 2) return {};
  std::string out;
  for (const String& word : words) {
    // Words are split as UTF-16 and encoded one at a time, so the separating comma is added as a
    // plain byte after encoding.
    const Bytes bytes = platform::EncodeCodePage(codePage, word);
    if (!out.empty()) out += ',';
    out.append(bytes.begin(), bytes.end());
  }
  return out;
}

// The language of the selected repetition, else the one typing would use.
int32_t OverusedListLanguage(TDoc& doc) {
  // The first range decides when a found pair is selected. In the other case the insertion format
  // is used, so the custom lists opened with nothing found belong to the language of the text
  // about to be typed.
  if (SelectionStateOf(doc).FoundOccurrence && !IsEmpty(&doc.Selection()))
    return static_cast<int32_t>(GetCharFormatAtPos(doc, doc.Selection().GetRange(0).Start)[TCharProp::Language]);
  return static_cast<int32_t>(SelectionStateOf(doc).Insertion.Format[TCharProp::Language]);
}

// Replaces the first "%s" alone, and a caption without one comes back unchanged. The name is
// inserted as UTF-8 to match the caption's narrow string.
std::string WithLanguageName(const char* caption, int32_t language) {
  std::string text = caption;
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, platform::Utf16ToUtf8(GetLanguageName(language)));
  return text;
}

// Keeps one output line for each input line, in the same order. The code page must be the one the
// lines were encoded with, which callers take from the list's language.
std::vector<String> DecodedLines(const std::vector<std::string>& lines, int codePage) {
  std::vector<String> out;
  for (const std::string& line : lines) out.push_back(platform::DecodeCodePage(codePage, line));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------- the window

TOverusedWordsForm::TOverusedWordsForm() {
  platform::TFormSpec spec;
  spec.Name = "OverusedWordsForm";
  spec.Caption = "Overused Words";
  spec.Buttons = 0;
  spec.HelpContext = kOverusedWordsHelp;
  // Controls are collected in the spec first, since the form is created from the finished spec
  // further down. A control added to the spec after that point would not reach the form.
  auto add = [&spec](platform::TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  auto on = [&add](const char* page, const char* name, TControlKind kind, const char* caption) {
    add({.Name = name, .Kind = kind, .Caption = caption, .Parent = page});
  };
  add({.Name = "PgCtrl", .Kind = TControlKind::PageControl});
  add({.Name = "TooCloseTabSheet", .Kind = TControlKind::Page, .Caption = " Repetitions ", .Parent = "PgCtrl"});
  on("TooCloseTabSheet", "OptionsLbl", TControlKind::Label, "Options");
  on("TooCloseTabSheet", "InflectChkBx", TControlKind::CheckBox, "Report in&flected forms");
  on("TooCloseTabSheet", "InflectBtn", TControlKind::Button, "&Custom...");
  on("TooCloseTabSheet", "HomophoneChkBx", TControlKind::CheckBox, "Report &homophones");
  on("TooCloseTabSheet", "HomophoneBtn", TControlKind::Button, "C&ustom...");
  on("TooCloseTabSheet", "MinDistLbl", TControlKind::Label, "Ign&ore repetitions\nseparated by at least");
  // These limits are repeated in the clamp of the stored option below and in the range
  // FindRepetition passes to ReadDistance, so a new limit has to be entered in all three places.
  // The sentence size field has the same three.
  add({.Name = "MinDistUpDnEdt", .Kind = TControlKind::NumericEdit, .Parent = "TooCloseTabSheet", .Min = 1, .Max = 500});
  on("TooCloseTabSheet", "MinDistWordsLbl", TControlKind::Label, "words");
  on("TooCloseTabSheet", "PrevBtn", TControlKind::Button, "&Previous");
  add({.Name = "NextBtn", .Kind = TControlKind::Button, .Caption = "&Next", .Parent = "TooCloseTabSheet", .Default = true});
  on("TooCloseTabSheet", "IgnoreBtn", TControlKind::Button, "Always &Ignore");
  on("TooCloseTabSheet", "IgnoredBtn", TControlKind::Button, "Words to I&gnore...");

  add({.Name = "StatsTabSheet", .Kind = TControlKind::Page, .Caption = " Frequencies ", .Parent = "PgCtrl"});
  on("StatsTabSheet", "WordsLbl", TControlKind::Label, "&Words && phrases:");
  for (const TBarToggle& toggle : kBarToggles)
    add({.Name = toggle.Name, .Kind = TControlKind::Button, .Caption = toggle.Caption, .Parent = "StatsTabSheet", .Toggle = true});
  on("StatsTabSheet", "WordLstBx", TControlKind::Custom, "");
  on("StatsTabSheet", "AbortedLbl", TControlKind::Label, "Operation aborted by user.");
  on("StatsTabSheet", "ResumeBtn", TControlKind::Button, "Resume");
  on("StatsTabSheet", "PrevOccurBtn", TControlKind::Button, "&Previous Occurence");
  on("StatsTabSheet", "NextOccurBtn", TControlKind::Button, "&Next Occurence");
  on("StatsTabSheet", "SelAllBtn", TControlKind::Button, "Select &All Occurences");
  on("StatsTabSheet", "UnwantedBtn", TControlKind::Button, "&Unwanted Words && Phrases...");
  on("StatsTabSheet", "AddToUnwantedBtn", TControlKind::Button, "+");
  on("StatsTabSheet", "RmvFromUnwantedBtn", TControlKind::Button, "\xE2\x80\x93");

  add({.Name = "SentTabSheet", .Kind = TControlKind::Page, .Caption = "Overlong Sentences", .Parent = "PgCtrl"});
  on("SentTabSheet", "SentOptionsLbl", TControlKind::Label, "Options");
  on("SentTabSheet", "SentSizeLbl", TControlKind::Label, "&Sentences of at least");
  add({.Name = "SentSizeEdt", .Kind = TControlKind::NumericEdit, .Parent = "SentTabSheet", .Min = 2, .Max = 500});
  on("SentTabSheet", "SentWordsLbl", TControlKind::Label, "words are overlong");
  on("SentTabSheet", "SentPrevBtn", TControlKind::Button, "&Previous");
  add({.Name = "SentNextBtn", .Kind = TControlKind::Button, .Caption = "&Next", .Parent = "SentTabSheet", .Default = true});
  add({.Name = "L", .Kind = TControlKind::Button, .Caption = "Close", .ModalResult = platform::FormResult::Cancel});

  // From here on the form exists and its controls can be addressed by name; the list box, hints,
  // pictures and handlers below depend on that.
  Form_ = std::make_unique<platform::TForm>(spec, GetHostWindow());
  platform::TForm& f = *Form_;
  List = std::make_unique<TFrequencyListBox>(Entries_);
  List->Attach(f, "WordLstBx");
  f.SetContextMenu("WordLstBx", true);
  f.OnContextMenu = [this](const std::string& name, TPoint at) {
    if (name != "WordLstBx") return;
    platform::TMenuItem item;
    item.Command = kSendToClipboardCommand;
    item.Caption = "Send to &Clipboard";
    if (platform::TrackPopupMenu({item}, at) == kSendToClipboardCommand) SendListToClipboard();
  };
  // The check boxes have just two states, which is what Changed relies on when it reads a value of
  // 1 as on and anything else as off.
  f.SetAllowGrey("InflectChkBx", false);
  for (const TBarToggle& toggle : kBarToggles) {
    f.SetHint(toggle.Name, toggle.Hint);
    platform::TSurface picture;
    // The pictures go on before Arrange runs, because Arrange asks the toolkit for each toggle's
    // preferred size and a button with a picture may need more room.
    if (PaintCommandPicture(picture, toggle.PictureCommand)) f.SetButtonPicture(toggle.Name, picture);
  }
  f.SetHint("AddToUnwantedBtn", "Add highlighted item to Unwanted Words & Phrases");
  f.SetHint("RmvFromUnwantedBtn", "Remove highlighted item from Unwanted Words & Phrases");
  // A stored option outside the field's range is brought inside it for display; a stored 0 shows
  // as 1 and 900 shows as 500. The option itself changes when a search next reads the field. The
  // values are set before OnChange is connected.
  f.SetValue("MinDistUpDnEdt", std::clamp(OverusedOptions().MinDistance, 1, 500));
  f.SetValue("SentSizeEdt", std::clamp(OverusedOptions().SentSize, 2, 500));
  f.OnClick = [this](const std::string& name) { Clicked(name); };
  f.OnChange = [this](const std::string& name) { Changed(name); };
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "WordLstBx") SelectAllOccurrences();
  };
  // The document may have been edited while another window was active. When nothing relevant has
  // changed, the refresh returns after comparing a few numbers, so calling it on each activation
  // costs little.
  f.OnActivate = [this] { RefreshFrequencies(); };
  Arrange();
  RefreshControls();
}

TOverusedWordsForm::~TOverusedWordsForm() = default;

// Measures the controls at the present font and scale and places them page by page, then sizes the
// tabs and the window around the largest page. Positions on a page are relative to that page, so
// the same margin starts each of them.
void TOverusedWordsForm::Arrange() {
  platform::TForm& f = *Form_;
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t buttonHeight = layout.ButtonHeight();

  // Repetitions: the options at the left, the buttons in a column at the right.
  const int32_t repButtons = layout.ButtonWidth({"PrevBtn", "NextBtn", "IgnoreBtn", "IgnoredBtn"});
  const int32_t customWidth = layout.ButtonWidth({"InflectBtn", "HomophoneBtn"});
  const int32_t checkWidth = layout.WidestOf({"InflectChkBx", "HomophoneChkBx"});
  int32_t y = m;
  y = layout.Place("OptionsLbl", m, y, layout.Width("OptionsLbl")).Bottom + gap;
  const int32_t optionsWidth = checkWidth + gap + customWidth;
  for (auto [check, button] : {std::pair{"InflectChkBx", "InflectBtn"}, std::pair{"HomophoneChkBx", "HomophoneBtn"}}) {
    // The button sets the row's height and the check box is centred in it: with a button 26 high
    // and a box 18 high, the box starts 4 below the row's top.
    layout.Place(check, m, y + (buttonHeight - layout.Height(check)) / 2, checkWidth);
    y = layout.Place(button, m + checkWidth + gap, y, customWidth, buttonHeight).Bottom + gap;
  }
  const TRect distLabel = layout.Place("MinDistLbl", m, y, layout.Width("MinDistLbl"));
  const int32_t editWidth = ScaleDesignPixels(52);
  // The label has two lines, so the field is aligned with its bottom. The field then stands beside
  // "separated by at least" and the sentence reads on through "words".
  const int32_t editTop = distLabel.Bottom - layout.EditHeight();
  layout.Place("MinDistUpDnEdt", distLabel.Right + gap, editTop, editWidth, layout.EditHeight());
  layout.Place("MinDistWordsLbl", distLabel.Right + 2 * gap + editWidth,
               editTop + (layout.EditHeight() - layout.Height("MinDistWordsLbl")) / 2, layout.Width("MinDistWordsLbl"));
  // The button column clears the wider of two rows: the check boxes with their Custom buttons, or
  // the distance label with its field and the word after it.
  const int32_t repLeft =
      std::max(m + optionsWidth, distLabel.Right + 3 * gap + editWidth + layout.Width("MinDistWordsLbl")) + 2 * gap;
  int32_t by = m;
  for (const char* name : {"PrevBtn", "NextBtn", "IgnoreBtn", "IgnoredBtn"})
    by = layout.Place(name, repLeft, by, repButtons, buttonHeight).Bottom + gap;
  const int32_t repWidth = repLeft + repButtons + m;

  // Frequencies: the toggles over the list's right end, the list, the buttons at the right.
  const int32_t occurButtons = layout.ButtonWidth({"PrevOccurBtn", "NextOccurBtn", "SelAllBtn", "UnwantedBtn"});
  // The list is at least as wide as the toggles that end at its right edge.
  // A picture button needs room for its frame around the picture, as the toolkit measures it.
  int32_t toggleSize = OverusedToggleSize();
  // One size serves all toggles, the largest that any of them asks for in either direction, so
  // they stay square and evenly spaced.
  for (const TBarToggle& toggle : kBarToggles) {
    const TSize needed = Form_->PreferredSize(toggle.Name);
    toggleSize = std::max({toggleSize, needed.Width, needed.Height});
  }
  // There is one gap fewer than there are toggles. With six toggles of 40 and a gap of 6 the row
  // takes 6 * 46 - 6 = 270, which then widens a list that would otherwise be 230.
  const int32_t togglesWidth = static_cast<int32_t>(std::size(kBarToggles)) * (toggleSize + gap) - gap;
  const int32_t listWidth = std::max(ScaleDesignPixels(230), togglesWidth);
  const int32_t listHeight = ScaleDesignPixels(190);
  // The label stands on its own row; the toggles end at the list's right edge on the next.
  const int32_t toggleTop = layout.Place("WordsLbl", m, m, layout.Width("WordsLbl")).Bottom + layout.LabelGap();
  int32_t toggleRight = m + listWidth;
  int32_t toggleBottom = toggleTop;
  // Places the last toggle first, flush with the list's right edge, and steps left. With a right
  // edge at 240, size 30 and gap 6, the last one covers 210 to 240 and the one before it 174 to
  // 204.
  for (auto it = std::rbegin(kBarToggles); it != std::rend(kBarToggles); ++it) {
    toggleBottom = std::max(toggleBottom, layout.Place(it->Name, toggleRight - toggleSize, toggleTop, toggleSize, toggleSize).Bottom);
    toggleRight -= toggleSize + gap;
  }
  const int32_t listTop = toggleBottom + layout.LabelGap();
  layout.Place("WordLstBx", m, listTop, listWidth, listHeight);
  // The message and its button lie over the list's own area. They can share it because
  // RefreshControls shows either them or the list, depending on Aborted_.
  layout.Place("AbortedLbl", m + gap, listTop + gap, listWidth - 2 * gap);
  layout.Place("ResumeBtn", m + gap, listTop + 2 * gap + layout.Height("AbortedLbl"), layout.ButtonWidth({"ResumeBtn"}),
               buttonHeight);
  const int32_t occurLeft = m + listWidth + 2 * gap;
  by = listTop;
  for (const char* name : {"PrevOccurBtn", "NextOccurBtn", "SelAllBtn", "UnwantedBtn"})
    by = layout.Place(name, occurLeft, by, occurButtons, buttonHeight).Bottom + gap;
  const int32_t small = std::max(buttonHeight, layout.Width("AddToUnwantedBtn"));
  layout.Place("AddToUnwantedBtn", occurLeft, by, small, buttonHeight);
  layout.Place("RmvFromUnwantedBtn", occurLeft + small + gap, by, small, buttonHeight);
  const int32_t statsWidth = occurLeft + occurButtons + m;
  const int32_t statsHeight = listTop + listHeight + m;

  // Overlong sentences.
  y = layout.Place("SentOptionsLbl", m, m, layout.Width("SentOptionsLbl")).Bottom + gap;
  const TRect sentLabel = layout.Place("SentSizeLbl", m, y + (layout.EditHeight() - layout.Height("SentSizeLbl")) / 2,
                                       layout.Width("SentSizeLbl"));
  layout.Place("SentSizeEdt", sentLabel.Right + gap, y, editWidth, layout.EditHeight());
  layout.Place("SentWordsLbl", sentLabel.Right + 2 * gap + editWidth, sentLabel.Top, layout.Width("SentWordsLbl"));
  const int32_t sentButtons = layout.ButtonWidth({"SentPrevBtn", "SentNextBtn"});
  // Four gaps are spent here: one on each side of the field, and two between the words after it
  // and the button column.
  const int32_t sentLeft = sentLabel.Right + 4 * gap + editWidth + layout.Width("SentWordsLbl");
  by = layout.Place("SentPrevBtn", sentLeft, m, sentButtons, buttonHeight).Bottom + gap;
  layout.Place("SentNextBtn", sentLeft, by, sentButtons, buttonHeight);

  // The pages share the widest and tallest content; the tabs take their own height above it.
  const int32_t pageWidth = std::max({repWidth, statsWidth, sentLeft + sentButtons + m});
  const int32_t pageHeight = std::max({statsHeight, by + buttonHeight + m});
  const int32_t tabs = layout.ButtonHeight() + gap;
  // The 4 added to the page size also enters the close button's position and the client size
  // below, so those lines must change together.
  layout.Place("PgCtrl", m, m, pageWidth + 4, pageHeight + tabs + 4);
  const int32_t closeWidth = layout.ButtonWidth({"L"});
  const int32_t closeTop = m + pageHeight + tabs + 4 + gap;
  layout.Place("L", m + pageWidth + 4 - closeWidth, closeTop, closeWidth, buttonHeight);
  f.SetClientSize({2 * m + pageWidth + 4, closeTop + buttonHeight + m});
}

// Brings the controls in line with the options, the target document and the selected entry. It
// changes none of these, so it can be called after any action, and most handlers end with it.
void TOverusedWordsForm::RefreshControls() {
  platform::TForm& f = *Form_;
  const uint8_t flags = OverusedOptions().Flags;
  TDoc* doc = GetCommandTargetDoc();
  // Setting a value may report a change, and Changed would then write to the options while they
  // are being shown. The mark makes it return at once.
  Updating = true;
  f.SetValue("InflectChkBx", (flags & OverusedFlag::InflectedForms) ? 1 : 0);
  f.SetValue("HomophoneChkBx", (flags & OverusedFlag::Homophones) ? 1 : 0);
  f.SetValue("SortAlphaBtn", (flags & OverusedFlag::Alphabetical) ? 1 : 0);
  // The frequency button is the exact opposite of the alphabetical one, so one of the two is down
  // at any time. The loop below skips both rows, as it would otherwise press them together.
  f.SetValue("SortFreqBtn", (flags & OverusedFlag::Alphabetical) ? 0 : 1);
  for (const TBarToggle& toggle : kBarToggles)
    if (toggle.Flag != OverusedFlag::Alphabetical) f.SetValue(toggle.Name, (flags & toggle.Flag) ? 1 : 0);
  Updating = false;
  f.SetEnabled("InflectBtn", (flags & OverusedFlag::InflectedForms) != 0);
  f.SetEnabled("HomophoneBtn", (flags & OverusedFlag::Homophones) != 0);
  for (const char* name : {"PrevBtn", "NextBtn", "SentPrevBtn", "SentNextBtn"}) f.SetEnabled(name, doc != nullptr);
  // Needs a pair left by the repetition search and still selected as two ranges.
  // IgnoreSelectedPair tests the same conditions again before it acts.
  f.SetEnabled("IgnoreBtn", doc && SelectionStateOf(*doc).FoundOccurrence && doc->Selection().GetCount() == 2);
  f.SetVisible("AbortedLbl", Aborted_);
  f.SetVisible("ResumeBtn", Aborted_);
  f.SetVisible("WordLstBx", !Aborted_);
  // After an aborted count there is no entry to act on, which also disables the occurrence and
  // unwanted buttons further down.
  const TFrequencyEntry* entry = Aborted_ ? nullptr : SelectedEntry();
  const bool hasEntries = !Aborted_ && !Entries_.empty() && doc;
  for (const char* name : {"PrevOccurBtn", "NextOccurBtn", "SelAllBtn"}) f.SetEnabled(name, hasEntries && entry);
  // Unwanted words are kept by language, and the document's predominant language decides which
  // list applies. Adding is offered for an item not in that list and removing for one that is, so
  // at most one of the two buttons is enabled.
  const bool unwanted = entry && doc && IsUnwantedItem(entry->Text, GetPredominantLanguage(*doc));
  f.SetEnabled("AddToUnwantedBtn", entry && !unwanted);
  f.SetEnabled("RmvFromUnwantedBtn", entry && unwanted);
}

const TFrequencyEntry* TOverusedWordsForm::SelectedEntry() const {
  // Returns null when no row is chosen or the index lies past the entries. The pointer goes into
  // Entries_, so it must not be used after the entries are sorted, rebuilt or cleared.
  const int32_t index = List->List().ItemIndex();
  return index >= 0 && static_cast<std::size_t>(index) < Entries_.size() ? &Entries_[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

// Shows the entries in their present order and reselects the one holding keepText. If the text is
// empty or no longer found, the first row is chosen, or none when the list is empty.
void TOverusedWordsForm::FillList(const String& keepText) {
  std::vector<TListItem> items;
  for (const TFrequencyEntry& entry : Entries_) items.push_back({entry.Text, 0});
  // Both are read before the items are replaced, as they describe the old list. With the old top
  // at 8 and the old row at 12 the distance is 4: a new row 30 gives a top of 26, and a new row 2
  // would give -2, which is raised to 0.
  const int32_t oldTop = List->List().TopIndex(), oldIndex = List->List().ItemIndex();
  List->HideRowHint();
  List->List().SetItems(std::move(items));
  int32_t chosen = Entries_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < Entries_.size() && !keepText.empty(); ++i) {
    // An entry can hold several words when inflected forms are grouped. Comparing against its
    // parts finds the kept word whether it now stands alone or inside a group.
    const std::vector<String> parts = FrequencyEntryParts(Entries_[i].Text);
    if (std::find(parts.begin(), parts.end(), keepText) != parts.end()) {
      chosen = static_cast<int32_t>(i);
      break;
    }
  }
  List->List().SetItemIndex(chosen);
  // The chosen line keeps its distance from the list's top where it can.
  if (chosen >= 0 && oldIndex >= 0) List->List().SetTopIndex(std::max(0, chosen - (oldIndex - oldTop)));
  List->Invalidate();
}

// Brings the list up to date with as little work as possible: nothing when it is current, a sort
// when only the order was changed, or a new count. With resortOnly and a list that is out of date,
// it still goes on to the full count.
void TOverusedWordsForm::RefreshFrequencies(bool resortOnly) {
  platform::TForm& f = *Form_;
  TDoc* doc = GetCommandTargetDoc();
  // Page 1 is the frequency page. On another page the count is put off until the user turns to it,
  // and after an abort it waits for Resume.
  if (f.Value("PgCtrl") != 1 || Aborted_ || !doc) {
    RefreshControls();
    return;
  }
  const uint8_t flags = OverusedOptions().Flags;
  const TWordFrequencies* cached = CachedWordFrequencies(*doc);
  // The same table pointer is not enough, since a table can be counted anew at the same address.
  // The operation number noted at filling time catches that, and comparing the last operation and
  // the next redo with the document catches edits, undo and redo made since the count.
  const bool current = cached && CachedDoc == static_cast<uint32_t>(doc->SerialNumber()) && CachedTable == cached &&
                       CachedOperation == cached->LastOperation &&
                       CachedFlags == (flags & kListShapingFlags) && cached->LastOperation == LastOperationId(*doc) &&
                       cached->NextRedo == NextRedoOperationId(*doc);
  if (current && !resortOnly) return;
  const TFrequencyEntry* selected = SelectedEntry();
  // Taken as a copy before sorting or rebuilding, which would leave the selected entry's pointer
  // aimed at something else. The first part is enough to find the entry again.
  const String keep = selected ? FrequencyEntryParts(selected->Text).front() : String();
  if (current && resortOnly) {
    SortFrequencyEntries(Entries_, flags);
    FillList(keep);
    RefreshControls();
    return;
  }
  PaginateToEnd(*doc);
  const TWordFrequencies* table = nullptr;
  {
    // The block limits the Escape watch to the count itself. The progress callback refers to the
    // watch, so the watch must live until the count returns, while the table pointer is declared
    // outside to survive the block.
    platform::TEscapeWatch escape;
    TWordFrequencyProgress progress;
    TDocumentHost* host = GetDocumentHost();
    if (host) host->SetStatusText(2, "Retrieving word frequencies... Press Esc to cancel.");
    progress.Cancelled = [&escape] { return escape.EscapePressed(); };
    table = ComputeWordFrequencies(*doc, progress);
    if (host) host->SetStatusText(0, "");
  }
  if (!table) {
    // No table means the user cancelled. The entries are dropped, and the null table makes the
    // cache test fail, so the next permitted refresh counts again. RefreshControls then puts the
    // message and Resume in the list's place.
    Aborted_ = true;
    Entries_.clear();
    List->HideRowHint();
    List->List().SetItems({});
    CachedTable = nullptr;
    CachedFlags = 0xFF;
    RefreshControls();
    return;
  }
  Entries_ = BuildFrequencyEntries(*table, flags);
  FillList(keep);
  // What the list was built from is noted only after it has been filled. The flags are masked, so
  // a later change of sort order does not count as a stale list.
  CachedDoc = static_cast<uint32_t>(doc->SerialNumber());
  CachedTable = table;
  CachedOperation = table->LastOperation;
  CachedFlags = flags & kListShapingFlags;
  RefreshControls();
}

// Stores the number and returns true if the field holds one to four digits within the limits.
// Otherwise value stays as it was and the field gets the focus. For limits 1 to 500, "500" is
// accepted, while "0", "-5", "12345" and an empty field are refused.
bool TOverusedWordsForm::ReadDistance(const char* edit, int32_t low, int32_t high, int32_t& value) {
  const std::string text = Form_->Text(edit);
  int32_t number = 0;
  bool ok = !text.empty() && text.size() <= 4;
  for (char c : text) ok = ok && c >= '0' && c <= '9';
  // The length test above keeps the text at 9999 or below, so the conversion cannot overflow; the
  // digit test keeps it from throwing on other characters.
  if (ok) number = std::stoi(text);
  if (!ok || number < low || number > high) {
    // Only an open window can show the user which field is wrong, so a closed one is opened before
    // the focus is set.
    if (!Form_->IsOpen()) Form_->Open();
    Form_->FocusControl(edit);
    return false;
  }
  value = number;
  return true;
}

bool TOverusedWordsForm::FindRepetition(bool forward, bool fromBrowse) {
  // The field is written straight into the options, where RunRepetitionSearch picks the distance
  // up. It therefore has to be read first, and a refused value stops the search.
  if (!ReadDistance("MinDistUpDnEdt", 1, 500, OverusedOptions().MinDistance)) return false;
  TDoc* doc = GetCommandTargetDoc();
  return doc && RunRepetitionSearch(*doc, forward, fromBrowse);
}

bool TOverusedWordsForm::FindSentence(bool forward, bool fromBrowse) {
  if (!ReadDistance("SentSizeEdt", 2, 500, OverusedOptions().SentSize)) return false;
  TDoc* doc = GetCommandTargetDoc();
  return doc && RunSentenceSearch(*doc, forward, fromBrowse);
}

// Steps from the caret to the next or previous occurrence and goes round at the ends. It relies on
// the occurrences being in document order. With starts at 5, 20 and 40 in one paragraph and the
// caret at 20, forward gives 40 and backward gives 5; forward from 40 returns to 5.
void TOverusedWordsForm::WalkOccurrence(bool forward) {
  TDoc* doc = GetCommandTargetDoc();
  const TFrequencyEntry* entry = SelectedEntry();
  if (!doc || !entry || entry->Occurrences.empty()) return;
  LeaveHeaderFooterFor(*doc);
  const TDocPos caret = doc->Caret;
  const auto& all = entry->Occurrences;
  auto placeOf = [](const TWordOccurrence& o) { return TDocPos{o.Par, o.Start}; };
  const TWordOccurrence* target = nullptr;
  if (forward) {
    // The comparison is strict because the caret rests at the start of the occurrence just shown.
    // Accepting an equal position would find that same occurrence on each click.
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& o) { return ComparePos(placeOf(o), caret) > 0; });
    target = it != all.end() ? &*it : &all.front();
  } else {
    const auto it = std::find_if(all.rbegin(), all.rend(), [&](const auto& o) { return ComparePos(placeOf(o), caret) < 0; });
    target = it != all.rend() ? &*it : &all.back();
  }
  const TDocRange range{placeOf(*target), TDocPos{target->Par, target->End}};
  SelectAndShow(*doc, {range}, range.End, range.Start);
  RefreshControls();
}

void TOverusedWordsForm::SelectAllOccurrences() {
  TDoc* doc = GetCommandTargetDoc();
  const TFrequencyEntry* entry = SelectedEntry();
  if (!doc || !entry || entry->Occurrences.empty()) return;
  LeaveHeaderFooterFor(*doc);
  std::vector<TDocRange> ranges;
  for (const TWordOccurrence& o : entry->Occurrences) ranges.push_back({{o.Par, o.Start}, {o.Par, o.End}});
  // The caret both visits and rests at the first occurrence, so the view ends there and not at the
  // last of what may be many ranges.
  const TDocPos first = ranges.front().Start;
  SelectAndShow(*doc, ranges, first, first);
  RefreshControls();
}

// Records the two selected words as a pair to ignore, in the language of the earlier word. The
// selection is cleared afterwards, so the pair just dealt with is no longer on offer.
void TOverusedWordsForm::IgnoreSelectedPair() {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc || !SelectionStateOf(*doc).FoundOccurrence || doc->Selection().GetCount() != 2) return;
  TDocRange a = doc->Selection().GetRange(0), b = doc->Selection().GetRange(1);
  // The ranges are put in document order, so the stored pair has the earlier word first whichever
  // range was selected first.
  if (ComparePos(b.Start, a.Start) < 0) std::swap(a, b);
  const int32_t language = static_cast<int32_t>(GetCharFormatAtPos(*doc, a.Start)[TCharProp::Language]);
  const int codePage = AnsiCodePageOfLanguage(static_cast<uint16_t>(language));
  const Bytes first = platform::EncodeCodePage(codePage, GetRangeText(*doc, a, 0));
  const Bytes second = platform::EncodeCodePage(codePage, GetRangeText(*doc, b, 0));
  TOverusedWords_LangData& data = GetOverusedWordsData(language);
  data.IgnoredPairs.push_back(std::string(first.begin(), first.end()) + "," + std::string(second.begin(), second.end()));
  // EditWordList also leaves this list sorted, so both ways of changing it keep the same order.
  std::sort(data.IgnoredPairs.begin(), data.IgnoredPairs.end());
  ClearSelection(*doc, 0);
  RefreshFormAfterCommand(*doc);
  RefreshControls();
}

void TOverusedWordsForm::AddRemoveUnwanted(bool add) {
  TDoc* doc = GetCommandTargetDoc();
  const TFrequencyEntry* entry = SelectedEntry();
  if (!doc || !entry) return;
  const int32_t language = GetPredominantLanguage(*doc);
  TOverusedWords_LangData& data = GetOverusedWordsData(language);
  const int codePage = AnsiCodePageOfLanguage(static_cast<uint16_t>(language));
  // A grouped entry is added or removed as a whole, one word at a time. Words equal after folding
  // are erased first in both cases, so adding an item already present replaces it instead of
  // doubling it.
  for (const String& part : FrequencyEntryParts(entry->Text)) {
    const Bytes bytes = platform::EncodeCodePage(codePage, part);
    const std::string word(bytes.begin(), bytes.end());
    const std::string folded = TWordGroupIndex::Fold(word);
    std::erase_if(data.UnwantedWords, [&](const std::string& w) { return TWordGroupIndex::Fold(w) == folded; });
    if (add) data.UnwantedWords.push_back(word);
  }
  std::sort(data.UnwantedWords.begin(), data.UnwantedWords.end());
  // The counts have not changed, so the marks are set on the existing entries and a sort is enough
  // to move them, which spares a new count. The marks must be set before that sort.
  for (TFrequencyEntry& e : Entries_) e.Unwanted = IsUnwantedItem(e.Text, language);
  RefreshFrequencies(true);
}

// Lets the user edit one of the three custom lists for the language of the found pair or of the
// insertion point. The dialog works on a decoded copy, and the stored lines are touched only after
// it was confirmed.
void TOverusedWordsForm::EditWordList(const std::string& button) {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  const int32_t language = OverusedListLanguage(*doc);
  const int codePage = AnsiCodePageOfLanguage(static_cast<uint16_t>(language));
  TOverusedWords_LangData& data = GetOverusedWordsData(language);
  for (const TWordListEditor& editor : kWordListEditors) {
    if (button != editor.Button) continue;
    // A reference into the language data, so clearing and refilling it below changes the stored
    // list itself.
    std::vector<std::string>& lines = editor.Pairs ? data.IgnoredPairs
                                      : button == "InflectBtn" ? data.CustomInflectionLines
                                                               : data.CustomHomophoneLines;
    std::vector<String> edited = DecodedLines(lines, codePage);
    TStrListEditRequest request;
    request.List = &edited;
    request.Caption = WithLanguageName(editor.Caption, language);
    request.Label = editor.Label;
    request.HelpText = editor.HelpText;
    request.HelpTopic = kOverusedWordsHelp;
    request.LoadSave = true;
    const bool pairs = editor.Pairs;
    request.EntryCheck = [pairs](const String& line) { return IsWordListLineValid(line, pairs); };
    if (!ExecuteStrListEditDialog(request)) return;
    lines.clear();
    // The lines are normalized once more after the dialog, and one with fewer than two words left
    // is dropped.
    for (const String& line : edited)
      if (std::string stored = NormalizedWordListLine(line, codePage); !stored.empty()) lines.push_back(std::move(stored));
    if (editor.Pairs) std::sort(lines.begin(), lines.end());
    // The indexes and the published word forms derive from the lines, so they are renewed after
    // the lines are complete. Doing it earlier would leave them with the former content.
    data.RebuildCustomIndexes();
    data.PublishWordForms();
  }
  RefreshControls();
}

// Edits the unwanted list of the document's predominant language, the same one the + and remove
// buttons use. Lines are stored whole, without splitting at commas or a check of the entry, since
// each one is a single word or phrase.
void TOverusedWordsForm::EditUnwantedWords() {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  const int32_t language = GetPredominantLanguage(*doc);
  const int codePage = AnsiCodePageOfLanguage(static_cast<uint16_t>(language));
  TOverusedWords_LangData& data = GetOverusedWordsData(language);
  std::vector<String> edited = DecodedLines(data.UnwantedWords, codePage);
  TStrListEditRequest request;
  request.List = &edited;
  request.Caption = WithLanguageName("Unwanted words: %s", language);
  request.Label = "&Unwanted words && phrases:";
  request.HelpTopic = kOverusedWordsHelp;
  request.LoadSave = true;
  if (!ExecuteStrListEditDialog(request)) return;
  data.UnwantedWords.clear();
  for (const String& word : edited) {
    const Bytes bytes = platform::EncodeCodePage(codePage, word);
    data.UnwantedWords.emplace_back(bytes.begin(), bytes.end());
  }
  std::sort(data.UnwantedWords.begin(), data.UnwantedWords.end());
  // The unwanted marks are the list's own: it is built again from the document's counts.
  CachedTable = nullptr;
  // On another page this returns before building anything, but the cleared table pointer remains,
  // so the list is rebuilt when the frequency page is next shown.
  RefreshFrequencies();
}

void TOverusedWordsForm::SendListToClipboard() {
  const String text = FrequencyListClipboardText(Entries_);
  platform::Clipboard().Write({{"text/plain;charset=utf-8", platform::Utf16ToUtf8(text)}});
}

// Writes the toggle's option and then refreshes the list by the cheaper way that suffices: a sort
// for the order, a rebuild for the other flags.
void TOverusedWordsForm::BarToggled(const std::string& name) {
  uint8_t& flags = OverusedOptions().Flags;
  if (name == "SortAlphaBtn" || name == "SortFreqBtn") {
    const bool alpha = name == "SortAlphaBtn";
    // Pressing the order already in force changes nothing here. The button itself may have come up
    // from the click, which Clicked puts right by refreshing the controls afterwards.
    if (alpha == ((flags & OverusedFlag::Alphabetical) != 0)) return;
    flags = static_cast<uint8_t>(alpha ? flags | OverusedFlag::Alphabetical : flags & ~OverusedFlag::Alphabetical);
    RefreshFrequencies(true);
    return;
  }
  for (const TBarToggle& toggle : kBarToggles)
    if (name == toggle.Name) flags = static_cast<uint8_t>(flags ^ toggle.Flag);
  RefreshFrequencies();
}

void TOverusedWordsForm::Clicked(const std::string& name) {
  if (name == "PrevBtn" || name == "NextBtn") FindRepetition(name == "NextBtn", false);
  else if (name == "SentPrevBtn" || name == "SentNextBtn") FindSentence(name == "SentNextBtn", false);
  else if (name == "PrevOccurBtn" || name == "NextOccurBtn") WalkOccurrence(name == "NextOccurBtn");
  else if (name == "SelAllBtn") SelectAllOccurrences();
  else if (name == "IgnoreBtn") IgnoreSelectedPair();
  else if (name == "InflectBtn" || name == "HomophoneBtn" || name == "IgnoredBtn") EditWordList(name);
  else if (name == "UnwantedBtn") EditUnwantedWords();
  else if (std::any_of(std::begin(kBarToggles), std::end(kBarToggles), [&](const TBarToggle& t) { return name == t.Name; })) {
    BarToggled(name);
    // A toggle whose option stays as it was (the order already chosen) shows that option again.
    RefreshControls();
  }
  else if (name == "AddToUnwantedBtn" || name == "RmvFromUnwantedBtn") AddRemoveUnwanted(name == "AddToUnwantedBtn");
  else if (name == "ResumeBtn") {
    // The mark has to go first, because RefreshFrequencies returns early while it is set.
    Aborted_ = false;
    RefreshFrequencies();
  } else if (name == "L") {
    ShowStatusMessage("");
  }
}

void TOverusedWordsForm::Changed(const std::string& name) {
  // Ignores the changes RefreshControls makes itself. The two number fields are not handled here
  // at all: what is typed there reaches the options when a search reads the field.
  if (Updating) return;
  uint8_t& flags = OverusedOptions().Flags;
  if (name == "InflectChkBx" || name == "HomophoneChkBx") {
    const uint8_t bit = name == "InflectChkBx" ? OverusedFlag::InflectedForms : OverusedFlag::Homophones;
    // These two options concern the repetition search and are not among the flags that shape the
    // frequency list, so the controls are refreshed and no count is started.
    flags = static_cast<uint8_t>(Form_->Value(name) == 1 ? flags | bit : flags & ~bit);
    RefreshControls();
  } else if (name == "PgCtrl") {
    RefreshFrequencies();
  } else if (name == "WordLstBx") {
    RefreshControls();
  }
}

// ---------------------------------------------------------------------------- entry points

void ShowOverusedWordsWindow() {
  // Serves both the first opening and a repeated call while the window is open; in the second case
  // the same window is kept, refreshed and given the focus.
  std::unique_ptr<TOverusedWordsForm>& window = OverusedWindowSlot();
  // A closed window opens made afresh, laid out at the interface font of now, where it stood.
  std::optional<TPoint> stood;
  if (window && !window->Form().IsOpen()) {
    // The position has to be read before the old window is destroyed, and is applied to the new
    // one before it opens.
    stood = window->Form().ScreenPosition();
    window.reset();
  }
  if (!window) window = std::make_unique<TOverusedWordsForm>();
  if (stood) window->Form().MoveTo(*stood);
  window->RefreshControls();
  if (!window->Form().IsOpen()) window->Form().Open();
  window->RefreshFrequencies();
  window->Form().FocusControl(window->Form().Value("PgCtrl") == 2 ? "SentNextBtn" : "NextBtn");
}

// Null before the first showing and after freeing, and a window that is returned may be closed, so
// callers test both where it matters.
TOverusedWordsForm* OverusedWordsWindow() { return OverusedWindowSlot().get(); }

void FreeOverusedWordsWindow() { OverusedWindowSlot().reset(); }

// An open window is asked to search so that a distance typed but not yet stored counts. Without
// one the stored options are used directly. Both ways pass the browse mark, which suppresses the
// message when nothing is found.
bool BrowseToRepetition(TDoc& doc, bool forward) {
  if (TOverusedWordsForm* window = OverusedWordsWindow())
    if (window->Form().IsOpen()) return window->FindRepetition(forward, true);
  return RunRepetitionSearch(doc, forward, true);
}

// The same choice as for repetitions, with the sentence size field in place of the distance.
bool BrowseToOverlongSentence(TDoc& doc, bool forward) {
  if (TOverusedWordsForm* window = OverusedWordsWindow())
    if (window->Form().IsOpen()) return window->FindSentence(forward, true);
  return RunSentenceSearch(doc, forward, true);
}

}  // namespace qlx
