// The word-completion list: a small window below (or above) the caret, aligned with the start
// of the typed prefix, that lists the completions of the typed text. It never takes the focus:
// the document window's Enter accepts the highlighted completion, the arrow and page keys move
// the highlight and Esc hides it; a double click accepts as Enter does.
#pragma once

#include "platform/Keys.h"
#include "platform/Window.h"
#include "proofing/completion/CompletionCandidates.h"

#include <memory>

namespace qlx {

class TControlText;
class TDocForm;

class TCompletionPopup final : public platform::TWindow {
 public:
  TCompletionPopup();
  ~TCompletionPopup() override;

  // Shows the candidates for the form's caret; hides the list when there are none.
  void ShowFor(TDocForm& form, TCompletionCandidates candidates);
  void HideList();
  bool Shown() const { return Shown_; }
  const TCompletionCandidates& Candidates() const { return Candidates_; }
  int32_t Highlight() const { return Highlight_; }
  // The highlighted completion; empty while hidden.
  String CurrentCompletion() const;

  // Keys of the document window while the list shows: true when the list took the key.
  bool HandleKey(TDocForm& form, platform::TVirtualKey key);
  // Replaces the typed prefix by the highlighted completion as one step.
  void Accept(TDocForm& form);

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;

 private:
  int32_t ItemHeight() const;
  int32_t VisibleRows() const;
  void ScrollToHighlight();

  std::unique_ptr<TControlText> Text_;
  TCompletionCandidates Candidates_;
  TDocForm* Form_ = nullptr;
  int32_t Highlight_ = 0;
  int32_t TopRow_ = 0;
  bool Shown_ = false;
  bool Above_ = false;
};

// The program's one list, made on first use; nullptr until then.
TCompletionPopup& CompletionPopup();
TCompletionPopup* CompletionPopupIfMade();
void FreeCompletionPopup();

}  // namespace qlx
