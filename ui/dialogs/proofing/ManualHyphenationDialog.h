// "Manual Hyphenation": one word at a line end in large letters, the breaks the patterns
// suggest as red lines, the parts a break may not leave greyed; the user clicks where the
// optional hyphen goes, keeps the word whole, or first edits the language's custom patterns.
#pragma once

#include "foundation/controls/RichTextFonts.h"
#include "foundation/forms/FormBase.h"
#include "platform/Window.h"

#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace qlx {

// The word control: character boundaries as x offsets, the suggested points, and the chosen
// break (characters before it, -1 for none).
class THyphenationBox final : public platform::TWindow, public platform::ICustomControl {
 public:
  THyphenationBox();
  void SetWord(const String& word, const std::vector<int32_t>& suggested, int32_t leftLimit, int32_t rightLimit);
  void SetSuggestedPoints(const std::vector<int32_t>& suggested);
  // Clamped into the allowed zone unless -1.
  void SelectBreak(int32_t position);
  int32_t Selected() const { return Selected_; }
  // The boundary nearest to an x offset of the control, as a click chooses it.
  int32_t BreakAtX(int32_t x) const;
  TSize NeededSize();
  const std::vector<int32_t>& CharPositions() const { return Positions; }
  const std::vector<int32_t>& SuggestedPoints() const { return Suggested; }
  int32_t LeftLimit() const { return LeftLimit_; }
  int32_t RightLimit() const { return RightLimit_; }
  std::function<void()> OnSelect;

  int32_t ControlValue() const override { return Selected_; }
  void SetControlValue(int32_t value) override { SelectBreak(value); }
  std::string ControlText() const override;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;

 private:
  TRichTextFonts Fonts;
  String Word;
  std::vector<int32_t> Positions;
  std::vector<int32_t> Suggested;
  int32_t LeftLimit_ = 0;   // a break leaves more than this many characters before it
  int32_t RightLimit_ = 0;  // and at least this many after it
  int32_t Selected_ = INT_MIN;
};

class TManualHyphForm : public TFormEx {
 public:
  TManualHyphForm(const String& word, int32_t language, const std::vector<int32_t>& suggested, int32_t rightLimit,
                  int32_t leftLimit);
  ~TManualHyphForm() override;
  THyphenationBox& Box() { return *Box_; }

  static constexpr int kHyphenateResult = 6;
  static constexpr int kDontHyphenateResult = 7;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange(bool hasSuggestions);
  void SelectInitialBreak(const std::vector<int32_t>& suggested);
  void SelectionChanged();
  void Customize();

  String Word;
  int32_t Language;
  std::unique_ptr<THyphenationBox> Box_;
};

// True when the user chose: the break for "Hyphenate", -1 for "Don't Hyphenate".
bool ExecuteManualHyphenationDialog(const String& word, int32_t language, const std::vector<int32_t>& suggested,
                                    int32_t& position, int32_t rightLimit, int32_t leftLimit);

// Makes the dialog the one the manual hyphenation run asks.
void InstallManualHyphenationDialog();

}  // namespace qlx
