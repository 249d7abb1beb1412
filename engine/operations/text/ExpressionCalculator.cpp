/*
 * Evaluates arithmetic written in document text and types the result into the document or hands it
 * to the clipboard writer. CalculateExpression gathers the selected text by paragraph, evaluates
 * each part and adds the values; with nothing selected it can offer to find an expression near the
 * caret. The evaluator works by recursive splitting: a span is cut at its loosest top-level
 * operators, and the pieces are evaluated the same way down to single numbers. One TCalcContext
 * runs through all parts of a calculation, gathering the currencies and the two-decimal style that
 * decide how the result is formatted. Errors carry text offsets, which are turned back into a
 * document position.
 */
#include "engine/operations/text/ExpressionCalculator.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/Typing.h"
#include "foundation/forms/MessageDialogs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qlx {

namespace {

constexpr uint8_t kUndoCalculateExpression = 34;
constexpr uint8_t kDetectQuestion = 28;  // the optional question's number
constexpr std::size_t kQuotedNumberLength = 64;
constexpr int32_t kDetectionWindow = 32;
constexpr char kMiddleDot = static_cast<char>(0xB7);

// Currency words in the order of their indexes, lower case, Windows-1252.
const std::array<std::string_view, 10> kCurrencyWords = {"dollars", "dollar", "euros", "euro", "usd", "eur",
                                                        "$",       "\x80",   "\xA3",  "\xA5"};

THook<TCalcClipboardWriter> gClipboardWriter{"calculator: the result on the clipboard", THookFiller::Program};

// Thrown anywhere in the evaluator and caught in TryEvaluateExpression, so no partial value needs
// unwinding by hand. Offset counts from the start of the evaluated text; Length 0 marks a spot
// where something is absent, so there is nothing to highlight.
struct TCalcError {
  std::string Message;
  int32_t Offset = 0;
  int32_t Length = 0;
};

bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0xC0 up count as letters without asking isalpha. The cast to unsigned keeps negative
// char values away from isalpha, for which they are undefined.
bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u < 0x80 && std::isalpha(u)) || u >= 0xC0;
}
bool IsMultiplicative(char c) { return c == '*' || c == '/' || c == ':' || c == kMiddleDot; }

// The evaluator over one expression; offsets are relative to the whole text.
class TEvaluator {
 public:
  // Holds a view and a reference, so both the text and the context must outlive the evaluator.
  TEvaluator(std::string_view text, TCalcContext& context) : Text(text), Context(context) {}

  // Addition is split off before multiplication, so it is applied last: "2+3*4" becomes the terms
  // "2" and "3*4", giving 14. The two flags come back true only from a span that is a single
  // factor; sums and products leave them false.
  long double Evaluate(int32_t from, int32_t to, bool& empty, bool& percent) {
    empty = false;
    percent = false;
    while (from < to && Text[static_cast<std::size_t>(from)] == ' ') ++from;
    while (to > from && Text[static_cast<std::size_t>(to - 1)] == ' ') --to;
    // Reached for an absent operand too: in "2+" the second term is the empty span at offset 2,
    // and "()" has an empty inside.
    if (from >= to) throw TCalcError{"expression expected", from, 0};
    if (auto additive = AdditiveSplits(from, to); !additive.empty()) return EvaluateSum(from, to, additive);
    if (auto multiplicative = MultiplicativeSplits(from, to); !multiplicative.empty())
      return EvaluateProduct(from, to, multiplicative);
    return EvaluateFactor(from, to, empty, percent);
  }

 private:
  char At(int32_t i) const { return Text[static_cast<std::size_t>(i)]; }

  // Positions of the top-level "+" and "-" that split the span (a leading sign at index 0 of
  // the result, marked by its position being the first non-space character).
  std::vector<int32_t> AdditiveSplits(int32_t from, int32_t to) const {
    std::vector<int32_t> splits;
    int depth = 0;
    for (int32_t i = from; i < to; ++i) {
      const char c = At(i);
      if (c == '(') ++depth;
      if (c == ')') --depth;
      // Operators inside brackets are left for the recursive call that evaluates the bracket's
      // content.
      if (depth != 0 || (c != '+' && c != '-')) continue;
      if (i == from) {
        splits.push_back(i);
        continue;
      }
      // The sign of an exponent: 1E-5.
      const bool exponent = i >= from + 2 && (At(i - 1) == 'E' || At(i - 1) == 'e') && IsDigitByte(At(i - 2)) &&
                            i + 1 < to && IsDigitByte(At(i + 1)) && to - i >= 2;
      if (!exponent) splits.push_back(i);
    }
    return splits;
  }

  // Works from left to right, each term running up to the next split. A leading sign applies to
  // the first term alone, so "-2+5" is 3.
  long double EvaluateSum(int32_t from, int32_t to, const std::vector<int32_t>& splits) {
    std::size_t k = 0;
    long double value = 0;
    bool empty = false, percent = false;
    char sign = '+';
    int32_t termStart = from;
    if (splits[0] == from) {
      sign = At(from);
      termStart = from + 1;
      k = 1;
    }
    const int32_t firstEnd = k < splits.size() ? splits[k] : to;
    value = Evaluate(termStart, firstEnd, empty, percent);
    if (sign == '-') value = -value;
    for (; k < splits.size(); ++k) {
      const int32_t op = splits[k];
      const int32_t end = k + 1 < splits.size() ? splits[k + 1] : to;
      long double term = Evaluate(op + 1, end, empty, percent);
      // A percent term is a share of the running total, not of the first term: "200+10%" adds 20
      // to give 220, and "100+10%+10%" goes 110, then 121.
      if (percent) term = value * term * 0.01L;
      value = At(op) == '+' ? value + term : value - term;
      CheckFinite(value, op);
    }
    return value;
  }

  // Operator positions (explicit) or implicit multiplication points (marked by a space
  // character in `kinds`) at the top level.
  std::vector<std::pair<int32_t, char>> MultiplicativeSplits(int32_t from, int32_t to) const {
    std::vector<std::pair<int32_t, char>> splits;
    int depth = 0;
    char lastNonSpace = 0;
    bool sawSpace = false;
    for (int32_t i = from; i < to; ++i) {
      const char c = At(i);
      if (depth == 0 && i > from) {
        bool implicit = false;
        // The tests below run before the depth changes, so an opening bracket is still seen at top
        // level: "2(3)" gets a split at index 1, and "(2)3" one at index 3.
        if (c == '(' && (lastNonSpace == ')' || IsDigitByte(lastNonSpace))) implicit = true;
        if ((IsDigitByte(c) || IsLetter(c)) && lastNonSpace == ')') implicit = true;
        // A letter after a digit starts a new factor, so "5 dollars" is 5 times a currency word.
        // The exception is an exponent such as "1E5", which must stay whole for the number parser;
        // in "5euros" the "e" is followed by a letter, so it does split.
        if (IsLetter(c) && IsDigitByte(lastNonSpace)) {
          const bool exponent = (c == 'E' || c == 'e') && IsDigitByte(At(i - 1)) && i + 1 < to &&
                                (At(i + 1) == '+' || At(i + 1) == '-' || IsDigitByte(At(i + 1)));
          if (!exponent) implicit = true;
        }
        // Covers a word followed by a number, as in "usd 5". Two numbers with just a space between
        // get no split, so "5 6" ends as an invalid number.
        if ((IsDigitByte(c) || IsLetter(c)) && sawSpace && At(i - 1) == ' ' && IsLetter(lastNonSpace)) implicit = true;
        if (implicit) splits.emplace_back(i, ' ');
        if (IsMultiplicative(c) && lastNonSpace != 0) splits.emplace_back(i, c);
      }
      // An operator that opens the span is kept as the first split, which EvaluateProduct
      // recognises by its position.
      if (depth == 0 && i == from && IsMultiplicative(c)) splits.emplace_back(i, c);
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (c == ' ') sawSpace = true;
      else lastNonSpace = c;
    }
    return splits;
  }

  // Implicit and written operators have equal rank and apply from left to right: "6/2(3)" is 6 / 2
  // = 3, then 3 * 3 = 9.
  long double EvaluateProduct(int32_t from, int32_t to, const std::vector<std::pair<int32_t, char>>& splits) {
    std::size_t k = 0;
    bool empty = false, percent = false;
    long double value = 0;
    if (splits[0].first == from) {
      // A leading operator: "/" and ":" take the reciprocal of the first factor.
      const char op = splits[0].second;
      const int32_t end = splits.size() > 1 ? splits[1].first : to;
      value = FactorValue(from + 1, end, empty, percent);
      if (op == '/' || op == ':') {
        if (value == 0) throw TCalcError{"division by zero", from, 1};
        value = 1 / value;
      }
      k = 1;
    } else {
      value = FactorValue(from, splits[0].first, empty, percent);
    }
    for (; k < splits.size(); ++k) {
      const auto [at, op] = splits[k];
      // An implicit split sits on the first character of the next factor, which must be kept; a
      // written operator is skipped.
      const int32_t start = op == ' ' ? at : at + 1;
      const int32_t end = k + 1 < splits.size() ? splits[k + 1].first : to;
      const long double factor = FactorValue(start, end, empty, percent);
      if (op == '/' || op == ':') {
        if (factor == 0) throw TCalcError{"division by zero", at, 1};
        value /= factor;
      } else {
        value *= factor;
      }
      CheckFinite(value, at);
    }
    return value;
  }

  // A factor of nothing but currency words counts as 1.
  long double FactorValue(int32_t from, int32_t to, bool& empty, bool& percent) {
    const long double v = Evaluate(from, to, empty, percent);
    return empty ? 1.0L : v;
  }

  // Expects a trimmed span with no top-level splits. The percent sign is tested before the
  // bracket, so "(2+3)%" is the bracket's value with the percent flag set.
  long double EvaluateFactor(int32_t from, int32_t to, bool& empty, bool& percent) {
    if (At(to - 1) == '%') {
      bool innerPercent = false;
      const long double v = Evaluate(from, to - 1, empty, innerPercent);
      percent = true;
      return v;
    }
    if (At(from) == '(') {
      if (At(to - 1) != ')') throw TCalcError{"closing bracket \")\" expected", to, 0};
      bool innerEmpty = false;
      // The percent flag passes out through brackets, so "200+(10%)" is also 220.
      return Evaluate(from + 1, to - 1, innerEmpty, percent);
    }
    return EvaluateNumber(from, to, empty);
  }

  long double EvaluateNumber(int32_t from, int32_t to, bool& empty) {
    std::string token(Text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
    std::string lower = token;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Longer words must precede the words they contain: with "dollar" ahead of "dollars", a stray
    // "s" would remain and the number would be rejected. Each removal records the word's index,
    // which FormatCalculationResult relies on.
    for (std::size_t w = 0; w < kCurrencyWords.size(); ++w) {
      for (std::size_t at = lower.find(kCurrencyWords[w]); at != std::string::npos; at = lower.find(kCurrencyWords[w])) {
        lower.erase(at, kCurrencyWords[w].size());
        Context.Currencies.push_back(static_cast<int>(w));
      }
    }
    std::string number = lower;
    number.erase(0, number.find_first_not_of(' '));
    number.erase(number.find_last_not_of(' ') + 1);
    // Just currency words were here. The value 1 leaves a product unchanged, so "5 dollars" is 5.
    if (number.empty()) {
      empty = true;
      return 1;
    }
    // A comma is a decimal separator, not a thousands separator: "3,5" is 3.5, while "1,234.5"
    // turns into "1.234.5" and is rejected.
    for (char& c : number)
      if (c == ',') c = '.';
    errno = 0;
    char* end = nullptr;
    const long double v = std::strtold(number.c_str(), &end);
    // The whole token must be consumed; otherwise "12abc"-like remains would pass as their leading
    // digits.
    const bool whole = end != number.c_str() && *end == '\0';
    if (!whole) {
      std::string shown = token.size() > kQuotedNumberLength ? token.substr(0, kQuotedNumberLength) + "..." : token;
      throw TCalcError{"invalid number \"" + shown + "\"", from, to - from};
    }
    if (errno == ERANGE || !std::isfinite(v)) throw TCalcError{"overflow", from, to - from};
    // True for a token such as "12.50", with the point third from the end, but not for "12.5". The
    // flag is never reset here, so one such number sets the style for the whole calculation.
    if (number.size() > 3 && number[number.size() - 3] == '.') Context.TwoDecimals = true;
    return v;
  }

  static void CheckFinite(long double v, int32_t at) {
    if (!std::isfinite(v)) throw TCalcError{"overflow", at, 1};
  }

  std::string_view Text;
  TCalcContext& Context;
};

// Yields exactly one byte for each UTF-16 unit, so offsets in the calculator text are also offsets
// in the paragraph. Error positions and detection depend on this; characters with no byte here
// become "?".
char CalculatorByte(char16_t c) {
  switch (c) {
    case 0x20AC: return static_cast<char>(0x80);
    default: return c < 0x100 ? static_cast<char>(c) : '?';
  }
}

// The selected parts, paragraph by paragraph, without final marks.
struct TCalcPart {
  int32_t Par = 0;
  int32_t From = 0;
  std::string Text;
};

// A range over several paragraphs gives one part per paragraph. From records where the part starts
// in its paragraph, and parts left with no text are skipped.
std::vector<TCalcPart> SelectedParts(TDoc& doc) {
  std::vector<TCalcPart> parts;
  TCompoundFragment selection(doc.Selection());
  selection.Normalize();
  for (int32_t i = 0; i < selection.GetCount(); ++i) {
    const TDocRange r = selection.GetRange(i);
    for (int32_t p = r.Start.Par; p <= r.End.Par && p < doc.ParagraphCount(); ++p) {
      const String plain = doc.Paragraph(p).PlainText();
      int32_t from = p == r.Start.Par ? r.Start.Offset : 0;
      int32_t to = p == r.End.Par ? r.End.Offset : static_cast<int32_t>(plain.size());
      to = std::min<int32_t>(to, static_cast<int32_t>(plain.size()));
      while (to > from && plain[static_cast<std::size_t>(to - 1)] < 32) --to;  // the final mark
      if (to <= from) continue;
      parts.push_back({p, from, ToCalculatorText(StringView(plain).substr(static_cast<std::size_t>(from),
                                                                         static_cast<std::size_t>(to - from)))});
    }
  }
  return parts;
}

void ReportCalculationError(TDoc& doc, const TCalcPart& part, const TCalcContext& context) {
  // For a part starting at offset 10, an error at 4 lies at 14 in the paragraph. With length 0
  // nothing is selected and just the caret moves there.
  const int32_t start = part.From + context.ErrorOffset;
  doc.Selection().Clear();
  if (context.ErrorLength > 0) doc.Selection().SetSingleRange(part.Par, start, part.Par, start + context.ErrorLength);
  doc.Caret = TDocPos{part.Par, start};
  ShowError("Calculation error: " + context.Message + ".");
}

}  // namespace

std::string ToCalculatorText(StringView text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += CalculatorByte(c);
  return out;
}

// Clears the error fields but not the currencies or the decimal flag, which therefore build up
// over successive calls with one context. On failure the value is left untouched.
bool TryEvaluateExpression(std::string_view text, long double& value, TCalcContext& context) {
  context.ErrorOffset = 0;
  context.ErrorLength = 0;
  context.Message.clear();
  try {
    TEvaluator evaluator(text, context);
    bool empty = false, percent = false;
    value = evaluator.Evaluate(0, static_cast<int32_t>(text.size()), empty, percent);
    if (!std::isfinite(value)) throw TCalcError{"overflow", 0, static_cast<int32_t>(text.size())};
    return true;
  } catch (const TCalcError& e) {
    context.Message = e.Message;
    context.ErrorOffset = e.Offset;
    context.ErrorLength = e.Length;
  } catch (...) {
    context.Message = "unknown error";
  }
  return false;
}

std::string FormatCalculationResult(long double sum, const TCalcContext& context) {
  char buffer[128];
  std::string number;
  if (std::fabs(sum) < 1e10L) {
    std::snprintf(buffer, sizeof buffer, "%.*Lf", 6, sum);
    number = buffer;
    int dropped = 0;
    // Six decimals are printed, then trailing zeros removed. The limit protects zeros before the
    // point: 120 prints as "120.000000", loses six zeros and the point, and stays "120". With
    // two-decimal style four may go, so 12.5 becomes "12.50".
    const int maxDropped = context.TwoDecimals ? 4 : 6;
    while (dropped < maxDropped && !number.empty() && number.back() == '0') {
      number.pop_back();
      ++dropped;
    }
    if (!number.empty() && number.back() == '.') number.pop_back();
    // A tiny negative sum such as -0.0000001 rounds to "-0.000000" and is reduced to "-0".
    if (number == "-0") number = "0";
  } else {
    std::snprintf(buffer, sizeof buffer, "%.*Le", 6, sum);
    number = buffer;
  }
  // The numbers are indexes into kCurrencyWords, so reordering that table means changing these
  // lists. The first match wins and nothing is converted: "$5 + 3 euro" gives "$8".
  const auto met = [&](std::initializer_list<int> words) {
    for (int w : context.Currencies)
      if (std::find(words.begin(), words.end(), w) != words.end()) return true;
    return false;
  };
  if (met({0, 1, 6})) return "$" + number;
  if (met({4})) return "USD" + number;
  if (met({5})) return number + " EUR";
  if (met({2, 3, 7})) return number + " \xE2\x82\xAC";  // UTF-8 of the euro sign
  if (met({8})) return "\xC2\xA3" + number;
  if (met({9})) return number + "\xC2\xA5";
  return number;
}

void SetCalcClipboardWriter(TCalcClipboardWriter writer) { gClipboardWriter = writer; }

// Tries spans that reach from before the caret to after it, by evaluating them, and selects the
// longest that works.
bool DetectExpressionAroundCaret(TDoc& doc) {
  if (doc.Caret.Par < 0 || doc.Caret.Par >= doc.ParagraphCount()) return false;
  const String plain = doc.Paragraph(doc.Caret.Par).PlainText();
  int32_t textEnd = static_cast<int32_t>(plain.size());
  while (textEnd > 0 && plain[static_cast<std::size_t>(textEnd - 1)] < 32) --textEnd;
  const int32_t caret = std::clamp(doc.Caret.Offset, 0, textEnd);
  int32_t before = std::min(kDetectionWindow, caret);
  int32_t after = std::min(kDetectionWindow, textEnd - caret);
  // Room unused after the caret widens the side before it: with the caret at 100 and the text
  // ending at 110, 32 + 22 gives 54 characters before.
  before = std::min(caret, before + (kDetectionWindow - after));
  after = std::min(textEnd - caret, after + (kDetectionWindow * 2 - before - after > 0 ? kDetectionWindow - before : 0));
  const std::string text = ToCalculatorText(plain);
  int32_t bestFrom = -1, bestTo = -1;
  for (int32_t n = before; n >= 0; --n)
    for (int32_t c = 0; c <= after; ++c) {
      if (n + c == 0) continue;
      int32_t from = caret - n, to = caret + c;
      // A fresh context for each attempt keeps currencies of rejected spans from piling up.
      TCalcContext silent;
      long double v = 0;
      if (!TryEvaluateExpression(std::string_view(text).substr(static_cast<std::size_t>(from),
                                                               static_cast<std::size_t>(to - from)),
                                 v, silent))
        continue;
      // A leading "/" or ":" evaluates as a reciprocal, yet in running text it is more a
      // separator, so it is left out of the selection and of the length compared.
      while (from < to && (text[static_cast<std::size_t>(from)] == ' ' || text[static_cast<std::size_t>(from)] == '/' ||
                           text[static_cast<std::size_t>(from)] == ':'))
        ++from;
      while (to > from && text[static_cast<std::size_t>(to - 1)] == ' ') --to;
      // The starting pair gives length 0, so an empty span cannot win. On equal lengths the span
      // found first stays.
      if (to - from > bestTo - bestFrom) {
        bestFrom = from;
        bestTo = to;
      }
    }
  if (bestFrom < 0) return false;
  doc.Selection().SetSingleRange(doc.Caret.Par, bestFrom, doc.Caret.Par, bestTo);
  doc.Caret = TDocPos{doc.Caret.Par, bestTo};
  return true;
}

bool CalculateExpression(TDoc& doc, TCalcOutput output) {
  std::vector<TCalcPart> parts = SelectedParts(doc);
  if (parts.empty()) {
    if (OptionalMessageDlg("No calculable expression is currently selected in this document.\rWould you like Quillora "
                           "to try to detect, then select such an expression in the document?",
                           TMsgDlgType::Confirm, kDetectQuestion) != ModalResult::Yes)
      return false;
    if (!DetectExpressionAroundCaret(doc))
      ShowInformation("Quillora could not detect any calculable expression in this document.\rPlease, select the "
                      "desired expression manually and try again.");
    // Even a successful detection ends here: the expression is now selected, and the calculation
    // takes place on the next call.
    return false;
  }
  TCalcContext context;
  long double sum = 0;
  for (const TCalcPart& part : parts) {
    long double v = 0;
    // The first part that fails stops everything before any output, so a partial sum is never
    // written.
    if (!TryEvaluateExpression(part.Text, v, context)) {
      ReportCalculationError(doc, part, context);
      return false;
    }
    sum += v;
  }
  const std::string result = FormatCalculationResult(sum, context);
  String text;
  for (std::size_t i = 0; i < result.size();) {
    // The result is ASCII but for the currency signs, written in UTF-8 above.
    const auto b = static_cast<unsigned char>(result[i]);
    // The euro sign takes three bytes and becomes one character. After 0xC2 the second byte equals
    // the character's code, so C2 A3 becomes U+00A3.
    if (b == 0xE2 && i + 2 < result.size()) {
      text += u'\u20AC';
      i += 3;
    } else if (b == 0xC2 && i + 1 < result.size()) {
      text += static_cast<char16_t>(static_cast<unsigned char>(result[i + 1]));
      i += 2;
    } else {
      text += static_cast<char16_t>(b);
      ++i;
    }
  }
  // This path returns before any operation runs, so the document is not changed.
  if (output == TCalcOutput::Clipboard) {
    if (gClipboardWriter) gClipboardWriter(text);
    return true;
  }
  SetPendingUndoName(doc, kUndoCalculateExpression);
  TTypeTextArgs type;
  type.Text = text;
  return PerformOperation(doc, OpCode::TypeText, type);
}

}  // namespace qlx
