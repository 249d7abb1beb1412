// Drop caps in box layout, with the real line builder and the pinned fonts: the letters stand
// in a box of their own and the paragraph's first lines flow beside them.
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

class DropCapLayoutTest : public PageLayoutTest {
 protected:
  void SetUp() override {
    PageLayoutTest::SetUp();
    UseRealLines();
  }
  // A paragraph of 10-point words after a 20-point "W" dropped over two lines (exact line
  // spacing 480 twips), `distance` twips from the text.
  int32_t AddDropCapParagraph(uint8_t position, int16_t distance, int32_t words) {
    auto field = std::make_unique<TField>();
    field->Kind = TRangeKind::DropCap;
    field->DropCap = std::make_unique<TDropCap>();
    field->DropCap->Position = position;
    field->DropCap->Lines = 2;
    field->DropCap->Distance = distance;
    // A negative value means exact spacing, so the letters take 480 twips whatever their font
    // size, the height the first test expects of the box.
    field->DropCap->LineSpacing = -480;
    const TObjHandle h = Doc->AddRangeObject(std::move(field));
    auto par = Doc->CreatePar();
    par->AppendTag(static_cast<uint8_t>(TCharProp::Font), Fonts.FindFont(u"Liberation Mono"));
    par->AppendTag(static_cast<uint8_t>(TCharProp::Size), 40);
    // The range has to enclose the "W" alone. The size tag after it brings the text back from 40
    // to 20 half-points.
    par->AppendTag(TTagKind::RangeBegin, h);
    par->AppendText(u"W");
    par->AppendTag(TTagKind::RangeEnd, h);
    par->AppendTag(static_cast<uint8_t>(TCharProp::Size), 20);
    std::u16string text;
    for (int32_t i = 0; i < words; ++i) text += u"aaaaa ";
    par->AppendText(text);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->RecountLength();
    par->Flags |= ParFlag::StartsWithDropCap;
    return Doc->AppendParagraph(TStory::Main, std::move(par)).GetIndex();
  }
};

// Searches depth first, testing a box before its children, and returns null when the tree holds no
// drop cap.
const TBox* FindDropCapBox(const TBox& box) {
  if (box.Has(BoxFlag::DropCap)) return &box;
  for (const TBox* child : box.Children)
    if (const TBox* found = FindDropCapBox(*child)) return found;
  return nullptr;
}

TEST_F(DropCapLayoutTest, DroppedLettersStandBesideTheFirstLines) {
  const int32_t p = AddDropCapParagraph(1, 60, 12);
  AddParagraph(1);
  Paginate();
  ExpectDump("drop_cap");

  const TPar& par = Doc->Paragraph(p);
  // Four is the minimum: one line for the letters, and three for 72 characters at no more than 24
  // a line.
  ASSERT_GE(par.Lines.size(), 4u);
  const TBox* cap = FindDropCapBox(*DocLayout(*Doc).Page(0));
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(par.Lines[0]->Box, cap) << "the letters go into the drop-cap box";
  EXPECT_EQ(cap->Insets.Left, 280);
  EXPECT_EQ(cap->Height(), 480);
  const TLine& beside = *par.Lines[1];
  const TLine& below = *par.Lines.back();
  ASSERT_NE(beside.Box, nullptr);
  EXPECT_EQ(beside.Box, cap->Parent) << "the text stays in the flow box";
  EXPECT_EQ(beside.Top, cap->Bounds.Top) << "the first text line stands beside the letters";
  EXPECT_GT(beside.Positions.front(), below.Positions.front()) << "lines beside the letters start right of them";
  EXPECT_GE(below.Top, cap->Bounds.Bottom);
}

TEST_F(DropCapLayoutTest, DropCapThatDoesNotFitMovesWithItsParagraph) {
  // These four lines leave too little room on page 0 for the letters, which forces the move.
  AddParagraph(4);
  const int32_t p = AddDropCapParagraph(1, 0, 3);
  Paginate();
  const TPar& par = Doc->Paragraph(p);
  ASSERT_FALSE(par.Lines.empty());
  ASSERT_NE(par.Lines[0]->Box, nullptr);
  // The cast relies on the root of a placed line's box being its page.
  EXPECT_EQ(static_cast<const TPage*>(par.Lines[0]->Box->Root)->PageIndex, 1);
  EXPECT_EQ(FindDropCapBox(*DocLayout(*Doc).Page(0)), nullptr) << "no drop cap is left behind without its text";
  EXPECT_TRUE(DocLayout(*Doc).Complete);
}

}  // namespace
}  // namespace qlx::test
