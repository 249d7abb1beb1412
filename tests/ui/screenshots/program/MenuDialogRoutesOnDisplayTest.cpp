// Every dialog that has its place in the main menu opens from there as a user opens it: the
// real program started with no document given, the menu and the item chosen by their access
// keys, the dialog's caption awaited, Escape closing it again.
#include "tests/support/ProgramOnDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qlx {
namespace {

bool HasWindowTitledExactly(const std::vector<test::TProgramWindow>& windows, const std::string& title) {
  return std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w.Title == title; });
}

TEST(MenuDialogRoutesOnDisplayTest, EachDialogOpensFromItsMenuItemByAccessKeys) {
  const struct {
    const char* Keys;
    const char* Caption;
  } routes[] = {
      {"alt+i a", "Table Of Contents"},
      {"alt+i l", "Field"},
      {"alt+i o", "Footnote & Endnote"},
      {"alt+i z", "Horizontal Line"},
      {"alt+o a", "Drop Cap"},
      {"alt+o g", "Proportional Font Scaling"},
      {"alt+t m", "Apply Document Template"},
      {"alt+t g e", "Envelopes"},
      {"alt+t g a", "Address Books"},
  };
  test::TProgramOnDisplay program({});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  // A word for the commands that work on text at the caret.
  program.Keys("W o r d Left");
  for (const auto& route : routes) {
    SCOPED_TRACE(route.Keys);
    program.Keys(route.Keys);
    ASSERT_TRUE(program.WaitForWindows([&](const std::vector<test::TProgramWindow>& windows) {
      return HasWindowTitledExactly(windows, route.Caption);
    })) << "the dialog \"" << route.Caption << "\" did not come";
    program.Keys("Escape");
    ASSERT_TRUE(program.WaitForWindows([&](const std::vector<test::TProgramWindow>& windows) {
      return !HasWindowTitledExactly(windows, route.Caption);
    })) << "the dialog \"" << route.Caption << "\" did not close";
  }
}

}  // namespace
}  // namespace qlx
