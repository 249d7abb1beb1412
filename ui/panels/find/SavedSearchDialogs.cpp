/*
 * Keeps named searches, edits them and the batches built from them in two dialogs, and runs a
 * batch over documents. A saved search is a snapshot of the find session: capturing reads the
 * session, applying writes it back, and the views are then refreshed from it. A batch is one line
 * of text, its name and then the names of its searches, so each search is looked up by name when
 * the batch is checked or run. The saved-search dialog edits the live list and restores a copy on
 * Cancel, while the batch dialog edits its own lines and hands them over on OK. A run borrows the
 * one find session and puts the captured search back at the end.
 */
#include "ui/panels/find/SavedSearchDialogs.h"

#include "engine/find/FindSession.h"
#include "engine/find/ReplaceCommands.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/lists/StrEditDialogs.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/find/FindReplaceForm.h"

#include <algorithm>
#include <initializer_list>

namespace qlx {
namespace {

using platform::TControlKind;
using platform::TControlSpec;

constexpr uint32_t kSavedSearchHelp = 217100, kBatchHelp = 217200;

// In these dialogs "Dates" and "dates" are the same name, both when looking for duplicates and
// when finding the row to select.
bool SameNameIgnoringCase(StringView a, StringView b) { return platform::CompareStrings(a, b, true) == 0; }

// Both modes share the same controls; the constructor hides the two editing buttons when the
// dialog is only for choosing.
platform::TFormSpec EditSavedSearchSpec(int32_t mode) {
  platform::TFormSpec spec;
  spec.Name = "EditSavedSearchForm";
  spec.Caption = mode == SavedSearchMode::Choose ? "Choose Saved Search" : "Edit Saved Searches";
  spec.HelpContext = kSavedSearchHelp;
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  add({.Name = "LstLbl", .Kind = TControlKind::Label, .Caption = "Saved &searches:"});
  add({.Name = "LstBx", .Kind = TControlKind::ListBox});
  add({.Name = "RenBtn", .Kind = TControlKind::Button, .Caption = "&Rename..."});
  add({.Name = "DelBtn", .Kind = TControlKind::Button, .Caption = "&Delete"});
  add({.Name = "DescLbl", .Kind = TControlKind::Label, .Caption = "Description:"});
  add({.Name = "DescMemo", .Kind = TControlKind::Edit, .MultiLine = true});
  return spec;
}

platform::TFormSpec BFRSpec() {
  platform::TFormSpec spec;
  spec.Name = "BFRForm";
  spec.Caption = "Edit Batch Find & Replace";
  spec.HelpContext = kBatchHelp;
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  add({.Name = "LstLbl", .Kind = TControlKind::Label, .Caption = "&Batch Find && Replace:"});
  add({.Name = "LstBx", .Kind = TControlKind::ListBox});
  add({.Name = "NewBtn", .Kind = TControlKind::Button, .Caption = "&New..."});
  add({.Name = "RenBtn", .Kind = TControlKind::Button, .Caption = "&Rename..."});
  add({.Name = "DupBtn", .Kind = TControlKind::Button, .Caption = "Du&plicate As..."});
  add({.Name = "DelBtn", .Kind = TControlKind::Button, .Caption = "&Delete"});
  add({.Name = "Lst2Lbl", .Kind = TControlKind::Label, .Caption = "&Included saved searches:"});
  add({.Name = "LstBx2", .Kind = TControlKind::ListBox});
  add({.Name = "AddBtn", .Kind = TControlKind::Button, .Caption = "&Add..."});
  add({.Name = "UpBtn", .Kind = TControlKind::Button, .Caption = "Move &Up"});
  add({.Name = "DnBtn", .Kind = TControlKind::Button, .Caption = "Move Do&wn"});
  add({.Name = "DelBtn2", .Kind = TControlKind::Button, .Caption = "D&elete"});
  return spec;
}

// The inverse of BatchName and BatchSearches: "Cleanup" with "Dates" and "Spaces" gives
// "Cleanup|Dates|Spaces", and no searches gives the bare name. Nothing is escaped, so a '|' inside
// a name would split it when the line is read back.
String JoinBatch(const String& name, const std::vector<String>& searches) {
  String line = name;
  for (const String& s : searches) line += u"|" + s;
  return line;
}

// Compares the names alone, so the included searches don't affect the order, and lines with equal
// names keep their relative order.
void SortBatches(std::vector<String>& lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const String& a, const String& b) {
    return platform::CompareStrings(BatchName(a), BatchName(b), true) < 0;
  });
}

// A labelled list with its buttons in a column on the right, from `top`: the list as high
// as the buttons or `rows` edit rows, whichever is more. Returns the bottom of the group.
int32_t PlaceListWithButtons(TMeasuredLayout& layout, const char* label, const char* list,
                             std::initializer_list<const char*> buttons, int32_t top, int32_t listWidth, int32_t buttonWidth,
                             int32_t rows) {
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t listTop = layout.PlaceLabel(label, m, top, listWidth);
  // The last button has no gap below it: four buttons of height 24 with a gap of 6 take 4 * 30 - 6
  // = 114.
  const int32_t stack = static_cast<int32_t>(buttons.size()) * (h + gap) - gap;
  const int32_t listHeight = std::max(stack, rows * layout.EditHeight());
  layout.Place(list, m, listTop, listWidth, listHeight);
  int32_t y = listTop;
  for (const char* button : buttons) y = layout.Place(button, m + listWidth + gap, y, buttonWidth, h).Bottom + gap;
  // The list is at least as high as the button stack, so its bottom is also the bottom of the
  // whole group.
  return listTop + listHeight;
}

}  // namespace

// Updates only the views that already exist; neither is created for this. The window's controls
// are filled from the session before its layout is computed.
void RefreshFindViews(bool resizeWindow) {
  if (TFindReplaceForm* window = FindReplaceWindowIfMade()) {
    window->ReadSession();
    window->UpdateLayout(resizeWindow);
  }
  if (TFindPanel* panel = FindPanelIfMade()) {
    panel->NoteChange();
    panel->Refresh();
  }
}

// Without a '|' the find gives npos and the whole line is the name.
String BatchName(const String& line) { return line.substr(0, line.find(u'|')); }

// Each '|' opens one item that runs to the next '|' or the end. For "A|x|y" the marks at 1 and 3
// give "x" and "y"; "A" gives an empty list, and "A|" gives one empty name.
std::vector<String> BatchSearches(const String& line) {
  std::vector<String> out;
  std::size_t at = line.find(u'|');
  while (at != String::npos) {
    const std::size_t next = line.find(u'|', at + 1);
    out.push_back(line.substr(at + 1, next == String::npos ? String::npos : next - at - 1));
    at = next;
  }
  return out;
}

TSavedSearch CaptureCurrentSearch() {
  TFindSession& s = FindSession();
  // Text still being typed is in the boxes and not yet in the session, so a visible window writes
  // it first. A hidden window's boxes are left alone and can't overwrite the session's texts.
  if (TFindReplaceForm* window = FindReplaceWindowIfMade(); window && window->Visible()) window->WriteTexts();
  TSavedSearch search;
  search.HasReplace = s.More;
  // The search direction is not part of a saved search, so the Backward bit is left out here.
  search.Flags = static_cast<uint8_t>(s.Options & (FindOption::ExactMatch | FindOption::WholeWords | FindOption::Wildcards));
  search.FindText = s.FindText;
  // A format that is switched off is left empty in the snapshot, because ApplySavedSearch takes a
  // non-empty format to mean that it is on.
  if (s.FindFormatOn) search.FindFormat = s.FindFormat;
  // The replace half is captured only in the More state; otherwise its text and format stay empty.
  if (s.More) {
    search.ReplaceText = s.ReplaceText;
    if (s.ReplaceFormatOn) search.ReplaceFormat = s.ReplaceFormat;
  }
  return search;
}

void ApplySavedSearch(const TSavedSearch& search) {
  TFindSession& s = FindSession();
  s.More = search.HasReplace;
  // Keeps the session's current direction and takes the other three options from the saved search.
  // Any other bit of the session's options is cleared.
  s.Options = static_cast<uint8_t>((s.Options & FindOption::Backward) |
                                   (search.Flags & (FindOption::ExactMatch | FindOption::WholeWords | FindOption::Wildcards)));
  s.FindText = search.FindText;
  s.ReplaceText = search.ReplaceText;
  s.FindFormat = search.FindFormat;
  s.ReplaceFormat = search.ReplaceFormat;
  // A saved search has no on/off flags for its formats, so they are derived from whether each
  // format is empty.
  s.FindFormatOn = !IsFindFormatEmpty(search.FindFormat);
  s.ReplaceFormatOn = !IsFindFormatEmpty(search.ReplaceFormat);
}

void SavedSearchClick(std::size_t index) {
  const TSavedSearchList& list = SavedSearches();
  // An index past the end, such as one from a list that has since become shorter, does nothing.
  if (index >= list.size()) return;
  ApplySavedSearch(*list[index]);
  // The highlights on show belong to the search that was just replaced.
  ClearAllFindHighlights();
  RefreshFindViews(true);
}

void SaveCurrentSearchAs() {
  TSavedSearch search = CaptureCurrentSearch();
  TSavedSearchList& list = SavedSearches();
  for (const auto& saved : list) {
    // Compares what the searches do and leaves out the name. The first equal one is enough to ask
    // about, so the loop ends after a Yes and the question comes once.
    if (saved->Flags == search.Flags && saved->FindText == search.FindText && saved->ReplaceText == search.ReplaceText &&
        FindFormatsEqual(saved->FindFormat, search.FindFormat) && FindFormatsEqual(saved->ReplaceFormat, search.ReplaceFormat)) {
      if (MessageDlgFmtW("The current search has already been saved as \"%s\". Save the current search under a new name anyway?",
                         saved->Name, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
        return;
      break;
    }
  }
  // The find text is offered as the name.
  String name = search.FindText;
  // Returning false refuses the entered text. Only spaces count as blank, and the name is stored
  // as typed, without trimming.
  const bool ok = ExecuteStrEditDialog(name, "Save Search As...", [](const String& text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == String::npos) {
      ShowWarning("This value cannot be blank.");
      return false;
    }
    if (FindSavedSearch(text) &&
        MessageDlg("This name is already used by another saved search. Replace that saved search with the current search?",
                   TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
      return false;
    return true;
  });
  if (!ok) return;
  // Runs after the dialog was accepted, so a cancel leaves the list untouched. Entries with the
  // same name go first, which carries out the replacement the user agreed to.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& s) { return SameNameIgnoringCase(s->Name, name); }),
             list.end());
  search.Name = name;
  list.push_back(std::make_unique<TSavedSearch>(std::move(search)));
  SortSavedSearches(list);
  SaveSavedSearches();
}

// ---- the saved-search editor ----

TEditSavedSearchForm::TEditSavedSearchForm(int32_t mode) : TStdDlgForm(EditSavedSearchSpec(mode)), Mode(mode) {
  platform::TForm& form = Form();
  // Choosing allows no changes to the list, and a double click on a search confirms the dialog.
  if (mode == SavedSearchMode::Choose) {
    form.SetVisible("RenBtn", false);
    form.SetVisible("DelBtn", false);
    form.OnDoubleClick = [this](const std::string& name) {
      if (name == "LstBx") Confirm();
    };
  }
  // Refresh sets the list box itself, so changes made while Updating is set are ignored. A change
  // by the user refreshes with the same search selected, which brings its description up to date.
  form.OnChange = [this](const std::string& name) {
    if (!Updating && name == "LstBx") {
      const int32_t index = SelectedIndex();
      Refresh(index >= 0 ? SavedSearches()[static_cast<std::size_t>(index)]->Name : String());
    }
  };
  Arrange();
  Refresh({});
}

void TEditSavedSearchForm::Arrange() {
  platform::TForm& form = Form();
  TMeasuredLayout layout(form);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t buttons = layout.ButtonWidth({"RenBtn", "DelBtn"});
  // The list is at least as wide as the wider label and as two buttons side by side, whatever the
  // length of the names in it.
  const int32_t list = std::max(layout.WidestOf({"LstLbl", "DescLbl"}), 2 * buttons);
  int32_t y = PlaceListWithButtons(layout, "LstLbl", "LstBx", {"RenBtn", "DelBtn"}, m, list, buttons, 5) + gap;
  y = layout.PlaceLabel("DescLbl", m, y, list);
  y = layout.Place("DescMemo", m, y, list + gap + buttons, 5 * layout.EditHeight()).Bottom;
  // The height leaves room below the description for the row of standard buttons.
  form.SetClientSize({m + list + gap + buttons + m, y + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// The row serves directly as an index into the live list, which holds only while both have the
// same order. Refresh keeps them in step by sorting the list and refilling the box together. Gives
// -1 when nothing valid is selected.
int32_t TEditSavedSearchForm::SelectedIndex() const {
  const int32_t row = Form().Value("LstBx");
  return row >= 0 && static_cast<std::size_t>(row) < SavedSearches().size() ? row : -1;
}

// Sorts the live list and refills the controls, so an index taken before the call may point to
// another search afterwards. An empty or unknown name selects the first row, and an empty list
// selects none.
void TEditSavedSearchForm::Refresh(const String& name) {
  TSavedSearchList& list = SavedSearches();
  SortSavedSearches(list);
  // Keeps the changes made below from coming back through OnChange and ControlClick.
  Updating = true;
  std::vector<std::string> names;
  int32_t select = list.empty() ? -1 : 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    names.push_back(platform::Utf16ToUtf8(list[i]->Name));
    if (!name.empty() && SameNameIgnoringCase(list[i]->Name, name)) select = static_cast<int32_t>(i);
  }
  Form().SetItems("LstBx", names);
  Form().SetValue("LstBx", select);
  Form().SetEnabled("RenBtn", !list.empty());
  Form().SetEnabled("DelBtn", !list.empty());
  Form().SetText("DescMemo", select >= 0 ? platform::Utf16ToUtf8(DescribeSavedSearch(*list[static_cast<std::size_t>(select)])) : "");
  Updating = false;
}

bool TEditSavedSearchForm::ValidateName(const String& name) {
  if (name.find_first_not_of(u' ') == String::npos) {
    ShowWarning("This value cannot be blank.");
    return false;
  }
  // The bar separates the names in a batch line, so a search name containing it could not be found
  // from a batch.
  if (name.find(u'|') != String::npos) {
    ShowWarning("'|' not allowed.");
    return false;
  }
  const int32_t index = SelectedIndex();
  const TSavedSearchList& list = SavedSearches();
  // The selected row is the one being renamed and is skipped, so changing only the case, "dates"
  // to "Dates", is accepted.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (static_cast<int32_t>(i) != index && SameNameIgnoringCase(list[i]->Name, name)) {
      ShowWarning("This name is already used by another saved search.");
      return false;
    }
  return true;
}

void TEditSavedSearchForm::Rename() {
  const int32_t index = SelectedIndex();
  if (index < 0) return;
  TSavedSearch& search = *SavedSearches()[static_cast<std::size_t>(index)];
  String name = search.Name;
  if (!ExecuteStrEditDialog(name, "Rename Search", [this](const String& text) { return ValidateName(text); })) return;
  search.Name = name;
  // The new name may sort elsewhere, so the row is found again by name.
  Refresh(name);
}

void TEditSavedSearchForm::Delete() {
  const int32_t index = SelectedIndex();
  if (index < 0) return;
  TSavedSearchList& list = SavedSearches();
  list.erase(list.begin() + index);
  // The search that moves into the deleted place is selected, or the new last one: deleting row 2
  // of 3 gives min(2, 1) = 1. Deleting the only search gives -1 and an empty selection.
  const int32_t next = std::min(index, static_cast<int32_t>(list.size()) - 1);
  Refresh(next >= 0 ? list[static_cast<std::size_t>(next)]->Name : String());
}

void TEditSavedSearchForm::ControlClick(const std::string& name) {
  if (Updating) return;
  if (name == "RenBtn") Rename();
  if (name == "DelBtn") Delete();
}

// Returns whether the dialog was accepted. The index is written only on OK in Choose mode, and it
// is -1 when there was nothing to choose, so callers must check it as well as the result.
bool ExecuteSavedSearchesDialog(int32_t mode, int32_t& index) {
  // The dialog works on the live list; Cancel gives back this copy.
  TSavedSearchList backup = CopySavedSearches(SavedSearches());
  TEditSavedSearchForm form(mode);
  const bool ok = form.ShowModal() == platform::FormResult::OK;
  // The form has sorted the live list, so this is a position in the list as it stands now, not as
  // it was before the call.
  if (ok && mode == SavedSearchMode::Choose) index = form.SelectedIndex();
  if (ok && mode == SavedSearchMode::Edit) {
    SaveSavedSearches();
  } else if (!ok || mode == SavedSearchMode::Choose) {
    // This swaps in copied objects and destroys the edited ones, so a TSavedSearch pointer taken
    // before the dialog must not be used after a Cancel.
    if (!ok) SavedSearches() = std::move(backup);
  }
  return ok;
}

// ---- the batch editor ----

TBFRForm::TBFRForm(std::vector<String> batches, const String& select, int32_t searchIndex)
    : TStdDlgForm(BFRSpec()), Lines(std::move(batches)), CurrentName(select), SearchIndex(searchIndex) {
  // The form sorts and edits its own lines; the caller's batches stay as they are until it takes
  // the result.
  SortBatches(Lines);
  Form().OnChange = [this](const std::string& name) {
    if (Updating) return;
    if (name == "LstBx") {
      const int32_t row = Form().Value("LstBx");
      // The selection is remembered by name and not by row, so it survives the sorting after a
      // new, renamed or duplicated batch.
      if (row >= 0 && static_cast<std::size_t>(row) < Lines.size()) CurrentName = BatchName(Lines[static_cast<std::size_t>(row)]);
      // The old position belonged to another batch's searches, so the new batch starts at its
      // first one.
      SearchIndex = 0;
      Refresh();
    } else if (name == "LstBx2") {
      SearchIndex = Form().Value("LstBx2");
      Refresh();
    }
  };
  Arrange();
  Refresh();
}

void TBFRForm::Arrange() {
  platform::TForm& form = Form();
  TMeasuredLayout layout(form);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  // One width is measured over the buttons of both groups, so the two columns line up.
  const int32_t buttons = layout.ButtonWidth({"NewBtn", "RenBtn", "DupBtn", "DelBtn", "AddBtn", "UpBtn", "DnBtn", "DelBtn2"});
  const int32_t list = std::max(layout.WidestOf({"LstLbl", "Lst2Lbl"}), 2 * buttons);
  int32_t y = PlaceListWithButtons(layout, "LstLbl", "LstBx", {"NewBtn", "RenBtn", "DupBtn", "DelBtn"}, m, list, buttons, 4) + gap;
  y = PlaceListWithButtons(layout, "Lst2Lbl", "LstBx2", {"AddBtn", "UpBtn", "DnBtn", "DelBtn2"}, y, list, buttons, 4);
  form.SetClientSize({m + list + gap + buttons + m, y + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// An unknown name, such as the empty one when no batch was asked for, falls back to the first
// batch. Gives -1 only when there are no batches.
int32_t TBFRForm::Current() const {
  for (std::size_t i = 0; i < Lines.size(); ++i)
    if (SameNameIgnoringCase(BatchName(Lines[i]), CurrentName)) return static_cast<int32_t>(i);
  return Lines.empty() ? -1 : 0;
}

// Accepts the -1 of Current and gives an empty list, so callers need no check of their own.
std::vector<String> TBFRForm::SearchesOf(int32_t batch) const {
  return batch >= 0 ? BatchSearches(Lines[static_cast<std::size_t>(batch)]) : std::vector<String>{};
}

void TBFRForm::SetSearches(int32_t batch, const std::vector<String>& searches) {
  if (batch < 0) return;
  Lines[static_cast<std::size_t>(batch)] = JoinBatch(BatchName(Lines[static_cast<std::size_t>(batch)]), searches);
}

void TBFRForm::SelectBatch(const String& name) {
  CurrentName = name;
  SearchIndex = 0;
}

// Rebuilds both lists and the button states from Lines, CurrentName and SearchIndex. The handlers
// change these three and then call this, instead of updating controls one by one.
void TBFRForm::Refresh() {
  Updating = true;
  platform::TForm& form = Form();
  std::vector<std::string> names;
  for (const String& line : Lines) names.push_back(platform::Utf16ToUtf8(BatchName(line)));
  form.SetItems("LstBx", names);
  const int32_t current = Current();
  // After a fallback to the first batch the remembered name follows it, so the name and the
  // selected row agree.
  if (current >= 0) CurrentName = BatchName(Lines[static_cast<std::size_t>(current)]);
  form.SetValue("LstBx", current);
  const bool any = current >= 0;
  for (const char* name : {"RenBtn", "DupBtn", "DelBtn", "AddBtn"}) form.SetEnabled(name, any);
  const std::vector<String> searches = SearchesOf(current);
  std::vector<std::string> included;
  for (const String& s : searches) included.push_back(platform::Utf16ToUtf8(s));
  form.SetItems("LstBx2", included);
  // An index left over from a longer list goes back to the first search, or to -1 when the batch
  // has none. The button states below rely on this.
  if (SearchIndex < 0 || SearchIndex >= static_cast<int32_t>(searches.size())) SearchIndex = searches.empty() ? -1 : 0;
  form.SetValue("LstBx2", SearchIndex);
  form.SetEnabled("UpBtn", SearchIndex > 0);
  // Moving down needs a row below: with three searches it is enabled for 0 and 1, but not for 2.
  form.SetEnabled("DnBtn", SearchIndex >= 0 && SearchIndex + 1 < static_cast<int32_t>(searches.size()));
  form.SetEnabled("DelBtn2", SearchIndex >= 0);
  if (SearchIndex >= 0) {
    // A batch can name a search that no longer exists. It stays in the list, and the hint says
    // that it is missing.
    const TSavedSearch* found = FindSavedSearch(searches[static_cast<std::size_t>(SearchIndex)]);
    form.SetHint("LstBx2", found ? platform::Utf16ToUtf8(DescribeSavedSearch(*found))
                                 : "No saved search named '" + platform::Utf16ToUtf8(searches[static_cast<std::size_t>(SearchIndex)]) + "'.");
  }
  Updating = false;
}

// `renamed` is the row whose own name may be kept or change its case; -1 for a new batch checks
// against every line.
bool TBFRForm::ValidateName(const String& name, int32_t renamed) {
  if (name.find_first_not_of(u' ') == String::npos) {
    ShowWarning("This value cannot be blank.");
    return false;
  }
  if (name.find(u'|') != String::npos) {
    ShowWarning("'|' not allowed.");
    return false;
  }
  for (std::size_t i = 0; i < Lines.size(); ++i)
    if (static_cast<int32_t>(i) != renamed && SameNameIgnoringCase(BatchName(Lines[i]), name)) {
      ShowWarning("A Batch Find & Replace with this name already exists.");
      return false;
    }
  return true;
}

void TBFRForm::ControlClick(const std::string& name) {
  if (Updating) return;
  const int32_t current = Current();
  // A working copy: the branches below change it and write it back into the batch's line through
  // SetSearches or JoinBatch.
  std::vector<String> searches = SearchesOf(current);
  if (name == "NewBtn" || name == "DupBtn") {
    String text;
    const char* caption = name == "NewBtn" ? "New Batch Find & Replace" : "Duplicate Batch Find & Replace As";
    if (!ExecuteStrEditDialog(text, caption, [this](const String& t) { return ValidateName(t, -1); })) return;
    // A new batch is the bare name without searches, while a duplicate takes over the current
    // batch's searches in their order.
    Lines.push_back(name == "NewBtn" ? text : JoinBatch(text, searches));
    SortBatches(Lines);
    SelectBatch(text);
  } else if (name == "RenBtn" && current >= 0) {
    String text = BatchName(Lines[static_cast<std::size_t>(current)]);
    if (!ExecuteStrEditDialog(text, "Rename Batch Find & Replace", [this, current](const String& t) { return ValidateName(t, current); }))
      return;
    Lines[static_cast<std::size_t>(current)] = JoinBatch(text, searches);
    SortBatches(Lines);
    // Sets the name alone and not through SelectBatch, so the selected search stays selected after
    // a rename.
    CurrentName = text;
  } else if (name == "DelBtn" && current >= 0) {
    Lines.erase(Lines.begin() + current);
    // Selects the batch that moved into the deleted place, or the last one; with none left the
    // name becomes empty.
    const int32_t next = std::min(current, static_cast<int32_t>(Lines.size()) - 1);
    SelectBatch(next >= 0 ? BatchName(Lines[static_cast<std::size_t>(next)]) : String());
  } else if (name == "AddBtn" && current >= 0) {
    if (SavedSearches().empty()) {
      ShowInformation("No saved searches available. Save searches first.");
      return;
    }
    int32_t chosen = -1;
    if (!ExecuteSavedSearchesDialog(SavedSearchMode::Choose, chosen) || chosen < 0) return;
    // The name is stored and not the index, because positions change whenever the saved searches
    // are sorted. The same search may be added more than once.
    searches.push_back(SavedSearches()[static_cast<std::size_t>(chosen)]->Name);
    SetSearches(current, searches);
    SearchIndex = static_cast<int32_t>(searches.size()) - 1;
  } else if ((name == "UpBtn" || name == "DnBtn") && SearchIndex >= 0) {
    // The selection moves with the search: Up on row 2 swaps rows 2 and 1 and selects row 1. At
    // either end there is nothing to swap with.
    const int32_t other = SearchIndex + (name == "UpBtn" ? -1 : 1);
    if (other < 0 || other >= static_cast<int32_t>(searches.size())) return;
    std::swap(searches[static_cast<std::size_t>(SearchIndex)], searches[static_cast<std::size_t>(other)]);
    SetSearches(current, searches);
    SearchIndex = other;
  } else if (name == "DelBtn2" && SearchIndex >= 0 && SearchIndex < static_cast<int32_t>(searches.size())) {
    searches.erase(searches.begin() + SearchIndex);
    SetSearches(current, searches);
    // Stays on the same row, which now shows the next search, or steps back to the new last one;
    // -1 when the batch is empty.
    SearchIndex = std::min(SearchIndex, static_cast<int32_t>(searches.size()) - 1);
  } else {
    return;
  }
  Refresh();
}

void TBFRForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class sets the modal result first; the checks below run only for OK and can still
  // take it back.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  for (const String& line : Lines) {
    const std::vector<String> searches = BatchSearches(line);
    // The first batch with a problem is selected and shown before the message, and resetting the
    // result to None keeps the dialog open. Refresh doesn't change Lines, so `line` stays valid
    // here.
    if (searches.empty()) {
      SelectBatch(BatchName(line));
      Refresh();
      ShowInformation("A batch find & replace must include saved searches.");
      SetModalResult(platform::FormResult::None);
      return;
    }
    // Each name must lead to a saved search now, though one can still be renamed or deleted later,
    // so RunBatchFindReplace looks them up again.
    for (std::size_t i = 0; i < searches.size(); ++i)
      if (!FindSavedSearch(searches[i])) {
        SelectBatch(BatchName(line));
        SearchIndex = static_cast<int32_t>(i);
        Refresh();
        ShowInformationFmtW("No saved search named '%s'.", searches[i]);
        SetModalResult(platform::FormResult::None);
        return;
      }
  }
}

void ExecuteBatchFindReplaceDialog(const String& batch, int32_t searchIndex) {
  // The saved searches must be loaded before the form opens, since its hints and its check on OK
  // look them up by name.
  LoadSavedSearches();
  // The form gets a copy of the batches, so a cancel leaves the options as they were.
  TBFRForm form(GeneralOptions().BFR, batch, searchIndex);
  if (form.ShowModal() != platform::FormResult::OK) return;
  GeneralOptions().BFR = form.Batches();
}

bool RunBatchFindReplace(const String& line) {
  const std::vector<String> names = BatchSearches(line);
  std::vector<const TSavedSearch*> searches;
  // All names are resolved before a document or the session is touched, so a missing search can't
  // leave a batch half done. The editor opens on the missing one and the run is given up, even if
  // the user mends the batch there.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const TSavedSearch* found = FindSavedSearch(names[i]);
    if (!found) {
      ShowInformationFmtW("No saved search named '%s'.", names[i]);
      ExecuteBatchFindReplaceDialog(BatchName(line), static_cast<int32_t>(i));
      return false;
    }
    // These pointers are borrowed from the live list, so the saved searches must not be changed
    // until the run is over.
    searches.push_back(found);
  }
  TFindSession& session = FindSession();
  const TSavedSearch captured = CaptureCurrentSearch();
  // Kept apart from the captured search, which leaves out the direction.
  const uint8_t options = session.Options;
  session.Options &= static_cast<uint8_t>(~FindOption::Backward);
  std::vector<TDoc*> docs;
  // With a find panel its scope decides which documents are searched; otherwise it is the active
  // document, if there is one.
  if (TFindPanel* panel = FindPanelIfMade()) docs = panel->GetSearchDocuments();
  else if (TDoc* doc = GetActiveDoc()) docs.push_back(doc);
  int32_t total = 0;
  bool cancelled = false;
  // Goes backwards so that the first document of the scope is activated last and is the active one
  // at the end.
  for (auto it = docs.rbegin(); it != docs.rend() && !cancelled; ++it) {
    TDoc& doc = **it;
    if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->ActivateDocument(doc, TDocDispatcher::TKeyboard::StayInPanel);
    // Steps are numbered as they are made: the batch's are those newer than every step the
    // history holds now, whatever the batch's first step drops of an undone tail.
    const uint32_t newestBefore = LastOperationId(doc);
    // The searches run in the batch's order, each on the text that the earlier ones have already
    // changed.
    for (const TSavedSearch* search : searches) {
      ApplySavedSearch(*search);
      session.Options &= static_cast<uint8_t>(~FindOption::Backward);
      // Without a selection and with the caret at the start, each search covers the document from
      // the top, not the old selection or the part after the previous search's caret.
      ClearSelection(doc, 0);
      doc.Caret = TDocPos{0, 0};
      int32_t count = 0;
      if (!FindOrReplaceAll(session, doc, true, true, count)) cancelled = true;
      // Added even when the call reports a cancel. The break then leaves only this loop, so the
      // steps made so far are still chained below and the form is refreshed; the outer loop ends
      // on its own condition.
      total += count;
      if (cancelled) break;
    }
    // One Undo takes the whole batch back in this document.
    bool first = true;
    // The batch's first step stays unchained and the later ones are tied to it: if the newest step
    // was 40 and the batch made 41, 42 and 43, then 42 and 43 get the flag.
    for (const std::unique_ptr<TOperation>& step : History(doc).List) {
      if (step->Id <= newestBefore) continue;
      if (!first) step->Flags |= OpFlag::Chained;
      first = false;
    }
    RefreshFormAfterCommand(doc);
  }
  // Puts the user's own search back. The options come after it because ApplySavedSearch writes
  // them too and would keep the cleared direction.
  ApplySavedSearch(captured);
  session.Options = options;
  ClearAllFindHighlights();
  RefreshFindViews(true);
  if (TDoc* doc = GetActiveDoc())
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
      if (TDocForm* form = dispatcher->FormOf(*doc)) form->SetFocus();
  // The total covers all searches in all documents. A cancelled run shows no message and returns
  // false.
  if (!cancelled) ShowInformationFmtInt("Search complete. Replaced %d occurrence(s).", total);
  return !cancelled;
}

}  // namespace qlx
