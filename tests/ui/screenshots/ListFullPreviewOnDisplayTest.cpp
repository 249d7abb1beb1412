// The full preview of a list preview that the Lists panel cuts off, on a real display (Xvfb)
// driven through the X server: the pointer resting on the item brings the "Full preview"
// button to its bottom-right corner, a click on it opens a borderless window as large as the
// painter says the preview needs (plus its frame) that shows the preview unclipped, and Esc
// closes it again.
#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Pointer.h"
#include "platform/Surface.h"
#include "platform/Forms.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/lists/ListsPanel.h"
#include "ui/shell/window/FullListPreview.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qlx {
namespace {

namespace XKey = test::XKey;

bool IsWhite(platform::TPixel pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }
// Darker than the grey bars that stand for the text: letters.
bool IsInk(platform::TPixel pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 150; }

// The list of the fixture is used by a paragraph style whose long name the panel draws beside
// the list's level: far wider than the panel's item.
class ListFullPreviewOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  ListFullPreviewOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/list_long_label.rtf") {}
  // The idle pass puts the button up; the test's event pumping never lets the loop wait,
  // where the pass runs by itself.
  static bool ButtonShows() {
    return test::HandleEventsUntil([] {
      RunIdlePass();
      return FullListPreviewButton() && FullListPreviewButton()->IsVisible();
    });
  }
  void TearDown() override {
    CloseFullListPreview();
    TDialogsOnDisplayTest::TearDown();
  }
};

TEST_F(ListFullPreviewOnDisplayTest, ACutOffListOpensWholeFromItsButton) {
  ViewOptions().LstManType = 3;
  ASSERT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::Lists));
  TListsPanel& panel = *ListsPanelIfMade();
  ASSERT_TRUE(test::SettleUntil([&] { return panel.Lists().size() == 1 && panel.ItemMeasure(0).Truncated; }))
      << "the style's name beside the level does not fit the item";
  const TRect item = panel.ItemRect(0);
  ASSERT_FALSE(item.IsEmpty());
  EXPECT_GT(panel.ItemMeasure(0).Needed.Width(), item.Width());

  // The pointer rests on the item: the button shows at its bottom-right corner.
  const TPoint over = panel.Box().ClientToScreen(test::CentreOfRect(item));
  Input.MoveTo(over);
  Input.MoveTo({over.X + 2, over.Y + 1});
  ASSERT_TRUE(ButtonShows()) << "no button beside the cut-off item";
  platform::TWindow& button = *FullListPreviewButton();
  const int32_t inset = ScaleDesignPixels(34);
  EXPECT_EQ(button.Bounds().Left, panel.Box().ClientToScreen({item.Right - inset, 0}).X);
  EXPECT_EQ(button.Bounds().Top, panel.Box().ClientToScreen({0, item.Bottom - inset}).Y);
  EXPECT_EQ(button.ClientSize().Width, ScaleDesignPixels(26));

  const TRect buttonOnScreen = platform::ClientScreenRect(button);
  Input.Click(test::CentreOfRect(buttonOnScreen));
  ASSERT_TRUE(test::HandleEventsUntil([] { return FullListPreviewWindow() != nullptr; })) << "the click opened nothing";
  platform::TWindow& preview = *FullListPreviewWindow();
  ASSERT_TRUE(test::WaitExposed(preview));
  EXPECT_FALSE(button.IsVisible()) << "the button goes when the preview opens";

  // As large as the measured preview plus a pixel of frame on each side.
  const TListPreviewMeasure measure = panel.ItemMeasure(0);
  const TSize size = preview.ClientSize();
  EXPECT_EQ(size.Width, measure.Needed.Width() + 2);
  EXPECT_EQ(size.Height, measure.Needed.Height() + 2);

  // Painted once the program has run out of events (its idle pass comes after the paints).
  ASSERT_TRUE(test::WaitForIdle());
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(preview, shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/list_full_preview.png");
  ASSERT_EQ(shot.Width(), size.Width) << shot.Height() << " " << size.Height;
  ASSERT_EQ(shot.Height(), size.Height);

  // Inside the frame: the preview the panel paints, unclipped, pixel for pixel.
  platform::TSurface expected;
  ASSERT_TRUE(expected.Allocate(measure.Needed.Width(), measure.Needed.Height()));
  TFullListPreviewItem whole{0, measure.Needed, measure.Offset, panel.Lists()[0]};
  panel.PaintWholeItem(expected.Canvas(), whole, {0, measure.Offset});
  expected.Flush();
  int32_t differing = 0;
  for (int32_t y = 0; y < expected.Height(); ++y)
    for (int32_t x = 0; x < expected.Width(); ++x)
      differing += (shot.PixelAt(x + 1, y + 1) & 0xFFFFFF) != (expected.PixelAt(x, y) & 0xFFFFFF);
  EXPECT_EQ(differing, 0) << "the window shows the preview as painted unclipped";

  // Independent of the painter: the frame is dark, and the style's name goes on past the
  // width the item could show.
  EXPECT_FALSE(IsWhite(shot.PixelAt(0, size.Height / 2)));
  EXPECT_FALSE(IsWhite(shot.PixelAt(size.Width - 1, size.Height / 2)));
  const int32_t itemPreviewWidth = item.Width() - 8;
  int32_t inkBeyond = 0;
  for (int32_t y = 1; y < size.Height - 1; ++y)
    for (int32_t x = 1 + itemPreviewWidth; x < size.Width - 1 - 20; ++x) inkBeyond += IsInk(shot.PixelAt(x, y));
  EXPECT_GT(inkBeyond, 20) << "nothing past the item's own width";

  // The window has the keyboard: Esc closes it.
  Input.Key(XKey::Escape);
  EXPECT_TRUE(test::HandleEventsUntil([] { return FullListPreviewWindow() == nullptr; })) << "Esc did not reach the window";
}

// In the List dialog, an outline list shows fewer than its nine levels in the preview pane:
// the pane offers the whole list through the same button, over the modal dialog, and Esc
// closes the window but not the dialog.
TEST_F(ListFullPreviewOnDisplayTest, TheListDialogsPaneOffersTheWholeOutline) {
  PlaceCaret(0);
  TRun run;
  TSize previewSize{}, paneSize{};
  bool dialogStayed = false;
  RunDialog(
      run, "ListForm", [&] { Input.Keys({{'o', test::XModifier::Alt}, {'m'}}); },
      [&] {
        Input.ClickTab("TabCtrl1", 2);
        test::SettleEvents();
        const TRect pane = test::ModalChildBounds("PreviewPntBx");
        const TRect dialog = test::ModalDialogScreenBounds();
        paneSize = {pane.Width(), pane.Height()};
        const TPoint over{dialog.Left + pane.Left + pane.Width() / 2, dialog.Top + pane.Top + pane.Height() / 2};
        Input.MoveTo(over);
        Input.MoveTo({over.X + 1, over.Y + 2});
        if (!ButtonShows()) return;
        Input.Click(test::CentreOfRect(platform::ClientScreenRect(*FullListPreviewButton())));
        if (!test::HandleEventsUntil([] { return FullListPreviewWindow() != nullptr; })) return;
        test::WaitExposed(*FullListPreviewWindow());
        previewSize = FullListPreviewWindow()->ClientSize();
        Input.Key(XKey::Escape);
        test::HandleEventsUntil([] { return FullListPreviewWindow() == nullptr; });
        dialogStayed = test::DialogIsUp("ListForm");
      },
      [&] { Input.ClickChild(platform::kCancelButton); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_GT(paneSize.Height, 0);
  EXPECT_GT(previewSize.Height, paneSize.Height) << "no whole outline opened from the pane";
  EXPECT_GE(previewSize.Width, paneSize.Width + 2);
  EXPECT_EQ(FullListPreviewWindow(), nullptr) << "Esc did not reach the window";
  EXPECT_TRUE(dialogStayed) << "Esc in the window closed the dialog";
}

}  // namespace
}  // namespace qlx
