/*
 * Shows the completions for the prefix typed before the caret and replaces that prefix with the
 * chosen one. ShowFor takes over the candidates, places the list below or above the caret's line
 * and sets the highlight; Accept writes the highlighted text into the document. Both take the
 * prefix's position from Candidates_, so it must still describe the document's text when a
 * completion is accepted.
 */
#include "ui/document/popups/CompletionPopup.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "ui/document/window/DocForm.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kCompletionListSound = 2190;
constexpr TColor kCompletionText = 0x000000;
constexpr TColor kCompletionHighlightBack = 0xD77800, kCompletionHighlightText = 0xFFFFFF;

std::unique_ptr<TCompletionPopup> gCompletionPopup;

}  // namespace

TCompletionPopup::TCompletionPopup() = default;

TCompletionPopup::~TCompletionPopup() = default;

int32_t TCompletionPopup::ItemHeight() const { return Text().Height() + 2; }

String TCompletionPopup::CurrentCompletion() const {
  // A hidden list or a highlight out of range gives an empty string, which ShowFor and Accept take
  // as no choice.
  if (!Shown() || Highlight_ < 0 || Highlight_ >= Count()) return {};
  return Candidates_.Candidates[static_cast<std::size_t>(Highlight_)];
}

void TCompletionPopup::ShowFor(TDocForm& form, TCompletionCandidates candidates) {
  if (candidates.Empty()) {
    HideList();
    return;
  }
  // Read before the new candidates move in, so that the same word can stay highlighted.
  const String current = CurrentCompletion();
  const bool wasShown = Shown();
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
  const TRect work = TypingPopupWorkAreaAt(caretBottom);
  int32_t widest = 0;
  for (const String& c : Candidates_.Candidates) widest = std::max(widest, Text().Width(c));
  const int32_t rows = VisibleRows();
  const bool scrolls = rows < Count();
  const int32_t width = widest + 4 * ItemMargin() + (scrolls ? ScaleDesignPixels(6) : 0);
  const int32_t height = rows * ItemHeight() + 2 * ItemMargin();
  int32_t top = caretBottom.Y;
  // A caret bottom of 1000 and a height of 120 reach 1120; if the work area ends at 1080, the list
  // goes above the line.
  Above_ = top + height > work.Bottom;
  if (Above_) {
    top = caretTop.Y - height;
    // The best candidate stays next to the caret.
    std::reverse(Candidates_.Candidates.begin(), Candidates_.Candidates.end());
    // Weights match the candidates by index, so both are reversed together.
    std::reverse(Candidates_.Weights.begin(), Candidates_.Weights.end());
  }
  // Searched after the reversal, so the index fits the final order.
  const auto found = std::find(Candidates_.Candidates.begin(), Candidates_.Candidates.end(), current);
  if (!current.empty() && found != Candidates_.Candidates.end())
    Highlight_ = static_cast<int32_t>(found - Candidates_.Candidates.begin());
  else
    Highlight_ = Above_ ? Count() - 1 : 0;
  // The list's text stands under the typed prefix.
  const int32_t prefixWidth = caret.X - prefix.X;
  // With the caret at 300, a prefix 40 wide and an item margin of 2, left is 256; DrawItem's inset
  // of 4 then puts the text at 260, under the prefix's start.
  int32_t left = std::min(caretTop.X - prefixWidth - ItemMargin() - 2, work.Right - width);
  const TRect old = Bounds();
  // On the same line the list may move left but not right, which keeps it steady during typing.
  if (wasShown && old.Top == top && old.Left <= left) left = old.Left;
  TopRow_ = 0;
  // Sounds when the list appears, not when it is refreshed.
  if (!wasShown) PlaySoundEvent(kCompletionListSound);
  ShowWithBounds(form, {left, top, left + width, top + height});
}

void TCompletionPopup::Accept(TDocForm& form) {
  const String completion = CurrentCompletion();
  // Copied, like the completion, before HideList, because CurrentCompletion is empty once the list
  // is hidden.
  const TCompletionCandidates taken = Candidates_;
  HideList();
  if (completion.empty()) return;
  TDoc& doc = form.Document();
  TReplaceTextArgs args;
  args.Start = TDocPos{taken.Prefix.Par, taken.Prefix.Offset};
  args.End = TDocPos{taken.Prefix.Par, taken.Prefix.Offset + taken.Prefix.Length};
  args.Text = completion;
  PerformOperation(doc, OpCode::ReplaceTextRange, args);
  // A prefix of 4 at offset 10 replaced by a word of 8 puts the caret at 18, just after the word.
  doc.Caret = TDocPos{taken.Prefix.Par, taken.Prefix.Offset + static_cast<int32_t>(completion.size())};
  if (taken.Checker) NoteChosenCompletion(*taken.Checker, completion);
  form.AfterEdit();
}

void TCompletionPopup::DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool highlighted) {
  // Other rows are not filled and keep the window's background.
  if (highlighted) canvas.FillRect(rect, kCompletionHighlightBack);
  Text().Draw(canvas, 2 * ItemMargin(), rect.Top + 1, Candidates_.Candidates[static_cast<std::size_t>(index)],
              highlighted ? kCompletionHighlightText : kCompletionText);
}

TCompletionPopup& CompletionPopup() {
  if (!gCompletionPopup) gCompletionPopup = std::make_unique<TCompletionPopup>();
  return *gCompletionPopup;
}

// Null until CompletionPopup is first called and again after FreeCompletionPopup.
TCompletionPopup* CompletionPopupIfMade() { return gCompletionPopup.get(); }

void FreeCompletionPopup() { gCompletionPopup.reset(); }

}  // namespace qlx
