#include "ui/document/popups/CompletionPopup.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Screens.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/startup/SoundEvents.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kCompletionListSound = 2190;
constexpr TColor kCompletionBack = 0xFFFFFF, kCompletionText = 0x000000;
constexpr TColor kCompletionHighlightBack = 0xD77800, kCompletionHighlightText = 0xFFFFFF, kCompletionFrame = 0x808080;

std::unique_ptr<TCompletionPopup> gCompletionPopup;

// The work area of the monitor that holds the point; the first monitor's without a match.
TRect WorkAreaAt(TPoint point) {
  const std::vector<platform::TMonitor> monitors = platform::Monitors();
  for (const platform::TMonitor& m : monitors)
    if (point.X >= m.Bounds.Left && point.X < m.Bounds.Right && point.Y >= m.Bounds.Top && point.Y < m.Bounds.Bottom)
      return m.WorkArea;
  return monitors.empty() ? TRect{0, 0, 1920, 1080} : monitors.front().WorkArea;
}

int32_t ItemMargin() { return ScaleDesignPixels(3); }

}  // namespace

TCompletionPopup::TCompletionPopup()
    : TWindow(nullptr, platform::TWindowKind::Popup), Text_(std::make_unique<TControlText>()) {}

TCompletionPopup::~TCompletionPopup() = default;

int32_t TCompletionPopup::ItemHeight() const { return Text_->Height() + 2; }

int32_t TCompletionPopup::VisibleRows() const {
  const TRect work = WorkAreaAt({0, 0});
  const int32_t fit = std::max(1, (work.Bottom - work.Top) * 2 / 5 / ItemHeight());
  return std::min<int32_t>(fit, static_cast<int32_t>(Candidates_.Candidates.size()));
}

String TCompletionPopup::CurrentCompletion() const {
  if (!Shown_ || Highlight_ < 0 || Highlight_ >= static_cast<int32_t>(Candidates_.Candidates.size())) return {};
  return Candidates_.Candidates[static_cast<std::size_t>(Highlight_)];
}

void TCompletionPopup::ShowFor(TDocForm& form, TCompletionCandidates candidates) {
  if (candidates.Empty()) {
    HideList();
    return;
  }
  const String current = CurrentCompletion();
  const bool wasShown = Shown_;
  Form_ = &form;
  Candidates_ = std::move(candidates);
  // Where the caret's line and the prefix's start are on the screen.
  TDoc& doc = form.Document();
  TDocPos caretPos = doc.Caret;
  TDocPos prefixPos{Candidates_.Prefix.Par, Candidates_.Prefix.Offset};
  TCaretPoint caret, prefix;
  if (!PosToPoint(form.View(), caretPos, caret) || !PosToPoint(form.View(), prefixPos, prefix)) {
    HideList();
    return;
  }
  const TPoint caretTop = form.ClientToScreen(form.DocToWindowPoint({caret.X, caret.Top}));
  const TPoint caretBottom = form.ClientToScreen(form.DocToWindowPoint({caret.X, caret.Bottom}));
  const TRect work = WorkAreaAt(caretBottom);
  int32_t widest = 0;
  for (const String& c : Candidates_.Candidates) widest = std::max(widest, Text_->Width(c));
  const int32_t rows = VisibleRows();
  const bool scrolls = rows < static_cast<int32_t>(Candidates_.Candidates.size());
  const int32_t width = widest + 4 * ItemMargin() + (scrolls ? ScaleDesignPixels(6) : 0);
  const int32_t height = rows * ItemHeight() + 2 * ItemMargin();
  int32_t top = caretBottom.Y;
  Above_ = top + height > work.Bottom;
  if (Above_) {
    top = caretTop.Y - height;
    // The best candidate stays next to the caret.
    std::reverse(Candidates_.Candidates.begin(), Candidates_.Candidates.end());
    std::reverse(Candidates_.Weights.begin(), Candidates_.Weights.end());
  }
  const auto found = std::find(Candidates_.Candidates.begin(), Candidates_.Candidates.end(), current);
  if (!current.empty() && found != Candidates_.Candidates.end())
    Highlight_ = static_cast<int32_t>(found - Candidates_.Candidates.begin());
  else
    Highlight_ = Above_ ? static_cast<int32_t>(Candidates_.Candidates.size()) - 1 : 0;
  // The list's text stands under the typed prefix.
  const int32_t prefixWidth = caret.X - prefix.X;
  int32_t left = std::min(caretTop.X - prefixWidth - ItemMargin() - 2, work.Right - width);
  const TRect old = Bounds();
  if (wasShown && old.Top == top && old.Left <= left) left = old.Left;
  SetBounds({left, top, left + width, top + height});
  TopRow_ = 0;
  ScrollToHighlight();
  if (!wasShown) PlaySoundEvent(kCompletionListSound);
  Shown_ = true;
  Show();
  Invalidate();
}

void TCompletionPopup::HideList() {
  if (!Shown_) return;
  Hide();
  Shown_ = false;
  Candidates_ = {};
  Form_ = nullptr;
}

void TCompletionPopup::ScrollToHighlight() {
  const int32_t rows = std::max(1, VisibleRows());
  if (Highlight_ < TopRow_) TopRow_ = Highlight_;
  if (Highlight_ >= TopRow_ + rows) TopRow_ = Highlight_ - rows + 1;
}

bool TCompletionPopup::HandleKey(TDocForm& form, platform::TVirtualKey key) {
  if (!Shown_ || Form_ != &form) return false;
  const auto count = static_cast<int32_t>(Candidates_.Candidates.size());
  int32_t next = Highlight_;
  switch (key) {
    case platform::Vk::Return: Accept(form); return true;
    case platform::Vk::Escape: HideList(); return true;
    case platform::Vk::Up: next = Highlight_ - 1; break;
    case platform::Vk::Down: next = Highlight_ + 1; break;
    case platform::Vk::Prior: next = Highlight_ - VisibleRows(); break;
    case platform::Vk::Next: next = Highlight_ + VisibleRows(); break;
    default: return false;
  }
  Highlight_ = std::clamp(next, 0, count - 1);
  ScrollToHighlight();
  Invalidate();
  return true;
}

void TCompletionPopup::Accept(TDocForm& form) {
  const String completion = CurrentCompletion();
  const TCompletionCandidates taken = Candidates_;
  HideList();
  if (completion.empty()) return;
  TDoc& doc = form.Document();
  TReplaceTextArgs args;
  args.Start = TDocPos{taken.Prefix.Par, taken.Prefix.Offset};
  args.End = TDocPos{taken.Prefix.Par, taken.Prefix.Offset + taken.Prefix.Length};
  args.Text = completion;
  PerformOperation(doc, OpCode::ReplaceTextRange, args);
  doc.Caret = TDocPos{taken.Prefix.Par, taken.Prefix.Offset + static_cast<int32_t>(completion.size())};
  if (taken.Checker) NoteChosenCompletion(*taken.Checker, completion);
  form.AfterEdit();
}

void TCompletionPopup::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, kCompletionBack);
  canvas.FrameRect({0, 0, size.Width, size.Height}, kCompletionFrame);
  const int32_t rows = VisibleRows();
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t i = TopRow_ + r;
    if (i >= static_cast<int32_t>(Candidates_.Candidates.size())) break;
    const int32_t y = ItemMargin() + r * ItemHeight();
    const bool highlighted = i == Highlight_;
    if (highlighted) canvas.FillRect({1, y, size.Width - 1, y + ItemHeight()}, kCompletionHighlightBack);
    Text_->Draw(canvas, 2 * ItemMargin(), y + 1, Candidates_.Candidates[static_cast<std::size_t>(i)],
                highlighted ? kCompletionHighlightText : kCompletionText);
  }
}

void TCompletionPopup::OnMouseDown(platform::TMouseButton, platform::TShiftState, TPoint at) {
  const int32_t row = (at.Y - ItemMargin()) / ItemHeight();
  if (row < 0 || TopRow_ + row >= static_cast<int32_t>(Candidates_.Candidates.size())) return;
  Highlight_ = TopRow_ + row;
  Invalidate();
}

void TCompletionPopup::OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  OnMouseDown(button, shift, at);
  if (Form_) Accept(*Form_);
}

TCompletionPopup& CompletionPopup() {
  if (!gCompletionPopup) gCompletionPopup = std::make_unique<TCompletionPopup>();
  return *gCompletionPopup;
}

TCompletionPopup* CompletionPopupIfMade() { return gCompletionPopup.get(); }

void FreeCompletionPopup() { gCompletionPopup.reset(); }

}  // namespace qlx
