/*
 * Runs MakeBackupCopyWith and its naming helpers against real files in a scratch folder, then
 * judges them by what is left on disk. The fixture makes one source document with a fixed write
 * time and an empty backup folder, and a table of cases supplies settings, mode, files already
 * present and the files expected afterwards. Because "now" is passed in and write times are set by
 * hand, results do not depend on when the test runs. Further tests cover recognising backup names,
 * shortening long ones, failing copies and a home folder used as the backup folder.
 */
#include "engine/writers/saving/BackupCopies.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace fs = std::filesystem;

// File times count nanoseconds, so every value in seconds is multiplied by this before it is added
// or subtracted.
constexpr int64_t kSecond = 1000000000;

// A local calendar time as the file system keeps it, made by the C library on its own (not
// by the code under test), so that a stamp's digits are checked against independent
// evidence.
platform::FileTime LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  // The C library counts years from 1900 and months from 0: May 2024 becomes 124 and 4.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // -1 lets mktime work out whether daylight saving applies on that date. With 0, 14:30 in May
  // would be taken as standard time, and in a zone with summer time the stamp would read 1530.
  t.tm_isdst = -1;
  return static_cast<platform::FileTime>(std::mktime(&t)) * kSecond;
}

// The source document's last write: 9 May 2024, 14:30 local time.
const platform::FileTime kSourceTime = LocalTime(2024, 5, 9, 14, 30);

// A file already in the backup folder: its path below the folder and its age in minutes
// before the source's last write (negative: after it).
struct TPresentFile {
  std::string Name;
  // Sets the file's write time, separately from the stamp in its name: 8 * 1440 is eight days
  // before the source's last write.
  int64_t MinutesBefore = 0;
};

// Rows fill these members by position, so a new member belongs at the end with a default, or every
// row must change. SourceRemains is already left out by the rows that expect the source to stay.
struct TBackupCase {
  const char* Title;
  TBackupSettings Settings;
  // BackupMode flags, combined with "|"; 0 is an ordinary save.
  uint32_t Mode = 0;
  std::string NameFile = "Letter.rtf";  // what the backup is named after
  std::vector<TPresentFile> Present;
  // "now" in days after the source's last write (expiry is measured from now).
  int64_t NowDaysAfter = 0;
  // Paths are relative to the backup folder. As a set it compares without regard to the order in
  // which the directory is read.
  std::set<std::string> Expected;  // every file below the folder afterwards
  bool SourceRemains = true;
};

// The limit is an index, not a count: in the table 0 stands for one backup, 1 for two and 2 for
// three. With the default interval index a backup two minutes old holds off a new one, while one
// six days old does not.
TBackupSettings BackupsOn(int32_t limitIndex, int32_t intervalIndex = 2, bool separate = false) {
  TBackupSettings s;
  s.Enabled = true;
  s.LimitIndex = limitIndex;
  s.IntervalIndex = intervalIndex;
  s.SeparateFolders = separate;
  return s;
}

TBackupSettings BackupsOff() {
  TBackupSettings s = BackupsOn(5);
  s.Enabled = false;
  return s;
}

// No limit on the number of files, so in these cases age alone can remove a stamped backup.
TBackupSettings Expiring(int32_t days) {
  TBackupSettings s = BackupsOn(kNoBackupFileLimit);
  s.AutoRemove = true;
  s.RemoveAfterDays = days;
  return s;
}

// Expiry adds both offsets: a file 40 days older than the source, seen 10 days after its write, is
// 50 days old and goes at a limit of 30, while 15 + 10 = 25 days stays. Among the strays, "24-5-1"
// lacks the two-digit month and day, so it is no stamp.
const std::vector<TBackupCase>& BackupCases() {
  static const std::vector<TBackupCase> cases = {
      {"backups off: Save makes none", BackupsOff(), 0, "Letter.rtf", {}, 0, {}},
      {"backups off, forced: one, named by the source's write time", BackupsOff(), BackupMode::EvenWhenOff, "Letter.rtf", {},
       0, {"Letter 24-05-09 1430.rtf"}},
      {"a name without extension takes the stamp at its end", BackupsOn(5), 0, "Notes", {}, 0, {"Notes 24-05-09 1430"}},
      {"limit 3 with three backups: the oldest goes, the new one comes", BackupsOn(2), 0, "Letter.rtf",
       {{"Letter 24-05-01 0900.rtf", 8 * 1440}, {"Letter 24-05-02 0900.rtf", 7 * 1440}, {"Letter 24-05-03 0900.rtf", 6 * 1440}},
       0, {"Letter 24-05-02 0900.rtf", "Letter 24-05-03 0900.rtf", "Letter 24-05-09 1430.rtf"}},
      {"within the interval: no new backup and none deleted", BackupsOn(2), 0, "Letter.rtf",
       {{"Letter 24-05-01 0900.rtf", 8 * 1440}, {"Letter 24-05-02 0900.rtf", 7 * 1440}, {"Letter 24-05-09 1428.rtf", 2}},
       0, {"Letter 24-05-01 0900.rtf", "Letter 24-05-02 0900.rtf", "Letter 24-05-09 1428.rtf"}},
      {"within the interval but asked at once: made", BackupsOn(5), BackupMode::SkipInterval, "Letter.rtf",
       {{"Letter 24-05-09 1428.rtf", 2}}, 0, {"Letter 24-05-09 1428.rtf", "Letter 24-05-09 1430.rtf"}},
      {"other documents keep their own limit; names group without regard to case", BackupsOn(1), 0, "Letter.rtf",
       {{"letter 24-05-01 0900.rtf", 8 * 1440}, {"LETTER 24-05-02 0900.rtf", 7 * 1440},
        {"Other 24-05-01 0900.rtf", 8 * 1440}, {"Other 24-05-02 0900.rtf", 7 * 1440}, {"Other 24-05-03 0900.rtf", 6 * 1440}},
       0, {"LETTER 24-05-02 0900.rtf", "Letter 24-05-09 1430.rtf", "Other 24-05-02 0900.rtf", "Other 24-05-03 0900.rtf"}},
      {"\"Max\" keeps every backup", BackupsOn(kNoBackupFileLimit), 0, "Letter.rtf",
       {{"Letter 24-05-01 0900.rtf", 8 * 1440}, {"Letter 24-05-02 0900.rtf", 7 * 1440}}, 0,
       {"Letter 24-05-01 0900.rtf", "Letter 24-05-02 0900.rtf", "Letter 24-05-09 1430.rtf"}},
      {"stray files in the folder are removed", BackupsOn(5), 0, "Letter.rtf",
       {{"x.rtf", 10}, {"notes.txt", 10}, {"sub/Letter 24-5-1 0900.rtf", 10}}, 0, {"Letter 24-05-09 1430.rtf"}},
      {"expired backups are removed, younger ones stay", Expiring(30), 0, "Letter.rtf",
       {{"Letter 24-03-01 0900.rtf", 40 * 1440}, {"Other 24-04-20 0900.rtf", 15 * 1440}}, 10,
       {"Letter 24-05-09 1430.rtf", "Other 24-04-20 0900.rtf"}},
      {"clean-up only: no new backup, excess trimmed to the full limit", BackupsOn(1), BackupMode::CleanOnly, "",
       {{"Letter 24-05-01 0900.rtf", 8 * 1440}, {"Letter 24-05-02 0900.rtf", 7 * 1440}, {"Letter 24-05-03 0900.rtf", 6 * 1440}},
       0, {"Letter 24-05-02 0900.rtf", "Letter 24-05-03 0900.rtf"}},
      {"clean-up works even with backups off", [] { TBackupSettings s = Expiring(30); s.Enabled = false; return s; }(),
       BackupMode::CleanOnly, "", {{"Letter 24-03-01 0900.rtf", 40 * 1440}}, 10, {}},
      {"Save As over a file: named after that file", BackupsOn(5), BackupMode::GivenFile, "Target.doc", {}, 0,
       {"Target 24-05-09 1430.doc"}},
      {"separate sub-folders: one folder per document", BackupsOn(5, 2, true), 0, "Letter.rtf", {}, 0,
       {"Letter.rtf/Letter 24-05-09 1430.rtf"}},
      {"separate sub-folders with a limit of one: none", BackupsOn(0, 2, true), 0, "Letter.rtf", {}, 0,
       {"Letter 24-05-09 1430.rtf"}},
      {"a moved source leaves its place", BackupsOn(5), BackupMode::MoveSource | BackupMode::SkipInterval, "Letter.rtf", {}, 0,
       {"Letter 24-05-09 1430.rtf"}, false},
  };
  return cases;
}

class BackupCopiesTest : public testing::Test {
 protected:
  // Also called by hand for each table row, so every row starts with a new source and backup
  // folder. The write time is set last, because writing the file would replace it. A failed ASSERT
  // here leaves only this function, not the loop that called it.
  void SetUp() override {
    Root = test::MakeScratchFolder();
    Folder = Root + "/Backup";
    Source = Root + "/source.rtf";
    fs::create_directories(Folder);
    ASSERT_TRUE(platform::ReplaceFileAtomically(U16(Source), "{\\rtf1 text}"));
    ASSERT_TRUE(platform::SetFileWriteTime(U16(Source), kSourceTime));
  }

  static String U16(const std::string& text) { return platform::Utf8ToUtf16(text); }

  void Place(const TPresentFile& file) {
    const std::string path = Folder + "/" + file.Name;
    // Names such as "sub/Letter 24-5-1 0900.rtf" need their sub-folder before the file can be
    // written.
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(platform::ReplaceFileAtomically(U16(path), "old"));
    ASSERT_TRUE(platform::SetFileWriteTime(U16(path), kSourceTime - file.MinutesBefore * 60 * kSecond));
  }

  // Lists regular files only, so an empty sub-folder left behind does not count as a difference.
  std::set<std::string> FilesBelowFolder() const {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Folder))
      if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), Folder).string());
    return files;
  }

  std::string Root, Folder, Source;
};

TEST_F(BackupCopiesTest, ModesNamingLimitsAndExpiry) {
  for (const TBackupCase& c : BackupCases()) {
    SCOPED_TRACE(c.Title);
    SetUp();
    for (const TPresentFile& file : c.Present) Place(file);
    TBackupSettings settings = c.Settings;
    // The table is built once and cannot know the scratch path, so each row's copy of the settings
    // gets it here.
    settings.Folder = U16(Folder);
    TBackupSource source;
    source.SourceFile = U16(Source);
    // Clean-up rows leave the name unset. For the others the named file is never created: it only
    // lends its name, while the bytes come from SourceFile.
    if (!c.NameFile.empty()) source.NameFile = U16(Root + "/" + c.NameFile);
    test::TScriptedBoxes boxes;
    EXPECT_TRUE(MakeBackupCopyWith(settings, source, c.Mode, kSourceTime + c.NowDaysAfter * 86400 * kSecond));
    EXPECT_EQ(FilesBelowFolder(), c.Expected);
    EXPECT_EQ(fs::exists(Source), c.SourceRemains);
    // None of these cases may ask the user anything, not even those where no backup is made.
    EXPECT_TRUE(boxes.Boxes->Shown.empty());
    // A backup holds the source's bytes and its write time, so the next interval test reads
    // the time the document was saved, not the time the copy was made.
    for (const std::string& name : c.Expected) {
      const String path = U16(Folder + "/" + name);
      // Only a backup made in this run bears the source's 1430; the files placed beforehand are
      // stamped 0900 or 1428 and hold "old".
      if (name.find("1430") == std::string::npos) continue;
      EXPECT_EQ(platform::ReadWholeFile(path).value_or(""), "{\\rtf1 text}");
      // Compared in whole seconds, so a file system that stores coarser times than nanoseconds
      // still passes.
      EXPECT_EQ(platform::GetFileInfo(path)->WriteTime / kSecond, kSourceTime / kSecond);
    }
  }
}

TEST_F(BackupCopiesTest, NamesAreRecognisedOnlyWithAWholeStampBeforeTheExtension) {
  const struct {
    const char* Path;
    bool IsBackup;
    const char* Document;
  } cases[] = {
      {"/b/Letter 24-05-09 1430.rtf", true, "Letter.rtf"},
      {"/b/Letter.rtf/Letter 25-03-01 0905.rtf", true, "Letter.rtf"},
      {"/b/Notes 24-05-09 1430", true, "Notes"},
      {"/b/ 24-05-09 1430.rtf", false, ""},  // nothing before the stamp
      {"/b/Letter 24-05-09 143.rtf", false, ""},
      {"/b/Letter 24-05-09-1430.rtf", false, ""},
      {"/b/Letter 2a-05-09 1430.rtf", false, ""},
      {"/b/Letter.rtf", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    String stamp, document;
    // The document name comes back without folder or stamp but with its extension, which is what
    // lets backups of one document be grouped.
    EXPECT_EQ(SplitBackupFileName(U16(c.Path), stamp, document), c.IsBackup);
    if (c.IsBackup) {
      EXPECT_EQ(platform::Utf16ToUtf8(document), c.Document);
    }
  }
  // The stamp of 1 March 2025, 09:05, from the file's own time.
  ASSERT_TRUE(platform::SetFileWriteTime(U16(Source), LocalTime(2025, 3, 1, 9, 5)));
  // Folder, name and extension come from the first path, which need not exist; the stamp comes
  // from the second file's write time, with zeros filled in, so 9:05 gives 0905.
  EXPECT_EQ(platform::Utf16ToUtf8(MakeBackupFileName(u"/b/Letter.rtf", U16(Source))), "/b/Letter 25-03-01 0905.rtf");
}

TEST_F(BackupCopiesTest, ALongPathGetsAShortenedNameThatIsStillABackup) {
  TBackupSettings settings = BackupsOn(5);
  settings.Folder = U16(Folder);
  TBackupSource source;
  source.SourceFile = U16(Source);
  // This name has 240 + 4 + 3 = 247 characters; the 14 of the stamp and its spaces would bring it
  // to 261 even before the folder is added.
  source.NameFile = U16(Root + "/" + std::string(240, 'a') + "....rtf");
  String made;
  ASSERT_TRUE(MakeBackupCopyWith(settings, source, 0, kSourceTime, &made));
  EXPECT_LT(made.size(), 255u);
  const std::string name = fs::path(platform::Utf16ToUtf8(made)).filename().string();
  // The last 21 characters are three dots, 14 for the stamp with its spaces and 4 for the
  // extension, so shortening must take its characters from further left.
  EXPECT_EQ(name.substr(name.size() - 21), "... 24-05-09 1430.rtf");
  String stamp, document;
  EXPECT_TRUE(SplitBackupFileName(made, stamp, document));
  EXPECT_TRUE(fs::exists(platform::Utf16ToUtf8(made)));
}

TEST_F(BackupCopiesTest, AFailedCopyAsksAndCancelStopsTheSave) {
  TBackupSettings settings = BackupsOn(5);
  // A file where the folder should be: neither the folder nor the copy can be made.
  settings.Folder = U16(Root + "/blocked");
  ASSERT_TRUE(platform::ReplaceFileAtomically(settings.Folder, "not a folder"));
  TBackupSource source{U16(Source), U16(Root + "/Letter.rtf")};
  test::TScriptedBoxes boxes;
  // Retry makes a second attempt, which fails in the same way and asks again; Cancel then makes
  // the call return false. That is why exactly two boxes are expected.
  boxes.Boxes->Script = {ModalResult::Retry, ModalResult::Cancel};
  EXPECT_FALSE(MakeBackupCopyWith(settings, source, 0, kSourceTime));
  ASSERT_EQ(boxes.Boxes->Shown.size(), 2u);
  EXPECT_EQ(boxes.Boxes->Shown[0].Text.rfind("Error creating backup file\r\r", 0), 0u);
  // The file standing in the folder's place must survive both attempts.
  EXPECT_EQ(platform::ReadWholeFile(settings.Folder).value_or(""), "not a folder");
}

// A backup folder set to the home folder (by hand in the settings file) would otherwise
// lose every file without a stamp, the whole tree down.
TEST_F(BackupCopiesTest, TheHomeFolderIsNeverCleanedAsABackupFolder) {
  // Stands in for the user's home, so the test never puts real files at risk.
  test::TFakeHome fakeHome;
  const std::string home = fakeHome.Home;
  const std::string keep = home + "/qlx-backup-test-keep.txt";
  ASSERT_TRUE(platform::ReplaceFileAtomically(U16(keep), "mine"));
  TBackupSettings settings = BackupsOn(5);
  settings.Folder = U16(home);
  TBackupSource source{U16(Source), U16(Root + "/Letter.rtf")};
  // The save still goes ahead. The kept file has no stamp, so in an ordinary backup folder it
  // would be removed like "notes.txt" in the table.
  EXPECT_TRUE(MakeBackupCopyWith(settings, source, 0, kSourceTime));
  EXPECT_TRUE(fs::exists(keep));
}

}  // namespace
}  // namespace qlx
