/*
 * Shows two list boxes filled with the same captions in the layout manager's order, so a row
 * number is also an index into that manager. The constructor places the controls, selects the
 * caller's pair and then attaches the handlers, after which Chosen keeps a pick in one list from
 * leaving the other on the same row. The execute function runs the form modally and copies the
 * rows back on OK. At start-up the install function registers a small wrapper around it as the
 * chooser for keyboard layouts.
 */
#include "ui/dialogs/keyboard/KeyLayoutsDialog.h"

#include "engine/operations/text/CaseConversion.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kVisibleLayoutRows = 8;

std::vector<std::string> LayoutNames() {
  std::vector<std::string> names;
  const TLayoutManager& layouts = LayoutManager();
  for (int32_t i = 0; i < layouts.Count(); ++i) names.push_back(platform::Utf16ToUtf8(layouts.Caption(i)));
  return names;
}

platform::TFormSpec KeyLayoutsSpec() {
  const std::vector<std::string> names = LayoutNames();
  platform::TFormSpec spec;
  spec.Name = "KeyLayoutsForm";
  spec.Caption = "Convert Between Keyboard Layouts";
  platform::TControlSpec from = platform::FormControl("FromLstBx", TControlKind::ListBox, "", {});
  from.Items = names;
  platform::TControlSpec to = platform::FormControl("ToLstBx", TControlKind::ListBox, "", {});
  to.Items = names;
  spec.Controls = {
      platform::FormControl("FromLbl", TControlKind::Label, "Keyboard layout &wrongly used to type text:", {}),
      from,
      platform::FormControl("ToLbl", TControlKind::Label, "Keyboard layout to be u&sed to type text:", {}),
      to,
  };
  return spec;
}

bool ChooseKeyLayoutsThroughDialog(int32_t& source, int32_t& target) {
  return ExecuteChooseKeyLayoutsDialog(source, target);
}

}  // namespace

// The starting rows are set before OnChange is attached, so Chosen has no part in them and the
// caller's pair appears as passed.
TKeyLayoutsForm::TKeyLayoutsForm(int32_t source, int32_t target) : TStdDlgForm(KeyLayoutsSpec()) {
  platform::TForm& f = Form();
  Arrange();
  f.SetValue("FromLstBx", source);
  f.SetValue("ToLstBx", target);
  f.OnChange = [this](const std::string& name) { Chosen(name); };
  // The handler gets a control's name, so the check limits confirming by double-click to the two
  // lists.
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "FromLstBx" || name == "ToLstBx") Confirm();
  };
  f.FocusControl("FromLstBx");
}

void TKeyLayoutsForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  TDialogMeasure measure;
  // The labels' widths come from the form in real pixels, while TDialogMeasure answers in design
  // pixels; hence just the widest caption, with 40 added, goes through the scaling.
  const int32_t width =
      std::max({layout.Width("FromLbl"), layout.Width("ToLbl"), ScaleDesignPixels(measure.Widest(LayoutNames()) + 40)});
  // ListHeight already gives scaled pixels; scaling it again would make the lists too high on an
  // enlarged display.
  const int32_t listHeight = measure.ListHeight(kVisibleLayoutRows);
  int32_t y = layout.PlaceLabel("FromLbl", m, m, width);
  layout.Place("FromLstBx", m, y, width, listHeight);
  y = layout.PlaceLabel("ToLbl", m, y + listHeight + 2 * gap, width);
  layout.Place("ToLstBx", m, y, width, listHeight);
  y += listHeight + 2 * gap;
  // Below the second list the client area keeps a double gap, one button row and a margin.
  f.SetClientSize({width + 2 * m, y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

int32_t TKeyLayoutsForm::Source() const { return Form().Value("FromLstBx"); }
int32_t TKeyLayoutsForm::Target() const { return Form().Value("ToLstBx"); }

// The layout chosen in one list leaves the other: that list moves to the first layout that
// differs.
void TKeyLayoutsForm::Chosen(const std::string& list) {
  if (list != "FromLstBx" && list != "ToLstBx") return;
  const std::string other = list == "FromLstBx" ? "ToLstBx" : "FromLstBx";
  const int32_t chosen = Form().Value(list);
  // A list without a selection gives a negative value and changes nothing, as does a pick that
  // differs from the other list. If both stand on row 0, the other moves to row 1; if both stand
  // on row 2, it moves to row 0.
  if (chosen < 0 || Form().Value(other) != chosen) return;
  const int32_t count = LayoutManager().Count();
  for (int32_t i = 0; i < count; ++i)
    if (i != chosen) {
      Form().SetValue(other, i);
      return;
    }
}

bool ExecuteChooseKeyLayoutsDialog(int32_t& source, int32_t& target) {
  TKeyLayoutsForm form(source, target);
  // Leaving without OK returns before the assignments, so the caller's two indexes keep their
  // values.
  if (form.ShowModal() != platform::FormResult::OK) return false;
  source = form.Source();
  target = form.Target();
  return true;
}

void InstallKeyLayoutsDialog() { SetKeyboardLayoutChooser(ChooseKeyLayoutsThroughDialog); }

}  // namespace qlx
