// The full preview of a cut-off item: where its window stands on the work area (figures
// worked by hand), and, through the real idle pass, the toolbar's style box offering the
// whole name of a style it cuts off, the button's click opening the whole name, and nothing
// for a name that fits.
#include "ui/shell/window/FullListPreview.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "platform/Application.h"
#include "platform/Pointer.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(FullListPreviewPlacementTest, TheWindowFramesTheItemAndStaysOnTheWorkArea) {
  const TRect area{0, 0, 1000, 800};
  const struct {
    const char* Name;
    TPoint Origin;
    TFullListPreviewItem Item;
    TRect Expected;
  } cases[] = {
      // One pixel of frame all round: 300 + 2 by 20 + 2 from (100 - 1, 50 - 1).
      {"inside the area", {100, 50}, {0, {0, 0, 300, 20}, 0, 0}, {99, 49, 401, 71}},
      // The vertical offset lifts the window: 50 - 4 - 1.
      {"a vertical offset", {100, 50}, {0, {0, 0, 300, 20}, 4, 0}, {99, 45, 401, 67}},
      // 900 - 1 + 302 passes 1000: it ends at 1000.
      {"past the right edge", {900, 50}, {0, {0, 0, 300, 20}, 0, 0}, {698, 49, 1000, 71}},
      {"past the left edge", {-40, 50}, {0, {0, 0, 300, 20}, 0, 0}, {0, 49, 302, 71}},
      // 790 - 1 + 22 passes 800: it ends at 800.
      {"past the bottom", {100, 790}, {0, {0, 0, 300, 20}, 0, 0}, {99, 778, 401, 800}},
      {"above the top", {100, -10}, {0, {0, 0, 300, 20}, 0, 0}, {99, 0, 401, 22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PlaceFullListPreview(c.Origin, c.Item, area), c.Expected);
  }
}

class FullListPreviewTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    platform::ProcessPendingEvents();
    TDocDispatcher& documents = *GetDocDispatcher();
    ASSERT_TRUE(documents.NewDocument({}, 0, 0));
    platform::ProcessPendingEvents();
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }
  // Names the style of the caret's paragraph and lets the toolbar show it.
  void NameCurrentStyle(StringView name) {
    TDoc& doc = *GetDocDispatcher()->ActiveDoc();
    for (int32_t i = 0; TStyle* style = doc.Styles.At(i); ++i) style->DisplayName = String(name);
    UpdateUI();
    platform::ProcessPendingEvents();
  }
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(FullListPreviewTest, TheStyleBoxOffersTheWholeNameOnlyWhenItCutsItOff) {
  size_t item = 0;
  TCommandBar* bar = GetMainForm()->Band().FindCommand(209050, &item);
  ASSERT_NE(bar, nullptr) << "the style box is on a shown toolbar";
  const TRect bounds = bar->Items()[item].Bounds;
  const TPoint overBox = bar->ClientToScreen({bounds.Left + 5, (bounds.Top + bounds.Bottom) / 2});
  const struct {
    const char* Name;
    const char16_t* StyleName;
    bool Offered;
  } cases[] = {
      {"a short name fits", u"Body", false},
      {"a long name is cut off", u"Body Text With A Name Far Longer Than The Style Box Can Show", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NameCurrentStyle(c.StyleName);
    platform::MovePointerTo(overBox);
    platform::ProcessPendingEvents();
    RunIdlePass();
    platform::TWindow* button = FullListPreviewButton();
    EXPECT_EQ(button && button->IsVisible(), c.Offered);
    if (!c.Offered) continue;
    // Beside the box, and kept while the pointer moves onto it.
    const TRect box = platform::ClientScreenRect(*button);
    EXPECT_GE(box.Left, bar->ClientToScreen({bounds.Right, 0}).X);
    platform::MovePointerTo({box.Left + 2, box.Top + 2});
    platform::ProcessPendingEvents();
    RunIdlePass();
    EXPECT_TRUE(button->IsVisible());
    ShowFullListPreview();
    platform::TWindow* preview = FullListPreviewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(button->IsVisible());
    EXPECT_GT(preview->Bounds().Width(), bounds.Right - bounds.Left) << "wider than the box that cut it off";
    CloseFullListPreview();
  }
  // The pointer leaves the toolbar: the button goes.
  platform::MovePointerTo({-5000, -5000});
  RunIdlePass();
  EXPECT_FALSE(FullListPreviewButton()->IsVisible());
}

}  // namespace
}  // namespace qlx
