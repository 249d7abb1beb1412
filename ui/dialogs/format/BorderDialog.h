// The "Paragraph Borders & Shading" dialog and its "Border Spacing" companion. The centre is a
// clickable sample of two bordered paragraphs: a click on the left, top, right, bottom or
// between line applies or removes the chosen border, a long press picks the line's width and
// colour, and a right click copies and pastes borders through a clipboard kept for the run.
#pragma once

#include "engine/model/formats/BorderSets.h"
#include "foundation/colors/ColorPalComboBox.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/ValEdit.h"
#include "platform/PopupMenu.h"
#include "ui/dialogs/format/FormatPreview.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

// The offered widths in twips, in list order.
inline constexpr std::array<int32_t, 9> kBorderWidths = {5, 10, 15, 20, 30, 45, 60, 90, 120};
inline constexpr std::array<const char*, 9> kBorderWidthLabels = {"\u00BC pt", "\u00BD pt", "\u00BE pt", "1 pt", "1 \u00BD pt",
                                                                  "2 \u00BC pt", "3 pt", "4 \u00BD pt", "6 pt"};
// The preset buttons' hints: none, inside, outside, all.
inline constexpr std::array<const char*, 4> kBorderPresetHints = {"Remove all borders", "Set inside borders",
                                                                  "Set outside borders", "Set all borders"};
// A left-button press held longer than this only picks up the line under it.
inline constexpr uint32_t kBorderPickUpPressMs = 1000;

// One row of the width list: the label right-aligned in a column as wide as the widest
// label, then a bar as thick as the width on screen (at least a pixel), in the text colour.
void DrawBorderWidthItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected);
// The picture of a preset button (0 none, 1 inside, 2 outside, 3 all): the box of two
// paragraphs with the borders the preset sets drawn dark.
void PaintBorderPresetIcon(platform::TSurface& icon, int32_t preset);

// Five slots and whether they hold all five borders or one (slot 0). An empty slot has a
// negative line style.
struct TBorderClipboard {
  std::array<TBorder, 5> Slots{};
  bool HoldsAll = false;
  TBorderClipboard();
};
TBorderClipboard& BorderClipboard();

// borderSet: an index of the border-set table, or kUndefined16/kUndefined32 for a mixed
// selection. True on OK when the left border or the shading is defined; then the index
// (when the left border is defined) and the shading are replaced.
bool ExecuteBorderDialog(int32_t& borderSet, int32_t& shading, bool mixedAllowed);
// Left, top, right and bottom distances from the text in twips.
bool ExecuteBorderSpacingDialog(std::array<int32_t, 4>& distances);

inline constexpr uint8_t kNoBorderZone = 255;

class TBorderForm : public TStdDlgForm {
 public:
  TBorderForm(int32_t borderSet, int32_t shading, bool mixedAllowed);

  const TBorderSet& Working() const { return FWorking; }
  int32_t Shading() const { return FShadingBox.Color(); }
  const std::array<TRect, 5>& Zones() const { return FZones; }
  uint8_t HotZone() const { return FHot; }
  const platform::TSurface& PreviewBitmap() { return FPreview.Bitmap(); }

  // For each zone in either mask: removed, taken from the clipboard slot, or given the
  // chosen width and colour as a single line.
  void ChangeBorders(uint8_t removeMask, uint8_t applyMask, bool fromClipboard);
  // What a left click over a zone does (a press longer than a second only picks up its line).
  void ClickZone(uint8_t zone, bool longPress);
  // The zone under a point of the sample (the hot zone keeps a pixel of slack).
  uint8_t HitTest(TPoint point) const;
  void MoveOver(TPoint point);
  // What the sample's hint says about a zone's border.
  String ZoneHint(uint8_t zone) const;
  // The right-click menu's commands: 1 copy border, 2 copy all, 4 paste border, 5 paste all.
  void MenuCommand(int32_t command);
  std::vector<platform::TMenuItem> MenuItems() const;

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void PaintPreview();
  int32_t ChosenWidth() const;
  int32_t ChosenColor() const { return FColorBox.Color(); }
  void SelectWidthAndColor(const TBorder& border);

  TBorderSet FWorking{};
  bool FMixedAllowed = false;
  std::array<TRect, 5> FZones{};
  uint8_t FHot = kNoBorderZone;
  uint32_t FPressTime = 0;
  TColorPalComboBox FColorBox, FShadingBox;
  TPreviewBox FPreview;
  TListBoxControl FWidthList{18};
};

class TBorderSpaceForm : public TStdDlgForm {
 public:
  explicit TBorderSpaceForm(const std::array<int32_t, 4>& distances);
  std::array<int32_t, 4> Distances() const;
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 private:
  std::array<TUpDownEdit, 4> FEdits;
  TFormValEdits FBound;
};

}  // namespace qlx
