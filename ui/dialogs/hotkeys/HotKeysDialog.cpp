/*
 * Runs the dialog that lists commands and font, size and colour values and edits the hot keys
 * bound to them. Choosing a category refills Rows, choosing a row refills the key lists, and the
 * editing buttons change the hot-key manager directly, then call ShowSelected to read the result
 * back. Because the edits are live, ExecuteHotKeysDialog copies the overrides and value lists
 * before the form opens and writes them back unless it ends with OK. Categories and Rows run
 * parallel to their list boxes, so a box's value is an index into the vector.
 */
#include "ui/dialogs/hotkeys/HotKeysDialog.h"

#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/interface/UiTables.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/ListRowDrawing.h"
#include "platform/Unicode.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/hotkeys/AssignedHotKeysDialog.h"
#include "ui/dialogs/hotkeys/ChooseHotKeyDialog.h"
#include "ui/dialogs/hotkeys/HotKeyOwners.h"
#include "ui/commands/CommandHints.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <array>
#include <set>

namespace qlx {

namespace {

using platform::TControlKind;

// One past the last bit of the 32-bit category set built in SelectCategory, so it cannot clash
// with a real category, which lies in 0 to 31.
constexpr int32_t kAllCommands = 32;
constexpr int32_t kHighestListedCommand = 199999;
// Must equal kAutoColourValue in HotKeyOwners.cpp: HotKeyValueText recognises this value to show
// "Auto" or "(None)".
constexpr uint32_t kAutoColour = 0xFF000000u;
constexpr uint32_t kHotKeysHelpTopic = 21900;

// The command categories the dialog offers: the custom ones (7-9) and the document bar's (31)
// have no commands of their own to bind.

std::string OneLineName(std::string name) {
  std::replace(name.begin(), name.end(), '\r', ' ');
  std::replace(name.begin(), name.end(), '\n', ' ');
  return name;
}

// The rectangles stay empty here because Arrange measures and places the controls later. The names
// are the keys by which Arrange, OnChange and ControlClick find them, so a rename must be made in
// all of these places.
platform::TFormSpec HotKeysSpec() {
  platform::TFormSpec spec;
  spec.Name = "HotKeysFrm";
  spec.Caption = "Hot Keys";
  spec.Controls = {
      platform::FormControl("CategoryLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("CmdLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("AssignedLbl", TControlKind::Label, "Assigned hot keys:", {}),
      platform::FormControl("AssignedLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("RemoveBtn", TControlKind::Button, "Remove", {}),
      platform::FormControl("NewLbl", TControlKind::Label, "New hot key:", {}),
      platform::FormControl("HotKeyBox", TControlKind::Custom, "", {}),
      platform::FormControl("ChooseBtn", TControlKind::Button, "...", {}),
      platform::FormControl("AssignBtn", TControlKind::Button, "Assign", {}),
      platform::FormControl("OriginalLbl", TControlKind::Label, "Original hot keys:", {}),
      platform::FormControl("OriginalLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("RestoreBtn", TControlKind::Button, "Restore Original Hot Keys", {}),
      platform::FormControl("RestoreAllBtn", TControlKind::Button, "Restore All...", {}),
      platform::FormControl("ShowAllBtn", TControlKind::Button, "Show All Assigned Hot Keys...", {}),
  };
  return spec;
}

std::vector<std::string> CodeTexts(const std::vector<THotKeyCode>& codes) {
  std::vector<std::string> texts;
  for (THotKeyCode code : codes) texts.push_back(HotKeyToText(code));
  // The box then has one row although there is no code behind it. ShowSelected therefore sets the
  // selection from the codes, not from these texts.
  if (texts.empty()) texts.push_back("(None)");
  return texts;
}

}  // namespace

// FillCategories comes last: it selects the first category and fills both lists, by which time the
// key box is attached, the controls have their places and the row drawing is installed.
THotKeysForm::THotKeysForm() : TStdDlgForm(HotKeysSpec()) {
  SetHelpTopic(kHotKeysHelpTopic);
  KeyBox.HotKey().NoneText.clear();
  // The manager is looked up at each call instead of being captured; without one, no combination
  // counts as the start of a chord.
  KeyBox.HotKey().IsChordPrefix = [](THotKeyValue value) {
    THotKeyManager* hotKeys = GetHotKeyManager();
    return hotKeys && hotKeys->IsChordPrefix(value);
  };
  KeyBox.Attach(Form(), "HotKeyBox");
  Form().OnChange = [this](const std::string& name) {
    if (name == "CategoryLstBx") SelectCategory();
    else if (name == "CmdLstBx") ShowSelected();
    else if (name == "HotKeyBox") UpdateAssignButton();
  };
  Arrange();
  DrawListRows();
  FillCategories();
}

void THotKeysForm::DrawListRows() {
  platform::TListRowDrawing categories;
  // The "All Commands" row is measured at double height to make room for the separator line above
  // its name. DrawRow must pass the same condition to DrawCategory, or the name would be drawn in
  // the wrong half.
  categories.MeasureRow = [this](int32_t index) {
    const bool allCommands = index >= 0 && index < int32_t(Categories.size()) && Categories[size_t(index)] == kAllCommands;
    return RowPainter.CategoryRowHeight(allCommands);
  };
  categories.DrawRow = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    if (index < 0 || index >= int32_t(CategoryNames.size())) return;
    RowPainter.DrawCategory(canvas, rect, platform::Utf8ToUtf16(CategoryNames[size_t(index)]), selected,
                            Categories[size_t(index)] == kAllCommands);
  };
  platform::SetListRowDrawing(Form(), "CategoryLstBx", std::move(categories));

  platform::TListRowDrawing items;
  items.MeasureRow = [](int32_t) { return HotKeysItemRowHeight(); };
  items.DrawRow = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    DrawItemRow(canvas, index, rect, selected);
  };
  // Only a command's name can be too long for the list; the hint then shows all of it.
  items.RowHint = [this](int32_t index, int32_t rowWidth) {
    if (index < 0 || index >= int32_t(Rows.size()) || Rows[size_t(index)].Command < 0) return std::string();
    const std::string& text = Rows[size_t(index)].Text;
    return RowPainter.CommandNameCutOff(platform::Utf8ToUtf16(text), rowWidth) ? text : std::string();
  };
  platform::SetListRowDrawing(Form(), "CmdLstBx", std::move(items));
}

// The painter is chosen by the current category, not by the row, so Rows must hold the rows of
// that category; SelectCategory keeps the two in step.
void THotKeysForm::DrawItemRow(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
  if (index < 0 || index >= int32_t(Rows.size())) return;
  const TItemRow& row = Rows[size_t(index)];
  const String text = platform::Utf8ToUtf16(row.Text);
  if (!ValueCategory()) RowPainter.DrawCommand(canvas, rect, row.Command, text, selected);
  else if (ValueList() == HotKeyValueList::Fonts) RowPainter.DrawFont(canvas, rect, text, selected);
  else if (ValueList() == HotKeyValueList::FontSizes) RowPainter.DrawName(canvas, rect, text, selected);
  else RowPainter.DrawColor(canvas, rect, row.Swatch, text, selected);
}

// Lays the form out in three equal columns, with the command list spanning the last two. For
// example, with a margin of 10, a gap of 8 and a column of 160, the columns start at 10, 178 and
// 346, the command list is 328 wide and the content 496. The column is at least as wide as the
// restore button and the two list labels, so longer texts widen the whole form.
void THotKeysForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t column = std::max({ScaleDesignPixels(160), layout.ButtonWidth({"RestoreBtn"}),
                                   layout.Width("AssignedLbl"), layout.Width("OriginalLbl")});
  // Sixteen lines of categories beside seven item rows: the two lists come out about as tall.
  const int32_t frames = 2 * ScaleDesignPixels(2);
  const int32_t categoriesHeight = 16 * ScaleDesignPixels(kDesignFontHeight) + frames;
  const int32_t itemsHeight = 7 * HotKeysItemRowHeight() + frames;
  // Everything below starts from the taller of the two lists, so neither can overlap the labels
  // when scaling rounds their heights differently.
  const int32_t listsHeight = std::max(categoriesHeight, itemsHeight);
  const int32_t width = 3 * column + 2 * gap;
  layout.Place("CategoryLstBx", m, m, column, categoriesHeight);
  layout.Place("CmdLstBx", m + column + gap, m, 2 * column + gap, itemsHeight);

  const int32_t labels = m + listsHeight + 2 * gap;
  const int32_t lists = layout.PlaceLabel("AssignedLbl", m, labels, column);
  layout.PlaceLabel("NewLbl", m + column + gap, labels, column);
  layout.PlaceLabel("OriginalLbl", m + 2 * (column + gap), labels, column);
  const int32_t smallList = 4 * layout.EditHeight();
  layout.Place("AssignedLstBx", m, lists, column, smallList);
  layout.Place("OriginalLstBx", m + 2 * (column + gap), lists, column, smallList);
  const int32_t dots = layout.ButtonWidth({}) / 3;
  // The box ends exactly where the "..." button begins. With a margin of 10, a gap of 8, a column
  // of 160 and a button of 25, the box runs from 178 to 305 and the button from 305 to 330.
  layout.Place("HotKeyBox", m + column + gap, lists, column - dots - gap, layout.EditHeight());
  layout.Place("ChooseBtn", m + 2 * column - dots, lists, dots, layout.EditHeight());
  const int32_t buttons = lists + smallList + gap;
  layout.Place("RemoveBtn", m, buttons, layout.ButtonWidth({"RemoveBtn"}), h);
  layout.Place("AssignBtn", m + column + gap, lists + layout.EditHeight() + gap, layout.ButtonWidth({"AssignBtn"}), h);
  layout.Place("RestoreBtn", m + 2 * (column + gap), buttons, column, h);

  const int32_t bottom = buttons + h + 3 * gap;
  const int32_t restoreAll = layout.ButtonWidth({"RestoreAllBtn"});
  layout.Place("RestoreAllBtn", m, bottom, restoreAll, h);
  layout.Place("ShowAllBtn", m + restoreAll + gap, bottom, layout.ButtonWidth({"ShowAllBtn"}), h);
  // The OK/Cancel row takes the bottom right corner below the two buttons.
  f.SetClientSize({width + 2 * m, bottom + 2 * (h + gap) + m});
  DlgButtons().CreateButtons();
  // The original keys are for reading only; no code looks at a selection in this list.
  f.SetEnabled("OriginalLstBx", false);
}

// Builds the numbers and the names in step, one of each per row. Both vectors are complete before
// SetItems, since the row callbacks read them by index.
void THotKeysForm::FillCategories() {
  std::vector<std::string> names;
  for (int category : ListedCommandCategories()) {
    Categories.push_back(category);
    names.push_back(OneLineName(CategoryName(category)));
  }
  Categories.push_back(kAllCommands);
  names.push_back("All Commands");
  const char* const kValueCategories[] = {"Fonts", "Font Sizes", "Font Colors", "Highlight Colors"};
  for (int list = 0; list < 4; ++list) {
    // Value lists get negative numbers so that they cannot meet a command category. ValueList
    // undoes this with the same formula: list 2 is stored as -3, and -1 - (-3) gives 2 again.
    Categories.push_back(-1 - list);
    names.push_back(kValueCategories[list]);
  }
  CategoryNames = names;
  Form().SetItems("CategoryLstBx", names);
  Form().SetValue("CategoryLstBx", 0);
  SelectCategory();
}

// Without a valid selection the result is 0, which callers treat as a command category and not as
// a value list.
int32_t THotKeysForm::CategoryNumber() const {
  const int32_t index = Form().Value("CategoryLstBx");
  return index >= 0 && index < int32_t(Categories.size()) ? Categories[size_t(index)] : 0;
}

// Rebuilds Rows for the chosen category, then the list box, then the key lists. Pointers from
// SelectedRow do not survive this.
void THotKeysForm::SelectCategory() {
  Rows.clear();
  const int32_t category = CategoryNumber();
  if (category >= 0) {
    std::vector<TCommandListEntry> entries;
    // One bit for each wanted category: category 4 gives 1u << 4, which is 16, while "All
    // Commands" sets the bit of every listed command category. The bounds keep the negative value
    // lists and 32 itself out of the shift, where they would be undefined.
    uint32_t set = 0;
    for (int c : Categories)
      if (c >= 0 && c < kAllCommands && (category == kAllCommands || c == category)) set |= 1u << c;
    AddCategoryCommands(entries, set);
    // A command that comes up more than once keeps its first place and loses the repeats.
    std::set<int32_t> seen;
    for (const TCommandListEntry& entry : entries)
      if (entry.Command <= kHighestListedCommand && seen.insert(entry.Command).second)
        Rows.push_back({OneLineName(entry.Text), entry.Command, {}});
    // Names are compared byte by byte, so capitals come before small letters, and equal names keep
    // the order in which they were collected. A single category is left in the order
    // AddCategoryCommands gave it.
    if (category == kAllCommands)
      std::stable_sort(Rows.begin(), Rows.end(), [](const TItemRow& a, const TItemRow& b) { return a.Text < b.Text; });
  } else if (ValueList() == HotKeyValueList::Fonts) {
    if (TFontManager* fonts = GetFontManager()) {
      std::vector<TFontListItem> list;
      fonts->FillFontList(list);
      for (const TFontListItem& item : list) {
        const std::string name = platform::Utf16ToUtf8(item.Name);
        // Command -1 marks a value row; Value is the text by which the manager finds the binding.
        // For a font it is the name itself, while sizes and colours keep their raw number there
        // and show a formatted text.
        Rows.push_back({name, -1, name});
      }
    }
  } else if (ValueList() == HotKeyValueList::FontSizes) {
    for (int32_t size : FormattingSettings().StandardFontSizes.empty() ? DefaultFontSizes()
                                                                       : FormattingSettings().StandardFontSizes)
      Rows.push_back({HotKeyValueText(HotKeyValueList::FontSizes, std::to_string(size)), -1, std::to_string(size)});
  } else {
    // "Auto" and "(None)" show what the page shows without a colour: the scheme's text colour
    // and its page background.
    const std::string automatic = std::to_string(kAutoColour);
    const TColor automaticSwatch = DialogSchemeColor(ValueList() == HotKeyValueList::FontColors
                                                         ? TPaletteEntry::AutoText
                                                         : TPaletteEntry::PageBackground);
    Rows.push_back({HotKeyValueText(ValueList(), automatic), -1, automatic, automaticSwatch});
    // Entry 0 is skipped; the automatic row added above stands in first place instead.
    for (size_t i = 1; i < NamedColors.size(); ++i)
      Rows.push_back({std::string(NamedColors[i].Name), -1, std::to_string(NamedColors[i].Color), NamedColors[i].Color});
  }
  std::vector<std::string> texts;
  for (const TItemRow& row : Rows) texts.push_back(row.Text);
  Form().SetItems("CmdLstBx", texts);
  Form().SetEnabled("CmdLstBx", !Rows.empty());
  // An empty list gets -1, so SelectedRow returns null and ShowSelected switches the editing
  // controls off.
  Form().SetValue("CmdLstBx", Rows.empty() ? -1 : 0);
  ShowSelected();
}

// The pointer leads into Rows and holds until SelectCategory refills it. ShowSelected leaves Rows
// alone, so the editing methods may keep the pointer while they change the manager.
const THotKeysForm::TItemRow* THotKeysForm::SelectedRow() const {
  const int32_t index = Form().Value("CmdLstBx");
  return index >= 0 && index < int32_t(Rows.size()) ? &Rows[size_t(index)] : nullptr;
}

// A command may have several keys, a value at most one. Code 0 from the lookup means none and
// becomes an empty list, so callers need not test for it.
std::vector<THotKeyCode> THotKeysForm::CurrentCodes(const TItemRow& row) const {
  THotKeyManager* hotKeys = GetHotKeyManager();
  if (!hotKeys) return {};
  if (row.Command >= 0) return hotKeys->GetCommandHotKeys(row.Command);
  const THotKeyCode code = hotKeys->FindComplexHotKey(ValueList(), row.Value);
  return code ? std::vector<THotKeyCode>{code} : std::vector<THotKeyCode>{};
}

// Brings the lower half of the form in line with the manager; the editing methods call it after
// each change. Shown must be set before UpdateAssignButton, which compares the box with it.
void THotKeysForm::ShowSelected() {
  platform::TForm& f = Form();
  const TItemRow* row = SelectedRow();
  THotKeyManager* hotKeys = GetHotKeyManager();
  Shown = row ? CurrentCodes(*row) : std::vector<THotKeyCode>{};
  // Value rows have no original keys, so for them this list is empty and the restore button is
  // enabled exactly when a key is bound.
  const std::vector<THotKeyCode> original =
      row && row->Command >= 0 && hotKeys ? hotKeys->GetDefaultHotKeys(row->Command) : std::vector<THotKeyCode>{};
  f.SetItems("AssignedLstBx", CodeTexts(Shown));
  f.SetValue("AssignedLstBx", Shown.empty() ? -1 : 0);
  f.SetEnabled("AssignedLstBx", !Shown.empty());
  f.SetEnabled("RemoveBtn", !Shown.empty());
  f.SetItems("OriginalLstBx", CodeTexts(original));
  // The comparison includes the order, so the same keys in another order also count as changed.
  f.SetEnabled("RestoreBtn", row != nullptr && Shown != original);
  f.SetEnabled("HotKeyBox", row != nullptr);
  f.SetEnabled("ChooseBtn", row != nullptr);
  // A key captured for the previous row is dropped here and cannot be assigned to the new one by
  // mistake.
  f.SetValue("HotKeyBox", 0);
  UpdateAssignButton();
}

// Assign needs a chosen row and a finished, non-zero key that the row does not have yet. With two
// keys shown, entering either of them again leaves the button off. ButtonClick relies on this
// state to tell whether a captured key is still waiting.
void THotKeysForm::UpdateAssignButton() {
  const THotKeyCode code = THotKeyCode(Form().Value("HotKeyBox"));
  const bool pending = KeyBox.HotKey().ChordPending();
  Form().SetEnabled("AssignBtn", SelectedRow() && code != 0 && !pending &&
                                     std::find(Shown.begin(), Shown.end(), code) == Shown.end());
}

void THotKeysForm::ControlClick(const std::string& name) {
  if (name == "AssignBtn") Assign();
  else if (name == "RemoveBtn") RemoveAssigned();
  else if (name == "RestoreBtn") RestoreOriginal();
  else if (name == "RestoreAllBtn") RestoreAll();
  else if (name == "ShowAllBtn") ShowAssignedHotKeys();
  else if (name == "ChooseBtn") {
    THotKeyCode code = 0;
    // The box changes only when the picker was accepted; otherwise the key already captured stays.
    if (ExecuteChooseHotKeyDialog(code, true)) Form().SetValue("HotKeyBox", int32_t(code));
    UpdateAssignButton();
  }
}

void THotKeysForm::Assign() {
  const TItemRow* row = SelectedRow();
  THotKeyManager* hotKeys = GetHotKeyManager();
  const THotKeyCode code = THotKeyCode(Form().Value("HotKeyBox"));
  if (!row || !hotKeys || code == 0) return;
  // A chord has something in its upper 16 bits: 0x00510052 >> 16 is 0x51 and is refused below,
  // while 0x00000051 >> 16 is 0 and passes.
  const std::vector<int32_t>& systemWide = SystemWideHotKeyCommands();
  // A chord cannot be taken on the whole display.
  if (std::find(systemWide.begin(), systemWide.end(), row->Command) != systemWide.end() && (code >> 16) != 0) {
    std::string prefixes;
    // The default keys of command 0 serve as the list of chord prefixes that the message names.
    for (THotKeyCode prefix : hotKeys->GetDefaultHotKeys(0)) prefixes += HotKeyToText(prefix) + "\r";
    std::string text =
        "The \"%1\" operation cannot be associated with a hot key containing any of the following components:\r\r%2";
    text.replace(text.find("%1"), 2, row->Text);
    text.replace(text.find("%2"), 2, prefixes);
    ShowInformation(text);
    Form().FocusControl("HotKeyBox");
    return;
  }
  const std::string owner = row->Command >= 0 ? row->Text : HotKeyValueOwnerName(ValueList(), row->Value);
  // The key must be free before it is added. Adding it first could make the owner lookup find this
  // very row. After a refusal or No the box keeps the key, so the user can still change it.
  if (!TakeHotKeyFor(code, owner)) return;
  if (row->Command >= 0)
    hotKeys->AddCommandHotKey(row->Command, code);
  else
    hotKeys->AddComplexHotKey(ValueList(), row->Value, code);
  ShowSelected();
  Form().FocusControl("HotKeyBox");
}

// The index is checked against Shown and not against the list box, whose "(None)" row has no code.
// A value row has one key and no original, so removing its key is the same as restoring it.
void THotKeysForm::RemoveAssigned() {
  const TItemRow* row = SelectedRow();
  THotKeyManager* hotKeys = GetHotKeyManager();
  const int32_t index = Form().Value("AssignedLstBx");
  if (!row || !hotKeys || index < 0 || index >= int32_t(Shown.size())) return;
  if (row->Command < 0) {
    RestoreOriginal();
    return;
  }
  hotKeys->RemoveCommandHotKey(row->Command, Shown[size_t(index)]);
  ShowSelected();
}

void THotKeysForm::RestoreOriginal() {
  const TItemRow* row = SelectedRow();
  THotKeyManager* hotKeys = GetHotKeyManager();
  if (!row || !hotKeys) return;
  if (row->Command >= 0) {
    // A default taken by another command since is taken back from it first.
    for (THotKeyCode code : hotKeys->GetDefaultHotKeys(row->Command)) {
      // The command's own keys are left alone here; only another command that holds one of the
      // defaults loses it.
      const int32_t owner = hotKeys->FindCommand(code);
      if (owner >= 0 && owner != row->Command) hotKeys->RemoveCommandHotKey(owner, code);
    }
    // Comes after the loop, so that no other command still holds a default when this one goes back
    // to its own.
    hotKeys->DeleteOverride(row->Command);
  } else {
    int32_t line = -1;
    // Called for the line number it writes, since DeleteComplexLine works by line; the returned
    // code is not needed.
    hotKeys->FindComplexHotKey(ValueList(), row->Value, &line);
    hotKeys->DeleteComplexLine(ValueList(), line);
  }
  ShowSelected();
}

// Empties the overrides and each value list. Cancel can still undo this, because
// ExecuteHotKeysDialog holds copies made before the form opened.
void THotKeysForm::RestoreAll() {
  THotKeyManager* hotKeys = GetHotKeyManager();
  if (!hotKeys || MessageDlg("Do you want to restore the original hot keys of Quillora?", TMsgDlgType::Confirm,
                             MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  hotKeys->SetOverrides({});
  for (int list = 0; list < THotKeyManager::kValueListCount; ++list) hotKeys->SetValueList(list, {});
  ShowSelected();
}

// The base class handles the button first; setting the result back to None afterwards keeps the
// dialog open. An enabled Assign button means that the box holds a complete key not yet bound to
// the row, so only then is the question asked. Cancel closes without it.
void THotKeysForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (kind != TDlgButtonKind::OK || !Form().Enabled("AssignBtn")) return;
  const TItemRow* row = SelectedRow();
  std::string text = "Are you sure that you want to close this dialog without assigning the \"%1\" hot key to the \"%2\" command?";
  text.replace(text.find("%1"), 2, HotKeyToText(THotKeyCode(Form().Value("HotKeyBox"))));
  text.replace(text.find("%2"), 2, row ? row->Text : std::string());
  if (MessageDlg(text, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    SetModalResult(platform::FormResult::None);
}

bool ExecuteHotKeysDialog() {
  THotKeyManager* hotKeys = GetHotKeyManager();
  if (!hotKeys) return false;
  // These must be copies, because the form changes the manager's own data while it runs.
  const std::vector<uint8_t> overrides = hotKeys->Overrides();
  std::array<std::vector<std::string>, THotKeyManager::kValueListCount> values;
  for (int list = 0; list < THotKeyManager::kValueListCount; ++list) values[size_t(list)] = hotKeys->ValueList(list);
  // The system-wide keys go back while the dialog runs, so that its hot-key box sees every
  // combination the user presses, and they are taken again, as they are then, at the end.
  hotKeys->UnregisterGlobalHotKeys();
  THotKeysForm form;
  const bool ok = form.ShowModal() == platform::FormResult::OK;
  // The old keys go back before the system-wide ones are registered; in the other order the
  // discarded keys would be registered.
  if (!ok) {
    hotKeys->SetOverrides(overrides);
    for (int list = 0; list < THotKeyManager::kValueListCount; ++list) hotKeys->SetValueList(list, values[size_t(list)]);
  }
  hotKeys->RegisterGlobalHotKeys(SystemWideHotKeyCommands());
  RequestUIUpdate();
  return ok;
}

}  // namespace qlx
