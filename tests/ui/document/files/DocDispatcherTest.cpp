// The open-documents manager inside the program's own start-up (headless): a file opened
// twice is the same document, the limit of open documents holds with its message, a new
// document takes its template's text, and closing gives the document and its window back.
#include "ui/document/files/DocDispatcher.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/startup/StartupTable.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "ui/document/window/DocForm.h"
#include "engine/layout/view/DocView.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <memory>

namespace qlx {
namespace {

class DocDispatcherTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", u"-n"});
    Boxes = test::InstallHeadlessBoxes();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
  }
  TDocDispatcher& Dispatcher() { return *GetDocDispatcher(); }
  static String Fixture(const char* name) { return test::PrivateFixtureCopy(std::string("data/rtf/") + name); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

TEST_F(DocDispatcherTest, AFileOpenedTwiceIsFoundAndNotLoadedAgain) {
  const String file = Fixture("small_text.rtf");
  ASSERT_TRUE(Dispatcher().OpenDocument(file));
  TDoc* first = FindOpenDocument(file, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, GetActiveDoc());
  ASSERT_NE(Dispatcher().FormOf(*first), nullptr);
  // The second open only activates the window: no new document, no question (nothing changed).
  ASSERT_TRUE(Dispatcher().OpenDocument(Fixture("par_format.rtf")));
  EXPECT_FALSE(Dispatcher().OpenDocument(file));
  EXPECT_EQ(Dispatcher().Documents().size(), 2u);
  EXPECT_EQ(GetActiveDoc(), first);
  EXPECT_TRUE(Boxes->Shown.empty());
  // Paths compare as the file system does: another spelling of the name is another file.
  String otherCase = file;
  otherCase.back() = u'F';
  EXPECT_EQ(FindOpenDocument(otherCase, true), nullptr);
  EXPECT_TRUE(IsDocumentOpen(file));

  // A changed document asks before it is reloaded; No keeps it as it is.
  first->SetModified(true);
  Boxes->Script.push_back(ModalResult::No);
  EXPECT_FALSE(Dispatcher().OpenDocument(file));
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(FindOpenDocument(file, true), first);

  Dispatcher().CloseDocument(*first);
  EXPECT_EQ(FindOpenDocument(file, true), nullptr);
  EXPECT_EQ(Dispatcher().Documents().size(), 1u);
  EXPECT_EQ(GetMainForm()->DocumentFrames().size(), 1u);
}

TEST_F(DocDispatcherTest, TheHundredAndFirstDocumentIsRefused) {
  for (int i = 0; i < kMaxOpenDocuments; ++i) ASSERT_TRUE(Dispatcher().NewDocument({}, 0, 0)) << i;
  EXPECT_TRUE(Boxes->Shown.empty());
  EXPECT_FALSE(Dispatcher().NewDocument({}, 0, 0));
  EXPECT_FALSE(Dispatcher().OpenDocument(Fixture("small_text.rtf")));
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[0].Text, "No more than 100 documents can be opened at a time.");
  EXPECT_EQ(Dispatcher().Documents().size(), static_cast<size_t>(kMaxOpenDocuments));
  // Every new document is untitled, unmodified, with its own name and its template's text.
  const TDoc& last = *Dispatcher().Documents().back();
  EXPECT_TRUE(last.ModeFlag(DocMode::Untitled));
  EXPECT_FALSE(last.Modified());
  EXPECT_NE(last.FileName, Dispatcher().Documents().front()->FileName);
  // The bypass lets a caller go beyond the limit.
  DocStateFlags() |= DocState::LimitBypass;
  EXPECT_TRUE(Dispatcher().NewDocument({}, 0, 0));
  DocStateFlags() &= static_cast<uint16_t>(~DocState::LimitBypass);
}

// Closing a modified document asks; Cancel keeps it, No lets it go unsaved.
TEST_F(DocDispatcherTest, ClosingAModifiedDocumentAsksFirst) {
  const String file = Fixture("small_text.rtf");
  ASSERT_TRUE(Dispatcher().OpenDocument(file));
  TDoc& doc = *FindOpenDocument(file, true);
  TDocForm* form = Dispatcher().FormOf(doc);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->CloseDocumentWindow()) << "nothing changed: no question";
  EXPECT_TRUE(Boxes->Shown.empty());
  ASSERT_TRUE(Dispatcher().OpenDocument(file));
  TDoc& again = *FindOpenDocument(file, true);
  again.SetModified(true);
  Boxes->Script.push_back(ModalResult::Cancel);
  EXPECT_FALSE(Dispatcher().FormOf(again)->CloseDocumentWindow());
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Document \"small_text.rtf\" has been modified. Save changes?");
  EXPECT_TRUE(IsDocumentOpen(file));
  // The Close command (Ctrl+W) closes the active document the same way.
  Boxes->Script.push_back(ModalResult::No);
  EXPECT_TRUE(ExecuteCommand(140));
  EXPECT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_FALSE(IsDocumentOpen(file));
  EXPECT_TRUE(GetMainForm()->DocumentFrames().empty());
}

// The window tells the engine which selected text is on screen.
TEST_F(DocDispatcherTest, TheSelectionIsInViewOnlyWhileTheWindowShowsIt) {
  ASSERT_TRUE(Dispatcher().NewDocument({}, 0, 0));
  TDoc& doc = *GetActiveDoc();
  TDocForm& form = *Dispatcher().FormOf(doc);
  for (int i = 0; i < 120; ++i) form.TypeChar(u'x'), ExecuteCommand(3000);
  SetSelection(doc, 0, 0, SelectFlag::NoUiRefresh, 1, 0);
  form.View().ScrollTo({0, 0});
  EXPECT_TRUE(IsSelectionInView(doc));
  const int32_t last = doc.MainParagraphCount() - 1;
  SetSelection(doc, last - 1, 0, SelectFlag::NoUiRefresh, 1, last - 1);
  EXPECT_FALSE(IsSelectionInView(doc)) << "the last lines lie pages below the view";
}

// Word count shows the document's counts in a box of its own caption, without a type icon.
TEST_F(DocDispatcherTest, WordCountShowsTheDocumentsStatistics) {
  ASSERT_TRUE(Dispatcher().OpenDocument(Fixture("small_text.rtf")));
  ASSERT_TRUE(ExecuteCommand(600));
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Caption, "Document Statistics");
  EXPECT_EQ(Boxes->Shown[0].Type, TMsgDlgType::Custom);
  const std::string& text = Boxes->Shown[0].Text;
  // The fixture: one page of 71 words in five paragraphs, its file's size on disk.
  const std::string size = std::to_string(std::filesystem::file_size(platform::Utf16ToUtf8(GetActiveDoc()->FileName)));
  EXPECT_EQ(text.rfind("Pages: 1\rWords: 71\r", 0), 0u) << text;
  EXPECT_NE(text.find("\rParagraphs: 5\r"), std::string::npos) << text;
  EXPECT_EQ(text.find("\rLines: 0\r"), std::string::npos) << text;
  EXPECT_NE(text.find("\rFile size: " + size + " bytes\rFormat: Rich Text Format"), std::string::npos) << text;
}

}  // namespace
}  // namespace qlx
