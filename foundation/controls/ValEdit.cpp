/*
 * Keeps a fixed-point integer and its displayed text in step, in both directions. SetValue and the
 * format setters lead from FValue through FormatValue and SetShownText to FText, and OnTextRewrite
 * tells the control to follow. Typed text goes the other way: SetText stores it, TextToValueText
 * turns it into plain digits, and ReadText makes those an int32_t for FValue. While FBlank is set,
 * RewriteText leaves the text alone. The up-down edit builds its steps on SetValue, with
 * TrackChanges off during the rewrite.
 */
#include "foundation/controls/ValEdit.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/NumberTexts.h"
#include "platform/Keys.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace qlx {
namespace {

// Asterisk, dagger, double dagger, section sign: the note marks, repeated for higher numbers.
const char* const kFootnoteSymbols[4] = {"*", "\xE2\x80\xA0", "\xE2\x80\xA1", "\xC2\xA7"};

std::string SeparatorText(char16_t separator) {
  return std::string(platform::Utf16ToUtf8(StringView(&separator, 1)));
}

std::string AsciiUpper(std::string text) {
  // The cast matters: std::toupper is undefined for negative values, which UTF-8 bytes have where
  // char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The symbol changes with each number and gains a repetition after every four: 6 gives (6 - 1) % 4
// = 1, the dagger, written twice because (6 - 1) / 4 = 1. Numbers below 1 give an empty text.
std::string FootnoteSymbolText(int32_t n) {
  if (n <= 0) return {};
  std::string text;
  for (int32_t i = 0; i <= (n - 1) / 4; ++i) text += kFootnoteSymbols[(n - 1) % 4];
  return text;
}

// A run of one repeated footnote symbol: the symbol's place plus four per repetition.
std::string FootnoteSymbolValueText(const std::string& text) {
  for (int p = 0; p < 4; ++p) {
    std::string_view symbol = kFootnoteSymbols[p];
    // The symbols take one to three bytes in UTF-8, so a length that is no multiple of this
    // symbol's rules it out before comparing.
    if (text.empty() || text.size() % symbol.size() != 0) continue;
    size_t count = text.size() / symbol.size();
    bool all = true;
    for (size_t i = 0; i < count && all; ++i) all = text.compare(i * symbol.size(), symbol.size(), symbol) == 0;
    if (all && count <= 100000) return std::to_string(p + 1 + 4 * static_cast<int64_t>(count - 1));
  }
  return {};
}

// A run of one repeated letter: A 1, Z 26, AA 27.
std::string LetterValueText(const std::string& upper) {
  if (upper.empty() || upper[0] < 'A' || upper[0] > 'Z') return {};
  for (char c : upper)
    if (c != upper[0]) return {};
  if (upper.size() > 10000) return {};
  // BB gives 2 + 26 * 1 = 28.
  return std::to_string((upper[0] - 64) + 26 * static_cast<int64_t>(upper.size() - 1));
}

}  // namespace

std::string DecimalTextToFixed(std::string_view text, int32_t digits, char16_t decimalSeparator) {
  if (text.find_first_of("0123456789") == std::string_view::npos) return {};
  std::string result(text);
  if (digits <= 0) return result;
  // The locale's separator first; a comma or a point also serve for a user used to the other.
  std::string separator = SeparatorText(decimalSeparator);
  size_t at = result.find(separator);
  if (at == std::string::npos) {
    separator = ",";
    at = result.find(separator);
  }
  if (at == std::string::npos) {
    separator = ".";
    at = result.find(separator);
  }
  // Without a separator the number is whole, so 12 with two digits becomes 1200.
  if (at == std::string::npos) return result + std::string(static_cast<size_t>(digits), '0');
  // A missing whole part becomes 0: ".5" turns into "0.5" and, with two digits, into "050", which
  // reads as 50.
  if (at == 0 || (at == 1 && result[0] == '-')) {
    result.insert(at, "0");
    ++at;
  }
  std::string decimals = result.substr(at + separator.size());
  decimals.resize(static_cast<size_t>(digits), '0');  // cut, or pad with zeros
  return result.substr(0, at) + decimals;
}

std::optional<int32_t> ReadDecimalInteger(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Checked at each digit so that a long run cannot overflow the int64_t. One more than
    // INT32_MAX may pass here, because with a minus it is INT32_MIN; the check after the loop
    // refuses it without one.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool IsAutoText(std::string_view text) { return AsciiUpper(std::string(text)) == "AUTO"; }

// A new edit shows its value, as one loaded with its dialog does.
TValEdit::TValEdit() : FDecimalSeparator(platform::DecimalSeparator()) { RewriteText(); }

// A value outside Min..Max is dropped silently while CheckRange is on, leaving value, text and
// blank state as they were.
void TValEdit::SetValue(int32_t n) {
  if (CheckRange && (n < Min || n > Max)) return;
  if (!FBlank) {
    // Compares with what the text reads as, not with FValue, so an unreadable text is rewritten
    // even when the value itself has not changed.
    std::optional<int32_t> shown = ReadText();
    if (shown && *shown == n) return;
  }
  FValue = n;
  FBlank = false;
  RewriteText();
  if (OnValChange) OnValChange();
}

// Blanking empties only the text. FValue stays, and SetBlank(false) shows it again.
void TValEdit::SetBlank(bool blank) {
  FBlank = blank;
  if (blank)
    SetShownText({});
  else
    RewriteText();
}

// Moves the implied decimal point without rescaling FValue: 1250 shows as 12.5 with two digits and
// as 125 with one.
void TValEdit::SetSepDigits(int32_t digits) {
  FSepDigits = digits;
  RewriteText();
}

void TValEdit::SetTailString(const std::string& tail) {
  FTailString = tail;
  // Reading searches for the tail without its outer blanks, so with the tail " cm" a typed "5cm"
  // is understood too.
  FTrimmedTail = Trimmed(tail);
  RewriteText();
}

void TValEdit::UseMeasurementUnitTail() { SetTailString(GetUnitSuffix()); }

void TValEdit::SetDecimalSeparator(char16_t separator) {
  FDecimalSeparator = separator;
  RewriteText();
}

int32_t TValEdit::GetValueTwips() const { return UnitHundredthsToTwips(FValue); }

void TValEdit::SetValueTwips(int32_t twips) { SetValue(TwipsToUnitHundredths(twips)); }

void TValEdit::SetText(const std::string& text) {
  // Assigned directly rather than through SetShownText, so the control's own text is not sent back
  // to it by OnTextRewrite.
  FText = text;
  if (!TrackChanges) return;
  TakeValueFromText();
  if (OnValChange) OnValChange();
}

void TValEdit::RewriteText() {
  if (!FBlank) SetShownText(FormatValue(FValue));
}

void TValEdit::SetShownText(const std::string& text) {
  FText = text;
  if (OnTextRewrite) OnTextRewrite();
}

// An unreadable text still ends the blank state but leaves FValue at the last number that could be
// read. Range is not checked here; IsValid does that.
void TValEdit::TakeValueFromText() {
  FBlank = false;
  if (std::optional<int32_t> read = ReadText()) FValue = *read;
}

std::optional<int32_t> TValEdit::ReadText() const {
  std::string digits = TextToValueText();
  if (digits.empty()) return std::nullopt;
  return ReadDecimalInteger(digits);
}

// Only the plain decimal form at the end uses the implied decimals and the tail. Changing
// NumberStyle does not rewrite the text by itself; the new style appears with the next rewrite.
std::string TValEdit::FormatValue(int32_t n) const {
  switch (NumberStyle) {
    case NumberStyle::UpperRoman: return IntToRoman(n);
    case NumberStyle::LowerRoman: return AsciiLower(IntToRoman(n));
    case NumberStyle::UpperLetter: return NumberToLetters(n);
    case NumberStyle::LowerLetter: return AsciiLower(NumberToLetters(n));
    case NumberStyle::FootnoteSymbols: return FootnoteSymbolText(n);
    case NumberStyle::DecimalLeadingZero: {
      std::string digits = std::to_string(n < 0 ? -static_cast<int64_t>(n) : n);
      if (digits.size() < 2) digits.insert(0, "0");
      return (n < 0 ? "-" : "") + digits;
    }
    default: break;
  }
  // Widened before negating, as INT32_MIN has no positive counterpart in 32 bits.
  std::string digits = std::to_string(n < 0 ? -static_cast<int64_t>(n) : static_cast<int64_t>(n));
  if (FSepDigits > 0) {
    auto sep = static_cast<size_t>(FSepDigits);
    // Zeros in front guarantee at least one whole digit: 5 with two decimals becomes "005" and
    // then 0.05. Trailing zeros of the decimals are dropped below, so 1200 shows as 12.
    if (digits.size() <= sep) digits.insert(0, sep + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - sep);
    std::string decimals = digits.substr(digits.size() - sep);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    digits = decimals.empty() ? whole : whole + SeparatorText(FDecimalSeparator) + decimals;
  }
  return (n < 0 ? "-" : "") + digits + FTailString;
}

std::string TValEdit::TextToValueText() const {
  switch (NumberStyle) {
    case NumberStyle::FootnoteSymbols: return FootnoteSymbolValueText(FText);
    case NumberStyle::UpperRoman:
    case NumberStyle::LowerRoman: {
      std::string upper = AsciiUpper(FText);
      int32_t value = upper.empty() ? -1 : RomanToInt(upper, -1);
      return value > 0 ? std::to_string(value) : std::string();
    }
    case NumberStyle::UpperLetter:
    case NumberStyle::LowerLetter: return LetterValueText(AsciiUpper(FText));
    default: break;
  }
  std::string text = FText;
  if (!FTrimmedTail.empty()) {
    size_t at = text.find(FTrimmedTail);
    // Cuts from the first occurrence of the tail to the end of the text, including whatever
    // follows the tail.
    if (at != std::string::npos) text.erase(at);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  int32_t parsed = 0;
  // The handler sees the text without its tail, and its number is taken as the finished
  // fixed-point value, with no scaling by FSepDigits.
  if (OnParseText && OnParseText(text, parsed)) return std::to_string(parsed);
  return DecimalTextToFixed(text, FSepDigits, FDecimalSeparator);
}

bool TValEdit::IsValid() const {
  std::optional<int32_t> read = ReadText();
  if (!read) return false;
  return !CheckRange || (*read >= Min && *read <= Max);
}

// Refuses a blank edit, whereas ValidateAndFocus accepts one.
bool TValEdit::Validate() {
  if (FBlank || !IsValid()) {
    ShowInvalidValue();
    return false;
  }
  return true;
}

bool TValEdit::ValidateAndFocus() {
  if (FBlank || IsValid()) return true;
  ShowInvalidValue();
  return false;
}

void TValEdit::ShowInvalidValue() {
  if (OnFocus) OnFocus();
  if (!ReadText()) {
    ShowWarning("The specified number is invalid.");
    return;
  }
  // The bounds are formatted like the value, so the default 0..100 with two decimals reads as
  // between 0 and 1, followed by any tail.
  if (CheckRange)
    ShowWarning("The number must be between " + FormatValue(Min) + " and " + FormatValue(Max) + ".");
}

bool TUpDownEdit::KeyDown(uint16_t virtualKey) {
  int32_t whole = 1;
  // Ten to the power of the decimals, 100 for two. Nine rounds are the limit because 10^10 does
  // not fit an int32_t.
  for (int32_t i = 0; i < SepDigits() && i < 9; ++i) whole *= 10;
  switch (virtualKey) {
    case platform::Vk::Prior: Step(whole); return true;
    case platform::Vk::Next: Step(-whole); return true;
    case platform::Vk::Up: Step(Increment); return true;
    case platform::Vk::Down: Step(-Increment); return true;
    default: return false;
  }
}

void TUpDownEdit::Step(int32_t delta) {
  if (delta == 0) return;  // no multiple of zero to snap to
  int64_t size = delta < 0 ? -static_cast<int64_t>(delta) : delta;
  // From 25, a delta of 10 gives 25 - 5 + 10 = 30 and a delta of -10 gives 25 - 5 - 10 = 10. The
  // 64-bit sum cannot overflow before it is clamped.
  int64_t value = static_cast<int64_t>(Value()) - Value() % size + delta;
  if (value > Max) value = Max;
  if (value < Min) value = Min;
  bool hadPlus = !Text().empty() && Text()[0] == '+';
  bool tracking = TrackChanges;
  // A control that answers OnTextRewrite by calling SetText would otherwise have the half-finished
  // text read back as a value. The former setting returns before OnStep runs.
  TrackChanges = false;
  SetValue(static_cast<int32_t>(value));
  if (hadPlus && (Text().empty() || Text()[0] != '+')) SetShownText("+" + Text());
  TrackChanges = tracking;
  if (OnStep) OnStep();
}

}  // namespace qlx

namespace qlx {

TRect TUpDownEdit::SpinBounds(const TRect& editBounds, int32_t spinWidth) {
  int32_t left = editBounds.Right + 1;
  return {left, editBounds.Top, left + spinWidth, editBounds.Bottom};
}

}  // namespace qlx
