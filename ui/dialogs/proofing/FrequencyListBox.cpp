#include "ui/dialogs/proofing/FrequencyListBox.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/ListRowHint.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Screens.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr TColor kUnwantedFrequencyColor = 0x0000FF;  // red, as 0x00BBGGRR
constexpr TColor kFrequencyHintInk = 0x000000;

TControlText& FrequencyLineText() {
  static TControlText text;
  return text;
}

String FrequencyCountText(const TFrequencyEntry& entry) {
  return platform::Utf8ToUtf16(IntToGroupedStr(static_cast<int64_t>(entry.Occurrences.size())));
}

// Bold digits run a little wider than the regular ones the measure gives.
int32_t FrequencyCountWidth(const String& count) {
  return FrequencyLineText().Width(count) + FrequencyLineText().Width(u"0") / 2;
}

int32_t FrequencyLinePad() { return ScaleDesignPixels(4); }

// The width a line needs to show whole: the entry, the count and the room around them.
int32_t FrequencyLineWidth(const TFrequencyEntry& entry) {
  return FrequencyLineText().Width(entry.Text) + FrequencyCountWidth(FrequencyCountText(entry)) + 3 * FrequencyLinePad();
}

// A line: the entry at the left, cut with "..." before the count, which stands bold at the
// right; the entry in red when unwanted.
void DrawFrequencyEntry(platform::TCanvas& canvas, const TFrequencyEntry& entry, const TRect& rect, TColor ink) {
  TControlText& text = FrequencyLineText();
  const TColor color = entry.Unwanted ? kUnwantedFrequencyColor : ink;
  const String count = FrequencyCountText(entry);
  const int32_t pad = FrequencyLinePad();
  const int32_t countWidth = FrequencyCountWidth(count);
  const int32_t y = rect.Top + (rect.Height() - text.Height()) / 2;
  text.Draw(canvas, rect.Right - pad - countWidth, y, count, color, 0, true);
  text.Draw(canvas, rect.Left + pad, y, entry.Text, color, std::max(1, rect.Width() - 3 * pad - countWidth));
}

}  // namespace

TFrequencyListBox::TFrequencyListBox(const std::vector<TFrequencyEntry>& entries)
    : TListBoxControl(ScaleDesignPixels(18)), Entries(entries) {
  List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    const TControlThemeColors& theme = ControlTheme();
    canvas.FillRect(rect, selected ? theme.Selection : theme.Window);
    if (index < 0 || static_cast<std::size_t>(index) >= Entries.size()) return;
    DrawFrequencyEntry(canvas, Entries[static_cast<std::size_t>(index)], rect, selected ? theme.SelectionText : theme.Text);
  };
}

TFrequencyListBox::~TFrequencyListBox() = default;

bool TFrequencyListBox::LineIsCut(int32_t index) const {
  if (index < 0 || index >= List().Count() || static_cast<std::size_t>(index) >= Entries.size()) return false;
  return FrequencyLineWidth(Entries[static_cast<std::size_t>(index)]) > List().ItemRect(index).Width();
}

const TListRowHint* TFrequencyListBox::ShownRowHint() const { return RowHint && RowHint->IsVisible() ? RowHint.get() : nullptr; }

void TFrequencyListBox::HideRowHint() {
  if (RowHint) RowHint->HideHint();
  HintLine = -1;
}

// The hint follows the mouse from line to line while the lines under it are cut; it lies over
// the line, which it draws as the list does, only wide enough to show it whole.
void TFrequencyListBox::UpdateRowHint(TPoint point) {
  const int32_t index = List().ItemAtPoint(point);
  if (!LineIsCut(index)) {
    HideRowHint();
    return;
  }
  if (ShownRowHint() && HintLine == index) return;
  const TFrequencyEntry& entry = Entries[static_cast<std::size_t>(index)];
  const TRect row = List().ItemRect(index);
  const TPoint rowTopLeft = ClientToScreen({row.Left, row.Top});
  const TRect rowOnScreen{rowTopLeft.X, rowTopLeft.Y, rowTopLeft.X + row.Width(), rowTopLeft.Y + row.Height()};
  const TRect workArea = platform::WorkAreaOf(*this);
  const TRect bounds = ListRowHintBounds(ClientToScreen({0, 0}).X, rowOnScreen, FrequencyLineWidth(entry), &workArea);
  if (!RowHint) RowHint = std::make_unique<TListRowHint>(false);
  HintLine = index;
  RowHint->PaintLine = [this](platform::TCanvas& canvas, const TRect& area) {
    if (HintLine >= 0 && static_cast<std::size_t>(HintLine) < Entries.size())
      DrawFrequencyEntry(canvas, Entries[static_cast<std::size_t>(HintLine)], {area.Left + 1, area.Top, area.Right - 1, area.Bottom},
                         kFrequencyHintInk);
  };
  RowHint->ShowOver(bounds, 0, entry.Text);
}

void TFrequencyListBox::OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) {
  HideRowHint();
  TListBoxControl::OnMouseDown(button, shift, point);
}

void TFrequencyListBox::OnMouseMove(platform::TShiftState shift, TPoint point) {
  TListBoxControl::OnMouseMove(shift, point);
  UpdateRowHint(point);
}

void TFrequencyListBox::OnMouseLeave() {
  HideRowHint();
  TListBoxControl::OnMouseLeave();
}

void TFrequencyListBox::OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) {
  HideRowHint();
  TListBoxControl::OnMouseWheel(delta, linesPerNotch, shift, point);
}

bool TFrequencyListBox::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) {
  HideRowHint();
  return TListBoxControl::OnKeyDown(key, shift, autoRepeat);
}

}  // namespace qlx
