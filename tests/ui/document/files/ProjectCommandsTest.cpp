// The project commands inside the program's own start-up (headless), with the save dialog
// and the question answered by a script: a new project is written by its first save with the
// open documents and the active one marked, changed documents are saved first; Save As moves
// the project to a new file; closing asks first, Cancel keeps everything, No closes the
// documents without saving them, and the variant that leaves them open keeps them.
#include "ui/document/files/ProjectCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/Typing.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocProject.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class ProjectCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
    First = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
    Second = test::PrivateFixtureCopy("data/rtf/typing_window.rtf");
    Session = test::StartTestShell({u"-dss", First, Second});
    Boxes = test::InstallHeadlessBoxes();
    Before = SetSaveAsDialogRunner([this](const TSaveAsRequest& request) {
      Requests.push_back(request);
      TSaveAsAnswer answer;
      answer.Accepted = !Answers.empty();
      if (answer.Accepted) {
        answer.FileName = Answers.front();
        Answers.erase(Answers.begin());
      }
      return answer;
    });
  }
  void TearDown() override {
    SetSaveAsDialogRunner(std::move(Before));
    test::StopTestShell(std::move(Session));
  }
  std::vector<TProjectEntry> ProjectFileEntries(const String& path) {
    const std::optional<Bytes> bytes = platform::ReadWholeFile(path);
    if (!bytes) return {};
    return ParseProjectText(*bytes, Folder).value_or(std::vector<TProjectEntry>{});
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TSaveAsDialogRunner Before;
  std::vector<TSaveAsRequest> Requests;
  std::vector<String> Answers;
  String Folder, First, Second;
};

TEST_F(ProjectCommandsTest, ANewProjectIsWrittenWithTheOpenDocumentsAtItsFirstSave) {
  TCommandManager& commands = *GetCommandManager();
  EXPECT_FALSE(commands.IsEnabled(ProjectCmd::Save));
  const String path = Folder + u"/work";  // the extension is added
  Answers = {path};
  ExecuteCommand(ProjectCmd::New);
  ASSERT_NE(GetDocDispatcher()->CurrentProject(), nullptr);
  EXPECT_EQ(GetDocDispatcher()->CurrentProject()->Path, path + u".qdpr");
  EXPECT_EQ(Requests.back().Filter, kProjectFilter);
  EXPECT_FALSE(platform::FileExists(path + u".qdpr"));
  ASSERT_TRUE(commands.IsEnabled(ProjectCmd::Save));

  TDoc& changed = *GetDocDispatcher()->Documents()[0];
  TTypeTextArgs typing;
  typing.Text = u"Kept ";
  ASSERT_TRUE(PerformOperation(changed, OpCode::TypeText, typing));
  ExecuteCommand(ProjectCmd::Save);
  EXPECT_FALSE(changed.Modified());
  const std::vector<TProjectEntry> entries = ProjectFileEntries(path + u".qdpr");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Path, First);
  EXPECT_EQ(entries[1].Path, Second);
  EXPECT_TRUE(entries[1].Active);

  // Save As: the project moves to the new file, written at once.
  const String moved = Folder + u"/moved.qdpr";
  Answers = {moved};
  ExecuteCommand(ProjectCmd::SaveAs);
  EXPECT_EQ(GetDocDispatcher()->CurrentProject()->Path, moved);
  EXPECT_EQ(ProjectFileEntries(moved).size(), 2u);
}

TEST_F(ProjectCommandsTest, ClosingAsksAndClosesTheDocumentsOnlyWhenTold) {
  const struct {
    const char* Name;
    int32_t Command;
    int Answer;
    bool ProjectLeft;
    size_t DocumentsLeft;
    bool Written;
  } cases[] = {
      {"cancel keeps everything", ProjectCmd::Close, ModalResult::Cancel, true, 2, false},
      {"yes, leaving the documents open", ProjectCmd::CloseKeepDocuments, ModalResult::Yes, false, 2, true},
      {"no, closing the documents unsaved", ProjectCmd::Close, ModalResult::No, false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const String path = Folder + u"/" + platform::Utf8ToUtf16(c.Name) + u".qdpr";
    GetDocDispatcher()->SetCurrentProject(std::make_unique<TDocProject>(path));
    Boxes->Script = {c.Answer};
    Boxes->Shown.clear();
    ExecuteCommand(c.Command);
    ASSERT_EQ(Boxes->Shown.size(), 1u);
    EXPECT_NE(Boxes->Shown[0].Text.find(platform::Utf16ToUtf8(u"\"" + platform::Utf8ToUtf16(c.Name) + u"\"")),
              std::string::npos)
        << Boxes->Shown[0].Text;
    EXPECT_EQ(GetDocDispatcher()->CurrentProject() != nullptr, c.ProjectLeft);
    EXPECT_EQ(GetDocDispatcher()->Documents().size(), c.DocumentsLeft);
    EXPECT_EQ(platform::FileExists(path), c.Written);
  }
}

}  // namespace
}  // namespace qlx
