/*
 * Checks a text box whose String carries inline control characters for links, rules, glyphs and
 * colour swatches. LayoutText turns the text into lines and links, and hit testing, scrolling,
 * mouse handling and painting then work from that result, so each test lays out before it uses
 * them. The tests measure text with their own TRichTextFonts on the default font, which lets them
 * compute the pixel where a caption starts. Changes and clicks come back through the callbacks
 * that a test sets on the box.
 */
#include "foundation/controls/HyperBox.h"

#include "platform/Surface.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include "tests/support/SurfaceCheck.h"

namespace qlx {
namespace {

// Cuts a laid-out line back out of the source text. Widths holds one entry for each UTF-16 unit of
// the line, markup included, so its size is also the line's length. The index must be below
// Lines().size().
String Line(const THyperBox& box, size_t index) {
  const THyperBoxLine& line = box.Lines()[index];
  return box.Text.substr(line.Start, line.Widths.size());
}

int32_t Sum(const std::vector<int32_t>& widths) {
  int32_t sum = 0;
  for (const int32_t w : widths) sum += w;
  return sum;
}

TEST(HyperBox, LinkMarkupGivesIdentifiersHintAndCaption) {
  THyperBox box;
  // The literals are split because a hex escape takes every hex digit that follows it: in one
  // piece, the 12 would be read as part of the \x02 escape.
  box.Text = String(u"\x01\x02" u"12:3\x03\x04" u"word\x04" u"Caption\x01");
  box.LayoutText(400);
  ASSERT_EQ(box.Links().size(), 1u);
  const THyperBoxHLink& link = box.Links()[0];
  EXPECT_FALSE(link.Inactive);
  EXPECT_EQ(link.Id, 12);
  EXPECT_EQ(link.SubId, 3);
  EXPECT_EQ(link.Hint, "word");
  EXPECT_EQ(link.StartPos, 0u);
  // The link's range includes its markers: StartPos is the opening \x01 at 0 and EndPos the
  // closing one at 20, in a text of 21 units.
  EXPECT_EQ(link.EndPos, box.Text.size() - 1);
  ASSERT_EQ(box.Lines().size(), 1u);
  TRichTextFonts fonts(DefaultRichTextFont());
  EXPECT_EQ(Sum(box.Lines()[0].Widths), fonts.TextWidth(u"Caption", {})) << "only the caption takes width";

  EXPECT_EQ(FormatHyperBoxLink(7, 2, u"Go"), String(u"\x01\x02" u"7:2\x03" u"Go\x01"));
  EXPECT_EQ(FormatHyperBoxLinkId(7, u"Go"), String(u"\x01\x02" u"7\x03" u"Go\x01"));
}

TEST(HyperBox, LinesBreakAtRulesLineBreaksAndSpaces) {
  struct TCase {
    String Text;
    int32_t Width;
    std::vector<String> Lines;
  };
  TRichTextFonts fonts(DefaultRichTextFont());
  // Wide enough for "alpha " with its trailing space but not for "beta" after it, so the break has
  // to fall at the space.
  const int32_t narrow = fonts.TextWidth(u"alpha ", {}) + 16 + 2;
  // A rule mark \x11 forms a line of its own, while \r stays at the end of the line it closes.
  // Markup that takes no width remains part of its line's text.
  const std::vector<TCase> cases = {
      {u"one\x11two", 400, {u"one", u"\x11", u"two"}},
      {u"\x11two", 400, {u"\x11", u"two"}},
      {u"one\rtwo", 400, {u"one\r", u"two"}},
      {u"alpha beta", narrow, {u"alpha ", u"beta"}},
      {u"alpha\xA0" u"beta", narrow, {u"alpha\xA0" u"b", u"eta"}},
      {u"\x0E" u"255\x0E" u"red \x0E\x0E" u"plain", 400, {u"\x0E" u"255\x0E" u"red \x0E\x0E" u"plain"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    THyperBox box;
    box.Text = c.Text;
    box.LayoutText(c.Width);
    std::vector<String> lines;
    for (size_t i = 0; i < box.Lines().size(); ++i) lines.push_back(Line(box, i));
    if (c.Text.find(u'\xA0') != String::npos) {
      // A no-break space gives no break opportunity: the word is cut where it overflows.
      ASSERT_GE(lines.size(), 2u);
      // Only the first six units are compared, because how many letters still fit after them
      // depends on the font's widths.
      EXPECT_EQ(lines[0].substr(0, 6), String(u"alpha\xA0"));
    } else {
      EXPECT_EQ(lines, c.Lines);
    }
  }
}

TEST(HyperBox, HostileMarkupStillLaysOut) {
  const std::vector<String> texts = {
      String(u"\x02" u"123"), String(u"\x01\x02" u"99999999999999999999:\x03"), String(u"\x0E" u"42"),
      String(u"\x12"), String(u"\x13" u"4294967296999\x13"), String(u"\x04\x04\x04"),
      String(u"\x01\x05\x01"), String(u"\xD800\xDC00\xD800")};
  for (const String& text : texts) {
    SCOPED_TRACE(platform::Utf16ToUtf8(text));
    THyperBox box;
    box.Text = text;
    box.LayoutText(1);  // narrower than anything
    // Each line must start where the last one ended and the final end must equal the text's size,
    // so no unit is lost or laid out twice, even when markup is cut short or its number is too
    // large.
    size_t covered = 0;
    for (const THyperBoxLine& line : box.Lines()) {
      EXPECT_EQ(line.Start, covered);
      EXPECT_FALSE(line.Widths.empty()) << "every line takes at least one item";
      covered = line.End();
    }
    EXPECT_EQ(covered, text.size());
    platform::TSurface surface(40, 40);
    // Painting and hit testing have no expected result here; they only have to get through such
    // text.
    box.Paint(surface.Canvas(), {0, 0}, 40);
    box.LinkAtPoint(10, 10);
  }
}

TEST(HyperBox, ScrollingFollowsVisibleLines) {
  THyperBox box;
  box.Text = u"one\rtwo\rthree";
  box.TopLine = 7;
  box.LayoutText(300);
  EXPECT_FALSE(box.ScrollBarVisible());
  EXPECT_EQ(box.TopLine, 7) << "a box that never scrolls keeps its top line";

  box.VisibleLines = 1;
  box.LayoutText(300);
  EXPECT_TRUE(box.ScrollBarVisible());
  // Three lines with one visible leave 2 as the last top line, so the 7 set earlier is pulled
  // back.
  EXPECT_EQ(box.TopLine, 2);

  box.VisibleLines = 10;
  box.LayoutText(300);
  EXPECT_FALSE(box.ScrollBarVisible());
  EXPECT_EQ(box.TopLine, 0);
}

TEST(HyperBox, ScrollBarAndDragAutoScrollStayInRange) {
  THyperBox box;
  box.Text = u"1\r2\r3\r4\r5\r6";
  box.VisibleLines = 2;
  box.LayoutText(300);
  const int32_t lineHeight = box.GetLineHeight();
  // Six lines with two visible give a top line from 0 to 4; ScrollBarChanged clamps to that range
  // and returns the line it settled on.
  EXPECT_EQ(box.ScrollBarChanged(99), 4);
  EXPECT_EQ(box.TopLine, 4);
  EXPECT_EQ(box.ScrollBarChanged(-3), 0);

  const int32_t height = 2 * lineHeight;
  EXPECT_FALSE(box.AutoScroll(-5, height)) << "already at the top";
  // The distance outside the box sets the speed: one pixel below still moves one line, three line
  // heights move three (1 to 4), and two line heights above the top move back two (4 to 2). The
  // result tells whether the top line moved.
  EXPECT_TRUE(box.AutoScroll(height + 1, height));
  EXPECT_EQ(box.TopLine, 1) << "at least one line per tick";
  EXPECT_TRUE(box.AutoScroll(height + 3 * lineHeight, height));
  EXPECT_EQ(box.TopLine, 4) << "three lines away, clamped at the end";
  EXPECT_FALSE(box.AutoScroll(height + 1, height));
  EXPECT_TRUE(box.AutoScroll(-2 * lineHeight, height));
  EXPECT_EQ(box.TopLine, 2);
  EXPECT_FALSE(box.AutoScroll(lineHeight, height)) << "inside the box nothing scrolls";
}

class HyperBoxLinks : public testing::Test {
 protected:
  void SetUp() override {
    // Link 5 is written between \x01 marks and is active; link 6 uses \x05 marks, which make it
    // inactive.
    Box.Text = u"Go to " + FormatHyperBoxLinkId(5, u"Chapter") + u" now " +
               String(u"\x05\x02" u"6\x03" u"Plain\x05");
    Box.LayoutText(400);
    Box.OnLinkClick = [this](const THyperBoxHLink& link, TPoint, bool doubleClick) {
      Clicks.push_back({link.Id, doubleClick});
    };
    const int32_t lineHeight = Box.GetLineHeight();
    Y = 2 + Box.TopMargin + lineHeight / 2;
    // The 2 and 8 are the frame and the left margin before the text. The last 3 pixels put the
    // point inside the caption's first letter instead of on its edge. Only visible text is
    // measured, since markup has no width.
    ChapterX = 2 + 8 + Fonts.TextWidth(u"Go to ", {}) + 3;
    PlainX = 2 + 8 + Fonts.TextWidth(u"Go to Chapter now ", {}) + 3;
  }

  TRichTextFonts Fonts{DefaultRichTextFont()};
  THyperBox Box;
  std::vector<std::pair<int32_t, bool>> Clicks;
  int32_t Y = 0;
  int32_t ChapterX = 0;
  int32_t PlainX = 0;
};

TEST_F(HyperBoxLinks, HitTestingFindsTheLinkUnderThePoint) {
  const THyperBoxHLink* link = Box.LinkAtPoint(ChapterX, Y);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Id, 5);
  // x = 12 falls on the plain "Go to " that starts at 10, and other tests use it as the point off
  // every link.
  EXPECT_EQ(Box.LinkAtPoint(12, Y), nullptr);
  EXPECT_EQ(Box.LinkAtPoint(ChapterX, Y + 3 * Box.GetLineHeight()), nullptr);
  Box.HorizontalOffset = 30;
  // An offset of 30 moves the hit area 30 pixels to the right. The same pointer comes back because
  // no new layout has rebuilt the links.
  EXPECT_EQ(Box.LinkAtPoint(ChapterX + 30, Y), link);
}

TEST_F(HyperBoxLinks, ClicksReportActiveLinksAndDoubleClicksAll) {
  Box.MouseMove({ChapterX, Y});
  Box.MouseDown({ChapterX, Y});
  Box.MouseUp({ChapterX, Y});
  Box.MouseDown({PlainX, Y});
  Box.MouseUp({PlainX, Y});
  Box.DoubleClick({PlainX, Y});
  // The inactive link ignores the single click but reports the double click.
  EXPECT_EQ(Clicks, (std::vector<std::pair<int32_t, bool>>{{5, false}, {6, true}}));

  // Pressed on the link, released elsewhere: no click.
  Clicks.clear();
  Box.MouseDown({ChapterX, Y});
  Box.MouseUp({12, Y});
  EXPECT_TRUE(Clicks.empty());
}

// The owner follows the link under the pointer (a hover preview starts and ends with it). A
// new layout drops the hot link; whatever the pointer does next, leaving the box or moving
// off the link within it, the owner hears that no link is hot any more.
TEST_F(HyperBoxLinks, TheOwnerHearsTheHotLinkGoAfterANewLayout) {
  struct TNextStep {
    const char* What;
    bool Leaves;
    bool OffTheLinkInside;
  };
  const TNextStep steps[] = {{"the pointer leaves the box", true, false}, {"the pointer moves off the link", false, true}};
  for (const TNextStep& step : steps) {
    SCOPED_TRACE(step.What);
    std::vector<int32_t> heard;  // the hot link's id at each change, -1 for none
    // The handler refers to this pass's own list, so it is set again before the pass sends any
    // event.
    Box.OnHotLinkChange = [&] { heard.push_back(Box.HotLink() ? Box.HotLink()->Id : -1); };
    Box.MouseMove({ChapterX, Y});
    Box.LayoutText(400);
    if (step.Leaves) Box.MouseLeave();
    if (step.OffTheLinkInside) Box.MouseMove({12, Y});
    // Exactly one -1 must follow the 5: the loss of the link is reported once, not by both the
    // layout and the pointer.
    EXPECT_EQ(heard, (std::vector<int32_t>{5, -1}));
    EXPECT_EQ(Box.HotLink(), nullptr);
  }
}

TEST_F(HyperBoxLinks, HintsComeFromTheOwnerForActiveLinksOnly) {
  EXPECT_EQ(Box.HintAt({ChapterX, Y}), "") << "no hint by default";
  Box.OnLinkHint = [](const THyperBoxHLink& link, std::string& text) {
    text = "link " + std::to_string(link.Id);
    return true;
  };
  EXPECT_EQ(Box.HintAt({ChapterX, Y}), "link 5");
  EXPECT_EQ(Box.HintAt({PlainX, Y}), "") << "an inactive link shows no hint";
  EXPECT_EQ(Box.HintAt({12, Y}), "");
}

TEST_F(HyperBoxLinks, LinksPaintInTheLinkColoursAndGlyphsGoThroughTheHook) {
  platform::TSurface surface(420, 40);
  // The counts compare exact colours, and smoothed glyph edges would blend the link colour with
  // the background.
  surface.Canvas().SetTextAntialias(platform::TTextAntialias::Off);
  auto count = [&](TColor color) {
    surface.Flush();
    int n = 0;
    for (int32_t y = 0; y < surface.Height(); ++y)
      for (int32_t x = 0; x < surface.Width(); ++x) n += surface.PixelAt(x, y) == platform::ColorToPixel(color);
    return n;
  };
  Box.Paint(surface.Canvas(), {0, 0}, 40);
  EXPECT_GT(count(Box.LinkColor), 10);
  EXPECT_EQ(count(Box.HotLinkColor), 0);
  EXPECT_EQ(surface.PixelAt(0, 0), platform::ColorToPixel(0x808080)) << "the sunken frame";

  Box.MouseMove({ChapterX, Y});
  Box.Paint(surface.Canvas(), {0, 0}, 40);
  EXPECT_GT(count(Box.HotLinkColor), 10);
  EXPECT_EQ(count(Box.LinkColor), 0) << "the inactive link is plain text";

  THyperBox glyphs;
  std::vector<std::pair<int32_t, TRect>> drawn;
  glyphs.DrawGlyph = [&](platform::TCanvas&, int32_t glyph, const TRect& place, bool) {
    drawn.push_back({glyph, place});
  };
  // The \x12 pair names glyph 3, which goes to the hook, while the \x13 pair paints a swatch of
  // colour 255, that is 0x0000FF, without calling it. One recorded call is therefore expected.
  glyphs.Text = String(u"\x12" u"3\x12" u"A\x13" u"255\x13");
  glyphs.LayoutText(200);
  glyphs.Paint(surface.Canvas(), {0, 0}, 40);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].first, 3);
  EXPECT_EQ(drawn[0].second.Width(), 16);
  EXPECT_EQ(drawn[0].second.Left, 2 + 8);
  EXPECT_GT(count(0x0000FF), 20) << "the red swatch";
}

}  // namespace
}  // namespace qlx
