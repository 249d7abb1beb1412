// The Scrapo Bank's window on the display: the command shows the bank's own document in a
// document window, text typed there with the toolkit's key events is the bank's content, and
// the same command closes the window while the bank keeps everything. A run that ends with
// the window open shows it again at the next start, the other document staying active.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Surface.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/clipboard/ScrapoBank.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qlx {
namespace {

constexpr int32_t kBankWindow = 6400;

class ScrapoBankWindowOnDisplayTest : public testing::Test {
 protected:
  void Start() {
    SetCaretBlinkInterval(0);
    // The settings are written at the end of a run (into the test's own home folder), so the
    // next start knows the bank's window was open.
    Session = test::StartTestShell({File}, platform::ApplicationMode::Windowed);
    test::CloseControlBoardAtStart();  // the documents need the room
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
  }
  void SetUp() override {
    File = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
    Start();
  }
  void TearDown() override {
    if (Session) test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  TScrapoBank& Bank() { return GetClipboardManager()->GetScrapoBank(); }
  bool Listed(const TDoc& doc) {
    const auto& docs = GetDocDispatcher()->Documents();
    return std::find(docs.begin(), docs.end(), &doc) != docs.end();
  }

  test::TFakeHome Home;
  String File;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(ScrapoBankWindowOnDisplayTest, TheCommandShowsTheBankAndClosesItWithoutLosingItsContent) {
  TDoc* text = GetActiveDoc();
  ASSERT_NE(text, nullptr);
  TDoc& bankDoc = Bank().Doc();
  EXPECT_FALSE(Listed(bankDoc));
  EXPECT_EQ(GetCommandManager()->GetCheckState(kBankWindow), 0);

  ASSERT_TRUE(ExecuteCommand(kBankWindow));
  test::SettleEvents();
  TDocForm* form = GetDocDispatcher()->FormOf(bankDoc);
  ASSERT_NE(form, nullptr) << "the bank's own document is in the window";
  EXPECT_TRUE(Listed(bankDoc));
  EXPECT_EQ(&Bank().Doc(), &bankDoc);
  EXPECT_EQ(GetActiveDoc(), &bankDoc);
  EXPECT_EQ(GetCommandManager()->GetCheckState(kBankWindow), 1);
  ASSERT_TRUE(test::WaitExposed(*form));
  test::FocusInMainWindow(*form);
  test::TypeText(*form, u"Kept words");
  test::SettleEvents();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*form, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "scrapo_bank_window", 8));

  ASSERT_TRUE(ExecuteCommand(kBankWindow));
  test::SettleEvents();
  EXPECT_EQ(GetDocDispatcher()->FormOf(bankDoc), nullptr);
  EXPECT_FALSE(Listed(bankDoc));
  EXPECT_EQ(GetCommandManager()->GetCheckState(kBankWindow), 0);
  EXPECT_EQ(&Bank().Doc(), &bankDoc) << "the bank has its document back";
  EXPECT_EQ(Bank().Doc().Paragraph(0).PlainText().substr(0, 10), u"Kept words");
  EXPECT_TRUE(Bank().IsModified());
  EXPECT_EQ(GetActiveDoc(), text);

  // Shown again and left open at the end of the run: the next start shows it again, and the
  // bank's content was saved with it.
  ASSERT_TRUE(ExecuteCommand(kBankWindow));
  test::SettleEvents();
  test::StopTestShell(std::move(Session));
  Start();
  TDoc* reopened = GetActiveDoc();
  ASSERT_NE(reopened, nullptr);
  EXPECT_NE(reopened, &Bank().Doc()) << "the document active before stays active";
  EXPECT_EQ(GetCommandManager()->GetCheckState(kBankWindow), 1);
  EXPECT_NE(GetDocDispatcher()->FormOf(Bank().Doc()), nullptr);
  EXPECT_EQ(Bank().Doc().Paragraph(0).PlainText().substr(0, 10), u"Kept words");
  EXPECT_EQ(GetDocDispatcher()->Documents().size(), 2u) << "the bank's file is not reopened as a document";
}


// The window's own close (its close button) hands the bank its document back without asking
// to save it: the bank keeps what was typed.
TEST_F(ScrapoBankWindowOnDisplayTest, ClosingTheWindowItselfAsksNothingAndKeepsTheContent) {
  TDoc& bankDoc = Bank().Doc();
  ASSERT_TRUE(ExecuteCommand(kBankWindow));
  test::SettleEvents();
  TDocForm* form = GetDocDispatcher()->FormOf(bankDoc);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(test::WaitExposed(*form));
  test::FocusInMainWindow(*form);
  test::TypeText(*form, u"Typed here");
  test::SettleEvents();
  ASSERT_TRUE(bankDoc.Modified());

  test::TScriptedBoxes boxes;
  EXPECT_TRUE(form->CloseDocumentWindow());
  test::SettleEvents();
  EXPECT_TRUE(boxes.Boxes->Shown.empty()) << "no save question for the bank";
  EXPECT_EQ(GetDocDispatcher()->FormOf(bankDoc), nullptr);
  EXPECT_EQ(&Bank().Doc(), &bankDoc);
  EXPECT_EQ(Bank().Doc().Paragraph(0).PlainText().substr(0, 10), u"Typed here");
}

}  // namespace
}  // namespace qlx
