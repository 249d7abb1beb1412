#include "ui/shell/idle/SafeguardTimers.h"

#include "engine/model/document/Doc.h"
#include "engine/writers/saving/BackupCopies.h"
#include "engine/writers/saving/SafeCopies.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/SnapshotWrites.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <thread>
#include <utility>
#include <vector>

namespace qlx {
namespace {

int gSafeguardArgc = 1;
char gSafeguardProgram[] = "quillora";
char* gSafeguardArgv[] = {gSafeguardProgram, nullptr};

std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder, error))
    if (e.is_regular_file()) names.insert(e.path().filename().string());
  return names;
}

// Timed backups and safe copies are written in slices: each round runs one and records the
// writes that have ended, every few moments. They come at the real time, which starts no new
// round of safe copies; two minutes only guard against a hang.
void FinishRunningWrites(const TDoc& doc) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while ((TimedBackupRunning(doc) || SafeCopyRunning(doc)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    RunSafeguardTick(std::chrono::steady_clock::now());
  }
  ASSERT_FALSE(TimedBackupRunning(doc));
  ASSERT_FALSE(SafeCopyRunning(doc));
}

// The main window's periodic round with the default settings (safe copies every three
// minutes, backups on, every five minutes at most): an edited document gets its safe copy
// only once the interval has passed, and a backup of its saved file as well as one of its
// text as it is now, which the next round does not repeat.
TEST(SafeguardTimersTest, ARoundWritesSafeCopiesWhenDueAndBacksUpEditedDocuments) {
  test::TFakeHome home;
  TShellOptions options;
  options.Mode = platform::ApplicationMode::Headless;
  options.OwnsToolkit = false;
  options.RestorePlacement = false;
  const String file = test::PrivateFixtureCopy("data/rtf/char_format.rtf");
  // Saved an hour ago, so the backup of the saved file and that of the edited text differ
  // in their stamps.
  ASSERT_TRUE(platform::SetFileWriteTime(file, platform::CurrentFileTime() - int64_t{3600} * 1000000000));
  // Readable by the group and others: every backup keeps the document's own mode.
  const std::filesystem::path documentPath = platform::Utf16ToUtf8(file);
  std::filesystem::permissions(documentPath, std::filesystem::perms(0644));
  auto session = StartShell(gSafeguardArgc, gSafeguardArgv, {u"-dss", file}, options);
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  TDoc& doc = *session->Documents->Documents().at(0);
  for (const char16_t c : std::u16string(u"XQJ")) session->Documents->FormOf(doc)->TypeChar(c);
  const std::string backups = platform::Utf16ToUtf8(GetOptionsHolder().BackupFolder);
  ASSERT_FALSE(backups.empty());

  const auto start = std::chrono::steady_clock::now();
  RestartSafeCopyInterval(start);
  RunSafeguardTick(start + std::chrono::minutes(1));
  FinishRunningWrites(doc);
  EXPECT_FALSE(HasSafeCopy(doc));
  // The backups: the file as saved, then the document as edited, both named after it.
  const std::set<std::string> made = FilesBelow(backups);
  ASSERT_EQ(made.size(), 2u);
  std::string editedText;
  for (const std::string& name : made) {
    EXPECT_EQ(name.rfind("char_format ", 0), 0u) << name;
    for (const auto& e : std::filesystem::recursive_directory_iterator(backups))
      if (e.path().filename() == name) {
        EXPECT_EQ(std::filesystem::status(e.path()).permissions(), std::filesystem::perms(0644)) << name;
        const std::string bytes = platform::ReadWholeFile(platform::Utf8ToUtf16(e.path().string())).value_or("");
        if (bytes.find("XQJ") != std::string::npos) editedText = bytes;
      }
  }
  EXPECT_FALSE(editedText.empty());

  RunSafeguardTick(start + std::chrono::minutes(3));
  EXPECT_FALSE(TimedBackupRunning(doc));
  FinishRunningWrites(doc);
  ASSERT_TRUE(HasSafeCopy(doc));
  EXPECT_FALSE(SafeCopyDue(doc));
  EXPECT_NE(platform::ReadWholeFile(SafeCopyFileOf(doc)).value_or("").find("XQJ"), std::string::npos);
  // Nothing new: no further backup within the interval.
  EXPECT_EQ(FilesBelow(backups), made);

  TShellOptions stopping;
  stopping.OwnsToolkit = false;
  stopping.RestorePlacement = false;
  const String copy = SafeCopyFileOf(doc);
  StopShell(std::move(session), stopping);
  test::ForgetShellStartup();
  // Closing the documents at the end deletes the copy: it was for a crash.
  EXPECT_FALSE(std::filesystem::exists(platform::Utf16ToUtf8(copy)));
}


// The program started on a document with notes, a table, a list, fields and a picture, with
// "XQJ" typed into it and its first safe copy due.
// `extraParagraphs` more lines at its end make it long enough that its writes take many
// slices.
String FixtureWithMoreParagraphs(int extraParagraphs) {
  const String file = test::PrivateFixtureCopy("data/rtf/ebook_book.rtf");
  if (extraParagraphs == 0) return file;
  std::string rtf = platform::ReadWholeFile(file).value_or("");
  const size_t end = rtf.rfind('}');
  if (end == std::string::npos) return file;
  std::string lines;
  for (int i = 0; i < extraParagraphs; ++i) lines += "\\par A line of plain text that fills the document " + std::to_string(i) + "\n";
  rtf.insert(end, lines);
  platform::ReplaceFileAtomically(file, rtf);
  return file;
}

struct TEditedDocument {
  explicit TEditedDocument(int extraParagraphs = 0) : File(FixtureWithMoreParagraphs(extraParagraphs)) { Type(u"XQJ"); }
  ~TEditedDocument() { test::StopTestShell(std::move(Session)); }
  void Type(std::u16string_view text) {
    for (const char16_t c : text) Form.TypeChar(c);
  }

  test::TFakeHome Home;
  const String File;
  std::unique_ptr<TShellSession> Session = test::StartTestShell({u"-dss", File});
  TDoc& Doc = *Session->Documents->Documents().at(0);
  TDocForm& Form = *Session->Documents->FormOf(Doc);
  const std::chrono::steady_clock::time_point Start = [] {
    const auto now = std::chrono::steady_clock::now();
    RestartSafeCopyInterval(now);
    return now;
  }();
};

// A backup or a safe copy that falls due while the user types would be given up at the next
// key: it waits for a pause of a second in the input, or for a minute of typing that never
// pauses, and then starts.
TEST(SafeguardTimersTest, WritesDueWhileTheUserTypesWaitForAPauseAMinuteAtMost) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  struct TCase {
    const char* What;
    milliseconds Held, Started;  // ticks, from the last input
    bool SafeCopy;               // the safe copies' round is due as well
  } cases[] = {
      {"a backup, then a pause", milliseconds(300), milliseconds(1300), false},
      {"a backup, then a minute of typing", -seconds(60), milliseconds(300), false},
      {"a safe copy, then a pause", milliseconds(300), milliseconds(1300), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TEditedDocument edited;
    platform::NoteUserInput();
    const auto typed = platform::LastInputTime();
    if (c.SafeCopy) RestartSafeCopyInterval(typed - std::chrono::minutes(3));
    RunSafeguardTick(typed + c.Held);
    EXPECT_FALSE(TimedBackupRunning(edited.Doc));
    EXPECT_FALSE(SafeCopyRunning(edited.Doc));
    RunSafeguardTick(typed + c.Started);
    EXPECT_TRUE(TimedBackupRunning(edited.Doc));
    EXPECT_EQ(SafeCopyRunning(edited.Doc), c.SafeCopy);
    FinishRunningWrites(edited.Doc);
  }
}

// A document of 16,384 paragraphs or more is backed up and safe-copied only after ten
// seconds without input: a pause of a second, or a minute of typing, does not let its writes
// go as it lets go those of shorter documents.
TEST(SafeguardTimersTest, ALongDocumentsWritesWaitForTenSecondsWithoutInput) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  test::TFakeHome home;
  std::string rtf = "{\\rtf1\\ansi ";
  for (int i = 0; i < 16400; ++i) rtf += "Line\\par ";
  rtf += "}";
  const String file = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/long.rtf";
  ASSERT_TRUE(platform::ReplaceFileAtomically(file, rtf));
  std::unique_ptr<TShellSession> session = test::StartTestShell({u"-dss", file});
  TDoc& doc = *session->Documents->Documents().at(0);
  ASSERT_GE(doc.ParagraphCount(), 16384);
  for (const char16_t c : std::u16string(u"XQJ")) session->Documents->FormOf(doc)->TypeChar(c);
  platform::NoteUserInput();
  const auto typed = platform::LastInputTime();
  RestartSafeCopyInterval(typed - std::chrono::minutes(3));
  for (const milliseconds tick : {milliseconds(1500), milliseconds(9000)}) {
    RunSafeguardTick(typed + tick);
    EXPECT_FALSE(TimedBackupRunning(doc)) << tick.count();
    EXPECT_FALSE(SafeCopyRunning(doc)) << tick.count();
  }
  RunSafeguardTick(typed + seconds(10) + milliseconds(100));
  EXPECT_TRUE(TimedBackupRunning(doc));
  FinishRunningWrites(doc);
  test::StopTestShell(std::move(session));
}

// Runs the writes' slices as the idle pass does, until none is left; a minute only guards
// against a hang.
void RunSlicesUntilWritten(const TDoc& doc) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((TimedBackupRunning(doc) || SafeCopyRunning(doc)) && std::chrono::steady_clock::now() < deadline)
    RunSafeguardSlice();
  ASSERT_FALSE(TimedBackupRunning(doc));
  ASSERT_FALSE(SafeCopyRunning(doc));
}

// The newest file below the backup folder (the older one is the file as saved).
std::filesystem::path NewestBackup() {
  std::filesystem::path newest;
  for (const auto& e : std::filesystem::recursive_directory_iterator(platform::Utf16ToUtf8(GetOptionsHolder().BackupFolder)))
    if (e.is_regular_file() && (newest.empty() || e.path().filename() > newest.filename())) newest = e.path();
  return newest;
}

// The edits made between two slices of a write: typing, and an undo with as many new steps,
// which brings the history back to its length.
enum class TEditBetweenSlices { Typing, UndoAndNewSteps };
void MakeEditBetweenSlices(TEditedDocument& edited, TEditBetweenSlices edit) {
  if (edit == TEditBetweenSlices::UndoAndNewSteps) { ASSERT_TRUE(ExecuteCommand(EditCmd::Undo)); }
  edited.Type(u"KLM");
}

// A timed backup is written in slices between the keys; an edit between two slices makes it
// begin again, so the backup is one moment of the document: the one its finished run began
// at, byte for byte what a copy written then and there holds, and it opens as that document
// (with notes, a table, a list, fields and a picture).
TEST(SafeguardTimersTest, ABackupEditedBetweenSlicesBeginsAgainAndHoldsOneMoment) {
  for (const TEditBetweenSlices edit : {TEditBetweenSlices::Typing, TEditBetweenSlices::UndoAndNewSteps}) {
    SCOPED_TRACE(edit == TEditBetweenSlices::Typing ? "typing" : "an undo and new steps");
    TEditedDocument edited(12000);
    TDoc& doc = edited.Doc;
    ASSERT_TRUE(platform::SetFileWriteTime(edited.File, platform::CurrentFileTime() - int64_t{3600} * 1000000000));
    RunSafeguardTick(edited.Start + std::chrono::minutes(1));
    ASSERT_TRUE(TimedBackupRunning(doc));
    RunSafeguardSlice();
    ASSERT_TRUE(TimedBackupRunning(doc)) << "the write ended in its first slice";
    MakeEditBetweenSlices(edited, edit);

    // The document as it is now, written here and now as the backup writes it.
    const std::filesystem::path folder = std::filesystem::path(platform::Utf16ToUtf8(edited.File)).parent_path();
    const String moment = platform::Utf8ToUtf16((folder / "moment.rtf").string());
    TDocSavingOptions options;
    options.Flags = SaveFlag::SaveCopy;
    options.Range = WholeMainStoryRange(doc);
    options.Format = doc.Format;
    options.TargetFile = moment;
    options.DisplayName = doc.FileName;
    ASSERT_EQ(WriteDocument(doc, options), 0);
    RunSlicesUntilWritten(doc);

    const std::filesystem::path newest = NewestBackup();
    ASSERT_FALSE(newest.empty());
    const std::string backupBytes = platform::ReadWholeFile(platform::Utf8ToUtf16(newest.string())).value_or("");
    EXPECT_EQ(backupBytes, platform::ReadWholeFile(moment).value_or("-"));
    EXPECT_NE(backupBytes.find("KLM"), std::string::npos);
    // Backed up as it is now: no further backup is due.
    EXPECT_FALSE(TimedBackupWait(doc, platform::CurrentFileTime()).has_value());

    ASSERT_TRUE(edited.Session->Documents->OpenDocument(platform::Utf8ToUtf16(newest.string())));
    ASSERT_TRUE(edited.Session->Documents->OpenDocument(moment));
    TDoc* openedBackup = FindOpenDocument(platform::Utf8ToUtf16(newest.string()), false);
    TDoc* openedMoment = FindOpenDocument(moment, false);
    ASSERT_TRUE(openedBackup && openedMoment);
    EXPECT_EQ(test::DumpModel(*openedBackup), test::DumpModel(*openedMoment));
  }
}

// A safe copy is written in slices too: an undo and as many new steps between two slices
// (the history back at its length) make it begin again, so it holds the document as it is
// after them, and the document needs no further copy until it changes again.
TEST(SafeguardTimersTest, ASafeCopyEditedBetweenSlicesHoldsTheLaterMomentAndIsNotDueAgain) {
  TEditedDocument edited(12000);
  TDoc& doc = edited.Doc;
  RunSafeguardTick(edited.Start + std::chrono::minutes(3));
  ASSERT_TRUE(SafeCopyRunning(doc));
  RunSafeguardSlice();
  ASSERT_TRUE(SafeCopyRunning(doc)) << "the write ended in its first slice";
  MakeEditBetweenSlices(edited, TEditBetweenSlices::UndoAndNewSteps);
  RunSlicesUntilWritten(doc);

  ASSERT_TRUE(HasSafeCopy(doc));
  const String copy = SafeCopyFileOf(doc);
  const std::string bytes = platform::ReadWholeFile(copy).value_or("");
  EXPECT_EQ(bytes.find("XQJ"), std::string::npos);
  EXPECT_NE(bytes.find("KLM"), std::string::npos);
  EXPECT_FALSE(SafeCopyDue(doc));
  // The next start offers it under the document's name.
  EXPECT_EQ(SafeCopyOriginalName(copy), edited.File);
}

size_t ThreadsOfThisProcess() {
  size_t threads = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++threads;
  return threads;
}

std::set<std::string> ProgramTemporaryFiles() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(platform::Utf16ToUtf8(ExcludeTrailingBackslash(GetTempFolder()))))
    if (e.path().filename().string().rfind("~Qor", 0) == 0) names.insert(e.path().filename().string());
  return names;
}

// Closing a document while its backup and safe copy are being written gives both up at once:
// their threads end, no temporary file of theirs stays, and the backup folder holds only
// what was made before.
TEST(SafeguardTimersTest, ClosingADocumentMidWriteLeavesNoTemporaryAndNoThread) {
  TEditedDocument edited(12000);
  TDoc& doc = edited.Doc;
  ASSERT_TRUE(platform::SetFileWriteTime(edited.File, platform::CurrentFileTime() - int64_t{3600} * 1000000000));
  const std::set<std::string> temporaries = ProgramTemporaryFiles();
  const size_t threads = ThreadsOfThisProcess();
  RunSafeguardTick(edited.Start + std::chrono::minutes(3));
  ASSERT_TRUE(TimedBackupRunning(doc));
  ASSERT_TRUE(SafeCopyRunning(doc));
  RunSafeguardSlice();
  ASSERT_TRUE(TimedBackupRunning(doc) && SafeCopyRunning(doc)) << "a write ended in its first slice";
  EXPECT_GT(ThreadsOfThisProcess(), threads);
  // The saved file may be being copied into the backups beside the program: a close waits for
  // that copy, which counts as made before.
  const auto copied = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (SnapshotWriteBesideProgram() && std::chrono::steady_clock::now() < copied) std::this_thread::yield();
  ASSERT_FALSE(SnapshotWriteBesideProgram()) << "the copy beside the program never ended";
  const std::string backups = platform::Utf16ToUtf8(GetOptionsHolder().BackupFolder);
  const std::set<std::string> madeBefore = FilesBelow(backups);

  edited.Session->Documents->CloseDocument(doc);
  // Only files that were there before the writes began (the document's own may go with it).
  const std::set<std::string> left = ProgramTemporaryFiles();
  EXPECT_TRUE(std::includes(temporaries.begin(), temporaries.end(), left.begin(), left.end()))
      << left.size() << " temporary files, " << temporaries.size() << " before";
  EXPECT_EQ(FilesBelow(backups), madeBefore);
  // Neither the safe copy (a normal close deletes it) nor the one being written stays.
  EXPECT_TRUE(FilesBelow(platform::Utf16ToUtf8(SafeCopyFolder())).empty());
  // A joined thread leaves the process's list as soon as the system has reaped it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ThreadsOfThisProcess() > threads && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(ThreadsOfThisProcess(), threads);
}

// The backup folder's part of a timed backup (the kept file copied in, the older backups
// pruned, the written text moved in) runs beside the program and keeps its order: with two
// copies allowed and one older backup there, the kept file's copy makes room by removing the
// older one, and the document as it is joins it; the other way round the older one would stay.
TEST(SafeguardTimersTest, ATimedBackupFillsTheFolderInTheSameOrderBesideTheProgram) {
  TEditedDocument edited;
  TDoc& doc = edited.Doc;
  ASSERT_TRUE(platform::SetFileWriteTime(edited.File, platform::CurrentFileTime() - int64_t{3600} * 1000000000));
  const std::string folder = platform::Utf16ToUtf8(GetOptionsHolder().BackupFolder);
  std::filesystem::create_directories(folder);
  const String older = platform::Utf8ToUtf16(folder + "/ebook_book 20-01-01 0000.rtf");
  ASSERT_TRUE(platform::ReplaceFileAtomically(older, "{\\rtf1 an older backup}"));
  ASSERT_TRUE(platform::SetFileWriteTime(older, platform::CurrentFileTime() - int64_t{86400} * 1000000000));
  const int32_t limit = LoadSaveOptions().Backup_MaxFiles;
  LoadSaveOptions().Backup_MaxFiles = 1;  // two copies of each document
  RunSafeguardTick(edited.Start + std::chrono::minutes(1));
  const bool started = TimedBackupRunning(doc);
  RunSlicesUntilWritten(doc);
  LoadSaveOptions().Backup_MaxFiles = limit;

  ASSERT_TRUE(started);
  const std::set<std::string> made = FilesBelow(folder);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_FALSE(made.count("ebook_book 20-01-01 0000.rtf"));
  const std::string saved = platform::ReadWholeFile(edited.File).value_or("");
  std::set<std::string> contents;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const std::string bytes = platform::ReadWholeFile(platform::Utf8ToUtf16(e.path().string())).value_or("");
    contents.insert(bytes == saved ? "the saved file" : bytes.find("XQJ") != std::string::npos ? "the edited text" : bytes);
  }
  EXPECT_EQ(contents, (std::set<std::string>{"the saved file", "the edited text"}));
}

// Every box a timed backup leads to, and the thread that showed it; each is answered Cancel.
class TBoxesSeenFromThreads : public IMessageBoxBackend {
 public:
  int Show(const TMessageBoxRequest& request) override {
    const std::lock_guard lock(Mutex);
    Shown.push_back({request.Text, std::this_thread::get_id()});
    return ModalResult::Cancel;
  }
  std::vector<std::pair<std::string, std::thread::id>> Seen() {
    const std::lock_guard lock(Mutex);
    return Shown;
  }

 private:
  std::mutex Mutex;
  std::vector<std::pair<std::string, std::thread::id>> Shown;
};

// A timed backup whose work in the folder fails beside the program (the folder's place is
// taken by a file) asks nothing there: the program reports it once, when the write has ended,
// and no temporary file of the write stays.
TEST(SafeguardTimersTest, ATimedBackupThatCannotJoinTheFolderIsReportedOnceByTheProgram) {
  TEditedDocument edited;
  TDoc& doc = edited.Doc;
  const String folder = GetOptionsHolder().BackupFolder;
  const String blocked = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/not-a-folder";
  ASSERT_TRUE(platform::ReplaceFileAtomically(blocked, "a file where the backups would go"));
  GetOptionsHolder().BackupFolder = blocked;
  auto* boxes = new TBoxesSeenFromThreads;
  std::unique_ptr<IMessageBoxBackend> previous = InstallMessageBoxBackend(std::unique_ptr<IMessageBoxBackend>(boxes));
  const std::set<std::string> temporaries = ProgramTemporaryFiles();

  RunSafeguardTick(edited.Start + std::chrono::minutes(1));
  const bool started = TimedBackupRunning(doc);
  RunSlicesUntilWritten(doc);
  const std::vector<std::pair<std::string, std::thread::id>> seen = boxes->Seen();
  InstallMessageBoxBackend(std::move(previous));
  GetOptionsHolder().BackupFolder = folder;

  ASSERT_TRUE(started);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].first.find("Error creating backup"), std::string::npos) << seen[0].first;
  EXPECT_EQ(seen[0].second, std::this_thread::get_id());
  EXPECT_EQ(ProgramTemporaryFiles(), temporaries);
  EXPECT_EQ(platform::ReadWholeFile(blocked).value_or(""), "a file where the backups would go");
}

// A safe copy whose write fails (here: the file-size limit stops it at its first large
// write) leaves the last safe copy as it was, still held by the program, and nothing of its
// own write in the folder; the document is still due.
TEST(SafeguardTimersTest, ASafeCopyWhoseWriterDiesLeavesTheOldCopy) {
  TEditedDocument edited;
  TDoc& doc = edited.Doc;
  RunSafeguardTick(edited.Start + std::chrono::minutes(3));
  FinishRunningWrites(doc);
  ASSERT_TRUE(HasSafeCopy(doc));
  const String copy = SafeCopyFileOf(doc);
  const std::string before = platform::ReadWholeFile(copy).value_or("");
  ASSERT_NE(before.find("XQJ"), std::string::npos);

  edited.Type(u"KLM");
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit small{512, limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  RunSafeguardTick(edited.Start + std::chrono::minutes(6));
  const bool started = SafeCopyRunning(doc);
  FinishRunningWrites(doc);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ASSERT_TRUE(started);

  EXPECT_TRUE(HasSafeCopy(doc));
  EXPECT_EQ(SafeCopyFileOf(doc), copy);
  EXPECT_EQ(platform::ReadWholeFile(copy).value_or(""), before);
  const std::filesystem::path copyPath = platform::Utf16ToUtf8(copy);
  EXPECT_EQ(FilesBelow(copyPath.parent_path().string()), std::set<std::string>{copyPath.filename().string()});
  // Still ours: another instance would not offer it.
  EXPECT_TRUE(FindSafeCopies(SafeCopyFolder()).empty());
  EXPECT_TRUE(SafeCopyDue(doc));
}

}  // namespace
}  // namespace qlx
