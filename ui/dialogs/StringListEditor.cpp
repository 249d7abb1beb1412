/*
 * Edits a string list in a modal form that works on its own sorted copy, which reaches the caller
 * only after OK. The entry box is the centre: picking a row or pressing a list key copies that
 * entry into it, and adding or deleting acts on its text. Changes to Working are followed by
 * Refill, which rebuilds the rows, and UpdateControls, which sets the buttons from the text and
 * the list. A starting text may be left beforehand in a shared static string, which the next form
 * to be constructed uses up.
 */
#include "ui/dialogs/StringListEditor.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/FileDialog.h"
#include "platform/FormControls.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/dialogs/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint8_t kUnaddedEntryMessage = 35;
constexpr const char* kTextFilesFilter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";

// Shared by SetStrListEditInitialText and the form's constructor; as a local static it is created
// on first use, whatever the order in which other statics are set up.
String& InitialText() {
  static String text;
  return text;
}

bool ListOrder(const String& a, const String& b) { return platform::CompareStrings(a, b, true) < 0; }

platform::TFormSpec StrListSpec(const TStrListEditOptions& options) {
  platform::TFormSpec spec;
  spec.Name = "StrLstEditForm";
  spec.Caption = options.Caption;
  spec.ClientSize = {360, 300};
  spec.HelpContext = int32_t(options.HelpTopic);
  platform::TControlSpec entry = platform::FormControl("StrEdt", TControlKind::Edit, "", {});
  entry.ListKeys = true;
  spec.Controls = {
      platform::FormControl("MainLbl", TControlKind::Label, options.Label.c_str(), {}),
      entry,
      platform::FormControl("StrLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("AddBtn", TControlKind::Button, "&Add", {}),
      platform::FormControl("DelBtn", TControlKind::Button, "&Delete", {}),
      platform::FormControl("DelAllBtn", TControlKind::Button, "D&elete All", {}),
      platform::FormControl("LoadBtn", TControlKind::Button, "Load From File...", {}),
      platform::FormControl("SaveBtn", TControlKind::Button, "Save To File...", {}),
  };
  return spec;
}

// The caption without the characters file names cannot hold.
String FileNameFromCaption(const std::string& caption) {
  String name;
  for (char16_t c : platform::Utf8ToUtf16(caption))
    if (String(u"\\/:*?\"<>|").find(c) == String::npos && c >= 32) name += c;
  return name + u".txt";
}

}  // namespace

void SetStrListEditInitialText(const String& text) { InitialText() = text; }

// The options are copied into the form, so the handlers and the entry check do not depend on the
// caller's object. The handlers are set before the first fill, and Updating keeps Refill from
// triggering them.
TStrLstEditForm::TStrLstEditForm(const std::vector<String>& items, const TStrListEditOptions& options)
    : TStdDlgForm(StrListSpec(options)), Options(options), Working(items) {
  SetHelpTopic(options.HelpTopic);
  std::sort(Working.begin(), Working.end(), ListOrder);
  platform::TForm& f = Form();
  f.SetVisible("LoadBtn", options.LoadAndSave);
  f.SetVisible("SaveBtn", options.LoadAndSave);
  f.OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (name == "StrEdt") UpdateControls();
    if (name == "StrLstBx") {
      const int32_t at = Form().Value("StrLstBx");
      Updating = true;
      // The row may be -1 when nothing is selected, so it is checked before it is used as an
      // index; without a selection the box is emptied.
      Form().SetText("StrEdt", at >= 0 && at < int32_t(Working.size()) ? platform::Utf16ToUtf8(Working[size_t(at)]) : "");
      Updating = false;
      UpdateControls();
    }
  };
  // Lets the user walk the list while the focus stays in the entry box. Results are clamped to 0
  // and count - 1, which also covers having no selection: from -1, Down gives row 0, and PageDown
  // gives 9, or 4 in a list of five.
  f.OnListKey = [this](const std::string&, platform::TListKey key) {
    const int32_t count = int32_t(Working.size());
    if (count == 0) return;
    int32_t at = Form().Value("StrLstBx");
    switch (key) {
      case platform::TListKey::Up: at = std::max(at - 1, 0); break;
      case platform::TListKey::Down: at = std::min(at + 1, count - 1); break;
      case platform::TListKey::PageUp: at = std::max(at - 10, 0); break;
      case platform::TListKey::PageDown: at = std::min(at + 10, count - 1); break;
      case platform::TListKey::First: at = 0; break;
      case platform::TListKey::Last: at = count - 1; break;
    }
    Form().SetValue("StrLstBx", at);
    Form().SetText("StrEdt", platform::Utf16ToUtf8(Working[size_t(at)]));
  };
  // The starting text is put in before UpdateControls, so Add and Delete already match it when the
  // form appears. Clearing it here keeps it from turning up in a later editor.
  Refill(-1);
  f.SetText("StrEdt", platform::Utf16ToUtf8(InitialText()));
  InitialText().clear();
  Arrange();
  UpdateControls();
  f.FocusControl("StrEdt");
}

TStrLstEditForm::~TStrLstEditForm() = default;

void TStrLstEditForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t buttonWidth = layout.ButtonWidth({"AddBtn", "DelBtn", "DelAllBtn", "LoadBtn", "SaveBtn"});
  const int32_t listWidth = std::max(ScaleDesignPixels(220), layout.Width("MainLbl"));
  int32_t y = layout.PlaceLabel("MainLbl", m, m, listWidth);
  const int32_t top = y;
  y = layout.Place("StrEdt", m, y, listWidth, layout.EditHeight()).Bottom + gap / 2;
  const int32_t listHeight = ScaleDesignPixels(200);
  layout.Place("StrLstBx", m, y, listWidth, listHeight);
  int32_t by = top;
  for (const char* name : {"AddBtn", "DelBtn", "DelAllBtn"})
    by = layout.Place(name, m + listWidth + gap, by, buttonWidth, layout.ButtonHeight()).Bottom + gap / 2;
  if (Options.LoadAndSave) {
    by += gap;
    for (const char* name : {"LoadBtn", "SaveBtn"})
      by = layout.Place(name, m + listWidth + gap, by, buttonWidth, layout.ButtonHeight()).Bottom + gap / 2;
  }
  // The button column can end below the list box, above all with the two file buttons, so the OK
  // row goes under whichever reaches lower.
  const int32_t bottom = std::max(y + listHeight, by) + gap;
  f.SetClientSize({m + listWidth + gap + buttonWidth + m, bottom + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

String TStrLstEditForm::EntryText() const { return platform::Utf8ToUtf16(Form().Text("StrEdt")); }

int32_t TStrLstEditForm::IndexOf(const String& entry) const {
  const auto at = std::find(Working.begin(), Working.end(), entry);
  return at == Working.end() ? -1 : int32_t(at - Working.begin());
}

void TStrLstEditForm::Refill(int32_t selected) {
  std::vector<std::string> texts;
  texts.reserve(Working.size());
  for (const String& item : Working) texts.push_back(platform::Utf16ToUtf8(item));
  Updating = true;
  Form().SetItems("StrLstBx", texts);
  Form().SetValue("StrLstBx", selected);
  Updating = false;
}

// Runs again when the entry box changes, so AcceptEntry is called while the user types and not
// just on Add; it is not asked about empty or already listed texts.
void TStrLstEditForm::UpdateControls() {
  const String text = EntryText();
  const bool accepted = !text.empty() && IndexOf(text) < 0 && (!Options.AcceptEntry || Options.AcceptEntry(text));
  Form().SetEnabled("AddBtn", accepted);
  Form().SetEnabled("DelBtn", IndexOf(text) >= 0);
  Form().SetEnabled("DelAllBtn", !Working.empty());
}

// Tests the text again instead of relying on the Add button's state, since the method is public.
// Working must be sorted by ListOrder here; an entry that ranks equal to others goes after them.
void TStrLstEditForm::AddEntry() {
  const String text = EntryText();
  if (text.empty() || IndexOf(text) >= 0 || (Options.AcceptEntry && !Options.AcceptEntry(text))) return;
  const auto at = std::upper_bound(Working.begin(), Working.end(), text, ListOrder);
  const int32_t index = int32_t(at - Working.begin());
  Working.insert(at, text);
  Refill(index);
  UpdateControls();
}

// Moves on to the entry that took the deleted one's place, or to the new last one, and puts it in
// the box, so repeated deletes work through the list. Deleting the last of three gives min(2, 1),
// row 1.
void TStrLstEditForm::DeleteEntry() {
  const int32_t at = IndexOf(EntryText());
  if (at < 0) return;
  Working.erase(Working.begin() + at);
  const int32_t next = Working.empty() ? -1 : std::min(at, int32_t(Working.size()) - 1);
  Refill(next);
  Form().SetText("StrEdt", next >= 0 ? platform::Utf16ToUtf8(Working[size_t(next)]) : "");
  UpdateControls();
}

void TStrLstEditForm::LoadLines(const String& text) {
  std::vector<String> lines;
  String line;
  // The added line break ends a last line that has none of its own. Either break character ends a
  // line, so "\r\n" yields an extra empty line, which is skipped: "b\r\na\r\nb" gives b, a, b and
  // ends up as a, b.
  for (char16_t c : text + u"\n") {
    if (c == u'\n' || c == u'\r') {
      if (!line.empty() && (!Options.AcceptEntry || Options.AcceptEntry(line))) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  std::sort(lines.begin(), lines.end(), ListOrder);
  // std::unique drops repeats only where they are neighbours, so the sort has to come first.
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  Working = std::move(lines);
  Refill(-1);
  UpdateControls();
}

void TStrLstEditForm::ControlClick(const std::string& name) {
  if (name == "AddBtn") AddEntry();
  if (name == "DelBtn") DeleteEntry();
  if (name == "DelAllBtn" &&
      MessageDlg("Are you sure that you want to delete all items in this list?", TMsgDlgType::Confirm,
                 MsgDlgButtons::Yes | MsgDlgButtons::No) == ModalResult::Yes) {
    Working.clear();
    Refill(-1);
    UpdateControls();
  }
  // Loading replaces the whole working list rather than adding to it. A cancelled dialog or a file
  // that yields no data leaves the list as it was.
  if (name == "LoadBtn") {
    platform::TFileDialogSpec spec;
    spec.Title = "Load From File";
    spec.Filter = kTextFilesFilter;
    spec.ShowPreview = false;
    const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
    if (result.Accepted && !result.Files.empty())
      if (const std::optional<Bytes> data = platform::ReadWholeFile(result.Files.front()))
        LoadLines(platform::Utf8ToUtf16(*data));
  }
  if (name == "SaveBtn") {
    platform::TFileDialogSpec spec;
    spec.Save = true;
    spec.Title = "Save To File";
    spec.Filter = "Text files (*.txt)|*.txt";
    spec.FileName = FileNameFromCaption(Options.Caption);
    spec.ShowPreview = false;
    const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
    if (result.Accepted && !result.Files.empty()) {
      std::string text;
      // Writes the working copy, including edits not yet confirmed with OK, as UTF-8 with one
      // entry to a line, the form in which LoadLines takes it back.
      for (const String& item : Working) text += platform::Utf16ToUtf8(item) + "\n";
      if (!platform::ReplaceFileAtomically(result.Files.front(), text)) ShowErrorFmtW("Error writing file \"%s\".", result.Files.front());
    }
  }
}

// An enabled Add button stands for an entry that was typed but not added, so this relies on
// UpdateControls having run after the last change. The base handler has to run first, because its
// result is what is tested and, unless the user answers Yes, withdrawn.
void TStrLstEditForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK || !Form().Enabled("AddBtn")) return;
  if (OptionalMessageDlgFmtW("Are you sure that you want close this dialog without adding \"%s\" to the list?", EntryText(),
                             TMsgDlgType::Confirm, kUnaddedEntryMessage) != ModalResult::Yes)
    SetModalResult(platform::FormResult::None);
}

bool ExecuteStrListEditDialog(std::vector<String>& items, const TStrListEditOptions& options) {
  TStrLstEditForm form(items, options);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  items = form.Items();
  return true;
}

}  // namespace qlx
