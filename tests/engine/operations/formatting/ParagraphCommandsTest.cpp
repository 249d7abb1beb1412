/*
 * Runs the join, sort and move operations on small in-memory documents and compares the result
 * with a one-line-per-paragraph text dump. The fixture prepares the engine globals and the
 * operation table first, because PerformOperation is called by operation code. Table-driven cases
 * pair a document builder with a callback that fills the arguments and performs the operation, and
 * one shared loop then checks history, text and undo. Separate tests cover requests that leave
 * nothing to change, which must leave the history empty, and list labels, which must follow the
 * new order after a sort.
 */
#include "engine/operations/formatting/ParagraphCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "foundation/text/NumberStyles.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/OperationTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::DumpTables;
using test::TRowSpec;

// "P text" lines of the main story, as the table dump writes plain paragraphs.
std::unique_ptr<TDoc> MakeParagraphsDoc(const std::vector<std::u16string>& texts) {
  // NewDoc already supplies paragraph 0, so the first text goes into that one and later texts get
  // paragraphs of their own. An empty list of texts returns the document just as NewDoc made it.
  auto doc = NewDoc();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::unique_ptr<TPar> fresh;
    // The raw pointer serves both cases: for i == 0 the document owns the paragraph, otherwise
    // fresh does until it is appended at the end of the pass.
    TPar* par = i == 0 ? &doc->Paragraph(0) : (fresh = doc->CreatePar()).get();
    par->Format = DefaultParFormat();
    par->AppendText(texts[i]);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    // Counted after both the text and the mark are in, so that the length covers the mark as well.
    par->RecountLength();
    if (fresh) doc->AppendParagraph(TStory::Main, std::move(fresh));
  }
  return doc;
}

class ParagraphCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterEditingOperations();
  }
  void TearDown() override {
    // The registrations outlive a single test, so each code is taken out again. The uint8_t
    // counter means the loop ends only while kOperationCodeCount is at most 255.
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  }
};

// One row of the table: Make builds the input, Perform issues the operation, Expected is the
// DumpTables text afterwards and UndoName the text of the recorded step.
struct TParCase {
  const char* Name;
  std::function<std::unique_ptr<TDoc>()> Make;
  std::function<void(TDoc&)> Perform;
  std::string Expected;
  std::string UndoName;
};

TEST_F(ParagraphCommandsTest, EveryParagraphCodeIsOneUndoableStep) {
  const std::vector<TParCase> cases = {
      {"join: a blank paragraph separates, the last two join with one space",
       [] { return MakeParagraphsDoc({u"a", u"", u"b", u"c", u"after"}); },
       [](TDoc& d) {
         // The span covers "a", "", "b" and "c". The blank paragraph keeps "a" apart from "b",
         // while "b" and "c" are neighbours and become "b c"; "after" at index 4 lies outside.
         TParagraphSpanArgs a;
         a.First = 0;
         a.Last = 3;
         PerformOperation(d, OpCode::JoinParagraphs, a);
       },
       "P a\nP \nP b c\nP after\n", "join paragraphs"},
      {"sort: text before a table, each cell, and text after sort apart; cell ends stay",
       [] {
         // The slashes divide one cell into three paragraphs, which come out as x/y/z. "before"
         // stays ahead of the table and "after" behind it although "after" sorts first, because
         // sorting does not cross the table's edges.
         auto d = test::MakeTableDoc({TRowSpec{0, {1000, 2000}, {"z/y/x", "b"}}}, true, true);
         return d;
       },
       [](TDoc& d) {
         TSortParagraphsArgs a;
         a.First = 0;
         a.Last = d.ParagraphCount() - 1;
         PerformOperation(d, OpCode::SortParagraphs, a);
       },
       "P before\n0 1000 2000 : x/y/z b\nP after\n", "sort paragraphs"},
      {"sort descending outside tables",
       [] { return MakeParagraphsDoc({u"pear", u"apple", u"fig"}); },
       [](TDoc& d) {
         TSortParagraphsArgs a;
         a.First = 0;
         a.Last = 2;
         a.Descending = true;
         PerformOperation(d, OpCode::SortParagraphs, a);
       },
       "P pear\nP fig\nP apple\n", "sort paragraphs"},
      {"move a paragraph down",
       [] { return MakeParagraphsDoc({u"one", u"two", u"three"}); },
       [](TDoc& d) {
         // With no selection set, the paragraph holding the caret is the one that moves: "one"
         // changes places with "two".
         d.Caret = TDocPos{0, 1};
         TMoveParagraphsArgs a;
         a.Direction = 1;
         PerformOperation(d, OpCode::MoveParagraphs, a);
       },
       "P two\nP one\nP three\n", "move paragraphs"},
      {"move a table row up moves the whole row",
       [] { return test::MakeTableDoc({TRowSpec{0, {1000, 2000}, {"a", "b"}}, TRowSpec{0, {1000, 2000}, {"c", "d"}}}); },
       [](TDoc& d) {
         d.Selection().SetSingleRange(4, 0, 5, 1);
         TMoveParagraphsArgs a;
         // One step up puts "c d" ahead of "a b". The cells of a row travel together, and "before"
         // is not passed.
         a.Direction = -1;
         PerformOperation(d, OpCode::MoveParagraphs, a);
       },
       "P before\n0 1000 2000 : c d\n0 1000 2000 : a b\nP after\n", "move paragraphs"},
  };
  for (const TParCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = c.Make();
    SetDocumentHasWindow(*doc, true);
    // Taken after the window flag is set, so that the baseline for the undo check differs from the
    // result by the operation alone.
    const std::string before = test::DumpDocState(*doc);
    c.Perform(*doc);
    // Fatal on failure, because the next line reads the last history entry, which an empty list
    // does not have.
    ASSERT_EQ(doc->ModeFlag(OpMode::LastOperationRecorded), 1);
    EXPECT_EQ(UndoNameText(History(*doc).List.back()->UndoName), c.UndoName);
    EXPECT_EQ(DumpTables(*doc), c.Expected);
    EXPECT_EQ(test::WellFormedFault(*doc), "");
    // Comes last because it steps the document back and forth, while the checks above need the
    // state right after the operation.
    test::ExpectUndoRedoRoundTrip(*doc, before);
  }
}

TEST_F(ParagraphCommandsTest, WhatCannotChangeRecordsNothing) {
  struct TCase {
    const char* Name;
    std::vector<std::u16string> Texts;
    std::function<void(TDoc&)> Perform;
  };
  const std::vector<TCase> cases = {
      {"joining paragraphs all separated by blank ones", {u"a", u"", u"b", u"  ", u"c"},
       [](TDoc& d) {
         TParagraphSpanArgs a;
         // The span reaches from the first to the last paragraph. The two-space paragraph counts
         // as blank too, so no two text paragraphs are neighbours and there is nothing to join.
         a.Last = 4;
         PerformOperation(d, OpCode::JoinParagraphs, a);
       }},
      {"moving the first paragraph up", {u"one", u"two"},
       [](TDoc& d) {
         d.Caret = TDocPos{0, 0};
         TMoveParagraphsArgs a;
         a.Direction = -1;
         PerformOperation(d, OpCode::MoveParagraphs, a);
       }},
      {"sorting paragraphs already in order", {u"a", u"b", u"c"},
       [](TDoc& d) {
         TSortParagraphsArgs a;
         a.Last = 2;
         PerformOperation(d, OpCode::SortParagraphs, a);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeParagraphsDoc(c.Texts);
    SetDocumentHasWindow(*doc, true);
    const std::string before = test::DumpDocState(*doc);
    c.Perform(*doc);
    // Both checks are needed: the first catches an empty step left in the history, the second a
    // change made without recording it.
    EXPECT_TRUE(History(*doc).List.empty());
    EXPECT_EQ(test::DumpDocState(*doc), before);
  }
}

TEST_F(ParagraphCommandsTest, SortedListItemsAreNumberedInTheirNewOrder) {
  auto doc = MakeParagraphsDoc({u"cherry", u"apple", u"banana"});
  auto list = NewAutoList();
  list->SingleLevel = 1;
  // The zero character is where the level's number goes, so the first label starts "1.". A brace
  // list keeps it, whereas a zero-terminated literal would end there.
  list->Levels[0].LevelText = String{u'\0', u'.'};
  const TObjHandle h = doc->AddList(std::move(list));
  for (int32_t p = 0; p < 3; ++p) SetParFormatField(doc->Paragraph(p).Format, TParProp::List, h);
  // The formats were written straight into the paragraphs, so the numbering has to be marked for
  // recalculation by hand.
  doc->MarkListNumberingStale();
  SetDocumentHasWindow(*doc, true);
  TSortParagraphsArgs a;
  a.Last = 2;
  bool sorted = false;
  // The operation reports through this pointer, so the flag must outlive the call.
  a.Sorted = &sorted;
  PerformOperation(*doc, OpCode::SortParagraphs, a);
  EXPECT_TRUE(sorted);
  const std::vector<std::string> expected = {"1. apple", "2. banana", "3. cherry"};
  for (int32_t p = 0; p < 3; ++p) {
    String t = doc->Paragraph(p).PlainText();
    t.pop_back();
    // Each expected string is cut at 3: "1. apple" gives the label "1. " and the text "apple". The
    // label is computed and not part of the paragraph's text.
    EXPECT_EQ(test::ParText(*doc, p), expected[static_cast<std::size_t>(p)].substr(3));
    EXPECT_EQ(platform::Utf16ToUtf8(doc->Paragraph(p).GetListLabelText()), expected[static_cast<std::size_t>(p)].substr(0, 3));
  }
}

}  // namespace
}  // namespace qlx
