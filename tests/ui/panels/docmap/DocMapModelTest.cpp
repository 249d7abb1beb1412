// The document map's model on a small outline: which headings it lists for each level limit
// and collapse, which heading holds a paragraph, the map as text; moving a chapter with its
// text (a collapsed one with its hidden branch) is one step that Undo takes back byte for byte, a move onto itself records nothing;
// typing in body text leaves the heading list alone, typing in a heading has it rebuilt; after
// any run of edits the list is the one a fresh build gives.
#include "ui/panels/docmap/DocMapModel.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/InPlaceEdits.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/readers/rtf/RtfReader.h"
#include "platform/Unicode.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// Paragraphs: 0 "One" (level 1), 1 body, 2 "One.one" (level 2), 3 body, 4 "One.one.one"
// (level 3), 5 "Two" (level 1), 6 body, 7 an empty paragraph, 8 the final paragraph.
constexpr const char* kOutlineRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "\\pard\\outlinelevel0 One\\par"
    "\\pard body of one\\par"
    "\\pard\\outlinelevel1 One.one\\par"
    "\\pard body of one.one\\par"
    "\\pard\\outlinelevel2 One.one.one\\par"
    "\\pard\\outlinelevel0 Two\\par"
    "\\pard body of two\\par"
    "\\pard\\par}";

class DocMapModelTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterEditingOperations();
    Doc = NewDoc();
    ASSERT_TRUE(ReadRtfFromMemory(*Doc, kOutlineRtf).Ok);
    SetDocumentHasWindow(*Doc, true);
  }
  void TearDown() override {
    ForgetHeadingListsExcept({});
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  }
  std::vector<std::string> RowTexts(int32_t limit) {
    std::vector<std::string> out;
    TDocMapItems& items = HeadingListOf(*Doc);
    for (int32_t i : DocMapRows(items, limit)) out.push_back(platform::Utf16ToUtf8(items[i].Text));
    return out;
  }
  std::string ParText(int32_t p) {
    std::string text;
    const TPar& par = Doc->Paragraph(p);
    for (int32_t i = 0; i + 1 < par.Length; ++i) text += static_cast<char>(par.GetChar(i));
    return text;
  }
  std::unique_ptr<TDoc> Doc;
};

TEST_F(DocMapModelTest, ListsHeadingsByLimitAndCollapseAndFindsTheHeadingOfAParagraph) {
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  TDocMapItems& items = HeadingListOf(*Doc);
  ASSERT_EQ(items.Count(), 4);
  struct TRowCase {
    int32_t Limit;
    bool CollapseOne;
    std::vector<std::string> Rows;
  };
  const TRowCase rows[] = {
      {8, false, {"One", "One.one", "One.one.one", "Two"}},
      {1, false, {"One", "One.one", "Two"}},
      {0, false, {"One", "Two"}},
      {8, true, {"One", "Two"}},
  };
  for (const TRowCase& c : rows) {
    items.SetCollapsed(0, c.CollapseOne);
    EXPECT_EQ(RowTexts(c.Limit), c.Rows) << c.Limit << " " << c.CollapseOne;
  }
  items.SetCollapsed(0, false);
  // The level-2 heading has a listed sub-heading only while level 3 is listed.
  EXPECT_TRUE(HasListedSubHeadings(items, 1, 8));
  EXPECT_FALSE(HasListedSubHeadings(items, 1, 1));

  struct TFindCase {
    int32_t Par, Limit, Heading;
  };
  const TFindCase finds[] = {{0, 8, 0}, {1, 8, 0}, {3, 8, 1}, {4, 8, 2}, {4, 1, 1}, {4, 0, 0}, {6, 0, 3}};
  for (const TFindCase& c : finds) EXPECT_EQ(FindHeadingAtParagraph(items, c.Par, c.Limit), c.Heading) << c.Par << " " << c.Limit;

  // A heading in a collapsed branch is represented by the collapsed ancestor.
  items.SetCollapsed(0, true);
  EXPECT_EQ(ShownHeadingFor(items, 2), 0);
  items.SetCollapsed(0, false);
  EXPECT_EQ(ShownHeadingFor(items, 2), 2);

  EXPECT_EQ(platform::Utf16ToUtf8(DocMapAsText(items, 8)), "One\r\n\tOne.one\r\n\t\tOne.one.one\r\nTwo");
  TDocMapItems none;
  EXPECT_EQ(platform::Utf16ToUtf8(DocMapAsText(none, 8)), "<No heading in document>");
}

TEST_F(DocMapModelTest, MovingAChapterTakesItsTextAlongInOneUndoStep) {
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  TDocMapItems& items = HeadingListOf(*Doc);
  const std::string saved = test::SavedRtf(*Doc);

  // "Two" dropped onto its own row or the next: nothing moves, nothing is recorded.
  items.ClearSelection();
  items.SetSelected(3, true);
  const auto steps = History(*Doc).List.size();
  EXPECT_FALSE(MoveSelectedHeadings(*Doc, items, 8, 3));
  EXPECT_FALSE(MoveSelectedHeadings(*Doc, items, 8, 4));
  EXPECT_EQ(History(*Doc).List.size(), steps);

  // "Two" with its body goes before "One".
  ASSERT_TRUE(MoveSelectedHeadings(*Doc, items, 8, 0));
  const std::vector<std::string> expected = {"Two",     "body of two",     "",            "One", "body of one",
                                             "One.one", "body of one.one", "One.one.one", ""};
  for (int32_t p = 0; p < static_cast<int32_t>(expected.size()); ++p) EXPECT_EQ(ParText(p), expected[static_cast<std::size_t>(p)]) << p;
  EXPECT_EQ(Doc->Caret.Par, 0);
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  EXPECT_EQ(RowTexts(8), (std::vector<std::string>{"Two", "One", "One.one", "One.one.one"}));

  UndoStep(*Doc, true);
  EXPECT_EQ(test::SavedRtf(*Doc), saved);

  // A collapsed "One" moves with its hidden branch below the last row: before the final
  // paragraph, which stays last.
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  TDocMapItems& again = HeadingListOf(*Doc);
  again.ClearSelection();
  again.SetSelected(0, true);
  again.SetCollapsed(0, true);
  ASSERT_TRUE(MoveSelectedHeadings(*Doc, again, 8, 2));
  const std::vector<std::string> moved = expected;
  for (int32_t p = 0; p < static_cast<int32_t>(moved.size()); ++p) EXPECT_EQ(ParText(p), moved[static_cast<std::size_t>(p)]) << p;
  UndoStep(*Doc, true);
  EXPECT_EQ(test::SavedRtf(*Doc), saved);
}

// The last chapter of a document that also holds a note, a picture and a table, moved above
// the one before it as the map's drag does, and taken back.
TEST_F(DocMapModelTest, AChapterMovedPastANoteAPictureAndATableComesBackByteForByte) {
  Doc = NewDoc();
  ASSERT_TRUE(ReadRtfFromMemory(*Doc, test::ReadFixture("data/rtf/document_map.rtf")).Ok);
  SetDocumentHasWindow(*Doc, true);
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  const std::string saved = test::SavedRtf(*Doc);
  TDocMapItems& items = HeadingListOf(*Doc);
  ASSERT_EQ(RowTexts(8), (std::vector<std::string>{"Harbour chapter", "Harbour boats", "Harbour boat sizes", "Market chapter",
                                                   "Market stalls", "Lighthouse chapter"}));
  items.ClearSelection();
  items.SetSelected(5, true);
  ASSERT_TRUE(MoveSelectedHeadings(*Doc, items, 8, 3));
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  EXPECT_EQ(RowTexts(8), (std::vector<std::string>{"Harbour chapter", "Harbour boats", "Harbour boat sizes", "Lighthouse chapter",
                                                   "Market chapter", "Market stalls"}));
  UndoStep(*Doc, true);
  EXPECT_EQ(test::SavedRtf(*Doc), saved);
}

TEST_F(DocMapModelTest, LevelsChangeInOneStepAndOnlyWithinTheLimit) {
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  TDocMapItems& items = HeadingListOf(*Doc);
  const std::string saved = test::SavedRtf(*Doc);
  items.ClearSelection();
  items.SetSelected(1, true);
  EXPECT_TRUE(CanShiftHeadingLevels(items, 8, -1));
  EXPECT_FALSE(CanShiftHeadingLevels(items, 1, 1)) << "level 3 is not listed";
  ASSERT_TRUE(ShiftHeadingLevels(*Doc, items, 8, -1));
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  EXPECT_EQ(HeadingListOf(*Doc)[1].Level, 0);
  UndoStep(*Doc, true);
  EXPECT_EQ(test::SavedRtf(*Doc), saved);

  ASSERT_TRUE(RefreshHeadingList(*Doc));
  TDocMapItems& list = HeadingListOf(*Doc);
  list.ClearSelection();
  list.SetSelected(3, true);
  ASSERT_TRUE(ConvertHeadingsToBodyText(*Doc, list, 8));
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  EXPECT_EQ(RowTexts(8), (std::vector<std::string>{"One", "One.one", "One.one.one"}));
  UndoStep(*Doc, true);
  EXPECT_EQ(test::SavedRtf(*Doc), saved);
}

TEST_F(DocMapModelTest, OnlyEditsThatCanTouchHeadingsHaveTheListRebuilt) {
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  EXPECT_FALSE(RefreshHeadingList(*Doc));
  struct TCase {
    int32_t Par;
    bool Rebuilt;
    int32_t RetakenText;  // the heading whose text alone was taken again, else -1
  };
  for (const TCase c : {TCase{1, false, -1}, TCase{0, true, 0}}) {
    ClearSelection(*Doc, 0);
    MakePos(c.Par, 2, Doc->Caret);
    TTypeTextArgs args;
    args.Text = u"x";
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::TypeText, args));
    EXPECT_EQ(Doc->ModeFlag(kHeadingsChangedModeFlag) != 0, c.Rebuilt) << c.Par;
    int32_t retaken = -2;
    EXPECT_EQ(RefreshHeadingList(*Doc, &retaken), c.Rebuilt) << c.Par;
    EXPECT_EQ(retaken, c.RetakenText) << c.Par;
  }
  EXPECT_EQ(platform::Utf16ToUtf8(HeadingListOf(*Doc)[0].Text), "Onxe");
}

// The map keeps the selected headings at hand rather than asking every heading: the
// selection follows its heading when the list is rebuilt around it.
TEST_F(DocMapModelTest, TheSelectedHeadingsFollowTheirParagraphsThroughRebuilds) {
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  TDocMapItems& items = HeadingListOf(*Doc);
  items.ClearSelection();
  items.SetSelected(3, true);
  ASSERT_EQ(items.CountSelected(), 1);
  // A key typed over the end of a body paragraph and the start of "One.one.one" joins them:
  // that heading goes, and "Two" is the third heading now, still selected.
  ClearSelection(*Doc, 0);
  SetSelection(*Doc, 3, 2, 0, 1, 4);
  TTypeTextArgs args;
  args.Text = u"x";
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::TypeText, args));
  ASSERT_TRUE(RefreshHeadingList(*Doc));
  TDocMapItems& after = HeadingListOf(*Doc);
  ASSERT_EQ(after.Count(), 3);
  EXPECT_EQ(after.CountSelected(), 1);
  EXPECT_TRUE(after.Selected(2));
  after.ClearSelection();
  EXPECT_EQ(after.CountSelected(), 0);
  EXPECT_FALSE(after.Selected(2));
}

// Edits made between two looks of the map: typed keys (in place) into headings and body text,
// and a key typed over a selection that joins two paragraphs (not in place).
TEST_F(DocMapModelTest, AfterAnyRunOfEditsTheListIsTheOneAFreshBuildGives) {
  struct TKey {
    int32_t Par;
    int32_t JoinUpTo = -1;  // the key replaces the text from the paragraph's third character to here
  };
  struct TCase {
    const char* Name;
    std::vector<TKey> Keys;
  };
  const TCase cases[] = {
      {"one heading", {{0}}},
      {"the same heading twice", {{2}, {2}}},
      {"a heading then body text", {{4}, {6}}},
      {"body text then a heading", {{1}, {5}}},
      {"two headings", {{0}, {5}}},
      {"a heading then two paragraphs joined", {{0}, {3, 4}}},
  };
  for (const TCase& c : cases) {
    ForgetHeadingListsExcept({});
    Doc = NewDoc();
    ASSERT_TRUE(ReadRtfFromMemory(*Doc, kOutlineRtf).Ok);
    SetDocumentHasWindow(*Doc, true);
    ASSERT_TRUE(RefreshHeadingList(*Doc)) << c.Name;
    for (const TKey& key : c.Keys) {
      ClearSelection(*Doc, 0);
      if (key.JoinUpTo >= 0) SetSelection(*Doc, key.Par, 2, 0, 1, key.JoinUpTo);
      else MakePos(key.Par, 1, Doc->Caret);
      TTypeTextArgs args;
      args.Text = u"x";
      ASSERT_TRUE(PerformOperation(*Doc, OpCode::TypeText, args)) << c.Name;
    }
    RefreshHeadingList(*Doc);
    const TDocMapItems fresh = BuildHeadingList(*Doc);
    EXPECT_TRUE(SameHeadings(HeadingListOf(*Doc), fresh)) << c.Name;
    EXPECT_EQ(HeadingListOf(*Doc).ParagraphCount, fresh.ParagraphCount) << c.Name;
  }
}

// A heading's text counts as cut off (and shows whole in a hint) when the map hides any of
// it: on the right, on the left unless the map stands at the screen's very edge, or at the
// bottom by more than a third of the text's height.
TEST(DocMapHeadingCutOffTest, TheTextIsCutOffWhereverTheMapHidesPartOfIt) {
  const TRect visible{1, 1, 150, 201};
  const int32_t textHeight = 15;
  struct TCase {
    const char* What;
    TRect Box;
    int32_t MapLeftOnScreen;
    bool CutOff;
  };
  const TCase cases[] = {
      {"fits", {20, 18, 140, 36}, 100, false},
      {"ends at the right edge", {20, 18, 150, 36}, 100, false},
      {"ends past the right edge", {20, 18, 151, 36}, 100, true},
      {"scrolled past the left", {-5, 18, 100, 36}, 100, true},
      {"scrolled past the left of a map at the screen's edge", {-5, 18, 100, 36}, 10, false},
      {"last row cut by a third of the text", {20, 190, 140, 206}, 100, false},
      {"last row cut by more than a third", {20, 190, 140, 207}, 100, true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(DocMapHeadingCutOff(c.Box, visible, c.MapLeftOnScreen, textHeight), c.CutOff) << c.What;
}

}  // namespace
}  // namespace qlx
