// Browsing by object in a document window on the display: Ctrl+PgDn and Ctrl+PgUp, delivered
// as the toolkit's key events, step the caret through every kind of object of a document that
// holds them all, and the browse palette under the window's corner chooses the kind.
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/MouseBrowseCommands.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

using test::DisplayModifier::Ctrl;
constexpr uint32_t kXKeyCodePageUp = 112, kXKeyCodePageDown = 117;

// Where a step is expected to leave the caret: the paragraph holding `anchor`, at the
// offset just after `before` in it (at its start when empty), and the text selected there.
struct TStepExpectation {
  const char16_t* Anchor;
  const char16_t* Before;
  std::u16string Selected;
};

struct TBrowseCase {
  const char* Name;
  int32_t KindCommand;
  std::vector<TStepExpectation> Forward;  // each Ctrl+PgDn from the document's start
  std::vector<TStepExpectation> Backward; // then each Ctrl+PgUp
};

class BrowseByObjectOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);
    const String file = test::PrivateFixtureCopy("data/rtf/browse_kinds.rtf");
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    if (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->FormOf(*doc)->SetClientSize({520, 360});
    test::SettleEvents();
  }
  void TearDown() override {
    ExecuteCommand(4232);  // the kind lives for the run: leave the start-up one behind
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  void Focus() {
    TDocForm& form = Form();
    test::FocusInMainWindow(form);
  }
  void Step(bool forward) {
    if (forward) test::SendKey(Form(), test::TDisplayKey::PageDown, Ctrl, kXKeyCodePageDown);
    else test::SendKey(Form(), test::TDisplayKey::PageUp, Ctrl, kXKeyCodePageUp);
    test::SettleEvents();
  }
  // The paragraph whose plain text holds the anchor, read from the text itself.
  int32_t ParagraphHolding(const std::u16string& anchor) {
    for (int32_t p = 0; p < Doc().ParagraphCount(); ++p)
      if (Doc().Paragraph(p).PlainText().find(anchor) != String::npos) return p;
    return -1;
  }
  TDocPos Expected(const TStepExpectation& e) {
    const int32_t par = ParagraphHolding(e.Anchor);
    const std::u16string before = e.Before;
    if (par < 0 || before.empty()) return TDocPos{par, 0};
    const size_t at = Doc().Paragraph(par).PlainText().find(before);
    return TDocPos{par, at == String::npos ? -1 : static_cast<int32_t>(at + before.size())};
  }
  std::u16string SelectedText() {
    if (Doc().Selection().GetCount() == 0) return {};
    return GetFullRangeText(Doc(), Doc().Selection().GetRange(0), 0);
  }
  void CheckStep(const TStepExpectation& e, const std::string& where) {
    SCOPED_TRACE(where);
    const TDocPos want = Expected(e);
    ASSERT_GE(want.Par, 0) << "the fixture holds the anchor";
    const TDocPos got = HasSelection(Doc()) ? Doc().Selection().GetRange(0).Start : Doc().Caret;
    const TDocPos start = ComparePos(got, Doc().Caret) <= 0 ? got : Doc().Caret;
    EXPECT_EQ(start.Par, want.Par);
    EXPECT_EQ(start.Offset, want.Offset);
    EXPECT_EQ(SelectedText(), e.Selected);
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// A selected picture reads as one blank; the paragraph's text holds its object character.
const std::u16string kPicture = u" ";

TEST_F(BrowseByObjectOnDisplayTest, CtrlPageKeysStepThroughEveryKind) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  const std::vector<TBrowseCase> cases = {
      // XE and SYMBOL fields are no targets, a hyperlink only for its own kind; the second
      // Next stops on the last field, which stays selected.
      {"field", 4235, {{u"Alpha", u"Alpha ", u"1"}, {u"Iota", u"Iota ", u"today"}, {u"Iota", u"Iota ", u"today"}},
       {{u"Alpha", u"Alpha ", u"1"}, {u"Alpha", u"Alpha ", u"1"}}},
      {"hyperlink", 4236, {{u"Alpha", u"beta ", u"link"}, {u"Alpha", u"beta ", u"link"}}, {}},
      {"bookmark", 4237, {{u"Alpha", u"A ", u""}, {u"Iota", u"kappa\x10 ", u""}}, {{u"Alpha", u"A ", u""}}},
      {"footnote", 4238, {{u"Picture", u"zeta", u"\x10"}, {u"Iota", u"kappa", u"\x10"}}, {{u"Picture", u"zeta", u"\x10"}}},
      {"endnote", 4239, {{u"Picture", u"\x10 eta", u"\x10"}}, {}},
      {"heading", 4232, {{u"Heading Two", u"", u""}}, {{u"Heading One", u"", u""}}},
      {"table", 4242, {{u"Cell A", u"", u""}}, {}},
  };
  for (const TBrowseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(ExecuteCommand(c.KindCommand));
    Doc().Selection().Clear();
    Doc().Caret = TDocPos{0, 0};
    for (size_t i = 0; i < c.Forward.size(); ++i) {
      Step(true);
      CheckStep(c.Forward[i], "next #" + std::to_string(i + 1));
    }
    for (size_t i = 0; i < c.Backward.size(); ++i) {
      Step(false);
      CheckStep(c.Backward[i], "previous #" + std::to_string(i + 1));
    }
  }
}

// The pictures are selected one at a time, each as its object character.
TEST_F(BrowseByObjectOnDisplayTest, GraphicStepsSelectEachPicture) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  ASSERT_TRUE(ExecuteCommand(4231));
  Doc().Caret = TDocPos{0, 0};
  Step(true);
  CheckStep({u"Picture", u"Picture ", kPicture}, "first picture");
  const TDocPos at = Doc().Selection().GetRange(0).Start;
  EXPECT_EQ(Doc().Paragraph(at.Par).PlainText()[static_cast<size_t>(at.Offset)], u'\x0A') << "an inline object";
  Step(true);
  CheckStep({u"Iota", u"lambda ", kPicture}, "second picture");
  Step(true);
  CheckStep({u"Iota", u"lambda ", kPicture}, "no third picture: the second stays selected");
  Step(false);
  CheckStep({u"Picture", u"Picture ", kPicture}, "back to the first");
}

// Inside the footnote story the steps go from note text to note text.
TEST_F(BrowseByObjectOnDisplayTest, FootnoteStepsInsideTheNoteStoryMoveBetweenNoteTexts) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  ASSERT_TRUE(ExecuteCommand(4238));
  const int32_t first = ParagraphHolding(u"Note one.");
  const int32_t second = ParagraphHolding(u"Note two.");
  ASSERT_GE(first, Doc().MainParagraphCount());
  ASSERT_GT(second, first);
  Doc().Caret = TDocPos{first, 3};
  Step(true);
  EXPECT_EQ(Doc().Caret.Par, second);
  EXPECT_EQ(Doc().Caret.Offset, 0);
  Step(true);
  EXPECT_EQ(Doc().Caret.Par, second) << "the last note text: the caret stays";
  Step(false);
  EXPECT_EQ(Doc().Caret.Par, first);
  EXPECT_EQ(Doc().Caret.Offset, 0);
}

// Sections and pages: the caret goes to the first paragraph of the next section and to the
// first line of the next page; from the last of either it stays on its own.
TEST_F(BrowseByObjectOnDisplayTest, SectionAndPageStepsReachTheNextStart) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  ASSERT_TRUE(ExecuteCommand(4233));
  Doc().Caret = TDocPos{0, 2};
  Step(true);
  const int32_t secondSection = Doc().Caret.Par;
  EXPECT_GT(secondSection, ParagraphHolding(u"Second page"));
  EXPECT_LE(secondSection, ParagraphHolding(u"Second section"));
  EXPECT_EQ(Doc().Caret.Offset, 0);
  Step(true);
  EXPECT_EQ(Doc().Caret.Par, secondSection) << "from the last section: its own start";

  ASSERT_TRUE(ExecuteCommand(4234));
  Doc().Caret = TDocPos{0, 2};
  TLayoutPageInfo pages(Doc());
  Step(true);
  EXPECT_EQ(pages.PageOfPos(Doc().Caret), 1);
  Step(false);
  EXPECT_EQ(pages.PageOfPos(Doc().Caret), 0);
  EXPECT_EQ(Doc().Caret.Par, 0);
  EXPECT_EQ(Doc().Caret.Offset, 0) << "the first line of page 1 starts the document";
}

// The palette drops under the document window's corner, lists the kinds with the current
// one ticked, and a click on an entry chooses it.
TEST_F(BrowseByObjectOnDisplayTest, ThePaletteChoosesTheKind) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  ASSERT_TRUE(ExecuteCommand(4232));
  platform::TSurface shot;
  bool captured = false, clicked = false;
  TRect menu{};
  test::TOneShotTimer user(300, [&] {
    test::PopupMenuScreenRect(menu);
    captured = test::CapturePopupMenu(shot);
    clicked = test::ClickPopupMenuItem(GetCommandHint(4236));
    if (!clicked) test::ClosePopupMenu();
  });
  ASSERT_TRUE(ExecuteCommand(4227));
  test::SettleEvents();
  ASSERT_TRUE(captured);
  ASSERT_TRUE(clicked);
  EXPECT_EQ(BrowseObject(), 6);
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "browse_palette", 8));
  // The palette stands at the window's bottom right corner.
  const TSize client = Form().ClientSize();
  const TPoint corner = Form().ClientToScreen({client.Width, client.Height});
  EXPECT_LE(std::abs(menu.Left - corner.X), 2 + (menu.Right - menu.Left));
  Doc().Caret = TDocPos{0, 0};
  Step(true);
  EXPECT_EQ(SelectedText(), u"link");
}

}  // namespace
}  // namespace qlx
