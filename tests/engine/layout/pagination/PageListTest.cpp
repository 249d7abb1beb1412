/*
 * Checks how the list of laid-out pages is kept up to date and how much of it is rebuilt after a
 * change. An edit either puts new lines in the places of the old ones or records a restart page in
 * the post-actions, from which pagination runs again. The fixtures drive this directly, through
 * typing with undo, and through marks put into the text, while counting line builds and comparing
 * page dumps. Further tests cover finding the visible pages from a scroll position, paginating
 * only as far as needed, and releasing pages while later ones are still being laid out.
 */
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutDump.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/shapes/ShapeLayoutSource.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace qlx::test {
namespace {

// Replaces the paragraph's text with `letters` letters and its mark, as an edit would.
void SetLetters(TPar& par, int32_t letters) {
  // A line holds ten characters and the mark counts as one, so 25 letters make lines of 10, 10 and
  // 6, and 39 letters fill exactly four lines.
  par.Text.Clear();
  par.AppendText(std::u16string(static_cast<std::size_t>(letters), u'b'));
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
}

// Starts from three pages with a known split: five lines, then three of the edited paragraph with
// two of the next, then the last two. The edited paragraph lies wholly on the second page, so a
// change in its line count moves the text after it.
class Relayout : public PageLayoutTest {
 protected:
  void SetUp() override {
    PageLayoutTest::SetUp();
    AddParagraph(5);         // page 1
    Edited = AddParagraph(3);  // page 2
    AddParagraph(4);         // pages 2 and 3
    Paginate();
    ASSERT_EQ(DocLayout(*Doc).PageCount(), 3);
  }
  int32_t Edited = 0;
};

TEST_F(Relayout, SameLineCountAndHeightsKeepEveryPage) {
  TDocLayout& layout = DocLayout(*Doc);
  // A copy of the page pointers: comparing it afterwards shows that the same page objects are
  // still in the list, which an equal page count would not.
  const std::vector<TPage*> pages = layout.Pages;
  const std::string first = DumpBox(*pages[0]);
  const std::string last = DumpBox(*pages[2]);
  TPar& par = Doc->Paragraph(Edited);
  SetLetters(par, 25);  // still three lines
  const int32_t builds = Builder.Calls;

  EXPECT_TRUE(RelayoutParagraph(*Doc, Edited));
  EXPECT_EQ(Builder.Calls, builds + 1) << "only the edited paragraph is laid out";
  EXPECT_EQ(layout.Pages, pages);
  EXPECT_EQ(DumpBox(*pages[0]), first);
  EXPECT_EQ(DumpBox(*pages[2]), last);
  ASSERT_EQ(par.Lines.size(), 3u);
  for (const TLine* line : par.Lines) {
    ASSERT_NE(line->Box, nullptr) << "the new lines took the old places";
    // The link must hold both ways: the line knows its box and index, and the box holds this very
    // line at that index.
    EXPECT_EQ(line->Box->Lines[line->BoxIndex], line);
    EXPECT_EQ(line->Box->Root, pages[1]);
  }
  EXPECT_EQ(par.Lines[2]->Count, 6);
  // An in-place replacement asks for a repaint of the edited paragraph alone and leaves the
  // restart page undefined.
  const TPostActions& actions = CurrentPostActions(*Doc);
  EXPECT_EQ(actions.FirstPage, static_cast<int32_t>(kUndefined32)) << "no re-pagination";
  EXPECT_EQ(actions.RepaintRange.Start.Par, Edited);
  EXPECT_EQ(actions.RepaintRange.End.Par, Edited);
}

TEST_F(Relayout, ANewLineRestartsFromThePageBeforeAndPostActionsRepaginate) {
  TPar& par = Doc->Paragraph(Edited);
  SetLetters(par, 39);  // four lines
  EXPECT_FALSE(RelayoutParagraph(*Doc, Edited));
  TPostActions& actions = CurrentPostActions(*Doc);
  EXPECT_EQ(actions.FirstPage, 0) << "the paragraph is on page 2; pagination restarts one page earlier";

  // Applying the post-actions runs the pagination that was asked for and clears the request, so it
  // is not carried out twice.
  LayoutPostActionsHandler().ApplyPostActions(*Doc, actions, false, false);
  EXPECT_EQ(actions.FirstPage, static_cast<int32_t>(kUndefined32));
  ExpectDump("relayout_new_line");
}

// The refusal has the same result as an added line: a restart page is recorded, and the paragraph
// is left without lines until pagination builds them.
TEST_F(Relayout, ParagraphWithAnAutomaticNoteNumberIsNeverReplacedInPlace) {
  TPar& par = Doc->Paragraph(Edited);
  par.Text.Clear();
  par.AppendText(u"bbbb");
  par.AppendTag(TTagKind::Special, SpecialChar::AutoNoteNumber);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
  EXPECT_FALSE(RelayoutParagraph(*Doc, Edited));
  EXPECT_EQ(CurrentPostActions(*Doc).FirstPage, 0);
  EXPECT_TRUE(par.Lines.empty()) << "its lines are freed for pagination";
}

// Typing goes through the dispatcher and the post-actions, as the document window does it.
class TypingRelayout : public PageLayoutTest {
 protected:
  void SetUp() override {
    PageLayoutTest::SetUp();
    RegisterTextEditingOperations();
    RegisterTypingOperations();
    SetPostActionsHandler(&LayoutPostActionsHandler());
    // Nine paragraphs of five lines and one of three make 48 lines, which need at least ten pages.
    // That leaves many pages after the edit, so a needless new pagination would show.
    for (int i = 0; i < 10; ++i) AddParagraph(i == 1 ? 3 : 5);  // ten pages and a bit
    SetLetters(Doc->Paragraph(1), 25);  // room for a few more on its last line
    Paginate();
    SetDocumentHasWindow(*Doc, true);
    TDocLayout& layout = DocLayout(*Doc);
    ASSERT_TRUE(layout.Complete);
    Pages = layout.PageCount();
    ASSERT_GE(Pages, 10);
    layout.LastVisiblePage = 1;  // the view shows the page typed on
  }
  void TearDown() override {
    // The handler and the operations are registered without naming a document, so they are taken
    // out here, or they would still be in place for the tests that follow.
    SetPostActionsHandler(nullptr);
    for (uint8_t code : {OpCode::DeleteText, OpCode::ReplaceTextRange, OpCode::InsertFormattedText, OpCode::TypeText,
                         OpCode::RemoveListFormatting, OpCode::BeginOvertypeMulSelection, OpCode::SetFastNavigationMarks})
      UnregisterOperation(code);
    PageLayoutTest::TearDown();
  }
  void Type(int32_t par, int32_t offset, StringView text) {
    MakePos(par, offset, Doc->Caret);
    // With no selection left, the text goes in at the caret and replaces nothing.
    Doc->Selection().Clear();
    TTypeTextArgs args;
    args.Text = String(text);
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::TypeText, args));
  }
  int32_t Pages = 0;
};

TEST_F(TypingRelayout, ACharacterThatKeepsTheLineBreaksKeepsEveryPage) {
  TDocLayout& layout = DocLayout(*Doc);
  // The count is taken after the first pagination, so each later build is due to the typing or its
  // undo: one for each.
  const int32_t builds = Builder.Calls;
  Type(1, 2, u"x");
  EXPECT_EQ(Doc->Paragraph(1).PlainText().substr(0, 3), u"bbx");
  EXPECT_EQ(Builder.Calls, builds + 1) << "only the edited paragraph is laid out";
  EXPECT_EQ(layout.PageCount(), Pages) << "the pages after the edit are kept";
  EXPECT_TRUE(layout.Complete);
  for (const TLine* line : Doc->Paragraph(1).Lines) ASSERT_NE(line->Box, nullptr);
  // Undoing it takes the same way back.
  UndoStep(*Doc, true);
  EXPECT_EQ(layout.PageCount(), Pages);
  EXPECT_EQ(Builder.Calls, builds + 2);
}

// Twenty more characters turn 26, mark included, into 46, which need five lines instead of three.
// The places of the old lines no longer suffice, and pagination has to run.
TEST_F(TypingRelayout, TextThatAddsALineRepaginatesFromThePageBefore) {
  Type(1, 2, String(20, u'y'));
  TDocLayout& layout = DocLayout(*Doc);
  EXPECT_EQ(Doc->Paragraph(1).Lines.size(), 5u);
  for (const TLine* line : Doc->Paragraph(1).Lines) EXPECT_NE(line->Box, nullptr) << "placed again by pagination";
  EXPECT_FALSE(layout.Complete) << "pagination ran again, to a few pages past the view";
}

// Marks of range objects sit in the paragraph text between its characters, so the lines
// laid out before them hold stale byte ranges: the edited paragraph is laid out again and
// its lines still cover all of its text.
class RangeMarkRelayout : public PageLayoutTest {
 protected:
  void SetUp() override {
    PageLayoutTest::SetUp();
    // Set before any paragraph is added or paginated, so that all the lines compared below are
    // made the same way.
    UseRealLines();
    RegisterBookmarkOperations();
    SetPostActionsHandler(&LayoutPostActionsHandler());
    for (int i = 0; i < 3; ++i) AddParagraph(2);
    Paginate();
    SetDocumentHasWindow(*Doc, true);
  }
  void TearDown() override {
    SetPostActionsHandler(nullptr);
    for (uint8_t code : {OpCode::InsertBookmark, OpCode::RemoveBookmark, OpCode::LockSelection, OpCode::FormatShape,
                         OpCode::ReducePictureColors})
      UnregisterOperation(code);
    SetShapeEditing(nullptr);
    PageLayoutTest::TearDown();
  }
  // The running sums demand that each line starts where the one before it ended, so a gap or an
  // overlap fails at the line where it begins, and the totals catch a missing tail. Characters and
  // bytes are summed apart because a mark adds kTagSize bytes to the text, which a stale byte
  // range would miss.
  static void ExpectLinesCoverAllText(const TPar& par) {
    int32_t chars = 0;
    int32_t bytes = 0;
    for (const TLine* line : par.Lines) {
      EXPECT_EQ(line->Start, chars);
      EXPECT_EQ(line->TagStart, bytes);
      EXPECT_NE(line->Box, nullptr) << "placed on a page";
      chars += line->Count;
      bytes += line->TagLength;
    }
    EXPECT_EQ(chars, par.Length) << "every character, the last word and the mark too, is on a line";
    EXPECT_EQ(bytes, static_cast<int32_t>(par.Text.Size())) << "the lines' text runs reach the end";
  }
};

TEST_F(RangeMarkRelayout, TheLinesOfAParagraphGivenMarksStillCoverAllOfItsText) {
  const struct {
    const char* Name;
    uint8_t Code;
    int32_t Start, End;  // the selection in paragraph 1
  } cases[] = {
      {"lock from the paragraph start", OpCode::LockSelection, 0, 11},
      {"lock inside the second line", OpCode::LockSelection, 30, 35},
      {"bookmark", OpCode::InsertBookmark, 6, 17},
  };
  // Each case undoes its own operation at the end, so the next one starts from the same paragraph
  // text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPar& par = Doc->Paragraph(1);
    const std::size_t bytesBefore = par.Text.Size();
    Doc->Selection().SetSingleRange(1, c.Start, 1, c.End);
    TBookmarkNameArgs name;
    name.Name = u"kept";
    TLockSelectionArgs lock;
    // The cast gives both branches a common base type; without it the two unrelated argument types
    // would not compile. The result is a reference, so nothing is sliced.
    const TOperationArgs& args = c.Code == OpCode::InsertBookmark ? static_cast<const TOperationArgs&>(name) : lock;
    ASSERT_TRUE(PerformOperation(*Doc, c.Code, args));
    ASSERT_EQ(par.Text.Size(), bytesBefore + 2 * kTagSize) << "both marks are in the text";

    ExpectLinesCoverAllText(par);
    UndoStep(*Doc, true);
    ASSERT_EQ(par.Text.Size(), bytesBefore);
    ExpectLinesCoverAllText(par);
  }
}

// A shape the text runs under: moving it wraps no line differently, so only the anchor's
// marks leaving one paragraph and entering another call for new lines there.
TEST_F(RangeMarkRelayout, LinesCoverTheTextWhenAShapesAnchorMovesToAnotherParagraph) {
  RegisterShapeOperations();
  TDocLayout& layout = DocLayout(*Doc);
  // OwnShapes holds the object and Shapes only points to it, so the first must stay in place as
  // long as the second is used. Both are set before Paginate below, which lays the text out with
  // the shape present.
  layout.OwnShapes = MakeDocFloatingShapes(*Doc);
  layout.Shapes = layout.OwnShapes.get();
  auto shape = std::make_unique<TShape>(Doc.get());
  shape->Props.NaturalWidth = 720;
  shape->Props.NaturalHeight = 300;
  shape->Props.Placement = TPlacementKind::None;
  shape->Props.FloatRect = {1440, 0, 2160, 300};
  const TObjHandle h = Doc->AddShape(std::move(shape));
  // The anchor stands after the first word of paragraph 1, on its first line.
  auto anchor = NewField(TRangeKind::ShapeAnchor);
  anchor->Shape = h;
  const TObjHandle field = Doc->AddRangeObject(std::move(anchor));
  TPar& from = Doc->Paragraph(1);
  const std::size_t at = from.BufferOffsetOfChar(6);
  // Both tags go in at the same offset, so the end tag is put in first and the begin tag then
  // pushes it back, leaving begin before end.
  InsertFormatTag(from.Text, at, static_cast<uint8_t>(TTagKind::RangeEnd), field);
  InsertFormatTag(from.Text, at, static_cast<uint8_t>(TTagKind::RangeBegin), field);
  from.TextChanged();
  // The tags were written straight into the text, not by an operation, so the paragraph must be
  // marked as not laid out for Paginate to build its lines anew.
  from.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
  Paginate();
  TPar& to = Doc->Paragraph(2);
  ASSERT_GT(from.Lines.size(), 1u);
  ExpectLinesCoverAllText(from);

  TShapeAnchor now;
  // The move takes two tags out of paragraph 1 and puts them into paragraph 2, which shifts byte
  // positions in both, so both are checked, and again after the undo.
  ASSERT_TRUE(MoveFloatingShape(*Doc, h, {2, 0}, {1440, 3000, 2160, 3300}, TPlacementFrame{}));
  ASSERT_TRUE(FindShapeAnchor(*Doc, h, now));
  ASSERT_EQ(now.Pos.Par, 2);
  for (const TPar* par : {&from, &to}) {
    SCOPED_TRACE(testing::Message() << "moved, paragraph " << par->GetIndex());
    ExpectLinesCoverAllText(*par);
  }
  UndoStep(*Doc, true);
  ASSERT_TRUE(FindShapeAnchor(*Doc, h, now));
  ASSERT_EQ(now.Pos.Par, 1);
  for (const TPar* par : {&from, &to}) {
    SCOPED_TRACE(testing::Message() << "undone, paragraph " << par->GetIndex());
    ExpectLinesCoverAllText(*par);
  }
}

// The three rules add up. Paragraph 3 is on page 3, so the restart is page 2. Once paragraph 2 is
// kept with it, the chain starts on page 2 and the restart is page 1. Notes pending from page 0
// continue on page 1, which moves the restart to page 0. Pages count from 0.
TEST_F(PageLayoutTest, RestartPageMovesBackOverKeepChainsAndContinuedNotes) {
  for (int i = 0; i < 4; ++i) AddParagraph(5);  // paragraph i fills page i + 1
  Paginate();
  ASSERT_EQ(DocLayout(*Doc).PageCount(), 4);
  EXPECT_EQ(RestartPageFor(*Doc, 3), 2) << "one page before the paragraph's page";
  EXPECT_EQ(RestartPageFor(*Doc, 0), 0) << "never before the first page";

  SetParFormatField(Doc->Paragraph(2).Format, TParProp::KeepWithNext, 1);
  EXPECT_EQ(RestartPageFor(*Doc, 3), 1) << "from the start of the keep chain";

  TPage& first = *DocLayout(*Doc).Page(0);
  first.PendingFootnotes = AcquireFragment();
  first.PendingFootnotes->SetSingleRange(0, 0, 0, 1);
  EXPECT_EQ(RestartPageFor(*Doc, 3), 0) << "a page continuing notes is laid out again with them";

  TPostActions& actions = CurrentPostActions(*Doc);
  actions.FirstPage = kUndefined32;
  MarkRelayoutFromPage(*Doc, actions, 1);
  EXPECT_EQ(actions.FirstPage, 0);
  SetParFormatField(Doc->Paragraph(2).Format, TParProp::KeepWithNext, 0);
  // The fragment was acquired by hand, so it is released by hand, and the pointer is cleared so
  // that the page does not keep a released fragment.
  ReleaseFragment(first.PendingFootnotes);
  first.PendingFootnotes = nullptr;
  // The later page does not replace the earlier request: what is recorded stays at 0.
  MarkRelayoutFromPage(*Doc, actions, 3);
  EXPECT_EQ(actions.FirstPage, 0) << "the earliest restart page wins";
}

}  // namespace
}  // namespace qlx::test

namespace qlx {
namespace {

// One page per row, rows 1000 pixels apart, pages 900 high starting 10 below their row.
TPageArrangement FourRows() {
  TPageArrangement a;
  for (int32_t i = 0; i < 4; ++i) {
    a.RowTops.push_back(i * 1000);
    a.PageRects.push_back({0, i * 1000 + 10, 600, i * 1000 + 910});
  }
  // The reserved slots go on at the same distance of 1000, standing for page indexes 4 and 5,
  // which are not laid out yet.
  a.ReservedRects = {{0, 4010, 600, 4910}, {0, 5010, 600, 5910}};
  return a;
}

TEST(PageView, VisibleAndCurrentPages) {
  const TPageArrangement a = FourRows();
  struct Case {
    int32_t ScrollY;
    int32_t First, Last, Current;
  };
  // The window is 1500 high. At 950 the first page's rectangle has already ended at 910, but its
  // row lasts until 1000, so it still counts as the first visible page. At 3500 the window reaches
  // 5000, over the reserved slot at 4010, yet the last visible page stays 3, the last one laid
  // out.
  const Case cases[] = {
      {0, 0, 1, 0},       // page 1 lies wholly in the window
      {500, 0, 1, 1},     // page 2 lies wholly in the window
      {950, 0, 2, 1},     // pages 2 and 3 share the window: page 2's edges are nearer
      {3500, 3, 3, 3},
      {-50, 0, 1, 0},     // above the first row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ScrollY);
    EXPECT_EQ(GetFirstVisiblePage(a, c.ScrollY), c.First);
    EXPECT_EQ(GetLastVisiblePage(a, c.ScrollY, 1500), c.Last);
    EXPECT_EQ(GetCurrentPage(a, c.ScrollY, 1500), c.Current);
  }
}

// The blank slot moves every page on by one place: row 0 holds the blank and page 0, row 1 holds
// pages 1 and 2. At 1200 the window starts in row 1, so the first page is 1 * 2 - 1 = 1. At 0 the
// same sum gives -1, which is raised to 0.
TEST(PageView, TwoPagesWithTheTitlePageAlone) {
  TPageArrangement a = FourRows();
  a.PagesPerRow = 2;
  a.BlankTitleSlot = true;
  EXPECT_EQ(GetFirstVisiblePage(a, 0), 0) << "never below the first page";
  EXPECT_EQ(GetFirstVisiblePage(a, 1200), 1);
  EXPECT_EQ(GetLastVisiblePage(a, 1200, 500), 2);
}

// Indexes 0 to 3 come from the page rectangles, 4 and up from the reserved ones, held at the last
// of them. A negative index gives an empty rectangle.
TEST(PageView, PageRectsBeyondTheLaidOutPagesUseReservedSlots) {
  const TPageArrangement a = FourRows();
  EXPECT_EQ(GetPageRect(a, 3).Top, 3010);
  EXPECT_EQ(GetPageRect(a, 4).Top, 4010);
  EXPECT_EQ(GetPageRect(a, 9).Top, 5010) << "past the table: the last reserved slot";
  EXPECT_EQ(GetPageRect(a, -1), TRect{});
}

}  // namespace
}  // namespace qlx

namespace qlx::test {
namespace {

TEST_F(PageLayoutTest, EnsureParagraphPaginatedLaysOutOnlyAsFarAsNeeded) {
  for (int i = 0; i < 5; ++i) AddParagraph(5);  // paragraph i fills page i + 1
  // The last page asked for is included, so this lays out page 0 alone. Each call below goes on
  // from the pages already there, and a paragraph that does not exist gives false.
  Paginate(0, 0);
  ASSERT_EQ(DocLayout(*Doc).PageCount(), 1);
  EXPECT_TRUE(EnsureParagraphPaginated(*Doc, 2));
  EXPECT_EQ(DocLayout(*Doc).PageCount(), 3);
  EXPECT_FALSE(DocLayout(*Doc).Complete);
  EXPECT_TRUE(EnsureParagraphPaginated(*Doc, 4));
  EXPECT_FALSE(EnsureParagraphPaginated(*Doc, 999));
}

// Freeing the layout of a completely paginated document once left it marked complete, so
// nothing was ever laid out again.
TEST_F(PageLayoutTest, AfterFreeingTheLayoutParagraphsArePaginatedAgain) {
  for (int i = 0; i < 3; ++i) AddParagraph(5);
  Paginate();
  ASSERT_TRUE(DocLayout(*Doc).Complete);
  FreeLayout(*Doc);
  EXPECT_FALSE(DocLayout(*Doc).Complete);
  // The pages are rebuilt on demand: asking for the last paragraph brings back all three.
  EXPECT_TRUE(EnsureParagraphPaginated(*Doc, 2));
  EXPECT_EQ(3, DocLayout(*Doc).PageCount());
}

// Printing lays pages out a few at a time and gives back the layout of those printed before
// the next few: the pages must come out as a whole pagination makes them (a table continued
// over pages still finds its header rows, notes still carry over), and what was given back
// must hold no box and no line any more.
TEST_F(PageLayoutTest, PagesGivenBackWhileLaidOutComeOutAsAWholePaginationMakesThem) {
  struct TCase {
    const char* Name;
    // The builders capture the fixture and not the document, so they work on whichever document is
    // current when they are called.
    std::function<void()> Build;
  };
  const TCase cases[] = {
      {"paragraphs across page breaks",
       [this] {
         for (int i = 0; i < 24; ++i) AddParagraph(1 + (i * 3) % 8);
       }},
      {"a table with a header row over several pages",
       [this] {
         AddParagraph(3);
         std::vector<TTestRow> rows{{.CellLines = {1, 1}, .RepeatAsHeader = true}};
         for (int i = 0; i < 18; ++i) rows.push_back({.CellLines = {1 + i % 2, 1}});
         AddTable(rows);
         AddParagraph(4);
       }},
      {"notes carried over to later pages",
       [this] {
         for (int i = 0; i < 12; ++i) AddParagraph(3, {.FootnoteLines = 1 + i % 4});
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case needs a fresh document, so the fixture is taken down and set up by hand within
    // the one test. The layout reference is fetched only afterwards, as it belongs to the new
    // document.
    TearDown();
    SetUp();
    c.Build();
    Paginate();
    TDocLayout& layout = DocLayout(*Doc);
    ASSERT_TRUE(layout.Complete);
    std::vector<std::string> whole;
    for (const TPage* page : layout.Pages) whole.push_back(DumpBox(*page));
    // With more than three pages and two laid out per round, the loop below needs at least two
    // rounds, so pages are released while others are still to come.
    ASSERT_GT(whole.size(), 3u);

    FreeLayout(*Doc);
    std::vector<std::string> streamed;
    while (!layout.Complete) {
      // Asks for the next two pages: with 4 pages present, indexes 4 and 5. They are dumped before
      // the release, which empties pages but leaves them in the list, so the page count keeps
      // growing.
      Paginate(layout.PageCount(), layout.PageCount() + 1);
      for (int32_t i = int32_t(streamed.size()); i < layout.PageCount(); ++i) streamed.push_back(DumpBox(*layout.Page(i)));
      const int32_t kept = FirstPageReadByNextPage(*Doc);
      ReleasePageContents(*Doc, kept);
      for (int32_t i = 0; i < kept; ++i) EXPECT_TRUE(layout.Page(i)->Children.empty()) << "page " << i;
    }
    EXPECT_EQ(streamed, whole);
    // Only paragraphs on the pages kept last still hold lines.
    const TLine* first = layout.Pages.back()->FindFirstLine();
    ASSERT_NE(first, nullptr);
    int32_t firstKept = first->Par->GetIndex();
    // A kept page may begin with an earlier paragraph than the last page does, so the lowest index
    // over all kept pages is taken.
    for (int32_t i = layout.PageCount() - 1; i >= FirstPageReadByNextPage(*Doc); --i)
      if (const TLine* line = layout.Page(i)->FindFirstLine({BoxArea::Body}))
        firstKept = std::min(firstKept, line->Par->GetIndex());
    // The paragraph at firstKept is left out, since it may run over from a released page and still
    // hold lines.
    for (int32_t p = 0; p < firstKept && p < Doc->MainParagraphCount(); ++p)
      EXPECT_TRUE(Doc->Paragraph(p).Lines.empty()) << "paragraph " << p;
  }
}

}  // namespace
}  // namespace qlx::test
