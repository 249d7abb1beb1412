/*
 * Provides two small modal editors: one for a single string, one for a sorted list of strings that
 * are typed in or picked from predefined choices. Each works on its own copy, and the Execute
 * functions write to the caller's variable only after OK. In the list editor Items holds the data,
 * and FillList redraws the list box from it after a change, so that row numbers match indexes of
 * Items. UpdateControls then settles the selection and the enabled buttons, while Updating and
 * InListClick keep the form's own changes from being taken for the user's.
 */
#include "ui/dialogs/StrEditDialogs.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {
namespace {

using platform::TControlKind;
using platform::TControlSpec;

constexpr uint8_t kAskCloseWithoutAdding = 35;


platform::TFormSpec StrEditFormSpec(const std::string& caption, int32_t maxLength) {
  platform::TFormSpec spec;
  spec.Name = "StrEditForm";
  spec.Caption = caption;
  spec.ClientSize = {326, 70};
  TControlSpec edit{.Name = "Edt", .Kind = TControlKind::Edit, .Bounds = {8, 8, 318, 29}};
  edit.MaxLength = maxLength;
  spec.Controls.push_back(edit);
  return spec;
}

// Runs in the base-class initialiser, before the request is moved into the Request member, so it
// still reads a whole request. StrEdt and PredefCmbBx share the same bounds; the constructor shows
// just one of them.
platform::TFormSpec StrLstEditFormSpec(const TStrListEditRequest& request) {
  platform::TFormSpec spec;
  spec.Name = "StrLstEditForm";
  spec.Caption = request.Caption;
  spec.ClientSize = {330, 270};
  spec.HelpContext = static_cast<int32_t>(request.HelpContext);
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  add({.Name = "MainLbl", .Kind = TControlKind::Label, .Caption = request.Label, .Bounds = {8, 8, 228, 22}});
  add({.Name = "StrEdt", .Kind = TControlKind::Edit, .Bounds = {8, 24, 228, 45}, .ListKeys = true});
  add({.Name = "PredefCmbBx", .Kind = TControlKind::ComboBox, .Bounds = {8, 24, 228, 45}});
  add({.Name = "StrLstBx", .Kind = TControlKind::ListBox, .Bounds = {8, 50, 228, 228}});
  add({.Name = "AddBtn", .Kind = TControlKind::Button, .Caption = "&Add", .Bounds = {236, 24, 322, 46}});
  add({.Name = "DelBtn", .Kind = TControlKind::Button, .Caption = "&Delete", .Bounds = {236, 50, 322, 72}});
  add({.Name = "DelAllBtn", .Kind = TControlKind::Button, .Caption = "D&elete All", .Bounds = {236, 76, 322, 98}});
  add({.Name = "LoadBtn", .Kind = TControlKind::Button, .Caption = "Load From File...", .Bounds = {236, 110, 322, 132}});
  add({.Name = "SaveBtn", .Kind = TControlKind::Button, .Caption = "Save To File...", .Bounds = {236, 136, 322, 158}});
  return spec;
}

// std::unique drops only neighbouring equals, so the sort must come first.
void SortAndDropDuplicates(std::vector<String>& items) {
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
}

// The caption as a file name: characters that no file name may hold go.
String FileNameOfCaption(const std::string& caption) {
  String name;
  for (const char16_t c : platform::Utf8ToUtf16(caption))
    if (c >= 32 && String(u"\\/:*?\"<>|").find(c) == String::npos) name += c;
  return name.empty() ? String(u"List") : name;
}

}  // namespace

// A one-shot setting: it is set before the string editor is opened, whose constructor takes it and
// puts back 0, so that a limit does not carry over to the next editor.
int32_t& StrEditMaxLength() {
  static int32_t length = 0;
  return length;
}

// One-shot like StrEditMaxLength: the list editor's constructor takes the text and leaves this
// empty, even in the predefined mode, where the edit that receives it is hidden.
String& StrListEditInitialText() {
  static String text;
  return text;
}

// ---- the string editor ----

TStrEditForm::TStrEditForm(const String& text, const std::string& caption, TStrValidator validator)
    : TStdDlgForm(StrEditFormSpec(caption, std::exchange(StrEditMaxLength(), 0))), Validator(std::move(validator)) {
  Form().SetText("Edt", platform::Utf16ToUtf8(text));
  Form().FocusControl("Edt");
}

String TStrEditForm::Text() const { return platform::Utf8ToUtf16(Form().Text("Edt")); }

// The base class runs first because the modal result tested here comes from it. A result other
// than OK skips the validator. A refused text sets the result back to None, so the dialog stays
// open with the focus in the edit.
void TStrEditForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK || !Validator) return;
  if (!Validator(Text())) {
    SetModalResult(platform::FormResult::None);
    Form().FocusControl("Edt");
  }
}

bool ExecuteStrEditDialog(String& text, const std::string& caption, TStrValidator validator) {
  TStrEditForm form(text, caption, std::move(validator));
  if (form.ShowModal() != platform::FormResult::OK) return false;
  text = form.Text();
  return true;
}

// ---- the string-list editor ----

TStrLstEditForm::TStrLstEditForm(const std::vector<String>& list, TStrListEditRequest request)
    : TStdDlgForm(StrLstEditFormSpec(request)), Request(std::move(request)), Items(list) {
  // UpdateControls and AddEntered search Items with std::lower_bound and rely on this order.
  // Repeated items in the given list are kept.
  std::sort(Items.begin(), Items.end());
  platform::TForm& form = Form();
  form.SetVisible("StrEdt", !Predefined());
  form.SetVisible("PredefCmbBx", Predefined());
  if (Predefined()) {
    std::vector<std::string> choices;
    for (const String& choice : Request.Predefined) choices.push_back(platform::Utf16ToUtf8(choice));
    form.SetItems("PredefCmbBx", choices);
  }
  form.SetVisible("LoadBtn", Request.LoadAndSave);
  form.SetVisible("SaveBtn", Request.LoadAndSave);
  FillList(-1);
  form.SetText("StrEdt", platform::Utf16ToUtf8(std::exchange(StrListEditInitialText(), String())));
  // Attached after the initial text is set; the UpdateControls call at the end of the constructor
  // handles that text.
  form.OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (name == "StrEdt" || name == "PredefCmbBx") UpdateControls();
    if (name == "StrLstBx") ListClicked();
  };
  form.OnListKey = [this](const std::string&, platform::TListKey key) {
    const int32_t count = static_cast<int32_t>(Items.size());
    if (count == 0) return;
    // With nothing selected the row is -1: Up and Down both give 0, and PageDown gives 9, or the
    // last row of a shorter list.
    int32_t row = Form().Value("StrLstBx");
    switch (key) {
      case platform::TListKey::Up: row = std::max(0, row - 1); break;
      case platform::TListKey::Down: row = std::min(count - 1, row + 1); break;
      case platform::TListKey::PageUp: row = std::max(0, row - 10); break;
      case platform::TListKey::PageDown: row = std::min(count - 1, row + 10); break;
      case platform::TListKey::First: row = 0; break;
      case platform::TListKey::Last: row = count - 1; break;
    }
    Form().SetValue("StrLstBx", row);
    ListClicked();
  };
  UpdateControls();
  // Comes last, so that the callback meets a finished form.
  if (Request.OnInit) Request.OnInit(*this);
}

// In the predefined mode this is the entry of the request at the chosen index. No choice (-1)
// gives an empty string, which keeps Add disabled.
String TStrLstEditForm::EnteredText() const {
  if (!Predefined()) return platform::Utf8ToUtf16(Form().Text("StrEdt"));
  const int32_t choice = Form().Value("PredefCmbBx");
  return choice >= 0 && static_cast<std::size_t>(choice) < Request.Predefined.size() ? Request.Predefined[static_cast<std::size_t>(choice)]
                                                                                      : String();
}

// Updating makes OnChange ignore the refill, so callers follow up with ListClicked or
// UpdateControls themselves. A select of -1 leaves no row selected.
void TStrLstEditForm::FillList(int32_t select) {
  Updating = true;
  std::vector<std::string> rows;
  for (const String& item : Items) rows.push_back(platform::Utf16ToUtf8(item));
  Form().SetItems("StrLstBx", rows);
  Form().SetValue("StrLstBx", select);
  Updating = false;
}

void TStrLstEditForm::UpdateControls() {
  platform::TForm& form = Form();
  const String text = EnteredText();
  const bool listed = std::find(Items.begin(), Items.end(), text) != Items.end();
  // The list shows the first item that begins with the text.
  if (!InListClick && !text.empty()) {
    // An item that begins with the text never sorts before it, so the first such item is exactly
    // where lower_bound stops. With "apple", "apricot" and "pear", the text "apr" selects row 1;
    // "b" stops at "pear", which fails the prefix test, and the selection stays as it was.
    const auto first = std::lower_bound(Items.begin(), Items.end(), text);
    if (first != Items.end() && first->compare(0, text.size(), text) == 0) {
      Updating = true;
      form.SetValue("StrLstBx", static_cast<int32_t>(first - Items.begin()));
      Updating = false;
    }
  }
  // The two Delete rules mirror DeleteSelected: the selected row counts in the predefined mode, an
  // exact match of the typed text otherwise.
  if (Predefined()) {
    form.SetEnabled("AddBtn", !text.empty() && !listed);
    form.SetEnabled("DelBtn", form.Value("StrLstBx") >= 0);
  } else {
    form.SetEnabled("AddBtn", !text.empty() && !listed && (!Request.ValidateItem || Request.ValidateItem(text)));
    form.SetEnabled("DelBtn", listed);
  }
  form.SetEnabled("DelAllBtn", !Items.empty());
}

// Copies the selected item into the edit, or clears the edit when no row is selected. InListClick
// keeps UpdateControls from moving the selection: among repeated items its search would jump to
// the first one.
void TStrLstEditForm::ListClicked() {
  InListClick = true;
  if (!Predefined()) {
    const int32_t row = Form().Value("StrLstBx");
    Updating = true;
    Form().SetText("StrEdt", row >= 0 && static_cast<std::size_t>(row) < Items.size() ? platform::Utf16ToUtf8(Items[static_cast<std::size_t>(row)]) : "");
    Updating = false;
    Form().FocusControl("StrEdt");
  }
  UpdateControls();
  InListClick = false;
}

void TStrLstEditForm::AddEntered() {
  const String text = EnteredText();
  if (text.empty() || std::find(Items.begin(), Items.end(), text) != Items.end()) return;
  // Inserting at the lower bound keeps Items sorted without a new sort: "b" added to "a" and "c"
  // becomes row 1.
  Items.insert(std::lower_bound(Items.begin(), Items.end(), text), text);
  FillList(static_cast<int32_t>(std::find(Items.begin(), Items.end(), text) - Items.begin()));
  ListClicked();
}

void TStrLstEditForm::DeleteSelected() {
  int32_t row = Form().Value("StrLstBx");
  // The typed text decides here, not the selection, which may mark an item that merely begins with
  // the text.
  if (!Predefined()) {
    const auto found = std::find(Items.begin(), Items.end(), EnteredText());
    row = found == Items.end() ? -1 : static_cast<int32_t>(found - Items.begin());
  }
  if (row < 0 || static_cast<std::size_t>(row) >= Items.size()) return;
  Items.erase(Items.begin() + row);
  // The selection stays on the same row, now the following item, or moves to the new last one:
  // deleting row 2 of three items selects row 1.
  FillList(Items.empty() ? -1 : std::min(row, static_cast<int32_t>(Items.size()) - 1));
  ListClicked();
}

// Replaces the list rather than adding to it. A cancelled dialog or a failed read leaves the list
// unchanged.
void TStrLstEditForm::LoadFromFile() {
  platform::TFileDialogSpec spec;
  spec.Title = "Load From File";
  spec.Filter = "Text files (*.txt)|*.txt|All files (*.*)|*";
  spec.ShowPreview = false;
  const platform::TFileDialogResult chosen = platform::RunFileDialog(spec, nullptr);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  const std::optional<Bytes> bytes = platform::ReadWholeFile(chosen.Files.front());
  if (!bytes) return;
  std::vector<String> loaded;
  String line;
  // CR and LF each end a line, so a CRLF pair yields an extra empty line that the filter below
  // drops: a CRLF between "a" and "b" gives "a", an empty line and "b".
  for (const char16_t c : platform::Utf8ToUtf16(*bytes)) {
    if (c == u'\r' || c == u'\n') {
      loaded.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it is cleared before the next line is
      // collected.
      line.clear();
    } else {
      line += c;
    }
  }
  // The last line may have no line break after it.
  loaded.push_back(line);
  // Empty lines, lines the caller refuses and repeated lines go.
  loaded.erase(std::remove_if(loaded.begin(), loaded.end(),
                              [&](const String& item) { return item.empty() || (Request.ValidateItem && !Request.ValidateItem(item)); }),
               loaded.end());
  SortAndDropDuplicates(loaded);
  Items = std::move(loaded);
  FillList(-1);
  UpdateControls();
}

void TStrLstEditForm::SaveToFile() {
  platform::TFileDialogSpec spec;
  spec.Save = true;
  spec.Title = "Save To File";
  spec.Filter = "Text files (*.txt)|*.txt";
  spec.FileName = FileNameOfCaption(Request.Caption) + u".txt";
  spec.ShowPreview = false;
  const platform::TFileDialogResult chosen = platform::RunFileDialog(spec, nullptr);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  std::string text;
  // One item per line in UTF-8, the form LoadFromFile reads back.
  for (const String& item : Items) text += platform::Utf16ToUtf8(item) + "\r\n";
  if (!platform::ReplaceFileAtomically(chosen.Files.front(), text)) ShowError("Error writing file");
}

void TStrLstEditForm::ControlClick(const std::string& name) {
  if (Updating) return;
  if (name == "AddBtn") {
    AddEntered();
  } else if (name == "DelBtn") {
    DeleteSelected();
  } else if (name == "DelAllBtn") {
    if (MessageDlg("Are you sure that you want to delete all items in this list?", TMsgDlgType::Confirm,
                   MsgDlgButtons::Yes | MsgDlgButtons::No) == ModalResult::Yes) {
      // This goes through UpdateControls and not ListClicked, so the edit keeps its text and Add
      // can become enabled for it again.
      Items.clear();
      FillList(-1);
      UpdateControls();
    }
  } else if (name == "LoadBtn") {
    LoadFromFile();
  } else if (name == "SaveBtn") {
    SaveToFile();
  }
}

void TStrLstEditForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  // An enabled Add button means that the entered text could be added but is not in the list yet.
  // An answer other than Yes keeps the dialog open.
  if (Form().Enabled("AddBtn")) {
    const int answer = OptionalMessageDlgFmtW("Are you sure that you want close this dialog without adding \"%s\" to the list?",
                                              EnteredText(), TMsgDlgType::Confirm, kAskCloseWithoutAdding);
    if (answer != ModalResult::Yes) {
      SetModalResult(platform::FormResult::None);
      return;
    }
  }
  // The caller's own check comes after the question above is settled; a false answer also keeps
  // the dialog open.
  if (Request.OnOK && !Request.OnOK()) SetModalResult(platform::FormResult::None);
}

// The form works on a copy, so cancelling leaves the caller's list as it was, order included;
// after OK it comes back sorted.
bool ExecuteStrListEditDialog(std::vector<String>& list, TStrListEditRequest request) {
  TStrLstEditForm form(list, std::move(request));
  if (form.ShowModal() != platform::FormResult::OK) return false;
  list = form.List();
  return true;
}

}  // namespace qlx
