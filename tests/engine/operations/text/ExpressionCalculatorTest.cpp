/*
 * Checks the expression calculator at two levels: the bare evaluator with its result formatting,
 * and the commands that work on a document. The grammar tests pass a string through
 * TryEvaluateExpression and FormatCalculationResult, while the command tests select text or place
 * the caret and look at the document or the selection afterwards.
 */
#include "engine/operations/text/ExpressionCalculator.h"

#include "engine/model/document/Doc.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

struct TCalcCase {
  const char* Text;
  const char* Result;  // the formatted result, or the error message
};

// Each expression on its own, formatted as the command writes it.
std::string Calculate(std::string_view text) {
  // One context serves both calls: evaluation leaves the error message in it, and formatting reads
  // it after a success.
  TCalcContext context;
  long double value = 0;
  if (!TryEvaluateExpression(text, value, context)) return "error: " + context.Message;
  return FormatCalculationResult(value, context);
}

TEST(ExpressionCalculator, TheGrammarAsWritten) {
  // A percentage after plus or minus is taken of the left operand: 200 - 10% is 200 - 20 = 180.
  // Either a point or a comma can be the decimal sign, but a number with both is refused.
  const TCalcCase cases[] = {
      {"2(3+4)", "14"},
      {"(1+2)(3+4)", "21"},
      {"12:4", "3"},
      {"7/0", "error: division by zero"},
      {"1.5 + 1,5", "3"},
      {"1,000.5", "error: invalid number \"1,000.5\""},
      {"1E+3 - 1", "999"},
      {"2 E5", "error: invalid number \"E5\""},
      {"200 - 10%", "180"},
      {"200 + 10%", "220"},
      {"$10 + 5", "$15"},
      {"10 euro + 5", "15 \xE2\x82\xAC"},
      {"10 eur", "10 EUR"},
      {"1.25 + 1.25", "2.50"},
      {"1.5 + 1.5", "3"},
      {"-3 * 2", "-6"},
      {"2 \xB7 3", "6"},
      {"(1+2", "error: closing bracket \")\" expected"},
      {"", "error: expression expected"},
      {"3 +", "error: expression expected"},
      {"99999 * 99999 * 99", "9.899802e+11"},
      {"1/3", "0.333333"},
  };
  for (const TCalcCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Calculate(c.Text), c.Result);
  }
}

TEST(ExpressionCalculator, ALongNumberIsQuotedCut) {
  // The text is 4 + 66 = 70 characters long and invalid because of its second point. The message
  // quotes the first 64 characters and adds three dots.
  const std::string text = "1.2." + std::string(66, '1');
  EXPECT_EQ(Calculate(text), "error: invalid number \"" + text.substr(0, 64) + "...\"");
}

class ExpressionCalculatorCommandTest : public test::TEditingEngineTest {};

TEST_F(ExpressionCalculatorCommandTest, SelectedParagraphsAreSummedAndTheResultReplacesThem) {
  auto doc = LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard 1\\par 2\\par 3\\par}");
  // The range ends behind the 3 but before its mark, so that mark remains and closes the single
  // paragraph holding the sum, 1 + 2 + 3 = 6.
  doc->Selection().SetSingleRange(0, 0, 2, 1);
  const std::string before = test::DumpDocState(*doc);
  ASSERT_TRUE(CalculateExpression(*doc, TCalcOutput::ReplaceSelection));
  EXPECT_EQ(StoryText(*doc, TStory::Main), "6#\n");
  ASSERT_EQ(History(*doc).List.size(), 1u);
  EXPECT_EQ(UndoNameText(History(*doc).List[0]->UndoName), "calculate expression");
  test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::AllObjects);
}

TEST_F(ExpressionCalculatorCommandTest, DetectionSelectsTheLongestExpressionAroundTheCaret) {
  auto doc = LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Total is 12 * 3 + 4 today\\par}");
  // Offset 13 is just behind the "*". The expression runs from the 1 at offset 9 to behind the 4
  // at 19, without the spaces and words around it.
  doc->Caret = TDocPos{0, 13};
  ASSERT_TRUE(DetectExpressionAroundCaret(*doc));
  ASSERT_EQ(doc->Selection().GetCount(), 1);
  EXPECT_EQ(doc->Selection().GetRange(0).Start.Offset, 9);
  EXPECT_EQ(doc->Selection().GetRange(0).End.Offset, 19);
}

}  // namespace
}  // namespace qlx
