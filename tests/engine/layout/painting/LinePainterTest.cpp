#include "engine/layout/painting/LinePainter.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/model/fields/Field.h"
#include "platform/Canvas.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/support/RenderToPng.h"
#include "tests/support/SurfaceCheck.h"

#include <string>

namespace qlx::test {
namespace {

constexpr int32_t kWidthTwips = 6 * 1440;
constexpr platform::TPixel kWhite = 0xFFFFFF;

class TFakeSpelling : public ISpellingMarks {
 public:
  const std::vector<TSpellingMark>* MarksForLine(TLine& line, bool) override {
    return line.Par == Par ? &Ranges : nullptr;
  }
  const TPar* Par = nullptr;
  std::vector<TSpellingMark> Ranges;
};

class LinePainterTest : public LineLayoutTest {
 protected:
  std::u16string Tag(int kind, int value) {
    return u"[" + Utf16(std::to_string(kind)) + u":" + Utf16(std::to_string(value)) + u"]";
  }
  static std::u16string Utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
  TObjHandle AddField(TFieldType type) { return Doc->AddRangeObject(NewFieldOfType(type)); }
  TObjHandle AddBookmark() { return Doc->AddRangeObject(NewBookmark(u"here")); }
  TPar& Laid(std::u16string_view text, int32_t size = 24) {
    TPar& par = AddParagraph(text, u"Liberation Sans", size);
    LayOutParagraph(par, kWidthTwips);
    return par;
  }
};

// One paragraph per group of decorations: every underline kind with its number written
// under it, strike-through, a misspelt word, a shaded field, a bookmark, tabs with leaders
// and the formatting marks.
TEST_F(LinePainterTest, ParagraphOfEveryDecorationMatchesExpectedImage) {
  std::vector<TPar*> pars;
  std::u16string kinds;
  for (int32_t kind : UnderlineKinds) {
    if (kind == 0) continue;
    kinds += Tag(6, kind) + u"u" + Utf16(std::to_string(kind)) + Tag(6, 0) + u"  ";
  }
  pars.push_back(&Laid(kinds));
  pars.push_back(&Laid(Tag(4, 1) + u"struck" + Tag(4, 0) + u" and " + Tag(5, 1) + u"double" + Tag(5, 0) +
                       u" and " + Tag(6, 2) + u"word by word" + Tag(6, 0) + u" and bold " + Tag(2, 1) +
                       Tag(6, 1) + u"under" + Tag(6, 0) + Tag(2, 0)));
  const TObjHandle field = AddField(TFieldType::Page);
  const TObjHandle mark = AddBookmark();
  TPar& spelt = Laid(u"Teh field " + Tag(28, int32_t(field)) + u"42" + Tag(29, int32_t(field)) + u" and " +
                     Tag(28, int32_t(mark)) + u"marked" + Tag(29, int32_t(mark)) + u" text");
  pars.push_back(&spelt);
  pars.push_back(&Laid(u"a\tb c~d" + Tag(16, 0x00FFFF) + u"lit" + Tag(16, int32_t(kColorAuto)) +
                       Tag(15, 0x0000C0) + u" red" + Tag(15, int32_t(kColorAuto))));

  // Character effects: capitals, raised and lowered text, shadow, outline, emboss, engrave.
  pars.push_back(&Laid(Tag(9, 1) + u"Small Caps" + Tag(9, 0) + u" " + Tag(10, 1) + u"all caps" + Tag(10, 0) + u" x" +
                       Tag(17, 1) + u"2" + Tag(17, 0) + u" H" + Tag(17, 2) + u"2" + Tag(17, 0) + u"O " + Tag(11, 1) +
                       u"shadow" + Tag(11, 0) + u" " + Tag(12, 1) + u"outline" + Tag(12, 0) + u" " + Tag(13, 1) +
                       u"emboss" + Tag(13, 0) + u" " + Tag(14, 1) + u"engrave" + Tag(14, 0) + u" " + Tag(20, 3) +
                       u"up" + Tag(20, 0)));
  // Tab stops with the three leaders, the last one centred, and a line break.
  TPar& leaders = AddParagraph(u"x\ty\tz\tcentred/next", u"Liberation Sans", 24);
  TTabTable table;
  AddTabStopParts(table, 1440, 0, 1);
  AddTabStopParts(table, 2880, 0, 2);
  AddTabStopParts(table, 4320, 1, 3);
  SetParFormatField(leaders.Format, TParProp::TabTable, Tabs.InternTable(table));
  LayOutParagraph(leaders, kWidthTwips);
  pars.push_back(&leaders);
  pars.push_back(&Laid(u"before the break#"));

  TFakeSpelling spelling;
  spelling.Par = &spelt;
  spelling.Ranges = {{0, 3, kMisspeltMarkKind}, {4, 9, kNoCheckerMarkKind}};
  TRenderRequest request;
  request.Paragraphs = pars;
  request.WidthTwips = kWidthTwips;
  request.Options.ShowMarks = true;
  request.Options.Spelling = &spelling;
  platform::TSurface surface;
  RenderParagraphs(Fonts, request, surface);
  EXPECT_TRUE(MatchesExpectedPng(surface, "line_decorations"));
  // Twice the zoom: marks and waves keep their screen unit, the text and its lines scale.
  request.Zoom = 200;
  platform::TSurface zoomed;
  RenderParagraphs(Fonts, request, zoomed);
  EXPECT_TRUE(MatchesExpectedPng(zoomed, "line_decorations_200"));
  request.Zoom = 100;

  // The same paragraphs without marks: no field shading, no brackets, no pilcrow.
  request.Options.ShowMarks = false;
  platform::TSurface plain;
  RenderParagraphs(Fonts, request, plain);
  EXPECT_TRUE(MatchesExpectedPng(plain, "line_decorations_plain"));
}

TEST_F(LinePainterTest, PositionedPathDrawsSmoothGlyphsNearTheAdvancePath) {
  TPar& par = Laid(Tag(6, 1) + u"Smooth text at fractional places" + Tag(6, 0));
  TRenderRequest request;
  request.Paragraphs = {&par};
  request.WidthTwips = kWidthTwips;
  request.Zoom = 150;
  platform::TSurface whole;
  RenderParagraphs(Fonts, request, whole);
  request.Path = TTextPath::Positioned;
  platform::TSurface smooth;
  RenderParagraphs(Fonts, request, smooth);
  EXPECT_TRUE(MatchesExpectedPng(smooth, "line_positioned_150"));
  // Both paths put the ink in the same place, within a pixel or two.
  const TRect a = InkBox(whole, whole.Bounds(), kWhite);
  const TRect b = InkBox(smooth, smooth.Bounds(), kWhite);
  EXPECT_NEAR(a.Left, b.Left, 2);
  EXPECT_NEAR(a.Right, b.Right, 2);
  // The smooth path leaves half tones; the whole-pixel path only pure black and white.
  bool grey = false;
  for (int32_t y = b.Top; y < b.Bottom && !grey; ++y)
    for (int32_t x = b.Left; x < b.Right && !grey; ++x) {
      const platform::TPixel p = smooth.PixelAt(x, y);
      grey = p != 0 && p != kWhite;
    }
  EXPECT_TRUE(grey);
  for (int32_t y = a.Top; y < a.Bottom; ++y)
    for (int32_t x = a.Left; x < a.Right; ++x) ASSERT_TRUE(whole.PixelAt(x, y) == 0 || whole.PixelAt(x, y) == kWhite);
}

// The rows of column x that are ink, from the top.
std::vector<int32_t> InkRows(platform::TSurface& s, int32_t x) {
  std::vector<int32_t> rows;
  for (int32_t y = 0; y < s.Height(); ++y)
    if (s.PixelAt(x, y) != kWhite) rows.push_back(y);
  return rows;
}

TEST_F(LinePainterTest, LineScalesWithZoomAndTargetResolution) {
  // The underline runs under the spaces, where no glyph ink is: a column there shows the bar.
  TPar& par = Laid(Tag(6, 1) + u"MMMM      MMMM" + Tag(6, 0));
  auto render = [&](int32_t dpi, int32_t zoom, platform::TSurface& out) {
    TRenderRequest request;
    request.Paragraphs = {&par};
    request.WidthTwips = kWidthTwips;
    request.Dpi = dpi;
    request.Zoom = zoom;
    request.Margin = 0;
    RenderParagraphs(Fonts, request, out);
  };
  platform::TSurface base, zoomed, printer;
  render(96, 100, base);
  render(96, 200, zoomed);
  render(192, 100, printer);

  // Twice the zoom and twice the resolution are the same pixels.
  ASSERT_EQ(zoomed.Width(), printer.Width());
  ASSERT_EQ(zoomed.Height(), printer.Height());
  for (int32_t y = 0; y < zoomed.Height(); ++y)
    for (int32_t x = 0; x < zoomed.Width(); ++x) ASSERT_EQ(zoomed.PixelAt(x, y), printer.PixelAt(x, y)) << x << "," << y;

  const TRect small = InkBox(base, base.Bounds(), kWhite);
  const TRect large = InkBox(zoomed, zoomed.Bounds(), kWhite);
  ASSERT_GT(small.Width(), 0);
  EXPECT_NEAR(large.Left, 2 * small.Left, 2);
  EXPECT_NEAR(large.Width(), 2 * small.Width(), 3);
  EXPECT_NEAR(large.Height(), 2 * small.Height(), 3);

  // The underline under the gap: its thickness and its distance below the capitals double.
  const int32_t gapX = (small.Left + small.Right) / 2;
  const std::vector<int32_t> bar1 = InkRows(base, gapX);
  const std::vector<int32_t> bar2 = InkRows(zoomed, 2 * gapX);
  ASSERT_FALSE(bar1.empty());
  ASSERT_FALSE(bar2.empty());
  EXPECT_NEAR(int32_t(bar2.size()), 2 * int32_t(bar1.size()), 1);
  EXPECT_NEAR(bar2.front() - large.Top, 2 * (bar1.front() - small.Top), 2);
}

TEST_F(LinePainterTest, UnderlineGeometryFollowsTheKind) {
  struct TCase {
    int32_t Kind;
    bool Bold;
    TUnderlineGeometry Want;
  };
  // Ascent 100 makes the percentages plain.
  const TCase cases[] = {
      {1, false, {12, 7}},
      {1, true, {12, 11}},
      {3, false, {7, 3, 16}},
      {4, false, {12, 7, 0, 4, 4}},
      {6, false, {7, 12}},
      {7, true, {12, 9, 0, 60, 15}},
      {10, false, {12, 7, 0, 60, 12, 12, 2}},
      {11, false, {12, 3, 0, 0, 0, 0, 0, 18, 6}},
      {39, false, {12, 7, 0, 130, 35}},
      {43, false, {10, 3, 10, 0, 0, 0, 0, 20, 4}},
      {55, true, {8, 13, 0, 130, 35}},
      {5, false, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    const TUnderlineGeometry g = UnderlineGeometry(c.Kind, 100, c.Bold, 4);
    EXPECT_EQ(g.Thickness, c.Want.Thickness);
    if (c.Want.Thickness == 0) continue;
    EXPECT_EQ(g.Offset, c.Want.Offset);
    EXPECT_EQ(g.SecondGap, c.Want.SecondGap);
    EXPECT_EQ(g.Dash, c.Want.Dash);
    EXPECT_EQ(g.Gap, c.Want.Gap);
    EXPECT_EQ(g.Dot, c.Want.Dot);
    EXPECT_EQ(g.Dots, c.Want.Dots);
    EXPECT_EQ(g.WavePeriod, c.Want.WavePeriod);
    EXPECT_EQ(g.WaveAmplitude, c.Want.WaveAmplitude);
  }
  // Small fonts keep the minimums: a dash never shrinks below 7 pixels, a wave period below P.
  EXPECT_EQ(UnderlineGeometry(7, 5, false, 4).Dash, 7);
  EXPECT_EQ(UnderlineGeometry(11, 5, false, 8).WavePeriod, 8);
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

TEST_F(LinePainterTest, DimmedLineIsLightGreyThroughout) {
  TPar& par = Laid(Tag(15, 0x0000C0) + Tag(16, 0x00FFFF) + Tag(6, 3) + u"red on yellow" + Tag(6, 0) +
                   Tag(16, int32_t(kColorAuto)) + Tag(15, int32_t(kColorAuto)) + u" plain");
  TRenderRequest request;
  request.Paragraphs = {&par};
  request.WidthTwips = kWidthTwips;
  request.Options.ShowMarks = true;
  request.Options.Dimmed = true;
  platform::TSurface surface;
  RenderParagraphs(Fonts, request, surface);
  ASSERT_NE(InkBox(surface, surface.Bounds(), kWhite), TRect{});
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x) {
      const platform::TPixel p = surface.PixelAt(x, y);
      ASSERT_TRUE(p == kWhite || p == 0xC0C0C0u) << x << "," << y << " " << std::hex << p;
    }
}

}  // namespace
}  // namespace qlx::test
