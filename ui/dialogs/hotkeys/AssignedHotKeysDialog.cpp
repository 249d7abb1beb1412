/*
 * Gathers the hot keys of commands and of bound values into rows of key and owner text, and shows
 * them in a two-column list drawn by the form itself. The rows are collected once, when the form
 * is built, so the list, the drawing and the copied text agree. CollectAssignedHotKeys does the
 * gathering and needs no form.
 */
#include "ui/dialogs/hotkeys/AssignedHotKeysDialog.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/forms/FormBase.h"
#include "foundation/units/Scaling.h"
#include "platform/Clipboard.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/hotkeys/HotKeyOwners.h"
#include "ui/commands/CommandHints.h"

#include <algorithm>
#include <set>

namespace qlx {

namespace {

using platform::TControlKind;

platform::TFormSpec AssignedHotKeysSpec() {
  platform::TFormSpec spec;
  spec.Name = "AssignedHotKeysForm";
  spec.Caption = "Assigned Hot Keys";
  spec.HelpContext = 21900;  // the page on customizing hot keys tells of this dialog too
  spec.Controls = {
      platform::FormControl("KeysLbl", TControlKind::Label, "Hot keys:", {}),
      platform::FormControl("CommandsLbl", TControlKind::Label, "Commands:", {}),
      platform::FormControl("KeysLstBx", TControlKind::Custom, "", {}),
      platform::FormControl("CopyBtn", TControlKind::Button, "&Copy To Clipboard", {}),
  };
  return spec;
}

// The read-only list dialog. Rows is filled before the constructor body runs and is not changed
// afterwards, so a list index can be used directly as an index into it.
class TAssignedHotKeysForm final : public TStdDlgForm {
 public:
  TAssignedHotKeysForm() : TStdDlgForm(AssignedHotKeysSpec()), Rows(CollectAssignedHotKeys()), List(ScaleDesignPixels(18)) {
    // There is nothing to accept, so the Cancel button alone remains, under the caption Close.
    DlgButtons().Buttons = DlgButtonSet::Cancel;
    DlgButtons().SetCaption(TDlgButtonKind::Cancel, "Close");
    List.Attach(Form(), "KeysLstBx");
    std::vector<std::string> texts;
    for (const TAssignedHotKeyRow& row : Rows) texts.push_back(row.Key + "\t" + row.Owner);
    // One item for each row, in the same order: DrawRow takes its texts from Rows by the item's
    // index and not from these strings.
    Form().SetItems("KeysLstBx", texts);
    List.List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
      DrawRow(canvas, index, rect, selected);
    };
    Arrange();
  }

 protected:
  void ControlClick(const std::string& name) override {
    if (name != "CopyBtn") return;
    std::string text;
    // The whole list is copied, whatever is selected, with a tab between key and owner and one row
    // to a line.
    for (const TAssignedHotKeyRow& row : Rows) text += row.Key + "\t" + row.Owner + "\n";
    platform::Clipboard().Write({{"text/plain;charset=utf-8", Bytes(text)}});
  }

 private:
  void Arrange() {
    platform::TForm& f = Form();
    TMeasuredLayout layout(f);
    const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
    // Set here before the form is shown, because DrawRow uses the same offset to put the owners
    // under the Commands label.
    OwnerColumn = ScaleDesignPixels(150);
    const int32_t width = ScaleDesignPixels(470), height = ScaleDesignPixels(330);
    const int32_t top = layout.PlaceLabel("KeysLbl", m, m, OwnerColumn);
    layout.PlaceLabel("CommandsLbl", m + OwnerColumn, m, width - OwnerColumn);
    layout.Place("KeysLstBx", m, top, width, height);
    const int32_t bottom = top + height + 2 * gap;
    layout.Place("CopyBtn", m, bottom, layout.ButtonWidth({"CopyBtn"}), h);
    f.SetClientSize({width + 2 * m, bottom + h + m});
    DlgButtons().CreateButtons();
  }
  void DrawRow(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    if (index < 0 || index >= int32_t(Rows.size())) return;
    const TControlThemeColors& theme = ControlTheme();
    canvas.FillRect(rect, selected ? theme.Selection : List.List().Background());
    const TColor ink = selected ? theme.SelectionText : theme.Text;
    // Centres the text in the row: a row 18 high with text 12 high starts it 3 below the top.
    const int32_t y = rect.Top + (rect.Height() - Text.Height()) / 2;
    const TAssignedHotKeyRow& row = Rows[size_t(index)];
    // The key's width stops short of the owner column, so a long key does not run into the owner's
    // text.
    Text.Draw(canvas, rect.Left + 2, y, platform::Utf8ToUtf16(row.Key), ink, OwnerColumn - 6, row.Bold);
    Text.Draw(canvas, rect.Left + OwnerColumn, y, platform::Utf8ToUtf16(row.Owner), ink,
              rect.Right - rect.Left - OwnerColumn - 2, row.Bold);
  }

  std::vector<TAssignedHotKeyRow> Rows;
  TListBoxControl List;
  TControlText Text;
  int32_t OwnerColumn = 0;
};

}  // namespace

// Goes through the commands by category, then the value lists, and sorts at the end. Without a
// hot-key manager the result is empty.
std::vector<TAssignedHotKeyRow> CollectAssignedHotKeys() {
  std::vector<TAssignedHotKeyRow> rows;
  THotKeyManager* hotKeys = GetHotKeyManager();
  if (!hotKeys) return rows;
  std::set<std::string> seen;
  const auto add = [&](THotKeyCode code, const std::string& owner, bool bold) {
    TAssignedHotKeyRow row{HotKeyToText(code), owner, bold};
    // Duplicates are judged by key and owner together. A command met in two categories gives one
    // row, while a key with two different owners gives two. The first row met wins, with its bold
    // flag.
    if (seen.insert(row.Key + "\t" + row.Owner).second) rows.push_back(std::move(row));
  };
  for (int category = 0; category < kCommandCategoryCount; ++category)
    for (int32_t command : CategoryCommands(category)) {
      const std::vector<THotKeyCode> codes = hotKeys->GetCommandHotKeys(command);
      const std::vector<THotKeyCode> defaults = hotKeys->GetDefaultHotKeys(command);
      // A key is bold when it is not among the command's defaults.
      for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        add(*it, HotKeyCommandName(command), std::find(defaults.begin(), defaults.end(), *it) == defaults.end());
    }
  for (int list = 0; list < THotKeyManager::kValueListCount; ++list)
    for (const std::string& line : hotKeys->ValueList(list)) {
      std::string value;
      THotKeyCode code = 0;
      // Lines that do not parse are passed over. Values have no defaults to compare with here, so
      // their keys are bold throughout.
      if (ParseValueHotKeyLine(line, &value, &code)) add(code, HotKeyValueOwnerName(list, value), true);
    }
  // Sorts by the same joined text that the duplicate test used, so no two rows compare equal and
  // the order is fully determined.
  std::sort(rows.begin(), rows.end(), [](const TAssignedHotKeyRow& a, const TAssignedHotKeyRow& b) {
    return a.Key + "\t" + a.Owner < b.Key + "\t" + b.Owner;
  });
  return rows;
}

void ShowAssignedHotKeys() {
  TAssignedHotKeysForm form;
  form.ShowModal();
}

}  // namespace qlx
