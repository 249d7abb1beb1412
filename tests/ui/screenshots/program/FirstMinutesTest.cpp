// The first minutes of a user with the real program: started from the desktop with no file,
// driven only by keys and buttons as the X server delivers them. What the user sees (titles,
// menus, the clipboard the program fills) is what is checked.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/ProgramScreenshots.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;
using test::TProgramWindow;

// Window points of the default layout on a 1280 x 800 screen (pinned fonts), with the Control
// Board open on the left as a new user finds it: the main menu's "Edit" item, the Bold button
// of the toolbar band and a point in the first word of the page's first line.
constexpr int32_t kEditMenuX = 57, kEditMenuY = 11;
constexpr int32_t kBoldButtonX = 280, kBoldButtonY = 73;
constexpr int32_t kFirstLineX = 388, kFirstLineY = 268;

bool HasPopup(const std::vector<TProgramWindow>& windows) {
  return std::any_of(windows.begin(), windows.end(), [](const TProgramWindow& w) { return w.Popup; });
}

// The document's text as the program copies it: everything selected, then Ctrl+C. Keys
// return once the program has handled them, so the clipboard is the program's by then.
std::string CopiedText(TProgramOnDisplay& program, const std::string& selectKeys = "ctrl+a") {
  program.Keys(selectKeys + " ctrl+c");
  std::string text = program.ClipboardText();
  // The copied paragraph ends with its line break.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Longer than the desktop's double-click time (400 ms by default).
void PauseBetweenClickGestures() { std::this_thread::sleep_for(600ms); }

void SaveScreen(TProgramOnDisplay& program, const std::string& name) {
  test::SaveProgramScreen(program, QLX_SCREENSHOT_OUTPUT, name);
}

class FirstMinutesTest : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && Program) {
      SaveScreen(*Program, testing::UnitTest::GetInstance()->current_test_info()->name());
      std::printf("%s\n", Program->Output().c_str());
    }
  }
  TProgramOnDisplay& Start(test::TProgramStart start = {}) {
    Program = std::make_unique<TProgramOnDisplay>(std::move(start));
    EXPECT_TRUE(Program->Started());
    EXPECT_TRUE(Program->WaitForMainWindow()) << Program->Output();
    return *Program;
  }
  std::unique_ptr<TProgramOnDisplay> Program;
};

// Started as from the desktop's menu: a new document waits, and the keyboard types into it
// after a menu opened by its access key or by a click, and after a toolbar button was clicked.
TEST_F(FirstMinutesTest, ANewDocumentTakesTheKeysAfterMenusAndToolbarButtons) {
  TProgramOnDisplay& program = Start();
  ASSERT_TRUE(program.WaitForTitle("Doc01")) << program.Title(program.MainWindow());
  program.Type("Dear");
  ASSERT_TRUE(program.WaitForTitle("Doc01.rtf *"));

  // Alt+F opens the File menu and types nothing; Esc closes it and the keys go on typing.
  program.Keys("alt+f");
  EXPECT_TRUE(program.WaitForWindows(HasPopup, 5s)) << "Alt+F opened no menu";
  program.Keys("Escape");
  EXPECT_TRUE(program.WaitForWindows([](const auto& w) { return !HasPopup(w); }, 5s));
  program.Type(" friend");

  // A click on the Edit menu, then Esc: the keys still go to the document.
  program.Click(program.MainWindow(), kEditMenuX, kEditMenuY);
  EXPECT_TRUE(program.WaitForWindows(HasPopup, 5s)) << "the click opened no menu";
  program.Keys("Escape");
  EXPECT_TRUE(program.WaitForWindows([](const auto& w) { return !HasPopup(w); }, 5s));
  program.Type(",");

  // A toolbar button (Bold) leaves the keyboard with the document.
  program.Click(program.MainWindow(), kBoldButtonX, kBoldButtonY);
  program.Type(" hello");
  EXPECT_EQ(CopiedText(program), "Dear friend, hello");
}

// With no document at all ("-n"), the hot keys and the menu keys still work: Ctrl+N makes a
// document, Alt+F opens the menu, and Ctrl+O opens a file through the open dialog.
TEST_F(FirstMinutesTest, WithoutADocumentHotKeysAndMenuKeysWork) {
  const std::string folder = test::MakeScratchFolder();
  const std::string letter = folder + "/letter.rtf";
  std::ofstream(letter) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Opened by keys\\par}";
  TProgramOnDisplay& program = Start({.Arguments = {"-n"}});
  EXPECT_EQ(program.Title(program.MainWindow()).find("Doc01"), std::string::npos);

  program.Keys("alt+f");
  EXPECT_TRUE(program.WaitForWindows(HasPopup, 5s)) << "Alt+F opened no menu without a document";
  program.Keys("Escape");
  ASSERT_TRUE(program.WaitForWindows([](const auto& w) { return !HasPopup(w); }, 5s));

  program.Keys("ctrl+n");
  ASSERT_TRUE(program.WaitForTitle("Doc01")) << "Ctrl+N made no document";
  program.Type("typed");
  EXPECT_EQ(CopiedText(program), "typed");

  const test::TXWindow main = program.MainWindow();
  program.Keys("ctrl+o");
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
    return std::any_of(windows.begin(), windows.end(), [&](const TProgramWindow& w) { return !w.Popup && w.Id != main; });
  })) << "Ctrl+O opened no dialog";
  program.Type(letter + "\n");
  ASSERT_TRUE(program.WaitForTitle("letter.rtf")) << program.Title(program.MainWindow());
  EXPECT_EQ(CopiedText(program), "Opened by keys");
}

// Clicks in the text: a double click selects the word, a triple click the paragraph, also
// after a click on the selection placed the caret in it.
TEST_F(FirstMinutesTest, DoubleAndTripleClicksSelectWordAndParagraph) {
  TProgramOnDisplay& program = Start();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  program.Type("Alpha beta gamma");
  const test::TXWindow main = program.MainWindow();
  program.Click(main, kFirstLineX, kFirstLineY, 2);
  EXPECT_EQ(CopiedText(program, ""), "Alpha");
  // A click on the selection places the caret; the next triple click selects the paragraph.
  // Between them the user pauses longer than a double click takes, or the clicks would count
  // as one gesture: the program reads the pause from the events' own times, so a busy
  // machine that delivers the clicks late does not shorten it.
  PauseBetweenClickGestures();
  program.Click(main, kFirstLineX, kFirstLineY);
  PauseBetweenClickGestures();
  program.Click(main, kFirstLineX, kFirstLineY, 3);
  EXPECT_EQ(CopiedText(program, ""), "Alpha beta gamma");
}

// Delete and Backspace over a selection take it away and leave a plain caret: what is typed
// next goes in where the selection was, and nothing else goes.
TEST_F(FirstMinutesTest, DeleteAndBackspaceOverASelectionLeaveAPlainCaret) {
  TProgramOnDisplay& program = Start();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  program.Type("one two three four");  // AutoCorrect capitalises the sentence's first word
  // "two " in the middle of the line: the text after it moves up into its place.
  program.Keys("Home ctrl+Right ctrl+shift+Right Delete");
  program.Type("X");
  EXPECT_EQ(CopiedText(program), "One Xthree four");
  program.Keys("End ctrl+Left ctrl+Left ctrl+shift+Right BackSpace");
  program.Type("Y");
  EXPECT_EQ(CopiedText(program), "One Yfour");
  program.Keys("ctrl+Home shift+End Delete");
  program.Type("Z");
  EXPECT_EQ(CopiedText(program), "Z");
}

// Home and End on a paragraph that wraps over several lines go to the start and the end of
// the caret's own line.
TEST_F(FirstMinutesTest, HomeAndEndStayOnTheWrappedLine) {
  TProgramOnDisplay& program = Start();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  std::string paragraph;
  for (int i = 1; i <= 40; ++i) paragraph += (i > 1 ? " w" : "w") + std::string(i < 10 ? "0" : "") + std::to_string(i);
  program.Type(paragraph);
  // The last line: from Home on it to the paragraph's end.
  const std::string last = CopiedText(program, "ctrl+End Home shift+End");
  EXPECT_FALSE(last.empty());
  EXPECT_LT(last.size(), paragraph.size()) << "the paragraph did not wrap";
  EXPECT_EQ(paragraph.substr(paragraph.size() - last.size()), last) << "Home went to another line";
  EXPECT_EQ(last.rfind("w", 0), 0u) << last;
  // The first line: from its start to End on it.
  const std::string first = CopiedText(program, "ctrl+Home End shift+Home");
  EXPECT_EQ(first.rfind("W01 ", 0), 0u) << first;  // AutoCorrect capitalises the sentence's first word
  EXPECT_LT(first.size(), paragraph.size()) << "End went to the paragraph's end";
}

}  // namespace
}  // namespace qlx
