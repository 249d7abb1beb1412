// Table Properties on a table the user has just inserted, in the real program through the X
// server: Table > Insert Table, Enter, then Table > Table Properties, Enter. The program lives
// on, the saved file holds the table with real cell boundaries, and a fresh open of it shows
// a table again (Table Properties opens on it).
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;
using test::TProgramWindow;

bool HasWindowTitled(const std::vector<TProgramWindow>& windows, const std::string& title) {
  return std::any_of(windows.begin(), windows.end(), [&](const TProgramWindow& w) { return !w.Popup && w.Title == title; });
}

// Opens a dialog by its menu keys and confirms it with Enter once it has the keyboard.
void ConfirmDialog(TProgramOnDisplay& program, const std::string& keys, const std::string& caption) {
  program.Keys(keys);
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) { return HasWindowTitled(windows, caption); }))
      << "\"" << caption << "\" did not come\n" << program.Output();
  ASSERT_TRUE(program.Settle());
  ASSERT_TRUE(program.WaitForKeyboard());
  program.Keys("Return");
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) { return !HasWindowTitled(windows, caption); }))
      << "Enter did not close \"" << caption << "\"\n" << program.Output();
  ASSERT_TRUE(program.Settle()) << "the program did not survive \"" << caption << "\"\n" << program.Output();
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TablePropertiesOnDisplay, OkOnANewTableKeepsTheProgramAndTheTable) {
  const std::string saved = test::MakeScratchFolder() + "/table.rtf";
  {
    TProgramOnDisplay program({});
    ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
    ASSERT_TRUE(program.WaitForTitle("Doc01"));
    ASSERT_NO_FATAL_FAILURE(ConfirmDialog(program, "alt+i t", "Insert Table"));
    ASSERT_NO_FATAL_FAILURE(ConfirmDialog(program, "alt+a p", "Table Properties"));
    ASSERT_TRUE(program.WaitForTitle("Doc01")) << "the main window is gone\n" << program.Output();
    const test::TXWindow main = program.MainWindow();
    program.Keys("ctrl+s");
    ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
      return std::any_of(windows.begin(), windows.end(), [&](const TProgramWindow& w) { return !w.Popup && w.Id != main; });
    })) << "Ctrl+S opened no Save As dialog";
    ASSERT_TRUE(program.Settle());
    ASSERT_TRUE(program.WaitForKeyboard()) << "the Save As dialog never took the keyboard";
    program.Type(saved + "\n");
    ASSERT_TRUE(program.WaitForTitle("table.rtf")) << program.Title(program.MainWindow());
    program.Terminate();
  }
  const std::string file = FileText(saved);
  EXPECT_NE(file.find("\\trowd"), std::string::npos) << "the saved file holds no table";
  EXPECT_NE(file.find("\\cellx"), std::string::npos);
  EXPECT_EQ(file.find("\\cellx-"), std::string::npos) << "a cell boundary went out unset";

  // The caret starts in the table's first cell, where Table Properties opens.
  TProgramOnDisplay fresh({.Arguments = {saved}});
  ASSERT_TRUE(fresh.WaitForMainWindow()) << fresh.Output();
  ASSERT_TRUE(fresh.WaitForTitle("table.rtf"));
  ASSERT_TRUE(fresh.Settle());
  ASSERT_TRUE(fresh.WaitForKeyboard());
  ASSERT_NO_FATAL_FAILURE(ConfirmDialog(fresh, "alt+a p", "Table Properties"));
}

}  // namespace
}  // namespace qlx
