/*
 * Checks temporary file names, size texts, file times, path shortening, restart confirmation and
 * the scheduling of downloaded programs against a scratch state folder. The fixture points
 * XDG_STATE_HOME at that folder and swaps in headless message boxes, whose Script supplies the
 * answers and whose Shown records what was asked. Much of the tested code works on process-wide
 * state, such as the argument list, the pending program, the verifier hook and the restart hooks.
 * TearDown therefore resets these, so that tests stay independent of their order.
 */
#include "foundation/environment/AppEnvironment.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/environment/CommandLine.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace qlx {
namespace {

// Runs each test with its own XDG_STATE_HOME, so the temporary folder is a scratch one.
class AppEnvironmentTest : public testing::Test {
 protected:
  void SetUp() override {
    Scratch = test::MakeScratchFolder();
    // The value is copied into a string before setenv runs, because the pointer from getenv may
    // not survive a change to the environment.
    const char* state = std::getenv("XDG_STATE_HOME");
    SavedState = state ? std::optional<std::string>(state) : std::nullopt;
    ::setenv("XDG_STATE_HOME", (Scratch + "/state").c_str(), 1);
    ClearTempFolderCache();
    Boxes = new THeadlessMessageBoxes;
    // The installed backend is owned by the unique_ptr; Boxes is only a borrowed pointer for
    // scripting answers and reading what was shown. It dangles once TearDown puts the old backend
    // back.
    OldBackend = InstallMessageBoxBackend(std::unique_ptr<IMessageBoxBackend>(Boxes));
  }
  void TearDown() override {
    InstallMessageBoxBackend(std::move(OldBackend));
    // An unset variable is removed again rather than set to empty, which is why the saved value is
    // optional.
    if (SavedState) ::setenv("XDG_STATE_HOME", SavedState->c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
    ClearTempFolderCache();
    ClearPendingProgram();
    DownloadVerifier = nullptr;
    RestartEnvironment = {};
    SetCommandLineArguments({});
  }

  std::string Scratch;
  std::optional<std::string> SavedState;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> OldBackend;
};

TEST_F(AppEnvironmentTest, TempNamesArePrivateAndNeverReused) {
  const String folder = GetTempFolder();
  EXPECT_EQ(folder, platform::Utf8ToUtf16(Scratch + "/state/Quillora/tmp/"));
  struct stat info {};
  ASSERT_EQ(::stat(platform::Utf16ToUtf8(folder).c_str(), &info), 0);
  // The mask keeps only the permission bits: the owner has full access, group and others have
  // none.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const String first = MakeTempFileName(u".tmp");
  ASSERT_FALSE(first.empty());
  // Deleting the first file frees its name on disk, so the second name can differ only if names
  // are not chosen by mere absence of a file.
  platform::DeleteFileAt(first);
  const String second = MakeTempFileName(u".tmp");
  EXPECT_NE(first, second);
  // rfind with position 0 tests for a prefix: it yields 0 when the text starts with it and npos
  // otherwise.
  EXPECT_EQ(first.rfind(folder + u"~Qor", 0), 0u);
  EXPECT_EQ(MakeTempFileNameNoTilde(u".x").rfind(folder + u"Qor", 0), 0u);
  const String safeCopy = MakeTempFileNameOfKind(TTempFileKind::SafeCopy);
  EXPECT_EQ(safeCopy.substr(safeCopy.size() - 4), u".qad");
  const String sub = CreateTempSubfolder();
  EXPECT_TRUE(FolderExists(sub));

  EXPECT_TRUE(CanUseTempFileName(u"probe.txt"));
  // Probing a name must leave no file behind.
  EXPECT_FALSE(platform::FileExists(folder + u"probe.txt"));
  EXPECT_FALSE(CanUseTempFileName(u"../escape"));

  // This process registered itself and is alone: the leftovers go.
  DeleteLeftoverTempFiles();
  EXPECT_FALSE(platform::FileExists(second));
  EXPECT_FALSE(FolderExists(sub));
}

TEST_F(AppEnvironmentTest, FileSizeTexts) {
  const String dec(1, platform::DecimalSeparator());
  // Digits are grouped with spaces. 100000 / 1024 is 97.66 and gives 98 KB; 16777214 is two bytes
  // short of 16 MB and still shows as 16 384 KB; 20000000 / 1048576 is 19.07 MB. An exact 2 MB has
  // no decimals, while 1 234 MB has two.
  const struct {
    uint64_t Size;
    String Text;
  } cases[] = {
      {0, u"0 bytes"},
      {1234, u"1 234 bytes"},
      {65534, u"65 534 bytes"},
      {100000, u"98 KB"},
      {2097152, u"2 MB"},
      {16777214, u"16 384 KB"},
      {20000000, u"19" + dec + u"07 MB"},
      {1048576ull * 1234, u"1 234" + dec + u"00 MB"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Size);
    EXPECT_EQ(FileSizeText(test.Size), test.Text);
  }
}

TEST_F(AppEnvironmentTest, FilesAndTexts) {
  const String folder = platform::Utf8ToUtf16(Scratch) + u"/";
  ASSERT_TRUE(SaveStringToFile(folder + u"a", "\xEF\xBB\xBFsame"));
  ASSERT_TRUE(SaveStringToFile(folder + u"b", "\xEF\xBB\xBFsame"));
  ASSERT_TRUE(SaveStringToFile(folder + u"c", "\xEF\xBB\xBFsome"));
  EXPECT_TRUE(FilesEqual(folder + u"a", folder + u"b"));
  // Both files are 7 bytes long, so only a comparison of their contents can tell them apart.
  EXPECT_FALSE(FilesEqual(folder + u"a", folder + u"c"));
  EXPECT_FALSE(FilesEqual(folder + u"a", folder + u"missing"));
  EXPECT_TRUE(HasUtf8Bom(folder + u"a"));
  EXPECT_EQ(GetFileSizeByName(folder + u"a"), 7u);
  // A missing file is reported as 0xFFFFFFFF, which keeps it distinct from an empty one.
  EXPECT_EQ(GetFileSizeByName(folder + u"missing"), 0xFFFFFFFFu);

  EXPECT_EQ(EscapeMenuCaption(u"A&B"), u"A&&B");
  EXPECT_EQ(EscapeMenuCaption(u"-"), u"- ");
  EXPECT_EQ(EscapeMenuCaption(u"--"), u"--");
  EXPECT_EQ(StripInvalidFileNameChars(u"a\"*/:<>?\\|b"), u"ab");
  const String guid = MakeGuidText();
  EXPECT_EQ(guid.size(), 36u);
  EXPECT_EQ(guid[8], u'-');
  EXPECT_NE(guid, MakeGuidText());
  EXPECT_EQ(GetCurrentDir().back(), u'/');
}

TEST_F(AppEnvironmentTest, FileTimesInLocalTime) {
  const char* zone = std::getenv("TZ");
  const std::optional<std::string> savedZone = zone ? std::optional<std::string>(zone) : std::nullopt;
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  const String file = platform::Utf8ToUtf16(Scratch) + u"/dated";
  ASSERT_TRUE(SaveStringToFile(file, "x"));
  // 2024-03-05 10:20:31 UTC; the odd second is dropped.
  const struct timespec times[2] = {{1709634031, 0}, {1709634031, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, platform::Utf16ToUtf8(file).c_str(), times, 0), 0);
  // Day 45356 counts from 1899-12-30, and the time of day is its fraction. The tolerance of 1e-9
  // days is under a tenth of a millisecond, so the dropped second cannot hide in it.
  const double expected = 45356 + (10 * 3600 + 20 * 60 + 30) / 86400.0;
  EXPECT_NEAR(GetFileModifiedTime(file), expected, 1e-9);
  EXPECT_EQ(DateTimeToSeconds(GetFileModifiedTime(file)), (45356LL + 693594) * 86400 + 10 * 3600 + 20 * 60 + 30);
  // 693594 shifts the day number to a count in which 0001-01-01 is day 1; the half day becomes
  // 43200 seconds.
  EXPECT_EQ(DateTimeToSeconds(1.5), (1LL + 693594) * 86400 + 43200);
  // A missing file answers the current time.
  EXPECT_GT(GetFileModifiedTime(file + u"-missing"), expected);
  if (savedZone) ::setenv("TZ", savedZone->c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

TEST_F(AppEnvironmentTest, EllipsizePath) {
  // One pixel per character keeps the expected texts readable.
  const auto width = [](StringView text) { return static_cast<int>(text.size()); };
  // With Keep off the folders are dropped even when everything fits. "/home/.../letters/a.rtf" is
  // exactly 23 characters, so a width of 22 loses "letters" too, and at 10 only "/.../a.rtf" is
  // left.
  const struct {
    const char16_t* Path;
    int Width;
    bool Keep;
    const char16_t* Expected;
  } cases[] = {
      {u"/home/ann/a.rtf", 100, true, u"/home/ann/a.rtf"},
      {u"/home/ann/a.rtf", 100, false, u"a.rtf"},
      {u"/home/ann/docs/2024/letters/a.rtf", 23, true, u"/home/.../letters/a.rtf"},
      {u"/home/ann/docs/2024/letters/a.rtf", 22, true, u"/home/.../a.rtf"},
      {u"/home/ann/docs/2024/letters/a.rtf", 16, true, u"/home/.../a.rtf"},
      {u"/home/ann/docs/2024/letters/a.rtf", 10, true, u"/.../a.rtf"},
      {u"/verylongfilename.rtf", 15, true, u"/veryl...oe.rtf"},
      {u"verylongfilename.rtf", 14, false, u"veryl...oe.rtf"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(test.Path) + " " + std::to_string(test.Width));
    const String result = EllipsizePath(test.Path, width, test.Width, test.Keep);
    EXPECT_EQ(result, test.Expected);
  }
}

TEST_F(AppEnvironmentTest, RestartPassesTheArgumentVector) {
  const std::vector<String> arguments = {u"-sfn", u"/home/ann/my \"settings\".ini", u"a b.rtf"};
  SetCommandLineArguments(arguments);
  ProgramPaths.ExePath = u"/opt/quillora/quillora";
  // A count of 1 means just this instance, so no box about other instances appears.
  RestartEnvironment.CountInstanceWindows = [] { return 1; };
  Boxes->Script = {ModalResult::OK};
  ASSERT_TRUE(ConfirmRestart());
  EXPECT_EQ(PendingProgram().Program, u"/opt/quillora/quillora");
  EXPECT_EQ(PendingProgram().Arguments, arguments);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text,
            "Quillora needs to be restarted in order for the configuration changes to take effect.");
  // TearDown does not reset ProgramPaths, so the test does.
  ProgramPaths = {};
}

TEST_F(AppEnvironmentTest, RestartDeclinedOrBlockedByOtherInstances) {
  Boxes->Script = {ModalResult::Cancel};
  EXPECT_FALSE(ConfirmRestart());
  EXPECT_TRUE(PendingProgram().Program.empty());

  int instances = 3;
  RestartEnvironment.Silent = true;
  // The count reads 3, 2, 1 on successive calls: two boxes ask to close the others, then the
  // restart goes ahead. With Silent set, the restart question itself is not shown.
  RestartEnvironment.CountInstanceWindows = [&] { return instances--; };
  Boxes->Shown.clear();
  Boxes->Script = {ModalResult::OK, ModalResult::OK};
  EXPECT_TRUE(ConfirmRestart());
  EXPECT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Please close other running instances of Quillora.");
  EXPECT_FALSE(IsProcessElevated());
  EXPECT_FALSE(RunElevated());
}

TEST_F(AppEnvironmentTest, UnverifiedDownloadIsNeverRun) {
  const String download = platform::Utf8ToUtf16(Scratch) + u"/Quillora Word Processor Setup.exe";
  // Without a verifier the download is refused, so nothing becomes pending and RunPendingProgram
  // has nothing to start.
  EXPECT_FALSE(ScheduleDownloadedProgram(download));
  EXPECT_TRUE(PendingProgram().Program.empty());
  EXPECT_FALSE(RunPendingProgram());
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Shown[0].Text.find(platform::Utf16ToUtf8(download)), std::string::npos);

  DownloadVerifier = [](const String&) { return false; };
  EXPECT_FALSE(ScheduleDownloadedProgram(download));
  // The file is never created here: the verifier's answer alone decides whether the path is
  // scheduled.
  DownloadVerifier = [&](const String& path) { return path == download; };
  EXPECT_TRUE(ScheduleDownloadedProgram(download));
  EXPECT_EQ(PendingProgram().Program, download);
}

}  // namespace
}  // namespace qlx
