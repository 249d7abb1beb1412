/*
 * Checks how a character format turns into a measuring font. The first test is a table run through
 * MeasuringHeights alone, so sizes, heights and the kerning choice are compared as plain numbers.
 * The second goes through SelectMeasuringFont with a font manager and compares the metrics of
 * raised text with those of full-size text. Both take their input from one helper that builds a
 * format with sizes in half-points.
 */
#include "engine/layout/lines/MeasuringFont.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/fonts/SharedFont.h"
#include "foundation/units/Scaling.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TCharFormat Format(int32_t font, int32_t size, int32_t smallCaps = 0, int32_t script = 0, int32_t kerning = 0) {
  TCharFormat f;
  // The fill has to come first, because the assignments below write into the same properties.
  f.Props.fill(0);
  f[TCharProp::Font] = font;
  f[TCharProp::Size] = size;
  f[TCharProp::SmallCaps] = smallCaps;
  f[TCharProp::Script] = script;
  f[TCharProp::Kerning] = kerning;
  f[TCharProp::HScale] = 100;
  f[TCharProp::Color] = static_cast<int32_t>(kColorAuto);
  return f;
}

TEST(MeasuringFont, HeightsForSmallCapsScriptsZoomAndKerning) {
  auto doc = NewDoc();
  doc->SetZoom(150);
  using namespace MeasureFlag;
  struct Case {
    const char* Name;
    TCharFormat Format;
    uint32_t Flags;
    int32_t Size;
    int32_t Height;
    int32_t ScriptHeight;
    // The Kerning property is the smallest size that is kerned, in half-points: with 24, size 24
    // loads kerning and 22 does not, and 0 turns it off.
    bool Kerning;
  };
  const int32_t layout = 24 * 16;  // 12 pt measured at 16 times the screen size
  // Small caps take 80% of 384, which is 307.2 and expected as 307. Raised text takes 65%, 249.6,
  // expected as 250, and both together 52%, 199.68, expected as 200. The script reduction shows in
  // ScriptHeight, while Size stays unreduced by it.
  const Case cases[] = {
      {"plain", Format(0, layout), 0, layout, HalfPointsToFontHeight(layout), 0, false},
      {"small caps ignored without the flag", Format(0, layout, 1), 0, layout, HalfPointsToFontHeight(layout), 0, false},
      {"small caps at 80%", Format(0, layout, 1), SmallCaps, 307, HalfPointsToFontHeight(307), 0, false},
      {"superscript at 65%", Format(0, layout, 0, 1), Script, layout, HalfPointsToFontHeight(layout),
       HalfPointsToFontHeight(250), false},
      {"small-caps subscript at 52%", Format(0, layout, 1, 2), Script | SmallCaps, 307, HalfPointsToFontHeight(307),
       HalfPointsToFontHeight(200), false},
      {"zoomed resolution", Format(0, 24), ZoomedResolution, 24, doc->FontSizeToPixels(24), 0, false},
      {"kerning from the threshold", Format(0, 24, 0, 0, 24), Kerning, 24, HalfPointsToFontHeight(24), 0, true},
      {"kerning below the threshold", Format(0, 22, 0, 0, 24), Kerning, 22, HalfPointsToFontHeight(22), 0, false},
      {"kerning off", Format(0, 24, 0, 0, 0), Kerning, 24, HalfPointsToFontHeight(24), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TMeasuringHeights h = MeasuringHeights(doc.get(), c.Format, c.Flags);
    EXPECT_EQ(h.Size, c.Size);
    EXPECT_EQ(h.Height, c.Height);
    EXPECT_EQ(h.ScriptHeight, c.ScriptHeight);
    EXPECT_EQ(h.LoadKerning, c.Kerning);
  }
}

TEST(MeasuringFont, RaisedTextKeepsTheFullSizeAscent) {
  TFontManager fonts;
  const TCharFormat plain = Format(fonts.ArialFont(), 24 * 16);
  const TCharFormat raised = Format(fonts.ArialFont(), 24 * 16, 0, 1);
  const TMeasuringFont full = SelectMeasuringFont(nullptr, plain, MeasureFlag::Script, fonts, nullptr);
  // The raised text is selected last, since a check below expects its reduced font to be the
  // manager's current one.
  const TMeasuringFont small = SelectMeasuringFont(nullptr, raised, MeasureFlag::Script, fonts, nullptr);
  ASSERT_NE(full.Font, nullptr);
  EXPECT_GT(full.Ascent, 0);
  EXPECT_NE(small.Font, full.Font) << "the reduced font is current";
  EXPECT_EQ(fonts.CurrentFont(), small.Font);
  EXPECT_EQ(small.Ascent, full.Ascent);
  EXPECT_EQ(small.Descent, full.Descent);
  EXPECT_LT(small.Font->Ascent(), full.Ascent);
}

}  // namespace
}  // namespace qlx
