// The clipboard history in the real program: with the Edit option "Clipboard History" on, two
// copies become two entries of the Paste button's drop-down; choosing the older one pastes it
// as one step for Undo, and "Clear Clipboard History" removes the entries with their files.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/ProgramScreenshots.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;
using test::TProgramWindow;

// The Edit options' flags as a new user has them, with "Clipboard History" (0x800) added.
constexpr char kHistoryOn[] = "[Edit]\r\nFlags=2137535\r\n";

// The arrow of the Paste split button in the toolbar band of the default layout, window
// coordinates on a 1280 x 800 screen (pinned fonts).
constexpr int32_t kPasteArrowX = 251, kPasteArrowY = 73;

std::string HistoryFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file without its information group: each save writes the save count and the time anew.
std::string WithoutInfoGroup(std::string text) {
  const size_t start = text.find("{\\info");
  const size_t end = start == std::string::npos ? start : text.find("}}", start);
  if (end != std::string::npos) text.erase(start, end + 2 - start);
  return text;
}

size_t Occurrences(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
  return count;
}

// How many of the program's private temporary files hold the word: a history entry keeps its
// content in such a file.
size_t HistoryFilesHolding(const TProgramOnDisplay& program, const std::string& word) {
  const std::filesystem::path folder = program.Home() + "/state/Quillora/tmp";
  std::error_code error;
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".tmp" && HistoryFileText(entry.path().string()).find(word) != std::string::npos)
      ++count;
  return count;
}

bool HasPopup(const std::vector<TProgramWindow>& windows) {
  return std::any_of(windows.begin(), windows.end(), [](const TProgramWindow& w) { return w.Popup; });
}

// Ctrl+S, and a wait until the file has been written anew; the file without its information.
std::string SaveAndReadBack(TProgramOnDisplay& program, const std::string& path) {
  const auto written = std::filesystem::last_write_time(path);
  program.Keys("ctrl+s");
  EXPECT_TRUE(test::WaitUntil([&] { return std::filesystem::last_write_time(path) != written; }, 60s))
      << "the save did not come";
  EXPECT_TRUE(program.Settle());
  return WithoutInfoGroup(HistoryFileText(path));
}

// Copies what the keys select and waits until the history has kept it in its file.
void CopyIntoHistory(TProgramOnDisplay& program, const std::string& selectKeys, const std::string& word) {
  program.Keys(selectKeys + " ctrl+c");
  EXPECT_EQ(program.ClipboardText(), word);
  EXPECT_TRUE(test::WaitUntil([&] { return HistoryFilesHolding(program, word) == 1; }, 60s))
      << "no history entry came for " << word;
}

// Opens the Paste button's drop-down with a click on its arrow, then chooses with the keys.
void ChooseFromPasteDropDown(TProgramOnDisplay& program, const std::string& keys) {
  program.Click(program.MainWindow(), kPasteArrowX, kPasteArrowY);
  ASSERT_TRUE(program.WaitForWindows(HasPopup, 60s)) << "the Paste button's drop-down did not open";
  program.Keys(keys);
  ASSERT_TRUE(program.WaitForWindows([](const auto& w) { return !HasPopup(w); }, 60s)) << "the drop-down stayed";
  EXPECT_TRUE(program.Settle());
}

class ClipboardHistoryOnDisplayTest : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) test::ReportProgramFailure(Program.get(), QLX_SCREENSHOT_OUTPUT, "clipboard_history");
  }
  std::unique_ptr<TProgramOnDisplay> Program;
};

TEST_F(ClipboardHistoryOnDisplayTest, TheOlderEntryPastesAsOneStepAndClearingRemovesTheEntries) {
  const std::string path = test::MakeScratchFolder() + "/words.rtf";
  std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs24 Alpha Beta\\par"
                                           "\\pard\\plain\\f0\\fs24\\par}";
  Program = std::make_unique<TProgramOnDisplay>(test::TProgramStart{.Arguments = {path}, .Settings = kHistoryOn});
  TProgramOnDisplay& program = *Program;
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("words.rtf"));

  CopyIntoHistory(program, "ctrl+Home shift+Right shift+Right shift+Right shift+Right shift+Right", "Alpha");
  CopyIntoHistory(program, "End shift+Left shift+Left shift+Left shift+Left", "Beta");
  // Saved once as the program writes it, so that every later file compares with its own kind.
  program.Keys("ctrl+End");
  program.Type("x");
  program.Keys("BackSpace");
  const std::string saved = SaveAndReadBack(program, path);
  ASSERT_EQ(Occurrences(saved, "Alpha"), 1u) << saved;

  // Up from no chosen item goes to the last one ("Clear Clipboard History"), Up again to the
  // last entry: the older copy.
  ChooseFromPasteDropDown(program, "Up Up Return");
  const std::string pasted = SaveAndReadBack(program, path);
  EXPECT_EQ(Occurrences(pasted, "Alpha"), 2u) << pasted;
  EXPECT_EQ(Occurrences(pasted, "Beta"), 1u) << pasted;

  program.Keys("ctrl+z");
  EXPECT_EQ(SaveAndReadBack(program, path), saved) << "Undo of the history paste";

  ChooseFromPasteDropDown(program, "Up Return");
  EXPECT_TRUE(test::WaitUntil(
      [&] { return HistoryFilesHolding(program, "Alpha") == 0 && HistoryFilesHolding(program, "Beta") == 0; }, 60s))
      << "the entries' files stayed after Clear Clipboard History";
}

}  // namespace
}  // namespace qlx
