/*
 * Lets the user choose the items of the status bar and shows each change on the bar at once. The
 * choice is a bit mask in the view options, loaded into a check list when the form opens. A change
 * in the list collects the whole mask again, stores it and refreshes the window. The function that
 * runs the dialog keeps the earlier mask, so that leaving without OK can put it back.
 */
#include "ui/dialogs/options/StatusBarItemsDialog.h"

#include "foundation/controls/ListBoxControl.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/document/window/RefreshRequest.h"

#include <array>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kStatusBarHelpTopic = 223150;
constexpr int kStatusBarItemCount = 20;
// The position of a name is its bit number in SBarPanels3, so inserting or reordering names
// changes what a stored mask means.
constexpr std::array<const char*, kStatusBarItemCount> kStatusBarItemNames = {
    "Caret position (page and section)", "Caret position (line and column)", "Modified", "Insert/Overwrite mode",
    "Status icons", "Current language", "Spellcheck status", "Characters without spaces", "Characters with spaces",
    "Words", "File size", "Writing time", "Writing speed", "Writing target", "Draft View",
    "Draft View (wrap to window)", "Print Layout View", "Zoom slider", "Zoom", "Color mode"};

platform::TFormSpec StatusBarSpec() {
  platform::TFormSpec spec;
  spec.Name = "CustomizeStatusBarForm";
  spec.Caption = "Status Bar";
  spec.HelpContext = kStatusBarHelpTopic;
  spec.Controls = {
      platform::FormControl("ItemsLbl", TControlKind::Label,
                            "&Check the items that you would like to be displayed on the status bar:", {}),
      platform::FormControl("ItemsLstBx", TControlKind::Custom, "", {}),
      platform::FormControl("SelAllChkBx", TControlKind::CheckBox, "Select &all", {}),
  };
  return spec;
}

// The bar takes the set now: the panels are laid out and filled again.
void ShowStatusBarItems(uint32_t items) {
  ViewOptions().SBarPanels3 = items;
  UpdateUI();
}

}  // namespace

TCustomizeStatusBarForm::TCustomizeStatusBarForm() : TStdDlgForm(StatusBarSpec()) {
  TDialogMeasure measure;
  List_ = std::make_unique<TCheckListBoxControl>(measure.ListItemHeight());
  List_->Attach(Form(), "ItemsLstBx");
  Form().SetItems("ItemsLstBx", std::vector<std::string>(kStatusBarItemNames.begin(), kStatusBarItemNames.end()));
  // The companion box is placed under the list, so the list stands first.
  Arrange();
  List_->AttachSelectAllBox("SelAllChkBx");
  const uint32_t items = ViewOptions().SBarPanels3;
  // Bit i belongs to item i: a mask of 5 ticks items 0 and 2, the page and section position and
  // "Modified".
  for (int i = 0; i < kStatusBarItemCount; ++i)
    List_->Checks().SetState(i, (items >> i) & 1u ? CheckState::Checked : CheckState::Unchecked);
  List_->Checks().UpdateSelectAllBox();
  // Set after the list is filled, so that loading the states cannot reach Ticked and store a mask
  // read from a half-filled list.
  Form().OnChange = [this](const std::string& name) {
    if (name == "ItemsLstBx") Ticked();
  };
  Form().FocusControl("ItemsLstBx");
}

TCustomizeStatusBarForm::~TCustomizeStatusBarForm() = default;

void TCustomizeStatusBarForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  TDialogMeasure measure;
  const int32_t widest = measure.Widest(std::vector<std::string>(kStatusBarItemNames.begin(), kStatusBarItemNames.end()));
  // The text width is scaled here, with 40 added before scaling, while the label's width from the
  // layout is used as it is.
  const int32_t width = std::max(layout.Width("ItemsLbl"), ScaleDesignPixels(widest + 40));
  int32_t y = layout.PlaceLabel("ItemsLbl", m, m, width);
  // The height is for 12 rows, fewer than the 20 items, which keeps the dialog low.
  const int32_t listHeight = measure.ListHeight(12);
  layout.Place("ItemsLstBx", m, y, width, listHeight);
  y += listHeight + gap;
  layout.Place("SelAllChkBx", m, y, layout.Width("SelAllChkBx"));
  y += layout.Height("SelAllChkBx") + 2 * gap;
  f.SetClientSize({width + 2 * m, y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Builds the mask from nothing, so the result holds bits 0 to 19 at most. A state other than
// Checked leaves its bit clear.
uint32_t TCustomizeStatusBarForm::Items() const {
  uint32_t items = 0;
  for (int i = 0; i < kStatusBarItemCount; ++i)
    if (List_->Checks().GetState(i) == CheckState::Checked) items |= 1u << i;
  return items;
}

void TCustomizeStatusBarForm::Ticked() { ShowStatusBarItems(Items()); }

bool ExecuteCustomizeStatusBar() {
  // Must be read before the dialog runs, because ticks overwrite the field while it is open.
  const uint32_t before = ViewOptions().SBarPanels3;
  TCustomizeStatusBarForm form;
  if (form.ShowModal() == platform::FormResult::OK) {
    ShowStatusBarItems(form.Items());
    return true;
  }
  // A result other than OK ends here, and the stored mask undoes on the bar what the ticks have
  // already shown.
  ShowStatusBarItems(before);
  return false;
}

}  // namespace qlx
