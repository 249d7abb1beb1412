/*
 * Edits a private copy of one tab table and hands it back as an interned table index when the user
 * accepts. The list box shows the stops in the order of FStops, so a list row is also an index
 * into it. Clicks change FStops first, then the list is refilled and the buttons are set from the
 * selected stop. FUpdating is raised during those refreshes so that the form's own changes are not
 * taken for the user's. Positions come from a second small dialog, which knows nothing of
 * alignment or leader.
 */
#include "ui/dialogs/format/TabsDialog.h"

#include "foundation/startup/GlobalManagers.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

using platform::TControlKind;
using platform::TControlSpec;

// The order is the stored alignment code: a button's index is compared with TabStopKind and
// written back by StoreTabStop, so the bar must stay last, at 4.
constexpr std::array<const char*, 5> kTabAlignButtons = {"LeftAlignRadBtn", "CenterAlignRadBtn", "RightAlignRadBtn",
                                                         "DecimalAlignRadBtn", "BarAlignRadBtn"};
// Here too the index is the stored leader code, from 0 for none to 3 for the underline.
constexpr std::array<const char*, 4> kTabLeaderButtons = {"NoneLeaderRadBtn", "DotsLeaderRadBtn", "HyphenLeaderRadBtn",
                                                          "UlineLeaderRadBtn"};
constexpr int32_t kMaxTabPositionTwips = 31680;

platform::TFormSpec EditTabsFormSpec() {
  platform::TFormSpec spec;
  spec.Name = "EditTabsForm";
  spec.Caption = "Tabs";
  spec.ClientSize = {360, 262};
  spec.HelpContext = 11000;
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  add({.Name = "TabStopLbl", .Kind = TControlKind::Label, .Caption = "&Tab positions:", .Bounds = {8, 8, 150, 22}});
  add({.Name = "TabStopLstBx", .Kind = TControlKind::ListBox, .Bounds = {8, 24, 150, 190}});
  add({.Name = "DefTabStopLbl", .Kind = TControlKind::Label, .Caption = "Default tab &positions:", .Bounds = {160, 8, 352, 22}});
  add({.Name = "DefTabStopUpDnEdt", .Kind = TControlKind::Edit, .Bounds = {160, 24, 260, 45}});
  add({.Name = "AlignGrp", .Kind = TControlKind::GroupBox, .Caption = "Alignment", .Bounds = {160, 52, 254, 190}});
  const char* alignCaptions[] = {"&left", "&center", "&right", "d&ecimal", "&bar"};
  for (int i = 0; i < 5; ++i)
    add({.Name = kTabAlignButtons[size_t(i)], .Kind = TControlKind::RadioButton, .Caption = alignCaptions[i],
         .Parent = "AlignGrp", .Bounds = {8, 18 + i * 22, 88, 36 + i * 22}});
  add({.Name = "LeaderGrp", .Kind = TControlKind::GroupBox, .Caption = "Leader", .Bounds = {258, 52, 352, 190}});
  const char* leaderCaptions[] = {"&1 none", "&2 ..........", "&3 ----------", "&4 _____"};
  for (int i = 0; i < 4; ++i)
    add({.Name = kTabLeaderButtons[size_t(i)], .Kind = TControlKind::RadioButton, .Caption = leaderCaptions[i],
         .Parent = "LeaderGrp", .Bounds = {8, 18 + i * 22, 88, 36 + i * 22}});
  add({.Name = "AddTabStopBtn", .Kind = TControlKind::Button, .Caption = "&Add...", .Bounds = {8, 198, 78, 220}});
  add({.Name = "EditTabStopBtn", .Kind = TControlKind::Button, .Caption = "&Modify...", .Bounds = {84, 198, 154, 220}});
  add({.Name = "DelTabStopBtn", .Kind = TControlKind::Button, .Caption = "&Delete", .Bounds = {160, 198, 230, 220}});
  return spec;
}

platform::TFormSpec EditTabStopFormSpec() {
  platform::TFormSpec spec;
  spec.Name = "EditTabStopForm";
  spec.Caption = "Tab position";
  spec.HelpContext = 11000;  // the page on tabs, which tells of this dialog too
  spec.ClientSize = {250, 84};
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  add({.Name = "EdtLbl", .Kind = TControlKind::Label, .Caption = "&Tab position:", .Bounds = {8, 12, 110, 26}});
  add({.Name = "Edt", .Kind = TControlKind::Edit, .Bounds = {114, 8, 240, 29}});
  return spec;
}

// The edit's limits are in hundredths of the current measurement unit, not in twips. With inches,
// 31680 twips are 22 inches, which gives a maximum of 2200.
void SetTabDlgTwipsRange(TValEdit& edit, int32_t minTwips, int32_t maxTwips) {
  edit.Min = TwipsToUnitHundredths(minTwips);
  edit.Max = TwipsToUnitHundredths(maxTwips);
}

}  // namespace

// ---- Tabs ----

TEditTabsForm::TEditTabsForm(const TTabSettings& settings, int32_t preselected, bool hideDefault)
    : TStdDlgForm(EditTabsFormSpec()), FSettings(settings), FHideDefault(hideDefault), FBound(Form()) {
  // The stops are copied, so Cancel leaves the shared table as it was. Without a manager or a
  // table the list starts empty.
  if (TTabManager* tabs = GetTabManager())
    if (const TTabTable* table = tabs->TableAt(settings.TabTable)) FStops = *table;
  platform::TForm& form = Form();
  form.SetVisible("DefTabStopLbl", !hideDefault);
  form.SetVisible("DefTabStopUpDnEdt", !hideDefault);
  FDefaultEdt.UseMeasurementUnitTail();
  SetTabDlgTwipsRange(FDefaultEdt, kMinTabPosition, kMaxTabPositionTwips);
  FDefaultEdt.SetValueTwips(settings.DefaultTabWidth);
  // A hidden width edit is left unbound, and ButtonClick skips its validation and keeps the width
  // passed in.
  if (!hideDefault) FBound.Bind("DefTabStopUpDnEdt", FDefaultEdt);
  form.OnChange = [this](const std::string& name) {
    // FillList sets the selection itself. Without the flag that could run UpdateControls in the
    // middle of a refill.
    if (!FUpdating && name == "TabStopLstBx") UpdateControls();
    if (name == "DefTabStopUpDnEdt") FBound.Changed(name);
  };
  form.OnDoubleClick = [this](const std::string& name) {
    if (name == "TabStopLstBx") ModifyStop();
  };
  FillList(FStops.empty() ? -1 : TabStopPosition(FStops.front()));
  // The first stop is already selected by FillList. A preselected index outside the table, such as
  // -1, leaves it so.
  if (preselected >= 0 && preselected < int32_t(FStops.size())) form.SetValue("TabStopLstBx", preselected);
  UpdateControls();
}

// Gives a row that is valid for FStops, or -1 for no selection, so callers need only test for a
// negative value before indexing.
int32_t TEditTabsForm::Selected() const {
  const int32_t row = Form().Value("TabStopLstBx");
  return row >= 0 && row < int32_t(FStops.size()) ? row : -1;
}

// Rebuilds the rows and selects by position in twips rather than by row, since sorting may have
// moved the stop that was just added or changed.
void TEditTabsForm::FillList(int32_t selectPosition) {
  FUpdating = true;
  std::vector<std::string> rows;
  TValEdit format;
  format.UseMeasurementUnitTail();
  for (const TTabStop stop : FStops) rows.push_back(format.FormatValue(TwipsToUnitHundredths(TabStopPosition(stop))));
  Form().SetItems("TabStopLstBx", rows);
  Form().SetValue("TabStopLstBx", IndexOfTabStop(FStops, selectPosition));
  FUpdating = false;
}

void TEditTabsForm::UpdateControls() {
  platform::TForm& form = Form();
  FUpdating = true;
  const int32_t row = Selected();
  // Without a usable row the tests below stop at this flag and never index FStops with -1.
  const bool empty = FStops.empty() || row < 0;
  const bool bar = !empty && TabStopKind(FStops[size_t(row)]) == uint8_t(TTabKind::Bar);
  for (size_t i = 0; i < kTabAlignButtons.size(); ++i) {
    form.SetEnabled(kTabAlignButtons[i], !empty);
    form.SetValue(kTabAlignButtons[i], !empty && TabStopKind(FStops[size_t(row)]) == i ? 1 : 0);
  }
  for (size_t i = 0; i < kTabLeaderButtons.size(); ++i) {
    // A bar stop shows no leader: the four buttons are disabled and cleared, while the stop itself
    // keeps its leader code.
    form.SetEnabled(kTabLeaderButtons[i], !empty && !bar);
    form.SetValue(kTabLeaderButtons[i], !empty && !bar && TabStopLeader(FStops[size_t(row)]) == i ? 1 : 0);
  }
  form.SetEnabled("EditTabStopBtn", !empty);
  form.SetEnabled("DelTabStopBtn", !empty);
  FUpdating = false;
}

// Rebuilds the selected stop from the radio buttons and leaves its position alone, so the order of
// the list holds and no refill is needed.
void TEditTabsForm::StoreTabStop() {
  const int32_t row = Selected();
  if (row < 0) return;
  const TTabStop old = FStops[size_t(row)];
  // The last button is the fallback: when none of the first four is checked, the kind is 4, the
  // bar. The leader below works the same way with 3.
  int32_t kind = 4;
  for (int32_t i = 0; i < 4; ++i)
    if (Form().Value(kTabAlignButtons[size_t(i)]) == 1) kind = i;
  int32_t leader = 3;
  for (int32_t i = 0; i < 3; ++i)
    if (Form().Value(kTabLeaderButtons[size_t(i)]) == 1) leader = i;
  // A bar stop has no leader of its own to show: it keeps the one it had.
  if (TabStopKind(old) == uint8_t(TTabKind::Bar)) leader = TabStopLeader(old);
  // Example: a left stop with dots turned into a bar still stores leader 1, although its buttons
  // are then cleared. Turned back, it takes the 1 from the old stop; the cleared buttons would
  // have given 3.
  FStops[size_t(row)] = EncodeTabStop(TabStopPosition(old), kind, leader);
}

void TEditTabsForm::AddStop() {
  // Checked before the position dialog opens, so the user is not asked for a stop that cannot be
  // kept. ModifyStop needs no such check because it removes a stop before adding one.
  if (FStops.size() >= kMaxTabStops) {
    ShowWarning(kTooManyTabStops);
    return;
  }
  TTabStop stop = 0x80000000u;
  if (!ExecuteTabPositionDialog(stop)) return;
  const int32_t position = TabStopPosition(stop);
  // A position already taken is not added again. The existing stop keeps its alignment and leader
  // and is merely selected.
  if (!HasTabStop(FStops, position)) {
    AddTabStopParts(FStops, position, 0, 0);
    SortTabStops(FStops);
  }
  FillList(position);
}

void TEditTabsForm::ModifyStop() {
  const int32_t row = Selected();
  if (row < 0) return;
  const TTabStop old = FStops[size_t(row)];
  TTabStop stop = old;
  if (!ExecuteTabPositionDialog(stop)) return;
  const int32_t position = TabStopPosition(stop);
  // The old stop goes before the search, or an unchanged position would find itself. With stops at
  // 720 and 1440, moving the first to 1440 leaves one stop, with the alignment and leader of the
  // second.
  FStops.erase(FStops.begin() + row);
  // Onto another stop's place: that stop stays and the moved one is gone.
  if (!HasTabStop(FStops, position)) {
    AddTabStopParts(FStops, position, TabStopKind(old), TabStopLeader(old));
    SortTabStops(FStops);
  }
  FillList(position);
}

void TEditTabsForm::ControlClick(const std::string& name) {
  if (FUpdating) return;
  if (name == "AddTabStopBtn") {
    AddStop();
  } else if (name == "EditTabStopBtn") {
    ModifyStop();
  } else if (name == "DelTabStopBtn") {
    const int32_t row = Selected();
    if (row < 0) return;
    FStops.erase(FStops.begin() + row);
    // Selects the stop that moves up into the deleted row, or the new last one. Deleting row 2 of
    // three leaves two stops, and min(2, 1) selects row 1.
    FillList(FStops.empty() ? -1 : TabStopPosition(FStops[size_t(std::min<int32_t>(row, int32_t(FStops.size()) - 1))]));
  } else if (name.find("AlignRadBtn") != std::string::npos || name.find("LeaderRadBtn") != std::string::npos) {
    StoreTabStop();
  } else {
    return;
  }
  UpdateControls();
}

void TEditTabsForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class goes first because it settles the modal result, which is then examined and may
  // be withdrawn.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  if (!FHideDefault) {
    if (!FDefaultEdt.Validate()) {
      // Clearing the result keeps the dialog open until the default width is valid.
      SetModalResult(platform::FormResult::None);
      return;
    }
    FSettings.DefaultTabWidth = FDefaultEdt.GetValueTwips();
  }
  TTabTable sorted = FStops;
  SortTabStops(sorted);
  TTabManager* tabs = GetTabManager();
  // An empty list is not interned, as index 0 already stands for no stops.
  FSettings.TabTable = sorted.empty() || !tabs ? 0 : tabs->InternTable(sorted);
}

bool ExecuteTabsDialog(TTabSettings& settings, int32_t preselected, bool hideDefault) {
  TEditTabsForm form(settings, preselected, hideDefault);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  settings = form.Settings();
  return true;
}

// ---- Tab position ----

TEditTabStopForm::TEditTabStopForm(TTabStop stop) : TStdDlgForm(EditTabStopFormSpec()), FBound(Form()) {
  FEdit.UseMeasurementUnitTail();
  SetTabDlgTwipsRange(FEdit, kMinTabPosition, kMaxTabPositionTwips);
  // The new-stop marker is not a position to show, so the edit starts blank.
  if (stop == 0x80000000u)
    FEdit.SetBlank(true);
  else
    FEdit.SetValueTwips(TabStopPosition(stop));
  FBound.Bind("Edt", FEdit);
  Form().OnChange = [this](const std::string& name) { FBound.Changed(name); };
}

void TEditTabStopForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() == platform::FormResult::OK && !FEdit.Validate()) SetModalResult(platform::FormResult::None);
}

bool ExecuteTabPositionDialog(TTabStop& stop) {
  TEditTabStopForm form(stop);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  // Only the position is asked for here. ModifyStop puts the old alignment and leader back itself.
  stop = EncodeTabStop(form.PositionTwips(), 0, 0);
  return true;
}

}  // namespace qlx
