/*
 * Shows the modal dialog for one word at which spellchecking stops and turns the user's click into
 * an answer for the caller. The request carries the word, its suggestions and an optional checker;
 * the constructor fills the controls from it, and the change buttons write the chosen replacement
 * back into it. Words in the request are bytes in the language's code page while the controls hold
 * UTF-8, so text is converted on its way in and out. Clicks arrive by control name, become a tag
 * and end in ButtonClick, which may also update the checker's lists and dictionaries before it
 * closes the form.
 */
#include "ui/dialogs/proofing/SpellcheckDialog.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/LangManager.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/document/window/DocumentFrame.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kSpellcheckHelpTopic = 20000;
constexpr const char* kNoSpellingSuggestions = "(no suggestions)";

// The buttons by tag, in the order the run's dialog numbers them.
constexpr const char* kButtonNames[] = {"ChangeBtn",   "ChangeAllBtn",           "IgnoreBtn",  "IgnoreAllBtn",
                                        "AddToLexBtn", "AddReplacementToLexBtn", "EditLexBtn", "CloseBtn"};
// The values index kButtonNames, so both lists must keep the same order, and Close must stay last
// because ControlClick loops up to it.
enum ButtonTag { Change = 0, ChangeAll, Ignore, IgnoreAll, AddToLex, AddReplacement, EditLex, Close };

// Each value takes the place of the first "%s" still in the text. A format with a single "%s" ends
// the loop on the second pass, so the unused b does no harm.
std::string Fill(std::string format, const std::string& a, const std::string& b = {}) {
  for (const std::string* value : {&a, &b}) {
    const std::size_t at = format.find("%s");
    if (at == std::string::npos) break;
    format.replace(at, 2, *value);
  }
  return format;
}

// Controls get empty bounds here, since Arrange measures and places them once the form exists. The
// client size is likewise only a start value that Arrange replaces.
platform::TFormSpec SpellcheckSpec(const TSpellcheckDialogRequest& request) {
  platform::TFormSpec spec;
  spec.Name = "SpellcheckForm";
  spec.Caption = "Spellcheck - " + platform::Utf16ToUtf8(GetLanguageName(request.Checker ? request.Checker->Language
                                                                                         : request.Language));
  spec.Buttons = 0;
  spec.ClientSize = {420, 300};
  spec.HelpContext = int32_t(kSpellcheckHelpTopic);
  auto edit = [](const char* name) {
    platform::TControlSpec c = platform::FormControl(name, TControlKind::Edit, "", {});
    c.MaxLength = kLongestEditedWord;
    return c;
  };
  platform::TControlSpec misspelt = edit("MisspeltWordEdt");
  misspelt.ReadOnly = true;
  platform::TControlSpec close = platform::FormControl("CloseBtn", TControlKind::Button, "Close", {});
  close.ModalResult = platform::FormResult::Cancel;
  platform::TControlSpec change = platform::FormControl("ChangeBtn", TControlKind::Button, "&Change", {});
  change.Default = true;
  spec.Controls = {
      platform::FormControl("MisspeltWordLbl", TControlKind::Label,
                            request.Doubled ? "&Doubled words:" : "&Missing from the dictionary:", {}),
      misspelt,
      platform::FormControl("RplcWithLbl", TControlKind::Label, "Suggested &replacement:", {}),
      edit("RplcWithEdt"),
      platform::FormControl("SuggestLstBx", TControlKind::ListBox, "", {}),
      change,
      platform::FormControl("ChangeAllBtn", TControlKind::Button, "C&hange All", {}),
      platform::FormControl("IgnoreBtn", TControlKind::Button, "&Ignore", {}),
      platform::FormControl("IgnoreAllBtn", TControlKind::Button, "Ignore A&ll", {}),
      platform::FormControl("AddToLexBtn", TControlKind::Button, "&Add Document Word to Dictionary", {}),
      platform::FormControl("AddReplacementToLexBtn", TControlKind::Button, "Add R&eplacement to Dictionary", {}),
      platform::FormControl("LexCmbBx", TControlKind::ComboBox, "", {}),
      platform::FormControl("EditLexBtn", TControlKind::Button, "E&dit...", {}),
      close,
  };
  return spec;
}

// Takes what stands between the last slash and the last dot: "/dicts/my.words.dic" gives
// "my.words". A dot that belongs to a folder name lies before the title's start and is ignored, so
// a file without extension keeps its whole name.
std::string FileTitle(const String& path) {
  std::size_t from = path.rfind(u'/');
  from = from == String::npos ? 0 : from + 1;
  std::size_t dot = path.rfind(u'.');
  if (dot == String::npos || dot < from) dot = path.size();
  std::string title = platform::Utf16ToUtf8(path.substr(from, dot - from));
  // Menus and combos read "&" as an access key.
  std::string escaped;
  // Going byte by byte is fine for UTF-8, because the byte of "&" does not occur inside a
  // multibyte character. "R&D" becomes "R&&D".
  for (char c : title) escaped += c == '&' ? std::string("&&") : std::string(1, c);
  return escaped;
}

// The dialog sits centred at the bottom of the main window, above its status bar, so that
// the text it talks about stays visible above it.
void PlaceAtMainWindowBottom(platform::TForm& form) {
  TDocumentHost* host = GetDocumentHost();
  // Without a visible main window there is nothing to align to, and the form keeps the position it
  // has.
  if (!host || !host->HostWindow().IsVisible()) return;
  platform::TWindow& main = host->HostWindow();
  const TSize client = main.ClientSize();
  int32_t bottom = client.Height;
  bottom -= host->ShownStatusBarHeight();
  const TPoint corner = main.ClientToScreen({0, 0});
  const TSize size = form.ClientSize();
  // With the client area's top at 100, its height 600 and a status bar of 20, a dialog 300 high
  // goes to 100 + 580 - 300 = 380. One 700 high would come to -20, and the maximum holds it at
  // 100, so its top does not rise above the client area.
  form.MoveTo({corner.X + (client.Width - size.Width) / 2, std::max(corner.Y, corner.Y + bottom - size.Height)});
}

}  // namespace

TSpellcheckForm::TSpellcheckForm(TSpellcheckDialogRequest& request)
    : TFormEx(SpellcheckSpec(request), GetHostWindow()), Request(request) {
  SetHelpTopic(kSpellcheckHelpTopic);
  platform::TForm& f = Form();
  // Without a checker the character set comes from the request's language, so the words can still
  // be converted.
  const TSpellingCharset& charset = request.Checker ? request.Checker->Charset()
                                                    : TSpellingCharset::ForLanguage(uint16_t(request.Language));
  f.SetText("MisspeltWordEdt", platform::Utf16ToUtf8(charset.ToWide(request.Word)));
  f.SetText("RplcWithEdt", platform::Utf16ToUtf8(charset.ToWide(request.Replacement)));
  std::vector<std::string> items;
  for (const std::string& s : request.Suggestions) items.push_back(platform::Utf16ToUtf8(charset.ToWide(s)));
  const bool none = items.empty();
  // The placeholder is a row of the list box only and is not added to Request.Suggestions. Code
  // that maps a row to a suggestion must therefore check against the size of the suggestions, not
  // the row count.
  if (none) items.push_back(kNoSpellingSuggestions);
  f.SetItems("SuggestLstBx", items);
  f.SetEnabled("SuggestLstBx", !none);
  const auto chosen = std::find(request.Suggestions.begin(), request.Suggestions.end(), request.Replacement);
  // Preselects the suggestion that equals the proposed replacement: with "form" and "from" offered
  // and "from" proposed, row 1. When it is not among them, or there are none, -1 leaves the list
  // without a selection.
  f.SetValue("SuggestLstBx", none || chosen == request.Suggestions.end() ? -1 : int32_t(chosen - request.Suggestions.begin()));
  f.SetEnabled("IgnoreBtn", !SpellRunState().SingleWordRun);
  // Has to come before UpdateButtonHints, which reads the combo's selection to decide on the
  // dictionary hints.
  FillDictionaries();
  f.OnChange = [this](const std::string& name) {
    if (name == "SuggestLstBx") {
      const int32_t at = Form().Value("SuggestLstBx");
      // Rejects both "no selection" (-1) and the placeholder row: with no suggestions the size is
      // 0 and no index passes.
      if (at >= 0 && at < int32_t(Request.Suggestions.size()))
        Form().SetText("RplcWithEdt", Form().Text("SuggestLstBx").empty() ? std::string() : Form().Text("SuggestLstBx"));
    }
    // The list counts here too, so the hints follow the text just copied from it whether or not
    // SetText reports a change of its own.
    if (name == "RplcWithEdt" || name == "MisspeltWordEdt" || name == "LexCmbBx" || name == "SuggestLstBx") UpdateButtonHints();
  };
  // Change reads the replacement edit, not the list, so this relies on the selection having been
  // copied there by OnChange.
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "SuggestLstBx" && !Request.Suggestions.empty()) ButtonClick(Change);
  };
  Arrange();
  UpdateButtonHints();
  f.FocusControl("RplcWithEdt");
}

TSpellcheckForm::~TSpellcheckForm() = default;

// Two columns are laid out with separate cursors: y runs down the word, replacement and list on
// the left, right runs down the four action buttons. They meet in the list's height, and the
// dictionary rows below use the full width.
void TSpellcheckForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t buttonWidth = layout.ButtonWidth({"ChangeBtn", "ChangeAllBtn", "IgnoreBtn", "IgnoreAllBtn", "EditLexBtn", "CloseBtn"});
  const int32_t wideButton = layout.ButtonWidth({"AddToLexBtn", "AddReplacementToLexBtn"});
  const int32_t leftWidth = std::max({ScaleDesignPixels(220), layout.Width("MisspeltWordLbl"), layout.Width("RplcWithLbl")});
  const int32_t rightLeft = m + leftWidth + 2 * gap;
  int32_t y = layout.PlaceLabel("MisspeltWordLbl", m, m, leftWidth);
  layout.Place("MisspeltWordEdt", m, y, leftWidth, layout.EditHeight());
  int32_t right = m;
  for (const char* name : {"ChangeBtn", "ChangeAllBtn", "IgnoreBtn", "IgnoreAllBtn"}) {
    // The change pair and the ignore pair form two groups.
    if (std::string(name) == "IgnoreBtn") right += gap;
    right = layout.Place(name, rightLeft, right, buttonWidth, layout.ButtonHeight()).Bottom + gap / 2;
  }
  y += layout.EditHeight() + gap;
  y = layout.PlaceLabel("RplcWithLbl", m, y, leftWidth);
  y = layout.Place("RplcWithEdt", m, y, leftWidth, layout.EditHeight()).Bottom + gap / 2;
  // The list reaches two button heights below the end of the button column, but has at least 96
  // design pixels. With y at 100, right at 150 and buttons 25 high it gets 150 - 100 + 50 = 100.
  const int32_t listHeight = std::max(ScaleDesignPixels(96), right - y + 2 * layout.ButtonHeight());
  y = layout.Place("SuggestLstBx", m, y, leftWidth, listHeight).Bottom + gap;
  // The dictionary row: the add buttons over the combo with its edit button.
  const int32_t rowWidth = std::max(leftWidth + 2 * gap + buttonWidth, wideButton);
  const int32_t addTop = y;
  layout.Place("AddToLexBtn", m, addTop, wideButton, layout.ButtonHeight());
  y = layout.Place("AddReplacementToLexBtn", m, addTop + layout.ButtonHeight() + gap / 2, wideButton,
                   layout.ButtonHeight()).Bottom + gap;
  layout.Place("LexCmbBx", m, y, rowWidth - buttonWidth - gap, layout.EditHeight());
  layout.Place("EditLexBtn", m + rowWidth - buttonWidth, y, buttonWidth, layout.ButtonHeight());
  y += std::max(layout.EditHeight(), layout.ButtonHeight()) + 2 * gap;
  layout.Place("CloseBtn", m + rowWidth - buttonWidth, y, buttonWidth, layout.ButtonHeight());
  f.SetClientSize({rowWidth + 2 * m, y + layout.ButtonHeight() + m});
}

// Row i of the combo stands for EditableLexiconFiles[i]. The selected row is passed to the checker
// as a dictionary index, so the names must not be sorted or filtered here.
void TSpellcheckForm::FillDictionaries() {
  platform::TForm& f = Form();
  TSpellchecker* checker = Request.Checker;
  std::vector<std::string> names;
  if (checker)
    for (const String& file : checker->EditableLexiconFiles) names.push_back(FileTitle(file));
  const bool any = !names.empty();
  f.SetItems("LexCmbBx", names);
  f.SetEnabled("LexCmbBx", any);
  f.SetEnabled("EditLexBtn", any);
  // A remembered index beyond the list falls on the last row: 5 with two files gives 1. The test
  // for any names also protects the clamp, whose upper bound would otherwise be -1, and the
  // checker pointer, since names exist only with a checker.
  if (any) f.SetValue("LexCmbBx", std::clamp<int32_t>(checker->UserDictionaryIndex, 0, int32_t(names.size()) - 1));
}

// Callers take a negative value as no selection: the hints test for it, and ButtonClick raises it
// to 0.
int32_t TSpellcheckForm::SelectedDictionary() const { return Form().Value("LexCmbBx"); }

std::string TSpellcheckForm::ReplacementInCodePage() const {
  const String wide = platform::Utf8ToUtf16(Form().Text("RplcWithEdt"));
  return Request.Checker ? Request.Checker->ToAnsi(wide) : TSpellingCharset::ForLanguage(uint16_t(Request.Language)).ToAnsi(wide);
}

void TSpellcheckForm::UpdateButtonHints() {
  platform::TForm& f = Form();
  const std::string word = f.Text("MisspeltWordEdt"), replacement = f.Text("RplcWithEdt");
  f.SetHint("ChangeBtn", Fill("Replace current document occurrence of \"%s\" with \"%s\"", word, replacement));
  f.SetHint("ChangeAllBtn", Fill("Replace all document occurrences of \"%s\" with \"%s\"", word, replacement));
  f.SetHint("IgnoreBtn", Fill("Ignore current document occurrence of \"%s\"", word));
  f.SetHint("IgnoreAllBtn", Fill("Ignore all document occurrences of \"%s\"", word));
  const std::string ansi = ReplacementInCodePage();
  // The comparison is made in the code page because the suggestions are stored that way. In UTF-8
  // an accented letter takes several bytes and would not match its single-byte form.
  const bool listed = std::find(Request.Suggestions.begin(), Request.Suggestions.end(), ansi) != Request.Suggestions.end();
  f.SetEnabled("AddReplacementToLexBtn", !listed);
  const bool dictionary = SelectedDictionary() >= 0;
  // Without a dictionary only the hint goes away. The button stays usable, since clicking it leads
  // to the offer to create one.
  f.SetHint("AddToLexBtn", dictionary ? Fill("Add document word \"%s\" to current user dictionary", word) : "");
  f.SetHint("AddReplacementToLexBtn",
            dictionary && !replacement.empty() && !listed
                ? Fill("Suggested replacement \"%s\"\ris added to the current user dictionary\rand substitutes for the "
                       "document word",
                       replacement)
                : "");
}

// Returns true only with a checker that has at least one editable dictionary, so callers may use
// the checker after it without a further test. It asks the user only when the list is empty;
// declining gives false.
bool TSpellcheckForm::EnsureUserDictionary() {
  TSpellchecker* checker = Request.Checker;
  if (!checker) return false;
  if (!checker->EditableLexiconFiles.empty()) return true;
  if (MessageDlgFmtW("No custom dictionary is currently available for this language (%s). Would you like to create one?",
                     GetLanguageName(checker->Language), TMsgDlgType::Confirm,
                     MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return false;
  checker->AddLexicon(NewUserDictionaryFileName(), 2);
  // Set before FillDictionaries, which reads the index to select the row of the new dictionary. If
  // no file was added the index becomes -1, the combo stays empty and the function returns false.
  checker->UserDictionaryIndex = int32_t(checker->EditableLexiconFiles.size()) - 1;
  FillDictionaries();
  return !checker->EditableLexiconFiles.empty();
}

void TSpellcheckForm::ControlClick(const std::string& name) {
  for (int tag = 0; tag <= Close; ++tag)
    if (name == kButtonNames[tag]) ButtonClick(tag);
}

// A case that breaks goes on to the shared end, which stores the dictionary choice and closes the
// form with OK. A case that returns either leaves the dialog open or has set its own result.
void TSpellcheckForm::ButtonClick(int tag) {
  TSpellchecker* checker = Request.Checker;
  switch (tag) {
    case Change:
      Request.Replacement = ReplacementInCodePage();
      Answer_ = kDialogReplace;
      break;
    case ChangeAll: {
      if (SpellRunState().SingleWordRun) {
        if (MessageDlg("This function requires spellchecking of the entire document.\r\rDo you want Quillora to start "
                       "spellchecking the whole document?",
                       TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) == ModalResult::Yes) {
          // Yes ends this dialog with a stop and leaves a flag for the manager to start over on
          // the whole document; the replacement is not stored. No changes nothing and keeps the
          // dialog open.
          GetSpellcheckManager().Flags |= SpellManagerFlag::RerunWholeDocument;
          Answer_ = kDialogStop;
          SetModalResult(platform::FormResult::Cancel);
        }
        return;
      }
      Request.Replacement = ReplacementInCodePage();
      if (checker) {
        // Ligatures are expanded in a copy, so Request.Word stays as the caller gave it. The pair
        // is registered with the checker, while the current occurrence is replaced through the
        // answer, as with Change.
        std::string word = Request.Word;
        ExpandLigatures(word, checker->Charset());
        checker->AddChangeAll(word, Request.Replacement);
      }
      Answer_ = kDialogReplace;
      break;
    }
    case Ignore: Answer_ = kDialogLeave; break;
    case IgnoreAll:
      if (checker) checker->IgnoreAll(Request.Word);
      Answer_ = kDialogLeave;
      break;
    case AddToLex:
      // The selection is read only after EnsureUserDictionary, which may just have filled the
      // combo with a new dictionary. If that or the adding fails, the dialog stays open without an
      // answer.
      if (!EnsureUserDictionary() || !checker->AddToUserDictionary(Request.Word, std::max(SelectedDictionary(), 0))) return;
      Answer_ = kDialogLeave;
      break;
    case AddReplacement: {
      if (Form().Text("RplcWithEdt").empty()) {
        Form().FocusControl("RplcWithEdt");
        ShowInformation("Please specify the word you want added to the dictionary.");
        return;
      }
      if (!EnsureUserDictionary() || !checker->AddToUserDictionary(ReplacementInCodePage(), std::max(SelectedDictionary(), 0)))
        return;
      // Once the word is in the dictionary, the document's word is replaced too. The nested call
      // also stores the dictionary choice and closes the form.
      ButtonClick(Change);
      return;
    }
    case EditLex:
      if (checker) {
        checker->EditUserDictionary(std::max(SelectedDictionary(), 0), checker->ToWide(Request.Word));
      }
      return;
    case Close:
      // Returns before the shared end, so a dictionary picked in the combo is not remembered when
      // the user closes the dialog.
      Answer_ = kDialogStop;
      SetModalResult(platform::FormResult::Cancel);
      return;
    default: return;
  }
  // The checker outlives this form, so the next dialog that uses it opens with the same dictionary
  // selected.
  if (checker && !checker->EditableLexiconFiles.empty()) checker->UserDictionaryIndex = std::max(SelectedDictionary(), 0);
  SetModalResult(platform::FormResult::OK);
}

// The modal result is dropped and the caller sees only the answer, so a button that closes the
// form must set Answer_ first. Placing comes after construction because it needs the size that
// Arrange computed.
int ShowSpellcheckDialog(TSpellcheckDialogRequest& request) {
  TSpellcheckForm form(request);
  PlaceAtMainWindowBottom(form.Form());
  form.ShowModal();
  return form.Answer();
}

}  // namespace qlx
