/*
 * Edits a paragraph's borders and shading on a clickable sample, with a second small dialog for
 * the distance from the text. Mouse clicks, preset buttons and paste commands change one working
 * border set, mostly through ChangeBorders, and PaintPreview then redraws the sample and refreshes
 * the zones that HitTest compares the mouse with. Sides 0 to 3 are left, top, right and bottom,
 * and 4 is the line between paragraphs; masks use the same numbers as bits. Results leave through
 * the Execute functions when the dialog is confirmed.
 */
#include "ui/dialogs/format/BorderDialog.h"

#include "engine/model/document/ModelConstants.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Process.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>

namespace qlx {

namespace {

using platform::TControlKind;
using platform::TControlSpec;

// The position here is the preset number that PaintBorderPresetIcon takes, and it also picks the
// hint, so the order has to match both.
constexpr std::array<const char*, 4> kBorderPresetButtons = {"NoBordersBtn", "InsideBordersBtn", "OutsideBordersBtn",
                                                             "AllBordersBtn"};
constexpr int32_t kHalfPointWidth = 10;


namespace BorderMenu {
// The separator uses 0, so real commands start at 1.
inline constexpr int32_t CopyBorder = 1, CopyAll = 2, PasteBorder = 4, PasteAll = 5;
}

// The undefined marker sits in the style: it stands for a selection whose paragraphs differ in
// this line.
bool IsMixedBorderLine(const TBorder& b) { return b.Style == kUndefined32; }
// Removes the line but keeps its distance from the text, so a line added again later sits where
// the old one did.
TBorder NoBorderLine(const TBorder& keep) { return TBorder{0, kBorderStyleNone, int32_t(kColorAuto), keep.Space, keep.Extra}; }

platform::TFormSpec BorderFormSpec() {
  platform::TFormSpec spec;
  spec.Name = "BorderForm";
  spec.Caption = "Paragraph Borders & Shading";
  spec.ClientSize = {400, 300};
  spec.HelpContext = 226100;
  std::vector<std::string> widths(kBorderWidthLabels.begin(), kBorderWidthLabels.end());
  // Each entry is moved into the spec, in the order written here.
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  add({.Name = "WidthLbl", .Kind = TControlKind::Label, .Caption = "Border &width to apply:", .Bounds = {8, 8, 180, 22}});
  // Custom controls are empty places: the TBorderForm constructor attaches its own windows to them
  // by these names.
  add({.Name = "BorderWidthCmbBx", .Kind = TControlKind::Custom, .Items = widths, .Bounds = {8, 24, 180, 182}});
  add({.Name = "ColorLbl", .Kind = TControlKind::Label, .Caption = "Border &color to apply:", .Bounds = {8, 190, 180, 204}});
  add({.Name = "BorderColorCmbBx", .Kind = TControlKind::Custom, .Bounds = {8, 206, 180, 227}});
  add({.Name = "PaintLbl", .Kind = TControlKind::Label, .Caption = "Click below to apply borders:", .Bounds = {196, 8, 392, 22}});
  add({.Name = "PaintBox", .Kind = TControlKind::Custom, .Bounds = {204, 24, 380, 169}});
  const char* presetCaptions[] = {"None", "Inside", "Outside", "All"};
  // Four buttons 46 units wide at a step of 50, so the last one ends at 392, level with the labels
  // above.
  for (int i = 0; i < 4; ++i)
    add({.Name = kBorderPresetButtons[size_t(i)], .Kind = TControlKind::Button, .Caption = presetCaptions[i],
         .Bounds = {196 + i * 50, 174, 242 + i * 50, 196}});
  add({.Name = "SpaceBtn", .Kind = TControlKind::Button, .Caption = "Border &Spacing...", .Bounds = {196, 204, 320, 226}});
  add({.Name = "ShadingLbl", .Kind = TControlKind::Label, .Caption = "Sha&ding:", .Bounds = {196, 236, 260, 250}});
  add({.Name = "ShadingCmbBox", .Kind = TControlKind::Custom, .Bounds = {262, 232, 392, 253}});
  return spec;
}

platform::TFormSpec BorderSpaceFormSpec() {
  platform::TFormSpec spec;
  spec.Name = "BorderSpaceForm";
  spec.Caption = "Border Spacing";
  spec.HelpContext = 226100;  // the page on paragraph borders, which tells of this dialog too
  spec.ClientSize = {240, 160};
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  add({.Name = "DistLbl", .Kind = TControlKind::Label, .Caption = "Distance from text:", .Bounds = {8, 8, 232, 22}});
  const char* names[] = {"LEdt", "TEdt", "REdt", "BEdt"};
  const char* captions[] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
  // Each row lies 24 units below the one before. The edits are named in side order, left, top,
  // right, bottom, which the form's constructor and the distance array share.
  for (int i = 0; i < 4; ++i) {
    add({.Name = std::string(names[i]) + "Lbl", .Kind = TControlKind::Label, .Caption = captions[i],
         .Bounds = {16, 32 + i * 24, 80, 46 + i * 24}});
    add({.Name = names[i], .Kind = TControlKind::Edit, .Bounds = {84, 28 + i * 24, 180, 49 + i * 24}});
  }
  return spec;
}

}  // namespace

void PaintBorderPresetIcon(platform::TSurface& icon, int32_t preset) {
  const int32_t size = ScaleDesignPixels(16);
  // Leaves the icon empty when no bitmap can be had.
  if (!icon.Allocate(size, size)) return;
  platform::TCanvas& canvas = icon.Canvas();
  const TControlThemeColors& theme = ControlTheme();
  canvas.FillRect(icon.Bounds(), theme.ButtonFace);
  const TRect box{1, 1, size - 1, size - 1};
  const int32_t middle = size / 2;
  // Every icon shows the two paragraphs' box: grey where no border goes, black where one does.
  const bool outside = preset == 2 || preset == 3, inside = preset == 1 || preset == 3;
  canvas.FrameRect(box, outside ? theme.Text : theme.Disabled);
  canvas.FillRect({box.Left + 1, middle, box.Right - 1, middle + 1}, inside ? theme.Text : theme.Disabled);
  // A second frame one pixel further in makes the outer border two pixels thick, so it stands out
  // from the grey one.
  if (outside) canvas.FrameRect({box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1}, theme.Text);
}

// Draws one row of the width list: the number, then a bar as thick as the line would be on screen.
void DrawBorderWidthItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
  const TControlThemeColors& theme = ControlTheme();
  const TColor ink = selected ? theme.SelectionText : theme.Text;
  canvas.FillRect(rect, selected ? theme.Selection : theme.Window);
  // An index outside the table still gets its background, so no stale pixels remain.
  if (index < 0 || index >= int32_t(kBorderWidthLabels.size())) return;
  TControlText text;
  // Takes the widest label as the column width. The numbers are then aligned right in it, and the
  // bars start at the same place in each row.
  int32_t column = 0;
  for (const char* label : kBorderWidthLabels)
    column = std::max(column, text.Width(platform::Utf8ToUtf16(label)));
  const String label = platform::Utf8ToUtf16(kBorderWidthLabels[size_t(index)]);
  constexpr int32_t kLabelLeft = 5, kBarGap = 15, kBarRightMargin = 10;
  text.Draw(canvas, rect.Left + kLabelLeft + column - text.Width(label), rect.Top + (rect.Height() - text.Height()) / 2,
            label, ink);
  // Twips to screen pixels at 96 pixels an inch.
  const int32_t thickness = std::max(1, kBorderWidths[size_t(index)] * 96 / 1440);
  const int32_t top = rect.Top + (rect.Height() - thickness) / 2;
  canvas.FillRect({rect.Left + kLabelLeft + column + kBarGap, top, rect.Right - kBarRightMargin, top + thickness}, ink);
}

TBorderClipboard::TBorderClipboard() {
  // A negative style marks an empty slot, which ChangeBorders skips and the menu does not offer.
  for (TBorder& b : Slots) b.Style = -1;
}

// Lives as long as the program, so a border copied in one run of the dialog can be pasted in a
// later one.
TBorderClipboard& BorderClipboard() {
  static TBorderClipboard clipboard;
  return clipboard;
}

// ---- the borders dialog ----

TBorderForm::TBorderForm(int32_t borderSet, int32_t shading, bool mixedAllowed)
    : TStdDlgForm(BorderFormSpec()), FMixedAllowed(mixedAllowed) {
  // An undefined set means the paragraphs disagree: the work starts from an initialised set with
  // every side marked as mixed. Both undefined markers are accepted.
  if (borderSet == kUndefined16 || borderSet == kUndefined32) {
    InitBorderSet(FWorking);
    for (TBorder& b : FWorking.Sides) b.Style = kUndefined32;
  } else {
    FWorking = GetBorderSet(borderSet);
  }
  platform::TForm& form = Form();
  // The special entries must be in the palettes before BuildButtons runs. Both boxes use
  // kColorAuto for theirs, shown as "Auto" for a line and "(None)" for shading.
  FColorBox.Palette().Specials[0] = {true, kColorAuto, DialogSchemeColor(TPaletteEntry::AutoText), u"Auto"};
  FShadingBox.Palette().Specials[0] = {true, kColorAuto, DialogSchemeColor(TPaletteEntry::PageBackground), u"(None)"};
  for (TColorPalComboBox* box : {&FColorBox, &FShadingBox}) box->Palette().BuildButtons();
  FColorBox.Attach(form, "BorderColorCmbBx");
  FShadingBox.Attach(form, "ShadingCmbBox");
  form.AttachWindow("PaintBox", FPreview);
  FWidthList.Attach(form, "BorderWidthCmbBx");
  FWidthList.SetControlItems(std::vector<std::string>(kBorderWidthLabels.begin(), kBorderWidthLabels.end()));
  FWidthList.List().OnDrawItem = DrawBorderWidthItem;
  for (size_t i = 0; i < kBorderPresetButtons.size(); ++i) {
    platform::TSurface icon;
    PaintBorderPresetIcon(icon, int32_t(i));
    form.SetButtonPicture(kBorderPresetButtons[i], icon);
    form.SetHint(kBorderPresetButtons[i], kBorderPresetHints[i]);
  }
  // The left border stands for the whole set when the width and colour to apply are preselected.
  SelectWidthAndColor(FWorking[TBorderSide::Left]);
  FShadingBox.SetColor(TColor(shading));

  // The press just notes the time; the release decides whether it was a click or a long press.
  FPreview.OnPress = [this](platform::TMouseButton button, TPoint) {
    if (button == platform::TMouseButton::Left) FPressTime = platform::TickCount();
  };
  FPreview.OnRelease = [this](platform::TMouseButton button, TPoint point) {
    // Brings the hot zone up to date first, so the action hits the line under the pointer at
    // release, even if the pointer moved since the press.
    MoveOver(point);
    if (button == platform::TMouseButton::Left) {
      if (FHot != kNoBorderZone) ClickZone(FHot, platform::TickCount() - FPressTime > kBorderPickUpPressMs);
    } else if (button == platform::TMouseButton::Right) {
      MenuCommand(platform::TrackPopupMenu(MenuItems(), FPreview.ClientToScreen(point), &FPreview));
    }
  };
  FPreview.OnMove = [this](TPoint point) { MoveOver(point); };
  form.OnChange = [this](const std::string& name) {
    // Shading shows at once in the sample. Width and colour need no repaint, since they count from
    // the next click on.
    if (name == "ShadingCmbBox") PaintPreview();
  };
  // This first paint also fills FZones, without which HitTest would have no areas to compare with.
  FPreview.FitBitmap();
  PaintPreview();
}

// Offers an existing line for reuse. A mixed or absent line, or a width the list does not hold,
// selects half a point; the colour falls back to automatic in the first two cases and is kept in
// the last.
void TBorderForm::SelectWidthAndColor(const TBorder& border) {
  const bool none = IsMixedBorderLine(border) || border.Style == kBorderStyleNone;
  const auto it = std::find(kBorderWidths.begin(), kBorderWidths.end(), none ? kHalfPointWidth : border.Width);
  const auto half = std::find(kBorderWidths.begin(), kBorderWidths.end(), kHalfPointWidth);
  Form().SetValue("BorderWidthCmbBx", int32_t((it == kBorderWidths.end() ? half : it) - kBorderWidths.begin()));
  FColorBox.SetColor(none ? kColorAuto : TColor(border.Color));
}

int32_t TBorderForm::ChosenWidth() const {
  const int32_t row = Form().Value("BorderWidthCmbBx");
  // Half a point also covers a list without a selection.
  return row >= 0 && row < int32_t(kBorderWidths.size()) ? kBorderWidths[size_t(row)] : kHalfPointWidth;
}

// Handles the sides named in either mask. Removal wins over applying, and a copied "no border"
// removes too. "Inside", for instance, passes 15 and 16: sides 0 to 3 lose their lines and the
// middle one gets the chosen width and colour.
void TBorderForm::ChangeBorders(uint8_t removeMask, uint8_t applyMask, bool fromClipboard) {
  const TBorderClipboard& clip = BorderClipboard();
  for (int n = 4; n >= 0; --n) {
    const uint8_t bit = uint8_t(1u << n);
    if (((removeMask | applyMask) & bit) == 0) continue;
    TBorder& border = FWorking.Sides[size_t(n)];
    const TBorder& slot = clip.Slots[size_t(n)];
    if ((removeMask & bit) != 0 || (fromClipboard && slot.Style == kBorderStyleNone)) {
      border = NoBorderLine(border);
    } else if (fromClipboard) {
      // An empty slot leaves this side as it is.
      if (slot.Style < 0) continue;
      // The distance from the text is not pasted; it stays that of the paragraph.
      border.Width = slot.Width, border.Style = slot.Style, border.Color = slot.Color;
    } else {
      border.Width = ChosenWidth(), border.Style = kBorderStyleSingle, border.Color = ChosenColor();
    }
    // A side that leaves the mixed state needs a real distance: 80 twips, which the spacing dialog
    // shows as 4 points.
    if (border.Space == kUndefined32) border.Space = 80;
  }
  PaintPreview();
}

// A click works as a switch: a line that already has the chosen width and colour is removed, a
// different or missing one is replaced.
void TBorderForm::ClickZone(uint8_t zone, bool longPress) {
  if (zone >= 5) return;
  const TBorder& border = FWorking.Sides[zone];
  // A long press picks the line's width and colour up into the controls and changes no border.
  // Styles outside this range have nothing to pick up and are handled as a normal click.
  if (longPress && border.Style >= 1 && border.Style <= 254) {
    SelectWidthAndColor(border);
    return;
  }
  if (border.Style == kBorderStyleSingle && border.Width == ChosenWidth() && border.Color == ChosenColor())
    ChangeBorders(uint8_t(1u << zone), 0, false);
  else if (IsMixedBorderLine(border))
    ChangeBorders(0, 31, false);  // one click settles a mixed selection everywhere
  else
    ChangeBorders(0, uint8_t(1u << zone), false);
}

uint8_t TBorderForm::HitTest(TPoint point) const {
  auto inside = [&](const TRect& r, int32_t grow) {
    return point.X >= r.Left - grow && point.X < r.Right + grow && point.Y >= r.Top - grow && point.Y < r.Bottom + grow;
  };
  // The zone already hot is tested first, with one extra pixel around it, so the highlight does
  // not flicker between neighbours when the pointer sits on an edge.
  if (FHot < 5 && inside(FZones[FHot], 1)) return FHot;
  for (uint8_t z = 0; z < 5; ++z)
    if (inside(FZones[z], 0)) return z;
  return kNoBorderZone;
}

void TBorderForm::MoveOver(TPoint point) {
  const uint8_t hot = HitTest(point);
  // Repainting on each mouse move would be wasted work, so nothing happens until the zone changes.
  if (hot == FHot) return;
  FHot = hot;
  FPreview.SetHint(hot < 5 ? ZoneHint(hot) : String{});
  PaintPreview();
}

String TBorderForm::ZoneHint(uint8_t zone) const {
  if (zone >= 5) return {};
  const TBorder& border = FWorking.Sides[zone];
  if (IsMixedBorderLine(border)) return FMixedAllowed ? u"No border specified" : u"Mix of different border types";
  if (border.Style == kBorderStyleNone) return u"No border";
  return platform::Utf8ToUtf16("Width: " + FormatBorderWidth(border.Width) + " pt\nColor: ") +
         TColorManager::GetColorName(TColor(border.Color));
}

std::vector<platform::TMenuItem> TBorderForm::MenuItems() const {
  const TBorderClipboard& clip = BorderClipboard();
  const bool hot = FHot < 5;
  // Copying a set whose sides are all empty would leave nothing to paste, so "Paste All" wants at
  // least one filled slot.
  const bool anySlot = std::any_of(clip.Slots.begin(), clip.Slots.end(), [](const TBorder& b) { return b.Style >= 0; });
  // HoldsAll separates the two paste commands: after copying a single border only "Paste Border"
  // can be enabled, after copying a set only "Paste All Borders".
  return {{BorderMenu::CopyBorder, "Copy Border", false, hot && FWorking.Sides[FHot].Style >= 0},
          {BorderMenu::CopyAll, "Copy All Borders", false, true},
          {0, "", false, true},
          {BorderMenu::PasteBorder, "Paste Border", false, !clip.HoldsAll && hot && clip.Slots[0].Style >= 0},
          {BorderMenu::PasteAll, "Paste All Borders", false, clip.HoldsAll && anySlot}};
}

void TBorderForm::MenuCommand(int32_t command) {
  TBorderClipboard& clip = BorderClipboard();
  switch (command) {
    case BorderMenu::CopyBorder:
      if (FHot >= 5) return;
      // A single border goes into slot 0 whichever side it came from.
      clip.Slots[0] = FWorking.Sides[FHot];
      clip.HoldsAll = false;
      break;
    case BorderMenu::CopyAll:
      clip.Slots = FWorking.Sides;
      clip.HoldsAll = true;
      break;
    case BorderMenu::PasteBorder:
      if (FHot >= 5) return;
      // ChangeBorders reads the slot with the number of the side it changes, so the single border
      // is first copied there. Pasting on the bottom line, side 3, fills slot 3 and passes mask 8.
      clip.Slots[FHot] = clip.Slots[0];
      ChangeBorders(0, uint8_t(1u << FHot), true);
      break;
    case BorderMenu::PasteAll: ChangeBorders(0, 31, true); break;
    default: break;
  }
}

void TBorderForm::ControlClick(const std::string& name) {
  // The masks cover all five lines in each preset, so no line keeps its former state: 15 is the
  // four outer sides, 16 the middle line, 31 everything.
  if (name == "NoBordersBtn") ChangeBorders(31, 0, false);
  else if (name == "InsideBordersBtn") ChangeBorders(15, 16, false);
  else if (name == "OutsideBordersBtn") ChangeBorders(16, 15, false);
  else if (name == "AllBordersBtn") ChangeBorders(0, 31, false);
  else if (name == "SpaceBtn") {
    std::array<int32_t, 4> distances;
    // Only the four outer distances are offered; the middle line keeps its own.
    for (size_t i = 0; i < 4; ++i) distances[i] = FWorking.Sides[i].Space;
    if (!ExecuteBorderSpacingDialog(distances)) return;
    for (size_t i = 0; i < 4; ++i) FWorking.Sides[i].Space = distances[i];
    PaintPreview();
  }
}

// Redraws the sample from the working set and has to follow each change to it. It also fills
// FZones and updates the spacing button, so skipping it would leave mouse areas and button out of
// date.
void TBorderForm::PaintPreview() {
  FPreview.FitBitmap();
  platform::TSurface& bitmap = FPreview.Bitmap();
  // The sample painter gets -1 when no shading colour is defined.
  PaintBorderSample(bitmap, FWorking, FShadingBox.Color() == kNoColor ? -1 : int32_t(FShadingBox.Color()), FZones);
  if (!bitmap.IsAllocated()) return;
  if (FHot < 5) {
    // The hot line is tinted with the selection colour; dark lines stay visible through it.
    const TColor selection = DialogSchemeColor(TPaletteEntry::Selection);
    const TRect r = FZones[FHot];
    // Clipped to the bitmap, since pixels are written directly and a zone may reach past the edge.
    for (int32_t y = std::max(0, r.Top); y < std::min(bitmap.Height(), r.Bottom); ++y)
      for (int32_t x = std::max(0, r.Left); x < std::min(bitmap.Width(), r.Right); ++x) {
        const TColor old = platform::PixelToColor(bitmap.PixelAt(x, y));
        TColor tinted = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          // The darker the old pixel, the more is taken off the selection colour: white leaves a
          // channel of 200 unchanged, black takes off 255 * 2 / 3 = 170 and leaves 30. Negative
          // results stop at 0.
          const int32_t channel = int32_t((selection >> shift) & 0xFF) - (255 - int32_t((old >> shift) & 0xFF)) * 2 / 3;
          tinted |= TColor(std::max(0, channel)) << shift;
        }
        bitmap.Row(y)[x] = platform::ColorToPixel(tinted);
      }
  }
  bitmap.Canvas().FrameRect(bitmap.Bounds(), 0x808080);
  bitmap.Flush();
  FPreview.Invalidate();
  const TBorder& left = FWorking[TBorderSide::Left];
  const bool allNone = std::all_of(FWorking.Sides.begin(), FWorking.Sides.end(),
                                   [](const TBorder& b) { return b.Style == kBorderStyleNone; });
  // Spacing makes no sense without a line, and a mixed set has no single distance to show; the
  // left side again speaks for the set.
  Form().SetEnabled("SpaceBtn", !IsMixedBorderLine(left) && !allNone);
}

void TBorderForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) { TStdDlgForm::ButtonClick(button, kind); }

// Returns false and leaves both arguments alone on Cancel, or when borders and shading are both
// still undefined. With mixed borders, borderSet keeps its value; shading may come back as
// kNoColor when only the borders were settled.
bool ExecuteBorderDialog(int32_t& borderSet, int32_t& shading, bool mixedAllowed) {
  TBorderForm form(borderSet, shading, mixedAllowed);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  const bool leftDefined = !IsMixedBorderLine(form.Working()[TBorderSide::Left]);
  const bool shadingDefined = form.Shading() != int32_t(kNoColor);
  if (!leftDefined && !shadingDefined) return false;
  // The caller gets the number of a shared set, not the set itself.
  if (leftDefined) borderSet = InternBorderSet(form.Working());
  shading = form.Shading();
  return true;
}

// ---- Border Spacing ----

TBorderSpaceForm::TBorderSpaceForm(const std::array<int32_t, 4>& distances)
    : TStdDlgForm(BorderSpaceFormSpec()), FBound(Form()) {
  const char* names[] = {"LEdt", "TEdt", "REdt", "BEdt"};
  for (size_t i = 0; i < 4; ++i) {
    TUpDownEdit& e = FEdits[i];
    // The edits count in hundredths of a point and the borders in twips, 20 to a point, so one
    // twip is 5 units. The limit of 620 twips thus becomes 3100, shown as 31 points, and one step
    // is a full point.
    e.Min = 0, e.Max = 3100, e.Increment = 100;
    e.SetSepDigits(2);
    e.SetTailString(" pt");
    // Clamped before multiplying, so a value outside the range, such as an undefined distance,
    // cannot overflow or land beyond the edit's limits.
    e.SetValue(std::clamp(distances[i], 0, 620) * 5);
    FBound.Bind(names[i], e);
  }
  Form().OnChange = [this](const std::string& name) { FBound.Changed(name); };
}

std::array<int32_t, 4> TBorderSpaceForm::Distances() const {
  std::array<int32_t, 4> out;
  // Adding 2 rounds to the nearest twip: 1.02 points is 102 and gives 20, while 1.03 points is 103
  // and gives 21.
  for (size_t i = 0; i < 4; ++i) out[i] = (FEdits[i].Value() + 2) / 5;
  return out;
}

void TBorderSpaceForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  // The base class sets the result first. If an edit then fails its check, OK is taken back so
  // that the dialog is not confirmed with a bad distance.
  if (ModalResult() == platform::FormResult::OK && !FBound.ValidateValEdits()) SetModalResult(platform::FormResult::None);
}

// The caller's distances are replaced after OK alone.
bool ExecuteBorderSpacingDialog(std::array<int32_t, 4>& distances) {
  TBorderSpaceForm form(distances);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  distances = form.Distances();
  return true;
}

}  // namespace qlx
