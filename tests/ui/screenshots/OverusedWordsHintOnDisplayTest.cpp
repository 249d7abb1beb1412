// The Overused Words window's frequency list on a real display (Xvfb), opened from Tools by its
// menu keys and driven through the X server: a word too long for the list is cut there with
// "..."; the mouse resting on its line shows the whole line (the word and its count) in a hint
// laid over it, wider than the list; on a line shown whole no hint shows; the hint goes when
// the mouse leaves the list and when the line is clicked.
#include "foundation/controls/ListRowHint.h"
#include "platform/Unicode.h"
#include "proofing/overused/OverusedWordsData.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenArea.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "ui/dialogs/proofing/FrequencyListBox.h"
#include "ui/dialogs/proofing/OverusedWordsWindow.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

namespace qlx {
namespace {

constexpr char kLongWord[] = "pneumonoultramicroscopicsilicovolcanoconiosis";

class OverusedWordsHintOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  OverusedWordsHintOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/overused_long_word.rtf") {}
  void TearDown() override {
    if (TOverusedWordsForm* window = OverusedWordsWindow(); window && window->Form().IsOpen()) Input.ClickChild("L");
    test::SettleEvents();
    ResetOverusedWordsData();
    TDialogsOnDisplayTest::TearDown();
  }
  // The middle of a line of the list on the screen.
  TPoint LineOnScreen(TFrequencyListBox& list, int32_t line) {
    const TRect row = list.List().ItemRect(line);
    return list.ClientToScreen({(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2});
  }
};

TEST_F(OverusedWordsHintOnDisplayTest, ALineTooLongForTheListShowsWholeInAHintOverIt) {
  PlaceCaret(0);
  Input.Keys({{'t', test::XModifier::Alt}, {'o'}});
  ASSERT_TRUE(test::SettleUntil([] { return test::DialogIsUp("OverusedWordsForm"); })) << "the window did not come";
  TOverusedWordsForm* window = OverusedWordsWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Input.ClickTab("PgCtrl", 1));
  ASSERT_TRUE(test::SettleUntil([&] { return window->Form().Value("PgCtrl") == 1 && !window->Entries().empty(); }))
      << "the Frequencies tab lists no words";
  TFrequencyListBox& list = window->FrequencyList();
  int32_t longLine = -1, shortLine = -1;
  for (size_t i = 0; i < window->Entries().size(); ++i) {
    std::string text = platform::Utf16ToUtf8(window->Entries()[i].Text);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == kLongWord) longLine = int32_t(i);
    else if (text == "rain") shortLine = int32_t(i);
  }
  ASSERT_GE(longLine, 0);
  ASSERT_GE(shortLine, 0);
  ASSERT_TRUE(list.LineIsCut(longLine)) << "the list is " << list.ClientSize().Width << " pixels wide";
  ASSERT_FALSE(list.LineIsCut(shortLine));

  // Onto the short line first: it shows whole and has no hint; then onto the long one.
  Input.MoveTo(LineOnScreen(list, shortLine));
  test::SettleEvents();
  EXPECT_EQ(list.ShownRowHint(), nullptr) << "a line shown whole has no hint";
  Input.MoveTo(LineOnScreen(list, longLine));
  ASSERT_TRUE(test::SettleUntil([&] { return list.ShownRowHint() != nullptr; })) << "no hint over the long line";
  EXPECT_EQ(list.HintedLine(), longLine);
  EXPECT_EQ(list.ShownRowHint()->Text(), window->Entries()[size_t(longLine)].Text) << "the whole word";
  // It lies over the line, wider than the list, and shows the word and its count in the
  // tooltip yellow.
  const TListRowHint& hint = *list.ShownRowHint();
  // The hint exists as soon as the move is handled; the screen holds it only once the server
  // has mapped it and the program has painted what its exposure asked for.
  ASSERT_TRUE(test::WaitExposed(const_cast<TListRowHint&>(hint)));
  test::TXServerInput painted;
  ASSERT_TRUE(test::HandleOwnInput(painted));
  const TPoint hintOnScreen = hint.ClientToScreen({0, 0});
  const TRect row = list.List().ItemRect(longLine);
  const TPoint rowOnScreen = list.ClientToScreen({row.Left, row.Top});
  EXPECT_EQ(hintOnScreen.Y, rowOnScreen.Y - 1);
  EXPECT_EQ(hint.ClientSize().Height, row.Height() + 2);
  EXPECT_GT(hint.ClientSize().Width, list.ClientSize().Width) << "the hint shows what the line cannot";
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureScreenArea({hintOnScreen.X, hintOnScreen.Y, hintOnScreen.X + hint.ClientSize().Width,
                                       hintOnScreen.Y + hint.ClientSize().Height},
                                      shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/overused_words_line_hint.png");
  int32_t yellow = 0, ink = 0;
  for (int32_t y = 1; y + 1 < shot.Height(); ++y)
    for (int32_t x = 1; x + 1 < shot.Width(); ++x) {
      const uint32_t p = shot.PixelAt(x, y) & 0xFFFFFF;
      yellow += p == 0xFFFFE1;
      ink += (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) < 200;
    }
  EXPECT_GT(yellow, shot.Width() * shot.Height() / 2) << "the tooltip colour";
  // The ink reaches the hint's right end, where the count stands, past the list's width.
  int32_t rightmostInk = 0;
  for (int32_t y = 1; y + 1 < shot.Height(); ++y)
    for (int32_t x = 1; x + 1 < shot.Width(); ++x) {
      const uint32_t p = shot.PixelAt(x, y) & 0xFFFFFF;
      if ((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) < 200) rightmostInk = std::max(rightmostInk, x);
    }
  EXPECT_GT(ink, 50);
  EXPECT_GT(rightmostInk, list.ClientSize().Width) << "the count at the right of the whole line";

  // Back to the short line, the hint goes; onto the long line again, it comes back.
  Input.MoveTo(LineOnScreen(list, shortLine));
  EXPECT_TRUE(test::SettleUntil([&] { return list.ShownRowHint() == nullptr; }));
  Input.MoveTo(LineOnScreen(list, longLine));
  EXPECT_TRUE(test::SettleUntil([&] { return list.ShownRowHint() != nullptr; }));
  // Out of the list onto the document, it goes.
  Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
  EXPECT_TRUE(test::SettleUntil([&] { return list.ShownRowHint() == nullptr; }));
  // A click on the line takes it away too, and chooses the line.
  Input.MoveTo(LineOnScreen(list, longLine));
  ASSERT_TRUE(test::SettleUntil([&] { return list.ShownRowHint() != nullptr; }));
  Input.Click(LineOnScreen(list, longLine));
  EXPECT_TRUE(test::SettleUntil([&] { return list.ShownRowHint() == nullptr; }));
  EXPECT_EQ(list.List().ItemIndex(), longLine);
}

}  // namespace
}  // namespace qlx
