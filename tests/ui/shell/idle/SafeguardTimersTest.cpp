#include "ui/shell/idle/SafeguardTimers.h"

#include "engine/model/document/Doc.h"
#include "engine/writers/saving/SafeCopies.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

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
  ASSERT_TRUE(HasSafeCopy(doc));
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

}  // namespace
}  // namespace qlx
