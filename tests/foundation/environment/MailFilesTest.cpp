/*
 * Checks how files are named and handed over when they are sent by mail. The naming rule is tested
 * by itself on lists of paths; the fixture then sends real scratch files with MailLauncher()
 * replaced, so that no mail program starts. The fixture also points XDG_STATE_HOME into the
 * scratch folder and clears the temp folder cache around the change, because the environment, the
 * cache and the launcher all outlive a single test. TearDown puts them back.
 */
#include "foundation/environment/MailFiles.h"

#include "foundation/environment/AppEnvironment.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace qlx {
namespace {

namespace fs = std::filesystem;

TEST(MailFiles, RepeatedNamesAreNumberedBeforeTheExtension) {
  struct TCase {
    const char* Name;
    std::vector<String> Display;
    // Matches Display by index: the result has one name per input path, in the same order.
    std::vector<String> Expected;
  };
  const std::vector<TCase> cases = {
      {"distinct", {u"/a/x.rtf", u"/b/y.rtf"}, {u"x.rtf", u"y.rtf"}},
      {"same name from two folders", {u"/a/x.rtf", u"/b/x.rtf"}, {u"x.rtf", u"x (1).rtf"}},
      {"three of a name", {u"/a/x.rtf", u"/b/x.rtf", u"/c/x.rtf"}, {u"x.rtf", u"x (1).rtf", u"x (2).rtf"}},
      {"numbered name already taken", {u"x (1).rtf", u"x.rtf", u"x.rtf"}, {u"x (1).rtf", u"x.rtf", u"x (2).rtf"}},
      {"no extension", {u"/a/notes", u"/b/notes"}, {u"notes", u"notes (1)"}},
      {"names differing in case are different files", {u"/a/X.rtf", u"/b/x.rtf"}, {u"X.rtf", u"x.rtf"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(MailAttachmentNames(test.Display), test.Expected);
  }
}

class MailFilesSending : public ::testing::Test {
 protected:
  void SetUp() override {
    Scratch = test::MakeScratchFolder();
    // Copied into a string before setenv, which may invalidate the pointer from getenv. The
    // optional keeps "was not set" apart from "was set to an empty value".
    if (const char* state = std::getenv("XDG_STATE_HOME")) SavedState = state;
    ::setenv("XDG_STATE_HOME", (Scratch / "state").c_str(), 1);
    // Must follow the change of the variable, or a folder worked out from the old value could
    // still be used.
    ClearTempFolderCache();
  }
  void TearDown() override {
    // A variable that did not exist before is removed again instead of being left empty.
    if (SavedState) ::setenv("XDG_STATE_HOME", SavedState->c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
    ClearTempFolderCache();
    // The tests install lambdas that can refer to their own locals, so the real launcher has to be
    // back before the next test.
    MailLauncher() = platform::LaunchProgram;
  }
  fs::path Scratch;
  std::optional<std::string> SavedState;
};

// A file that cannot be opened gives an empty string, so a missing copy fails the comparison of
// contents.
std::string ReadMailCopy(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(MailFilesSending, CopiesGoToTheMailHelperAsAttachments) {
  // Two files with the same name but different text: the name shows whether numbering worked, the
  // text whether each copy came from the right source.
  fs::create_directories(Scratch / "a");
  fs::create_directories(Scratch / "b");
  std::ofstream(Scratch / "a" / "letter.rtf") << "first";
  std::ofstream(Scratch / "b" / "letter.rtf") << "second";
  std::vector<std::string> launched;
  // Flattens the call into one list, the program first and then its arguments, so that their order
  // can be checked by index.
  MailLauncher() = [&](const String& program, const std::vector<String>& arguments) {
    launched.push_back(platform::Utf16ToUtf8(program));
    for (const String& argument : arguments) launched.push_back(platform::Utf16ToUtf8(argument));
    return true;
  };
  const std::vector<String> files = {platform::Utf8ToUtf16((Scratch / "a" / "letter.rtf").string()),
                                     platform::Utf8ToUtf16((Scratch / "b" / "letter.rtf").string())};
  ASSERT_TRUE(SendFilesByMail(files, files));
  // One entry for the program and two for each file, 1 + 2 × 2 = 5. It is an ASSERT because the
  // checks below index up to 4.
  ASSERT_EQ(launched.size(), 5u);
  EXPECT_EQ(launched[0], "xdg-email");
  EXPECT_EQ(launched[1], "--attach");
  EXPECT_EQ(launched[3], "--attach");
  EXPECT_EQ(fs::path(launched[2]).filename(), "letter.rtf");
  EXPECT_EQ(fs::path(launched[4]).filename(), "letter (1).rtf");
  // Both copies share one folder, which is why the second letter.rtf needs a number at all.
  EXPECT_EQ(fs::path(launched[2]).parent_path(), fs::path(launched[4]).parent_path());
  // The copies stay for the mail program, with each file's own content.
  EXPECT_EQ(ReadMailCopy(launched[2]), "first");
  EXPECT_EQ(ReadMailCopy(launched[4]), "second");
}

TEST_F(MailFilesSending, MissingMailHelperIsExplained) {
  // The file has to exist, so that the failure comes from the launcher and not from a missing
  // attachment.
  std::ofstream(Scratch / "x.rtf") << "x";
  test::TScriptedBoxes boxes;
  MailLauncher() = [](const String&, const std::vector<String>&) { return false; };
  const String file = platform::Utf8ToUtf16((Scratch / "x.rtf").string());
  EXPECT_FALSE(SendFilesByMail({file}, {file}));
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  // The message must name the helper, so the user learns which program could not be started.
  EXPECT_NE(boxes.Boxes->Shown[0].Text.find("xdg-email"), std::string::npos);
  // A file that is gone cannot be attached: the mail program is never started.
  bool started = false;
  // This launcher would report success, so the failure below can only come from the missing file.
  MailLauncher() = [&](const String&, const std::vector<String>&) { return started = true; };
  EXPECT_FALSE(SendFilesByMail({file + u".gone"}, {file + u".gone"}));
  EXPECT_FALSE(started);
  // The boxes from both attempts are in the same list, so the latest one is the one to check.
  EXPECT_EQ(boxes.Boxes->Shown.back().Text, kMailClientError);
}

}  // namespace
}  // namespace qlx
