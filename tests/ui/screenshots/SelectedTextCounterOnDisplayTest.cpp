// The count of the selected text's instances on a real display (Xvfb): selecting "marks" in
// the eight-page fixture (one "marks" a page) makes the status bar grow a context row above
// its panels that reports eight instances, and the row holds text (dark pixels) where the
// bar without it had none.
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/idle/SelectedTextCounter.h"
#include "ui/shell/window/StatusBar.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

int DarkPixelsInRows(const platform::TSurface& shot, int32_t top, int32_t bottom) {
  int dark = 0;
  for (int32_t y = std::max(0, top); y < std::min(shot.Height(), bottom); ++y)
    for (int32_t x = 0; x < shot.Width(); ++x) {
      const uint32_t p = shot.Row(y)[x];
      if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 3 * 100) ++dark;
    }
  return dark;
}

TEST(SelectedTextCounterOnDisplayTest, TheStatusBarReportsTheInstancesAboveItsPanels) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/print_pages.rtf")},
                                      platform::ApplicationMode::Windowed);
  test::SettleEvents();
  TMainForm& form = *GetMainForm();
  ASSERT_TRUE(test::WaitExposed(form));
  test::ResizeFromOutside(form, 900, 500);
  TDoc& doc = *GetActiveDoc();
  TStatusBar& bar = form.StatusBar();
  const int32_t plainHeight = bar.BarHeight();

  int32_t par = 0;
  while (par < doc.ParagraphCount() && doc.Paragraph(par).PlainText().find(u"marks") == String::npos) ++par;
  ASSERT_LT(par, doc.ParagraphCount());
  const int32_t at = static_cast<int32_t>(doc.Paragraph(par).PlainText().find(u"marks"));
  SetSelection(doc, par, at, SelectFlag::NoUiRefresh, at + 5, par);
  const auto shown = [&bar] {
    return SelectedTextCounter().Cursor == SelectedTextCount::Finished && !bar.ContextText().empty();
  };
  test::IdleUntil(shown, "the selected text's count on the status bar");
  ASSERT_EQ(SelectedTextCounter().Instances, 8);
  test::IdleUntil([&] { return bar.BarHeight() > plainHeight; }, "the status bar grown for the count");
  EXPECT_GT(bar.BarHeight(), plainHeight);

  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(bar, shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/selected_text_counter.png");
  EXPECT_EQ(shot.Height(), bar.BarHeight()) << "the bar took its new height in the window";
  EXPECT_GT(DarkPixelsInRows(shot, 2, bar.BarHeight() - plainHeight), 100) << "the context row holds its text";
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
