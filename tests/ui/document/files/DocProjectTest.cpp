/*
 * Checks the text form of a project, a list of document paths with a star before the active one,
 * first as pure text and then through a running headless shell. The parsing and building tests
 * need no shell: bytes go in with a base folder and entries come out, or entries go in and bytes
 * come out. The last test writes a project to disk, opens it through the dispatcher and saves it
 * back from the dispatcher's documents, so the same format is followed both ways.
 */
#include "ui/document/files/DocProject.h"

#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// Folds each entry into one UTF-8 string with the star put back, so a single vector comparison
// covers paths, order and the active mark.
std::vector<std::string> ProjectEntriesListed(const std::vector<TProjectEntry>& entries) {
  std::vector<std::string> out;
  for (const TProjectEntry& e : entries) out.push_back((e.Active ? "*" : "") + platform::Utf16ToUtf8(e.Path));
  return out;
}

TEST(DocProjectTest, ProjectFilesAreReadLineByLine) {
  std::string hundredFifty;
  for (int i = 0; i < 150; ++i) hundredFifty += "/d/" + std::to_string(i) + ".rtf\r\n";
  const struct {
    const char* Title;
    std::string Bytes;
    bool IsProject;
    std::vector<std::string> Entries;
  } cases[] = {
      {"CR LF, LF and CR all end lines; empty lines are skipped", "/a/one.rtf\r\n\r\n/a/two.rtf\n*/a/three.rtf\r/a/four.rtf",
       true, {"/a/one.rtf", "/a/two.rtf", "*/a/three.rtf", "/a/four.rtf"}},
      {"a bare name lies in the project's folder", "letter.rtf", true, {"/p/letter.rtf"}},
      {"a tab makes it no project", "/a/one.rtf\t\r\n", false, {}},
      {"a control byte makes it no project", std::string("/a/one.rtf\x01", 11), false, {}},
      {"UTF-8 after its mark", "\xEF\xBB\xBF/a/\xC3\xBC.rtf", true, {"/a/\xC3\xBC.rtf"}},
      {"without a mark, the ANSI code page", "/a/\xFC.rtf", true, {"/a/\xC3\xBC.rtf"}},
  };
  // The base folder is given without a trailing slash, so "letter.rtf" has to come out as
  // "/p/letter.rtf", while absolute paths ignore it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    const auto parsed = ParseProjectText(c.Bytes, u"/p");
    ASSERT_EQ(parsed.has_value(), c.IsProject);
    if (parsed) {
      EXPECT_EQ(ProjectEntriesListed(*parsed), c.Entries);
    }
  }
  // Entries past the hundredth are dropped and the project is still accepted: of 0 to 149, the
  // last one kept is number 99.
  const auto first100 = ParseProjectText(hundredFifty, u"/p");
  ASSERT_TRUE(first100);
  ASSERT_EQ(first100->size(), 100u);
  EXPECT_EQ(platform::Utf16ToUtf8(first100->back().Path), "/d/99.rtf");
}

TEST(DocProjectTest, AsciiProjectsHaveNoMarkAndOthersAreUtf8WithIt) {
  EXPECT_EQ(BuildProjectText({{u"/a/one.rtf", false}, {u"/a/two.rtf", true}}), "/a/one.rtf\r\n*/a/two.rtf");
  // One path outside ASCII turns the whole text into UTF-8 with the mark in front; neither form
  // ends its last line with CR LF.
  EXPECT_EQ(BuildProjectText({{u"/a/one.rtf", false}, {u"/a/\u00FC.rtf", false}}),
            "\xEF\xBB\xBF/a/one.rtf\r\n/a/\xC3\xBC.rtf");
  EXPECT_EQ(BuildProjectText({}), "");
}

int gProjectArgc = 1;
char gProjectProgram[] = "quillora";
char* gProjectArgv[] = {gProjectProgram, nullptr};

// Opening a project through the program: the listed documents replace the open one, the
// marked one active; saving the unchanged project leaves the file as it was.
TEST(DocProjectTest, OpeningAProjectOpensItsDocumentsAndSavingUnchangedTouchesNothing) {
  // Declared before the session so that it is destroyed after it.
  test::TFakeHome home;
  const String first = test::PrivateFixtureCopy("data/rtf/char_format.rtf");
  const String second = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  const String third = test::PrivateFixtureCopy("data/rtf/notes.rtf");
  const String project = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/Work.qdpr";
  const Bytes text = platform::Utf16ToUtf8(second) + "\r\n*" + platform::Utf16ToUtf8(third);
  ASSERT_TRUE(platform::ReplaceFileAtomically(project, text));

  TShellOptions options;
  options.Mode = platform::ApplicationMode::Headless;
  options.OwnsToolkit = false;
  options.RestorePlacement = false;
  // The shell starts with a document that the project does not list; the count of two further down
  // shows that opening the project closed it.
  auto session = StartShell(gProjectArgc, gProjectArgv, {u"-dss", first}, options);
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  TDocDispatcher& documents = *session->Documents;
  ASSERT_TRUE(documents.OpenDocument(project));
  ASSERT_EQ(documents.Documents().size(), 2u);
  EXPECT_EQ(documents.Documents()[0]->FileName, second);
  EXPECT_EQ(documents.Documents()[1]->FileName, third);
  EXPECT_EQ(documents.ActiveDoc(), documents.Documents()[1]);
  ASSERT_NE(documents.CurrentProject(), nullptr);
  EXPECT_EQ(documents.CurrentProject()->Path, project);

  // Set back by 3600 * 1000000000 nanoseconds, one hour, so any rewrite would show as a changed
  // write time.
  const platform::FileTime old = platform::CurrentFileTime() - int64_t{3600} * 1000000000;
  ASSERT_TRUE(platform::SetFileWriteTime(project, old));
  EXPECT_TRUE(documents.CurrentProject()->SaveToFile(project, documents.Documents(), documents.ActiveDoc()));
  EXPECT_EQ(platform::GetFileInfo(project)->WriteTime, old);
  // With the first document active the file changes: the mark moves.
  EXPECT_TRUE(documents.CurrentProject()->SaveToFile(project, documents.Documents(), documents.Documents()[0]));
  EXPECT_EQ(platform::ReadWholeFile(project).value_or(""),
            "*" + platform::Utf16ToUtf8(second) + "\r\n" + platform::Utf16ToUtf8(third));

  TShellOptions stopping;
  stopping.OwnsToolkit = false;
  stopping.RestorePlacement = false;
  StopShell(std::move(session), stopping);
  test::ForgetShellStartup();
}

}  // namespace
}  // namespace qlx
