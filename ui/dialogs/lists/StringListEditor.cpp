/*
 * Lets the user edit a list of strings on a sorted, duplicate-free copy, which replaces the
 * caller's list on OK. Entries come from an edit box or, when the request brings choices, from a
 * combo box. Adding, deleting and loading change Entries_ first and then refill the list box, so a
 * row number stays an index into Entries_. Two flags steer the events: Updating_ mutes changes the
 * code itself makes to controls, and ListClick_ stops the search by typed text while a list
 * selection is being handled.
 */
#include "ui/dialogs/lists/StringListEditor.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/units/Scaling.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/FormControls.h"
#include "platform/ListRowDrawing.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <utility>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint8_t kUnaddedEntryQuestion = 35;
constexpr const char* kListFileFilter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";

// Both the edit box and the combo box are created; the constructor hides the one the request does
// not use. Positions stay empty until Arrange.
platform::TFormSpec StrListEditSpec(const TStrListEditRequest& request) {
  platform::TFormSpec spec;
  spec.Name = "StrLstEditForm";
  spec.Caption = request.Caption;
  spec.HelpContext = static_cast<int32_t>(request.HelpTopic);
  platform::TControlSpec edit = platform::FormControl("StrEdt", TControlKind::Edit, "", {});
  edit.MaxLength = request.MaxLength;
  edit.ListKeys = true;
  spec.Controls = {platform::FormControl("MainLbl", TControlKind::Label, request.Label.c_str(), {}),
                   edit,
                   platform::FormControl("PredefCmbBx", TControlKind::ComboBox, "", {}),
                   platform::FormControl("StrLstBx", TControlKind::ListBox, "", {}),
                   platform::FormControl("AddBtn", TControlKind::Button, "&Add", {}),
                   platform::FormControl("DelBtn", TControlKind::Button, "&Delete", {}),
                   platform::FormControl("DelAllBtn", TControlKind::Button, "D&elete All", {}),
                   platform::FormControl("LoadBtn", TControlKind::Button, "Load From File...", {}),
                   platform::FormControl("SaveBtn", TControlKind::Button, "Save To File...", {}),
                   platform::FormControl("HelpLbl", TControlKind::Label, request.HelpText.c_str(), {})};
  for (const TStrListExtraControl& extra : request.Extras) spec.Controls.push_back(extra.Spec);
  return spec;
}

// Compares without case first and breaks ties by exact text, so 0 means identical strings.
// "apple", "Banana", "Apple" sort as "Apple", "apple", "Banana".
int CompareListEntries(const String& a, const String& b) {
  const String la = platform::ToLower(a), lb = platform::ToLower(b);
  if (la != lb) return la < lb ? -1 : 1;
  return a == b ? 0 : (a < b ? -1 : 1);
}

}  // namespace

int32_t ListKeyTarget(int32_t current, int32_t count, platform::TListKey key) {
  constexpr int32_t kPage = 8;
  int32_t to = current;
  switch (key) {
    case platform::TListKey::Up: to = current - 1; break;
    case platform::TListKey::Down: to = current + 1; break;
    case platform::TListKey::PageUp: to = current - kPage; break;
    case platform::TListKey::PageDown: to = current + kPage; break;
    case platform::TListKey::First: to = 0; break;
    case platform::TListKey::Last: to = count - 1; break;
  }
  // Without a selection current is -1, so Down gives 0 and Up gives -2, clamped to 0. The inner
  // max keeps the upper bound from falling below 0 for an empty list, which std::clamp does not
  // allow.
  return std::clamp(to, 0, std::max(count - 1, 0));
}

// std::unique removes just neighbours that are equal, so the sort has to come first. Entries that
// differ in case both stay.
void SortStringListEntries(std::vector<String>& entries) {
  std::sort(entries.begin(), entries.end(), [](const String& a, const String& b) { return CompareListEntries(a, b) < 0; });
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

bool ReadListFile(const String& path, std::vector<String>& lines) {
  const auto bytes = platform::ReadWholeFile(path);
  // A failed read returns before lines is cleared, so the caller's vector keeps its content.
  if (!bytes) return false;
  std::string text(bytes->begin(), bytes->end());
  // A UTF-8 byte order mark would otherwise become part of the first entry.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  lines.clear();
  std::size_t start = 0;
  // The loop runs one step past the last character so that a final line without a line break is
  // stored too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(platform::Utf8ToUtf16(text.substr(start, i - start)));
    // CR followed by LF counts as one break; without this step each such pair would add an empty
    // line.
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A closing line break leaves one empty line at the end: "a\r\nb\r\n" yields "a", "b" and "",
  // and the last is dropped. Blank lines elsewhere stay.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return true;
}

bool WriteListFile(const String& path, const std::vector<String>& lines) {
  std::string text;
  // Each entry, the last included, ends with a line break, which ReadListFile does not turn into
  // an extra entry.
  for (const String& line : lines) text += platform::Utf16ToUtf8(line) + "\r\n";
  return platform::ReplaceFileAtomically(path, text);
}

String ListFileNameFromCaption(const std::string& caption) {
  return StripInvalidFileNameChars(platform::Utf8ToUtf16(caption)) + u".txt";
}

namespace {
TListFileChooser& ListFileChooser() {
  static TListFileChooser chooser;
  return chooser;
}
}  // namespace

void SetListFileChooser(TListFileChooser chooser) { ListFileChooser() = std::move(chooser); }

// Returns an empty string when nothing was chosen. A registered chooser replaces the file dialog
// altogether, and its answer is passed on as it is, without the extension handling below.
String ChooseListFile(bool save, const std::string& caption) {
  const String proposed = save ? ListFileNameFromCaption(caption) : String();
  if (ListFileChooser()) return ListFileChooser()(save, proposed);
  platform::TFileDialogSpec spec;
  spec.Save = save;
  spec.Title = save ? "Save To File" : "Load From File";
  spec.Filter = save ? "Text files (*.txt)|*.txt" : kListFileFilter;
  spec.FileName = proposed;
  spec.ShowPreview = false;
  const platform::TFileDialogResult chosen = platform::RunFileDialog(spec, nullptr);
  if (!chosen.Accepted || chosen.Files.empty()) return {};
  String file = chosen.Files.front();
  // The dialogs' default extension: a name typed without one gets ".txt".
  if (save && file.rfind(u'.') == String::npos) file += u".txt";
  return file;
}

TStrLstEditForm::TStrLstEditForm(TStrListEditRequest& request)
    : TStdDlgForm(StrListEditSpec(request)), Request_(request) {
  SetHelpTopic(request.HelpTopic);
  // Works on a copy, so cancelling leaves the caller's list as it was.
  if (request.List) Entries_ = *request.List;
  SortStringListEntries(Entries_);
  platform::TForm& f = Form();
  f.SetVisible("LoadBtn", request.LoadSave);
  f.SetVisible("SaveBtn", request.LoadSave);
  f.SetVisible("HelpLbl", !request.HelpText.empty());
  // An entry too long for the list (a font's full name) ends in "..." and shows whole as a hint.
  platform::SetListRowDrawing(f, "StrLstBx", {.HintCutOffText = true});
  f.SetVisible(HasChoices() ? "StrEdt" : "PredefCmbBx", false);
  if (HasChoices()) {
    std::vector<std::string> choices;
    for (const String& choice : request.Choices) choices.push_back(platform::Utf16ToUtf8(choice));
    f.SetItems("PredefCmbBx", choices);
    // With no choice picked EntryText is empty, which keeps Add disabled until the user picks one.
    f.SetValue("PredefCmbBx", -1);
  }
  // Names other than the built-in controls belong to the caller's extra controls and go to the
  // request's callback.
  f.OnChange = [this](const std::string& name) {
    if (Updating_) return;
    if (name == "StrEdt" || name == "PredefCmbBx") UpdateControls();
    else if (name == "StrLstBx") ListClicked();
    else if (Request_.OnExtraChange) Request_.OnExtraChange(*this, name);
  };
  // Moves the list selection by keyboard. SelectEntry is silent, so ListClicked is called by hand
  // to bring the edit box and buttons in line.
  f.OnListKey = [this](const std::string&, platform::TListKey key) {
    const int32_t count = static_cast<int32_t>(Entries_.size());
    if (count == 0) return;
    SelectEntry(ListKeyTarget(Form().Value("StrLstBx"), count, key));
    ListClicked();
  };
  Arrange();
  FillList();
  Updating_ = true;
  f.SetText("StrEdt", platform::Utf16ToUtf8(request.InitialText));
  Updating_ = false;
  // The caller's hook runs once the controls are placed and filled, but before UpdateControls, so
  // the button states take in what it changed.
  if (Request_.OnBuild) Request_.OnBuild(*this);
  UpdateControls();
  f.FocusControl(HasChoices() ? "PredefCmbBx" : "StrEdt");
}

void TStrLstEditForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  // All five buttons count for the shared width, even when loading and saving are hidden.
  const int32_t buttonWidth = layout.ButtonWidth({"AddBtn", "DelBtn", "DelAllBtn", "LoadBtn", "SaveBtn"});
  int32_t listWidth = std::max(ScaleDesignPixels(220), layout.Width("MainLbl"));
  // Extra controls that share a row do not widen the list; one with a row of its own does, its
  // indent included.
  for (const TStrListExtraControl& extra : Request_.Extras)
    if (!extra.Spec.SameRow) listWidth = std::max(listWidth, layout.Width(extra.Spec.Name) + ScaleDesignPixels(extra.Indent));
  int32_t y = m;
  for (const TStrListExtraControl& extra : Request_.Extras)
    if (extra.AtTop) y = layout.Place(extra.Spec.Name, m, y, layout.Width(extra.Spec.Name)).Bottom + gap;
  y = layout.PlaceLabel("MainLbl", m, y, listWidth);
  const int32_t listLeft = m, buttonLeft = m + listWidth + gap;
  // The edit box and the combo box take the same place, as one of them is hidden.
  layout.Place("StrEdt", listLeft, y, listWidth, layout.EditHeight());
  layout.Place("PredefCmbBx", listLeft, y, listWidth, layout.EditHeight());
  const int32_t listTop = y + layout.EditHeight() + gap;
  const int32_t listHeight = ScaleDesignPixels(160);
  layout.Place("StrLstBx", listLeft, listTop, listWidth, listHeight);
  int32_t by = y;
  for (const char* name : {"AddBtn", "DelBtn", "DelAllBtn"}) by = layout.Place(name, buttonLeft, by, buttonWidth, h).Bottom + gap;
  by += gap;
  if (Request_.LoadSave)
    for (const char* name : {"LoadBtn", "SaveBtn"}) by = layout.Place(name, buttonLeft, by, buttonWidth, h).Bottom + gap;
  // The next row starts below the deeper of the list and the button column; by already lies past
  // the last button, so one gap is taken off before comparing.
  y = std::max(listTop + listHeight, by - gap) + gap;
  if (!Request_.HelpText.empty()) y = layout.Place("HelpLbl", m, y, listWidth + gap + buttonWidth).Bottom + gap;
  // The caller's controls below the list: each on a row of its own, or after the one before.
  int32_t rowTop = y, rowBottom = y, x = m;
  for (const TStrListExtraControl& extra : Request_.Extras) {
    if (extra.AtTop) continue;
    const int32_t width = extra.Spec.Width > 0 ? ScaleDesignPixels(extra.Spec.Width) : layout.Width(extra.Spec.Name);
    const int32_t height = std::max(layout.Height(extra.Spec.Name), extra.Spec.Kind == TControlKind::NumericEdit ? layout.EditHeight() : 0);
    // A SameRow control continues from the right edge of the previous one, on the same rowTop.
    if (extra.Spec.SameRow) {
      x += gap;
    } else {
      // The first row starts right at y, later ones half a gap lower than the row above. With a
      // gap of 6, a first row from 200 to 217 puts the next at 220.
      rowTop = rowBottom + (rowBottom > y ? gap / 2 : 0);
      x = m + ScaleDesignPixels(extra.Indent);
    }
    const TRect placed = layout.Place(extra.Spec.Name, x, rowTop, width, height);
    x = placed.Right;
    // The tallest control of a row decides where the following row begins.
    rowBottom = std::max(rowBottom, placed.Bottom);
  }
  f.SetClientSize({buttonLeft + buttonWidth + m, rowBottom + gap + h + m});
  DlgButtons().CreateButtons();
}

// Must follow every change to Entries_, or rows and indexes no longer match. It clears the
// selection, so callers that want a current row select it afterwards.
void TStrLstEditForm::FillList() {
  std::vector<std::string> items;
  items.reserve(Entries_.size());
  for (const String& entry : Entries_) items.push_back(platform::Utf16ToUtf8(entry));
  Updating_ = true;
  Form().SetItems("StrLstBx", items);
  Form().SetValue("StrLstBx", -1);
  Updating_ = false;
}

String TStrLstEditForm::EntryText() const {
  if (!HasChoices()) return platform::Utf8ToUtf16(Form().Text("StrEdt"));
  const int32_t choice = Form().Value("PredefCmbBx");
  return choice >= 0 && choice < static_cast<int32_t>(Request_.Choices.size()) ? Request_.Choices[size_t(choice)] : String();
}

// Matches the exact text, case included, unlike the search while typing in UpdateControls.
int32_t TStrLstEditForm::IndexOf(const String& text) const {
  const auto it = std::find(Entries_.begin(), Entries_.end(), text);
  return it == Entries_.end() ? -1 : static_cast<int32_t>(it - Entries_.begin());
}

// The caller's check comes last and so sees just texts that are neither empty nor already listed.
bool TStrLstEditForm::CanAdd(const String& text) const {
  return !text.empty() && IndexOf(text) < 0 && (!Request_.EntryCheck || Request_.EntryCheck(text));
}

void TStrLstEditForm::UpdateControls() {
  platform::TForm& f = Form();
  const String text = EntryText();
  // The list follows what is typed: the first entry beginning with it becomes the current one.
  if (!ListClick_ && !text.empty()) {
    // With "Arial", "Calibri" and "Cambria", typing "ca" selects row 1, "Calibri"; without a match
    // the selection stays. During a list click this search would do harm: in a list of "Apple" and
    // "apple", clicking the second row would jump back to the first.
    const String lower = platform::ToLower(text);
    for (std::size_t i = 0; i < Entries_.size(); ++i)
      if (platform::ToLower(Entries_[i]).starts_with(lower)) {
        SelectEntry(static_cast<int32_t>(i));
        break;
      }
  }
  f.SetEnabled("AddBtn", CanAdd(text));
  // Follows the same rule as DeleteEntry: with choices the selected row is deleted, otherwise the
  // entry equal to the typed text. A mere prefix therefore leaves Delete disabled.
  f.SetEnabled("DelBtn", HasChoices() ? f.Value("StrLstBx") >= 0 : IndexOf(text) >= 0);
  f.SetEnabled("DelAllBtn", !Entries_.empty());
}

void TStrLstEditForm::SelectEntry(int32_t index) {
  Updating_ = true;
  Form().SetValue("StrLstBx", index);
  Updating_ = false;
}

// Also called after the code has changed the selection itself, to carry the current row into the
// edit box.
void TStrLstEditForm::ListClicked() {
  platform::TForm& f = Form();
  // Picked choices are not edited: a click only changes what Delete would take.
  if (HasChoices()) {
    ListClick_ = true;
    UpdateControls();
    ListClick_ = false;
    return;
  }
  const int32_t index = f.Value("StrLstBx");
  ListClick_ = true;
  Updating_ = true;
  // Without a current row the edit box is emptied, which is how it is cleared after the last entry
  // is deleted.
  f.SetText("StrEdt", index >= 0 && index < static_cast<int32_t>(Entries_.size()) ? platform::Utf16ToUtf8(Entries_[size_t(index)]) : "");
  Updating_ = false;
  UpdateControls();
  ListClick_ = false;
  f.FocusControl("StrEdt");
}

void TStrLstEditForm::AddEntry() {
  const String text = EntryText();
  if (!CanAdd(text)) return;
  Entries_.push_back(text);
  SortStringListEntries(Entries_);
  FillList();
  // Sorting may have moved the new entry anywhere, so its row is looked up. ListClicked then
  // leaves Add disabled, as the text is now in the list.
  SelectEntry(IndexOf(text));
  ListClicked();
}

void TStrLstEditForm::DeleteEntry() {
  const int32_t index = HasChoices() ? Form().Value("StrLstBx") : IndexOf(EntryText());
  if (index < 0 || index >= static_cast<int32_t>(Entries_.size())) return;
  Entries_.erase(Entries_.begin() + index);
  FillList();
  // The entry that moved up becomes current, or the new last one: deleting row 1 of 4 selects row
  // 1 again, deleting row 3 selects row 2. An emptied list keeps the -1 set by FillList.
  if (!Entries_.empty()) SelectEntry(std::min(index, static_cast<int32_t>(Entries_.size()) - 1));
  ListClicked();
}

void TStrLstEditForm::DeleteAll() {
  if (MessageDlg("Are you sure that you want to delete all items in this list?", TMsgDlgType::Confirm,
                 MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  Entries_.clear();
  FillList();
  ListClicked();
}

void TStrLstEditForm::LoadFromFile() {
  const String file = ChooseListFile(false, Request_.Caption);
  if (file.empty()) return;
  std::vector<String> lines;
  if (!ReadListFile(file, lines)) {
    ShowErrorFmtW("Cannot open file \"%s\".", file);
    return;
  }
  // The file replaces the current entries instead of adding to them. Empty lines and those the
  // caller's check refuses are dropped without a message.
  std::erase_if(lines, [this](const String& line) { return line.empty() || (Request_.EntryCheck && !Request_.EntryCheck(line)); });
  SortStringListEntries(lines);
  Entries_ = std::move(lines);
  FillList();
  // Unlike the other changes this does not go through ListClicked, so text being typed stays in
  // the edit box.
  UpdateControls();
}

void TStrLstEditForm::SaveToFile() {
  const String file = ChooseListFile(true, Request_.Caption);
  // An empty name means the user cancelled, which is no error.
  if (!file.empty() && !WriteListFile(file, Entries_)) ShowErrorFmtW("Cannot create file \"%s\".", file);
}

void TStrLstEditForm::ControlClick(const std::string& name) {
  if (name == "AddBtn") AddEntry();
  else if (name == "DelBtn") DeleteEntry();
  else if (name == "DelAllBtn") DeleteAll();
  else if (name == "LoadBtn") LoadFromFile();
  else if (name == "SaveBtn") SaveToFile();
}

void TStrLstEditForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (kind != TDlgButtonKind::OK) return;
  // A text typed but not added is most likely meant to be in the list.
  if (Form().Enabled("AddBtn") &&
      OptionalMessageDlgFmtW(OptionalMessageText(kUnaddedEntryQuestion), EntryText(), TMsgDlgType::Confirm,
                             kUnaddedEntryQuestion) == ModalResult::No) {
    // Answering No withdraws the OK and returns to the entry; other answers go on, and the pending
    // text is not added here.
    SetModalResult(platform::FormResult::None);
    Form().FocusControl("StrEdt");
    return;
  }
  // The caller has the last word: a false from OnOk keeps the dialog open with its entries intact.
  if (Request_.OnOk && !Request_.OnOk(*this)) SetModalResult(platform::FormResult::None);
}

bool ExecuteStrListEditDialog(TStrListEditRequest& request) {
  TStrLstEditForm form(request);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  // The list goes back sorted and without duplicates, even if the user changed nothing. A request
  // without a list still reports OK through the return value.
  if (request.List) *request.List = form.Entries();
  return true;
}

}  // namespace qlx
