// The word-completion list: a small window below (or above) the caret, aligned with the start
// of the typed prefix, that lists the completions of the typed text. It never takes the focus:
// the document window's Enter accepts the highlighted completion, the arrow and page keys move
// the highlight and Esc hides it; a double click accepts as Enter does.
#pragma once

#include "proofing/completion/CompletionCandidates.h"
#include "ui/document/popups/TypingListPopup.h"

#include <memory>

namespace qlx {

class TDocForm;

class TCompletionPopup final : public TTypingListPopup {
 public:
  TCompletionPopup();
  ~TCompletionPopup() override;

  // Shows the candidates for the form's caret; hides the list when there are none.
  void ShowFor(TDocForm& form, TCompletionCandidates candidates);
  const TCompletionCandidates& Candidates() const { return Candidates_; }
  // The highlighted completion; empty while hidden.
  String CurrentCompletion() const;
  // Replaces the typed prefix by the highlighted completion as one step.
  void Accept(TDocForm& form) override;

 protected:
  int32_t Count() const override { return static_cast<int32_t>(Candidates_.Candidates.size()); }
  int32_t ItemHeight() const override;
  void DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool highlighted) override;
  void Forget() override { Candidates_ = {}; }

 private:
  TCompletionCandidates Candidates_;
  bool Above_ = false;
};

// The program's one list, made on first use; nullptr until then.
TCompletionPopup& CompletionPopup();
TCompletionPopup* CompletionPopupIfMade();
void FreeCompletionPopup();

}  // namespace qlx
