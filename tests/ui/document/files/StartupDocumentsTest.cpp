// The documents of one run open again at the next start: two runs of the program's own
// start-up share a home folder whose settings are written at exit; the second run opens the
// first run's documents in their order (a document never saved and a file deleted meanwhile
// are passed over) and activates the one that was active.
#include "ui/document/files/StartupDocuments.h"

#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/RelocatablePaths.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/files/DocProject.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

std::vector<String> OpenFileNames() {
  std::vector<String> names;
  for (const TDoc* doc : GetDocDispatcher()->Documents()) names.push_back(doc->FileName);
  return names;
}

TEST(StartupDocumentsTest, TheNextRunReopensThisRunsDocumentsAndTheActiveOne) {
  test::TFakeHome home;
  const String first = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  const String second = test::PrivateFixtureCopy("data/rtf/typing_window.rtf");
  const String gone = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  {
    auto session = test::StartTestShell({first, gone, second});
    ASSERT_EQ(OpenFileNames(), (std::vector<String>{first, gone, second}));
    LoadSaveOptions().Flags |= kLoadSaveFlagsReopenDocuments;
    ASSERT_TRUE(GetDocDispatcher()->NewDocument({}, kFormatRtf, 0));  // never saved: not reopened
    GetDocDispatcher()->FormOf(*GetDocDispatcher()->Documents()[1])->Activate();
    const TReloadDocuments noted = CollectDocumentsToReload(*GetDocDispatcher(), GetDocDispatcher()->Documents()[1]);
    EXPECT_EQ(noted.ReloadDoc_ToActivate, gone);
    test::StopTestShell(std::move(session));
  }
  ASSERT_TRUE(platform::DeleteFileAt(gone));
  auto session = test::StartTestShell({});
  EXPECT_EQ(OpenFileNames(), (std::vector<String>{first, second}));
  test::StopTestShell(std::move(session));

}

TEST(StartupDocumentsTest, TheActiveDocumentOfTheLastRunIsActivatedAgain) {
  test::TFakeHome home;
  const String first = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  const String second = test::PrivateFixtureCopy("data/rtf/typing_window.rtf");
  auto session = test::StartTestShell({u"-dss"});
  TReloadDocuments reload;
  reload.DocsToReload = first + u";;" + second;  // an empty entry names nothing
  reload.ReloadDoc_ToActivate = first;
  EXPECT_EQ(ReopenPreviousDocuments(*GetDocDispatcher(), reload), 2);
  EXPECT_EQ(OpenFileNames(), (std::vector<String>{first, second}));
  ASSERT_NE(GetActiveDoc(), nullptr);
  EXPECT_EQ(GetActiveDoc()->FileName, first);
  test::StopTestShell(std::move(session));
}

// A project open at exit comes back as the project: the next run opens the project file,
// which brings back its documents and makes it the open project again.
TEST(StartupDocumentsTest, AnOpenProjectIsReopenedAsTheProject) {
  test::TFakeHome home;
  const String first = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  const String second = test::PrivateFixtureCopy("data/rtf/typing_window.rtf");
  const String project = platform::JoinPath(platform::FolderPart(first), u"pair.qdpr");
  ASSERT_TRUE(platform::ReplaceFileAtomically(project, platform::Utf16ToUtf8(first + u"\r\n*" + second)));
  {
    auto session = test::StartTestShell({});
    LoadSaveOptions().Flags |= kLoadSaveFlagsReopenDocuments;
    ASSERT_TRUE(GetDocDispatcher()->OpenDocument(project));
    const TReloadDocuments noted = CollectDocumentsToReload(*GetDocDispatcher(), GetActiveDoc());
    EXPECT_EQ(noted.DocsToReload, MakeRelocatablePath(project));
    test::StopTestShell(std::move(session));
  }
  auto session = test::StartTestShell({});
  EXPECT_EQ(OpenFileNames(), (std::vector<String>{first, second}));
  ASSERT_NE(GetDocDispatcher()->CurrentProject(), nullptr);
  EXPECT_EQ(GetDocDispatcher()->CurrentProject()->Path, project);
  ASSERT_NE(GetActiveDoc(), nullptr);
  EXPECT_EQ(GetActiveDoc()->FileName, second);
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
