// Dragging text in a document window on the display, driven by the toolkit's own mouse and
// drag events: a drag moves the selected word to the drop caret and one Undo puts it back,
// Ctrl at the press copies it, and data dropped by another program goes in with its format.
// Paste Special lists what the clipboard holds and pastes the format chosen there.
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/forms/MessageDialogs.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/MemoryClipboard.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "platform/Clipboard.h"
#include "ui/document/clipboard/ClipboardCommands.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/StatusBar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qlx {
namespace {

using test::DisplayModifier::Ctrl;
constexpr uint32_t kXKeyCodeZ = 52;

void SaveTextDragShot(const platform::TSurface& shot, const char* name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name);
}
constexpr uint32_t kXKeyCodeEscape = 9;

class TextDragOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);
    const String file = test::PrivateFixtureCopy("data/rtf/mouse_window.rtf");
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    if (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->FormOf(*doc)->SetClientSize({425, 295});
    test::SettleEvents();
  }
  void TearDown() override {
    platform::SetClipboard(nullptr);
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  void Focus() {
    TDocForm& form = Form();
    test::FocusInMainWindow(form);
  }
  TPoint PointOf(int32_t par, int32_t offset) {
    TDocForm& form = Form();
    TDocPos pos{par, offset, 0, 0};
    TCaretPoint p;
    EXPECT_TRUE(PosToPoint(form.View(), pos, p));
    return form.DocToWindowPoint({p.X, (p.Top + p.Bottom) / 2});
  }
  std::string FirstParagraph() { return test::DumpTaggedText(Doc().Paragraph(0)); }
  // The model without the hidden mark a move keeps for Redo once it was undone.
  // The move's place-keeping bookmark is held for the redo, apart from the document.
  std::string ModelAfterUndo() { return test::DocumentPartOfDump(test::DumpModel(Doc())); }
  // "beta" selected by a double click, then pressed, dragged in two steps to the boundary
  // before "Delta" and released there. The drop caret and the status text are checked on the
  // way, while the button is still down.
  void DragBetaBeforeDelta(unsigned modifiers, bool escapeBeforeRelease = false) {
    TDocForm& form = Form();
    const TPoint beta = PointOf(0, 8);
    test::DoubleClickAt(form, beta);
    ASSERT_TRUE(HasSelection(Doc()));
    // The pointer goes away and back, so the next press is no third click.
    test::MoveMouse(form, {beta.X, beta.Y + 60});
    test::MoveMouse(form, beta);
    const TPoint drop = PointOf(0, 18);
    test::PressAt(form, beta, test::TDisplayButton::Left, modifiers);
    test::DragMouseTo(form, {beta.X + 12, beta.Y}, test::TDisplayButton::Left, modifiers);
    test::DragMouseTo(form, drop, test::TDisplayButton::Left, modifiers);
    EXPECT_TRUE(HasSelection(Doc())) << "the dragged text stays selected while the drop caret moves";
    EXPECT_EQ(Doc().Caret.Offset, 18);
    EXPECT_TRUE(form.Caret().OnScreen()) << "the drop caret is drawn beside the selection";
    EXPECT_LE(std::abs(form.Caret().Bounds().Left - drop.X), 2);
    EXPECT_EQ(GetMainForm()->StatusBar().StatusText(),
              modifiers & Ctrl ? "Copy to where?" : "Move to where?   Hold the Ctrl key down to copy.");
    if (escapeBeforeRelease) test::SendKey(form, test::TDisplayKey::Escape, 0, kXKeyCodeEscape);
    test::ReleaseAt(form, drop, test::TDisplayButton::Left, modifiers);
    EXPECT_EQ(GetMainForm()->StatusBar().StatusText(), "");
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(TextDragOnDisplayTest, ADragMovesTheWordAndOneUndoPutsItBack) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  const std::string before = test::DumpModel(Doc());
  DragBetaBeforeDelta(0);
  // The source leaves no doubled space; the word lands where the drop caret stood, spaced
  // from the word it now stands before.
  EXPECT_EQ(FirstParagraph(), "[font=Times New Roman]Alpha gamma. beta Delta epsilon zeta.[par]");
  EXPECT_EQ(GetFullRangeText(Doc(), Doc().Selection().GetRange(0), 0), u"beta") << "the moved word stays selected";
  test::SendKey(Form(), test::TDisplayKey::Z, Ctrl, kXKeyCodeZ);
  test::SettleEvents();
  EXPECT_EQ(ModelAfterUndo(), before);
}

TEST_F(TextDragOnDisplayTest, CtrlAtThePressCopiesTheWord) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  DragBetaBeforeDelta(Ctrl);
  EXPECT_EQ(FirstParagraph(), "[font=Times New Roman]Alpha beta gamma. beta Delta epsilon zeta.[par]");
}

// Escape ends the drag: the release drops nothing and the word stays where it was.
TEST_F(TextDragOnDisplayTest, EscapeCancelsADragBeforeTheRelease) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  const std::string before = FirstParagraph();
  DragBetaBeforeDelta(0, true);
  EXPECT_EQ(FirstParagraph(), before);
  EXPECT_FALSE(Form().Flags() & DocFormFlag::DropCaretShown);
}

// Another program drags HTML over the window and drops it: it goes in at the drop point with
// its formatting, as one step for Undo. Data of no type the window reads is refused.
TEST_F(TextDragOnDisplayTest, ADropFromAnotherProgramPastesWithItsFormatting) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  const std::string before = test::DumpModel(Doc());
  EXPECT_EQ(test::DropDataAt(Form(), PointOf(0, 18), {{"application/x-unknown", "zz"}}), test::TDropResult::Refused);
  EXPECT_EQ(test::DumpModel(Doc()), before);

  const test::TDropResult result =
      test::DropDataAt(Form(), PointOf(0, 18), {{"text/html", "<html><body><b>Bold</b> and <i>slanted</i> </body></html>"},
                                                {"text/plain", "Bold and slanted "}});
  EXPECT_EQ(result, test::TDropResult::Moved) << "the source may delete what it gave";
  // The dropped words end in a space of their own before the word they land on.
  EXPECT_EQ(FirstParagraph(),
            "[font=Times New Roman]Alpha beta gamma. [b=1]Bold[b=0] and [i=1]slanted[i=0] Delta epsilon zeta.[par]");
  test::SendKey(Form(), test::TDisplayKey::Z, Ctrl, kXKeyCodeZ);
  test::SettleEvents();
  EXPECT_EQ(ModelAfterUndo(), before);
  // With Ctrl the other program is told the data was copied.
  EXPECT_EQ(test::DropDataAt(Form(), PointOf(0, 18), {{"text/plain", "x"}}, Ctrl), test::TDropResult::Copied);
}

// Paste Special shows the clipboard's formats; the one chosen there is what goes in.
TEST_F(TextDragOnDisplayTest, PasteSpecialPastesTheFormatChosenInItsList) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  test::TMemoryClipboard clipboard(false);
  clipboard.Content = {{"text/plain", "plain words"}, {"text/html", "<html><body><i>slanted words</i></body></html>"}};
  platform::SetClipboard(&clipboard);
  Doc().Caret = TDocPos{0, 0, 0, 0};
  platform::TSurface shot;
  bool chosen = false;
  {
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("PasteSpecialForm")) return;
      test::SettleEvents();
      test::CaptureModalDialog(shot);
      // "Plain Text" comes first and is selected; Down moves to "HTML".
      test::PressKeyInModalChild("LstBx", test::TDisplayKey::Down);
      chosen = test::ClickModalChild("OKBtn");
    });
    ExecuteCommand(ClipboardCmd::PasteSpecial);
  }
  ASSERT_TRUE(chosen);
  ASSERT_TRUE(shot.IsAllocated());
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "paste_special_dialog", 8));
  // Whole words pasted before a word are spaced from it.
  EXPECT_EQ(FirstParagraph(), "[font=Times New Roman][i=1]slanted words[i=0] Alpha beta gamma. Delta epsilon zeta.[par]");
}

// A clipboard change while Paste Special is open refills its list: opened on a picture alone
// ("Bitmap", selected), it then offers the text copied meanwhile, and OK pastes that text.
// One Undo takes the paste back.
TEST_F(TextDragOnDisplayTest, PasteSpecialFollowsTheClipboardWhileOpen) {
  ASSERT_TRUE(test::WaitExposed(Form()));
  Focus();
  std::ifstream pngFile("tests/data/rtf/pictures/command_picture.png", std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(pngFile)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(png.empty());
  test::TMemoryClipboard clipboard(false);
  clipboard.Content = {{"image/png", png}};
  platform::SetClipboard(&clipboard);
  Doc().Caret = TDocPos{0, 0, 0, 0};
  const std::string before = ModelAfterUndo();
  platform::TSurface pictureOnly;
  bool accepted = false;
  {
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("PasteSpecialForm")) return;
      test::CaptureModalDialog(pictureOnly);
      clipboard.Content = {{"text/plain", "copied words"}};
      GetClipboardManager()->ClipboardChanged();
      test::SettleEvents();
      accepted = test::ClickModalChild("OKBtn");
    });
    ExecuteCommand(ClipboardCmd::PasteSpecial);
  }
  ASSERT_TRUE(accepted);
  ASSERT_TRUE(pictureOnly.IsAllocated());
  SaveTextDragShot(pictureOnly, "paste_special_picture_only.png");
  EXPECT_EQ(FirstParagraph(), "[font=Times New Roman]copied words Alpha beta gamma. Delta epsilon zeta.[par]");
  test::SendKey(Form(), test::TDisplayKey::Z, Ctrl, kXKeyCodeZ);
  test::SettleEvents();
  EXPECT_EQ(ModelAfterUndo(), before);
}

}  // namespace
}  // namespace qlx
