// A menu whose resource fails to load has no items: shown on the display (Xvfb), it holds one
// disabled "(Empty)" line, and Esc pressed through the X server closes it with no choice, so
// the program goes on.
#include "foundation/interface/MenuResources.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "ui/shell/bars/MenuBar.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qlx {
namespace {

class EmptyMenuOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  EmptyMenuOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/command_formats.rtf") {}
};

TEST_F(EmptyMenuOnDisplayTest, AMenuWhoseResourceFailedToLoadShowsOneEmptyLineThatEscCloses) {
  TMenuNode menu;
  menu.IsPopupRoot = true;
  // A name no resource has: the load fails as a damaged or missing resource does.
  LoadMenuResource(menu, "NO_SUCH_MENU");
  ASSERT_TRUE(menu.Items.empty());

  TRect shown;
  bool pressed = false;
  // The menu runs its own loop: Esc goes once the menu is on the screen. The minute only
  // guards against a menu that never opens.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  test::TWhenTrue escape(
      [&] { return test::PopupMenuScreenRect(shown) || std::chrono::steady_clock::now() > guard; },
      [&] {
        // A line of the menu is taller than 16 pixels at any interface font; a menu of no
        // lines is its frame alone, too small to be seen or closed by the user.
        platform::TSurface picture;
        if (shown.Height() <= 16 || !test::CapturePopupMenu(picture)) {
          ADD_FAILURE() << "no menu line was shown; the menu is " << shown.Width() << " x " << shown.Height();
          test::ClosePopupMenu();
          return;
        }
        Input.Key(test::XKey::Escape);
        pressed = true;
      });
  EXPECT_FALSE(PopupMenuNode(menu, Form().ClientToScreen({40, 40}))) << "Esc chose an item";
  EXPECT_TRUE(pressed) << "Esc was not pressed in the menu";
  EXPECT_FALSE(test::PopupMenuOpen()) << "the menu stayed after Esc";
}

}  // namespace
}  // namespace qlx
