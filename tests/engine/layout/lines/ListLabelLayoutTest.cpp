/*
 * Lays out numbered and bulleted paragraphs and checks where their labels land: how far a number
 * moves for its alignment, and how wide a picture bullet becomes for the label's font. A test adds
 * a list to the document, points a paragraph at it, calls RenumberLists to create the label and
 * then builds the lines, which lays out the label too. That order matters, since the label must
 * exist before the line builder runs.
 */
#include "engine/layout/lines/ListLabelLayout.h"

#include "engine/layout/lines/InlinePictures.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ParagraphLineBuilder.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/units/LayoutUnits.h"
#include "platform/Unicode.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

class ListLabelLayoutTest : public LineLayoutTest {
 protected:
  void SetUp() override {
    LineLayoutTest::SetUp();
    // Label layout and inline objects are hooked in after the base set-up. The label hook is
    // global and is taken out again in TearDown, before the base cleans up.
    SetListLabelLayout(&LayoutListLabels());
    LineLayoutServices().InlineObjects = &DocInlineObjects();
  }
  void TearDown() override {
    SetListLabelLayout(nullptr);
    LineLayoutTest::TearDown();
  }
  // A paragraph numbered "10." by a one-level list with the number aligned as given.
  TPar& Numbered(uint8_t alignment) {
    auto list = NewAutoList();
    // Character 0 stands for the number of level 0, so with a start of 10 the label reads "10.".
    // It is built by count because a literal beginning with a null character would end there.
    list->Levels[0].LevelText = String(1, char16_t{0}) + u".";
    list->Levels[0].Alignment = alignment;
    list->Levels[0].Start = 10;
    // The list goes into the document first, as the paragraph refers to it by handle.
    const TObjHandle h = Doc->AddList(std::move(list));
    TPar& par = AddParagraph(u"item");
    SetParFormatField(par.Format, TParProp::List, h);
    SetParFormatField(par.Format, TParProp::ListLevel, 0);
    SetParFormatField(par.Format, TParProp::LeftIndent, 720);
    return par;
  }
  const TLine& Lay(TPar& par) {
    // Builds from the start of the paragraph at a width of 5760. The returned reference is to a
    // line the paragraph holds, so it is good only until the lines are built again.
    DefaultParagraphLineBuilder().BuildLines(par, 0, 5760, TLineExclusions{});
    return *par.Lines.front();
  }
};

TEST_F(ListLabelLayoutTest, NumberedParagraphsLayOutTheirLabelsWithTheAlignmentsShift) {
  const int32_t digits = 3 * Advance(u'1');  // "10." in the same monospaced face
  int32_t labelStart[3] = {0, 0, 0};
  int32_t textStart[3] = {0, 0, 0};
  int32_t shifts[3] = {0, 0, 0};
  for (uint8_t alignment = 0; alignment < 3; ++alignment) {
    SCOPED_TRACE(alignment);
    // A list of its own for each alignment, so the numbering starts at 10 again and the three
    // labels have the same width.
    TPar& par = Numbered(alignment);
    RenumberLists(*Doc);
    ASSERT_NE(par.Label(), nullptr);
    EXPECT_EQ(platform::Utf16ToUtf8(par.Label()->PlainText()), "10.\t");
    const int32_t expected = alignment == 0 ? 0 : alignment == 1 ? SixteenthsToWhole(digits) / 2 : SixteenthsToWhole(digits);
    EXPECT_EQ(par.Label()->LabelShift, expected) << "the number's width, half of it when centred, the tab left out";
    const TLine& line = Lay(par);
    ASSERT_FALSE(par.Label()->Lines.empty());
    labelStart[alignment] = par.Label()->Lines.front()->Positions.front();
    // LabelShift is in whole pixels and Positions in sixteenths, hence the factor before the two
    // are compared.
    shifts[alignment] = par.Label()->LabelShift * 16;
    textStart[alignment] = line.Positions.front();
  }
  for (uint8_t alignment = 1; alignment < 3; ++alignment) {
    SCOPED_TRACE(alignment);
    EXPECT_EQ(labelStart[alignment], labelStart[0] - shifts[alignment]) << "the number moves left of the indent";
  }
  EXPECT_EQ(textStart[0], textStart[2]) << "the tab after a right-aligned number still reaches the same stop";
}

// A square picture bullet stands at 85% of the height of its label's font: the paragraph
// mark's size when the level leaves the size open, the level's own size otherwise.
TEST_F(ListLabelLayoutTest, PictureBulletsStandAtEightyFivePercentOfTheLabelsFont) {
  struct TCase {
    const char* Name;
    int32_t LevelSize;      // half-points; undefined: follows the paragraph
    int32_t ParagraphSize;  // half-points
  };
  const TCase cases[] = {{"variable, 10 pt text", kUndefined32, 20},
                         {"variable, 20 pt text", kUndefined32, 40},
                         {"fixed 24 pt beside 10 pt text", 48, 20}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto shape = std::make_unique<TShape>(Doc.get());
    // Natural sizes are 15 units to a pixel. The 20 pixels differ from all three expected widths
    // by more than the tolerance, so a picture left at its natural size would fail.
    shape->Props.NaturalWidth = 300;  // 20 pixels square
    shape->Props.NaturalHeight = 300;
    const TObjHandle picture = Doc->AddShape(std::move(shape));
    auto list = NewAutoList();
    list->SingleLevel = 1;
    list->Levels[0].Style = NumberStyle::Bullet;
    list->Levels[0].LevelText = u"\u2022";
    list->Levels[0].PictureBullet = picture;
    // Left undefined, the size makes the label follow the paragraph mark; a set size must win over
    // the paragraph's.
    list->Levels[0].NumberFormat[TCharProp::Size] = c.LevelSize;
    const TObjHandle handle = Doc->AddList(std::move(list));
    TPar& par = AddParagraph(u"item", u"Liberation Mono", c.ParagraphSize);
    SetParFormatField(par.Format, TParProp::List, handle);
    SetParFormatField(par.Format, TParProp::ListLevel, 0);
    SetParFormatField(par.Format, TParProp::LeftIndent, 720);
    SetParFormatField(par.Format, TParProp::FirstIndent, -360);
    RenumberLists(*Doc);
    ASSERT_NE(par.Label(), nullptr);
    Lay(par);
    ASSERT_FALSE(par.Label()->Lines.empty());
    const TLine& label = *par.Label()->Lines.front();
    // The bullet is the label's first character, so its width is the distance between the first
    // two boundaries.
    ASSERT_GE(label.Positions.size(), 2u);
    const int32_t size = c.LevelSize != kUndefined32 ? c.LevelSize : c.ParagraphSize;
    // Half-points to points, then to pixels at 96 per inch, then 85%: size 20 is 10 pt, 13.33
    // pixels, and gives 11.33. Size 40 gives 22.67, and the fixed 48 gives 27.2 although its
    // paragraph is set in 10 pt.
    const double expected = size / 2.0 * 96 / 72 * 0.85;  // pixels
    const double width = (label.Positions[1] - label.Positions[0]) / 16.0;
    EXPECT_NEAR(width, expected, 1.5) << "the picture's width, square as it is";
  }
}

}  // namespace
}  // namespace qlx::test
