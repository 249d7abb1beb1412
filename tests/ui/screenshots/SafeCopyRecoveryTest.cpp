// The real program on the display (Xvfb), driven from outside as a user would: a document is
// typed into, its safe copy appears, and the program is killed without any chance to clean
// up. The next start offers the safe copy, and the document comes back with the typed text.
#include "platform/Surface.h"
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TProgramOnDisplay;

std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> SafeCopiesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".qad" && entry.file_size() > 0) found.push_back(entry.path());
  return found;
}

TEST(SafeCopyRecoveryTest, AKilledProgramsEditsComeBackAtTheNextStart) {
  const std::string home = test::MakeScratchFolder();
  // Safe copies every minute (the shortest interval the settings allow).
  const std::string settings = "[LoadSave]\r\nAutoSave=1\r\n";
  const std::string letter = home + "/letter.rtf";
  std::ofstream(letter) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dear friend,\\par}";
  const fs::path safeCopies = home + "/data/Quillora/SafeCopies";

  {
    TProgramOnDisplay first({.Arguments = {letter}, .Home = home, .Settings = settings});
    ASSERT_TRUE(first.WaitForTitle("letter.rtf", 60s)) << first.Output();
    // Into the page, as the user clicks before typing.
    first.Click(first.MainWindow(), 250, 300);
    first.Keys("End");
    first.Type("qwerty");
    ASSERT_TRUE(first.WaitForTitle("letter.rtf *")) << first.Title(first.MainWindow());
    // The safe copy comes within a minute of the start (and a tick).
    ASSERT_TRUE(test::WaitUntil([&] {
      const auto copies = SafeCopiesIn(safeCopies);
      return copies.size() == 1 && ReadFileText(copies[0]).find("qwerty") != std::string::npos;
    }, 90s));
    first.Kill();
  }
  // Killed: the safe copy is still there, the document's own file untouched.
  ASSERT_EQ(SafeCopiesIn(safeCopies).size(), 1u);
  EXPECT_EQ(ReadFileText(letter).find("qwerty"), std::string::npos);

  TProgramOnDisplay second({.Home = home});
  ASSERT_TRUE(second.WaitForMainWindow(60s)) << second.Output();
  // The offer to restore stands over the main window.
  ASSERT_TRUE(second.WaitForWindows([](const std::vector<test::TProgramWindow>& windows) {
    return std::count_if(windows.begin(), windows.end(), [](const test::TProgramWindow& w) { return !w.Popup; }) >= 2;
  })) << "no offer to restore came\n" << second.Output();
  // The start-up says what it waits for.
  EXPECT_NE(second.Output().find("start-up waits for an answer: Quillora has found Safe Copies (1)."), std::string::npos)
      << second.Output();
  second.Settle();
  platform::TSurface screen;
  ASSERT_TRUE(second.GrabScreen(screen));
  fs::create_directories(QLX_SCREENSHOT_OUTPUT);
  EXPECT_TRUE(test::WriteSurfacePng(screen, std::string(QLX_SCREENSHOT_OUTPUT) + "/recovery_offer.png"));
  // Yes (the default) to the offer.
  second.Keys("Return");

  // Restored: the main window shows the document under its own name, modified.
  ASSERT_TRUE(second.WaitForTitle("letter.rtf *", 30s)) << second.Output();
  EXPECT_NE(second.Output().find("restored 1 safe copy"), std::string::npos);
  // The restored document holds the typed text: one more key, and its next safe copy (the
  // same file, which it kept) holds both the restored edits and the new one.
  const auto restoredCopies = SafeCopiesIn(safeCopies);
  ASSERT_EQ(restoredCopies.size(), 1u);
  const std::string restoredText = ReadFileText(restoredCopies[0]);
  second.Click(second.MainWindow(), 250, 300);
  second.Keys("End");
  second.Type("m");
  ASSERT_TRUE(test::WaitUntil([&] {
    const auto copies = SafeCopiesIn(safeCopies);
    return copies.size() == 1 && ReadFileText(copies[0]) != restoredText;
  }, 90s)) << second.Title(second.MainWindow());
  const std::string text = ReadFileText(SafeCopiesIn(safeCopies).at(0));
  // Typed at the end of the line the restored edit ended.
  EXPECT_NE(text.find("Dear friend,qwertym"), std::string::npos) << text;
  EXPECT_NE(text.find("{\\*\\autosavedorigname " + letter + "}"), std::string::npos) << text;
}

}  // namespace
}  // namespace qlx
