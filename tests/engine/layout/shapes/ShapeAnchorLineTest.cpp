// The line a dragged floating shape is anchored in, on a laid-out page of two columns with
// a paragraph that runs on from the first column into the second.
#include "engine/layout/shapes/ShapeAnchorLine.h"

#include "tests/engine/layout/LayoutTestSupport.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"

namespace qlx::test {
namespace {

// The small page: five lines of 240 twips from y 720 in each of two columns 1260 twips wide,
// x 720-1980 and 2340-3600. Paragraph 0 takes the first two lines of the first column,
// paragraph 1 its last three and the first two of the second column (from character 30),
// paragraph 2 the next two lines there.
class ShapeAnchorLineTest : public PageLayoutTest {
 protected:
  void LayOutTwoColumns() {
    FirstSection().Columns.ColumnCount = 2;
    FirstSection().Columns.EqualColumns = 1;
    FirstSection().Columns.ColumnSpacing = 360;
    AddParagraph(2);
    AddParagraph(5);
    AddParagraph(2);
    Paginate();
  }
  const TPage& FirstPage() { return *DocLayout(*Doc).Page(0); }
  // A point 10 twips into the paragraph's line, on the page.
  TPoint InLine(int32_t par, int32_t line) {
    const TLine& l = *Doc->Paragraph(par).Lines[static_cast<std::size_t>(line)];
    const TPoint origin = l.Box->OffsetToAncestor(nullptr);
    return {origin.X + l.Box->Insets.Left + 10, origin.Y + l.Top + 10};
  }
};

struct TAnchorCase {
  const char* Name;
  TPoint At;
  int32_t Par;
  int32_t Offset;
  int32_t ColumnLeft;
};

TEST_F(ShapeAnchorLineTest, TheNearestLineGivesTheAnchorInPrintLayout) {
  LayOutTwoColumns();
  const TAnchorCase cases[] = {
      {"inside the first line", {1000, 730}, 0, 0, 720},
      {"on the border between two paragraphs' lines: the lower line holds it", {1000, 1200}, 1, 0, 720},
      {"in the second column, on the paragraph carried over: its first character there", {2500, 800}, 1, 30, 2340},
      {"in the second column, a paragraph that starts there", {2500, 1300}, 2, 0, 2340},
      {"above the text, in the top margin: the first line below", {3000, 100}, 1, 30, 2340},
      {"between the columns, nearer the first", {2100, 1300}, 1, 0, 720},
      {"between the columns, nearer the second", {2250, 1300}, 2, 0, 2340},
      {"below the second column's last line: its box is searched before the first column's", {2500, 1800}, 2, 0, 2340},
  };
  for (const TAnchorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAnchorLineQuery query;
    query.At = c.At;
    query.OwnAnchor = {0, 5, 0, 0};
    TShapeAnchorLine found;
    ASSERT_TRUE(FindShapeAnchorLine(FirstPage(), query, found));
    EXPECT_EQ(found.Anchor.Par, c.Par);
    EXPECT_EQ(found.Anchor.Offset, c.Offset);
    EXPECT_EQ(found.Frame.ColumnLeft, c.ColumnLeft);
    EXPECT_EQ(found.Frame.ColumnWidth, 1260);
  }
}

// A Draft view keeps the shape's own character while the shape stays in its paragraph and
// anchors at the start of any other; row-end marks never take an anchor, and a story
// without lines on the page finds none.
TEST_F(ShapeAnchorLineTest, DraftViewsKeepTheOwnCharacterInTheOwnParagraph) {
  Doc->ViewMode = 1;
  AddParagraph(2);
  AddParagraph(2);
  Paginate();
  struct TDraftCase {
    TPoint At;
    int32_t Par;
    int32_t Offset;
  };
  for (const TDraftCase c : {TDraftCase{InLine(0, 1), 0, 0}, TDraftCase{InLine(1, 1), 1, 7}}) {
    SCOPED_TRACE(c.Par);
    TAnchorLineQuery query;
    query.At = c.At;
    query.DraftView = true;
    query.OwnAnchor = {1, 7, 0, 0};
    TShapeAnchorLine found;
    ASSERT_TRUE(FindShapeAnchorLine(FirstPage(), query, found));
    EXPECT_EQ(found.Anchor.Par, c.Par);
    EXPECT_EQ(found.Anchor.Offset, c.Offset);
  }
  TAnchorLineQuery notes;
  notes.Story = TStory::Footnotes;
  TShapeAnchorLine none;
  EXPECT_FALSE(FindShapeAnchorLine(FirstPage(), notes, none));
}

}  // namespace
}  // namespace qlx::test
