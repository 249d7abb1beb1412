// Caret placement through laid-out pages with the real line builder and the pinned fonts:
// positions to points and back through text, table cells, notes and a header being edited,
// and keyboard motion by character, word, line, page and story.
#include "engine/layout/view/CaretPlacement.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/view/ViewScrolling.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "tests/engine/layout/CaretTestDocument.h"
#include "tests/support/RenderToPng.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

// The result holds the paragraph and offset alone, so comparing through it ignores Page and Line;
// tests that care about those compare the fields themselves.
std::string Name(const TDocPos& p) { return std::to_string(p.Par) + ":" + std::to_string(p.Offset); }

TEST_F(CaretTestDocument, PositionToPointToPositionRoundTrips) {
  Build();
  // Mid-line offsets: at a soft line boundary a point maps to the upper line's end.
  const TDocPos cases[] = {{First, 3},     {First, 30},   {Short, 2},   {Cell[0], 1},  {Cell[0], 14},
                           {Cell[1], 5},   {Cell[2], 2},  {Cell[3], 4}, {After, 7},    {OnPage2, 3},
                           {OnPage2, 40},  {WithNote, 5}, {Note, 4}};
  for (TDocPos pos : cases) {
    SCOPED_TRACE(Name(pos));
    TCaretPoint caret;
    ASSERT_TRUE(PosToPoint(*View, pos, caret));
    TDocPos back;
    // The probe lies halfway between the caret's top and bottom, so it falls inside the caret's
    // own line and not on an edge that two lines could share.
    ASSERT_TRUE(PointToPos(*View, {caret.X, (caret.Top + caret.Bottom) / 2}, back));
    EXPECT_EQ(Name(pos), Name(back));
  }
  EXPECT_GT(PageOfPos(OnPage2, 3), PageOfPos(First, 3));
}

TEST_F(CaretTestDocument, HitTestFindsTheEditedHeaderOnlyWhileItIsEdited) {
  Build();
  TCaretPoint caret;
  TDocPos header{HeaderPar, 3};
  // The 0 is the index of the page the header is edited on, and {First, 0} is the body position
  // that EndHeaderFooterEditing hands back below.
  View->BeginHeaderFooterEditing(*Doc->RangeObjectOf(FirstSection().Slot(THeaderFooterSlot::Header)), 0, {First, 0});
  ASSERT_TRUE(PosToPoint(*View, header, caret));
  TDocPos back;
  ASSERT_TRUE(PointToPos(*View, {caret.X, (caret.Top + caret.Bottom) / 2}, back));
  EXPECT_EQ(Name(header), Name(back));
  const TDocPos saved = View->EndHeaderFooterEditing();
  EXPECT_EQ(Name({First, 0}), Name(saved)) << "the caret saved on entry comes back";
  // The same point is asked about again, so the different answer comes from the editing state
  // alone.
  ASSERT_TRUE(PointToPos(*View, {caret.X, (caret.Top + caret.Bottom) / 2}, back));
  EXPECT_NE(HeaderPar, back.Par) << "the body answers while no header is edited";
}

// Pagination alone places no header line: the header being edited is laid out into its box
// on the page it is edited on, once, and stays there while other pages are painted.
TEST_F(CaretTestDocument, AHeaderEditedOnALaterPageIsLocatedThere) {
  Build();
  PaginateToEndForTest();
  TDocLayout& layout = DocLayout(*Doc);
  ASSERT_GE(layout.PageCount(), 2);
  // Precondition: the header paragraph has no lines yet, or its first line hangs in no box, so a
  // box found below must have been attached after this point.
  ASSERT_TRUE(Doc->Paragraph(HeaderPar).Lines.empty() || Doc->Paragraph(HeaderPar).Lines.front()->Box == nullptr);
  View->BeginHeaderFooterEditing(*Doc->RangeObjectOf(FirstSection().Slot(THeaderFooterSlot::Header)), 1, {First, 0});
  TPage& page = *layout.Page(1);
  // Counted once editing has begun, so a locating call that appended a new box in a later round
  // would show up as a larger count.
  const std::size_t boxes = page.Children.size();
  TLine* placed = nullptr;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Declared afresh in each round, so the page checked below was filled in by this round's
    // PosToPoint and is not left over from the previous one.
    TDocPos header{HeaderPar, 3};
    TCaretPoint caret;
    ASSERT_TRUE(PosToPoint(*View, header, caret));
    EXPECT_EQ(header.Page, 1);
    TDocPos back;
    ASSERT_TRUE(PointToPos(*View, {caret.X, (caret.Top + caret.Bottom) / 2}, back));
    EXPECT_EQ(Name(header), Name(back));
    EXPECT_EQ(page.Children.size(), boxes) << "locating adds no box to the page";
    ASSERT_NE(page.HeaderBox, nullptr);
    const TLine* line = Doc->Paragraph(HeaderPar).Lines.front();
    ASSERT_NE(line->Box, nullptr);
    EXPECT_TRUE(line->Box == page.HeaderBox || line->Box->HasAncestor(page.HeaderBox));
    // Later rounds compare the line's address with this one: a second layout that built an equal
    // but new line would still fail.
    if (round == 0) placed = Doc->Paragraph(HeaderPar).Lines.front();
    EXPECT_EQ(Doc->Paragraph(HeaderPar).Lines.front(), placed) << "laid out once, then found where it stands";
    // Painting the first page, which shows the same header, and laying out the pages after
    // the edited one leave its lines alone.
    platform::TSurface surface;
    RenderPage(Fonts, *layout.Page(0), TPageRenderRequest{}, surface);
    qlx::Paginate(*Doc, 2, 1000);
  }
}

// One keyboard move and its result. The paragraphs are slots that Slot() turns into real paragraph
// indexes, so the table does not depend on where the fixture puts them in the document.
struct TMoveCase {
  const char* Name;
  int32_t FromPar;  // an index into the fixture's paragraph list
  int32_t FromOffset;
  TCaretMove Move;
  int32_t ToPar;
  int32_t ToOffset;
};

TEST_F(CaretTestDocument, MovesByCharacterWordLinePageAndStory) {
  Build();
  // Length counts the paragraph mark, so firstLen - 1 is the last caret position, just before the
  // mark. One step right from there lands at offset 0 of the next paragraph.
  const int32_t firstLen = Doc->Paragraph(First).Length;
  // Paragraph slots: 0 First, 1 Short, 2 Second, 3-6 the cells, 7 After, 8 OnPage2.
  const TMoveCase cases[] = {
      {"right within a line", 0, 3, TCaretMove::CharRight, 0, 4},
      {"right over the paragraph mark", 0, firstLen - 1, TCaretMove::CharRight, 1, 0},
      {"left back over it", 1, 0, TCaretMove::CharLeft, 0, firstLen - 1},
      {"right out of a cell into the next", 3, CellLength(0) - 1, TCaretMove::CharRight, 4, 0},
      {"word right", 0, 1, TCaretMove::WordRight, 0, 6},
      {"word left", 0, 8, TCaretMove::WordLeft, 0, 6},
      {"line down keeps the column", 0, 8, TCaretMove::LineDown, 0, 32},
      {"line up", 0, 32, TCaretMove::LineUp, 0, 8},
      {"line down into the cell below", 3, 2, TCaretMove::LineDown, 3, 14},
      {"line down out of the last line of a cell into the next row", 3, 38, TCaretMove::LineDown, 5, 2},
      {"line up out of the table", 3, 2, TCaretMove::LineUp, 2, 2},
      {"story start", 7, 3, TCaretMove::StoryStart, 0, 0},
      {"home goes to the start of the caret's line", 0, 32, TCaretMove::LineStart, 0, 24},
      {"end stops at a soft line end", 0, 8, TCaretMove::LineEnd, 0, 24},
      {"end of a paragraph's last line stops before its mark", 1, 1, TCaretMove::LineEnd, 1, 5},
  };
  // The expected offsets follow from the fixture's wrapping. Lines of First hold 24 characters, so
  // down from offset 8 is 8 + 24 = 32, and Home from 32 gives 24. Lines in the first cell hold 12,
  // so down from 2 is 14. Offset 38 = 3 * 12 + 2 is column 2 of that cell's last line, and the
  // next line down is in slot 5, the cell below in a table two cells wide.
  for (const TMoveCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new navigator for each case keeps a goal column remembered from one vertical move out of
    // the next case.
    TCaretNavigator nav(*View);
    nav.SetCaret({Slot(c.FromPar), c.FromOffset});
    ASSERT_TRUE(nav.Move(c.Move));
    EXPECT_EQ(Name({Slot(c.ToPar), c.ToOffset}), Name(nav.Caret()));
    // The start of a wrapped line is also the end of the one above: Home stays on its line.
    if (c.Move == TCaretMove::LineStart) {
      // Offset 24 of First belongs to two lines, the end of one and the start of the next, and
      // Name cannot tell them apart. LocatePos fills in the line of the starting position, which
      // Home must not leave.
      TDocPos from{Slot(c.FromPar), c.FromOffset};
      ASSERT_TRUE(LocatePos(*View, from, false));
      EXPECT_EQ(nav.Caret().Line, from.Line);
    }
  }
  TCaretNavigator nav(*View);
  nav.SetCaret({First, 0});
  ASSERT_TRUE(nav.Move(TCaretMove::StoryEnd));
  // The story's end is the position before the mark of the last main paragraph, hence Length - 1.
  EXPECT_EQ(Name({Doc->MainParagraphCount() - 1, Doc->Paragraph(Doc->MainParagraphCount() - 1).Length - 1}),
            Name(nav.Caret()));
  EXPECT_FALSE(nav.Move(TCaretMove::CharRight)) << "the caret stops before the story's last mark";
  // At a soft line end the caret stays on the line it ended, and Home goes to that line's start.
  nav.SetCaret({First, 8});
  ASSERT_TRUE(nav.Move(TCaretMove::LineEnd));
  EXPECT_EQ(nav.Caret().Line, 0);
  ASSERT_TRUE(nav.Move(TCaretMove::LineStart));
  EXPECT_EQ(Name({First, 0}), Name(nav.Caret()));
}

TEST_F(CaretTestDocument, GoalColumnSurvivesAShortLineBetweenLongOnes) {
  Build();
  TCaretNavigator nav(*View);
  // Offset 32 minus the 24 characters of the first line is column 8. Going down, Short can only
  // offer its end at 5, yet Second is entered at 8, so the goal is kept apart from the column
  // actually reached.
  nav.SetCaret({First, 32});  // second line of First, column 8
  ASSERT_TRUE(nav.Move(TCaretMove::LineDown));
  EXPECT_EQ(Name({Short, 5}), Name(nav.Caret())) << "the short line's end";
  ASSERT_TRUE(nav.Move(TCaretMove::LineDown));
  EXPECT_EQ(Name({Second, 8}), Name(nav.Caret())) << "back in the remembered column";
  // The step from 8 to 9 replaces the goal with column 9. Going up through Short then ends at 24 +
  // 9 = 33 in First, not at 32.
  ASSERT_TRUE(nav.Move(TCaretMove::CharRight));
  ASSERT_TRUE(nav.Move(TCaretMove::LineUp));
  EXPECT_EQ(Name({Short, 5}), Name(nav.Caret()));
  ASSERT_TRUE(nav.Move(TCaretMove::LineUp));
  EXPECT_EQ(Name({First, 33}), Name(nav.Caret())) << "a sideways move sets a new goal";
}

TEST_F(CaretTestDocument, LineDownCrossesThePageBreakAndPageDownGoesAScreenFurther) {
  Build();
  TCaretNavigator nav(*View);
  // The last line of the first page.
  const TLinePlace last = PageLines(*View, 0, {BoxArea::Body}).back();
  // Two characters into the line, so that the goal column differs from a line start and the
  // landing offset on the next page can be checked as Start + 2.
  nav.SetCaret({last.Line->Par->GetIndex(), last.Line->Start + 2});
  ASSERT_TRUE(nav.Move(TCaretMove::LineDown));
  TDocPos at = nav.Caret();
  EXPECT_EQ(1, at.Page);
  TCaretPoint shown;
  ASSERT_TRUE(PosToPoint(*View, at, shown));
  const TRect visible = View->VisibleRect();
  // Nothing here scrolls explicitly; Move itself has to bring the caret into the visible
  // rectangle, which is in the same coordinates as the caret point.
  EXPECT_TRUE(shown.Top >= visible.Top && shown.Bottom <= visible.Bottom) << "the move scrolled the caret into view";
  const TLinePlace next = PageLines(*View, 1, {BoxArea::Body}).front();
  EXPECT_EQ(next.Line->Par->GetIndex(), at.Par);
  EXPECT_EQ(next.Line->Start + 2, at.Offset);

  nav.SetCaret({After, 3});
  TCaretPoint before;
  TDocPos start = nav.Caret();
  ASSERT_TRUE(PosToPoint(*View, start, before));
  ASSERT_TRUE(nav.Move(TCaretMove::PageDown));
  TCaretPoint after;
  at = nav.Caret();
  ASSERT_TRUE(PosToPoint(*View, at, after));
  // Both tops are measured in the document and not on screen, so the scrolling done by the move
  // does not cancel the difference. The tolerance is there because the caret lands on a whole
  // line, which seldom sits exactly one window height further down.
  EXPECT_NEAR(View->Area.Height, after.Top - before.Top, 24) << "one screen down, to the line there";
}

TEST_F(CaretTestDocument, TheViewsNavigationRangeBoundsStoryMoves) {
  Build();
  TCaretNavigator nav(*View);
  // The range ends at {Second, 0}, yet the story end reached below is the last position of Second:
  // the end paragraph counts as a whole, whatever its offset.
  nav.NavigationRange = [this](TDoc&) { return TDocRange{{First, 0}, {Second, 0}}; };
  nav.SetCaret({Short, 2});
  ASSERT_TRUE(nav.Move(TCaretMove::StoryEnd));
  EXPECT_EQ(Name({Second, Doc->Paragraph(Second).Length - 1}), Name(nav.Caret()));
  EXPECT_FALSE(nav.Move(TCaretMove::CharRight));
  // With no callback the bound is gone, so the same CharRight that was refused a moment ago now
  // succeeds from the same caret.
  nav.NavigationRange = nullptr;
  EXPECT_TRUE(nav.Move(TCaretMove::CharRight)) << "the story goes on";
}

TEST_F(CaretTestDocument, ShiftRightToTheNextParagraphSelectsTheMark) {
  Build();
  TCaretNavigator nav(*View);
  const int32_t len = Doc->Paragraph(First).Length;
  nav.SetCaret({First, len - 1});
  // Unlike a plain move, which would go on to offset 0 of the next paragraph, extending stops
  // right behind the mark. The selection is then len - 1 to len, all within First, and covers
  // exactly the mark.
  ASSERT_TRUE(nav.Move(TCaretMove::CharRight, TMoveMode::Extend));
  const TDocRange r = Doc->Selection().GetRange(0);
  EXPECT_EQ(Name({First, len - 1}), Name(r.Start));
  EXPECT_EQ(Name({First, len}), Name(r.End));
  // Shrinking it to nothing puts the caret back at the anchor.
  ASSERT_TRUE(nav.Move(TCaretMove::CharLeft, TMoveMode::Extend));
  EXPECT_EQ(Name({First, len - 1}), Name(nav.Caret()));
}

TEST_F(CaretTestDocument, ScrollToShowBringsAnOffScreenCaretIntoViewWithItsMargins) {
  Build();
  TDocPos pos{OnPage2, 3};
  TCaretPoint caret;
  ASSERT_TRUE(PosToPoint(*View, pos, caret));
  ASSERT_GT(caret.Bottom, View->Scroll.Y + View->Area.Height) << "the caret starts below the window";
  const TRect r = CaretRectOf(caret);
  // The extra keyboard distance is a third of what the window has left beside the grown rectangle.
  // With a window 300 high and a rectangle 23 high, that is (300 - 30) / 3 = 90 further than the
  // plain case.
  struct {
    const char* Name;
    bool Keyboard;
    int32_t Expected;
  } cases[] = {
      // The rectangle's bottom (grown by the padded border 3 and 4 more) at the window's bottom.
      {"plain", false, r.Bottom + 3 + 4 - View->Area.Height},
      // Keyboard moves keep a third of the window below as context.
      {"keyboard", true, r.Bottom + 7 - View->Area.Height + (View->Area.Height - (r.Height() + 7)) / 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Back to the top for each case, because the result depends on where the view stands. The
    // caret point needs no new measuring, since it is relative to the document and not to the
    // window.
    View->Scroll = {0, 0};
    Doc->SetModeFlag(ViewFlag::KeyboardContext, c.Keyboard);
    ASSERT_TRUE(ScrollToCaret(*View, caret, ShowMode::Plain, {.PaddedBorder = 3}));
    EXPECT_EQ(c.Expected, View->Scroll.Y);
    // The same call again returns false: the return value tells whether the view moved, not
    // whether the caret is visible.
    EXPECT_FALSE(ScrollToCaret(*View, caret, ShowMode::Plain, {.PaddedBorder = 3})) << "already in view";
  }
  Doc->SetModeFlag(ViewFlag::KeyboardContext, false);
  // This relies on the scroll position left by the last case, which shows the second page and has
  // moved past the start of First.
  EXPECT_TRUE(IsRangeOnScreen(*View, {{OnPage2, 0}, {OnPage2, 10}}));
  EXPECT_FALSE(IsRangeOnScreen(*View, {{First, 0}, {First, 10}}));
  // Scrolling up puts the rectangle's top at the window's top.
  TDocPos top{First, 3};
  ASSERT_TRUE(PosToPoint(*View, top, caret));
  ASSERT_LT(caret.Top, View->Scroll.Y);
  // No padded border is passed this time, so the caret's top meets the window's top exactly, with
  // no 3 + 4 in the sum.
  ASSERT_TRUE(ScrollToCaret(*View, caret, ShowMode::Plain));
  EXPECT_EQ(CaretRectOf(caret).Top, View->Scroll.Y);
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

TEST_F(CaretTestDocument, ACaretAfterALineBreakAtItsLineEndStepsBeforeIt) {
  const int32_t p = AddText(u"abcde/fghij");
  Finish();
  struct {
    const char* Name;
    int32_t Offset;
    int32_t Hint;
    uint32_t Flags;
    int32_t Offset2;
    int32_t Line;
  } cases[] = {
      {"the next line's start", 6, 0, 0, 6, 1},
      {"kept at the line end: stepped before the break", 6, kLineEndHint, 0, 5, 0},
      {"unless asked not to", 6, kLineEndHint, CaretSet::NoLineEndAdjust, 6, 0},
      {"an offset past the paragraph is clamped", 99, 0, 0, 11, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The flags come before the hint in this call, the reverse of their order in the table.
    SetCaretAtParChar(*View, p, c.Offset, c.Flags, c.Hint);
    EXPECT_EQ(c.Offset2, Doc->Caret.Offset);
    EXPECT_EQ(c.Line, Doc->Caret.Line);
  }
}

TEST_F(CaretTestDocument, CaretTopLeftSitsOnTheBaselineAsTheScriptAsks) {
  Build();
  TCaretPoint caret;
  TDocPos pos{First, 3};
  ASSERT_TRUE(PosToPoint(*View, pos, caret));
  // The expected heights are counted from the baseline. A hot spot is added to the ascent, 12 + 2
  // = 14. Subscript text ends 4 below the baseline and is 13 + 3 = 16 high, so it starts 12 above
  // it. Raising by 3 points adds 4 pixels at 96 to the inch, 12 + 4 = 16.
  struct {
    const char* Name;
    TCaretMetrics Metrics;
    TPoint Expected;
  } cases[] = {
      {"normal text", {.Ascent = 12, .Descent = 3}, {caret.X, caret.Baseline - 12}},
      {"hot spot", {.Ascent = 12, .Descent = 3, .HotX = 1, .HotY = 2}, {caret.X - 1, caret.Baseline - 14}},
      {"superscript", {.Ascent = 13, .Descent = 3, .Script = 1}, {caret.X, caret.Baseline - 20}},
      {"subscript", {.Ascent = 13, .Descent = 3, .Script = 2}, {caret.X, caret.Baseline + 4 - 16}},
      {"small capitals take the full size", {.Ascent = 8, .Descent = 4, .SmallCaps = true}, {caret.X, caret.Baseline - 10}},
      {"raised by 3 points", {.Ascent = 12, .Descent = 3, .VerticalOffset = 3}, {caret.X, caret.Baseline - 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPoint at;
    ASSERT_TRUE(CaretTopLeft(*View, {First, 3}, c.Metrics, at));
    EXPECT_EQ(c.Expected, at);
  }
  // The cases above would hold for any baseline value, so its place between top and bottom is
  // checked separately.
  EXPECT_GT(caret.Baseline, caret.Top);
  EXPECT_LT(caret.Baseline, caret.Bottom);
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

TEST_F(CaretTestDocument, ListItemsAreReachedAndHitThroughTheirLabels) {
  const int32_t above = AddText(u"aaaaa bbbbb");
  const int32_t item = AddText(u"ccccc ddddd");
  TPar& par = Doc->Paragraph(item);
  // The negative first-line indent makes room for the label to the left of the text. Both indents
  // are set before the label copies the format, so that label and paragraph agree on them.
  SetParFormatField(par.Format, TParProp::LeftIndent, 720);
  SetParFormatField(par.Format, TParProp::FirstIndent, -360);
  auto label = Doc->CreatePar();
  label->Format = par.Format;
  label->AppendTag(static_cast<uint8_t>(TCharProp::Font), Fonts.FindFont(u"Liberation Mono"));
  label->AppendTag(static_cast<uint8_t>(TCharProp::Size), 20);
  label->AppendText(u"1.");
  label->AppendTag(TTagKind::Special, SpecialChar::Tab);
  // The label was put together from tags and text, so its length is recounted before SetLabel
  // takes ownership; the local pointer must not be used after that.
  label->RecountLength();
  par.SetLabel(std::move(label));
  Finish();
  TCaretNavigator nav(*View);
  nav.SetCaret({above, 8});
  ASSERT_TRUE(nav.Move(TCaretMove::LineDown));
  EXPECT_EQ(item, nav.Caret().Par) << "a list item is a line like any other";
  TCaretPoint start;
  TDocPos first{item, 0};
  ASSERT_TRUE(PosToPoint(*View, first, start));
  // Left of the text, over the label: the item's first position.
  TDocPos hit;
  // At 100% zoom the 360 twips of hanging indent are 24 pixels, so a point 20 pixels left of the
  // text still lies over the label. Label characters have no positions of their own in the item,
  // hence offset 0.
  ASSERT_TRUE(PointToPos(*View, {start.X - 20, (start.Top + start.Bottom) / 2}, hit));
  EXPECT_EQ(Name(first), Name(hit));
}

}  // namespace
}  // namespace qlx::test
