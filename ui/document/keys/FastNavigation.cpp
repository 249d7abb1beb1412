/*
 * Marks places under digits, returns to them, and shows the window where digits are set and
 * emptied. A slot holds its document's serial number and handles of marks, not positions, so its
 * ranges are worked out anew from the document at each use. Painting, hints, toggling and recall
 * all go through FastNavigationSlotDocument, which also empties a slot that no longer leads
 * anywhere. Marking runs as an operation on the active document, while emptying just overwrites
 * the slot. The Ctrl tap count is separate state that only tells when the window is due.
 */
#include "ui/document/keys/FastNavigation.h"

#include "engine/layout/pagination/PageList.h"
#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/Forms.h"
#include "platform/Paths.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"
#include "platform/Window.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/options/OptionsPages.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandMenus.h"
#include "ui/commands/HotKeyManager.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace qlx {

namespace {

constexpr int32_t kFastNavigationHelp = 37800;
constexpr TColor kMarkedDigitColor = 0xDEC4B0;  // RGB(176, 196, 222) as 0x00BBGGRR
constexpr TColor kEmptyDigitColor = 0xCDFAFF;   // RGB(255, 250, 205)

// A LastRelease of 0 means no series of taps is under way; Count has a meaning only while it is
// not 0.
struct TCtrlTaps {
  uint32_t LastRelease = 0;
  int32_t Count = 0;
};
// One count serves the whole program, so taps are not kept apart by document window.
TCtrlTaps& CtrlTaps() {
  static TCtrlTaps taps;
  return taps;
}

// The buttons show 1 ... 9, 0 from left to right.
int32_t DigitOfButton(int32_t button) { return button == 9 ? 0 : button + 1; }

// The option bit says off, so a clear bit means the feature is on.
bool FastNavigationOn() { return (EditOptions().Flags & OptionBits::EditFastNavigationOff) == 0; }

// Marks whose range object is gone are passed over. The result can therefore be shorter than
// Marks, and an empty one is the sign that the slot has lost its place.
std::vector<TDocRange> SlotRanges(TDoc& doc, const TFastNavigationSlot& slot) {
  std::vector<TDocRange> ranges;
  for (TObjHandle mark : slot.Marks)
    if (doc.RangeObjectOf(mark) != nullptr) ranges.push_back(FieldRange(doc, mark));
  return ranges;
}

// The ten digit buttons in one row, painted by the window; digit keys and clicks act on them.
class TFastNavButtons final : public platform::TWindow {
 public:
  explicit TFastNavButtons(platform::TForm& form) : Form(form) { SetTakesFocus(true); }

  // These two are starting values; ShowFastNavigationWindow replaces them with scaled ones before
  // the window is shown.
  int32_t ButtonSize = 40;
  int32_t Spacing = 8;

  // Painting and hit testing share this rectangle, so they cannot drift apart. With size 40 and
  // spacing 8, button 3 runs from 144 to 184.
  TRect ButtonRect(int32_t button) const {
    const int32_t left = button * (Spacing + ButtonSize);
    return {left, 0, left + ButtonSize, ButtonSize};
  }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, ControlTheme().ButtonFace);
    for (int32_t button = 0; button < 10; ++button) {
      const TRect rect = ButtonRect(button);
      const int32_t digit = DigitOfButton(button);
      // The lookup behind the colour can empty a slot whose document has closed, so painting may
      // free a digit.
      canvas.FillRect(rect, FastNavigationSlotDocument(digit) ? kMarkedDigitColor : kEmptyDigitColor);
      canvas.FrameRect(rect, ControlTheme().ButtonShadow);
      const String text = platform::Utf8ToUtf16(std::to_string(digit));
      const int32_t width = Digits.Width(text);
      Digits.Draw(canvas, rect.Left + (rect.Width() - width) / 2, rect.Top + (rect.Height() - Digits.Height()) / 2, text, 0x000000);
    }
  }
  void OnMouseMove(platform::TShiftState, TPoint point) override {
    const int32_t button = ButtonAt(point);
    // The hint is rebuilt only when the pointer reaches another button; the gaps count as -1 and
    // clear it.
    if (button == Hovered) return;
    Hovered = button;
    SetHint(button >= 0 ? FastNavigationButtonHint(DigitOfButton(button)) : String());
  }
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) override {
    const int32_t at = ButtonAt(point);
    if (button == platform::TMouseButton::Left && at >= 0) Toggle(DigitOfButton(at));
  }
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool) override {
    if (shift != 0) return false;
    // The digit codes follow one another from Key0, so the difference is the digit itself, not the
    // button's index: key 0 toggles digit 0, which stands on button 9.
    if (key.Key >= platform::Vk::Key0 && key.Key <= platform::Vk::Key0 + 9) {
      Toggle(key.Key - platform::Vk::Key0);
      return true;
    }
    return false;
  }

 private:
  int32_t ButtonAt(TPoint point) const {
    for (int32_t button = 0; button < 10; ++button)
      if (ButtonRect(button).Contains(point)) return button;
    return -1;
  }
  void Toggle(int32_t digit) {
    // True closes the window. After a digit is emptied, Hovered goes back to -1 so that the next
    // mouse move sets the hint afresh, even over the same button.
    if (ToggleFastNavigationSlot(digit)) {
      Form.EndModal(platform::FormResult::OK);
      return;
    }
    Hovered = -1;
    SetHint({});
    Invalidate();
  }

  // Only borrowed: the form must outlive this window, which calls it to end the modal state.
  platform::TForm& Form;
  TControlText Digits;
  int32_t Hovered = -1;
};

// The controls get no places here; ShowFastNavigationWindow lays them out and finds them by the
// names given here, so both sides must use the same ones.
platform::TFormSpec FastNavigationSpec() {
  platform::TFormSpec spec;
  spec.Name = "FastNavForm";
  spec.Caption = "Fast Navigation";
  // Help is the title bar's button (and F1): a Help button of the bottom row would stand over
  // the last digits.
  spec.Buttons = 0;
  spec.HelpContext = kFastNavigationHelp;
  platform::TControlSpec info = platform::FormControl(
      "InfoLbl", platform::TControlKind::Label,
      "Press a digit key or click a button below to mark the current document location as a destination for fast "
      "navigation. You could then navigate to that location by pressing Ctrl and the associated digit key (Ctrl+1, "
      "Ctrl+2, and so on).\n\nTo exclude a previously marked location from fast navigation, press the corresponding "
      "digit key or click a blue-colored button below.",
      {});
  info.WordWrap = true;
  spec.Controls = {info, platform::FormControl("DigitsPnl", platform::TControlKind::Custom, "", {})};
  return spec;
}

}  // namespace

// Each gap is measured from the previous release, not from the first. With a double-click time of
// 500, releases at 1000, 1300 and 1600 set Count to 1, then to 2, and the third returns true.
bool CountFastNavigationTap(platform::TVirtualKey key, platform::TShiftState shiftAtRelease, uint32_t now) {
  TCtrlTaps& taps = CtrlTaps();
  // The Ctrl being released may still show in the state: only the others count as held.
  const bool modifierHeld = (shiftAtRelease & (platform::ShiftState::Shift | platform::ShiftState::Alt)) != 0;
  if (key != platform::Vk::Control || modifierHeld || !FastNavigationOn()) {
    taps.LastRelease = 0;
    return false;
  }
  const auto doubleClick = static_cast<uint32_t>(platform::GetSystemMetric(platform::TSystemMetric::DoubleClickTime));
  // Unsigned subtraction keeps the gap right when the millisecond counter wraps: from 0xFFFFFFF0
  // to 0x10 is 32. A gap that is too long makes this release the first tap of a new series.
  if (taps.LastRelease == 0 || now - taps.LastRelease > doubleClick) {
    taps.LastRelease = now;
    taps.Count = 1;
    return false;
  }
  if (taps.Count < 2) {
    taps.LastRelease = now;
    ++taps.Count;
    return false;
  }
  // Ends the series, so a fourth quick tap counts as a first one and does not open the window
  // again.
  taps.LastRelease = 0;
  return true;
}

// Count needs no reset, because the next Ctrl release that finds LastRelease at 0 sets it to 1.
void ResetFastNavigationTaps() { CtrlTaps().LastRelease = 0; }

// A document returned from here has at least one range left for the slot; the hint and the recall
// rely on that when they take the first or last range.
TDoc* FastNavigationSlotDocument(int32_t digit) {
  TFastNavigationSlot* slot = FastNavigationSlot(digit);
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!slot || slot->OwnerSerial == 0 || !dispatcher) return nullptr;
  for (TDoc* doc : dispatcher->Documents())
    if (doc->SerialNumber() == slot->OwnerSerial && !SlotRanges(*doc, *slot).empty()) return doc;
  // The document closed (or its marks went with the text): the digit is free again.
  *slot = TFastNavigationSlot{};
  return nullptr;
}

String FastNavigationButtonHint(int32_t digit) {
  TDoc* doc = FastNavigationSlotDocument(digit);
  if (!doc) return {};
  const std::vector<TDocRange> ranges = SlotRanges(*doc, *FastNavigationSlot(digit));
  const TDocPos first = ranges.front().Start;
  const String name = FullPathsShown() ? doc->FileName : platform::NamePart(doc->FileName);
  // Both numbers count from 0 inside and from 1 on screen: paragraph 4 shows as 5, and a negative
  // page number is raised to 0 and shows as page 1.
  std::string place;
  if (doc->ViewMode == ViewMode::Draft || doc->ViewMode == ViewMode::DraftWrapped)
    place = " (paragraph " + std::to_string(first.Par + 1) + ")";
  else
    place = " (page " + std::to_string(std::max(0, PageOfParagraph(*doc, first.Par)) + 1) + ")";
  return name + platform::Utf8ToUtf16(place + "\n\nClick to remove this location from fast navigation.");
}

bool ToggleFastNavigationSlot(int32_t digit) {
  TFastNavigationSlot* slot = FastNavigationSlot(digit);
  if (!slot) return false;
  // Asking for the document rather than reading the serial number lets a slot with a lost place be
  // marked again by the same key press.
  if (FastNavigationSlotDocument(digit) != nullptr) {
    *slot = TFastNavigationSlot{};
    return false;
  }
  TDoc* doc = GetActiveDoc();
  if (!doc) return true;
  TFastNavigationArgs args;
  args.Slot = digit;
  PerformOperation(*doc, OpCode::SetFastNavigationMarks, args);
  return true;
}

bool RecallFastNavigationSlot(int32_t digit) {
  TDoc* doc = FastNavigationSlotDocument(digit);
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!doc || !dispatcher) return false;
  const std::vector<TDocRange> ranges = SlotRanges(*doc, *FastNavigationSlot(digit));
  if (doc != GetActiveDoc()) dispatcher->ActivateDocument(*doc);
  bool first = true;
  // The first range replaces the old selection and the others are added to it. SetSelection takes
  // the start as paragraph then offset, but the end as offset then paragraph.
  for (const TDocRange& r : ranges) {
    SetSelection(*doc, r.Start.Par, r.Start.Offset, first ? 0 : SelectFlag::AddRange, r.End.Offset, r.End.Par);
    first = false;
  }
  doc->Caret = ranges.back().End;
  RefreshFormAfterCommand(*doc);
  return true;
}

void ShowFastNavigationWindow() {
  platform::TForm form(FastNavigationSpec());
  form.SetHelpButton(true);
  form.OnHelp = [](int32_t topic) { ShowHelpTopic(static_cast<uint32_t>(topic)); };
  TFastNavButtons buttons(form);
  form.AttachWindow("DigitsPnl", buttons);
  TMeasuredLayout layout(form);
  const int32_t u = ScaleDesignPixels(40);
  const int32_t m = layout.Gap();
  buttons.ButtonSize = u;
  buttons.Spacing = m;
  // Ten buttons, nine gaps between them and a margin of two gaps on each side make 13 gaps. With u
  // at 40 and m at 8 the row is 472 wide and the window 504. The row's width must match
  // ButtonRect, or the last button is cut off.
  const int32_t width = 13 * m + 10 * u;
  const TRect info = layout.PlaceWrapped("InfoLbl", 2 * m, 2 * m, width - 4 * m);
  const int32_t rowTop = info.Bottom + 2 * m;
  layout.Place("DigitsPnl", 2 * m, rowTop, 10 * u + 9 * m, u);
  form.SetClientSize({width, rowTop + u + 2 * m});
  // Gives the button row the keyboard at once, so a digit key works without a click first.
  form.FocusControl("DigitsPnl");
  form.ShowModal();
}

// The answer of the recall is passed on as it is, since false is what leaves Ctrl+digit to its
// ordinary hot key.
void InstallFastNavigation() {
  if (THotKeyManager* hotKeys = GetHotKeyManager()) hotKeys->OnCtrlDigit = [](int32_t digit) { return RecallFastNavigationSlot(digit); };
}

}  // namespace qlx
