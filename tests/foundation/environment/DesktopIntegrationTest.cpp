#include "foundation/environment/DesktopIntegration.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <chrono>

namespace qlx {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path, const std::string& text = "x") { std::ofstream(path) << text; }

std::string ReadDesktopText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Uninstaller, RemovesOnlyRecordedEntriesAndNeverFollowsLinks) {
  const fs::path root = test::MakeScratchFolder();
  const fs::path program = root / "Quillora";
  const fs::path elsewhere = root / "Documents";
  fs::create_directories(program / "Help");
  fs::create_directories(program / "Fonts");
  fs::create_directories(elsewhere / "Letters");
  Touch(program / "quillora");
  Touch(program / "Help" / "index.html");
  Touch(program / "Fonts" / "added-later.ttf");  // not recorded: kept, and so is its folder
  Touch(elsewhere / "thesis.rtf");
  Touch(elsewhere / "Letters" / "index.html");
  // Planted after installation: a recorded folder replaced by a link, a link where a recorded
  // file was, and a link in a recorded folder that the log never named.
  fs::create_directory_symlink(elsewhere / "Letters", program / "Samples");
  fs::create_symlink(elsewhere / "thesis.rtf", program / "readme.txt");
  fs::create_directory_symlink(elsewhere, program / "Help" / "more");

  const std::string p = program.string();
  const std::string log = "Made Dir: " + p + "\r\n" +
                          "File Copy: " + p + "/quillora\r\n" +
                          "Made Dir: " + p + "/Help\n" +
                          "File Copy: " + p + "/Help/index.html\n" +
                          "Made Dir: " + p + "/Fonts\n" +
                          "Made Dir: " + p + "/Samples\n" +
                          "File Copy: " + p + "/Samples/index.html\n" +
                          "File Copy: " + p + "/readme.txt\n" +
                          "File Copy: " + p + "/Help/../../Documents/thesis.rtf\n" +
                          "File Copy: relative/file\n" +
                          "Something else: " + p + "/Help\n";
  const TUninstallReport report = RemoveRecordedFiles(log, {platform::Utf8ToUtf16(p), {}});

  // Recorded files are gone; the recorded link itself is gone, not what it pointed to.
  EXPECT_FALSE(fs::exists(program / "quillora"));
  EXPECT_FALSE(fs::exists(program / "Help" / "index.html"));
  EXPECT_FALSE(fs::is_symlink(program / "readme.txt"));
  // Nothing outside the recorded entries changed, though links led there.
  EXPECT_TRUE(fs::exists(elsewhere / "thesis.rtf"));
  EXPECT_TRUE(fs::exists(elsewhere / "Letters" / "index.html"));
  EXPECT_TRUE(fs::exists(program / "Fonts" / "added-later.ttf"));
  EXPECT_TRUE(fs::is_symlink(program / "Samples"));
  EXPECT_TRUE(fs::is_symlink(program / "Help" / "more"));
  // Folders that still hold something stay, and so does the program folder above them.
  EXPECT_TRUE(fs::is_directory(program / "Help"));
  EXPECT_TRUE(fs::is_directory(program));
  EXPECT_EQ(report.Removed.size(), 3u);
  const std::vector<String> kept = {platform::Utf8ToUtf16("relative/file"),
                                    platform::Utf8ToUtf16(p + "/Help/../../Documents/thesis.rtf"),
                                    platform::Utf8ToUtf16(p + "/Samples/index.html"),
                                    platform::Utf8ToUtf16(p + "/Samples"),
                                    platform::Utf8ToUtf16(p + "/Fonts"),
                                    platform::Utf8ToUtf16(p + "/Help"),
                                    platform::Utf8ToUtf16(p)};
  EXPECT_EQ(report.Kept, kept);
}

TEST(Uninstaller, EmptiedFoldersGoInReverseOrder) {
  const fs::path root = test::MakeScratchFolder();
  const fs::path program = root / "Quillora";
  fs::create_directories(program / "Help");
  Touch(program / "quillora");
  Touch(program / "Help" / "index.html");
  const std::string p = program.string();
  RemoveRecordedFiles("Made Dir: " + p + "\nMade Dir: " + p + "/Help\nFile Copy: " + p + "/quillora\nFile Copy: " + p +
                          "/Help/index.html\n",
                      {platform::Utf8ToUtf16(p), {}});
  EXPECT_FALSE(fs::exists(program));
  EXPECT_TRUE(fs::is_directory(root));
}

// The installation's scope: its own folder and the desktop files it wrote; a program that
// lies in the home folder itself, or in the root, owns no folder.
TEST(Uninstaller, OwnsOnlyItsFolderAndTheDesktopFilesItWrote) {
  test::TFakeHome home;
  const struct {
    std::string Program;
    std::string Folder;
  } cases[] = {
      {home.Home + "/Programs/Quillora/quillora", home.Home + "/Programs/Quillora"},
      {home.Home + "/quillora", ""},
      {"/quillora", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Program);
    fs::create_directories(fs::path(c.Program).parent_path());
    EXPECT_EQ(InstallationScopeOf(platform::Utf8ToUtf16(c.Program)).Folder, platform::Utf8ToUtf16(c.Folder));
  }
  // A log naming the user's files beside the desktop files is obeyed only for the latter.
  const fs::path applications = fs::path(home.Home) / "data" / "applications";
  fs::create_directories(applications);
  Touch(applications / "quillora.desktop");
  Touch(applications / "other.desktop");
  const TUninstallReport report =
      RemoveRecordedFiles("File Copy: " + (applications / "quillora.desktop").string() + "\nFile Copy: " +
                              (applications / "other.desktop").string() + "\n",
                          InstallationScopeOf(platform::Utf8ToUtf16(cases[0].Program)));
  EXPECT_FALSE(fs::exists(applications / "quillora.desktop"));
  EXPECT_TRUE(fs::exists(applications / "other.desktop"));
  EXPECT_EQ(report.Removed.size(), 1u);
}

// The whole command with its questions, in a scratch home with no other copy running.
TEST(Uninstaller, AsksFirstAndNeedsTheLog) {
  test::TFakeHome home;
  ClearAppFolderCache();
  const fs::path program = fs::path(home.Home) / "opt" / "Quillora";
  fs::create_directories(program);
  Touch(program / "quillora");
  const String programFile = platform::Utf8ToUtf16((program / "quillora").string());
  const fs::path log = platform::Utf16ToUtf8(InstallLogPath());
  {
    SCOPED_TRACE("no log: nothing happens but the error");
    test::TScriptedBoxes boxes;
    boxes.Boxes->Script = {ModalResult::Yes};
    EXPECT_FALSE(UninstallProgram(programFile));
    ASSERT_EQ(boxes.Boxes->Shown.size(), 2u);
    EXPECT_NE(boxes.Boxes->Shown[1].Text.find("Cannot open install log file"), std::string::npos);
  }
  Touch(log, "Made Dir: " + program.string() + "\nFile Copy: " + (program / "quillora").string() + "\n");
  {
    SCOPED_TRACE("No: nothing changes");
    test::TScriptedBoxes boxes;
    boxes.Boxes->Script = {ModalResult::No};
    EXPECT_FALSE(UninstallProgram(programFile));
    EXPECT_TRUE(fs::exists(program / "quillora"));
    EXPECT_TRUE(fs::exists(log));
  }
  {
    SCOPED_TRACE("Yes: the recorded files and the log go, the user folder is named");
    test::TScriptedBoxes boxes;
    boxes.Boxes->Script = {ModalResult::Yes};
    EXPECT_TRUE(UninstallProgram(programFile));
    EXPECT_FALSE(fs::exists(program));
    EXPECT_FALSE(fs::exists(log));
    ASSERT_EQ(boxes.Boxes->Shown.size(), 2u);
    EXPECT_NE(boxes.Boxes->Shown[1].Text.find("Uninstallation complete."), std::string::npos);
  }
  ClearAppFolderCache();
}

TEST(DesktopEntry, ListsTheTypesAndQuotesTheProgramForTheDesktop) {
  // A program path with every character the entry format reserves.
  const fs::path root = test::MakeScratchFolder();
  const fs::path folder = root / "my \"apps\" $HOME `x` \\ here";
  fs::create_directories(folder);
  const fs::path program = folder / "quillora";
  const fs::path record = root / "arguments.txt";
  Touch(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() + "'\n");
  fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
  const std::string entry = DesktopEntryText(platform::Utf8ToUtf16(program.string()));
  for (const char* type : {"application/rtf;", "application/msword;", "application/vnd.oasis.opendocument.text;",
                           "application/x-mswrite;", "text/plain;", "application/x-quillora-encrypted-document;",
                           "application/x-quillora-document-project;",
                           "application/vnd.openxmlformats-officedocument.wordprocessingml.document;"})
    EXPECT_NE(entry.find(type), std::string::npos) << type;
  EXPECT_NE(entry.find("[Desktop Action Print]"), std::string::npos);
  EXPECT_TRUE(DesktopEntryText(u"/opt/q\nExec=/bin/sh").empty());
  // A field-code sign in the path is doubled, so it is never taken for one.
  EXPECT_NE(DesktopEntryText(u"/opt/100%/q").find("Exec=\"/opt/100%%/q\" %F\n"), std::string::npos);
  EXPECT_TRUE(DesktopEntryText(u"relative/quillora").empty());

  // The desktop's own launcher reads the entry back: the program it starts and the
  // arguments it passes show that the quoting held.
  const fs::path entryFile = root / "quillora.desktop";
  Touch(entryFile, entry);
  const fs::path document = root / "a b.rtf";
  Touch(document);
  std::string output;
  ASSERT_EQ(test::RunTool("gio launch '" + entryFile.string() + "' '" + document.string() + "' 2>&1", &output), 0)
      << output;
  // The launcher returns once it has started the program, whose record comes when it has run,
  // however long a busy machine takes; a minute only guards against a hang.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (ReadDesktopText(record).empty() && std::chrono::steady_clock::now() < guard)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReadDesktopText(record), document.string() + "\n") << "the launched program's record of its arguments";
}

TEST(DesktopEntry, MimePackageIsReadByTheMimeDatabase) {
  const fs::path mime = fs::path(test::MakeScratchFolder()) / "mime";
  fs::create_directories(mime / "packages");
  Touch(mime / "packages" / "quillora.xml", MimePackageText());
  std::string output;
  ASSERT_EQ(test::RunTool("update-mime-database '" + mime.string() + "' 2>&1", &output), 0) << output;
  const std::string globs = ReadDesktopText(mime / "globs2");
  EXPECT_NE(globs.find("application/x-quillora-encrypted-document:*.cod"), std::string::npos) << globs;
  EXPECT_NE(globs.find("application/x-quillora-document-project:*.qdpr"), std::string::npos) << globs;
}

// Registration writes once, then only when something differs; a program in a build tree (a
// developer's build, the tests' own runs) leaves the desktop alone.
TEST(DesktopEntry, RegistersOnceAndNeverFromABuildTree) {
  test::TFakeHome home;
  const std::string root = test::MakeScratchFolder();
  std::filesystem::create_directories(root + "/build/ui");
  std::ofstream(root + "/build/CMakeCache.txt") << "# CMake cache\n";
  const String built = platform::Utf8ToUtf16(root + "/build/ui/quillora");
  const String installed = platform::Utf8ToUtf16(root + "/opt/quillora/quillora");
  EXPECT_TRUE(RunsFromBuildTree(built));
  EXPECT_FALSE(RunsFromBuildTree(installed));
  EXPECT_FALSE(RefreshFileAssociations(built));
  EXPECT_FALSE(platform::FileExists(DesktopEntryPath()));
  EXPECT_TRUE(RefreshFileAssociations(installed));
  // Written an hour ago, as far as the file's time tells: a second write would show in it
  // however coarse the file system's clock.
  const std::filesystem::path entry = platform::Utf16ToUtf8(DesktopEntryPath());
  const auto written = std::filesystem::last_write_time(entry) - std::chrono::hours(1);
  std::filesystem::last_write_time(entry, written);
  EXPECT_FALSE(RefreshFileAssociations(installed));
  EXPECT_EQ(std::filesystem::last_write_time(entry), written);
  // A damaged type package is written again.
  std::ofstream(platform::Utf16ToUtf8(MimePackagePath())) << "damaged";
  EXPECT_TRUE(RefreshFileAssociations(installed));
}

}  // namespace
}  // namespace qlx
