// AutoCorrect > More... of the spelling pop-up in the real program, driven through the X
// server: a right click on a misspelt word, Add to AutoCorrect, More..., and the AutoCorrect
// Options dialog opens with the word to replace filled in. A pair added and the dialog left
// with Cancel leaves AutoCorrect as it was; added and left with OK, the word typed again is
// corrected.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/ProgramScreenshots.h"
#include "tests/support/SurfacePng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;
using test::TProgramWindow;

bool IsMisspellingRed(platform::TPixel p) {
  return ((p >> 16) & 0xFF) >= 160 && ((p >> 8) & 0xFF) <= 90 && (p & 0xFF) <= 90;
}

// The page part of the main window of the default layout on a 1280 x 800 screen (below the
// ruler, left of the scroll bar, above the status bar): the toolbars' icons hold red too.
constexpr TRect kPageArea{262, 175, 1262, 740};

// The first red wavy line on the page (the topmost, then the leftmost pixel), false while
// there is none.
bool FirstMisspellingMark(TProgramOnDisplay& program, int32_t& x, int32_t& y) {
  platform::TSurface shot;
  if (!program.Grab(program.MainWindow(), shot) || shot.Width() < kPageArea.Right || shot.Height() < kPageArea.Bottom)
    return false;
  for (int32_t row = kPageArea.Top; row < kPageArea.Bottom; ++row)
    for (int32_t column = kPageArea.Left; column < kPageArea.Right; ++column)
      if (IsMisspellingRed(shot.PixelAt(column, row))) {
        x = column;
        y = row;
        return true;
      }
  return false;
}

size_t PopupCount(const std::vector<TProgramWindow>& windows) {
  return size_t(std::count_if(windows.begin(), windows.end(), [](const TProgramWindow& w) { return w.Popup; }));
}

bool HasAutocorrectDialog(const std::vector<TProgramWindow>& windows) {
  return std::any_of(windows.begin(), windows.end(),
                     [](const TProgramWindow& w) { return w.Title.rfind("AutoCorrect Options", 0) == 0; });
}

// The whole text of the document, as Select All and Copy put it on the clipboard once the
// program has handled the keys, without the paragraph's end.
std::string DocumentText(TProgramOnDisplay& program) {
  program.Keys("ctrl+a ctrl+c");
  EXPECT_TRUE(program.Settle());
  std::string text = program.ClipboardText();
  program.Keys("ctrl+End");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

class SpellingAutocorrectOnDisplayTest : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) test::ReportProgramFailure(Program.get(), QLX_SCREENSHOT_OUTPUT, "spelling_autocorrect_failure");
  }
  // A right click on the first misspelt word; in its pop-up, Add to AutoCorrect (R), More...
  // (M); a wait for the dialog.
  void OpenAutocorrectFromSpellingMenu() {
    TProgramOnDisplay& program = *Program;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(test::WaitUntil([&] { return FirstMisspellingMark(program, x, y); }, 60s))
        << "the misspelling was never marked";
    program.Click(program.MainWindow(), x + 8, y - 6, 1, 3);
    ASSERT_TRUE(program.WaitForWindows([](const auto& w) { return PopupCount(w) >= 1; }, 30s))
        << "the right click opened no pop-up";
    program.Keys("r");
    ASSERT_TRUE(program.WaitForWindows([](const auto& w) { return PopupCount(w) >= 2; }, 30s))
        << "Add to AutoCorrect opened no sub-menu";
    program.Keys("m");
    ASSERT_TRUE(program.WaitForWindows(HasAutocorrectDialog, 30s)) << "More... opened no AutoCorrect Options dialog";
    ASSERT_TRUE(program.WaitForKeyboard());
  }
  // The dialog's Add button, where the dialog's layout puts it.
  void ClickAdd() {
    constexpr int32_t kAddX = 498, kAddY = 381;
    for (const TProgramWindow& w : Program->Windows())
      if (HasAutocorrectDialog({w})) Program->Click(w.Id, kAddX, kAddY);
  }
  std::unique_ptr<TProgramOnDisplay> Program;
};

TEST_F(SpellingAutocorrectOnDisplayTest, MoreOpensTheDialogOnTheWordAndOnlyOkKeepsTheNewPair) {
  Program = std::make_unique<TProgramOnDisplay>(test::TProgramStart{});
  TProgramOnDisplay& program = *Program;
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  program.Type("The quick brownn fox jumps over ");

  const struct {
    const char* Name;
    const char* CloseKey;
    const char* Expected;  // the text after the word typed again
  } closings[] = {
      {"Cancel", "Escape", "The quick brownn fox jumps over brownn "},
      {"OK", "Return", "The quick brownn fox jumps over brownn brown "},
  };
  for (const auto& closing : closings) {
    SCOPED_TRACE(closing.Name);
    OpenAutocorrectFromSpellingMenu();
    if (HasFailure()) return;
    // The word to replace is filled in and the keyboard is in the replacement's box.
    program.Type("brown");
    ClickAdd();
    program.Keys(closing.CloseKey);
    ASSERT_TRUE(program.WaitForWindows([](const auto& w) { return !HasAutocorrectDialog(w); }, 30s))
        << closing.CloseKey << " did not close the dialog";
    program.Keys("ctrl+End");
    program.Type("brownn ");
    EXPECT_EQ(DocumentText(program), closing.Expected);
  }
}

// Tools > AutoCorrect Options by its menu keys, and the pair entered with the keys alone: the
// access keys of Replace and With move into their boxes, Alt+A presses Add. Left with Cancel,
// the pair is gone again; left with OK, the key typed in the document is replaced.
TEST_F(SpellingAutocorrectOnDisplayTest, AccessKeysEnterAPairAndOnlyOkKeepsIt) {
  Program = std::make_unique<TProgramOnDisplay>(test::TProgramStart{});
  TProgramOnDisplay& program = *Program;
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  const struct {
    const char* Name;
    const char* CloseKey;
    const char* Expected;  // the text after the key typed in the document
  } closings[] = {
      {"Cancel", "Escape", "Some zqwv "},
      {"OK", "Return", "Some zqwv zebra "},
  };
  // Not the start of a sentence, which AutoCorrect would capitalize.
  program.Type("Some ");
  for (const auto& closing : closings) {
    SCOPED_TRACE(closing.Name);
    program.Keys("alt+t p");
    ASSERT_TRUE(program.WaitForWindows(HasAutocorrectDialog, 30s)) << "Tools > AutoCorrect Options opened no dialog";
    ASSERT_TRUE(program.WaitForKeyboard());
    program.Keys("alt+r");
    program.Type("zqwv");
    program.Keys("alt+w");
    program.Type("zebra");
    program.Keys("alt+a");
    program.Keys(closing.CloseKey);
    ASSERT_TRUE(program.WaitForWindows([](const auto& w) { return !HasAutocorrectDialog(w); }, 30s))
        << closing.CloseKey << " did not close the dialog";
    program.Keys("ctrl+End");
    program.Type("zqwv ");
    EXPECT_EQ(DocumentText(program), closing.Expected);
  }
}

}  // namespace
}  // namespace qlx
