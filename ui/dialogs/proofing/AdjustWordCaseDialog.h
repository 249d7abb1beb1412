// "Add Word To Dictionary": before a word with capitals goes into a user dictionary, the user
// says which capitalisation patterns it has (all three, capitalised and upper case, or upper
// case only), because a dictionary word accepts the patterns its own case allows.
#pragma once

#include "foundation/forms/FormBase.h"

#include <cstdint>
#include <string>

namespace qlx {

class TSpellingCharset;

// The three patterns of a word: lower, capitalised (the first letter, and the one after every
// hyphen, and after every apostrophe in English and the elision languages, in upper case),
// and upper; in UTF-16.
struct TWordCasePatterns {
  String Lower, Capitalised, Upper;
};
TWordCasePatterns WordCasePatterns(const String& word, int32_t language);
// Whether the question is needed: not for one character, a word all in lower case, or a word
// of mixed case (iPhone, McDonald).
bool WordCaseNeedsQuestion(std::string_view word, const TSpellingCharset& charset);

class TAdjustWordCaseFrm final : public TStdDlgForm {
 public:
  TAdjustWordCaseFrm(const String& word, int32_t language);
  // 1 lower, 2 capitalised, 3 upper.
  int Pattern() const;
  const TWordCasePatterns& Patterns() const { return Forms; }

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  TWordCasePatterns Forms;
};

// May change the 8-bit word to the chosen pattern; false when the user cancelled.
bool AskWordCapitalization(std::string& word, int32_t language);

}  // namespace qlx
