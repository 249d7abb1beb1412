/*
 * Builds and shows the pop-up menu for a word with a spelling problem, carries out its items, and
 * moves to the next problem on request. A check at the caret fills the shared spellcheck manager,
 * and BuildSpellingMenu chooses a template and adds items from that state, so the check has to
 * come first. The items added here hold a reference to the document and act on it when clicked.
 * Going to the next problem takes two stages: a request sets a flag, and a later step acts on it
 * once input has paused and the program is active.
 */
#include "ui/document/spelling/SpellingMenu.h"

#include "ui/document/spelling/SpellingCommands.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/text/LangManager.h"
#include "platform/Application.h"
#include "platform/Unicode.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "proofing/checking/SpellcheckRun.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"

#include <algorithm>

namespace qlx {

namespace {

// The separators of the templates that mark where items go.
constexpr int32_t kSuggestionsAnchor = 812;
constexpr int32_t kLanguagesAnchor = 820;
constexpr int32_t kEditCommands[] = {3420, 3340, 3360, 3200};  // cut, copy, paste, delete
// Limits the recent languages only; the word's own language may follow as a seventh item.
constexpr std::size_t kMenuLanguages = 6;

// Several requests made before the next step runs result in a single move.
bool gGoToNextSpellingPending = false;

// A single ampersand in a menu caption marks the access key, so each one is doubled: "R&D" becomes
// "R&&D".
std::string EscapeAmpersands(const std::string& text) {
  std::string escaped;
  for (char c : text) escaped += c == '&' ? std::string("&&") : std::string(1, c);
  return escaped;
}

// Keeps the file name without its folder and last extension. For "/dicts/my.words.txt" from is 7
// and dot is 15, which gives "my.words". A dot in a folder name lies before from and is ignored,
// so "/a.b/main" gives "main".
std::string DictionaryTitle(const String& path) {
  std::size_t from = path.rfind(u'/');
  from = from == String::npos ? 0 : from + 1;
  std::size_t dot = path.rfind(u'.');
  if (dot == String::npos || dot < from) dot = path.size();
  return EscapeAmpersands(platform::Utf16ToUtf8(path.substr(from, dot - from)));
}

// The separator item of the template that marks an insertion place, and its parent.
bool FindAnchor(TMenuNode& menu, int32_t command, TMenuNode*& parent, std::size_t& index) {
  TMenuNode* anchor = FindMenuItemByCommand(menu, command);
  // Items are inserted beside the anchor, so it needs a parent. On failure parent and index keep
  // the caller's values.
  if (!anchor || !anchor->Parent) return false;
  parent = anchor->Parent;
  index = parent->IndexOf(anchor);
  return true;
}

// The current word: the doubled phrase for a doubled word, else the misspelt word.
std::string CurrentWordText(const TSpellcheckManager& manager) {
  return manager.CaretWordDoubled ? manager.DoubledPhraseText : manager.CaretWordText;
}

// Selects the manager's word with the caret at its end, so that the replacement or the language
// change that follows acts on it.
void SelectCaretWord(TDoc& doc) {
  const TSpellcheckManager& manager = GetSpellcheckManager();
  const TPosLenRecord& word = manager.CaretWord.Word;
  SetSelection(doc, word.Par, word.Offset, SelectFlag::NoUiRefresh, word.Offset + word.Length, word.Par);
  MakePos(word.Par, word.Offset + word.Length, doc.Caret);
}

void RefreshWindowOf(TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->AfterEdit();
}

// An existing selection takes precedence; without one the manager's word is selected, as the
// formatting acts on the selection. The language is then noted as recent, from which
// AddLanguageItems fills later menus.
void SetWordLanguage(TDoc& doc, int32_t language) {
  if (!HasSelection(doc)) SelectCaretWord(doc);
  TFormatFontArgs args;
  args.Format[TCharProp::Language] = language;
  SetPendingUndoName(doc, kChangeLanguageUndoName);
  PerformOperation(doc, OpCode::FormatFont, args);
  GetLangManager().AddRecentLanguage(language);
  RefreshWindowOf(doc);
}

void AddSuggestionItems(TDoc& doc, TMenuNode& menu, const TSpellcheckManager& manager) {
  TSpellchecker* checker = manager.CaretSpellchecker;
  const std::vector<std::string>& suggestions = manager.CaretSuggestions.Words;
  TMenuNode* parent = nullptr;
  std::size_t at = 0;
  // Items go in before the separator, and the advancing index keeps them in the manager's order.
  // With the separator at 2, three suggestions land at 2, 3 and 4 and it ends up at 5.
  if (FindAnchor(menu, kSuggestionsAnchor, parent, at)) {
    for (const std::string& suggestion : suggestions) {
      auto item = std::make_unique<TMenuNode>();
      item->Caption = EscapeAmpersands(platform::Utf16ToUtf8(checker->ToWide(suggestion)));
      // The suggestion is captured by value, since a later check may replace the manager's list.
      // The unescaped word is what goes into the text, not the caption.
      item->OnClick = [&doc, suggestion](TMenuNode&) { ReplaceCaretWordWith(doc, suggestion); };
      parent->Insert(at++, std::move(item));
    }
  }
  // The "Add to AutoCorrect" entries need the AutoCorrect lists, which this version has not:
  // that submenu keeps only its disabled "More..." rather than offer what it cannot keep.
}

void AddLanguageItems(TDoc& doc, TMenuNode& menu, const TSpellcheckManager& manager) {
  TMenuNode* parent = nullptr;
  std::size_t at = 0;
  if (!FindAnchor(menu, kLanguagesAnchor, parent, at)) return;
  std::vector<int32_t> languages;
  for (int32_t language : GetLangManager().RecentLanguages()) {
    if (languages.size() >= kMenuLanguages) break;
    languages.push_back(language);
  }
  // The word's own language is added when the limit or the recent list left it out, so there is an
  // item to show as checked.
  if (std::find(languages.begin(), languages.end(), manager.CaretLanguage) == languages.end())
    languages.push_back(manager.CaretLanguage);
  for (int32_t language : languages) {
    auto item = std::make_unique<TMenuNode>();
    item->Caption = EscapeAmpersands(platform::Utf16ToUtf8(GetLanguageName(language)));
    item->Checked = language == manager.CaretLanguage;
    item->OnClick = [&doc, language](TMenuNode&) { SetWordLanguage(doc, language); };
    parent->Insert(at++, std::move(item));
  }
}

// With several user dictionaries "Add to Dictionary" and "Edit Dictionary" name each one.
void AddDictionaryItems(TDoc& doc, TMenuNode& menu, TSpellchecker* checker) {
  if (!checker) return;
  const std::vector<String>& files = checker->EditableLexiconFiles;
  for (const int32_t command : {SpellingCommand::AddToDictionary, SpellingCommand::EditDictionary}) {
    TMenuNode* item = FindMenuItemByCommand(menu, command);
    if (!item) continue;
    if (files.size() == 1 && command == SpellingCommand::EditDictionary) item->Caption += "...";
    // With one dictionary or none the template's command stays in force, and
    // AddWordToUserDictionary uses entry 0 or offers to create one.
    if (files.size() <= 1) continue;
    // The item becomes the title of a submenu, so its command is removed and the items below it
    // act through OnClick.
    item->Command = 0;
    for (std::size_t n = 0; n < files.size(); ++n) {
      TMenuNode& sub = item->Add(DictionaryTitle(files[n]), 0);
      // Captures the dictionary's index but not the checker, which is read from the manager again
      // at the click and may be null by then.
      sub.OnClick = [&doc, command, n](TMenuNode&) {
        TSpellcheckManager& manager = GetSpellcheckManager();
        TSpellchecker* current = manager.CaretSpellchecker;
        if (!current) return;
        if (command == SpellingCommand::AddToDictionary) {
          current->AddToUserDictionary(CurrentWordText(manager), int32_t(n));
        } else {
          current->EditUserDictionary(int32_t(n), current->ToWide(manager.CaretWordText));
        }
        RepaintSpellingMarks(doc);
      };
    }
  }
}

}  // namespace

// Both ends of a mark are excluded: for a mark from 5 to 9, offsets 6 to 8 count while 5 and 9 do
// not. Marks for words without a checker are passed over.
bool IsInsideMarkedWord(TDoc& doc, const TDocPos& position) {
  if (position.Par < 0 || position.Par >= doc.ParagraphCount() || !SpellingMarksShown()) return false;
  const TPar& par = doc.Paragraph(position.Par);
  // Marks that are not current may no longer match the paragraph's text, so their offsets are not
  // used.
  if (!par.SpellingIsCurrent()) return false;
  for (const TSpellingMark& mark : par.Spelling.Marks())
    if (mark.Kind != kNoCheckerMarkKind && position.Offset > mark.Start && position.Offset < mark.End) return true;
  return false;
}

// True only when a single selection within one paragraph covers exactly the word found at its end.
// A bare caret does not pass, since its equal start and end cannot span a word of positive length.
// The call also refills the manager, which BuildSpellingMenu reads afterwards.
bool IsCaretOnMisspelling(TDocForm& form) {
  TDoc& doc = form.Document();
  if (!SpellingMarksShown() || doc.Selection().GetCount() > 1) return false;
  const TDocRange selection = HasSelection(doc) ? doc.Selection().GetRange(0) : TDocRange{doc.Caret, doc.Caret};
  if (selection.Start.Par != selection.End.Par) return false;
  const TDocPos caretBefore = doc.Caret;
  // The check works at the document's caret, so the caret is moved to the selection's end for it.
  doc.Caret = selection.End;
  TSpellcheckManager& manager = GetSpellcheckManager();
  manager.CheckWordAtCaret(doc);
  const TPosLenRecord& word = manager.CaretWord.Word;
  const bool marked = (manager.CaretWordMisspelt || manager.CaretNoSpellchecker) && manager.CaretLanguage != kNoLanguage &&
                      word.Length > 0 && selection.Start.Offset == word.Offset &&
                      selection.End.Offset == word.Offset + word.Length;
  // On success the caret stays at the word's end, where ShowSpellingMenu places the menu. During
  // drag selection it is put back even then.
  if (!marked || (form.Flags() & DocFormFlag::DragSelecting)) doc.Caret = caretBefore;
  return marked;
}

// The document must outlive the menu, because the handlers of the added items keep a reference to
// it.
void BuildSpellingMenu(TDoc& doc, TMenuNode& menu) {
  const TSpellcheckManager& manager = GetSpellcheckManager();
  menu.Clear();
  menu.IsPopupRoot = true;
  // The order of the tests matters: a doubled word wins over a missing checker, and the
  // suggestions are looked at only when neither applies.
  const char* name = manager.CaretWordDoubled ? "DBLDWRD"
                     : !manager.CaretSpellchecker ? "NOSPELLCHECKER"
                     : manager.CaretSuggestions.Words.empty() ? "MSPLTWRD_NOSUGG"
                                                              : "MSPLTWRD";
  LoadMenuResource(menu, name);
  AddDictionaryItems(doc, menu, manager.CaretSpellchecker);
  // AddSuggestionItems uses the checker directly, so this condition has to guard the call.
  if (manager.CaretSpellchecker && !manager.CaretWordDoubled) {
    AddSuggestionItems(doc, menu, manager);
    AddLanguageItems(doc, menu, manager);
  }
  if (HasSelection(doc)) {
    menu.Add("-", 0);
    for (int32_t command : kEditCommands) menu.Add(GetCommandName(command), command);
  }
  AppendContextGroupMenus(menu, ContextGroupsOfPlace(doc, doc.Caret), true);
  // Binding comes last, when the items added above are in the menu.
  BindMenu(&menu);
}

void ShowSpellingMenu(TDocForm& form) {
  TDoc& doc = form.Document();
  TMenuNode menu;
  BuildSpellingMenu(doc, menu);
  form.RebuildCaret();
  form.ShowTextCaret();
  // Below the word's end; the menu never covers the word's line.
  const TRect caret = form.Caret().Bounds();
  platform::TPopupPlacement placement;
  placement.At = form.ClientToScreen({caret.Right + 1, caret.Bottom + 1});
  const TPoint lineTop = form.ClientToScreen({0, caret.Top});
  // A band from the top of the caret's line to just above the menu's corner. The width of 1 << 20,
  // or 1048576, simply reaches past the edge of a screen.
  placement.Exclude = {lineTop.X, lineTop.Y, lineTop.X + (1 << 20), placement.At.Y - 1};
  // The same conditions that select the MSPLTWRD template, the one whose suggestions are offered.
  placement.HighlightFirst = !GetSpellcheckManager().CaretSuggestions.Words.empty() && GetSpellcheckManager().CaretSpellchecker &&
                             !GetSpellcheckManager().CaretWordDoubled;
  platform::NoteUserInput();
  PopupMenuNode(menu, placement, &form);
}

// Replaces through the spellcheck run's Replace mode, which is given the word as the selection and
// the new text in the argument.
void ReplaceCaretWordWith(TDoc& doc, const std::string& suggestion) {
  SelectCaretWord(doc);
  TSpellRunArgument argument;
  argument.Text = suggestion;
  SpellcheckDocument(doc, TSpellRunMode::Replace, &argument);
  RefreshWindowOf(doc);
}

// True only when the menu was shown. False also covers a scan still under way, which
// RunGoToNextSpellingStep uses to decide on another try.
bool GoToNextSpellingProblem() {
  TDoc* doc = GetActiveDoc();
  if (!doc || !platform::ApplicationActive()) return false;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDocForm* form = dispatcher ? dispatcher->FormOf(*doc) : nullptr;
  if (!form) return false;
  CheckTypedWord(*doc, true);
  const TDocSpellingState& state = doc->Spelling;
  TSpellRunMode mode;
  // Misspellings are looked for before words without a checker. A running scan already qualifies
  // once it has seen one misspelling; it need not finish.
  if (state.State == SpellState::Misspelt || (state.State == SpellState::Running && state.MisspellingsSeen)) {
    mode = TSpellRunMode::NextMisspelling;
  } else if (state.State == SpellState::NoCheckerWords) {
    mode = TSpellRunMode::NextNoChecker;
  } else {
    // Starts a scan that has not begun, so that a later request has results to go by.
    if (state.State == SpellState::NotStarted) RestartBackgroundSpellcheck(*doc);
    return false;
  }
  SpellcheckDocument(*doc, mode);
  TSpellcheckManager& manager = GetSpellcheckManager();
  // The manager is refilled for the word at the caret after the run, as the menu is built from it.
  manager.CheckWordAtCaret(*doc);
  const bool watched = mode == TSpellRunMode::NextMisspelling ? manager.CaretWordMisspelt : manager.CaretNoSpellchecker;
  // Without a word of the kind looked for at the caret, no menu is shown.
  if (manager.CaretWord.Word.Length == 0 || !watched) return false;
  SetCaretAtParChar(form->View(), doc->Caret.Par, doc->Caret.Offset, 0);
  form->AfterCaretMove();
  ShowSpellingMenu(*form);
  return true;
}

void RequestGoToNextSpelling() { gGoToNextSpellingPending = true; }

// The request stays set on both early returns that wait, for input to pause and for the program to
// become active, so it is not lost.
void RunGoToNextSpellingStep() {
  constexpr auto kInputPause = std::chrono::milliseconds(10);
  if (!gGoToNextSpellingPending) return;
  // With the last input 4 ms ago the pause is too short: another idle pass is asked for and
  // nothing else happens in this one.
  if (std::chrono::steady_clock::now() - platform::LastInputTime() < kInputPause) {
    platform::RequestIdlePassIn(kInputPause);
    return;
  }
  // A request made by the system-wide hot key from another program waits until the program
  // has come forward: its activation asks for the next idle pass.
  if (!platform::ApplicationActive()) return;
  // Cleared before the attempt, so without an active document the request is dropped rather than
  // repeated.
  gGoToNextSpellingPending = false;
  TDoc* doc = GetActiveDoc();
  if (!doc) return;
  // While the scan still runs the next problem may not be found yet: look again shortly.
  if (!GoToNextSpellingProblem() && doc->Spelling.State == SpellState::Running) {
    gGoToNextSpellingPending = true;
    platform::RequestIdlePassIn(std::chrono::milliseconds(50));
  }
  platform::NoteUserInput();
}

}  // namespace qlx
