// The spellcheck dialog of an interactive spelling run: the misspelt word (or doubled
// words), the proposed replacement and the suggestions, and the buttons that change or keep
// the word once or everywhere in the run, or add it (or the replacement) to a user
// dictionary chosen in the dialog. Laid out from its texts' measured sizes; it answers the
// run with leave, replace or stop.
#pragma once

#include "foundation/forms/FormBase.h"
#include "proofing/checking/SpellcheckRun.h"

#include <string>
#include <vector>

namespace qlx {

class TSpellcheckForm final : public TFormEx {
 public:
  explicit TSpellcheckForm(TSpellcheckDialogRequest& request);
  ~TSpellcheckForm() override;

  // 0 leave the word, 1 change it (the request's replacement is set), 3 stop the run.
  int Answer() const { return Answer_; }
  // The hints of the buttons for the two edits' texts.
  void UpdateButtonHints();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void FillDictionaries();
  void ButtonClick(int tag);
  bool EnsureUserDictionary();
  std::string ReplacementInCodePage() const;
  int32_t SelectedDictionary() const;

  TSpellcheckDialogRequest& Request;
  int Answer_ = kDialogStop;
};

// Shows the dialog for one word (installed as the run's dialog at start-up).
int ShowSpellcheckDialog(TSpellcheckDialogRequest& request);

}  // namespace qlx
