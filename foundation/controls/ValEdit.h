// Validated numeric edits without a toolkit: TValEdit holds a fixed-point value (hundredths by
// default), shows it with the locale's decimal separator and a unit suffix, reads typed text
// back, and warns about unreadable or out-of-range entries when its dialog is confirmed.
// TUpDownEdit adds stepping by keys and spin buttons. A form control mirrors Text().
#pragma once

#include "foundation/units/MeasurementUnits.h"
#include "foundation/text/NumberStyles.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qlx {


// The typed decimal number as the digits of a fixed-point integer with `digits` implied
// decimals: 12,5 gives 1250 with two. Extra decimals are cut, not rounded. Empty when the
// text holds no digit; any other stray character survives, so the result then fails to read.
std::string DecimalTextToFixed(std::string_view text, int32_t digits, char16_t decimalSeparator);
// A whole decimal integer with an optional sign and nothing else; nullopt otherwise.
std::optional<int32_t> ReadDecimalInteger(std::string_view text);
// True when the text is "Auto" in any case (dialogs accept it for automatic values).
bool IsAutoText(std::string_view text);

class TValEdit {
 public:
  TValEdit();
  virtual ~TValEdit() = default;

  int32_t Min = 0;
  int32_t Max = 100;
  bool CheckRange = true;
  // While false, text changes are not read back into the value.
  bool TrackChanges = true;
  int32_t NumberStyle = NumberStyle::Decimal;
  // Reads a text the standard rules cannot (for instance "Auto"); false leaves it to them.
  std::function<bool(const std::string& text, int32_t& value)> OnParseText;
  std::function<void()> OnValChange;
  // Moves the focus to the edit (the warning points at the culprit).
  std::function<void()> OnFocus;
  // The edit rewrote its own text (not what the user typed): the control should show Text().
  std::function<void()> OnTextRewrite;

  int32_t Value() const { return FValue; }
  void SetValue(int32_t n);
  bool Blank() const { return FBlank; }
  void SetBlank(bool blank);
  int32_t SepDigits() const { return FSepDigits; }
  void SetSepDigits(int32_t digits);
  const std::string& TailString() const { return FTailString; }
  void SetTailString(const std::string& tail);
  void UseMeasurementUnitTail();
  char16_t DecimalSeparator() const { return FDecimalSeparator; }
  void SetDecimalSeparator(char16_t separator);

  int32_t GetValueTwips() const;
  void SetValueTwips(int32_t twips);

  const std::string& Text() const { return FText; }
  // What the user typed (or the form control now shows): read back while TrackChanges.
  void SetText(const std::string& text);

  std::string FormatValue(int32_t n) const;
  // The value the text stands for as decimal digits; empty when it cannot be read.
  std::string TextToValueText() const;
  bool IsValid() const;
  bool Validate();
  bool ValidateAndFocus();
  void ShowInvalidValue();

 protected:
  void RewriteText();
  void SetShownText(const std::string& text);
  void TakeValueFromText();
  std::optional<int32_t> ReadText() const;

 private:
  int32_t FValue = 0;
  bool FBlank = false;
  int32_t FSepDigits = 2;
  std::string FTailString;
  std::string FTrimmedTail;
  char16_t FDecimalSeparator;
  std::string FText;
};

class TUpDownEdit : public TValEdit {
 public:
  // In value units; Up and Down and the spin buttons step by it.
  int32_t Increment = 10;
  std::function<void()> OnStep;

  // PageUp and PageDown step one whole unit, Up and Down one increment; false for keys the
  // edit keeps.
  bool KeyDown(uint16_t virtualKey);
  void SpinUp() { Step(Increment); }
  void SpinDown() { Step(-Increment); }
  // Snaps the value to a multiple of |delta| (the remainder taken toward zero), adds delta
  // and clamps to Min..Max; a leading "+" the user typed stays.
  void Step(int32_t delta);
  // Where the spin buttons sit: right of the edit, one pixel apart, as tall as the edit.
  static TRect SpinBounds(const TRect& editBounds, int32_t spinWidth);
};

}  // namespace qlx
