#include "engine/layout/lines/ListLabelLayout.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ParagraphLineBuilder.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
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
    SetListLabelLayout(&LayoutListLabels());
  }
  void TearDown() override {
    SetListLabelLayout(nullptr);
    LineLayoutTest::TearDown();
  }
  // A paragraph numbered "10." by a one-level list with the number aligned as given.
  TPar& Numbered(uint8_t alignment) {
    auto list = NewAutoList();
    list->Levels[0].LevelText = String(1, char16_t{0}) + u".";
    list->Levels[0].Alignment = alignment;
    list->Levels[0].Start = 10;
    const TObjHandle h = Doc->AddList(std::move(list));
    TPar& par = AddParagraph(u"item");
    SetParFormatField(par.Format, TParProp::List, h);
    SetParFormatField(par.Format, TParProp::ListLevel, 0);
    SetParFormatField(par.Format, TParProp::LeftIndent, 720);
    return par;
  }
  const TLine& Lay(TPar& par) {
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
    TPar& par = Numbered(alignment);
    RenumberLists(*Doc);
    ASSERT_NE(par.Label(), nullptr);
    EXPECT_EQ(platform::Utf16ToUtf8(par.Label()->PlainText()), "10.\t");
    const int32_t expected = alignment == 0 ? 0 : alignment == 1 ? SixteenthsToWhole(digits) / 2 : SixteenthsToWhole(digits);
    EXPECT_EQ(par.Label()->LabelShift, expected) << "the number's width, half of it when centred, the tab left out";
    const TLine& line = Lay(par);
    ASSERT_FALSE(par.Label()->Lines.empty());
    labelStart[alignment] = par.Label()->Lines.front()->Positions.front();
    shifts[alignment] = par.Label()->LabelShift * 16;
    textStart[alignment] = line.Positions.front();
  }
  for (uint8_t alignment = 1; alignment < 3; ++alignment) {
    SCOPED_TRACE(alignment);
    EXPECT_EQ(labelStart[alignment], labelStart[0] - shifts[alignment]) << "the number moves left of the indent";
  }
  EXPECT_EQ(textStart[0], textStart[2]) << "the tab after a right-aligned number still reaches the same stop";
}

}  // namespace
}  // namespace qlx::test
