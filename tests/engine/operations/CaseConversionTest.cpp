/*
 * Checks that changing the case of a range rewrites its letters only. Each case loads a small
 * document, runs ConvertSelectedText through PerformOperation, and compares text, undo history and
 * formatting with what was there before.
 */
#include "engine/operations/CaseConversion.h"

#include "engine/model/Doc.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class CaseConversionTest : public test::TEditingEngineTest {};

TEST_F(CaseConversionTest, EachModeRewritesTheRangeAndUndoesAsOneStep) {
  struct TCase {
    const char* Text;
    uint8_t Mode;
    const char* Expected;
    const char* UndoName;
  };
  // Heading raises first letters and leaves NASA alone. Sentence lowers text that is entirely in
  // capitals, but in mixed text it only raises the first letter, so World and ME stay as typed.
  const TCase cases[] = {
      {"the NASA report", CaseMode::Heading, "The NASA Report", "change case (heading)"},
      {"THIS IS LOUD.", CaseMode::Sentence, "This is loud.", "change case (sentence)"},
      {"hello World from ME", CaseMode::Sentence, "Hello World from ME", "change case (sentence)"},
      {"MiXeD words", CaseMode::Invert, "mIxEd WORDS", "invert case"},
      {"small", CaseMode::Upper, "SMALL", "upper case"},
      {"BIG {\\b Bold}", CaseMode::Lower, "big bold", "lower case"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    auto doc = LoadEditable(std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ") + c.Text +
                            "\\par\\pard next\\par}");
    // Taken before the operation, as the state that undo has to bring back.
    const std::string before = test::DumpDocState(*doc);
    TConvertTextArgs a;
    // From the start to just after the first paragraph's mark: the mark stays.
    a.Target = TFormatTarget::OfRange(0, 0, 1, 0);
    a.Mode = c.Mode;
    ASSERT_TRUE(PerformOperation(*doc, OpCode::ConvertSelectedText, a));
    EXPECT_EQ(StoryText(*doc, TStory::Main), std::string(c.Expected) + "#\nnext#\n");
    // The whole conversion must be one entry in the history, so that a single undo reverts it.
    ASSERT_EQ(History(*doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(*doc).List[0]->UndoName), c.UndoName);
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::AllObjects);
  }
}

TEST_F(CaseConversionTest, FormattingStaysWhereItWas) {
  auto doc = LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ab{\\b cd}ef\\par}");
  TConvertTextArgs a;
  a.Target = TFormatTarget::OfRange(0, 0, 0, 6);
  a.Mode = CaseMode::Upper;
  ASSERT_TRUE(PerformOperation(*doc, OpCode::ConvertSelectedText, a));
  EXPECT_EQ(StoryText(*doc, TStory::Main), "ABCDEF#\n");
  // Offsets 1, 2 and 4 lie on either side of the two places where bold starts and ends, so a run
  // boundary that moved by one character would show.
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(1)[TCharProp::Bold], 0);
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(2)[TCharProp::Bold], 1);
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(4)[TCharProp::Bold], 0);
}

}  // namespace
}  // namespace qlx
