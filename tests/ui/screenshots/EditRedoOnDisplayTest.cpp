// Undo and Redo of Delete Previous Word (Ctrl+Backspace) pressed on the display (Xvfb) through
// the X server's own input, with the whole paragraph after a table selected: the paragraph
// keeps its font, Undo gives back the saved file byte for byte and Redo the file the key made.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

class EditRedoOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  EditRedoOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/table_then_text.rtf") {}
  int32_t ParagraphStartingWith(const char* text) {
    for (int32_t p = 0; p < Doc().ParagraphCount(); ++p)
      if (platform::Utf16ToUtf8(Doc().Paragraph(p).PlainText()).rfind(text, 0) == 0) return p;
    return -1;
  }
};

TEST_F(EditRedoOnDisplayTest, DeletingTheWordBeforeAParagraphAfterATableUndoesExactly) {
  const int32_t after = ParagraphStartingWith("After the table.");
  ASSERT_GT(after, 0);
  const int32_t fontBefore = Doc().Paragraph(after).CharFormatAt(0)[TCharProp::Font];
  // The whole paragraph selected, as a triple click selects it.
  Doc().Selection().SetSingleRange(after, 0, after + 1, 0);
  Doc().Caret = TDocPos{after + 1, 0};
  const Bytes before = test::SavedRtfOf(Doc());
  const std::size_t steps = History(Doc()).List.size();
  Input.Key(XKey::BackSpace, XModifier::Ctrl);
  ASSERT_TRUE(test::SettleUntil([&] { return History(Doc()).List.size() != steps; }));
  const int32_t moved = ParagraphStartingWith("After the table.");
  ASSERT_GE(moved, 0);
  EXPECT_EQ(Doc().Paragraph(moved).CharFormatAt(0)[TCharProp::Font], fontBefore) << "the paragraph keeps its font";
  const Bytes edited = test::SavedRtfOf(Doc());
  Input.Key('z', XModifier::Ctrl);
  test::SettleUntil([&] { return test::SavedRtfOf(Doc()) == before; });
  EXPECT_EQ(test::SavedRtfOf(Doc()), before);
  Input.Key('y', XModifier::Ctrl);
  test::SettleUntil([&] { return test::SavedRtfOf(Doc()) == edited; });
  EXPECT_EQ(test::SavedRtfOf(Doc()), edited);
}

}  // namespace
}  // namespace qlx
