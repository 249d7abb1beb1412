/*
 * Checks that the text, sort and move operations can be applied and taken back exactly, by
 * comparing dumps of the document. An insertion and a deletion are one class in two states: State
 * 1 means the text is in the document, State 0 that it is kept in Held, and Redo and Undo switch
 * between the two. The tests build a small document, fill an operation, call Redo first and then
 * alternate Undo and Redo. Sorting and moving follow the same pattern on five one-letter
 * paragraphs.
 */
#include "engine/operations/undo/TextSubOperations.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::DumpDocState;
using test::MakeEditFixtureDoc;
using test::TEditFixtureDoc;

class TextSubOperationsTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineGlobals(0x0409); }
};

// The fixture with a bold run and the field's two marks inside the first paragraph:
// "Hel<bold>lo<begin> wor<end>ld¶"; plain text positions are those of "Hello world".
TEditFixtureDoc DecoratedDoc() {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  TPar& p = f.Doc->Paragraph(0);
  // Clearing drops the fixture's paragraph mark with the text, which is why a mark is appended
  // again last. The bold tag and the range marks take no plain text position: they sit at 3, 5 and
  // 9, while the paragraph mark itself occupies 11.
  p.Text.Clear();
  p.AppendText(u"Hel");
  p.AppendTag(0, 1);
  p.AppendText(u"lo");
  p.AppendTag(TTagKind::RangeBegin, f.Field);
  p.AppendText(u" wor");
  p.AppendTag(TTagKind::RangeEnd, f.Field);
  p.AppendText(u"ld");
  p.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  p.RecountLength();
  return f;
}

// Walks the items of each paragraph and requires one end mark with no text or object after it. A
// join that left the first paragraph's mark in place would count 2 ends, and a split that wrote
// none would count 0.
void ExpectSubOpsWellFormed(TDoc& doc) {
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    const TPar& p = doc.Paragraph(i);
    SCOPED_TRACE("paragraph " + std::to_string(i));
    EXPECT_TRUE(IsWellFormedTaggedText({p.Text.Data(), p.Text.Size()}));
    // Exactly one terminating mark, at the end.
    int ends = 0;
    bool last = false;
    ForEachTextItem(
        p.Text.Data(), p.Text.Size(), [&](std::size_t, std::size_t, int32_t) { last = false; return true; },
        [&](std::size_t, const TTag& tag, int32_t) {
          const bool end = (tag.Kind == static_cast<uint8_t>(TTagKind::Special) &&
                            tag.Value == SpecialChar::ParagraphMark) ||
                           tag.Kind == static_cast<uint8_t>(TTagKind::SectionBreak);
          if (end) ++ends;
          if (IsObjectTag(tag.Kind)) last = end;
          return true;
        });
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(last);
  }
}

// Apply, undo, redo, undo: the document goes between exactly two states.
void ExpectExactRoundTrip(TEditFixtureDoc& f, TInsDelOperation& op, std::string& after) {
  const std::string before = DumpDocState(*f.Doc);
  op.Redo();
  after = DumpDocState(*f.Doc);
  // Without this check an operation that did nothing would pass the comparisons below.
  EXPECT_NE(after, before);
  ExpectSubOpsWellFormed(*f.Doc);
  op.Undo();
  EXPECT_EQ(DumpDocState(*f.Doc), before);
  op.Redo();
  EXPECT_EQ(DumpDocState(*f.Doc), after);
  op.Undo();
  EXPECT_EQ(DumpDocState(*f.Doc), before);
}

TEST_F(TextSubOperationsTest, DeletionsUndoAndRedoExactly) {
  struct TCase {
    const char* Name;
    TDocPos Start;
    TDocPos End;
  };
  // Start is included and End is not, in plain text positions. The paragraph mark has a position
  // too, so {0, 11} to {1, 0} removes just that mark, and {0, 0} to {2, 0} removes two marks and
  // leaves one of the three paragraphs.
  const std::vector<TCase> cases = {
      {"inside a paragraph, over the bold tag", {0, 1}, {0, 4}},
      {"at the paragraph start", {0, 0}, {0, 3}},
      {"to the paragraph end, over both range marks", {0, 3}, {0, 11}},
      {"only the begin mark inside", {0, 4}, {0, 7}},
      {"the paragraph mark alone: joins two paragraphs", {0, 11}, {1, 0}},
      {"across two paragraphs", {0, 5}, {1, 3}},
      {"across two paragraphs from the start", {0, 0}, {1, 7}},
      {"across three paragraphs", {0, 2}, {2, 2}},
      {"every paragraph but the last", {0, 0}, {2, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixtureDoc f = DecoratedDoc();
    TDoc& doc = *f.Doc;
    const int32_t pars = doc.ParagraphCount();
    // Both halves are copied before the operation runs, because the deletion changes the
    // paragraphs they come from. For {0, 5} to {1, 3} the joined paragraph must read "Hello"
    // followed by paragraph 1 from its fourth character on.
    const String head = doc.Paragraph(c.Start.Par).PlainText().substr(0, static_cast<std::size_t>(c.Start.Offset));
    const String tail = doc.Paragraph(c.End.Par).PlainText().substr(static_cast<std::size_t>(c.End.Offset));
    TInsDelOperation op(doc);
    op.State = 1;
    op.Start = c.Start;
    op.End = c.End;
    std::string after;
    op.Redo();
    EXPECT_EQ(op.State, 0);
    EXPECT_EQ(op.Breaks, c.End.Par - c.Start.Par);
    EXPECT_EQ(doc.ParagraphCount(), pars - op.Breaks);
    EXPECT_EQ(doc.Paragraph(c.Start.Par).PlainText(), head + tail);
    EXPECT_EQ(op.EditPosition().Par, c.Start.Par);
    EXPECT_EQ(op.EditPosition().Offset, c.Start.Offset);
    // The round trip below begins with Redo, so the deletion is undone first to put the text back.
    // End must return to the case's value, since the next Redo deletes up to it.
    op.Undo();
    EXPECT_EQ(op.End.Par, c.End.Par);
    EXPECT_EQ(op.End.Offset, c.End.Offset);
    ExpectExactRoundTrip(f, op, after);
  }
}

TEST_F(TextSubOperationsTest, InsertionsUndoAndRedoExactly) {
  TParFormat other = DefaultParFormat();
  other.Bytes[0] ^= 0x5A;
  struct TCase {
    const char* Name;
    TDocPos At;
    std::function<void(TMemory&)> Fill;
    int32_t Breaks;
    TDocPos End;
  };
  // "ab", a format tag and "c" inserted at {0, 3} end at {0, 6}, as the tag adds no position,
  // while a tab at {1, 0} adds one and ends at {1, 1}. After a break the offset starts afresh, so
  // "X", a break and "YZ" at {1, 0} end at {2, 2}.
  const std::vector<TCase> cases = {
      {"inside a paragraph, with a tag",
       {0, 3},
       [](TMemory& m) {
         AppendTextUnits(m, u"ab");
         AppendFormatTag(m, 0, 1);
         AppendTextUnits(m, u"c");
       },
       0,
       {0, 6}},
      {"an object character at the paragraph start",
       {1, 0},
       [](TMemory& m) { AppendFormatTag(m, TTagKind::Special, SpecialChar::Tab); },
       0,
       {1, 1}},
      {"two paragraphs at a paragraph start",
       {1, 0},
       [&](TMemory& m) {
         AppendTextUnits(m, u"X");
         AppendFormatTag(m, TTagKind::Special, SpecialChar::ParagraphMark);
         AppendParagraphBreak(m, other);
         AppendTextUnits(m, u"YZ");
       },
       1,
       {2, 2}},
      {"three paragraphs before a paragraph mark, with range marks",
       {0, 11},
       [&](TMemory& m) {
         AppendFormatTag(m, TTagKind::RangeBegin, 1);
         AppendTextUnits(m, u"p");
         AppendFormatTag(m, TTagKind::Special, SpecialChar::ParagraphMark);
         AppendParagraphBreak(m, other);
         AppendFormatTag(m, TTagKind::Special, SpecialChar::ParagraphMark);
         AppendParagraphBreak(m, DefaultParFormat());
         AppendTextUnits(m, u"q");
         AppendFormatTag(m, TTagKind::RangeEnd, 1);
       },
       2,
       {2, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixtureDoc f = DecoratedDoc();
    TDoc& doc = *f.Doc;
    const int32_t pars = doc.ParagraphCount();
    TInsDelOperation op(doc);
    op.State = 0;
    op.Start = c.At;
    c.Fill(op.Held);
    // Redo leaves Held empty, so a copy is kept to compare with what Undo takes out.
    const TMemory fragment = op.Held;
    op.Redo();
    EXPECT_EQ(op.State, 1);
    EXPECT_EQ(op.Breaks, c.Breaks);
    EXPECT_TRUE(op.Held.IsEmpty());
    EXPECT_EQ(doc.ParagraphCount(), pars + c.Breaks);
    EXPECT_EQ(op.End.Par, c.End.Par);
    EXPECT_EQ(op.End.Offset, c.End.Offset);
    // Taking it out again holds the very bytes that went in.
    op.Undo();
    // Stops the test on a size mismatch, because memcmp could otherwise read past the shorter
    // buffer.
    ASSERT_EQ(op.Held.Size(), fragment.Size());
    EXPECT_EQ(0, std::memcmp(op.Held.Data(), fragment.Data(), fragment.Size()));
    std::string after;
    ExpectExactRoundTrip(f, op, after);
  }
}

TEST_F(TextSubOperationsTest, ThreeParagraphsIntoTheFirstHalfOfALongParagraph) {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  TDoc& doc = *f.Doc;
  TPar& p = doc.Paragraph(2);
  p.Text.Clear();
  for (int i = 0; i < 150; ++i) p.AppendText(i % 10 == 0 ? u"-" : u"k");
  p.AppendTag(1, 1);
  p.AppendText(u"tail");
  p.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  p.RecountLength();
  ASSERT_GE(p.Text.Size(), 300u);
  TInsDelOperation op(doc);
  op.State = 0;
  // Offset 20 leaves a long remainder to carry over: the last inserted paragraph must read
  // "three", then 130 of the old characters and "tail".
  op.Start = {2, 20};
  AppendTextUnits(op.Held, u"one");
  AppendFormatTag(op.Held, TTagKind::Special, SpecialChar::ParagraphMark);
  AppendParagraphBreak(op.Held, DefaultParFormat());
  AppendFormatTag(op.Held, TTagKind::Special, SpecialChar::ParagraphMark);
  AppendParagraphBreak(op.Held, DefaultParFormat());
  AppendTextUnits(op.Held, u"three");
  std::string after;
  ExpectExactRoundTrip(f, op, after);
  EXPECT_EQ(op.State, 0);
}

TEST_F(TextSubOperationsTest, DamagedFragmentChangesNothing) {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  const std::string before = DumpDocState(*f.Doc);
  TInsDelOperation op(*f.Doc);
  op.State = 0;
  op.Start = {0, 2};
  // The readable "a" comes before the broken part, so an insertion that applied items while still
  // reading them would leave it in the document. The fragment has to be rejected as a whole.
  AppendTextUnits(op.Held, u"a");
  const uint8_t cut[] = {0x1D, 0x00, 0x1E, 0x00, 0x01};  // a paragraph format cut short
  op.Held.Append(cut, sizeof cut);
  op.Redo();
  EXPECT_EQ(DumpDocState(*f.Doc), before);
}

// A replacement as one command records a deletion across paragraphs and an insertion; the
// operation undoes both together and redoes them in order.
TEST_F(TextSubOperationsTest, ReplacementRecordedInOneOperation) {
  TEditFixtureDoc f = DecoratedDoc();
  TDoc& doc = *f.Doc;
  const std::string before = DumpDocState(doc);
  BeginOperation(doc, 5);
  auto del = std::make_unique<TInsDelOperation>(doc);
  del->State = 1;
  del->Start = {0, 5};
  del->End = {2, 1};
  // The deletion removes the marks of paragraphs 0 and 1 and leaves "Hellohird" in one paragraph.
  // Position {0, 5} still exists afterwards, so the insertion can start there.
  Execute(std::move(del));
  auto ins = std::make_unique<TInsDelOperation>(doc);
  ins->State = 0;
  ins->Start = {0, 5};
  AppendTextUnits(ins->Held, u", new");
  Execute(std::move(ins));
  std::unique_ptr<TOperation> op = EndOperation(doc);
  ASSERT_NE(op, nullptr);
  ASSERT_EQ(doc.ParagraphCount(), 1);
  EXPECT_EQ(doc.Paragraph(0).PlainText().substr(0, 14), u"Hello, newhird");
  ExpectSubOpsWellFormed(doc);
  const std::string after = DumpDocState(doc);
  // The insertion has to be taken back first: its text lies at {0, 5} to {0, 10} of the joined
  // paragraph, and restoring the deleted text beforehand would put other characters at those
  // positions.
  op->Undo();
  EXPECT_EQ(DumpDocState(doc), before);
  op->Redo();
  EXPECT_EQ(DumpDocState(doc), after);
  op->Undo();
  EXPECT_EQ(DumpDocState(doc), before);
}

// Five main-story paragraphs "e", "b", "d", "a", "c".
TEditFixtureDoc FiveParDoc() {
  TEditFixtureDoc f = MakeEditFixtureDoc();
  TDoc& doc = *f.Doc;
  for (const char16_t* t : {u"d", u"a", u"c"}) {
    auto par = doc.CreatePar();
    par->Format = DefaultParFormat();
    par->AppendText(t);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->RecountLength();
    doc.AppendParagraph(TStory::Main, std::move(par));
  }
  for (int32_t i = 0; i < 2; ++i) {
    TPar& p = doc.Paragraph(i);
    p.Text.Clear();
    p.AppendText(i == 0 ? u"e" : u"b");
    p.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    p.RecountLength();
  }
  doc.RemoveParagraph(2);  // "Third"
  return f;
}

String FirstLetters(TDoc& doc) {
  String s;
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) s += doc.Paragraph(i).PlainText()[0];
  return s;
}

TEST_F(TextSubOperationsTest, SortingParagraphsUndoesByItsRecordedExchanges) {
  for (bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "descending" : "ascending");
    TEditFixtureDoc f = FiveParDoc();
    TDoc& doc = *f.Doc;
    ASSERT_EQ(FirstLetters(doc), u"ebdac");
    const std::string before = DumpDocState(doc);
    TSortParsOperation op(doc);
    op.First = 0;
    op.Last = 4;
    op.Descending = descending;
    op.Redo();
    EXPECT_EQ(FirstLetters(doc), descending ? u"edcba" : u"abcde");
    const std::string after = DumpDocState(doc);
    op.Undo();
    EXPECT_EQ(DumpDocState(doc), before);
    op.Redo();
    EXPECT_EQ(DumpDocState(doc), after);
    op.Undo();
    EXPECT_EQ(DumpDocState(doc), before);
  }
}

TEST_F(TextSubOperationsTest, SortingAnOrderedRangeRecordsNothing) {
  TEditFixtureDoc f = FiveParDoc();
  TDoc& doc = *f.Doc;
  const std::string before = DumpDocState(doc);
  TSortParsOperation op(doc);
  // This range is already in the default ascending order, so the sort makes no exchange and Undo
  // has nothing to reverse.
  op.First = 3;  // "a", "c"
  op.Last = 4;
  op.Redo();
  EXPECT_TRUE(op.Exchanges.empty());
  op.Undo();
  EXPECT_EQ(DumpDocState(doc), before);
}

TEST_F(TextSubOperationsTest, MovingABlockAndBack) {
  struct TCase {
    int32_t Start, Length, Dest;
    const char16_t* Moved;
  };
  // Dest is an index in the order before the move and names the paragraph the block goes in front
  // of. Moving 1+2 to 5 takes "bd" out of "ebdac" and puts it at the end; moving 0+1 to 2 puts "e"
  // in front of "d". A Dest equal to Start or to Start + Length is the place the block already
  // has.
  const TCase cases[] = {
      {1, 2, 5, u"eacbd"},  // down to the end
      {3, 2, 0, u"acebd"},  // up to the start
      {0, 1, 2, u"bedac"},
      {1, 2, 3, u"ebdac"},  // onto its own end: nothing moves
      {1, 2, 1, u"ebdac"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Start) + "+" + std::to_string(c.Length) + "->" + std::to_string(c.Dest));
    TEditFixtureDoc f = FiveParDoc();
    TDoc& doc = *f.Doc;
    const std::string before = DumpDocState(doc);
    TMoveParsOperation op(doc);
    op.Start = c.Start;
    op.Length = c.Length;
    op.Dest = c.Dest;
    op.Redo();
    EXPECT_EQ(FirstLetters(doc), c.Moved);
    // There is no check that the dump changed, since the last two cases leave the order as it was.
    const std::string after = DumpDocState(doc);
    op.Undo();
    EXPECT_EQ(DumpDocState(doc), before);
    op.Redo();
    EXPECT_EQ(DumpDocState(doc), after);
    op.Undo();
    EXPECT_EQ(DumpDocState(doc), before);
  }
}

}  // namespace
}  // namespace qlx
