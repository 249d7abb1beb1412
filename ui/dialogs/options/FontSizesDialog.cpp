/*
 * Edits a sorted list of font sizes through a list box, a number edit and three buttons. Three
 * scales meet here: the edit holds tenths of a point, Sizes_ holds half-points, and the list shows
 * points. Each button changes Sizes_ first and then calls Fill, which rebuilds the list box from
 * it. The caller's vector is replaced only after OK.
 */
#include "ui/dialogs/options/FontSizesDialog.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// The edit holds tenths of a point: 2.0 to 2000.0, 10.0 at first.
constexpr int32_t kSmallestTenths = 20, kLargestTenths = 20000, kFirstTenths = 100;

platform::TFormSpec FontSizesSpec() {
  platform::TFormSpec spec;
  spec.Name = "FontSizesForm";
  spec.Caption = "Font Sizes";
  spec.HelpContext = 24002;  // the page of the Options dialog it opens from
  spec.Controls = {
      platform::FormControl("SizesLstBx", TControlKind::ListBox, "", {}),
      platform::FormControl("SizeEdt", TControlKind::Edit, "", {}),
      platform::FormControl("AddBtn", TControlKind::Button, "&Add", {}),
      platform::FormControl("RemoveBtn", TControlKind::Button, "&Remove", {}),
      platform::FormControl("DefaultBtn", TControlKind::Button, "Restore &Default", {}),
  };
  return spec;
}

}  // namespace

// An odd count adds the half: 21 gives "10.5" and 20 gives "10".
std::string FontSizeText(int32_t halfPoints) {
  return std::to_string(halfPoints / 2) + (halfPoints % 2 ? ".5" : "");
}

// An empty incoming list is replaced by the defaults, because Fill relies on there being at least
// one size.
TFontSizesForm::TFontSizesForm(const std::vector<int32_t>& sizes)
    : TStdDlgForm(FontSizesSpec()), Sizes_(sizes.empty() ? DefaultFontSizes() : sizes), Bound(Form()) {
  SizeEdit.SetSepDigits(1);
  SizeEdit.Min = kSmallestTenths;
  SizeEdit.Max = kLargestTenths;
  Bound.Bind("SizeEdt", SizeEdit);
  SizeEdit.SetValue(kFirstTenths);
  Form().OnChange = [this](const std::string& name) { Bound.Changed(name); };
  Arrange();
  Fill(0);
}

// The edit stands above the list in the left column. Add and Remove start at the top of the right
// column, while Restore Default is aligned with the bottom of the list.
void TFontSizesForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t buttons = layout.ButtonWidth({"AddBtn", "RemoveBtn", "DefaultBtn"});
  const int32_t column = ScaleDesignPixels(90);
  layout.Place("SizeEdt", m, m, column, layout.EditHeight());
  const int32_t listTop = m + layout.EditHeight() + gap;
  const int32_t listHeight = 8 * (h + gap);
  layout.Place("SizesLstBx", m, listTop, column, listHeight);
  int32_t y = m;
  for (const char* button : {"AddBtn", "RemoveBtn"}) y = layout.Place(button, m + column + gap, y, buttons, h).Bottom + gap;
  layout.Place("DefaultBtn", m + column + gap, listTop + listHeight - h, buttons, h);
  f.SetClientSize({m + column + gap + buttons + m, listTop + listHeight + 2 * gap + h + m});
  DlgButtons().CreateButtons();
}

// The clamp lets callers pass an index that has just gone out of range: after the last of five
// rows is removed, 4 becomes 3. It needs a non-empty Sizes_, as otherwise its upper bound would be
// below its lower one.
void TFontSizesForm::Fill(int32_t select) {
  std::vector<std::string> items;
  for (int32_t size : Sizes_) items.push_back(FontSizeText(size));
  Form().SetItems("SizesLstBx", items);
  Form().SetValue("SizesLstBx", std::clamp(select, 0, int32_t(Sizes_.size()) - 1));
  Form().SetEnabled("DefaultBtn", Sizes_ != DefaultFontSizes());
}

void TFontSizesForm::ControlClick(const std::string& name) {
  if (name == "AddBtn") AddTypedSize();
  else if (name == "RemoveBtn") RemoveSelected();
  else if (name == "DefaultBtn") RestoreDefault();
}

void TFontSizesForm::AddTypedSize() {
  if (!SizeEdit.ValidateAndFocus()) return;
  // Half-points, the typed tenths rounded to the nearest half point.
  const int32_t size = (SizeEdit.Value() + 2) / 5;
  // The binary search needs Sizes_ ascending, and inserting at its result keeps it so. A size
  // already present is not added again but merely selected.
  const auto at = std::lower_bound(Sizes_.begin(), Sizes_.end(), size);
  // Taken before the insert, which may invalidate the iterator.
  const int32_t index = int32_t(at - Sizes_.begin());
  if (at == Sizes_.end() || *at != size) Sizes_.insert(at, size);
  Fill(index);
}

void TFontSizesForm::RemoveSelected() {
  if (Sizes_.size() <= 1) {
    ShowWarning("Font sizes must include at least one item.");
    return;
  }
  const int32_t index = Form().Value("SizesLstBx");
  if (index < 0 || index >= int32_t(Sizes_.size())) return;
  Sizes_.erase(Sizes_.begin() + index);
  // The same index now names the next larger size, or is clamped to the last row.
  Fill(index);
}

void TFontSizesForm::RestoreDefault() {
  Sizes_ = DefaultFontSizes();
  Fill(0);
}

bool ExecuteFontSizesDialog(std::vector<int32_t>& sizes) {
  TFontSizesForm form(sizes);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  sizes = form.Sizes();
  return true;
}

}  // namespace qlx
