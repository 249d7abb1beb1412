/*
 * Edits a language's user hyphenation patterns on a working copy, which replaces the language's
 * own list only when the dialog ends with OK. Adding, deleting and loading all follow one path:
 * change the copy, refill the list box from it, set the selection or the edit, then recompute the
 * buttons. List rows and the working vector share the same order, so a row number is also an
 * index. A flag marks changes the code makes to the controls itself, so that the change handler
 * does not take them for user input.
 */
#include "ui/dialogs/proofing/CustomizeHyphenationDialog.h"

#include "engine/model/paragraphs/LanguageCodePages.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/LangManager.h"
#include "foundation/units/Scaling.h"
#include "platform/CodePages.h"
#include "platform/FileDialog.h"
#include "platform/FormControls.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kCustomizeHyphenationHelp = 37500;
constexpr const char* kPatternFileFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// The controls get no positions here, as Arrange places them. AddBtn starts with the longer of its
// two captions, so the button width is worked out before UpdateButtons can shorten it to "&Add".
platform::TFormSpec CustomizeHyphenationSpec(int32_t language) {
  platform::TFormSpec spec;
  spec.Name = "CustomizeHyphForm";
  spec.Caption = "Customize Hyphenation: " + platform::Utf16ToUtf8(GetLanguageName(language));
  spec.HelpContext = kCustomizeHyphenationHelp;
  spec.Controls = {
      platform::FormControl("InfoLbl", TControlKind::Label,
                            "Use this dialog to create custom lists of hyphenation patterns for specific words. The "
                            "custom patterns found in the current list will substitute for the default patterns "
                            "normally used or suggested by Automatic Hyphenation.",
                            {}),
      platform::FormControl("ExampleLbl", TControlKind::Label, "Examples: com-bi-na-tion, draught.", {}),
      platform::FormControl("PatternLbl", TControlKind::Label, "Hyphenation &pattern:", {}),
      platform::FormControl("PatternEdt", TControlKind::Edit, "", {}),
      platform::FormControl("PatternLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("AddBtn", TControlKind::Button, "&Replace", {}),
      platform::FormControl("DelBtn", TControlKind::Button, "&Delete", {}),
      platform::FormControl("LoadBtn", TControlKind::Button, "&Load from File...", {}),
      platform::FormControl("SaveBtn", TControlKind::Button, "&Save to File...", {}),
  };
  // InfoLbl has to stay the first control for this to wrap the right text.
  spec.Controls.front().WordWrap = true;
  return spec;
}

// A pattern file: UTF-8 after a byte-order mark, else 8-bit text of the language.
std::vector<String> ReadHyphenationPatternFile(const String& path, int32_t language) {
  std::vector<String> lines;
  const std::optional<Bytes> bytes = platform::ReadWholeFile(path);
  if (!bytes) return lines;
  // A file shorter than three bytes simply compares unequal and is decoded by code page. The mark
  // itself is cut off so that it does not become part of the first pattern.
  const String text = bytes->compare(0, 3, "\xEF\xBB\xBF") == 0
                          ? platform::Utf8ToUtf16(std::string_view(*bytes).substr(3))
                          : platform::DecodeCodePage(AnsiCodePageOfLanguage(static_cast<uint16_t>(language)), *bytes);
  std::size_t start = 0;
  while (start < text.size()) {
    // Either line-end character ends a line, and empty pieces are dropped. In "ab\r\ncd" the first
    // piece ends at 2, the next search starts and ends at 3 and adds nothing, and "cd" follows
    // from 4.
    std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == String::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

// For example, " -com--bi-na- " becomes "com-bi-na": blanks go, a hyphen is refused at the start
// or after another hyphen, and the trailing one is removed at the end. Text made only of blanks
// and hyphens gives an empty pattern, which callers treat as nothing to add.
String NormalizeHyphenationPattern(StringView text) {
  String pattern;
  for (char16_t c : text) {
    if (c == u' ' || c == u'\t') continue;
    const char16_t unit = c == 0xAD ? u'-' : c;
    if (unit == u'-' && (pattern.empty() || pattern.back() == u'-')) continue;
    pattern += unit;
  }
  while (!pattern.empty() && pattern.back() == u'-') pattern.pop_back();
  return pattern;
}

// Data is kept by reference and must outlive the form, while Working is a copy that can be dropped
// on Cancel. The list and the edit are filled before OnChange is set, so the handler sees none of
// that, and UpdateButtons is called explicitly afterwards.
TCustomizeHyphForm::TCustomizeHyphForm(TLangHyphData& data, const String& initialPattern)
    : TStdDlgForm(CustomizeHyphenationSpec(data.Language)), Data(data), Working(data.UserPatterns) {
  platform::TForm& f = Form();
  Arrange();
  FillList();
  f.SetText("PatternEdt", platform::Utf16ToUtf8(initialPattern));
  f.OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (name == "PatternEdt") UpdateButtons(false);
    if (name == "PatternLstBx") {
      const int32_t at = SelectedIndex();
      if (at >= 0) {
        // Copying the row's pattern into the edit would otherwise arrive here again as typing and
        // make UpdateButtons search for a row to select.
        Updating = true;
        Form().SetText("PatternEdt", platform::Utf16ToUtf8(Working[static_cast<std::size_t>(at)].Pattern));
        Updating = false;
      }
      UpdateButtons(true);
    }
  };
  UpdateButtons(false);
  f.FocusControl("PatternEdt");
}

TCustomizeHyphForm::~TCustomizeHyphForm() = default;

void TCustomizeHyphForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t buttonWidth = layout.ButtonWidth({"AddBtn", "DelBtn", "LoadBtn", "SaveBtn"}) + 2 * gap;
  const int32_t listWidth = ScaleDesignPixels(220);
  const int32_t width = listWidth + gap + buttonWidth;
  int32_t y = layout.PlaceWrapped("InfoLbl", m, m, width).Bottom + gap;
  y = layout.Place("ExampleLbl", m, y, width).Bottom + 2 * gap;
  y = layout.PlaceLabel("PatternLbl", m, y, listWidth);
  y = layout.Place("PatternEdt", m, y, listWidth, layout.EditHeight()).Bottom + gap;
  const int32_t listTop = y;
  const int32_t left = m + listWidth + gap;
  // Goes back up from the list's top by the gap and the edit's height, so that the first button
  // starts level with PatternEdt.
  int32_t by = listTop - layout.EditHeight() - gap;
  for (const char* name : {"AddBtn", "DelBtn"}) by = layout.Place(name, left, by, buttonWidth, layout.ButtonHeight()).Bottom + gap;
  by += gap;
  for (const char* name : {"LoadBtn", "SaveBtn"})
    by = layout.Place(name, left, by, buttonWidth, layout.ButtonHeight()).Bottom + gap;
  // The list reaches down at least as far as the button column, and never gets less than 150
  // design pixels.
  const int32_t listHeight = std::max(ScaleDesignPixels(150), by - listTop);
  y = layout.Place("PatternLstBx", m, listTop, listWidth, listHeight).Bottom + 2 * gap;
  // The height leaves a row for the standard buttons below the list; they are created once the
  // client size is set.
  f.SetClientSize({width + 2 * m, y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Rows are written in the order of Working, which is what lets SelectedIndex serve as an index.
// The selection is not restored here, so callers set it afterwards.
void TCustomizeHyphForm::FillList() {
  std::vector<std::string> items;
  for (const TUserPattern& p : Working) items.push_back(platform::Utf16ToUtf8(p.Pattern));
  Updating = true;
  Form().SetItems("PatternLstBx", items);
  Updating = false;
}

// Returns -1 for no selection and for a row beyond the end of Working, so callers need only test
// for a negative value before indexing.
int32_t TCustomizeHyphForm::SelectedIndex() const {
  const int32_t at = Form().Value("PatternLstBx");
  return at >= 0 && static_cast<std::size_t>(at) < Working.size() ? at : -1;
}

String TCustomizeHyphForm::PatternText() const {
  return NormalizeHyphenationPattern(platform::Utf8ToUtf16(Form().Text("PatternEdt")));
}

// Pass true when the list's selection is to be kept, false when the edit has changed and the list
// should follow it. If no stored key matches the typed one, the earlier selection stays, and
// AddBtn then reads "&Add" because the keys differ.
void TCustomizeHyphForm::UpdateButtons(bool fromList) {
  platform::TForm& f = Form();
  const String pattern = PatternText();
  const String key = UserPatternKey(pattern);
  // The list follows what is typed: the word's own pattern is selected when it has one.
  if (!fromList) {
    for (std::size_t i = 0; i < Working.size(); ++i) {
      if (CompareUserPatternKeys(Working[i].Key, key) != 0) continue;
      Updating = true;
      f.SetValue("PatternLstBx", static_cast<int32_t>(i));
      Updating = false;
      break;
    }
  }
  // Compares whole patterns, not keys: the same word hyphenated differently is not yet listed, so
  // AddBtn is enabled and offers to replace it. ButtonClick also relies on this state to detect a
  // pattern that was not added.
  const bool listed = std::any_of(Working.begin(), Working.end(), [&](const TUserPattern& p) { return p.Pattern == pattern; });
  f.SetEnabled("AddBtn", !pattern.empty() && !listed);
  const int32_t selected = SelectedIndex();
  const bool replace = selected >= 0 && CompareUserPatternKeys(Working[static_cast<std::size_t>(selected)].Key, key) == 0;
  f.SetText("AddBtn", replace ? "&Replace" : "&Add");
  f.SetEnabled("DelBtn", selected >= 0);
}

void TCustomizeHyphForm::AddOrReplace() {
  const String pattern = PatternText();
  if (pattern.empty()) return;
  const int32_t selected = SelectedIndex();
  const String key = UserPatternKey(pattern);
  std::size_t at = 0;
  // The same test that UpdateButtons uses for the caption, so the button does what it says. The
  // new key compares equal to the old one, so the entry can stay in place without breaking the
  // order.
  if (selected >= 0 && CompareUserPatternKeys(Working[static_cast<std::size_t>(selected)].Key, key) == 0) {
    at = static_cast<std::size_t>(selected);
    Working[at].Pattern = pattern;
    Working[at].Key = key;
  } else {
    // Finds the first entry whose key is not below the new one, which keeps Working sorted. With
    // keys a and c, a new b gets position 1 and c moves to 2.
    at = static_cast<std::size_t>(std::lower_bound(Working.begin(), Working.end(), key,
                                                   [](const TUserPattern& p, const String& k) {
                                                     return CompareUserPatternKeys(p.Key, k) < 0;
                                                   }) -
                                  Working.begin());
    Working.insert(Working.begin() + static_cast<std::ptrdiff_t>(at),
                   TUserPattern{key, pattern, static_cast<int32_t>(Working.size())});
  }
  FillList();
  Form().SetValue("PatternLstBx", static_cast<int32_t>(at));
  // The pattern is now listed, so AddBtn is disabled and closing with OK asks no question about
  // it.
  UpdateButtons(true);
}

void TCustomizeHyphForm::DeleteSelected() {
  const int32_t selected = SelectedIndex();
  if (selected < 0) return;
  Working.erase(Working.begin() + selected);
  FillList();
  // Selects the entry that moved into the freed row, or the new last one. Deleting row 2 of three
  // gives min(2, 1) = 1; deleting the only entry gives -1, which also empties the edit.
  const int32_t next = std::min<int32_t>(selected, static_cast<int32_t>(Working.size()) - 1);
  Updating = true;
  Form().SetValue("PatternLstBx", next);
  Form().SetText("PatternEdt", next >= 0 ? platform::Utf16ToUtf8(Working[static_cast<std::size_t>(next)].Pattern) : "");
  Updating = false;
  UpdateButtons(true);
}

// The loaded patterns replace the working list and are not merged into it. A temporary
// TLangHyphData turns the lines into entries, so the language's own data stays untouched until OK.
void TCustomizeHyphForm::LoadFromFile() {
  platform::TFileDialogSpec spec;
  spec.Title = "Load Hyphenation Patterns";
  spec.Filter = kPatternFileFilter;
  spec.ShowPreview = false;
  const platform::TFileDialogResult chosen = platform::RunFileDialog(spec, nullptr);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  TLangHyphData loaded(Data.Language);
  loaded.SetUserPatterns(ReadHyphenationPatternFile(chosen.Files.front(), Data.Language));
  Working = loaded.UserPatterns;
  FillList();
  Updating = true;
  Form().SetText("PatternEdt", "");
  Updating = false;
  UpdateButtons(false);
}

void TCustomizeHyphForm::SaveToFile() {
  const std::vector<String>& history = GetOptionsHolder().FolderHistory;
  const String folder = history.empty() ? String() : history.front();
  String proposed;
  // Proposes the first free number: if files 1 and 2 exist in the folder, the name ends in 3. The
  // search stops at 9999 and then leaves that last name as the proposal.
  for (int n = 1; n < 10000; ++n) {
    proposed = u"Hyphenation Patterns " + platform::Widen(std::to_string(n)) + u".txt";
    if (!platform::FileExists((folder.empty() || folder.back() == u'/' ? folder : folder + u"/") + proposed)) break;
  }
  platform::TFileDialogSpec spec;
  spec.Save = true;
  spec.Title = "Save Hyphenation Patterns";
  spec.Filter = "Text Files (*.txt)|*.txt";
  spec.Folder = folder;
  spec.FileName = proposed;
  spec.ShowPreview = false;
  const platform::TFileDialogResult chosen = platform::RunFileDialog(spec, nullptr);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  std::string text;
  bool ascii = true;
  for (const TUserPattern& p : Working) {
    const std::string line = platform::Utf16ToUtf8(p.Pattern);
    ascii = ascii && std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    text += line + "\r\n";
  }
  // The byte-order mark is written only when some pattern has a character beyond ASCII;
  // ReadHyphenationPatternFile then decodes the file as UTF-8 instead of the language's code page.
  if (!ascii) text.insert(0, "\xEF\xBB\xBF");
  if (!platform::ReplaceFileAtomically(chosen.Files.front(), text))
    ShowErrorFmtW("Cannot create file \"%s\".", chosen.Files.front());
}

void TCustomizeHyphForm::ControlClick(const std::string& name) {
  if (name == "AddBtn") AddOrReplace();
  else if (name == "DelBtn") DeleteSelected();
  else if (name == "LoadBtn") LoadFromFile();
  else if (name == "SaveBtn") SaveToFile();
}

void TCustomizeHyphForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class runs first because it sets the modal result tested next. An enabled AddBtn
  // means the edit holds a pattern that is not in the list; any answer but Yes resets the result,
  // so the dialog stays open.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK || !Form().Enabled("AddBtn")) return;
  // A typed pattern that was never added is easily lost: the user confirms leaving it.
  const std::string question = "Are you sure that you want to close this dialog without adding the \"" +
                               platform::Utf16ToUtf8(PatternText()) + "\" pattern?";
  if (MessageDlg(question, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    SetModalResult(platform::FormResult::None);
}

// On any result but OK the function returns before the assignment, so data keeps its old patterns.
bool ExecuteCustomizeHyphenationDialog(TLangHyphData& data, const String& initialPattern) {
  TCustomizeHyphForm form(data, initialPattern);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  data.UserPatterns = form.Patterns();
  return true;
}

}  // namespace qlx
