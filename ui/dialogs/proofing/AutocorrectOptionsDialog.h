// The AutoCorrect Options dialog: the switches of AutoCorrect, the quote style, and the
// replacement pairs of one language with their exception and ordinal lists. It works on the
// live options; Cancel puts back the language's options and the flags word as they were.
// Its sub-dialogs edit the smart-space character sets and the language's additional rules.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TAutocorrectLangOptions;
class TListBoxControl;

class TAutocorrectOptionsForm : public TStdDlgForm {
 public:
  // The options are kept per primary language; the caption names the language the user
  // works in, which the options' own identifier does not tell.
  TAutocorrectOptionsForm(TAutocorrectLangOptions& options, int32_t language);
  ~TAutocorrectOptionsForm() override;

  TAutocorrectLangOptions& Options() { return Options_; }
  // Sets every control from the flags and the options, then the list buttons.
  void UpdateControls();
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void FillPairList();
  void ControlChange(const std::string& name);
  void PairListClicked();
  void FollowTypedText();
  void AddPair();
  void ReplacePair();
  void DeletePair();
  void LoadPairs();
  void SavePairs();
  void RestoreDefaultPairs();
  void EditExceptionList(const std::string& button);
  // The character map beside an edit: the picked character replaces the edit's selection.
  void InsertPickedCharacter(const std::string& edit);
  String ReplaceText() const;
  String WithText() const;

  TAutocorrectLangOptions& Options_;
  int32_t Language_;
  // The pairs, drawn by the dialog (the value in the With column, superscripts raised).
  std::unique_ptr<TListBoxControl> PairList_;
  bool Ready_ = false;
  bool ListClick_ = false;
  bool WithTyped_ = false;
};

// Runs the dialog on the options of the language; a given word goes into the Replace box.
// True on OK; Cancel leaves the options and the flags word as they were.
bool ShowAutocorrectOptions(int32_t language, const String& word = {});
// Smart Space Management on the options; true on OK.
bool EditSmartSpaceRules(TAutocorrectLangOptions& options);
// One check box per rule of the language's additional rules; OK writes their bits into
// `flags` and leaves the others.
bool EditLangSpecificFlags(const std::string& caption, const std::vector<String>& ruleNames, int32_t& flags);

// An abbreviation after which no sentence starts: longer than one character, ending in "!",
// "." or "?", with no word separator inside but "-" and ".".
bool IsValidAbbreviation(const String& text);
// A supported file extension: not empty and without its leading dot.
bool IsValidFileExtension(const String& text);

}  // namespace qlx
