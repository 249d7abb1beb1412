/*
 * Runs the modal dialog that edits the Spotlight mode's flag bits and minimum height, next to a
 * small drawn sample of the result. The form edits its own copies, Working and WorkingHeight: a
 * control event reaches Changed, which updates the copies, and Reload then writes them back to the
 * controls and repaints the sample. The Updating flag keeps the events of that write-back from
 * coming round again. ExecuteSpotlightSettingsDialog hands the copies back to its caller only
 * after the dialog is accepted.
 */
#include "ui/dialogs/SpotlightSettingsDialog.h"

#include "engine/layout/painting/Spotlight.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"

#include <algorithm>
#include <array>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr const char* kSpotLineBtn = "LineRBtn";
constexpr const char* kSpotParBtn = "ParRBtn";
constexpr const char* kSpotBlurChk = "BlurChkBx";
constexpr const char* kSpotDimChk = "DimChkBx";
constexpr const char* kSpotDimCombo = "DimCmbBx";
constexpr const char* kSpotCentreChk = "CenterChkBx";
constexpr const char* kSpotHeightChk = "HeightChkBx";
constexpr const char* kSpotHeightEdit = "HeightEdt";
constexpr const char* kSpotHideCaretChk = "HideCaretChkBx";
constexpr int32_t kSpotlightHelpTopic = 37700;
// The level the combo box shows while dimming is off. Reload takes one off for the item index, so
// 3 selects item 2, "strong".
constexpr int32_t kStrongLevel = 3;

TSpotlightFormRunner& SpotlightRunner() {
  static TSpotlightFormRunner runner;
  return runner;
}

// True from just before onOpen runs until the dialog has closed, accepted or not.
bool gSpotlightSettingsOpen = false;

// Level n is stored as bit n, so levels 1 to 4 are the values 2, 4, 8 and 16. The search goes down
// from 4, so the strongest wins if more than one is set: flags 4 | 8 give 3. A result of 0 means
// no dimming.
int32_t DimmingLevelOf(uint16_t flags) {
  for (int32_t level = 4; level >= 1; --level)
    if (flags & (1u << level)) return level;
  return 0;
}

// The old level goes first, since each level is a bit of its own and a leftover stronger one would
// win in DimmingLevelOf. A level outside 1-4 therefore switches dimming off.
uint16_t WithDimmingLevel(uint16_t flags, int32_t level) {
  flags = static_cast<uint16_t>(flags & ~SpotlightBit::DimmingLevels);
  return level >= 1 && level <= 4 ? static_cast<uint16_t>(flags | (1u << level)) : flags;
}

// The operators work on int after promotion, hence the cast back to 16 bits.
uint16_t WithBit(uint16_t flags, uint16_t bit, bool on) {
  return static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
}

// The sample: a previous paragraph of two lines, the current one of three (the caret in its
// middle line) and a next one of two, each word a dark bar as text looks from a distance.
struct TSampleLine {
  int32_t Paragraph;  // 0 previous, 1 current, 2 next
  // Bar widths in units of 1/260 of the drawable width; a 0 ends the line early.
  std::array<int32_t, 6> Words;
};
constexpr TSampleLine kSampleLines[] = {
    {0, {30, 22, 48, 60, 18, 40}}, {0, {26, 44, 30, 0, 0, 0}},
    {1, {34, 20, 56, 38, 24, 44}}, {1, {40, 28, 52, 30, 46, 0}}, {1, {24, 36, 0, 0, 0, 0}},
    {2, {28, 50, 20, 42, 36, 30}}, {2, {44, 26, 0, 0, 0, 0}},
};
// An index into kSampleLines: entries 2 to 4 form the current paragraph, so 3 is its middle line.
// It must move along when entries are added before it.
constexpr int32_t kCaretSampleLine = 3;

}  // namespace

platform::TFormSpec TSpotlightForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "SpotlightForm";
  spec.Caption = "Spotlight Settings";
  spec.ClientSize = {560, 262};
  spec.HelpContext = kSpotlightHelpTopic;
  spec.Buttons = platform::FormButtons::OK | platform::FormButtons::Cancel | platform::FormButtons::Help;
  platform::TControlSpec dim = platform::FormControl(kSpotDimCombo, TControlKind::ComboBox, "", {424, 92, 540, 113});
  // The order is the level order: item 0 is level 1, item 3 is level 4. Changed adds one and
  // Reload takes one off, so reordering the texts would mislabel stored levels.
  dim.Items = {"light", "moderate", "strong", "heavy"};
  spec.Controls = {
      platform::FormControl("PreviewLbl", TControlKind::Label, "Preview:", {12, 8, 200, 24}),
      platform::FormControl("PreviewImg", TControlKind::Custom, "", {12, 26, 200, 216}),
      platform::FormControl("SpotGrpBx", TControlKind::GroupBox, "Spotlight", {214, 8, 548, 60}),
      platform::FormControl(kSpotLineBtn, TControlKind::RadioButton, "current &line", {12, 22, 150, 40}, "SpotGrpBx"),
      platform::FormControl(kSpotParBtn, TControlKind::RadioButton, "current &paragraph", {160, 22, 320, 40}, "SpotGrpBx"),
      platform::FormControl(kSpotBlurChk, TControlKind::CheckBox, "&Blurring outside the spotlight", {214, 68, 548, 86}),
      platform::FormControl(kSpotDimChk, TControlKind::CheckBox, "&Dimming outside the spotlight:", {214, 94, 420, 112}),
      dim,
      platform::FormControl(kSpotCentreChk, TControlKind::CheckBox, "&Center spotlight vertically", {214, 122, 548, 140}),
      platform::FormControl(kSpotHeightChk, TControlKind::CheckBox, "Spotlight must be at least", {214, 150, 410, 168}),
      platform::FormControl(kSpotHeightEdit, TControlKind::Edit, "", {412, 148, 462, 169}),
      platform::FormControl("PixelsLbl", TControlKind::Label, "pixels tall", {468, 152, 548, 168}),
      platform::FormControl(kSpotHideCaretChk, TControlKind::CheckBox, "&Hide the text cursor", {214, 180, 548, 198}),
  };
  return spec;
}

// A negative height counts as 0, which stands for no minimum. MaxHeight is raised to at least
// kSpotlightMinHeight so that the range HeightTyped accepts is never empty.
TSpotlightForm::TSpotlightForm(uint16_t flags, int32_t height, int32_t maxHeight)
    : Form_(std::make_unique<platform::TForm>(Spec())), Working(flags), WorkingHeight(std::max(height, 0)),
      MaxHeight(std::max(maxHeight, kSpotlightMinHeight)) {
  Form_->AttachWindow("PreviewImg", Preview);
  Reload();
  Form_->OnClick = [this](const std::string& name) { Changed(name); };
  Form_->OnChange = [this](const std::string& name) { Changed(name); };
  Form_->OnValidate = [this] { return Validate(); };
}

// Accepts decimal digits only. An empty text is refused because std::stoi would throw on it, and
// the limit of nine digits keeps the number within int32_t (999999999 at most). The value is
// written even when the range test fails, so callers may use it only after a true result.
bool TSpotlightForm::HeightTyped(int32_t& value) const {
  const std::string text = Form_->Text(kSpotHeightEdit);
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  value = std::stoi(text);
  return value >= kSpotlightMinHeight && value <= MaxHeight;
}

void TSpotlightForm::Changed(const std::string& name) {
  if (Updating) return;
  if (name == kSpotLineBtn || name == kSpotParBtn) {
    Working = WithBit(Working, SpotlightBit::Paragraph, Form_->Value(kSpotParBtn) == 1);
  } else if (name == kSpotBlurChk) {
    Working = WithBit(Working, SpotlightBit::Blur, Form_->Value(kSpotBlurChk) == 1);
  } else if (name == kSpotDimChk) {
    // The combo index plus one is the level: "heavy", index 3, gives 4. Unticking drops the level
    // from Working, and Reload then puts the combo back to "strong", so the earlier choice is not
    // kept.
    Working = WithDimmingLevel(Working, Form_->Value(kSpotDimChk) == 1 ? Form_->Value(kSpotDimCombo) + 1 : 0);
  } else if (name == kSpotDimCombo) {
    if (Form_->Value(kSpotDimChk) == 1) Working = WithDimmingLevel(Working, Form_->Value(kSpotDimCombo) + 1);
  } else if (name == kSpotCentreChk) {
    Working = WithBit(Working, SpotlightBit::Centre, Form_->Value(kSpotCentreChk) == 1);
  } else if (name == kSpotHideCaretChk) {
    Working = WithBit(Working, SpotlightBit::HideCaret, Form_->Value(kSpotHideCaretChk) == 1);
  } else if (name == kSpotHeightChk) {
    int32_t typed = 0;
    // Ticking the box takes the height still in the edit if it is valid. Unticking and ticking
    // again thus brings it back, because Reload leaves the text alone while the height is 0.
    // Otherwise the default applies, scaled and held to MaxHeight.
    WorkingHeight = Form_->Value(kSpotHeightChk) != 1 ? 0
                    : HeightTyped(typed)              ? typed
                                                      : std::min(ScaleDesignPixels(kSpotlightDefaultDesignHeight), MaxHeight);
  } else if (name == kSpotHeightEdit) {
    int32_t typed = 0;
    // A height being typed counts once it is valid; the edit keeps what is typed meanwhile.
    if (Form_->Value(kSpotHeightChk) == 1 && HeightTyped(typed)) WorkingHeight = typed;
    // No Reload on this path: it would write WorkingHeight over a half-typed number.
    PaintPreview();
    return;
  } else {
    return;
  }
  Reload();
}

// Updating stays set during the writes because a control set here may raise OnChange, and Changed
// would then read controls that are only partly up to date.
void TSpotlightForm::Reload() {
  Updating = true;
  const bool paragraph = (Working & SpotlightBit::Paragraph) != 0;
  Form_->SetValue(kSpotLineBtn, paragraph ? 0 : 1);
  Form_->SetValue(kSpotParBtn, paragraph ? 1 : 0);
  Form_->SetValue(kSpotBlurChk, (Working & SpotlightBit::Blur) ? 1 : 0);
  const int32_t level = DimmingLevelOf(Working);
  Form_->SetValue(kSpotDimChk, level > 0 ? 1 : 0);
  Form_->SetValue(kSpotDimCombo, (level > 0 ? level : kStrongLevel) - 1);
  Form_->SetEnabled(kSpotDimCombo, level > 0);
  Form_->SetValue(kSpotCentreChk, (Working & SpotlightBit::Centre) ? 1 : 0);
  Form_->SetValue(kSpotHeightChk, WorkingHeight > 0 ? 1 : 0);
  Form_->SetEnabled(kSpotHeightEdit, WorkingHeight > 0);
  if (WorkingHeight > 0) Form_->SetText(kSpotHeightEdit, std::to_string(WorkingHeight));
  Form_->SetValue(kSpotHideCaretChk, (Working & SpotlightBit::HideCaret) ? 1 : 0);
  Updating = false;
  PaintPreview();
}

void TSpotlightForm::PaintPreview() {
  Preview.FitBitmap();
  platform::TSurface& bitmap = Preview.Bitmap();
  if (!bitmap.IsAllocated()) return;
  platform::TCanvas& canvas = bitmap.Canvas();
  const TRect all = bitmap.Bounds();
  canvas.FillRect(all, DialogSchemeColor(TPaletteEntry::PageBackground));
  const int32_t lineHeight = std::max(8, ScaleDesignPixels(14));
  const int32_t wordHeight = lineHeight / 2;
  const int32_t left = 7, paragraphGap = lineHeight / 2;
  int32_t y = 10;
  // A Top of 0 marks the paragraph as not met yet. Rows start at y 10, so no real row has that
  // top; the first row of paragraph 1 sets Top and the later ones only move Bottom down.
  TRect caretLine{}, caretParagraph{all.Right, 0, 0, 0};
  int32_t previousParagraph = 0;
  const int32_t lineCount = static_cast<int32_t>(std::size(kSampleLines));
  for (int32_t i = 0; i < lineCount; ++i) {
    const TSampleLine& line = kSampleLines[i];
    if (line.Paragraph != previousParagraph) y += paragraphGap;
    previousParagraph = line.Paragraph;
    int32_t x = left;
    for (int32_t width : line.Words) {
      if (width == 0) break;
      // At a bitmap width of 188, 174 remain between the margins, and a word of 30 becomes 30 *
      // 174 / 260 = 20 pixels.
      const int32_t w = width * (all.Width() - 2 * left) / 260;
      canvas.FillRect({x, y + lineHeight - wordHeight - 2, x + w, y + lineHeight - 2}, 0x202020);
      x += w + 5;
    }
    const TRect row{0, y, all.Right, y + lineHeight};
    if (i == kCaretSampleLine) caretLine = row;
    if (line.Paragraph == 1)
      caretParagraph = {0, std::min(caretParagraph.Top == 0 ? row.Top : caretParagraph.Top, row.Top), all.Right, row.Bottom};
    y += lineHeight;
  }
  TRect spot = (Working & SpotlightBit::Paragraph) ? caretParagraph : caretLine;
  spot = {spot.Left, spot.Top - 1, spot.Right, spot.Bottom + 1};
  // Grows the spot evenly about its middle. With a line height of 14 the caret line is 59 to 73
  // and the spot 58 to 74, 16 tall; a WorkingHeight of 40 moves Top by (16 - 40) / 2 = -12 to 46
  // and puts Bottom at 86.
  if (WorkingHeight > spot.Height()) {
    const int32_t h = std::min(WorkingHeight, all.Height());
    spot.Top += (spot.Height() - h) / 2;
    spot.Bottom = spot.Top + h;
  }
  if (!(Working & SpotlightBit::HideCaret)) {
    const int32_t cx = left + 70;
    canvas.FillRect({cx, caretLine.Top + 1, cx + 1, caretLine.Bottom - 1}, 0x000000);
  }
  bitmap.Flush();
  const TSpotlightOptions options = TSpotlightOptions::FromBits(Working, 0);
  if (options.DoesAnything()) ApplySpotlight(bitmap, all, spot, options, all.Top, all.Bottom - 1);
  // Drawn after the effect, so the frame keeps its colour whatever the dimming.
  canvas.FrameRect(all, 0x808080);
  bitmap.Flush();
  Preview.Invalidate();
}

// An unticked height box needs no number, as WorkingHeight is already 0 then. A bad number brings
// a warning with the accepted range and puts the focus back on the edit.
bool TSpotlightForm::Validate() {
  if (Form_->Value(kSpotHeightChk) != 1) return true;
  int32_t typed = 0;
  if (HeightTyped(typed)) {
    WorkingHeight = typed;
    return true;
  }
  ShowWarning("Please enter a value between " + std::to_string(kSpotlightMinHeight) + " and " + std::to_string(MaxHeight) + ".");
  Form_->FocusControl(kSpotHeightEdit);
  return false;
}

// An installed runner drives the form in place of ShowModal; an empty one brings the modal dialog
// back.
void SetSpotlightFormRunner(TSpotlightFormRunner runner) { SpotlightRunner() = std::move(runner); }

bool SpotlightSettingsOpen() { return gSpotlightSettingsOpen; }

bool ExecuteSpotlightSettingsDialog(uint16_t& flags, int32_t& height, int32_t maxHeight,
                                   const std::function<void()>& onOpen) {
  const bool firstUse = (flags & SpotlightBit::NotSetUp) != 0;
  // Asked once: cancelling the first dialog still counts as having seen it.
  flags = static_cast<uint16_t>(flags & ~SpotlightBit::NotSetUp);
  TSpotlightForm form(flags, height, maxHeight);
  gSpotlightSettingsOpen = true;
  // Called with the open flag already set, so SpotlightSettingsOpen answers true inside it.
  if (onOpen) onOpen();
  if (firstUse) ShowInformation("Before using it for the first time, please choose your desired settings for the Spotlight mode.");
  // A runner's acceptance still has to pass Validate, which also takes the typed height into
  // WorkingHeight before the result is read.
  const bool accepted = SpotlightRunner() ? SpotlightRunner()(form) && form.Validate()
                                          : form.Form().ShowModal() == platform::FormResult::OK;
  gSpotlightSettingsOpen = false;
  if (!accepted) return false;
  flags = static_cast<uint16_t>(form.Flags() & ~SpotlightBit::NotSetUp);
  height = form.Height();
  return true;
}

}  // namespace qlx
