// Go To a page on a real display (Xvfb), driven through the X server as a user drives it, on a
// document whose paragraphs run on from page to page: the caret goes to the first line of the
// page asked for (never to the end of the page before, which is the same place in the text),
// the status bar says that page, the view shows the caret there, and what is typed next
// stands at the top of that page.
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "ui/dialogs/edit/GoToDialog.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XModifier = test::XModifier;

class GoToPageOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  GoToPageOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/goto_pages.rtf") {}
};

TEST_F(GoToPageOnDisplayTest, GoingToAPageStartsItsFirstLineAndTypingStandsThere) {
  PaginateToEnd(Doc());
  const int32_t pages = DocLayout(Doc()).PageCount();
  ASSERT_GE(pages, 3) << "the fixture fills at least three pages";
  // The fixture's point: page 3 begins inside a paragraph that page 2 began.
  const std::vector<TLinePlace> firstLines = PageLines(Form().View(), 2, {BoxArea::Body});
  ASSERT_FALSE(firstLines.empty());
  const TDocPos top{firstLines.front().Line->Par->GetIndex(), firstLines.front().Line->Start};
  ASSERT_GT(top.Offset, 0) << "page 3 starts a new paragraph";

  PlaceCaret(0);
  Input.Key('g', XModifier::Ctrl);
  ASSERT_TRUE(test::SettleUntil([] { return test::DialogIsUp("GoToForm"); }));
  Input.ChooseItem("GoToLstBx", 0);  // "Page"
  Input.TypeIntoChild("NumUpDnEdt", "3");
  Input.ClickChild("GoToBtn");
  EXPECT_TRUE(SamePos(Doc().Caret, top));
  EXPECT_EQ(Doc().Caret.Page, 2) << "the caret stands on page 3, not at the end of page 2";
  EXPECT_EQ(Doc().Caret.Line, firstLines.front().Line->Index);
  std::string position;
  EXPECT_TRUE(test::SettleUntil([&] {
    position = GetMainForm()->StatusBar().PanelText(StatusPanel::Position);
    return position.rfind("Page 3/" + std::to_string(pages), 0) == 0;
  })) << position;
  EXPECT_TRUE(test::SettleUntil([&] { return CaretSeenOnScreen(); })) << "the view shows the caret";
  const TRect caret = Form().Caret().Bounds();
  TCaretPoint point;
  TDocPos caretPos = Doc().Caret;
  ASSERT_TRUE(PosToPoint(Form().View(), caretPos, point));
  EXPECT_TRUE(Form().View().PageRect(2).Contains({point.X, point.Top})) << "the caret is drawn on page 3";
  EXPECT_FALSE(caret.IsEmpty());

  // Close, and type: the letter goes before the first word of page 3, and stays on page 3.
  Input.ClickChild("CloseBtn");
  ASSERT_TRUE(test::SettleUntil([] { return !test::DialogIsUp("GoToForm"); }));
  Input.Type("Z");
  ASSERT_TRUE(test::SettleUntil([&] { return Doc().Paragraph(top.Par).GetChar(top.Offset) == u'Z'; }))
      << "the typed letter is not at the top of page 3";
  const std::vector<TLinePlace> typedLines = PageLines(Form().View(), 2, {BoxArea::Body});
  ASSERT_FALSE(typedLines.empty());
  EXPECT_TRUE(SamePos(TDocPos{typedLines.front().Line->Par->GetIndex(), typedLines.front().Line->Start}, top))
      << "page 3 begins with the typed letter";
  EXPECT_EQ(Doc().Caret.Page, 2);
  std::string after;
  EXPECT_TRUE(test::SettleUntil([&] {
    after = GetMainForm()->StatusBar().PanelText(StatusPanel::Position);
    return after.rfind("Page 3/", 0) == 0;
  })) << after;
}

}  // namespace
}  // namespace qlx
