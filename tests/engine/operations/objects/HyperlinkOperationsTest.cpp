/*
 * Checks inserting, removing and rewriting hyperlinks, both over a selection and at the caret.
 * SetUp loads one line and turns its bold word into a link, so each test starts with a linked
 * document. After an edit the tests call UpdateRangeObjects before they look the link up by
 * position. Offsets count characters of "Go there now", with the link on 3 to 8.
 */
#include "engine/operations/objects/HyperlinkOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class HyperlinkOperationsTest : public test::TEditingEngineTest {
 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    Doc = LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain Go {\\b there} now\\par}");
    Doc->Selection().SetSingleRange(0, 3, 0, 8);  // "there"
    TInsertHyperlinkArgs a;
    a.Code = BuildHyperlinkFieldCode(u"http://example.org/", u"part", u"");
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::InsertHyperlink, a));
    UpdateRangeObjects(*Doc);
  }
  // Looks the link up anew at offset 4, inside "there", and gives null once it has been removed.
  TField* Link() { return FindFieldOfTypeAt(*Doc, TDocPos{0, 4}, 88); }
  int32_t Prop(int32_t offset, TCharProp p) { return Doc->Paragraph(0).CharFormatAt(offset)[p]; }
  std::unique_ptr<TDoc> Doc;
};

TEST_F(HyperlinkOperationsTest, ALinkOverTheSelectionTakesTheLinkFormat) {
  ASSERT_NE(Link(), nullptr);
  EXPECT_EQ(Prop(4, TCharProp::Underline), 1);
  EXPECT_EQ(Prop(4, TCharProp::Color), HyperlinkSettings().Format[TCharProp::Color]);
  // The word was bold before it became a link, so the link format is laid over the existing format
  // and does not replace it.
  EXPECT_EQ(Prop(4, TCharProp::Bold), 1);
  EXPECT_EQ(Prop(9, TCharProp::Underline), 0);
}

TEST_F(HyperlinkOperationsTest, DeactivatingKeepsTheTextAndTakesOnlyUnderlineAndColourAway) {
  Doc->Caret = TDocPos{0, 4};
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::DeactivateHyperlink));
  UpdateRangeObjects(*Doc);
  EXPECT_EQ(Link(), nullptr);
  EXPECT_EQ(StoryText(*Doc, TStory::Main), "Go there now#\n");
  EXPECT_EQ(Prop(4, TCharProp::Underline), 0);
  // Offset 1 lies in "Go", which was not linked, so its colour is the one the text must return to.
  EXPECT_EQ(Prop(4, TCharProp::Color), Prop(1, TCharProp::Color));
  EXPECT_EQ(Prop(4, TCharProp::Bold), 1);
}

TEST_F(HyperlinkOperationsTest, ShowingTheAddressReplacesTheTextAndKeepsTheLink) {
  // One selected character is enough: the operation replaces the whole text of the link it
  // touches.
  Doc->Selection().SetSingleRange(0, 4, 0, 5);
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::ShowHyperlinkAddresses));
  EXPECT_EQ(StoryText(*Doc, TStory::Main), "Go http://example.org/#part now#\n");
  UpdateRangeObjects(*Doc);
  ASSERT_NE(Link(), nullptr);
  const TDocRange r = FieldRange(*Doc, Doc->HandleOf(Link()));
  EXPECT_EQ(r.Start.Offset, 3);
  // The address has 19 characters and "#part" another 5, which makes 24.
  EXPECT_EQ(r.End.Offset, 3 + 24);
}

// With nothing selected (a cleared selection still holds an empty range at the document
// start) each operation acts at the caret, inside or beside the link there.
TEST_F(HyperlinkOperationsTest, WithNothingSelectedTheOperationsActAtTheCaret) {
  struct TCase {
    const char* Name;
    int32_t CaretOffset;
    uint8_t Code;
    const char* Text;
    bool LinkRemains;
  };
  // Offset 5 is inside the link. Offset 9 is behind the space after it, where the new text lands
  // directly before "now".
  const TCase cases[] = {
      {"deactivate", 5, OpCode::DeactivateSelectedHyperlinks, "Go there now#\n", false},
      {"show address", 5, OpCode::ShowHyperlinkAddresses, "Go http://example.org/#part now#\n", true},
      {"insert with text", 9, OpCode::InsertHyperlink, "Go there xnow#\n", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Run again for each case, because the case before may have changed or removed the link.
    SetUp();
    Doc->Selection().Clear();
    Doc->Caret = TDocPos{0, c.CaretOffset};
    const std::string before = test::DumpDocContent(*Doc);
    TInsertHyperlinkArgs insert;
    insert.Code = BuildHyperlinkFieldCode(u"http://example.net/", u"", u"");
    insert.Display = String(u"x");
    // The insertion takes its arguments; the other operations need none and use the shorter call.
    ASSERT_TRUE(c.Code == OpCode::InsertHyperlink ? PerformOperation(*Doc, c.Code, insert) : PerformOperation(*Doc, c.Code));
    EXPECT_EQ(StoryText(*Doc, TStory::Main), c.Text);
    UpdateRangeObjects(*Doc);
    EXPECT_EQ(Link() != nullptr, c.LinkRemains);
    if (c.Code == OpCode::InsertHyperlink) {
      // The new link is found at its own "x", while Link() above still finds the first one.
      const TField* added = FindFieldOfTypeAt(*Doc, TDocPos{0, 9}, 88);
      ASSERT_NE(added, nullptr);
      EXPECT_EQ(ParseHyperlinkFieldCode(added->Code).Target, u"http://example.net/");
    }
    test::ExpectContentUndoRedoTwice(*Doc, before);
  }
}

}  // namespace
}  // namespace qlx
