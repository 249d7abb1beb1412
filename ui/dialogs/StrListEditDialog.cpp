/*
 * Runs a modal editor on a sorted copy of a word list, so the caller's list changes only when the
 * dialog ends with OK. The text in the entry box drives the buttons: Add works on it when it is
 * new and accepted, Delete when it equals an entry. An edit changes Items first, then refills the
 * list box and copies the selected row back into the entry box. The Updating flag keeps the form's
 * own writes to the controls from being handled as user changes.
 */
#include "ui/dialogs/StrListEditDialog.h"

#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/dialogs/MeasuredLayout.h"

#include <algorithm>

namespace qlx {
namespace {

using platform::TControlKind;

// The control names are the keys by which Arrange, the handlers and the text calls find the
// controls, so a renamed control has to be renamed there too.
platform::TFormSpec StrListEditSpec(const TStrListEditRequest& request) {
  platform::TFormSpec spec;
  spec.Name = "StrLstEditForm";
  spec.Caption = request.Caption;
  spec.HelpContext = request.HelpContext;
  spec.Controls = {
      platform::FormControl("MainLbl", TControlKind::Label, request.Label.c_str(), {}),
      platform::FormControl("StrEdt", TControlKind::Edit, "", {}),
      platform::FormControl("StrLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("AddBtn", TControlKind::Button, "&Add", {}),
      platform::FormControl("DelBtn", TControlKind::Button, "&Delete", {}),
      platform::FormControl("DelAllBtn", TControlKind::Button, "D&elete All", {}),
      platform::FormControl("HelpLbl", TControlKind::Label, request.HelpText.c_str(), {}),
  };
  return spec;
}

// Both the sort in the constructor and the search for an insertion point use this order;
// std::lower_bound needs Items sorted by the very comparison it is given.
bool StrListEntryLess(const String& a, const String& b) { return platform::CompareStrings(a, b, true) < 0; }

class TStrLstEditForm final : public TStdDlgForm {
 public:
  TStrLstEditForm(std::vector<String> list, const TStrListEditRequest& request)
      : TStdDlgForm(StrListEditSpec(request)), Request(request), Items(std::move(list)) {
    std::sort(Items.begin(), Items.end(), StrListEntryLess);
    platform::TForm& f = Form();
    f.OnChange = [this](const std::string& name) {
      if (Updating) return;
      if (name == "StrEdt") UpdateControls();
      if (name == "StrLstBx") ListClicked();
    };
    // The form's own handler serves the OK and Cancel row: the editor's buttons come first.
    f.OnClick = [this, rowClick = f.OnClick](const std::string& name) {
      if (name == "AddBtn") Add();
      else if (name == "DelBtn") Delete();
      else if (name == "DelAllBtn") DeleteAll();
      else if (rowClick) rowClick(name);
    };
    Arrange();
    FillList(-1);
    UpdateControls();
    f.FocusControl("StrEdt");
  }

  const std::vector<String>& Result() const { return Items; }

  // The base handler runs first, so that the result can still be withdrawn here: when an entry
  // that could be added is left in the box and the user does not agree to lose it, the OK is reset
  // to None.
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override {
    TStdDlgForm::ButtonClick(button, kind);
    if (kind != TDlgButtonKind::OK || !CanAdd()) return;
    const std::string text = Form().Text("StrEdt");
    if (MessageDlg("Are you sure that you want close this dialog without adding \"" + text + "\" to the list?",
                   TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
      SetModalResult(platform::FormResult::None);
  }

 private:
  void Arrange() {
    platform::TForm& f = Form();
    TMeasuredLayout layout(f);
    const int32_t m = layout.Margin(), gap = layout.Gap();
    const int32_t listWidth = ScaleDesignPixels(220), listHeight = ScaleDesignPixels(160);
    const int32_t buttons = layout.ButtonWidth({"AddBtn", "DelBtn", "DelAllBtn"});
    const int32_t top = layout.PlaceLabel("MainLbl", m, m, listWidth);
    const int32_t listTop = layout.Place("StrEdt", m, top, listWidth, layout.EditHeight()).Bottom + gap;
    int32_t bottom = layout.Place("StrLstBx", m, listTop, listWidth, listHeight).Bottom;
    const int32_t left = m + listWidth + 2 * gap;
    int32_t y = top;
    for (const char* name : {"AddBtn", "DelBtn", "DelAllBtn"})
      y = layout.Place(name, left, y, buttons, layout.ButtonHeight()).Bottom + gap;
    if (!Request.HelpText.empty()) bottom = layout.Place("HelpLbl", m, bottom + gap, listWidth + 2 * gap + buttons).Bottom;
    else f.SetVisible("HelpLbl", false);
    f.SetClientSize({left + buttons + m, bottom + 2 * gap + layout.ButtonHeight() + m});
    DlgButtons().CreateButtons();
  }

  String EditText() const { return platform::Utf8ToUtf16(Form().Text("StrEdt")); }
  // Matches by exact equality, not through StrListEntryLess; -1 means the text is not listed.
  int32_t IndexOf(const String& text) const {
    const auto it = std::find(Items.begin(), Items.end(), text);
    return it == Items.end() ? -1 : static_cast<int32_t>(it - Items.begin());
  }
  bool CanAdd() const {
    const String text = EditText();
    return !text.empty() && IndexOf(text) < 0 && (!Request.Accepts || Request.Accepts(text));
  }

  // Rows are built in the order of Items, so a row number is also an index into Items; -1 selects
  // nothing.
  void FillList(int32_t selected) {
    std::vector<std::string> rows;
    for (const String& item : Items) rows.push_back(platform::Utf16ToUtf8(item));
    Updating = true;
    Form().SetItems("StrLstBx", rows);
    Form().SetValue("StrLstBx", selected);
    Updating = false;
  }

  void UpdateControls() {
    platform::TForm& f = Form();
    f.SetEnabled("AddBtn", CanAdd());
    f.SetEnabled("DelBtn", IndexOf(EditText()) >= 0);
    f.SetEnabled("DelAllBtn", !Items.empty());
  }

  void ListClicked() {
    const int32_t row = Form().Value("StrLstBx");
    Updating = true;
    Form().SetText("StrEdt", row >= 0 && row < static_cast<int32_t>(Items.size())
                                 ? platform::Utf16ToUtf8(Items[static_cast<std::size_t>(row)])
                                 : std::string());
    Updating = false;
    UpdateControls();
    Form().FocusControl("StrEdt");
  }

  // Adding "b" to {"a", "c"} inserts at row 1 and selects it. ListClicked then puts "b" back in
  // the box, where it now counts as listed: Add goes off, Delete goes on, and OK no longer asks
  // about it.
  void Add() {
    if (!CanAdd()) return;
    const String text = EditText();
    const auto at = std::lower_bound(Items.begin(), Items.end(), text, StrListEntryLess);
    const int32_t row = static_cast<int32_t>(at - Items.begin());
    Items.insert(at, text);
    FillList(row);
    ListClicked();
  }

  // Goes by the text in the box, not by the selected row. The selection stays on the same row or
  // moves to the new last one: deleting row 2 of three leaves two, and min(2, 1) selects row 1.
  void Delete() {
    const int32_t row = IndexOf(EditText());
    if (row < 0) return;
    Items.erase(Items.begin() + row);
    FillList(Items.empty() ? -1 : std::min(row, static_cast<int32_t>(Items.size()) - 1));
    ListClicked();
  }

  void DeleteAll() {
    if (MessageDlg("Are you sure that you want to delete all items in this list?", TMsgDlgType::Confirm,
                   MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
      return;
    Items.clear();
    FillList(-1);
    ListClicked();
  }

  // A reference, not a copy: the request has to outlive the form, as it does in
  // ExecuteStrListEditDialog, where the form is a local.
  const TStrListEditRequest& Request;
  std::vector<String> Items;
  bool Updating = false;
};

}  // namespace

bool ExecuteStrListEditDialog(std::vector<String>& list, const TStrListEditRequest& request) {
  TStrLstEditForm form(list, request);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  list = form.Result();
  return true;
}

}  // namespace qlx
