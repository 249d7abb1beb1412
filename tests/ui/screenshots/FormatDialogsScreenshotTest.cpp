// The four format dialogs on a real display (Xvfb), opened by their commands on a document
// of the running program: each picture is compared with an expected image, and the samples
// are checked on their own: the font sample grows with the size it shows and is drawn in
// the colour it shows, and the border sample has ink exactly where a border is set.
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/forms/FormBase.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/format/BorderDialog.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/format/FormatDialogCommands.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/dialogs/format/ParFormatDialog.h"
#include "ui/dialogs/format/TabsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qlx {
namespace {

using platform::TSurface;

bool IsSampleInk(uint32_t pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 128; }

// The columns holding ink inside the frame, first and last (-1 when none).
std::pair<int32_t, int32_t> InkColumns(const TSurface& bitmap) {
  int32_t first = -1, last = -1;
  for (int32_t x = 2; x < bitmap.Width() - 2; ++x)
    for (int32_t y = 2; y < bitmap.Height() - 2; ++y)
      if (IsSampleInk(bitmap.PixelAt(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

class FormatDialogsOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/format_dialogs.rtf")},
                                   platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    UnitBefore = CurrentMeasurementUnit();
    SetCurrentMeasurementUnit(TMeasurementUnit::Inches);
    test::SettleEvents();
    ASSERT_NE(GetActiveDoc(), nullptr);
    SetSelection(*GetActiveDoc(), 0, 0, 0, 14, 0);
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    SetCurrentMeasurementUnit(UnitBefore);
    test::StopTestShell(std::move(Session));
  }

  // Opens the command's dialog, lets `look` see it on the display, then cancels it.
  void ShowAndLook(int32_t command, const std::function<void(TFormEx&)>& look) {
    const bool shown = test::ShowCommandDialog(command, [&](TFormEx& form) {
      test::SettleEvents();
      look(form);
    });
    EXPECT_TRUE(shown) << command;
  }

  void ExpectPicture(TFormEx& form, const char* name) {
    TSurface shot;
    ASSERT_TRUE(form.Form().Grab(shot));
    EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", name, 8));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TMeasurementUnit UnitBefore = TMeasurementUnit::Inches;
};

TEST_F(FormatDialogsOnDisplayTest, FontDialog) {
  ShowAndLook(FormatDialogCmd::Font, [&](TFormEx& form) {
    ExpectPicture(form, "font_dialog");
    // The underline rows draw their lines: the picture at the box's left is blank for
    // "(None)" and holds the line for a thick underline.
    const auto inkAtLeftOfUnderlineBox = [&](int32_t row) {
      form.Form().SetValue("UStyleCmbBx", row);
      test::SettleEvents();
      TSurface shot;
      EXPECT_TRUE(form.Form().Grab(shot));
      const TRect box = form.Form().ControlBounds("UStyleCmbBx");
      int32_t ink = 0;
      for (int32_t y = box.Top + 3; y < box.Bottom - 3; ++y)
        for (int32_t x = box.Left + 4; x < box.Left + 4 + ScaleDesignPixels(40); ++x)
          ink += (shot.PixelAt(x, y) & 0xFF) < 0x60;
      return ink;
    };
    const int32_t withoutLine = inkAtLeftOfUnderlineBox(0);
    const int32_t thickLine = inkAtLeftOfUnderlineBox(4);
    EXPECT_GT(thickLine, withoutLine + 30) << withoutLine << " " << thickLine;
    form.Form().SetValue("UStyleCmbBx", 0);
    // The sample is the selected text, in the format shown: mixed bold shows the text plain.
    auto& font = dynamic_cast<TFontFormatForm&>(form);
    const auto [left, right] = InkColumns(font.PreviewBitmap());
    ASSERT_GE(left, 0);
    // Twice the size: the sample between the underscores grows on both sides.
    form.Form().SetText("FontSizeEdt", "24");
    const auto [bigLeft, bigRight] = InkColumns(font.PreviewBitmap());
    EXPECT_LT(bigLeft, left);
    EXPECT_GT(bigRight, right);
    // Red text: red ink appears in the sample, none before.
    auto hasRed = [&] {
      const TSurface& b = font.PreviewBitmap();
      for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
          if (b.PixelAt(x, y) == platform::ColorToPixel(0x0000FF)) return true;
      return false;
    };
    EXPECT_FALSE(hasRed());
    form.Form().SetValue("ColorCmbBx", 0x0000FF);
    form.Form().NotifyChange("ColorCmbBx");
    EXPECT_TRUE(hasRed());

    // The list keys typed in the font edit walk the font list and copy its name into the edit.
    platform::TForm& f = form.Form();
    const int32_t last = f.ItemCount("FontLstBx") - 1;
    ASSERT_GT(last, 2);
    // A page is eight rows, never past either end.
    const int32_t pageDown = std::min(1 + 8, last), pageUp = std::max(pageDown - 8, 0);
    struct TKeyCase {
      const char* Name;
      test::TDisplayKey Key;
      unsigned Modifiers;
      int32_t Row;  // the list's row afterwards
    } keys[] = {
        {"Ctrl+Home: the first font", test::TDisplayKey::Home, test::DisplayModifier::Ctrl, 0},
        {"Down: the next", test::TDisplayKey::Down, 0, 1},
        {"Page Down: a page further", test::TDisplayKey::PageDown, 0, pageDown},
        {"Page Up: a page back", test::TDisplayKey::PageUp, 0, pageUp},
        {"Ctrl+Home again: the first", test::TDisplayKey::Home, test::DisplayModifier::Ctrl, 0},
        {"Up at the first stays", test::TDisplayKey::Up, 0, 0},
        {"Ctrl+End: the last", test::TDisplayKey::End, test::DisplayModifier::Ctrl, last},
    };
    for (const TKeyCase& k : keys) {
      SCOPED_TRACE(k.Name);
      ASSERT_TRUE(test::PressKeyInModalChild("FontEdt", k.Key, k.Modifiers));
      EXPECT_EQ(f.Value("FontLstBx"), k.Row);
      EXPECT_EQ(f.Text("FontEdt"), f.Text("FontLstBx"));
      EXPECT_EQ(f.FocusedControl(), "FontEdt");
    }
  });
}

TEST_F(FormatDialogsOnDisplayTest, ParagraphDialog) {
  ShowAndLook(FormatDialogCmd::Paragraph, [&](TFormEx& form) { ExpectPicture(form, "paragraph_dialog"); });
}

TEST_F(FormatDialogsOnDisplayTest, TabsDialog) {
  ShowAndLook(FormatDialogCmd::Tabs, [&](TFormEx& form) { ExpectPicture(form, "tabs_dialog"); });
}

TEST_F(FormatDialogsOnDisplayTest, BordersDialog) {
  ShowAndLook(FormatDialogCmd::BordersAndShading, [&](TFormEx& form) {
    auto& borders = dynamic_cast<TBorderForm&>(form);
    borders.Form().Click("OutsideBordersBtn");
    test::SettleEvents();
    ExpectPicture(form, "borders_dialog");
    // The presets are pictures; their hints say what each does.
    EXPECT_EQ(borders.Form().Hint("NoBordersBtn"), "Remove all borders");
    EXPECT_EQ(borders.Form().Hint("AllBordersBtn"), "Set all borders");
    // Ink in the middle of each outer zone, none on the between line (not set).
    const TSurface& b = borders.PreviewBitmap();
    auto inkIn = [&](const TRect& r) {
      for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
          if (x > 1 && y > 1 && x < b.Width() - 2 && y < b.Height() - 2 && IsSampleInk(b.PixelAt(x, y))) return true;
      return false;
    };
    // (The right half of the horizontal zones: the pilcrows stand at the left.)
    auto rightHalf = [](const TRect& r) { return TRect{(r.Left + r.Right) / 2, r.Top, r.Right - 8, r.Bottom}; };
    for (int zone = 0; zone < 4; ++zone) EXPECT_TRUE(inkIn(borders.Zones()[size_t(zone)])) << zone;
    EXPECT_FALSE(inkIn(rightHalf(borders.Zones()[4])));
    borders.Form().Click("InsideBordersBtn");
    EXPECT_TRUE(inkIn(rightHalf(borders.Zones()[4])));
    EXPECT_FALSE(inkIn(rightHalf(borders.Zones()[1])));
    EXPECT_FALSE(inkIn(rightHalf(borders.Zones()[3])));
  });
}

}  // namespace
}  // namespace qlx
