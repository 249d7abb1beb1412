/*
 * Tests copying the program, with its user and data files, to a portable folder and from a
 * portable copy back into the computer. A list of copies goes to a worker, which runs in the
 * background, stops to ask when a copy fails and records what it made. That record is written to
 * install logs, and the logs later decide what an uninstall may delete. The tests work on real
 * files in scratch or fake home folders, and poll the worker's state because it runs beside them.
 */
#include "foundation/environment/InstallCopy.h"

#include "foundation/environment/DesktopIntegration.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace qlx {
namespace {

namespace fs = std::filesystem;
using platform::Utf8ToUtf16;

// Creates the missing parent folders first, since an ofstream does not, and replaces any earlier
// content.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const std::string& path) { return platform::ReadWholeFile(Utf8ToUtf16(path)).value_or("<none>"); }

// Runs the worker to its end, answering its questions in turn.
TInstallWorker::TState RunWorker(TInstallWorker& worker, std::vector<int> answers, std::vector<std::string>* asked = nullptr) {
  worker.Start();
  for (;;) {
    const TInstallWorker::TState state = worker.State();
    if (state == TInstallWorker::TState::Finished || state == TInstallWorker::TState::Failed) return state;
    if (state == TInstallWorker::TState::Asking) {
      // The failed target is read before the answer, because the worker moves on once it is
      // answered.
      if (asked) asked->push_back(platform::Utf16ToUtf8(worker.FailedTarget()));
      // Once the answers run out, Abort is sent. An unexpected question thus ends the run as
      // Failed instead of leaving the loop waiting forever.
      const int answer = answers.empty() ? ModalResult::Abort : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      worker.Answer(answer);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

struct TInstallFixture {
  // Must stay the first member: the paths below are built from it, and members are initialised in
  // the order of their declaration.
  std::string Root = test::MakeScratchFolder();
  std::string Program = Root + "/bin/quillora", Outside = Root + "/outside";
  std::string User = Root + "/home/Documents/Quillora", Data = Root + "/home/data/Quillora";
  std::string Destination = Root + "/stick/Tools/Quillora";
  TInstallFixture() {
    Write(Program, "program bytes");
    Write(Root + "/bin/spellcheck/English.qsc", "checker");
    Write(User + "/Quillora.ini", "[General]\n");
    Write(User + "/Templates/Normal.qst", "template");
    // An empty folder has no file that would bring it along, so it shows whether folders are
    // copied for their own sake.
    fs::create_directories(User + "/Empty");
    Write(Data + "/qlx.dat", "data file");
    Write(Outside + "/victim.txt", "untouched");
    // A link among the user's files that leads out of the source folders; following it would carry
    // outside content into the copy.
    fs::create_symlink(Outside + "/victim.txt", User + "/Linked.txt");
  }
  TInstallSources Sources() const {
    // The order is the program file, its folder, the user folder and the data folder.
    return {Utf8ToUtf16(Program), Utf8ToUtf16(Root + "/bin"), Utf8ToUtf16(User), Utf8ToUtf16(Data)};
  }
};

TEST(InstallCopyTest, APortableCopyCarriesTheProgramTheUserFilesAndALogThatUndoesOnlyIt) {
  TInstallFixture f;
  TInstallWorker worker(PortableCopyList(f.Sources(), Utf8ToUtf16(f.Destination)));
  ASSERT_EQ(RunWorker(worker, {}), TInstallWorker::TState::Finished);
  // Both counts must agree at the end, so no entry of the list was passed over.
  EXPECT_EQ(worker.Copied(), worker.Count());
  const struct {
    std::string Path, Content;
  } copied[] = {
      {"/quillora", "program bytes"}, {"/spellcheck/English.qsc", "checker"}, {"/Quillora.ini", "[General]\n"},
      {"/Templates/Normal.qst", "template"}, {"/qlx.dat", "data file"}, {"/Linked.txt", "<none>"},  // links are not copied
  };
  for (const auto& c : copied) EXPECT_EQ(Read(f.Destination + c.Path), c.Content) << c.Path;
  EXPECT_TRUE(fs::is_directory(f.Destination + "/Empty"));
  ASSERT_TRUE(WriteInstallLog(Utf8ToUtf16(f.Destination), worker.Made()));
  // A second installation adds no line twice.
  const std::string log = Read(f.Destination + "/Install.log");
  ASSERT_TRUE(WriteInstallLog(Utf8ToUtf16(f.Destination), worker.Made()));
  EXPECT_EQ(Read(f.Destination + "/Install.log"), log);
  // Neither "stick" nor "Tools" existed before, so the folders made above the destination are
  // recorded too.
  EXPECT_NE(log.find("Made Dir: " + f.Root + "/stick\n"), std::string::npos);

  // The log is tampered with: paths outside the copy, reached through "..", through a link put
  // into the copy, and a pipe in a recorded file's place. Only the copy's own files go.
  fs::create_symlink(f.Outside, f.Destination + "/Via");
  // The recorded path stays in the log while the file behind it changes its kind. Removal has to
  // look at what is there now, not only at the name.
  fs::remove(f.Destination + "/qlx.dat");
  ASSERT_EQ(::mkfifo((f.Destination + "/qlx.dat").c_str(), 0600), 0);
  // Lies in a folder that the installation made, yet outside the copy itself.
  Write(f.Root + "/stick/Tools/Other.txt", "beside the copy");
  // Appending keeps the genuine lines. From Root/stick/Tools/Quillora the three ".." lead back to
  // Root and on to "outside", and "Via" looks inside the copy only until the link is resolved. The
  // temporary stream closes at the end of the statement, so the lines are on disk before the
  // removal reads them.
  std::ofstream(f.Destination + "/Install.log", std::ios::app)
      << "File Copy: " << f.Outside << "/victim.txt\n"
      << "File Copy: " << f.Destination << "/../../../outside/victim.txt\n"
      << "File Copy: " << f.Destination << "/Via/victim.txt\n"
      << "File Copy: " << f.Root << "/stick/Tools/Other.txt\n"
      << "Made Dir: " << f.Outside << "\n";
  EXPECT_GT(RemoveInstalledCopy(Utf8ToUtf16(f.Destination + "/Install.log")), 0);
  EXPECT_EQ(Read(f.Outside + "/victim.txt"), "untouched");
  EXPECT_EQ(Read(f.Root + "/stick/Tools/Other.txt"), "beside the copy");
  EXPECT_FALSE(fs::exists(f.Destination + "/quillora"));
  EXPECT_FALSE(fs::exists(f.Destination + "/Templates"));
  // The pipe still stands, though its path is recorded in the log.
  EXPECT_TRUE(fs::is_fifo(f.Destination + "/qlx.dat"));
}

TEST(InstallCopyTest, AFailedCopyAsksAbortRetryOrIgnore) {
  const struct {
    std::vector<int> Answers;
    TInstallWorker::TState End;
    bool DataCopied;
    // Whether the worker went on after the failed data file. The program stands for the files
    // behind it in the list.
    bool LaterFilesCopied;
  } cases[] = {
      {{ModalResult::Abort}, TInstallWorker::TState::Failed, false, false},
      {{ModalResult::Ignore}, TInstallWorker::TState::Finished, false, true},
      {{ModalResult::Retry, ModalResult::Retry}, TInstallWorker::TState::Finished, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answers.size());
    TInstallFixture f;
    // A folder stands where the data file goes; the first Retry removes it, as a user would.
    fs::create_directories(f.Destination + "/qlx.dat");
    std::vector<TInstallCopy> list = PortableCopyList(f.Sources(), Utf8ToUtf16(f.Destination));
    // Moves the last entry to the front and keeps the order of the rest. It relies on
    // PortableCopyList putting the data file last.
    std::rotate(list.begin(), list.end() - 1, list.end());  // the data file first
    TInstallWorker worker(std::move(list));
    std::vector<std::string> asked;
    std::vector<int> answers = c.Answers;
    // Two answers mark the Retry case, which is driven by hand because the obstacle has to go
    // between the question and the answer. Only one Retry is sent.
    if (answers.size() == 2) {
      worker.Start();
      while (worker.State() != TInstallWorker::TState::Asking) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // Has to happen before the answer, or the second attempt could meet the folder again.
      fs::remove(f.Destination + "/qlx.dat");
      worker.Answer(ModalResult::Retry);
      // Waits only while the worker is busy. Should it ask again, the loop ends and the next check
      // fails instead of hanging.
      while (worker.State() == TInstallWorker::TState::Answered || worker.State() == TInstallWorker::TState::Copying)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_EQ(worker.State(), c.End);
    } else {
      EXPECT_EQ(RunWorker(worker, answers, &asked), c.End);
      // One obstacle must raise exactly one question; after Ignore the remaining files copy
      // without any.
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0], f.Destination + "/qlx.dat");
    }
    EXPECT_EQ(Read(f.Destination + "/qlx.dat") == "data file", c.DataCopied);
    EXPECT_EQ(fs::exists(f.Destination + "/quillora"), c.LaterFilesCopied);
  }
}

TEST(InstallCopyTest, DestinationsGetAFolderOfTheirOwn) {
  const struct {
    // Blanks around the path and a trailing slash are dropped and ".." is resolved. A drive's top
    // folder, the home folder and "/" get "/Quillora" added, while a deeper folder is taken as it
    // is. A relative path gives an empty result.
    const char16_t* Typed;
    const char16_t* Expected;
  } cases[] = {
      {u"  /media/ann/STICK  ", u"/media/ann/STICK/Quillora"},
      {u"/run/media/ann/STICK/", u"/run/media/ann/STICK/Quillora"},
      {u"/mnt/usb", u"/mnt/usb/Quillora"},
      {u"/home/ann", u"/home/ann/Quillora"},
      {u"/", u"/Quillora"},
      {u"/media/ann/STICK/Tools/Q", u"/media/ann/STICK/Tools/Q"},
      {u"/media/ann/STICK/a/../Q", u"/media/ann/STICK/Q"},
      {u"Tools/Q", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormalisedInstallDestination(c.Typed, u"/home/ann/"), c.Expected) << platform::Utf16ToUtf8(c.Typed);
}

// A portable copy installed back into this computer: the program and its lexicons go to the
// chosen folder, the user's files to the regular user folder, the data file to the regular
// data folder; what belongs to the portable copy alone stays behind. The installation gets a
// menu entry and a Desktop launcher, and the logs record them so that an uninstaller finds them.
TEST(InstallCopyTest, APortableCopyInstalledIntoTheComputerPutsEachFileInItsRegularPlace) {
  const test::TFakeHome home;
  const std::string portable = home.Home + "/stick/Quillora";
  // Each file holds its own relative name as content, so the table below also shows which source a
  // file came from.
  for (const char* file : {"quillora", "spellcheck/English.qsc", "Templates/Normal.qst", "Notes.txt", "Quillora.ini",
                           "qlx.dat", "License.txt", "Install.log", "old.tmp", "Temp/~Qor1.tmp"})
    Write(portable + "/" + file, file);
  fs::create_directories(portable + "/Empty");
  // A portable copy keeps program, user files and data in one folder, so all three sources are the
  // same. The list has to tell the files apart by name, without copying any of them to a second
  // place.
  const TInstallSources from = {Utf8ToUtf16(portable + "/quillora"), Utf8ToUtf16(portable), Utf8ToUtf16(portable),
                                Utf8ToUtf16(portable)};
  const TRegularUserFolders to = RegularUserFolders();
  EXPECT_EQ(to.UserFolder, Utf8ToUtf16(home.Home + "/Documents/Quillora/"));
  EXPECT_EQ(to.UserData, Utf8ToUtf16(home.Home + "/data/Quillora/"));
  const std::string destination = home.Home + "/Programs/Quillora";
  TInstallWorker worker(ComputerCopyList(from, to, Utf8ToUtf16(destination)));
  ASSERT_EQ(RunWorker(worker, {}), TInstallWorker::TState::Finished);

  const std::string user = home.Home + "/Documents/Quillora", data = home.Home + "/data/Quillora";
  const struct {
    std::string Path, Content;
  } placed[] = {
      {destination + "/quillora", "quillora"},
      {destination + "/spellcheck/English.qsc", "spellcheck/English.qsc"},
      {user + "/Templates/Normal.qst", "Templates/Normal.qst"},
      {user + "/Notes.txt", "Notes.txt"},
      {data + "/qlx.dat", "qlx.dat"},
      // The portable copy's own files.
      {user + "/Quillora.ini", "<none>"},
      {user + "/License.txt", "<none>"},
      {user + "/Install.log", "<none>"},
      {user + "/old.tmp", "<none>"},
      {user + "/quillora", "<none>"},
      {user + "/Temp/~Qor1.tmp", "<none>"},
  };
  for (const auto& p : placed) EXPECT_EQ(Read(p.Path), p.Content) << p.Path;
  EXPECT_TRUE(fs::is_directory(user + "/Empty"));

  // A second installation keeps the old lines and adds none twice.
  Write(destination + "/Install.log", "File Copy: /earlier/line\n");
  TComputerInstallFiles files;
  const String program = Utf8ToUtf16(destination + "/quillora");
  // Run twice with the same record, so any line added without looking for it first would appear
  // double.
  ASSERT_TRUE(FinishComputerInstall(Utf8ToUtf16(destination), program, worker.Made(), to, &files));
  ASSERT_TRUE(FinishComputerInstall(Utf8ToUtf16(destination), program, worker.Made(), to, &files));
  EXPECT_EQ(files.Launcher, Utf8ToUtf16(home.Home + "/Desktop/Quillora Word Processor.desktop"));
  EXPECT_NE(Read(platform::Utf16ToUtf8(files.Launcher)).find("quillora"), std::string::npos);
  EXPECT_FALSE(files.MenuEntry.empty());
  const std::string log = Read(destination + "/Install.log");
  // Position 0 shows that the earlier line was kept and that new ones were added behind it.
  EXPECT_EQ(log.find("File Copy: /earlier/line\n"), 0u);
  const std::string programLine = "File Copy: " + destination + "/quillora\n";
  EXPECT_NE(log.find(programLine), std::string::npos) << log;
  // The first and the last match are the same place, so the line occurs exactly once.
  EXPECT_EQ(log.find(programLine), log.rfind(programLine));
  // The user's files are theirs: no uninstaller removes them.
  EXPECT_EQ(log.find(user), std::string::npos) << log;
  // A second log lies in the regular data folder. It also records the launcher and the menu entry,
  // which lie outside the program's folder.
  const std::string regularLog = Read(data + "/Install.log");
  for (const std::string& recorded : {programLine, "File Copy: " + platform::Utf16ToUtf8(files.Launcher) + "\n",
                                      "File Copy: " + platform::Utf16ToUtf8(files.MenuEntry) + "\n"})
    EXPECT_NE(regularLog.find(recorded), std::string::npos) << recorded << " in\n" << regularLog;
}

// Installed per user, the copy gets an uninstall entry in the desktop's menu that runs the
// installed program with its uninstall switch; the regular log records it, so the uninstaller
// takes it away with the rest. A link put in the entry's or its folder's place is never
// written through.
TEST(InstallCopyTest, TheInstalledCopyGetsAnUninstallEntryNeverWrittenThroughALink) {
  enum class Planted { Nothing, EntryIsALink, FolderIsALink };
  for (const Planted planted : {Planted::Nothing, Planted::EntryIsALink, Planted::FolderIsALink}) {
    SCOPED_TRACE(int(planted));
    // A new home for each round, so that nothing planted or installed in one round reaches the
    // next.
    const test::TFakeHome home;
    const std::string applications = home.Home + "/data/applications", elsewhere = home.Home + "/elsewhere";
    const std::string entryName = "quillora-uninstall.desktop";
    Write(elsewhere + "/victim", "untouched");
    fs::create_directories(home.Home + "/data");
    // The link takes the place of the whole applications folder, so writing the entry would create
    // a file in "elsewhere".
    if (planted == Planted::FolderIsALink) fs::create_directory_symlink(elsewhere, applications);
    if (planted == Planted::EntryIsALink) {
      fs::create_directories(applications);
      fs::create_symlink(elsewhere + "/victim", applications + "/" + entryName);
    }
    // The name holds characters that an Exec line treats specially. "100%" must be written as
    // "100%%". Each inner double quote becomes two backslashes and a quote: one backslash escapes
    // the quote within the argument, and it is doubled because string values in a desktop file
    // escape backslashes themselves. The apostrophe stays as it is.
    const std::string destination = home.Home + "/Program's 100% \"folder\"", program = destination + "/quillora";
    Write(program, "program");
    TComputerInstallFiles files;
    FinishComputerInstall(Utf8ToUtf16(destination), Utf8ToUtf16(program), {{Utf8ToUtf16(home.Home + "/x"), Utf8ToUtf16(program)}},
                          RegularUserFolders(), &files);
    EXPECT_EQ(Read(elsewhere + "/victim"), "untouched");
    EXPECT_FALSE(fs::exists(elsewhere + "/" + entryName));
    // With a link in the way no entry is written, and the empty path reports that. The checks
    // below need a real entry.
    if (planted != Planted::Nothing) {
      EXPECT_TRUE(files.UninstallEntry.empty());
      continue;
    }
    const std::string entry = applications + "/" + entryName;
    ASSERT_EQ(files.UninstallEntry, Utf8ToUtf16(entry));
    // The desktop unquotes the Exec line: a quote, "$" and "%" in the path stay the path's own.
    EXPECT_NE(Read(entry).find("\nExec=\"" + home.Home + "/Program's 100%% \\\\\"folder\\\\\"/quillora\" -ui\n"),
              std::string::npos)
        << Read(entry);
    const std::string log = Read(home.Home + "/data/Quillora/Install.log");
    EXPECT_NE(log.find("File Copy: " + entry + "\n"), std::string::npos) << log;
    // Takes the log's text together with the scope of this installation. The entry lies outside
    // the program's folder, so its removal shows that the scope covers the applications folder as
    // well.
    RemoveRecordedFiles(log, InstallationScopeOf(Utf8ToUtf16(program)));
    EXPECT_FALSE(fs::exists(entry)) << "the uninstaller removes its own entry";
    EXPECT_FALSE(fs::exists(program));
  }
}

}  // namespace
}  // namespace qlx
