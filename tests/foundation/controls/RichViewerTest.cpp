/*
 * Checks how a rich text viewer turns caret markup into wrapped, styled lines and paints them. The
 * first tests need no surface: they set a width, then a text, and read the resulting lines back.
 * The fixture tests paint into an off-screen surface and judge the result by the box of changed
 * pixels and by counts of exact colours. The last one feeds the viewer the explanation text of a
 * message box layout, joining the two units.
 */
#include "foundation/controls/RichViewer.h"

#include "foundation/forms/MessageDialogs.h"

#include "platform/Surface.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include "tests/support/SurfaceCheck.h"

namespace qlx {
namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;

std::vector<String> LineTexts(const TRichViewer& viewer) {
  std::vector<String> out;
  for (size_t i = 0; i < viewer.Lines().size(); ++i) out.push_back(viewer.LineText(i));
  return out;
}

TEST(RichViewer, MarkupBecomesLinesAndStyles) {
  struct TCase {
    const char16_t* Text;
    std::vector<String> Lines;
  };
  // A ^p ends a line, so two in a row leave an empty one between. An unknown code such as ^z
  // vanishes together with its letter, and a lone caret at the end is dropped. Text made only of
  // codes still yields one empty line, while an empty string yields none.
  const std::vector<TCase> cases = {
      {u"Hello", {u"Hello"}},
      {u"one^ptwo", {u"one", u"two"}},
      {u"one^p^ptwo", {u"one", u"", u"two"}},
      {u"^bbold^d plain", {u"bold plain"}},
      {u"a^zb", {u"ab"}},
      {u"end^", {u"end"}},
      {u"^R^G^B^C^D^A^i^u", {u""}},
      {u"", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    TRichViewer viewer;
    viewer.SetWidth(1000);
    viewer.SetText(c.Text);
    EXPECT_EQ(LineTexts(viewer), c.Lines);
    // Running end of the lines seen so far. Every Start must equal it, and the final sum must
    // equal the size of Text(); for the empty string the loop is skipped and both are 0.
    size_t covered = 0;
    for (const TMessageLine& line : viewer.Lines()) {
      EXPECT_EQ(line.Start, covered) << "lines follow each other without gaps";
      covered += line.Length;
    }
    EXPECT_EQ(covered, viewer.Text().size());
  }

  TRichViewer viewer;
  viewer.SetWidth(1000);
  // A line's Style is the one in force where the line starts. ^b^R stand at the end of the first
  // line, so that line keeps the default style and the second is bold red; ^d comes before the
  // next ^p, so the third is back to the default.
  viewer.SetText(u"x^b^R^pbold red^d^pplain");
  ASSERT_EQ(viewer.Lines().size(), 3u);
  EXPECT_EQ(viewer.Lines()[0].Style, TRichStyle{});
  EXPECT_TRUE(viewer.Lines()[1].Style.Bold);
  EXPECT_EQ(viewer.Lines()[1].Style.ColorIndex, 5);
  EXPECT_EQ(viewer.Lines()[2].Style, TRichStyle{});
  EXPECT_EQ(viewer.ContentHeight(), 3 * viewer.LineHeight() + 2 * viewer.Margin());
}

TEST(RichViewer, WrapsAtSpacesAndKeepsPunctuationOnItsWord) {
  TRichTextFonts fonts(DefaultRichTextFont());
  TRichViewer viewer;
  // SetWidth takes the whole width including the margin on both sides, so the measured text widths
  // below need this added.
  const int32_t margins = 2 * viewer.Margin();

  // Room for "alpha beta " and a pixel more.
  viewer.SetWidth(fonts.TextWidth(u"alpha beta ", {}) + 1 + margins);
  viewer.SetText(u"alpha beta gamma delta");
  // The space at the break stays on the line it ends, which is why joining the lines gives back
  // the original text exactly.
  const std::vector<String> lines = LineTexts(viewer);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], u"alpha beta ");
  String joined;
  for (const String& line : lines) joined += line;
  EXPECT_EQ(joined, u"alpha beta gamma delta");

  // A comma after a bold word is a run of its own; it never opens a line.
  viewer.SetWidth(fonts.TextWidth(u"word", {true}) + 1 + margins);
  // Only the bold "word" fits, yet the comma and its space are expected on the same line, past the
  // limit; the break falls before "next".
  viewer.SetText(u"^bword^d, next");
  EXPECT_EQ(LineTexts(viewer), (std::vector<String>{u"word, ", u"next"}));

  // A word longer than the line still takes a line of its own.
  viewer.SetWidth(margins + 5);
  viewer.SetText(u"extraordinarily long");
  EXPECT_EQ(LineTexts(viewer), (std::vector<String>{u"extraordinarily ", u"long"}));
}

// Shares one 320 by 80 surface and a viewer of the same width, painting black on white.
class RichViewerPaint : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Surface.Allocate(320, 80));
    // Grey differs from both viewer colours, so a paint that touches the surface at all can be
    // told from one that does nothing.
    Surface.Canvas().FillRect(Surface.Bounds(), 0x808080);
    // Smoothed glyph edges would hold mixed colours; without them CountPixels can match exact
    // values.
    Surface.Canvas().SetTextAntialias(platform::TTextAntialias::Off);
    Viewer.SetWidth(320);
    Viewer.TextColor = kBlack;
    Viewer.BackColor = kWhite;
  }
  // The smallest box around all pixels that are not white, empty if there are none.
  TRect Ink() { return test::InkBox(Surface, Surface.Bounds(), platform::ColorToPixel(kWhite)); }
  // Clears to white before painting, so ink from an earlier call cannot widen the returned box.
  TRect Paint(const char16_t* text) {
    Viewer.SetText(text);
    Surface.Canvas().FillRect(Surface.Bounds(), kWhite);
    Viewer.Paint(Surface.Canvas(), {0, 0});
    return Ink();
  }
  int CountPixels(platform::TPixel pixel) {
    Surface.Flush();
    int count = 0;
    for (int32_t y = 0; y < Surface.Height(); ++y)
      for (int32_t x = 0; x < Surface.Width(); ++x) count += Surface.PixelAt(x, y) == pixel;
    return count;
  }

  platform::TSurface Surface;
  TRichViewer Viewer;
};

TEST_F(RichViewerPaint, EmptyTextPaintsNothing) {
  Viewer.SetText(u"");
  Viewer.Paint(Surface.Canvas(), {0, 0});
  // Measured against the grey from SetUp: with no lines, not even BackColor may be filled in.
  EXPECT_TRUE(test::InkBox(Surface, Surface.Bounds(), platform::ColorToPixel(0x808080)).IsEmpty());
}

TEST_F(RichViewerPaint, InkLiesInTheLinesAndBoldIsWider) {
  const TRect regular = Paint(u"Word");
  ASSERT_FALSE(regular.IsEmpty());
  const int32_t margin = Viewer.Margin();
  EXPECT_GE(regular.Left, margin);
  // Leaves two pixels for the blank space a glyph may have at its left side.
  EXPECT_LE(regular.Left, margin + 2);
  EXPECT_GE(regular.Top, margin);
  EXPECT_LE(regular.Bottom, margin + Viewer.LineHeight());

  const TRect bold = Paint(u"^bWord^d");
  EXPECT_GT(bold.Width(), regular.Width());
  EXPECT_EQ(bold.Left, regular.Left) << "the code pair takes no width";

  // The leading ^p makes an empty first line, which pushes the word down by exactly one line
  // height.
  const TRect second = Paint(u"^pWord");
  EXPECT_GE(second.Top, margin + Viewer.LineHeight());
  EXPECT_LE(second.Bottom, margin + 2 * Viewer.LineHeight());

  Paint(u"^RRed^d and ^Bblue^d");
  // Pixel values hold red in the top byte, so this is the ink of ^R; the black count comes from
  // "and", which ^d returned to TextColor.
  EXPECT_GT(CountPixels(0xFF0000), 10);
  EXPECT_GT(CountPixels(0x0000FF), 10);
  EXPECT_GT(CountPixels(0x000000), 10);
}

TEST_F(RichViewerPaint, TheDoNotAskAgainExplanationRendersItsMarkup) {
  TMessageBoxLayoutInput input;
  input.Buttons = MsgDlgButtons::Yes | MsgDlgButtons::No;
  input.Optional = true;
  input.TextWidth = 300;
  input.CheckBoxWidth = 120;
  const TMessageBoxLayout layout = ComputeMessageBoxLayout(input);
  ASSERT_TRUE(layout.HasExplanation);
  TRichViewer viewer;
  viewer.SetWidth(layout.ExplanationWidth);
  viewer.SetText(platform::Utf8ToUtf16(layout.Explanation));
  ASSERT_GT(viewer.Lines().size(), 5u);
  String shown;
  for (size_t i = 0; i < viewer.Lines().size(); ++i) shown += viewer.LineText(i);
  EXPECT_EQ(shown.find(u'^'), String::npos) << "every code pair is consumed";
  EXPECT_NE(shown.find(u"(Yes or No)"), String::npos);

  // ContentHeight depends on width and text, so the surface can be sized only after both are set.
  ASSERT_TRUE(Surface.Allocate(layout.ExplanationWidth, viewer.ContentHeight()));
  Surface.Canvas().SetTextAntialias(platform::TTextAntialias::Off);
  viewer.Paint(Surface.Canvas(), {0, 0});
  EXPECT_GT(CountPixels(0xFF0000), 10) << "the red caution";
  EXPECT_GT(CountPixels(0x0000FF), 10) << "the blue warning";
}

}  // namespace
}  // namespace qlx
