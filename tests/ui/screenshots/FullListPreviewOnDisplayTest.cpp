// The full preview of a style name the toolbar's style box cuts off, on a real display
// (Xvfb): the pointer resting on the box brings the "Full preview" button beside it, and a
// click on the button opens the whole name over the box. Dark text pixels beyond the box's
// right edge show that the window holds more than the box could.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "platform/Pointer.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/window/FullListPreview.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

int DarkPixelsIn(const platform::TSurface& shot, const TRect& r) {
  int dark = 0;
  for (int32_t y = std::max(0, r.Top); y < std::min(shot.Height(), r.Bottom); ++y)
    for (int32_t x = std::max(0, r.Left); x < std::min(shot.Width(), r.Right); ++x) {
      const uint32_t p = shot.Row(y)[x];
      if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 3 * 100) ++dark;
    }
  return dark;
}

TEST(FullListPreviewOnDisplayTest, TheWholeStyleNameOpensOverTheBoxThatCutsItOff) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
  test::SettleEvents();
  TMainForm& form = *GetMainForm();
  ASSERT_TRUE(test::WaitExposed(form));
  test::ResizeFromOutside(form, 900, 500);
  ASSERT_TRUE(GetDocDispatcher()->NewDocument({}, 0, 0));
  TDoc& doc = *GetDocDispatcher()->ActiveDoc();
  for (int32_t i = 0; TStyle* style = doc.Styles.At(i); ++i)
    style->DisplayName = u"Body Text Indented For Quotations From Long Letters";
  UpdateUI();
  test::SettleEvents();

  size_t item = 0;
  TCommandBar* bar = form.Band().FindCommand(209050, &item);
  ASSERT_NE(bar, nullptr);
  const TRect box = bar->Items()[item].Bounds;
  const TPoint overBox = bar->ClientToScreen({box.Left + 8, (box.Top + box.Bottom) / 2});
  platform::MovePointerTo(overBox);
  test::IdleUntil([] { platform::TWindow* shown = FullListPreviewButton(); return shown && shown->IsVisible(); },
                  "the full list button over the cut style name");
  test::WaitForIdle();
  platform::TWindow* button = FullListPreviewButton();
  ASSERT_TRUE(button && button->IsVisible());
  platform::TSurface withButton;
  ASSERT_TRUE(test::CaptureFromScreen(form, withButton));
  test::WriteSurfacePng(withButton, std::string(QLX_SCREENSHOT_OUTPUT) + "/full_list_preview_button.png");

  const TRect buttonRect = platform::ClientScreenRect(*button);
  test::ClickAt(*button, {buttonRect.Width() / 2, buttonRect.Height() / 2});
  test::IdleUntil([] { return FullListPreviewWindow() != nullptr; }, "the full list window the button opens");
  platform::TWindow* preview = FullListPreviewWindow();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(test::WaitExposed(*preview));
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  const TPoint formOrigin = form.ClientToScreen({0, 0});
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/full_list_preview.png");

  // The window starts at the box and its text goes on past the box's right edge.
  const TRect window = platform::ClientScreenRect(*preview);
  const TPoint boxRight = bar->ClientToScreen({box.Right, box.Top});
  EXPECT_LE(std::abs(window.Left - bar->ClientToScreen({box.Left, 0}).X), 1);
  const TRect beyond{boxRight.X - formOrigin.X + 4, window.Top - formOrigin.Y + 3, window.Right - formOrigin.X - 3,
                     window.Bottom - formOrigin.Y - 3};
  EXPECT_GT(DarkPixelsIn(shot, beyond), 20) << "the name goes on past the box";
  CloseFullListPreview();
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
