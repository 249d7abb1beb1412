// The Calculate command: arithmetic written in the text (the selection, or an expression found
// around the caret) is evaluated by a small recursive-descent parser that knows the four
// operations, parentheses, implicit multiplication, percentages, exponents and a few
// currency words; the result replaces the selection or goes to the clipboard.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

class TDoc;

// What one run of the command collects: the place of an error, its message, the currency
// words met (by index) and whether a number was written with exactly two decimals.
struct TCalcContext {
  int32_t ErrorOffset = 0;
  int32_t ErrorLength = 0;
  std::string Message;
  std::vector<int> Currencies;
  bool TwoDecimals = false;
};

// Evaluates Windows-1252 text; false with the context's error on failure.
bool TryEvaluateExpression(std::string_view text, long double& value, TCalcContext& context);
// The sum as the command writes it, with its currency.
std::string FormatCalculationResult(long double sum, const TCalcContext& context);
// Paragraph text in the code page the parser reads.
std::string ToCalculatorText(StringView text);

// Where the command's result goes.
enum class TCalcOutput : uint8_t { ReplaceSelection, Clipboard };
// Puts text on the clipboard; the clipboard service installs it.
using TCalcClipboardWriter = void (*)(StringView text);
void SetCalcClipboardWriter(TCalcClipboardWriter writer);

// The command. Without a selection it offers to find an expression around the caret (and only
// selects it); with one it sums every selected part and writes the result. False when nothing
// was calculated.
bool CalculateExpression(TDoc& doc, TCalcOutput output);
// Selects the longest expression around the caret; false when there is none.
bool DetectExpressionAroundCaret(TDoc& doc);

}  // namespace qlx
