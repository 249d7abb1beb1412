/*
 * Exercises a pop-up that browses a list of strings, first as a bare list driven by direct calls,
 * then inside the form that ShowStringListBrowser creates. Size and place are fixed at
 * construction from the strings, the asked point, the monitor and the main window; mouse, wheel,
 * keys and typed characters then move a top index and a current index that must stay in step. A
 * pick is reported through OnPick. The last position is kept in a shared record, which the fixture
 * clears so that one test cannot change where the next one's list opens.
 */
#include "foundation/controls/BrowseStrList.h"

#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/SurfaceCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

namespace Vk = platform::Vk;
using platform::ColorToPixel;

const TRect kMonitor{0, 0, 1000, 800};  // three quarters: 600 pixels
// 800 by 600 and away from the origin, so that centring on it differs from centring on the
// monitor.
const TRect kMainWindow{100, 100, 900, 700};

// Texts are the stem and a number from 0; two calls with the same arguments give equal lists,
// which the reopening test relies on.
std::vector<String> Strings(int32_t count, const char* stem = "Item ") {
  std::vector<String> out;
  for (int32_t i = 0; i < count; ++i) out.push_back(platform::Utf8ToUtf16(stem + std::to_string(i)));
  return out;
}

struct BrowseFixture : ::testing::Test {
  BrowseFixture() {
    // A position remembered by an earlier test would otherwise be restored for a list with the
    // same strings.
    LastStringListBrowse() = {};
    ControlServices().Beep = [this] { ++Beeps; };
  }
  // The handler captures this fixture, so it must not remain in the shared services after it.
  ~BrowseFixture() override { ControlServices().Beep = nullptr; }
  int Beeps = 0;
};

TEST_F(BrowseFixture, ShortListsOpenWithoutBarsAndStayOnTheMonitor) {
  TBrowseStrList list(Strings(5), {10, 20}, kMonitor, kMainWindow);
  const int32_t rh = list.RowHeight();
  EXPECT_FALSE(list.Scrolling());
  EXPECT_EQ(list.VisibleRows(), 5);
  // The 6 pixels are a frame of 3 above and 3 below the rows.
  EXPECT_EQ(list.Bounds().Height(), 5 * rh + 6);
  EXPECT_EQ(list.TextArea(), (TRect{3, 3, list.Bounds().Width() - 3, 3 + 5 * rh}));
  EXPECT_EQ(list.Bounds().Left, 10);

  struct Case {
    TPoint At;
    TPoint Expected;  // with the pop-up's width w and height h subtracted where noted
    bool FromRight, FromBottom;
  };
  const int32_t w = list.Bounds().Width();
  const int32_t h = list.Bounds().Height();
  // The same five strings give the same w and h, so these can be measured once. A negative point
  // is moved to 0; at x = 990 the pop-up would pass 1000, so its left becomes 1000 - w; at y = 790
  // it ends at the point, with its top at 790 - h. The centring value replaces both coordinates,
  // so the y of 0 beside it has no effect.
  const Case cases[] = {
      {{-50, -9}, {0, 0}, false, false},
      {{990, 100}, {1000, 100}, true, false},       // moved left to end at the monitor's edge
      {{10, 790}, {10, 790}, false, true},          // opens above the point
      {{kCentreOnMainWindow, 0}, {100 + (800 - w) / 2, 100 + (600 - h) / 2}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.At.X << "," << c.At.Y);
    TBrowseStrList placed(Strings(5), c.At, kMonitor, kMainWindow);
    EXPECT_EQ(placed.Bounds().Left, c.Expected.X - (c.FromRight ? w : 0));
    EXPECT_EQ(placed.Bounds().Top, c.Expected.Y - (c.FromBottom ? h : 0));
  }
}

TEST_F(BrowseFixture, LongListsGetNavigationBars) {
  TBrowseStrList list(Strings(200), {0, 0}, kMonitor, kMainWindow);
  const int32_t rh = list.RowHeight();
  // Whole rows that fit in 600 pixels less the frame. Two of them go to the navigation bars, which
  // leaves rows - 2 for text.
  const int32_t rows = (600 - 6) / rh;
  const int32_t w = list.Bounds().Width() - 40;
  EXPECT_TRUE(list.Scrolling());
  EXPECT_EQ(list.VisibleRows(), rows - 2);
  EXPECT_EQ(list.Bounds().Height(), rows * rh + 6);
  EXPECT_EQ(list.PartRect(BrowsePart::Top), (TRect{3, 3, 3 + rh, 3 + rh}));
  // w was taken as the width less 40, so w + 37 is the width less the 3 pixels of the right frame.
  EXPECT_EQ(list.PartRect(BrowsePart::LineUp).Right, w + 37);
  EXPECT_EQ(list.PartRect(BrowsePart::Bottom).Right, w + 37);
  EXPECT_EQ(list.PartRect(BrowsePart::LineDown).Top, list.Bounds().Height() - rh - 3);
  EXPECT_EQ(list.TextArea().Top, rh + 3);
  EXPECT_EQ(list.TextArea().Height(), (rows - 2) * rh);

  // Steps, each from the previous top.
  struct Step {
    uint8_t Part;
    int32_t Top;
  };
  const int32_t v = list.VisibleRows();
  // A page moves v - 1 lines, keeping one line in view: from 1, PageDown reaches 1 + v - 1 = v,
  // and PageUp returns to 1. The last top is 200 - v, where a full page still shows, and further
  // steps down stay there.
  const Step steps[] = {
      {BrowsePart::LineUp, 0},          {BrowsePart::LineDown, 1},         {BrowsePart::PageDown, v},
      {BrowsePart::PageUp, 1},          {BrowsePart::Bottom, 200 - v},     {BrowsePart::LineDown, 200 - v},
      {BrowsePart::PageDown, 200 - v},  {BrowsePart::Top, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(int(s.Part));
    list.Step(s.Part);
    EXPECT_EQ(list.TopIndex(), s.Top);
  }
  EXPECT_FALSE(list.CanStep(BrowsePart::LineUp));
  EXPECT_TRUE(list.CanStep(BrowsePart::Bottom));
}

TEST_F(BrowseFixture, HeldLinePartRepeatsAndAClickMovesOneLine) {
  TBrowseStrList list(Strings(200), {0, 0}, kMonitor, kMainWindow);
  const TRect down = list.PartRect(BrowsePart::LineDown);
  const TPoint on{down.Left + 2, down.Top + 2};
  list.MouseDown(on);
  // Without a tick in between, the step is made on release.
  list.MouseUp(on);
  EXPECT_EQ(list.TopIndex(), 1);
  list.MouseDown(on);
  // The first tick only serves as a delay; the other five move the top from 1 to 6.
  for (int tick = 0; tick < 6; ++tick) list.RepeatTick(on);
  EXPECT_EQ(list.TopIndex(), 6);  // ticks 2..6 stepped
  list.MouseUp(on);                // already repeated: no extra step
  EXPECT_EQ(list.TopIndex(), 6);
  EXPECT_EQ(list.PressedPart(), BrowsePart::None);
  // Ticks with the pointer off the part do nothing.
  list.MouseDown(on);
  for (int tick = 0; tick < 4; ++tick) list.RepeatTick({0, 0});
  // Released away from the part, so the press is dropped without a step.
  list.MouseUp({0, 0});
  EXPECT_EQ(list.TopIndex(), 6);
  // The wheel: lines per notch, a page with a modifier.
  list.Wheel(-120, 3, false);
  EXPECT_EQ(list.TopIndex(), 9);
  list.Wheel(120, 3, true);
  EXPECT_EQ(list.TopIndex(), std::max(0, 9 - list.VisibleRows() + 1));
}

TEST_F(BrowseFixture, KeysMoveTheCurrentRowAndEnterPicks) {
  TBrowseStrList list(Strings(200), {0, 0}, kMonitor, kMainWindow);
  int32_t picked = -1;
  list.OnPick = [&](int32_t index) { picked = index; };
  const int32_t v = list.VisibleRows();
  struct Step {
    platform::TVirtualKey Key;
    int32_t Current;
  };
  // Next moves from 1 by v - 1 rows to v, and Prior from 199 back to 200 - v. Down at the last row
  // and Up at the first change nothing.
  const Step steps[] = {{Vk::Down, 1}, {Vk::Next, v}, {Vk::End, 199}, {Vk::Down, 199},
                        {Vk::Prior, 200 - v}, {Vk::Home, 0}, {Vk::Up, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Key);
    EXPECT_FALSE(list.KeyDown(s.Key));
    EXPECT_EQ(list.CurrentIndex(), s.Current);
    // Whatever the key, the list must have scrolled far enough to show the current row.
    EXPECT_GE(list.CurrentIndex(), list.TopIndex());
    EXPECT_LT(list.CurrentIndex(), list.TopIndex() + v);
  }
  // True tells the caller that the browsing is over, both for Enter and for Esc.
  EXPECT_TRUE(list.KeyDown(Vk::Return));
  EXPECT_EQ(picked, 0);
  EXPECT_TRUE(list.KeyDown(Vk::Escape));
}

TEST_F(BrowseFixture, TypeAheadFindsPrefixesAndBeepsWhenNoneMatches) {
  TBrowseStrList list({u"apple", u"Banana", u"blueberry", u"cherry"}, {0, 0}, kMonitor, kMainWindow);
  // Matches "Banana" despite its capital; the next letter extends the prefix to "bl", which moves
  // on to "blueberry".
  list.Char(u'b');
  EXPECT_EQ(list.CurrentIndex(), 1);
  list.Char(u'l');
  EXPECT_EQ(list.CurrentIndex(), 2);
  EXPECT_EQ(list.Prefix(), u"bl");
  const TRect caret = list.CaretRect();
  EXPECT_GT(caret.Left, list.TextArea().Left + 17);
  EXPECT_EQ(caret.Height(), list.RowHeight() - 6);
  list.Char(u'x');  // "blx": nothing begins so
  // A failed letter keeps the current row but clears the prefix, so the next letter starts a new
  // search.
  EXPECT_EQ(Beeps, 1);
  EXPECT_EQ(list.CurrentIndex(), 2);
  EXPECT_EQ(list.Prefix(), u"");
  list.Char(u'B');  // case is ignored; the current string already matches: only the caret moves
  EXPECT_EQ(list.CurrentIndex(), 2);
}

TEST_F(BrowseFixture, ReopensWhereItWasLeftWhileTheListIsUnchanged) {
  {
    TBrowseStrList list(Strings(200), {0, 0}, kMonitor, kMainWindow);
    list.Step(BrowsePart::PageDown);
    list.SelectItem(list.TopIndex() + 2);
    list.Remember();
  }
  TBrowseStrList again(Strings(200), {0, 0}, kMonitor, kMainWindow);
  EXPECT_GT(again.TopIndex(), 0);
  EXPECT_EQ(again.CurrentIndex(), again.TopIndex() + 2);
  // The count is the same but the texts differ, so the remembered position does not apply.
  TBrowseStrList changed(Strings(200, "Other "), {0, 0}, kMonitor, kMainWindow);
  EXPECT_EQ(changed.TopIndex(), 0);
  EXPECT_EQ(changed.CurrentIndex(), 0);
}

TEST_F(BrowseFixture, MousePicksTheRowUnderThePointer) {
  TBrowseStrList list(Strings(5), {0, 0}, kMonitor, kMainWindow);
  int32_t picked = -1;
  list.OnPick = [&](int32_t index) { picked = index; };
  // Three rows down and 2 pixels in: inside the row with index 3.
  const int32_t y = list.TextArea().Top + 3 * list.RowHeight() + 2;
  list.MouseMove({20, y});
  EXPECT_EQ(list.CurrentIndex(), 3);
  list.MouseDown({20, y});
  EXPECT_TRUE(list.MouseUp({20, y}));
  EXPECT_EQ(picked, 3);
}

TEST_F(BrowseFixture, PaintsRowsBarsAndDisabledGlyphs) {
  TControlThemeColors theme;
  theme.Selection = 0x0000FF;
  theme.Track = 0xEEEEEE;
  theme.TrackText = 0x000000;
  theme.Disabled = 0x00FF00;
  SetControlTheme(theme);
  TBrowseStrList list(Strings(200), {0, 0}, kMonitor, kMainWindow);
  // Row 0 stays unselected above it, so both the selection and the plain background can be
  // sampled.
  list.SelectItem(1);
  platform::TSurface surface(list.Bounds().Width(), list.Bounds().Height());
  list.Paint(surface.Canvas());
  surface.Flush();
  const TRect row1{list.TextArea().Left, list.TextArea().Top + list.RowHeight(), list.TextArea().Right,
                   list.TextArea().Top + 2 * list.RowHeight()};
  EXPECT_EQ(surface.PixelAt(row1.Left + 2, row1.Top + 1), ColorToPixel(0x0000FF));
  EXPECT_EQ(surface.PixelAt(row1.Left + 2, row1.Top - 2), ColorToPixel(0xEEEEEE));
  // At the top the upper bar cannot step: its glyphs are in the disabled colour; the lower
  // bar's are enabled.
  const TRect up = list.PartRect(BrowsePart::LineUp);
  EXPECT_EQ(surface.PixelAt((up.Left + up.Right) / 2, (up.Top + up.Bottom) / 2), ColorToPixel(0x00FF00));
  const TRect down = list.PartRect(BrowsePart::LineDown);
  EXPECT_EQ(surface.PixelAt((down.Left + down.Right) / 2, (down.Top + down.Bottom) / 2), ColorToPixel(0x000000));
  // The theme is shared, so the defaults are put back for later tests.
  SetControlTheme(TControlThemeColors{});
}

TEST_F(BrowseFixture, AnEmptyListMadeDirectlyPicksNothing) {
  TBrowseStrList list({}, {0, 0}, kMonitor, kMainWindow);
  bool picked = false;
  list.OnPick = [&](int32_t) { picked = true; };
  // Just the frame, with no row inside.
  EXPECT_EQ(list.Bounds().Height(), 6);
  // Enter still closes the pop-up, though there is nothing to pick.
  EXPECT_TRUE(list.KeyDown(Vk::Return));
  list.Char(u'a');
  list.MouseDown({5, 4});
  EXPECT_FALSE(list.MouseUp({5, 4}));
  list.Remember();
  EXPECT_FALSE(picked);
  // -1 stands for no current row.
  EXPECT_EQ(LastStringListBrowse().CurrentIndex, -1);
}

TEST_F(BrowseFixture, EmptyListOpensNothingAndAPickReleasesThePopup) {
  EXPECT_EQ(ShowStringListBrowser({}, {0, 0}, [](int32_t) {}), nullptr);
  EXPECT_FALSE(StringListBrowserOpen());
  int32_t picked = -1;
  auto form = ShowStringListBrowser(Strings(3), {0, 0}, [&](int32_t index) { picked = index; });
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(StringListBrowserOpen());
  // The key goes through the form, which hands it to the list; Down then Enter picks index 1.
  form->OnKeyDown({Vk::Down, Vk::Down, false}, 0, false);
  form->OnKeyDown({Vk::Return, Vk::Return, false}, 0, false);
  EXPECT_EQ(picked, 1);
  EXPECT_TRUE(form->Done());
  EXPECT_FALSE(StringListBrowserOpen());
  EXPECT_EQ(LastStringListBrowse().CurrentIndex, 1);
}

TEST_F(BrowseFixture, APickHandlerMayFreeThePopup) {
  const struct {
    const char* Name;
    bool ByKey;
  } cases[] = {{"Enter", true}, {"a click", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TBrowseStrListForm> form;
    int32_t picked = -1;
    // The handler refers to the variable that receives the form. That works because it runs only
    // on a later key or click, when the assignment has been made.
    form = ShowStringListBrowser(Strings(3), {0, 0}, [&](int32_t index) {
      picked = index;
      // Destroys the form while its own event method is still running, so nothing after the call
      // to the handler may use the form or its list.
      form.reset();  // the owner closes it as soon as it has the answer
    });
    ASSERT_NE(form, nullptr);
    if (c.ByKey) {
      form->OnKeyDown({Vk::Return, Vk::Return, false}, 0, false);
    } else {
      const TRect text = form->Browser().TextArea();
      const TPoint row{text.Left + 5, text.Top + 2};
      form->OnMouseDown(platform::TMouseButton::Left, 0, row);
      // The pick has to come on release: had the press already freed the form, this call would go
      // through a null pointer.
      form->OnMouseUp(platform::TMouseButton::Left, 0, row);
    }
    EXPECT_EQ(picked, 0);
    EXPECT_EQ(form, nullptr);
    EXPECT_FALSE(StringListBrowserOpen());
  }
}

}  // namespace
}  // namespace qlx
