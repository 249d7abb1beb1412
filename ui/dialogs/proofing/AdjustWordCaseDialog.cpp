/*
 * Settles in which capitalisation a word enters a user dictionary, by asking the user when the
 * word's own case leaves it open. The entry function filters out words that need no question, then
 * builds the modal form from the word converted to UTF-16. The form derives the three spellings
 * once, shows them beside the radio buttons and keeps them. After OK the caller reads the chosen
 * pattern number and the stored spellings from the same form, and converts one back to the 8-bit
 * word.
 */
#include "ui/dialogs/proofing/AdjustWordCaseDialog.h"

#include "foundation/units/Scaling.h"
#include "platform/CharClass.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "proofing/spelling/Spellchecker.h"
#include "proofing/words/WordCase.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// The pattern labels start empty and the controls have no positions: the constructor fills in the
// texts, and Arrange then replaces the client size given here.
platform::TFormSpec AdjustWordCaseSpec() {
  platform::TFormSpec spec;
  spec.Name = "AdjustWordCaseFrm";
  spec.Caption = "Add Word To Dictionary";
  spec.HelpContext = 228000;  // the page on spellchecking
  spec.ClientSize = {420, 300};
  platform::TControlSpec intro = platform::FormControl(
      "A", TControlKind::Label,
      "You are about to add a word containing capital letters to the current user dictionary. It is important to add "
      "this word with proper capitalization. Otherwise, Quillora might not be able to detect wrongly capitalized forms "
      "of this word nor suggest proper replacements in the future. Please select one of the following options, then "
      "click OK:",
      {});
  intro.WordWrap = true;
  // The list copies the introduction, so its word wrap has to be set before this point.
  spec.Controls = {
      intro,
      platform::FormControl("RadBtn1", TControlKind::RadioButton,
                            "This word can be written\nentirely in &lower case, and three\ncapitalization patterns are\npossible for this word:", {}),
      platform::FormControl("L1", TControlKind::Label, "", {}),
      platform::FormControl("RadBtn2", TControlKind::RadioButton,
                            "The &first letter of this word is\nalways in upper case, and only\ntwo capitalization patterns are\npossible for this word:", {}),
      platform::FormControl("L2", TControlKind::Label, "", {}),
      platform::FormControl("RadBtn3", TControlKind::RadioButton, "This word is always written\nentirely in &upper case:", {}),
      platform::FormControl("L3", TControlKind::Label, "", {}),
  };
  return spec;
}

// The low ten bits of a language identifier are the primary language, and 9 is English, so 0x409
// (US) and 0x809 (UK) both match.
bool CapitalisesAfterApostrophe(int32_t language) { return (language & 0x3FF) == 9 || IsElisionLanguage(language); }

}  // namespace

TWordCasePatterns WordCasePatterns(const String& word, int32_t language) {
  TWordCasePatterns forms;
  forms.Upper = platform::ToUpper(word);
  forms.Lower = platform::ToLower(word);
  forms.Capitalised.reserve(forms.Lower.size());
  bool raiseNext = true;
  // Walking the lower-case form drops capitals the word came with: JEAN-PAUL becomes jean-paul,
  // then Jean-Paul.
  for (const char16_t c : forms.Lower) {
    const String upper = platform::ToUpper(StringView(&c, 1));
    // A character whose capital is longer (German sharp s) stays as it is.
    if (raiseNext && platform::IsCharAlphaNumeric(c) && upper.size() == 1) {
      forms.Capitalised += upper[0];
      raiseNext = false;
    } else {
      forms.Capitalised += c;
      // A letter or digit that can't be raised still uses up the pending capital, so the letter
      // after a leading sharp s stays small. Other characters, such as an opening quote, leave it
      // pending.
      if (platform::IsCharAlphaNumeric(c)) raiseNext = false;
    }
    const bool apostrophe = c == u'\'' || c == u'\u2019';
    if (c == u'-' || (apostrophe && CapitalisesAfterApostrophe(language))) raiseNext = true;
  }
  return forms;
}

bool WordCaseNeedsQuestion(std::string_view word, const TSpellingCharset& charset) {
  if (charset.CharCount(word) <= 1) return false;
  if (charset.Lower(word) == word) return false;
  return !HasMixedCasePart(word, charset);
}

TAdjustWordCaseFrm::TAdjustWordCaseFrm(const String& word, int32_t language) : TStdDlgForm(AdjustWordCaseSpec()) {
  Forms = WordCasePatterns(word, language);
  platform::TForm& f = Form();
  const std::string upper = platform::Utf16ToUtf8(Forms.Upper), capitalised = platform::Utf16ToUtf8(Forms.Capitalised),
                    lower = platform::Utf16ToUtf8(Forms.Lower);
  f.SetText("L3", upper);
  f.SetText("L2", capitalised + "\n" + upper);
  f.SetText("L1", lower + "\n" + capitalised + "\n" + upper);
  // A word equal to its upper-case form, such as NATO, starts on the third choice; Paris starts on
  // the second.
  f.SetValue(word == Forms.Upper ? "RadBtn3" : "RadBtn2", 1);
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "RadBtn1" || name[0] == 'L') {
      // Selects the label's radio button first, so that Confirm closes the dialog with that
      // pattern chosen.
      ControlClick(name);
      Confirm();
    }
  };
  // Comes after the texts are set, because the layout measures the labels.
  Arrange();
}

void TAdjustWordCaseFrm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t radioWidth = layout.WidestOf({"RadBtn1", "RadBtn2", "RadBtn3"});
  const int32_t patternWidth = std::max(layout.WidestOf({"L1", "L2", "L3"}), ScaleDesignPixels(120));
  // This is the content width without margins; the 3 * gap is the space between the radio and
  // pattern columns and must match the label offset below.
  const int32_t width = std::max(radioWidth + 3 * gap + patternWidth, ScaleDesignPixels(360));
  // The introduction wraps at the dialog's width; its height follows from that width.
  int32_t y = layout.Place("A", m, m, width, f.PreferredHeightForWidth("A", width)).Bottom + 2 * gap;
  for (const auto& [radio, label] : {std::pair{"RadBtn1", "L1"}, {"RadBtn2", "L2"}, {"RadBtn3", "L3"}}) {
    const int32_t rowHeight = std::max(layout.Height(radio), layout.Height(label));
    layout.Place(radio, m, y, radioWidth);
    layout.Place(label, m + radioWidth + 3 * gap, y, patternWidth);
    y += rowHeight + 2 * gap;
  }
  // The last row has already added 2 * gap to y, which separates it from the buttons.
  f.SetClientSize({width + 2 * m, y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Capitalised is also the answer when no button is checked.
int TAdjustWordCaseFrm::Pattern() const {
  if (Form().Value("RadBtn1") == 1) return 1;
  return Form().Value("RadBtn3") == 1 ? 3 : 2;
}

void TAdjustWordCaseFrm::ControlClick(const std::string& name) {
  // The digit ties a label to its button, L2 to RadBtn2, so the control names in the form's
  // specification must keep this pairing.
  if (name.size() == 2 && name[0] == 'L') {
    const std::string radio = std::string("RadBtn") + name[1];
    Form().SetValue(radio, 1);
    Form().FocusControl(radio);
  }
}

// True without a dialog means the word can be added as it stands; on cancel it is left unchanged.
bool AskWordCapitalization(std::string& word, int32_t language) {
  const TSpellingCharset& charset = TSpellingCharset::ForLanguage(uint16_t(language));
  if (!WordCaseNeedsQuestion(word, charset)) return true;
  TAdjustWordCaseFrm form(charset.ToWide(word), language);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  const TWordCasePatterns& forms = form.Patterns();
  const int pattern = form.Pattern();
  word = charset.ToAnsi(pattern == 1 ? forms.Lower : pattern == 3 ? forms.Upper : forms.Capitalised);
  return true;
}

}  // namespace qlx
