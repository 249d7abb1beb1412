/*
 * Checks how a scroll bar turns scroll codes into a new position, keeps that position between Min
 * and Max, and tells its owner of changes. The table cases set range and step sizes first, then a
 * start position, then send one scroll code. The last test wires the bar's callbacks to a form's
 * control, so page and position flow from bar to form.
 */
#include "foundation/controls/PageScrollBar.h"

#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <climits>

namespace qlx {
namespace {

TEST(PageScrollBar, ScrollCodesAsTable) {
  struct Case { TScrollCode Code; int32_t Track; int32_t Expected; };
  const Case cases[] = {
      {TScrollCode::LineUp, 0, 48},        {TScrollCode::LineDown, 0, 52},
      {TScrollCode::PageUp, 0, 30},        {TScrollCode::PageDown, 0, 70},
      {TScrollCode::ThumbTrack, 99999, 99999},  // beyond a 16-bit position
      {TScrollCode::ThumbPosition, 7, 7},  {TScrollCode::ThumbTrack, -50, -10},
      {TScrollCode::Top, 0, -10},          {TScrollCode::Bottom, 0, 200000},
      {TScrollCode::EndScroll, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Code));
    TScrollBar95 bar;
    bar.Min = -10;
    bar.Max = 200000;
    bar.SmallChange = 2;
    bar.LargeChange = 20;
    // From 50, a line step of 2 gives 48 or 52 and a page step of 20 gives 30 or 70; a tracked -50
    // stops at Min, -10.
    bar.SetPosition(50);
    bar.Scroll(c.Code, c.Track);
    EXPECT_EQ(bar.Position(), c.Expected);
  }
}

TEST(PageScrollBar, ClampsWithoutWrappingAndReportsPage) {
  TScrollBar95 bar;
  bar.Min = INT32_MIN;
  bar.Max = INT32_MAX;
  bar.LargeChange = INT32_MAX;
  // One below the top, a page of INT32_MAX would overflow a 32-bit sum, so the step has to
  // saturate at the bound instead of wrapping to a negative position.
  bar.SetPosition(INT32_MAX - 1);
  bar.Scroll(TScrollCode::PageDown);
  EXPECT_EQ(bar.Position(), INT32_MAX);
  bar.SetPosition(INT32_MIN + 1);
  bar.Scroll(TScrollCode::PageUp);
  EXPECT_EQ(bar.Position(), INT32_MIN);

  int changes = 0;
  TScrollBar95 small;
  small.OnChange = [&] { ++changes; };
  small.Scroll(TScrollCode::LineUp);  // already at Min: no change
  small.Scroll(TScrollCode::LineDown);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(small.PageSize(), 18);
  int32_t page = 0;
  small.OnPageSize = [&](int32_t n) { page = n; };
  small.SetPageSize(40);
  EXPECT_EQ(page, 40);
  EXPECT_EQ(small.PageSize(), 40);
}

TEST(PageScrollBar, FormScrollBarTakesPageAndPosition) {
  platform::TFormSpec spec;
  spec.Name = "ZoomDlg";
  spec.Controls = {{"ZoomBar", platform::TControlKind::ScrollBar}};
  spec.Controls[0].Max = 500;
  platform::TForm form(spec);
  TScrollBar95 bar;
  bar.Max = 500;
  // Both callbacks must be attached before SetPageSize and Scroll, because the form learns the
  // values only through them.
  bar.OnPageSize = [&](int32_t page) { form.SetScrollPage("ZoomBar", page); };
  bar.OnChange = [&] { form.SetValue("ZoomBar", bar.Position()); };
  bar.SetPageSize(60);
  bar.Scroll(TScrollCode::ThumbTrack, 420);
  EXPECT_EQ(form.ScrollPage("ZoomBar"), 60);
  EXPECT_EQ(form.Value("ZoomBar"), 420);
  EXPECT_EQ(form.ScrollPage("NoSuchBar"), 0);
}

}  // namespace
}  // namespace qlx
