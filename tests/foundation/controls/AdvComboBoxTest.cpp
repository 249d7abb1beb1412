/*
 * Checks the combo box extension at two levels: first its rules alone, fed with notification
 * codes, keys, sizes and idle checks, then the same rules bound to a combo of a form. Notify
 * decides which notifications are passed on, and a cancelled choice leaves a state behind that
 * later calls use up or clear. The preview follows the highlighted item through the shared idle
 * hook, wrapping the hook it found and putting it back when hidden. That hook and the sound
 * service outlive a test, so lambdas over local variables have to be removed before the test
 * returns.
 */
#include "foundation/controls/AdvComboBox.h"

#include "platform/Application.h"
#include "platform/Surface.h"
#include "tests/support/SurfaceCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace Vk = platform::Vk;
namespace N = ComboNotification;

TEST(AdvComboBoxTest, NotificationsReportOnlyRealChoices) {
  // One call to Notify: the code, whether the list is open at that moment, and the result
  // expected.
  struct Step {
    int32_t Code;
    bool ListOpen;
    bool PassedOn;
  };
  struct Case {
    const char* What;
    std::vector<Step> Steps;
  };
  // Steps of a case run in order on one box. In the second case the cancel swallows a single
  // SelChange: the one after CloseUp returns false, the next true. In the third, DropDown clears
  // the cancel, so the later SelChange passes.
  const Case cases[] = {
      {"arrows in the open list report nothing; choosing and closing reports once",
       {{N::DropDown, true, true}, {N::SelChange, true, false}, {N::SelChange, true, false},
        {N::CloseUp, false, true}, {N::SelChange, false, true}}},
      {"a cancelled choice drops the change it leaves behind",
       {{N::DropDown, true, true}, {N::SelChange, true, false}, {N::SelEndCancel, true, false},
        {N::CloseUp, false, true}, {N::SelChange, false, false}, {N::SelChange, false, true}}},
      {"dropping again forgets a pending cancel",
       {{N::SelEndCancel, false, false}, {N::DropDown, true, true}, {N::CloseUp, false, true},
        {N::SelChange, false, true}}},
      {"other notifications pass", {{3, false, true}, {4, true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A new box for each case, so that a cancel still pending cannot leak into the next one.
    TAdvComboBox box(true);
    int closeUps = 0;
    box.OnCloseUp = [&] { ++closeUps; };
    int expectedCloseUps = 0;
    for (const Step& s : c.Steps) {
      EXPECT_EQ(box.Notify(s.Code, s.ListOpen), s.PassedOn) << s.Code;
      // CloseUp calls the handler after a cancel as well as after a choice, so the codes alone
      // give the expected count.
      expectedCloseUps += s.Code == N::CloseUp ? 1 : 0;
    }
    EXPECT_EQ(closeUps, expectedCloseUps);
  }
}

TEST(AdvComboBoxTest, EscInAnEditableBoxKeepsTheTypedTextAndArrowsOpenTheList) {
  TAdvComboBox editable(true);
  EXPECT_TRUE(editable.AcceptListText());
  editable.Notify(N::SelEndCancel, true);
  EXPECT_FALSE(editable.AcceptListText());  // Esc: the list's text does not replace the typed one
  TAdvComboBox plain(false);
  // The same cancel on a box without editing: there is no typed text to protect, so the list's
  // text is still accepted.
  plain.Notify(N::SelEndCancel, true);
  EXPECT_TRUE(plain.AcceptListText());

  int opened = 0;
  plain.OnOpenList = [&] { ++opened; };
  EXPECT_TRUE(plain.EditKeyDown(Vk::Down, false));  // opens, selection untouched
  EXPECT_FALSE(plain.EditKeyDown(Vk::Down, true));  // in the open list the list moves
  EXPECT_FALSE(plain.EditKeyDown(Vk::Left, false));
  EXPECT_EQ(opened, 1);

  std::vector<int32_t> sounds;
  ControlServices().PlaySoundEvent = [&](int32_t event) { sounds.push_back(event); };
  plain.DropDown();
  // The handler holds a reference to the local vector; left in the shared services it would dangle
  // after the test.
  ControlServices().PlaySoundEvent = nullptr;
  EXPECT_EQ(sounds, std::vector<int32_t>{410});
}

TEST(AdvComboBoxTest, DroppedWidthAndPreviewPlacement) {
  EXPECT_EQ(DroppedWidth(100, 5, 8, 50, 17, 96), 106);
  EXPECT_EQ(DroppedWidth(100, 9, 8, 50, 17, 144), 100 + 9 + 17);
  EXPECT_EQ(DroppedWidth(20, 3, 8, 80, 17, 96), 80);

  const TRect monitor{0, 0, 1000, 800};
  const TSize size{230, 50};
  struct Case {
    const char* What;
    TRect Box;
    TRect Monitor;
    int32_t Left;
  };
  // The preview starts 150 right of the box's left edge unless it would pass the monitor's edge:
  // 800 + 150 + 230 = 1180 is beyond 1000, so it ends at 800 instead. In the third case 530 is
  // beyond 500 too, but a box in the left half keeps its preview on the right.
  const Case cases[] = {
      {"room on the right", {100, 40, 200, 61}, monitor, 100 + 150},
      {"near the right edge: left of the box", {800, 40, 900, 61}, monitor, 800 - 230},
      {"passes the edge but in the left half", {150, 40, 250, 61}, {0, 0, 500, 800}, 150 + 150},
      {"second monitor: its own half", {1100, 40, 1200, 61}, {1000, 0, 2000, 800}, 1100 + 150},
      {"second monitor, right edge", {1800, 40, 1900, 61}, {1000, 0, 2000, 800}, 1800 - 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const TRect r = ComboPreviewBounds(c.Box, 150, size, c.Monitor);
    EXPECT_EQ(r, (TRect{c.Left, 61, c.Left + 230, 111}));
  }
}

TEST(AdvComboBoxTest, PreviewPaintsTheHighlightedItemFromTheIdleChain) {
  std::vector<int32_t> painted;
  // The painted mark grows with the index, so the pixels tell which item was drawn: index 4 gives
  // a mark from 5 to 14.
  TComboBoxHint hint(
      [&](platform::TCanvas& canvas, const TRect& area, int32_t index) {
        painted.push_back(index);
        canvas.FillRect({area.Left + 5, area.Top + 5, area.Left + 10 + index, area.Top + 10}, 0x0000FF);
      },
      {200, 30});
  int previousRuns = 0;
  // Installed before ShowPreview, because the preview chains to whatever hook is present when it
  // is shown.
  platform::SetIdleHook([&] { ++previousRuns; });
  int32_t selection = 2;
  hint.ShowPreview({100, 40, 200, 61}, 150, {0, 0, 1000, 800}, [&] { return selection; });
  EXPECT_EQ(hint.Bounds().Left, 250);
  // An idle pass notes the highlighted item and runs the hook it found.
  platform::IdleHook()();
  EXPECT_EQ(hint.HotIndex(), 2);
  EXPECT_EQ(previousRuns, 1);
  EXPECT_FALSE(hint.IdleCheck(2));  // unchanged: no repaint
  selection = 4;
  EXPECT_TRUE(hint.IdleCheck(4));
  hint.Update();
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back(), 4);
  // The search area leaves out the outermost pixel on each side, and the background is sampled at
  // (20, 20), below the mark.
  EXPECT_EQ(test::InkBox(hint.Backing(), {1, 1, 199, 29}, hint.Backing().PixelAt(20, 20)), (TRect{5, 5, 14, 10}));
  hint.HidePreview();
  EXPECT_FALSE(hint.IsVisible());
  platform::IdleHook()();
  EXPECT_EQ(previousRuns, 2);  // the previous hook is back on its own
  platform::SetIdleHook(nullptr);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

TEST(AdvComboBoxTest, RulesOnAFormComboPlayTheSoundWidenTheListAndShowThePreview) {
  platform::TFormSpec spec;
  spec.Name = "FontFrm";
  spec.Controls = {
      {.Name = "FontCmb", .Kind = platform::TControlKind::ComboBox, .Items = {"Arial", "Courier", "Times"},
       .ArrowsOpenList = true},
      {.Name = "StyleCmb", .Kind = platform::TControlKind::ComboBox, .Items = {"Normal", "Heading"}},
  };
  platform::TForm form(spec);
  std::vector<std::string> dropped;
  // Set before the extension attaches, so the test shows that attaching keeps an existing handler.
  form.OnDropDown = [&](const std::string& name) { dropped.push_back(name); };
  TFormAdvComboBox font(form, "FontCmb", false);
  std::vector<int32_t> previewed;
  font.SetPreview([&](platform::TCanvas&, const TRect&, int32_t index) { previewed.push_back(index); }, {230, 50});
  // Replaces the measured width; the preview's left edge is later expected exactly 500 from the
  // box's.
  font.DroppedWidthFor = [] { return 500; };
  std::vector<int32_t> sounds;
  ControlServices().PlaySoundEvent = [&](int32_t event) { sounds.push_back(event); };
  form.Open();
  form.SetValue("FontCmb", 2);

  form.ShowDropDown("FontCmb", true);
  EXPECT_EQ(sounds, std::vector<int32_t>{410});
  EXPECT_EQ(dropped, std::vector<std::string>{"FontCmb"});  // the form's own handler still runs
  ASSERT_NE(font.Preview(), nullptr);
  EXPECT_TRUE(font.Preview()->IsVisible());
  // Below the box as it lies on the desktop (inside the frame, under the title bar).
  const TRect box = form.ControlScreenBounds("FontCmb");
  EXPECT_EQ(font.Preview()->Bounds().Top, box.Bottom);
  EXPECT_EQ(font.Preview()->Bounds().Left, box.Left + 500);
  platform::IdleHook()();
  EXPECT_EQ(font.Preview()->HotIndex(), 2);  // the item highlighted in the open list
  form.ShowDropDown("FontCmb", false);
  EXPECT_FALSE(font.Preview()->IsVisible());
  // No hook was set before the list opened, so closing it must leave none.
  EXPECT_FALSE(platform::IdleHook());
  // The other box of the form is left to the toolkit.
  form.ShowDropDown("StyleCmb", true);
  form.ShowDropDown("StyleCmb", false);
  EXPECT_EQ(sounds.size(), 1u);
  ControlServices().PlaySoundEvent = nullptr;
}

TEST(AdvComboBoxTest, ABoxThatGoesBeforeItsFormLeavesItsHandlersWorking) {
  platform::TFormSpec spec;
  spec.Name = "FontFrm";
  spec.Controls = {{.Name = "FontCmb", .Kind = platform::TControlKind::ComboBox, .Items = {"Arial", "Times"}}};
  platform::TForm form(spec);
  std::vector<std::string> dropped;
  form.OnDropDown = [&](const std::string& name) { dropped.push_back(name); };
  // Held by pointer so that it can be destroyed while the form and its handlers live on.
  auto font = std::make_unique<TFormAdvComboBox>(form, "FontCmb", false);
  font->SetPreview([](platform::TCanvas&, const TRect&, int32_t) {}, {100, 40});
  form.Open();
  font.reset();
  form.ShowDropDown("FontCmb", true);  // reached freed memory while the box's part stayed chained
  form.ShowDropDown("FontCmb", false);
  // One entry for opening and none for closing: the form's handler is neither lost nor called
  // twice.
  EXPECT_EQ(dropped, std::vector<std::string>{"FontCmb"});
}

}  // namespace
}  // namespace qlx
