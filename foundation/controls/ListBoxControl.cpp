/*
 * Puts a window-less list on a real child window: input arriving at the window goes into the list,
 * and the list's callbacks come back as repaints, mouse capture, a repeat timer and change reports
 * to the form. A flag raised around user input and by-name selection decides whether a selection
 * change is reported, so changes made directly on the list stay silent. The derived control lays a
 * column of check boxes over the same list, feeding clicks and keys to a separate check model
 * after or instead of the list. It also keeps a companion "select all" box in step and shows a
 * hint over rows whose text is cut. Attach has to come first, because reports and the companion
 * box both need the form.
 */
#include "foundation/controls/ListBoxControl.h"

#include "foundation/controls/ListRowHint.h"
#include "foundation/units/IntMath.h"
#include "foundation/units/Scaling.h"
#include "platform/Screens.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

using platform::TMappedKey;
using platform::TMouseButton;
using platform::TShiftState;
namespace ShiftState = platform::ShiftState;

int32_t CheckMarkSize() { return platform::GetSystemMetric(platform::TSystemMetric::MenuCheckSize); }

TListBoxControl::TListBoxControl(int32_t itemHeight)
    : TWindow(nullptr, platform::TWindowKind::Child),
      FList(itemHeight, platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth)) {
  // Inside a dialog Tab moves on to the next control.
  SetWantTabs(false);
  // The list has no window of its own, so whatever it needs from one is wired here. The callbacks
  // capture this, which holds because the list is a member and dies with the control.
  FList.OnInvalidate = [this] { Invalidate(); };
  FList.OnInvalidateRect = [this](const TRect& rect) { Invalidate(rect); };
  FList.OnCapture = [this](bool capture) {
    if (capture) SetCapture();
    else ReleaseCapture();
  };
  // The timer runs only while the list's scroll bar asks for it, and each tick returns through
  // OnTimer.
  FList.OnRepeatTimer = [this](bool run) {
    if (run) SetTimer(kScrollRepeatTimer, TScrollBarEx::kRepeatInterval);
    else KillTimer(kScrollRepeatTimer);
  };
  // OnChange fires for every change of the current item; the flag lets through only those made
  // inside one of the bracketed calls below.
  FList.OnChange = [this] {
    if (FUserChange) NotifyChange();
  };
}

TListBoxControl::~TListBoxControl() = default;

// Sizes the list at once from the client area, so that it has its geometry even before a resize
// event arrives.
void TListBoxControl::Attach(platform::TForm& form, const std::string& name) {
  Form = &form;
  Name = name;
  form.AttachWindow(name, *this, this);
  FList.SetSize(ClientSize());
}

// Without a form, that is before Attach, the report is dropped.
void TListBoxControl::NotifyChange() {
  if (Form) Form->NotifyChange(Name);
}

// Raises the flag so that the form hears of the selection. An index out of range selects nothing
// (-1), and setting the item that is already current reports nothing, because the list returns
// before OnChange.
void TListBoxControl::SetControlValue(int32_t value) {
  FUserChange = true;
  FList.SetItemIndex(value);
  FUserChange = false;
}

std::string TListBoxControl::ControlText() const {
  const int32_t index = FList.ItemIndex();
  return index < 0 ? std::string() : platform::Utf16ToUtf8(FList.Items()[size_t(index)].Text);
}

// Replacing the items drops the selection to -1 without calling OnChange, so the form is not told.
void TListBoxControl::SetControlItems(const std::vector<std::string>& items) {
  std::vector<TListItem> list;
  for (const std::string& item : items) list.push_back({platform::Utf8ToUtf16(item), 0});
  FList.SetItems(std::move(list));
}

void TListBoxControl::OnPaint(platform::TCanvas& canvas, const TRect&) {
  // The scope object has to live until Paint returns, since the list looks its theme colours up
  // while painting.
  const TPanelThemeScope theme(OnPanel);
  FList.Paint(canvas);
}

void TListBoxControl::OnResize(TSize clientSize) { FList.SetSize(clientSize); }

void TListBoxControl::OnMouseDown(TMouseButton button, TShiftState shift, TPoint point) {
  if (button != TMouseButton::Left) return;
  SetFocus();
  // The list calls OnChange synchronously, so the flag needs to be up just for this call. A press
  // on the scroll bar changes no item and therefore reports nothing.
  FUserChange = true;
  FList.MouseDown(point, shift);
  FUserChange = false;
}

void TListBoxControl::OnMouseUp(TMouseButton button, TShiftState, TPoint point) {
  if (button == TMouseButton::Left) FList.MouseUp(point);
}

void TListBoxControl::OnDoubleClick(TMouseButton button, TShiftState, TPoint point) {
  if (button != TMouseButton::Left) return;
  FUserChange = true;
  const bool onItem = FList.DoubleClick(point);
  FUserChange = false;
  // The selection is updated, and a change reported, before the double click, so the form's
  // handler finds the clicked item current. Double clicks beside the items are not passed on.
  if (onItem && Form) Form->NotifyDoubleClick(Name);
}

void TListBoxControl::OnMouseMove(TShiftState, TPoint point) { FList.MouseMove(point); }
void TListBoxControl::OnMouseLeave() { FList.MouseLeave(); }

void TListBoxControl::OnMouseWheel(int32_t delta, int32_t linesPerNotch, TShiftState, TPoint) {
  FList.Wheel(delta, linesPerNotch);
}

void TListBoxControl::OnCancelMode() { FList.CancelMode(); }

bool TListBoxControl::OnKeyDown(const TMappedKey& key, TShiftState shift, bool) {
  FUserChange = true;
  const bool handled = FList.KeyDown(key.Key, shift);
  // The flag is down again before OnUnusedKey runs, so a selection change that handler makes
  // directly on the list is not reported as the user's.
  FUserChange = false;
  return handled || (OnUnusedKey && OnUnusedKey(key, shift));
}

void TListBoxControl::OnTimer(uint32_t id) {
  // Other ids are ignored here, which leaves them free for a derived list's timers.
  if (id == kScrollRepeatTimer) FList.TimerTick();
}

// ---- check list box ----

TCheckListBoxControl::TCheckListBoxControl(int32_t itemHeight)
    : TListBoxControl(itemHeight), FChecks(CheckMarkSize(), CheckMarkSize()) {
  // With OnDrawItem set the list no longer draws its items itself; DrawItem paints the check
  // column and hands the text back to the list.
  List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    DrawItem(canvas, index, rect, selected);
  };
  FChecks.OnRepaint = [this](int32_t) { Invalidate(); };
  FChecks.OnClickCheck = [this] { NotifyChange(); };
}

TCheckListBoxControl::~TCheckListBoxControl() = default;

void TCheckListBoxControl::SetControlItems(const std::vector<std::string>& items) {
  TListBoxControl::SetControlItems(items);
  // The check model keeps its own count, which has to follow the list's, since DrawItem asks it
  // for the state of each row painted.
  FChecks.SetItemCount(int32_t(items.size()));
}

// Does nothing unless Attach has run and the form has a control of that name.
void TCheckListBoxControl::AttachSelectAllBox(const std::string& checkBoxName) {
  if (!Form || !Form->HasControl(checkBoxName)) return;
  FSelectAllName = checkBoxName;
  platform::TForm* form = Form;
  // The companion stands below the list's left edge, a spacing of 4 pixels at 96 per inch.
  const int32_t spacing = MulDiv(4, ScreenPixelsPerInch(), 96);
  // At 144 pixels per inch the spacing is 4 * 144 / 96 = 6 pixels. Only the position of the
  // companion changes below; its width and height are carried over.
  const TRect list = form->ControlBounds(Name);
  const TRect box = form->ControlBounds(checkBoxName);
  const TPoint at = TCheckListBox::SelectAllBoxPosition(list, spacing);
  form->SetControlBounds(checkBoxName, {at.X, at.Y, at.X + box.Width(), at.Y + box.Height()});
  FChecks.OnSelectAllBoxChange = [form, checkBoxName](bool ticked) { form->SetValue(checkBoxName, ticked ? 1 : 0); };
  // The companion's clicks reach the list first, then whatever the dialog handles.
  ChainHandler(form->OnClick, Guard, [this](const std::string& name) {
    // The form's click handler serves all its controls, so clicks are told apart by name.
    if (name == FSelectAllName) SelectAllBoxClicked();
  });
  FChecks.SetItemCount(List().Count());
  FChecks.AddSelectAllBox();
}

void TCheckListBoxControl::SelectAllBoxClicked() {
  if (!Form || FSelectAllName.empty()) return;
  // The companion's value is read back from the form; anything but 1 counts as not ticked.
  FChecks.SelectAllBoxClick(Form->Value(FSelectAllName) == 1);
}

void TCheckListBoxControl::OnMouseDown(TMouseButton button, TShiftState shift, TPoint point) {
  HideRowHint();
  if (button != TMouseButton::Left) return;
  // The list makes the clicked item current first; the previous one is the range's anchor.
  const int32_t anchor = List().ItemIndex();
  TListBoxControl::OnMouseDown(button, shift, point);
  const int32_t index = List().ItemAtPoint(point);
  // Presses on the scroll bar or below the last item leave the checks alone.
  if (index < 0) return;
  // Measured from the row's own left edge: with a column of 20 pixels, offsets 0 to 19 fall on the
  // check box and 20 on the text.
  const bool inCheckColumn = point.X - List().ItemRect(index).Left < FChecks.CheckColumnWidth();
  FChecks.MouseDown(index, inCheckColumn, shift, anchor);
}

bool TCheckListBoxControl::OnKeyDown(const TMappedKey& key, TShiftState shift, bool autoRepeat) {
  HideRowHint();
  // Plain Space is always taken here, so it never reaches the list or OnUnusedKey; with a modifier
  // it goes on to the base class.
  if (key.Key == platform::Vk::Space && shift == 0) {
    FChecks.KeySpace(List().ItemIndex());
    return true;
  }
  // When SelectAll returns false, Ctrl+A falls through to the base class and may still end up as
  // an unused key.
  if (key.Key == platform::Vk::KeyA && shift == ShiftState::Ctrl && FChecks.SelectAll()) {
    NotifyChange();
    return true;
  }
  return TListBoxControl::OnKeyDown(key, shift, autoRepeat);
}

void TCheckListBoxControl::DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
  const TControlThemeColors& theme = ControlTheme();
  const int32_t column = FChecks.CheckColumnWidth();
  // The column keeps the window colour on a selected row too, so the selection bar starts at the
  // text.
  canvas.FillRect({rect.Left, rect.Top, rect.Left + column, rect.Bottom}, theme.Window);
  // The box: centred in the column, a frame with a tick for checked and a grey tick for grayed.
  const int32_t size = FChecks.CheckHeight();
  // Centres the box both ways: a box of 16 in a column of 20 starts 2 pixels in.
  const int32_t x = rect.Left + (column - size) / 2;
  const int32_t y = rect.Top + (rect.Height() - size) / 2;
  const uint8_t state = FChecks.GetState(index);
  const TRect box{x, y, x + size, y + size};
  canvas.FillRect(box, state == CheckState::Grayed ? theme.Track : theme.Window);
  canvas.FrameRect(box, state == CheckState::Grayed ? theme.Disabled : theme.Text);
  if (state != CheckState::Unchecked) {
    const TColor tick = state == CheckState::Grayed ? theme.Disabled : theme.Text;
    // A two-stroke tick, three pixels thick, scaled to the box.
    const int32_t s = size;
    // Each pass draws the same two strokes one pixel lower, which gives the thickness. For a box
    // of 16 the first pass runs from (4, 7) to (7, 11) and on to (13, 3), relative to the box's
    // corner.
    for (int32_t t = 0; t < 3; ++t) {
      canvas.DrawLine({x + s / 4, y + s / 2 - 1 + t}, {x + s / 2 - 1, y + 3 * s / 4 - 1 + t}, tick);
      canvas.DrawLine({x + s / 2 - 1, y + 3 * s / 4 - 1 + t}, {x + 3 * s / 4 + 1, y + s / 4 - 1 + t}, tick);
    }
  }
  List().DrawItemText(canvas, index, {rect.Left + column, rect.Top, rect.Right, rect.Bottom}, selected, 0);
}

// The texts are kept as UTF-16 so that UpdateRowHint can compare them with the list's items. A
// hint on show may belong to the old texts, so it goes; the next mouse move brings up a new one if
// needed.
void TCheckListBoxControl::SetWholeRowTexts(std::vector<std::string> texts) {
  WholeRowTexts.clear();
  for (const std::string& text : texts) WholeRowTexts.push_back(platform::Utf8ToUtf16(text));
  HideRowHint();
}

const TListRowHint* TCheckListBoxControl::ShownRowHint() const {
  return RowHint && RowHint->IsVisible() ? RowHint.get() : nullptr;
}

// Until a cut row has been hovered there is no hint window, and nothing to hide.
void TCheckListBoxControl::HideRowHint() {
  if (RowHint) RowHint->HideHint();
}

void TCheckListBoxControl::OnMouseMove(TShiftState shift, TPoint point) {
  TListBoxControl::OnMouseMove(shift, point);
  UpdateRowHint(point);
}

void TCheckListBoxControl::OnMouseLeave() {
  HideRowHint();
  TListBoxControl::OnMouseLeave();
}

void TCheckListBoxControl::OnMouseWheel(int32_t delta, int32_t linesPerNotch, TShiftState shift, TPoint point) {
  // The wheel moves the rows under a resting mouse, so the hint would be left lying over another
  // row.
  HideRowHint();
  TListBoxControl::OnMouseWheel(delta, linesPerNotch, shift, point);
}

// The hint follows the mouse from row to row while the rows under it are cut; it lies over
// the row's text, the whole text starting where the row starts it.
void TCheckListBoxControl::UpdateRowHint(TPoint point) {
  const int32_t index = List().ItemAtPoint(point);
  // A row counts as cut when it has a whole text that differs from the text the list shows. The
  // bounds are tested before either array is read, because there may be fewer whole texts than
  // items.
  const bool cut = index >= 0 && size_t(index) < WholeRowTexts.size() && !WholeRowTexts[size_t(index)].empty() &&
                   index < List().Count() && WholeRowTexts[size_t(index)] != List().Items()[size_t(index)].Text;
  if (!cut) {
    HideRowHint();
    return;
  }
  const String& text = WholeRowTexts[size_t(index)];
  // Mouse moves within a row arrive constantly; a hint already showing this text is left as it is.
  if (RowHint && RowHint->IsVisible() && RowHint->Text() == text) return;
  const TRect row = List().ItemRect(index);
  // The hint is placed in screen coordinates, starting right of the check column so that the box
  // stays visible.
  const TPoint textBox = ClientToScreen({row.Left + FChecks.CheckColumnWidth(), row.Top});
  const TRect bounds = RowHintBoundsOverText(textBox, HintMeasure.Width(text), row.Height(), platform::WorkAreaOf(*this));
  if (!RowHint) RowHint = std::make_unique<TListRowHint>(false);
  RowHint->ShowOver(bounds, kRowHintTextLeftOverText, text);
}

}  // namespace qlx
