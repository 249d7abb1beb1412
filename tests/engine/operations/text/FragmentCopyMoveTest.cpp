// Copying and moving a piece of text inside a document (code 18): the text lands where it
// was asked to, a move takes it away from its old place wherever the target lies, a move
// onto itself changes nothing, and every step undoes and redoes as a whole.
#include "engine/operations/text/FragmentCopyMove.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

constexpr std::string_view kCopyMoveRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "\\pard\\plain One {\\b two} three\\par"
    "\\pard\\plain Four five\\par"
    "\\pard\\plain Six\\par}";

class FragmentCopyMoveTest : public test::TEditingEngineTest {
 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    RegisterRtfWriter();
  }
  void TearDown() override {
    RegisterFormatWriter(TWriterKind::Rtf, {});
    TEditingEngineTest::TearDown();
  }
};

struct TCopyMoveCase {
  const char* Name;
  TDocPos Start, End, Target;
  uint32_t Flags;
  const char* Expected;  // the main text afterwards, one line per paragraph
};

// Whole words landing against a word are spaced from it; whole paragraphs and text that
// spans a paragraph break go in as they are.
TEST_F(FragmentCopyMoveTest, TextLandsAtTheTargetAndAMoveLeavesItsPlace) {
  const TCopyMoveCase cases[] = {
      {"copy a word into a later paragraph", {0, 4}, {0, 8}, {1, 0}, 0,
       "One two three#\ntwo Four five#\nSix#\n"},
      {"copy a word before itself", {1, 5}, {1, 9}, {1, 0}, 0, "One two three#\nfive Four five#\nSix#\n"},
      {"move a word forward in its paragraph", {0, 0}, {0, 4}, {0, 13}, CopyMoveFlag::Move,
       "two three One #\nFour five#\nSix#\n"},
      {"move a word back into an earlier paragraph", {1, 5}, {1, 9}, {0, 0}, CopyMoveFlag::Move,
       "five One two three#\nFour #\nSix#\n"},
      {"move a whole paragraph down", {0, 0}, {1, 0}, {2, 0}, CopyMoveFlag::Move,
       "Four five#\nOne two three#\nSix#\n"},
      {"copy a whole paragraph before the last", {0, 0}, {1, 0}, {2, 0}, 0,
       "One two three#\nFour five#\nOne two three#\nSix#\n"},
      {"copy across a paragraph break into a word", {0, 8}, {1, 4}, {2, 1}, 0,
       "One two three#\nFour five#\nSthree#\nFourix#\n"},
  };
  for (const TCopyMoveCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(kCopyMoveRtf);
    const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
    TCopyOrMoveArgs args;
    args.SourceStart = c.Start;
    args.SourceEnd = c.End;
    args.Target = c.Target;
    args.Flags = c.Flags;
    ASSERT_TRUE(PerformOperation(*doc, OpCode::CopyOrMoveFragment, args));
    EXPECT_EQ(StoryText(*doc, TStory::Main), c.Expected);
    ASSERT_EQ(History(*doc).List.size(), 1u);
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::Shown);
  }
}

// The bold word keeps its format where it lands, and with the flag it is what is selected.
TEST_F(FragmentCopyMoveTest, CopiedTextKeepsItsFormatAndCanBeSelected) {
  auto doc = LoadEditable(kCopyMoveRtf);
  TCopyOrMoveArgs args;
  args.SourceStart = {0, 4};
  args.SourceEnd = {0, 7};
  args.Target = {2, 3};
  args.Flags = CopyMoveFlag::SelectPasted;
  ASSERT_TRUE(PerformOperation(*doc, OpCode::CopyOrMoveFragment, args));
  // A whole word set against another gets a space; the selection is the word alone.
  EXPECT_EQ(StoryText(*doc, TStory::Main), "One two three#\nFour five#\nSix two#\n");
  EXPECT_NE(doc->Paragraph(2).CharFormatAt(4)[TCharProp::Bold], 0);
  EXPECT_EQ(doc->Paragraph(2).CharFormatAt(1)[TCharProp::Bold], 0);
  TDocRange selected{};
  doc->Selection().GetBoundingRange(selected);
  EXPECT_TRUE(SamePos(selected.Start, TDocPos{2, 4}));
  EXPECT_TRUE(SamePos(selected.End, TDocPos{2, 7}));
}

// Dropping a word onto a place inside itself (its ends included) records nothing.
TEST_F(FragmentCopyMoveTest, AMoveOntoItsOwnSourceDoesNothing) {
  for (const TDocPos target : {TDocPos{0, 4}, TDocPos{0, 6}, TDocPos{0, 7}}) {
    SCOPED_TRACE(target.Offset);
    auto doc = LoadEditable(kCopyMoveRtf);
    const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
    TCopyOrMoveArgs args;
    args.SourceStart = {0, 4};
    args.SourceEnd = {0, 7};
    args.Target = target;
    args.Flags = CopyMoveFlag::Move;
    PerformOperation(*doc, OpCode::CopyOrMoveFragment, args);
    EXPECT_TRUE(History(*doc).List.empty());
    EXPECT_EQ(test::DumpDocState(*doc, test::TDumpScope::Shown), before);
  }
}

// A source of several ranges (a multiple selection) is gathered first: its ranges arrive as
// consecutive paragraphs at the target, and a move takes every one of them away.
TEST_F(FragmentCopyMoveTest, SeveralRangesArriveAsConsecutiveParagraphs) {
  struct TRangesCase {
    const char* Name;
    std::vector<TDocRange> Ranges;
    TDocPos Target;
    uint32_t Flags;
    const char* Expected;
  };
  const TRangesCase cases[] = {
      {"copy two words of one paragraph into the next", {{{0, 0}, {0, 2}}, {{0, 4}, {0, 7}}}, {1, 0}, 0,
       "One two three#\nOn#\ntwoFour five#\nSix#\n"},
      {"move two words of one paragraph into the last", {{{0, 0}, {0, 2}}, {{0, 4}, {0, 7}}}, {2, 0},
       CopyMoveFlag::Move, "e  three#\nFour five#\nOn#\ntwoSix#\n"},
      {"move words of two paragraphs back before both", {{{1, 5}, {1, 9}}, {{2, 0}, {2, 3}}}, {0, 0},
       CopyMoveFlag::Move, "five#\nSixOne two three#\nFour #\n#\n"},
  };
  for (const TRangesCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(kCopyMoveRtf);
    const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
    TCompoundFragment source;
    for (const TDocRange& r : c.Ranges) source.AppendRange(r);
    TCopyOrMoveArgs args;
    args.Fragment = &source;
    args.Target = c.Target;
    args.Flags = c.Flags;
    ASSERT_TRUE(PerformOperation(*doc, OpCode::CopyOrMoveFragment, args));
    EXPECT_EQ(StoryText(*doc, TStory::Main), c.Expected);
    ASSERT_EQ(History(*doc).List.size(), 1u);
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::Shown);
  }
}

// Gathering puts each range in a paragraph of its own, every character kept.
TEST_F(FragmentCopyMoveTest, GatheringKeepsEachRangeWhole) {
  auto doc = LoadEditable(kCopyMoveRtf);
  TCompoundFragment source;
  source.SetCount(0);
  source.AppendRange(TDocRange{TDocPos{0, 0}, TDocPos{0, 2}});
  source.AppendRange(TDocRange{TDocPos{0, 4}, TDocPos{0, 7}});
  source.AppendRange(TDocRange{TDocPos{1, 5}, TDocPos{1, 9}});
  const std::unique_ptr<TDoc> gathered = GatherFragment(*doc, source);
  EXPECT_EQ(StoryText(*gathered, TStory::Main), "On#\ntwo#\nfive#\n");
}

// A move dropped inside any of its ranges changes nothing.
TEST_F(FragmentCopyMoveTest, AMoveOfSeveralRangesOntoOneOfThemDoesNothing) {
  auto doc = LoadEditable(kCopyMoveRtf);
  const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
  TCompoundFragment source;
  source.AppendRange(TDocRange{TDocPos{0, 0}, TDocPos{0, 2}});
  source.AppendRange(TDocRange{TDocPos{1, 0}, TDocPos{1, 4}});
  TCopyOrMoveArgs args;
  args.Fragment = &source;
  args.Target = {1, 2};
  args.Flags = CopyMoveFlag::Move;
  PerformOperation(*doc, OpCode::CopyOrMoveFragment, args);
  EXPECT_TRUE(History(*doc).List.empty());
  EXPECT_EQ(test::DumpDocState(*doc, test::TDumpScope::Shown), before);
}

}  // namespace
}  // namespace qlx
