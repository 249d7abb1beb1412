/*
 * Builds and runs a modal editor for the program's colour palette. The list box items are the
 * working copy: each carries a colour in Data and its name in Text, the handlers change them in
 * place, and the program palette stays untouched until RunCustomizeColorsDialog sees OK and writes
 * ResultPalette back. Clicks arrive by control name in ControlClick, which ends with UpdateButtons
 * so that the enabled states follow the list. Entry 0 of the palette is dropped on the way in and
 * put back as kAutoColor on the way out.
 */
#include "foundation/colors/EditColPal.h"

#include "foundation/colors/ColorManager.h"
#include "foundation/colors/ColorPal.h"
#include "platform/FormControls.h"

#include <algorithm>

namespace qlx {

using platform::FormControl;
using platform::TControlKind;
using platform::TControlSpec;

namespace {

// Head of a chain of live dialogs: the constructor saves the old value in FPreviousActive and the
// destructor puts it back, so nested dialogs must be destroyed in reverse order of creation.
TEditColPalFrm* gActive = nullptr;

// Takes a position and a size and gives edges: At(8, 27, 150, 184) becomes {8, 27, 158, 211}.
TRect At(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }

TListItem ColorItem(TColor color) { return {TColorManager::GetColorName(color), int64_t(color)}; }

}  // namespace

platform::TFormSpec TEditColPalFrm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "EditColPalFrm";
  spec.Caption = "Customize Colors";
  spec.ClientSize = {272, 250};
  spec.Buttons = platform::FormButtons::OK | platform::FormButtons::Cancel;
  spec.Controls = {
      FormControl("ColorsLbl", TControlKind::Label, "&Colors:", At(8, 8, 150, 13)),
      FormControl("LstBx", TControlKind::Custom, "", At(8, 27, 150, 184)),
      FormControl("NewBtn", TControlKind::Button, "&New...", At(166, 27, 98, 22)),
      FormControl("EditBtn", TControlKind::Button, "C&hange...", At(166, 54, 98, 22)),
      FormControl("DelBtn", TControlKind::Button, "&Delete", At(166, 81, 98, 22)),
      // Arrows: the interface font has them, where the old dialogs borrowed a symbol font.
      FormControl("UpBtn", TControlKind::Button, "\xE2\x86\x91", At(166, 115, 21, 22)),
      FormControl("DownBtn", TControlKind::Button, "\xE2\x86\x93", At(166, 139, 21, 22)),
      FormControl("RestoreBtn", TControlKind::Button, "&Restore Default", At(166, 173, 98, 22)),
  };
  return spec;
}

TEditColPalFrm::TEditColPalFrm(const std::vector<TColor>& palette, platform::TWindow* owner)
    : TStdDlgForm(Spec(), owner), FList(18), FPreviousActive(gActive) {
  gActive = this;
  FList.Attach(Form(), "LstBx");
  List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    LstBxDrawItem(canvas, index, rect, selected);
  };
  std::vector<TListItem> items;
  // Starting at 1 leaves out the first entry; a palette that is empty or holds just that entry
  // gives an empty list and skips the selection below.
  for (size_t i = 1; i < palette.size(); ++i) items.push_back(ColorItem(palette[i]));
  List().SetItems(std::move(items));
  if (List().Count() > 0) List().SetItemIndex(0);
  Form().OnChange = [this](const std::string& name) {
    if (name == "LstBx") UpdateButtons();
  };
  Form().OnDoubleClick = [this](const std::string& name) {
    if (name == "LstBx") EditBtnClick();
  };
  // OnChange was installed after the first selection was made, so the initial button states need
  // this direct call.
  UpdateButtons();
}

TEditColPalFrm::~TEditColPalFrm() { gActive = FPreviousActive; }

TEditColPalFrm* TEditColPalFrm::Active() { return gActive; }

std::vector<TColor> TEditColPalFrm::Colors() const {
  std::vector<TColor> colors;
  for (const TListItem& item : FList.List().Items()) colors.push_back(TColor(item.Data));
  return colors;
}

std::vector<TColor> TEditColPalFrm::ResultPalette() const {
  // A palette of Auto, red and blue loads as red and blue, and leaves here as Auto, red and blue
  // again.
  std::vector<TColor> palette{kAutoColor};
  for (const TColor c : Colors()) palette.push_back(c);
  return palette;
}

void TEditColPalFrm::ControlClick(const std::string& name) {
  if (name == "NewBtn") NewBtnClick();
  else if (name == "EditBtn") EditBtnClick();
  else if (name == "DelBtn") DelBtnClick();
  else if (name == "UpBtn") UpBtnClick();
  else if (name == "DownBtn") DownBtnClick();
  else if (name == "RestoreBtn") RestoreBtnClick();
  // EditBtnClick, UpBtnClick and DownBtnClick do not refresh the buttons themselves and rely on
  // this call when clicked.
  UpdateButtons();
}

void TEditColPalFrm::AddColor(TColor color) {
  const std::vector<TColor> colors = Colors();
  // A colour already listed is selected instead of being added twice.
  const auto found = std::find(colors.begin(), colors.end(), color);
  if (found != colors.end()) {
    List().SetItemIndex(int32_t(found - colors.begin()));
    return;
  }
  List().AddItem(ColorItem(color));
  List().SetItemIndex(List().Count() - 1);
}

void TEditColPalFrm::NewBtnClick() {
  TColor color = 0;
  if (RunColorDialog(color)) AddColor(color);
  UpdateButtons();
}

void TEditColPalFrm::EditBtnClick() {
  const int32_t index = List().ItemIndex();
  // A double-click gets here without passing the button's enabled state, so a missing selection
  // has to be caught here.
  if (index < 0) return;
  TListItem item = List().Items()[size_t(index)];
  TColor color = TColor(item.Data);
  if (!RunColorDialog(color)) return;
  // The colour changes; the name it was listed under stays.
  item.Data = int64_t(color);
  List().SetItem(index, std::move(item));
}

void TEditColPalFrm::DelBtnClick() {
  const int32_t index = List().ItemIndex();
  if (index < 0) return;
  // With three items, deleting index 2 leaves a count of 2 and selects min(2, 1) = 1; deleting
  // index 0 keeps 0 selected.
  List().DeleteItem(index);
  // The next item takes the place; after the last one the previous; none in an empty list.
  List().SetItemIndex(List().Count() == 0 ? -1 : std::min(index, List().Count() - 1));
  UpdateButtons();
}

void TEditColPalFrm::UpBtnClick() {
  const int32_t index = List().ItemIndex();
  if (index <= 0) return;
  // This must be a copy, because the next line overwrites that slot. The selection then follows
  // the moved item.
  const TListItem above = List().Items()[size_t(index - 1)];
  List().SetItem(index - 1, List().Items()[size_t(index)]);
  List().SetItem(index, above);
  List().SetItemIndex(index - 1);
}

void TEditColPalFrm::DownBtnClick() {
  const int32_t index = List().ItemIndex();
  if (index < 0 || index + 1 >= List().Count()) return;
  const TListItem below = List().Items()[size_t(index + 1)];
  List().SetItem(index + 1, List().Items()[size_t(index)]);
  List().SetItem(index, below);
  List().SetItemIndex(index + 1);
}

void TEditColPalFrm::RestoreBtnClick() {
  std::vector<TListItem> items;
  // No entry is skipped here, unlike in the constructor, because these colours go straight into
  // the list and ResultPalette adds Auto itself.
  for (const TColor c : DefaultPaletteColors()) items.push_back(ColorItem(c));
  List().SetItems(std::move(items));
  List().SetItemIndex(0);
  UpdateButtons();
}

void TEditColPalFrm::UpdateButtons() {
  const bool any = List().Count() > 0;
  const int32_t index = List().ItemIndex();
  // Change and Delete are enabled by the list having items, not by a selection; both handlers
  // check for a negative index themselves.
  Form().SetEnabled("EditBtn", any);
  Form().SetEnabled("DelBtn", any);
  Form().SetEnabled("UpBtn", any && index > 0);
  Form().SetEnabled("DownBtn", any && index >= 0 && index + 1 < List().Count());
}

void TEditColPalFrm::LstBxDrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
  const TControlThemeColors& theme = ControlTheme();
  canvas.FillRect(rect, selected ? theme.Selection : theme.Window);
  const TColor color = TColor(List().Items()[size_t(index)].Data);
  // The swatch is a square one pixel inside the row: a row 18 high gives 16. The name starts 7
  // pixels after it, and its width of rect.Right - swatch.Right - 9 ends it 2 pixels before the
  // row's right edge.
  const int32_t size = rect.Height() - 2;
  const TRect swatch{rect.Left + 1, rect.Top + 1, rect.Left + 1 + size, rect.Top + 1 + size};
  // Auto shows as the colour it stands for: the active palette's text colour.
  const TColorManager* manager = GetColorManager();
  const TColor fill = color == kAutoColor ? (manager ? manager->Entry(TPaletteEntry::AutoText) : theme.Text) : color;
  canvas.FillRect(swatch, fill & 0xFFFFFF);
  canvas.FrameRect(swatch, 0x000000);
  const String& name = List().Items()[size_t(index)].Text;
  FText.Draw(canvas, swatch.Right + 7, rect.Top + (rect.Height() - FText.Height()) / 2, name,
             selected ? theme.SelectionText : theme.Text, rect.Right - swatch.Right - 9);
}

bool RunCustomizeColorsDialog() {
  TEditColPalFrm dialog(ProgramColorPalette());
  if (dialog.ShowModal() != platform::FormResult::OK) return false;
  ProgramColorPalette() = dialog.ResultPalette();
  return true;
}

}  // namespace qlx
