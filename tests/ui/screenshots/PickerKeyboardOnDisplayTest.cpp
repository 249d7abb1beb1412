// A toolbar's picture drop-down takes the keyboard while it shows, on a real display (Xvfb)
// driven through the X server: the font colour picker opened by its button's arrow moves its
// highlight with the arrow keys and Enter colours the selection, with no key reaching the
// document; Esc closes it and the next key types into the document again.
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/bars/DropDownPickers.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

namespace XKey = test::XKey;

constexpr int32_t kFontColourCommand = 705;

// "Plain bold plain italic underlined" first.
class PickerKeyboardOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  PickerKeyboardOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/char_format.rtf") {}
  void TearDown() override {
    FreePickers();
    TDialogsOnDisplayTest::TearDown();
  }
  std::string FirstParagraph() { return platform::Utf16ToUtf8(Doc().Paragraph(0).PlainText()); }
  // A click on the arrow of the font colour button, as a user opens its colours.
  TPickerWindow* OpenColoursByTheArrow() {
    size_t index = SIZE_MAX;
    TCommandBar* bar = GetMainForm()->Band().FindCommand(kFontColourCommand, &index);
    if (!bar || !bar->IsVisible()) {
      ADD_FAILURE() << "no visible bar shows the font colour button";
      return nullptr;
    }
    const TRect arrow = bar->Items()[index].Arrow;
    if (arrow.Right <= arrow.Left) {
      ADD_FAILURE() << "the font colour button has no arrow";
      return nullptr;
    }
    // A window manager gives the main window the keyboard as the button goes down; what the
    // click opens then takes it from there.
    const TPoint at = bar->ClientToScreen(test::CentreOfRect(arrow));
    test::RunAsUser([at](test::TXServerInput& user) { user.Click(at); });
    test::HandleEventsUntil([] { return OpenPickerWindow() != nullptr; });
    return OpenPickerWindow();
  }
};

TEST_F(PickerKeyboardOnDisplayTest, TheColourPickerTakesTheKeysAndGivesThemBack) {
  test::ResizeFromOutside(*GetMainForm(), 1020, 700);
  SetSelection(Doc(), 0, 0, 0, 5, 0);  // "Plain"
  const std::string text = FirstParagraph();
  const int32_t steps = History(Doc()).Current;

  TPickerWindow* picker = OpenColoursByTheArrow();
  ASSERT_NE(picker, nullptr) << "no colour picker under the font colour button";
  ASSERT_EQ(picker->Kind(), TPickerKind::Colour);
  ASSERT_TRUE(test::WaitExposed(*picker));
  // Down to "Auto", down into the swatches, one to the right.
  Input.Keys({{XKey::Down}, {XKey::Down}, {XKey::Right}});
  ASSERT_TRUE(test::HandleEventsUntil([&] { return picker->HotCell() >= 2 && picker->HotCell() < picker->Cells().size(); }))
      << "the arrows did not reach the picker";
  const int32_t chosen = picker->Cells()[picker->HotCell()].Value;
  Input.Key(XKey::Return);
  ASSERT_TRUE(test::HandleEventsUntil([] { return OpenPickerWindow() == nullptr; })) << "Enter did not choose";
  test::WaitForIdle();
  EXPECT_EQ(Doc().Paragraph(0).CharFormatAt(2)[TCharProp::Color], chosen);
  EXPECT_NE(Doc().Paragraph(0).CharFormatAt(7)[TCharProp::Color], chosen) << "only the selection takes it";
  EXPECT_EQ(FirstParagraph(), text) << "a key went on to the document";
  EXPECT_EQ(History(Doc()).Current, steps + 1) << "one step: the colour";

  // Esc closes the picker; the keyboard is the document's again.
  picker = OpenColoursByTheArrow();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(test::WaitExposed(*picker));
  Input.Key(XKey::Escape);
  ASSERT_TRUE(test::HandleEventsUntil([] { return OpenPickerWindow() == nullptr; })) << "Esc did not close it";
  EXPECT_EQ(FirstParagraph(), text);
  Input.Type("x");
  EXPECT_TRUE(test::HandleEventsUntil([&] { return FirstParagraph() == "x" + text.substr(5); }))
      << "typing after Esc reads: " << FirstParagraph();
}

}  // namespace
}  // namespace qlx
