#include "ui/shell/idle/SafeguardTimers.h"

#include "engine/model/document/Doc.h"
#include "engine/writers/saving/BackupCopies.h"
#include "engine/writers/saving/SafeCopies.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "foundation/forms/MessageDialogs.h"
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

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <thread>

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

// Timed backups and safe copies are written by a copy of the program: further rounds ask
// after it until it has ended and its result is recorded, every few moments (the round only
// looks, it cannot be woken by the copy's end). They come at the real time, which starts no
// new round of safe copies; two minutes only guard against a hang.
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


// A timed backup is written beside the typing, from the document as it stood when the
// backup fell due: the keys typed while it is written are not in it, and it opens as a copy
// of that moment's document written then and there would (a document with notes, a table, a
// list, fields and a picture).
TEST(SafeguardTimersTest, ABackupWrittenWhileTypingGoesOnHoldsTheDocumentOfItsMoment) {
  test::TFakeHome home;
  const String file = test::PrivateFixtureCopy("data/rtf/ebook_book.rtf");
  ASSERT_TRUE(platform::SetFileWriteTime(file, platform::CurrentFileTime() - int64_t{3600} * 1000000000));
  auto session = test::StartTestShell({u"-dss", file});
  TDoc& doc = *session->Documents->Documents().at(0);
  TDocForm& form = *session->Documents->FormOf(doc);
  for (const char16_t c : std::u16string(u"XQJ")) form.TypeChar(c);

  // The document of the moment, written here and now as the backup would write it.
  const std::filesystem::path folder = std::filesystem::path(platform::Utf16ToUtf8(file)).parent_path();
  const String moment = platform::Utf8ToUtf16((folder / "moment.rtf").string());
  TDocSavingOptions options;
  options.Flags = SaveFlag::SaveCopy;
  options.Range = WholeMainStoryRange(doc);
  options.Format = doc.Format;
  options.TargetFile = moment;
  ASSERT_EQ(WriteDocument(doc, options), 0);

  const auto start = std::chrono::steady_clock::now();
  RestartSafeCopyInterval(start);
  RunSafeguardTick(start + std::chrono::minutes(1));
  ASSERT_TRUE(TimedBackupRunning(doc));
  for (const char16_t c : std::u16string(u"KLM")) form.TypeChar(c);
  FinishRunningWrites(doc);

  // The newer of the two backups (the older one is the file as saved an hour ago).
  const std::string backups = platform::Utf16ToUtf8(GetOptionsHolder().BackupFolder);
  std::filesystem::path newest;
  for (const auto& e : std::filesystem::recursive_directory_iterator(backups))
    if (e.is_regular_file() && (newest.empty() || e.path().filename() > newest.filename())) newest = e.path();
  ASSERT_FALSE(newest.empty());
  const std::string backupBytes = platform::ReadWholeFile(platform::Utf8ToUtf16(newest.string())).value_or("");
  EXPECT_EQ(backupBytes, platform::ReadWholeFile(moment).value_or("-"));
  EXPECT_NE(backupBytes.find("XQJ"), std::string::npos);
  EXPECT_EQ(backupBytes.find("KLM"), std::string::npos);

  // Opened as a user opens it, it is that moment's document.
  ASSERT_TRUE(session->Documents->OpenDocument(platform::Utf8ToUtf16(newest.string())));
  ASSERT_TRUE(session->Documents->OpenDocument(moment));
  TDoc* openedBackup = FindOpenDocument(platform::Utf8ToUtf16(newest.string()), false);
  TDoc* openedMoment = FindOpenDocument(moment, false);
  ASSERT_TRUE(openedBackup && openedMoment);
  EXPECT_EQ(test::DumpModel(*openedBackup), test::DumpModel(*openedMoment));
  test::StopTestShell(std::move(session));
}

// The program started on a document with notes, a table, a list, fields and a picture, with
// "XQJ" typed into it and its first safe copy due.
struct TEditedDocument {
  TEditedDocument() { Type(u"XQJ"); }
  ~TEditedDocument() { test::StopTestShell(std::move(Session)); }
  void Type(std::u16string_view text) {
    for (const char16_t c : text) Form.TypeChar(c);
  }

  test::TFakeHome Home;
  const String File = test::PrivateFixtureCopy("data/rtf/ebook_book.rtf");
  std::unique_ptr<TShellSession> Session = test::StartTestShell({u"-dss", File});
  TDoc& Doc = *Session->Documents->Documents().at(0);
  TDocForm& Form = *Session->Documents->FormOf(Doc);
  const std::chrono::steady_clock::time_point Start = [] {
    const auto now = std::chrono::steady_clock::now();
    RestartSafeCopyInterval(now);
    return now;
  }();
};

// Beginning a backup or a safe copy copies the program, which holds a long document's window
// up: one that falls due while the user types waits for a pause of a second in the input, or
// for a minute of typing that never pauses, and then starts.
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

// A safe copy is written beside the typing too, from the document as it stood when the
// round began: keys typed meanwhile are not in it, and the document still needs its next
// copy, even when an undo and as many new steps bring the history back to the same length.
TEST(SafeguardTimersTest, ASafeCopyWrittenWhileTypingGoesOnHoldsItsMomentAndTheNextIsStillDue) {
  TEditedDocument edited;
  TDoc& doc = edited.Doc;
  RunSafeguardTick(edited.Start + std::chrono::minutes(3));
  ASSERT_TRUE(SafeCopyRunning(doc));
  ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
  edited.Type(u"KLM");
  FinishRunningWrites(doc);

  ASSERT_TRUE(HasSafeCopy(doc));
  const String copy = SafeCopyFileOf(doc);
  const std::string bytes = platform::ReadWholeFile(copy).value_or("");
  EXPECT_NE(bytes.find("XQJ"), std::string::npos);
  EXPECT_EQ(bytes.find("KLM"), std::string::npos);
  EXPECT_TRUE(SafeCopyDue(doc));
  // The next start offers it under the document's name.
  EXPECT_EQ(SafeCopyOriginalName(copy), edited.File);
}

// A copy of the program that dies while writing the safe copy (here: the file-size limit
// kills it at its first large write) leaves the last safe copy as it was, still held by the
// program, and nothing of its own write in the folder; the document is still due.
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
