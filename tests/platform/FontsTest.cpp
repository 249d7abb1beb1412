// The font service against the pinned fonts (Liberation 2 and the DejaVu core faces).
// Expected kerning pairs come from fontTools (tests/platform/make_font_fixtures.py); metric
// expectations are worked out here from the fonts' own table values.
#include "platform/Fonts.h"

#include "platform/Files.h"
#include "platform/SymbolCodes.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace qlx::platform {
namespace {

const String kLiberationSans = u"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

String FixturePath(const std::string& name) {
  return Utf8ToUtf16(test::TestsFolder() + "/platform/fixtures/" + name);
}

std::unique_ptr<TSystemFont> MakeFont(const String& face, int32_t height, int32_t weight = kFontWeightNormal,
                                      bool italic = false) {
  TFontDescription description;
  description.FaceName = face;
  description.Height = height;
  description.Weight = weight;
  description.Italic = italic;
  return TSystemFont::Create(description);
}

std::unique_ptr<TSystemFont> MakeFontFromFile(const String& path, int32_t height) {
  TFontDescription description;
  description.Height = height;
  return TSystemFont::CreateFromFile(path, 0, description);
}

bool EndsWith(const String& text, StringView tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Big-endian fields of a raw table, as a test reads them by hand.
int32_t U16(const Bytes& table, size_t offset) {
  return (uint8_t(table.at(offset)) << 8) | uint8_t(table.at(offset + 1));
}
int32_t S16(const Bytes& table, size_t offset) { return int16_t(U16(table, offset)); }

// Round half away from zero, the rounding of every scaled metric.
int32_t Scale(int64_t units, int64_t pixels, int64_t unitsPerEm) {
  const double exact = double(units) * double(pixels) / double(unitsPerEm);
  return int32_t(exact < 0 ? -std::floor(-exact + 0.5) : std::floor(exact + 0.5));
}

std::vector<TKerningPair> ReadPairFixture(const std::string& name) {
  std::istringstream in(test::ReadFixture("platform/fixtures/" + name));
  std::vector<TKerningPair> pairs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    unsigned first = 0, second = 0;
    int amount = 0;
    fields >> std::hex >> first >> second >> std::dec >> amount;
    pairs.push_back({char16_t(first), char16_t(second), amount});
  }
  return pairs;
}

// --- enumeration -------------------------------------------------------------------------

TEST(Fonts, EnumerationGroupsStylesIntoFacesWithClassicPitchAndFamily) {
  struct Expected {
    const char16_t* Name;
    uint8_t PitchAndFamily;
    uint8_t TextMetricPitchAndFamily;
  };
  // Vector + TrueType + variable-pitch bit, with the family from the fonts' PANOSE values.
  const Expected expected[] = {
      {u"DejaVu Sans", 0x22, 0x27},      {u"DejaVu Sans Mono", 0x31, 0x36},
      {u"DejaVu Serif", 0x12, 0x17},     {u"Liberation Mono", 0x31, 0x36},
      {u"Liberation Sans", 0x22, 0x27},  {u"Liberation Serif", 0x12, 0x17},
      // Its PANOSE says fixed pitch; fontconfig lists it as dual-width (its kana and
      // ideographs are twice as wide as its Latin), so the listing does not call it fixed.
      {u"VL Gothic", 0x31, 0x36},
  };
  const std::vector<TFontFace>& faces = EnumerateFontFaces();
  ASSERT_EQ(faces.size(), std::size(expected));
  for (size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE(Utf16ToUtf8(expected[i].Name));
    EXPECT_EQ(faces[i].Name, expected[i].Name);
    EXPECT_FALSE(faces[i].IsSymbol);
    EXPECT_EQ(faces[i].FixedPitch,
              (expected[i].PitchAndFamily & FontPitch::Fixed) != 0 && faces[i].Name != u"VL Gothic");
    // The regular style's file stands for the face.
    EXPECT_EQ(faces[i].FilePath.find(u"Bold"), String::npos);
    // Character sets and class come from the face's own tables, read on demand.
    const TFontFaceClass read = FontFaceClass(faces[i]);
    EXPECT_EQ(read.CharSet, FontCharSet::Ansi);
    EXPECT_EQ(read.PitchAndFamily, expected[i].PitchAndFamily);
    EXPECT_EQ(read.TextMetricPitchAndFamily, expected[i].TextMetricPitchAndFamily);
  }
  // Liberation Sans supports Latin 1, Central European, Cyrillic, Greek, Turkish, Hebrew,
  // Baltic and Vietnamese (but not Arabic).
  EXPECT_EQ(FontFaceClass(faces[4]).CharSets, (std::vector<uint8_t>{0, 238, 204, 161, 162, 177, 186, 163}));
}

TEST(Fonts, FontFilesAreListedOnceEach) {
  const std::vector<String> files = ListFontFiles();
  EXPECT_EQ(files.size(), 19u);  // twelve Liberation files, the six pinned DejaVu ones and VL Gothic
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  EXPECT_EQ(std::count(files.begin(), files.end(), kLiberationSans), 1);
  EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const String& f) { return EndsWith(f, u"/DejaVuSans-ExtraLight.ttf"); }), 0);
}

TEST(Fonts, SymbolFacesAreToldApartWhenRegistered) {
  ASSERT_TRUE(RegisterFontFile(FixturePath("symbol_cmap30.ttf")));
  ASSERT_TRUE(RegisterFontFile(FixturePath("symbol_pua.ttf")));
  const std::vector<TFontFace> faces = EnumerateFontFaces();
  UnregisterFontFiles();
  for (const char16_t* name : {u"Fixture Symbol", u"Fixture PUA"}) {
    SCOPED_TRACE(Utf16ToUtf8(name));
    auto face = std::find_if(faces.begin(), faces.end(), [&](const TFontFace& f) { return f.Name == name; });
    ASSERT_NE(face, faces.end());
    EXPECT_TRUE(face->IsSymbol);
    EXPECT_EQ(FontFaceClass(*face).CharSets, std::vector<uint8_t>{FontCharSet::Symbol});
  }
  EXPECT_EQ(EnumerateFontFaces().size(), 7u);  // unregistering removed them again
  EXPECT_FALSE(RegisterFontFile(FixturePath("no_such_font.ttf")));
}

TEST(Fonts, SymbolFontAnswersByteCodesFromItsPrivateUseMapping) {
  for (const char* file : {"symbol_cmap30.ttf", "symbol_pua.ttf"}) {
    SCOPED_TRACE(file);
    auto font = MakeFontFromFile(FixturePath(file), -20);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->TextMetric().CharSet, FontCharSet::Symbol);
    EXPECT_NE(font->GlyphIndex(U'A'), 0u);
    EXPECT_EQ(font->GlyphIndex(U'A'), font->GlyphIndex(0xF041));
    EXPECT_EQ(font->TextMetric().FirstChar, 0x20);
    EXPECT_EQ(font->TextMetric().LastChar, 0xFF);
    auto abc = font->CharAbcWidth(U'A');
    ASSERT_TRUE(abc);
    EXPECT_EQ(abc->Advance(), 12);  // 600 of 1000 units at a 20-pixel em
  }
}

// Symbol's characters at their Unicode places, against the published encoding of the font;
// codes outside the private-use block and the few empty ones are left alone.
TEST(Fonts, SymbolCodesMapToTheirUnicodeCharacters) {
  const std::pair<char32_t, char32_t> cases[] = {
      {0xF0B7, 0x2022}, {0xF061, 0x03B1}, {0xF057, 0x03A9}, {0xF020, 0x0020}, {0xF031, 0x0031},
      {0xF0A5, 0x221E}, {0xF0AE, 0x2192}, {0xF0D6, 0x221A}, {0xF0E5, 0x2211}, {0xF0FE, 0x23AD},
      {0xF07F, 0xF07F}, {0xF090, 0xF090}, {0xF0F0, 0xF0F0}, {0xF01F, 0xF01F}, {0xF100, 0xF100},
      {U'A', U'A'},     {0x2022, 0x2022},
  };
  for (const auto& [code, expected] : cases) {
    SCOPED_TRACE(uint32_t(code));
    EXPECT_EQ(uint32_t(SymbolCodeToUnicode(code)), uint32_t(expected));
  }
  // Symbol text kept at byte codes maps as its private-use form does.
  const std::pair<char32_t, char32_t> bytes[] = {
      {0xB7, 0x2022}, {0x61, 0x03B1}, {0x31, 0x0031}, {0xF0B7, 0x2022}, {0x7F, 0x7F}, {0xF0, 0xF0}, {0x10, 0x10}};
  for (const auto& [code, expected] : bytes) {
    SCOPED_TRACE(uint32_t(code));
    EXPECT_EQ(uint32_t(SymbolStandInCode(code)), uint32_t(expected));
  }
}

// A document's Symbol font is not installed here: the stand-in measures the symbol codes
// as the characters they stand for, so a 0xB7 or U+F0B7 bullet is as wide as U+2022.
TEST(Fonts, SymbolStandInMeasuresPrivateUseCodesAsTheirCharacters) {
  TFontDescription description;
  description.FaceName = u"Symbol";
  description.Height = -20;
  description.CharSet = FontCharSet::Symbol;
  auto font = TSystemFont::Create(description);
  ASSERT_TRUE(font);
  ASSERT_FALSE(font->Resolution().Installed);
  EXPECT_TRUE(font->MapsSymbolCodes());
  EXPECT_NE(font->GlyphIndex(0x2022), 0u);
  EXPECT_EQ(font->GlyphIndex(0xF0B7), font->GlyphIndex(0x2022));
  EXPECT_EQ(font->GlyphIndex(0xB7), font->GlyphIndex(0x2022));
  EXPECT_EQ(font->GlyphIndex(0xF061), font->GlyphIndex(0x03B1));
  ASSERT_TRUE(font->CharAbcWidth(0xF0B7));
  EXPECT_EQ(*font->CharAbcWidth(0xF0B7), *font->CharAbcWidth(0x2022));
  // Only a symbol request maps; a real symbol face needs no mapping either.
  description.CharSet = FontCharSet::Default;
  EXPECT_FALSE(TSystemFont::Create(description)->MapsSymbolCodes());
  description.CharSet = FontCharSet::Symbol;
  auto real = TSystemFont::CreateFromFile(FixturePath("symbol_pua.ttf"), 0, description);
  ASSERT_TRUE(real);
  EXPECT_FALSE(real->MapsSymbolCodes());
}

// --- resolution ---------------------------------------------------------------------------

TEST(Fonts, ResolutionUsesInstalledFacesAndMetricCompatibleStandIns) {
  struct Case {
    const char16_t* Name;
    int32_t Weight;
    bool Italic;
    const char16_t* Face;
    bool Installed;
    const char16_t* File;
    bool SyntheticBold;
    bool SyntheticItalic;
  };
  const Case cases[] = {
      {u"Arial", 400, false, u"Liberation Sans", false, u"/LiberationSans-Regular.ttf", false, false},
      {u"arial", 700, false, u"Liberation Sans", false, u"/LiberationSans-Bold.ttf", false, false},
      {u"Times New Roman", 400, true, u"Liberation Serif", false, u"/LiberationSerif-Italic.ttf", false, false},
      {u"Courier New", 700, true, u"Liberation Mono", false, u"/LiberationMono-BoldItalic.ttf", false, false},
      {u"Helvetica", 400, false, u"Liberation Sans", false, u"/LiberationSans-Regular.ttf", false, false},
      {u"Times", 400, false, u"Liberation Serif", false, u"/LiberationSerif-Regular.ttf", false, false},
      {u"Courier", 400, false, u"Liberation Mono", false, u"/LiberationMono-Regular.ttf", false, false},
      {u"Arial Unicode MS", 400, false, u"DejaVu Sans", false, u"/DejaVuSans.ttf", false, false},
      {u"Symbol", 400, false, u"DejaVu Sans", false, u"/DejaVuSans.ttf", false, false},
      {u"Wingdings", 400, false, u"DejaVu Sans", false, u"/DejaVuSans.ttf", false, false},
      {u"Liberation Sans", 400, false, u"Liberation Sans", true, u"/LiberationSans-Regular.ttf", false, false},
      {u"LIBERATION SERIF", 700, false, u"Liberation Serif", true, u"/LiberationSerif-Bold.ttf", false, false},
      // The pinned DejaVu set has no oblique files and no bold monospace oblique.
      {u"DejaVu Sans Mono", 400, true, u"DejaVu Sans Mono", true, u"/DejaVuSansMono.ttf", false, true},
      {u"DejaVu Serif", 700, true, u"DejaVu Serif", true, u"/DejaVuSerif-Bold.ttf", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Name));
    const TFontResolution r = ResolveFontFace(c.Name, c.Weight, c.Italic);
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.FaceName, c.Face);
    EXPECT_EQ(r.Installed, c.Installed);
    EXPECT_TRUE(EndsWith(r.FilePath, c.File)) << Utf16ToUtf8(r.FilePath);
    EXPECT_EQ(r.SyntheticBold, c.SyntheticBold);
    EXPECT_EQ(r.SyntheticItalic, c.SyntheticItalic);
  }
}

// Where fontconfig's rules name a substitute for a face, that substitute draws it, as it does
// for every other program of the desktop (a desktop's rules give Courier another monospace
// face than Liberation Mono); the pinned test fonts carry no such rules, so the table above
// decides there, whatever the machine's own rules say.
TEST(Fonts, ResolutionFollowsTheSubstitutesFontconfigNames) {
  const char* rules =
      R"(<?xml version="1.0"?><fontconfig><alias binding="same"><family>Courier</family>)"
      R"(<prefer><family>DejaVu Sans Mono</family></prefer></alias></fontconfig>)";
  ASSERT_EQ(FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(rules), FcTrue),
            FcTrue);
  RefreshFontList();
  const TFontResolution courier = ResolveFontFace(u"Courier");
  const TFontResolution courierNew = ResolveFontFace(u"Courier New");
  // Back to the pinned configuration for the tests after this one.
  FcInitReinitialize();
  RefreshFontList();
  EXPECT_EQ(courier.FaceName, u"DejaVu Sans Mono");
  EXPECT_TRUE(EndsWith(courier.FilePath, u"/DejaVuSansMono.ttf")) << Utf16ToUtf8(courier.FilePath);
  EXPECT_EQ(courierNew.FaceName, u"Liberation Mono") << "no rule names a substitute for it";
  EXPECT_EQ(ResolveFontFace(u"Courier").FaceName, u"Liberation Mono");
}

TEST(Fonts, UnknownFaceStillGivesAUsableFont) {
  const TFontResolution r = ResolveFontFace(u"No Such Face Anywhere");
  ASSERT_TRUE(r.Found);
  EXPECT_FALSE(r.Installed);
  EXPECT_FALSE(r.FaceName.empty());
  auto font = MakeFont(u"No Such Face Anywhere", -12);
  ASSERT_TRUE(font);
  EXPECT_GT(font->TextMetric().Height, 0);
}

TEST(Fonts, CreatedFontNamesTheFileItMeasures) {
  auto font = MakeFont(u"Arial", -16, kFontWeightBold);
  ASSERT_TRUE(font);
  EXPECT_TRUE(EndsWith(font->FilePath(), u"/LiberationSans-Bold.ttf"));
  EXPECT_EQ(font->FaceIndex(), 0);
  EXPECT_EQ(font->TextMetric().Weight, kFontWeightBold);
  EXPECT_FALSE(font->Resolution().Installed);
}

// --- metrics ------------------------------------------------------------------------------

TEST(Fonts, LiberationSansMetricsAtKnownSizes) {
  // Worked out from usWinAscent 1854, usWinDescent 434, hhea 1854/-434/67, xAvgCharWidth
  // 1187 and advanceWidthMax 2740 on a 2048-unit em.
  struct Case {
    int32_t Height;
    int32_t Ascent, Descent, InternalLeading, ExternalLeading, AveCharWidth, MaxCharWidth;
  };
  const Case cases[] = {
      {-13, 12, 3, 2, 0, 8, 17},
      {-16, 14, 3, 1, 1, 9, 21},
      {-100, 91, 21, 12, 3, 58, 134},
      {16, 13, 3, 2, 0, 8, 19},  // a 16-pixel cell holds a 14-pixel em
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Height);
    auto font = MakeFont(u"Liberation Sans", c.Height);
    ASSERT_TRUE(font);
    const TTextMetric& tm = font->TextMetric();
    EXPECT_EQ(tm.Ascent, c.Ascent);
    EXPECT_EQ(tm.Descent, c.Descent);
    EXPECT_EQ(tm.Height, c.Ascent + c.Descent);
    EXPECT_EQ(tm.InternalLeading, c.InternalLeading);
    EXPECT_EQ(tm.ExternalLeading, c.ExternalLeading);
    EXPECT_EQ(tm.AveCharWidth, c.AveCharWidth);
    EXPECT_EQ(tm.MaxCharWidth, c.MaxCharWidth);
    EXPECT_EQ(tm.Weight, 400);
    EXPECT_EQ(tm.PitchAndFamily, 0x27);
    EXPECT_EQ(tm.CharSet, FontCharSet::Ansi);
    EXPECT_EQ(tm.BreakChar, u' ');
  }
}

TEST(Fonts, MetricsFollowTheFontsOwnTablesAtEverySize) {
  auto probe = MakeFont(u"Liberation Sans", -10);
  ASSERT_TRUE(probe);
  const Bytes head = probe->FontTable(FontTableTag('h', 'e', 'a', 'd')).value_or("");
  const Bytes os2 = probe->FontTable(FontTableTag('O', 'S', '/', '2')).value_or("");
  const Bytes hhea = probe->FontTable(FontTableTag('h', 'h', 'e', 'a')).value_or("");
  ASSERT_GE(head.size(), 54u);
  ASSERT_GE(os2.size(), 78u);
  ASSERT_GE(hhea.size(), 36u);
  const int32_t upem = U16(head, 18);
  const int32_t winAscent = U16(os2, 74), winDescent = U16(os2, 76), avg = S16(os2, 2);
  const int32_t hheaAscent = S16(hhea, 4), hheaDescent = S16(hhea, 6), lineGap = S16(hhea, 8);
  for (int32_t em : {6, 9, 11, 12, 15, 17, 24, 37, 48, 72, 150, 400}) {
    SCOPED_TRACE(em);
    auto font = MakeFont(u"Liberation Sans", -em);
    ASSERT_TRUE(font);
    const TTextMetric& tm = font->TextMetric();
    EXPECT_EQ(tm.Ascent, Scale(winAscent, em, upem));
    EXPECT_EQ(tm.Descent, Scale(winDescent, em, upem));
    EXPECT_EQ(tm.InternalLeading, tm.Height - em);
    EXPECT_EQ(tm.AveCharWidth, Scale(avg, em, upem));
    const TOutlineMetrics& om = font->OutlineMetrics();
    EXPECT_EQ(om.EmSquare, uint32_t(upem));
    EXPECT_EQ(om.MacAscent, Scale(hheaAscent, em, upem));
    EXPECT_EQ(om.MacDescent, Scale(hheaDescent, em, upem));
    EXPECT_EQ(om.MacLineGap, uint32_t(Scale(lineGap, em, upem)));
    EXPECT_EQ(font->EmHeightPixels(), em);
  }
}

TEST(Fonts, CellHeightIsKeptExactly) {
  for (int32_t cell : {8, 13, 16, 19, 27, 64}) {
    SCOPED_TRACE(cell);
    for (const char16_t* face : {u"Liberation Serif", u"Liberation Mono", u"DejaVu Sans"}) {
      auto font = MakeFont(face, cell);
      ASSERT_TRUE(font);
      EXPECT_EQ(font->TextMetric().Height, cell);
      EXPECT_EQ(font->TextMetric().InternalLeading, cell - font->EmHeightPixels());
    }
  }
  // No height at all asks for the default size, a 16-pixel cell.
  auto unsized = MakeFont(u"Liberation Sans", 0);
  ASSERT_TRUE(unsized);
  EXPECT_EQ(unsized->TextMetric().Height, 16);
}

TEST(Fonts, WidthScalesTheAverageCharacterWidth) {
  TFontDescription description;
  description.FaceName = u"Liberation Sans";
  description.Height = -40;
  description.Width = 10;  // the face's own average at this size is 23
  auto narrow = TSystemFont::Create(description);
  auto normal = MakeFont(u"Liberation Sans", -40);
  ASSERT_TRUE(narrow && normal);
  EXPECT_EQ(narrow->TextMetric().AveCharWidth, 10);
  EXPECT_EQ(narrow->TextMetric().Height, normal->TextMetric().Height);
  EXPECT_LT(narrow->CharAbcWidth(U'M')->Advance(), normal->CharAbcWidth(U'M')->Advance() / 2 + 2);
}

// --- widths -------------------------------------------------------------------------------

std::vector<int32_t> Advances(const TSystemFont& font, std::u32string_view text) {
  std::vector<int32_t> widths;
  for (char32_t code : text) widths.push_back(font.CharAbcWidth(code).value_or(TAbcWidth{}).Advance());
  return widths;
}

TEST(Fonts, MeasuringGivesTheSameWholePixelWidthsEveryTime) {
  const std::u32string text = U"The quick brown fox, AVAWAY 0123 \u00e9\u00df\u20ac";
  auto first = MakeFont(u"Arial", -16);
  auto second = MakeFont(u"Arial", -16);
  ASSERT_TRUE(first && second);
  const std::vector<int32_t> widths = Advances(*first, text);
  EXPECT_EQ(widths, Advances(*second, text));
  EXPECT_EQ(widths, Advances(*first, text));
  // Hinted advances stay within a pixel of the linearly scaled ones (hmtx values).
  const Bytes hmtx = first->FontTable(FontTableTag('h', 'm', 't', 'x')).value_or("");
  for (size_t i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(i);
    const uint32_t glyph = first->GlyphIndex(text[i]);
    ASSERT_NE(glyph, 0u);
    ASSERT_LT(glyph * 4 + 2, hmtx.size());
    const int32_t linear = Scale(U16(hmtx, glyph * 4), 16, 2048);
    EXPECT_LE(std::abs(widths[i] - linear), 1);
  }
  // These pixel widths were laid out with: a change in hinting shows up here first.
  EXPECT_EQ(Advances(*first, U"Thequick"), (std::vector<int32_t>{10, 9, 9, 9, 9, 4, 8, 8}));
}

TEST(Fonts, AbcWidthsAddUpAndDescribeTheInk) {
  auto font = MakeFont(u"Liberation Serif", -48);
  ASSERT_TRUE(font);
  auto space = font->CharAbcWidth(U' ');
  ASSERT_TRUE(space);
  EXPECT_EQ(space->B, 0u);
  EXPECT_GT(space->C, 0);
  auto f = font->CharAbcWidth(U'f');  // an overhanging italic-free f still has ink
  ASSERT_TRUE(f);
  EXPECT_GT(f->B, 0u);
  // Characters no pinned face has measure as the missing-glyph box.
  auto missing = font->CharAbcWidth(0x1F600);
  ASSERT_TRUE(missing);
  EXPECT_GT(missing->Advance(), 0);
  auto italic = MakeFont(u"Liberation Serif", -48, kFontWeightNormal, true);
  ASSERT_TRUE(italic);
  auto j = italic->CharAbcWidth(U'j');
  ASSERT_TRUE(j);
  EXPECT_LT(j->A, 0);  // the italic j reaches back under the previous character
}

TEST(Fonts, SyntheticStylesChangeWidthsAsTheClassicSystemDoes) {
  // A regular file asked for bold is thickened: every advance grows by one pixel.
  TFontDescription description;
  description.Height = -20;
  auto regular = TSystemFont::CreateFromFile(kLiberationSans, 0, description);
  description.Weight = kFontWeightBold;
  auto bold = TSystemFont::CreateFromFile(kLiberationSans, 0, description);
  ASSERT_TRUE(regular && bold);
  EXPECT_TRUE(bold->Resolution().SyntheticBold);
  EXPECT_EQ(bold->TextMetric().Weight, kFontWeightBold);
  const std::vector<int32_t> plain = Advances(*regular, U"Widths ");
  std::vector<int32_t> thicker = Advances(*bold, U"Widths ");
  for (int32_t& width : thicker) width -= 1;
  EXPECT_EQ(thicker, plain);

  // A slant made up by shearing keeps the upright widths.
  description = {};
  description.FaceName = u"DejaVu Serif";
  description.Height = -20;
  description.Italic = true;
  auto serifItalic = TSystemFont::Create(description);
  description.Italic = false;
  auto serif = TSystemFont::Create(description);
  ASSERT_TRUE(serifItalic && serif);
  EXPECT_TRUE(serifItalic->Resolution().SyntheticItalic);
  EXPECT_EQ(Advances(*serifItalic, U"Widths"), Advances(*serif, U"Widths"));
}

// --- kerning ------------------------------------------------------------------------------

TEST(Fonts, LiberationSansKerningAgreesWithFontTools) {
  const std::vector<TKerningPair> expected = ReadPairFixture("liberation_sans_kern.txt");
  ASSERT_GT(expected.size(), 800u);
  // At one pixel per font unit the pairs are the table's own values.
  auto unscaled = MakeFont(u"Arial", -2048);
  ASSERT_TRUE(unscaled);
  EXPECT_EQ(unscaled->KerningPairs(), expected);

  auto font = MakeFont(u"Arial", -16);
  ASSERT_TRUE(font);
  const std::vector<TKerningPair> pairs = font->KerningPairs();
  ASSERT_EQ(pairs.size(), expected.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(pairs[i].First, expected[i].First);
    EXPECT_EQ(pairs[i].Second, expected[i].Second);
    EXPECT_EQ(pairs[i].Amount, Scale(expected[i].Amount, 16, 2048));
  }
  EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(), [](const TKerningPair& a, const TKerningPair& b) {
    return a.First != b.First ? a.First < b.First : a.Second < b.Second;
  }));
  auto amount = [&](char16_t first, char16_t second) {
    auto found = std::find_if(pairs.begin(), pairs.end(),
                              [&](const TKerningPair& p) { return p.First == first && p.Second == second; });
    return found == pairs.end() ? 999 : found->Amount;
  };
  EXPECT_EQ(amount(u'A', u'V'), -1);  // -152 units
  EXPECT_EQ(amount(u'T', u'o'), -2);  // -227 units
  EXPECT_EQ(amount(u'L', u'T'), -1);  // -152 units
  EXPECT_EQ(amount(u'o', u'o'), 999);
}

TEST(Fonts, GposPairsAreReadWhenTheLegacyTableIsMissing) {
  const std::pair<const char*, const char16_t*> fixtures[] = {
      {"gpos_pairs", u"Fixture Pairs"}, {"gpos_classes", u"Fixture Classes"}, {"gpos_extension", u"Fixture Extension"}};
  for (auto [name, face] : fixtures) {
    SCOPED_TRACE(name);
    const std::vector<TKerningPair> expected = ReadPairFixture(std::string(name) + ".txt");
    ASSERT_FALSE(expected.empty());
    auto font = MakeFontFromFile(FixturePath(std::string(name) + ".ttf"), -2048);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Resolution().FaceName, face);
    EXPECT_FALSE(font->FontTable(FontTableTag('k', 'e', 'r', 'n')));
    EXPECT_EQ(font->KerningPairs(), expected);
  }
}

TEST(Fonts, FontsWithoutPairsReportNone) {
  auto mono = MakeFont(u"Liberation Mono", -16);
  ASSERT_TRUE(mono);
  EXPECT_TRUE(mono->KerningPairs().empty());
}

// --- raw tables ---------------------------------------------------------------------------

TEST(Fonts, RawTablesAreTheFilesOwnBytes) {
  auto font = MakeFont(u"Liberation Sans", -12);
  ASSERT_TRUE(font);
  const Bytes head = font->FontTable(FontTableTag('h', 'e', 'a', 'd')).value_or("");
  ASSERT_EQ(head.size(), 54u);
  EXPECT_EQ(head.substr(12, 4), std::string("\x5F\x0F\x3C\xF5", 4));  // the magic number
  const Bytes cmap = font->FontTable(FontTableTag('c', 'm', 'a', 'p')).value_or("");
  ASSERT_GE(cmap.size(), 4u);
  EXPECT_EQ(U16(cmap, 0), 0);
  EXPECT_GT(U16(cmap, 2), 0);
  for (uint32_t tag : {FontTableTag('n', 'a', 'm', 'e'), FontTableTag('O', 'S', '/', '2'),
                       FontTableTag('k', 'e', 'r', 'n'), FontTableTag('G', 'P', 'O', 'S')})
    EXPECT_TRUE(font->FontTable(tag).has_value()) << tag;
  EXPECT_FALSE(font->FontTable(FontTableTag('Z', 'Z', 'Z', 'Z')).has_value());
  EXPECT_EQ(font->FontTable(0), ReadWholeFile(kLiberationSans));
}

// --- hostile files ------------------------------------------------------------------------

TEST(Fonts, BrokenFontFilesFailWithoutCrashing) {
  const std::string folder = test::MakeScratchFolder();
  const Bytes real = ReadWholeFile(kLiberationSans).value_or("");
  ASSERT_GT(real.size(), 100000u);
  // A table directory that claims a huge table far past the end of the file.
  Bytes lying = real.substr(0, 4096);
  for (size_t record = 12; record + 16 <= 12 + 16 * 4; record += 16) lying.replace(record + 12, 4, "\x7F\xFF\xFF\xF0", 4);
  struct Case {
    const char* Name;
    Bytes Data;
    bool MustFail;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"garbage", Bytes(300, '\xA5'), true},
      {"header only", real.substr(0, 12), true},
      {"first kilobyte", real.substr(0, 1024), true},
      {"lying directory", lying, true},
      {"half", real.substr(0, real.size() / 2), false},
      {"all but the last bytes", real.substr(0, real.size() - 7), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const String path = Utf8ToUtf16(folder + "/" + c.Name + ".ttf");
    ASSERT_TRUE(ReplaceFileAtomically(path, c.Data));
    auto font = MakeFontFromFile(path, -16);
    if (c.MustFail) {
      EXPECT_FALSE(font);
      continue;
    }
    if (!font) continue;  // refusing a damaged file is as good as reading what is there
    for (char32_t code : {U'A', U'z', U'\u20ac', U'\U0001F600'}) (void)font->CharAbcWidth(code);
    (void)font->KerningPairs();
    (void)font->FontTable(FontTableTag('G', 'P', 'O', 'S'));
  }
  EXPECT_FALSE(MakeFontFromFile(Utf8ToUtf16(folder + "/missing.ttf"), -16));
}

TEST(Fonts, ExtremeSizesAreClampedNotTrusted) {
  for (int32_t height : {INT32_MIN, -1000000, -1, 0, 1, 1000000, INT32_MAX}) {
    SCOPED_TRACE(height);
    auto font = MakeFont(u"Liberation Sans", height);
    ASSERT_TRUE(font);
    EXPECT_GE(font->EmHeightPixels(), 1);
    EXPECT_LE(font->EmHeightPixels(), 16384);
    EXPECT_GT(font->TextMetric().Height, 0);
  }
}

// The same monospaced family installed by the system as Type 1 and as OpenType files.
const String kMonoTypeOnePfb = u"/usr/share/fonts/X11/Type1/NimbusMonoPS-Regular.pfb";
const String kMonoTypeOneT1 = u"/usr/share/fonts/type1/urw-base35/NimbusMonoPS-Regular.t1";
const String kMonoOpenType = u"/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf";

// A Type 1 face has no horizontal-header table; the extent lines are spaced by still comes
// out of the face (lines set in it never share one baseline), near the OpenType file's.
TEST(Fonts, TypeOneFacesGiveLinesTheirHeight) {
  auto openType = MakeFontFromFile(kMonoOpenType, -40);
  ASSERT_TRUE(openType);
  const TOutlineMetrics& reference = openType->OutlineMetrics();
  const int32_t referenceLine = reference.MacAscent - reference.MacDescent + int32_t(reference.MacLineGap);
  for (const String& file : {kMonoTypeOnePfb, kMonoTypeOneT1}) {
    SCOPED_TRACE(Utf16ToUtf8(file));
    auto font = MakeFontFromFile(file, -40);
    ASSERT_TRUE(font);
    const TOutlineMetrics& outline = font->OutlineMetrics();
    EXPECT_GT(outline.MacAscent, 0);
    EXPECT_LT(outline.MacDescent, 0);
    const int32_t line = outline.MacAscent - outline.MacDescent + int32_t(outline.MacLineGap);
    EXPECT_GE(line, referenceLine * 8 / 10);
    EXPECT_LE(line, referenceLine * 12 / 10);
  }
}

// A family installed both ways is read from its OpenType file, as fontconfig chooses it: its
// tables give the line metrics and the font that printed files embed.
TEST(Fonts, AFamilyInstalledAsTypeOneAndOpenTypeIsReadFromTheOpenTypeFile) {
  ASSERT_TRUE(RegisterFontFile(kMonoTypeOnePfb));
  ASSERT_TRUE(RegisterFontFile(kMonoTypeOneT1));
  ASSERT_TRUE(RegisterFontFile(kMonoOpenType));
  const TFontResolution resolution = ResolveFontFace(u"Nimbus Mono PS");
  auto font = MakeFont(u"Nimbus Mono PS", -20);
  UnregisterFontFiles();
  EXPECT_TRUE(resolution.Installed);
  EXPECT_EQ(Utf16ToUtf8(resolution.FilePath), Utf16ToUtf8(kMonoOpenType));
  ASSERT_TRUE(font);
  EXPECT_EQ(Utf16ToUtf8(font->FilePath()), Utf16ToUtf8(kMonoOpenType));
}

}  // namespace
}  // namespace qlx::platform
