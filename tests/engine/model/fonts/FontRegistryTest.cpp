// The font registry against the pinned fonts (Liberation 2 and the DejaVu core faces): Arial,
// Times New Roman and Tahoma are faces this machine lacks, measured through their stand-ins.
// Widths, metrics and kerning are compared with the platform's own fonts made directly.
#include "engine/model/fonts/FontRegistry.h"

#include "engine/model/fonts/FontCodePoints.h"
#include "engine/model/document/ModelConstants.h"
#include "foundation/units/IntMath.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "foundation/pictures/ServiceBitmap.h"
#include "foundation/interface/UiPanelTexts.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qlx {
namespace {

using platform::TSystemFont;

// Properties not named here stay 0, so two formats built from the same arguments hold the same
// values. Size is in half-points, so 24 is 12 points. It does not drive the tests' measuring,
// because the pixel height is passed to the registry as an argument of its own.
TCharFormat FormatOf(int32_t font, int32_t bold = 0, int32_t italic = 0, int32_t scale = 100) {
  TCharFormat format;
  format.Props.fill(0);
  format[TCharProp::Font] = font;
  format[TCharProp::Size] = 24;
  format[TCharProp::Bold] = bold;
  format[TCharProp::Italic] = italic;
  format[TCharProp::HScale] = scale;
  format[TCharProp::Color] = static_cast<int32_t>(kColorAuto);
  return format;
}

// Makes a font straight from the platform, past the registry, so that expected values do not come
// from the code under test. A negative height asks for an em of that many pixels. Width 0 leaves
// the face at its own proportions, and any other value is the average character width wanted.
std::unique_ptr<TSystemFont> DirectFont(StringView face, int32_t height, int32_t weight = platform::kFontWeightNormal,
                                        int32_t width = 0) {
  platform::TFontDescription description;
  description.FaceName = String(face);
  description.Height = height;
  description.Weight = weight;
  description.Width = width;
  return TSystemFont::Create(description);
}

// The size check comes first because the subtraction is unsigned: for a text shorter than the tail
// it would wrap, and substr would throw on the huge position.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

class FontRegistry : public testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, so tests can count entries and shared fonts
  // from a fresh registry and leave nothing behind for the next one.
  TFontManager Fonts;
};

// --- faces -----------------------------------------------------------------------------------

TEST_F(FontRegistry, WellKnownFacesAreRegisteredAndMissingOnesAreNotInstalled) {
  struct Case {
    int32_t Handle;
    const char16_t* Name;
  } cases[] = {{Fonts.ArialFont(), u"Arial"},
               {Fonts.TimesNewRomanFont(), u"Times New Roman"},
               {Fonts.SymbolFont(), u"Symbol"},
               {Fonts.WingdingsFont(), u"Wingdings"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Name));
    const TRegFont* entry = Fonts.Font(c.Handle);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, c.Name);
    EXPECT_EQ(entry->Handle, c.Handle);
    // These faces have a handle from the start although the system lacks them, so a valid handle
    // alone does not tell that a face is installed.
    EXPECT_FALSE(entry->Installed);
  }
  const TRegFont* liberation = Fonts.Font(Fonts.FindFont(u"Liberation Sans"));
  ASSERT_NE(liberation, nullptr);
  EXPECT_TRUE(liberation->Installed);
  EXPECT_NE(Fonts.PitchAndFamilyOf(liberation->Handle) & platform::TextMetricPitch::Vector, 0);
  EXPECT_EQ(UnicodeFallbackFace, u"Arial");  // no "Arial Unicode MS" here

  // Handles are 1..count, stable, and the sorted list is in name order without case.
  EXPECT_EQ(Fonts.Font(kNoFont), nullptr);
  EXPECT_EQ(Fonts.Font(kUndefined32), nullptr);
  // One past the last handle. Together with kNoFont and kUndefined32 this covers handles outside
  // the valid range, which give a null entry.
  EXPECT_EQ(Fonts.Font(int32_t(Fonts.FontCount() + 1)), nullptr);
  ASSERT_EQ(Fonts.SortedFonts().size(), Fonts.FontCount());
  for (size_t i = 1; i < Fonts.SortedFonts().size(); ++i) {
    const String a = platform::ToLower(Fonts.Font(Fonts.SortedFonts()[i - 1])->Name);
    const String b = platform::ToLower(Fonts.Font(Fonts.SortedFonts()[i])->Name);
    // The strict comparison proves more than the order: two entries whose names differ only in
    // case would be equal after ToLower and fail here.
    EXPECT_LT(a, b);
  }
}

TEST_F(FontRegistry, InternsByNameAndTheCharacterSetCountsOnlyForANewEntry) {
  const int32_t liberation = Fonts.FindFont(u"Liberation Sans");
  // Counted before the table runs. The check after the loop then separates rows that found an
  // entry from rows that made one.
  const size_t before = Fonts.FontCount();
  struct Case {
    const char16_t* Name;
    uint8_t CharSet;
    int32_t Expected;  // kNoFont: a new entry with the whole name
  } cases[] = {
      {u"liberation SANS", 2, liberation},        // case ignored; the set of the entry stays
      {u"Liberation Sans Baltic", 186, liberation},  // script suffixes resolve to the face
      {u"Liberation Sans cyr", 204, liberation},
      {u"Liberation Sans CE", 238, liberation},
      {u"Arial Greek", 161, Fonts.ArialFont()},
      {u"Arial Tur", 162, Fonts.ArialFont()},
      {u"Nowhere Baltic", 186, kNoFont},  // the face without the suffix is unknown too
      {u"Arial Latin", 1, kNoFont},       // not a script suffix
      {u"Baltic", 1, kNoFont},            // nothing before the suffix
      {u"Arial  CE", 1, kNoFont},         // "Arial " is not a face
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Name));
    const int32_t handle = Fonts.FindOrAddFont(c.Name, c.CharSet);
    // kNoFont is only a marker in the table here. Rows with a real handle must give exactly that
    // entry, and the others go on to the checks of a newly made one.
    if (c.Expected != kNoFont) {
      EXPECT_EQ(handle, c.Expected);
      continue;
    }
    const TRegFont* entry = Fonts.Font(handle);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, c.Name);
    EXPECT_EQ(Fonts.CharSetOf(handle), c.CharSet);
    EXPECT_FALSE(entry->Installed);
  }
  // Four rows carry kNoFont: "Nowhere Baltic", "Arial Latin", "Baltic" and "Arial  CE" with two
  // spaces. The six others must not add an entry.
  EXPECT_EQ(Fonts.FontCount(), before + 4);
  // The loop asked for this face with the sets 2, 186, 204 and 238, and none of them may overwrite
  // the set the entry already had.
  EXPECT_EQ(Fonts.CharSetOf(liberation), platform::FontCharSet::Ansi);

  // A document naming an unknown face twice, in two character sets, gets one entry with
  // the first set.
  const int32_t first = Fonts.FindOrAddFont(u"Quill Display", platform::FontCharSet::Russian);
  const int32_t second = Fonts.FindOrAddFont(u"QUILL DISPLAY", platform::FontCharSet::Ansi);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Fonts.CharSetOf(first), platform::FontCharSet::Russian);
  // The spelling of the first request stays as well. The capitals of the second one serve only to
  // find the entry.
  EXPECT_EQ(Fonts.Font(first)->Name, u"Quill Display");
}

TEST_F(FontRegistry, EnumerationKeepsTheFirstReportAndSkipsUnusableFaces) {
  // The listing opens no file; what the face's file says is read when first asked for.
  // These faces name no file, so the listing's own facts decide.
  auto face = [](const char16_t* name, bool symbol, bool fixedPitch) {
    platform::TFontFace f;
    f.Name = name;
    f.IsSymbol = symbol;
    f.FixedPitch = fixedPitch;
    return f;
  };
  const size_t before = Fonts.FontCount();
  // Six reports give two new entries. "Report Face" counts once, the overlong name is cut and
  // kept, the name starting with "@" and the empty name are skipped, and Wingdings updates the
  // entry it already has.
  Fonts.AddEnumeratedFaces({face(u"Report Face", false, true), face(u"Report Face", true, false),
                            face(u"@Vertical Face", false, false), face(u"", false, false),
                            face(u"A Face Name Longer Than Thirty-One Characters", false, false),
                            face(u"Wingdings", true, false)});
  EXPECT_EQ(Fonts.FontCount(), before + 2);  // Wingdings was already an entry
  const TRegFont* report = Fonts.Font(Fonts.FindFont(u"Report Face"));
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->Installed);
  // The second report of this name claimed a symbol face of variable pitch. This check and the
  // pitch below show that neither claim replaced the first report.
  EXPECT_FALSE(report->IsSymbol);
  EXPECT_EQ(Fonts.CharSetOf(report->Handle), platform::FontCharSet::Ansi);
  // Compared as a whole value and not bit by bit, since a fixed pitch shows as an absent bit: in
  // Windows text metrics the pitch bit is set for faces of variable pitch.
  const uint8_t fixedDevice = platform::TextMetricPitch::Vector | platform::TextMetricPitch::Device;
  EXPECT_EQ(Fonts.PitchAndFamilyOf(report->Handle), fixedDevice);
  EXPECT_EQ(Fonts.FindFont(u"@Vertical Face"), kNoFont);
  // The name looked up is the first 31 characters of the reported one, the longest face name that
  // fits a Windows font description with its closing null.
  EXPECT_NE(Fonts.FindFont(u"A Face Name Longer Than Thirty-"), kNoFont);
  const TRegFont* wingdings = Fonts.Font(Fonts.WingdingsFont());
  // An entry that existed without being installed takes the installed and symbol facts from the
  // report while its handle stays the same, so formats that already refer to it remain valid.
  EXPECT_TRUE(wingdings->Installed);
  EXPECT_TRUE(wingdings->IsSymbol);
  EXPECT_EQ(Fonts.CharSetOf(wingdings->Handle), platform::FontCharSet::Symbol);
}

TEST_F(FontRegistry, SymbolFacesAreToldApart) {
  struct Case {
    const char16_t* Name;
    uint8_t CharSet;
    bool Symbol;
  } cases[] = {
      {u"Symbol", 1, true},       // missing here, but a symbol font wherever it exists
      {u"Wingdings", 1, true},
      {u"webdings", 0, true},
      {u"Quill Dingbats", 2, true},  // a document said so
      {u"Quill Text", 1, false},
      {u"Liberation Sans", 2, false},  // installed: the system's report counts
      {u"DejaVu Sans", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Name));
    // For a face that is already registered the set passed here changes nothing, so the "Symbol"
    // and "Liberation Sans" rows test the entry's own facts. Only for a new name can the set 2
    // make it a symbol font.
    const TRegFont* entry = Fonts.Font(Fonts.FindOrAddFont(c.Name, c.CharSet));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->IsSymbol, c.Symbol);
    // The flag and the character set must agree in both directions: a symbol font reports the
    // symbol set, and any other font must not.
    EXPECT_EQ(Fonts.CharSetOf(entry->Handle) == platform::FontCharSet::Symbol, c.Symbol);
  }
}

TEST(FontRegistryPortable, FontsOfAPortableCopyAreInstalledWhileTheRegistryLives) {
  const std::string folder = test::MakeScratchFolder();
  ASSERT_TRUE(platform::CreateDirectories(platform::Utf8ToUtf16(folder + "/fonts/symbols")));
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(folder + "/fonts/symbols/pua.ttf"),
                                              test::ReadFixture("platform/fixtures/symbol_pua.ttf")));
  // Counted before the registry exists, though the font file is already in its folder. The same
  // count after the inner block then shows that the added faces leave with the registry.
  const size_t systemFaces = platform::EnumerateFontFaces().size();
  {
    // The second argument is the folder of the portable copy. The fixture lies in fonts/symbols
    // below it, so finding its face also shows that subfolders are searched.
    TFontManager fonts({}, platform::Utf8ToUtf16(folder));
    const TRegFont* pua = fonts.Font(fonts.FindFont(u"Fixture PUA"));
    ASSERT_NE(pua, nullptr);
    EXPECT_TRUE(pua->Installed);
    EXPECT_TRUE(pua->IsSymbol);
    // Its cmap maps U+F020-U+F0FF only: the registry sees the byte codes, all of them.
    const std::vector<uint16_t>& codes = fonts.CodePointsOf(pua->Handle);
    ASSERT_FALSE(codes.empty());
    // The map's first code U+F020 becomes 0x20 and its last, U+F0FF, becomes 0xFF: the private-use
    // base 0xF000 is taken off.
    EXPECT_EQ(codes.front(), 0x20);
    EXPECT_EQ(codes.back(), 0xFF);
    // 0x85 lies among the Latin-1 controls, which are left out for ordinary fonts but are real
    // glyph codes in a symbol font. The binary search relies on the codes being sorted.
    EXPECT_TRUE(std::binary_search(codes.begin(), codes.end(), uint16_t(0x85)));
    EXPECT_TRUE(fonts.FontHasChar(u"Fixture PUA", 0x41));
  }
  EXPECT_EQ(platform::EnumerateFontFaces().size(), systemFaces);
}

TEST_F(FontRegistry, CheckFontNameAsksAboutUnknownFacesAndKeepsAMixedSelection) {
  auto boxes = std::make_unique<THeadlessMessageBoxes>();
  // The backend slot takes over ownership on the next line, so this plain pointer is kept to read
  // the boxes. It may be used only while that backend is installed.
  THeadlessMessageBoxes* shown = boxes.get();
  auto previous = InstallMessageBoxBackend(std::move(boxes));
  struct Case {
    const char16_t* Text;
    int32_t Entry;
    int Answer;  // ModalResult::None: no box expected
    bool Result;
    const char* Box;
  } cases[] = {
      {u"", kUndefined32, ModalResult::None, true, ""},
      {u"", Fonts.ArialFont(), ModalResult::OK, false, "This value cannot be blank."},
      {u"liberation serif", kUndefined32, ModalResult::None, true, ""},
      {u"Quill Missing", Fonts.ArialFont(), ModalResult::No, false,
       "The \"Quill Missing\" font is unavailable on this system. Use this font anyway?"},
      {u"Quill Missing", Fonts.ArialFont(), ModalResult::Yes, true,
       "The \"Quill Missing\" font is unavailable on this system. Use this font anyway?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    shown->Shown.clear();
    // Both the script and the list of shown boxes are set afresh for each row, so an answer or a
    // box from one row cannot satisfy the next.
    shown->Script = {c.Answer};
    int focused = 0;
    int32_t entry = c.Entry;
    // The entry goes in as the current choice and comes back as the new one. The callback stands
    // for moving the focus back to the input field, and the counter shows whether it ran.
    EXPECT_EQ(Fonts.CheckFontName(entry, c.Text, [&] { ++focused; }), c.Result);
    if (c.Answer == ModalResult::None) {
      EXPECT_TRUE(shown->Shown.empty());
      EXPECT_EQ(focused, 0);
    } else {
      ASSERT_EQ(shown->Shown.size(), 1u);
      EXPECT_EQ(shown->Shown[0].Text, c.Box);
      // The focus moves once whenever a box was shown, even when the answer is Yes and the name is
      // accepted.
      EXPECT_EQ(focused, 1);
    }
    // A refused name leaves the entry alone. So does an accepted blank, where kUndefined32 stands
    // for a selection of several fonts that must not be forced into one.
    if (!c.Result || c.Text[0] == 0) {
      EXPECT_EQ(entry, c.Entry);
    } else {
      const TRegFont* chosen = Fonts.Font(entry);
      ASSERT_NE(chosen, nullptr);
      // Compared without case because "liberation serif" is typed in small letters, while the
      // entry found keeps its registered spelling.
      EXPECT_EQ(platform::ToLower(chosen->Name), platform::ToLower(c.Text));
    }
  }
  // The last row answered Yes to one box. This must be read before the next line, which takes the
  // headless backend out of the slot that owns it.
  EXPECT_EQ(shown->Shown.size(), 1u);
  InstallMessageBoxBackend(std::move(previous));
}

TEST_F(FontRegistry, FontListShowsFavouritesFirstThenTheInstalledFaces) {
  // Two of the four favourites must vanish: one names no face, and the last repeats the first in
  // another case. The remaining two keep the order given here, not the order of names.
  Fonts.FavoriteFonts = {u"DejaVu Serif", u"Not A Face", u"Liberation Mono", u"dejavu serif"};
  Fonts.FindOrAddFont(u"Quill Missing", 1);  // named by a document only: never listed
  std::vector<TFontListItem> list;
  Fonts.FillFontList(list);
  std::vector<String> names;
  for (const TFontListItem& item : list) {
    names.push_back(item.Name);
    EXPECT_EQ(Fonts.Font(item.Font)->Name, item.Name);
  }
  const std::vector<String> expected = {u"DejaVu Serif",    u"Liberation Mono",  u"DejaVu Sans",
                                        u"DejaVu Sans Mono", u"Liberation Sans", u"Liberation Serif",
                                        u"VL Gothic"};
  // After the favourites come the other installed faces in name order, and a face already shown as
  // a favourite does not appear a second time.
  EXPECT_EQ(names, expected);
  Fonts.SetShowFavoriteFontsOnly(true);
  Fonts.FillFontList(list);
  // The same vector is passed again without being cleared. A size of 2 shows that filling replaces
  // the old content and does not append to it.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].Name, u"Liberation Mono");
}

// --- shared fonts ----------------------------------------------------------------------------

TEST_F(FontRegistry, TheSameFormatAndHeightShareOneFont) {
  const TCharFormat arial = FormatOf(Fonts.ArialFont());
  TSharedFont& first = Fonts.SelectSharedFont(arial, -16, false, nullptr);
  EXPECT_EQ(first.UseCount, 1);
  TSharedFont& again = Fonts.SelectSharedFont(arial, -16, false, nullptr);
  // The address is compared, not the content, because callers hold references to shared fonts. A
  // second equal font would split the use count and the cached widths.
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(first.UseCount, 2);
  EXPECT_EQ(Fonts.SharedFontCount(), 1u);

  // Painted properties never make a font of their own; measured ones do.
  struct Case {
    TCharProp Prop;
    int32_t Value;
    bool Shared;
  } cases[] = {
      {TCharProp::Color, 0x0000FF, true},  {TCharProp::Underline, 1, true}, {TCharProp::Size, 48, true},
      {TCharProp::Spacing, 20, true},      {TCharProp::Bold, 1, false},     {TCharProp::Italic, 1, false},
      {TCharProp::HScale, 150, false},     {TCharProp::Font, Fonts.TimesNewRomanFont(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Prop));
    TCharFormat changed = arial;
    changed[c.Prop] = c.Value;
    // Without this step a row could find its font already current from the row before, and the
    // check of CurrentFont below would prove nothing.
    Fonts.SelectSharedFont(arial, -16, false, nullptr);  // back to the first as current
    TSharedFont& other = Fonts.SelectSharedFont(changed, -16, false, nullptr);
    EXPECT_EQ(&other == &first, c.Shared);
    EXPECT_EQ(Fonts.CurrentFont(), &other);
  }
  EXPECT_NE(&Fonts.SelectSharedFont(arial, -17, false, nullptr), &first);
  // One font for the first format, four for the rows that do not share (bold, italic, width scale
  // and Times New Roman) and one for the height -17 make 6.
  EXPECT_EQ(Fonts.SharedFontCount(), 6u);
}

TEST_F(FontRegistry, WidthsAndMetricsComeFromTheBackendThroughTheStandIn) {
  struct Case {
    int32_t Font;
    const char16_t* Face;  // what the platform is asked for directly
    const char* File;      // the stand-in's file
    int32_t Bold;
  } cases[] = {
      {Fonts.ArialFont(), u"Arial", "/LiberationSans-Regular.ttf", 0},
      {Fonts.ArialFont(), u"Arial", "/LiberationSans-Bold.ttf", 1},
      {Fonts.FindOrAddFont(u"Tahoma", 1), u"Tahoma", "/DejaVuSans.ttf", 0},
      {kNoFont, u"Times New Roman", "/LiberationSerif-Regular.ttf", 0},  // the default face
      {Fonts.FindFont(u"Liberation Mono"), u"Liberation Mono", "/LiberationMono-Regular.ttf", 0},
  };
  const char32_t codes[] = {U' ', U'A', U'W', U'i', U'\u00E9', U'\u0416', U'\u20AC', U'\u2014', 0xFFFD};
  for (const Case& c : cases) {
    // The second height is the layout size, -256. Small screen fonts and large layout fonts are
    // both checked, since rounding weighs differently in the two.
    for (int32_t height : {-16, LayoutFontHeight(24)}) {
      SCOPED_TRACE(platform::Utf16ToUtf8(c.Face) + " bold " + std::to_string(c.Bold) + " at " +
                   std::to_string(height));
      TSharedFont& shared = Fonts.SelectSharedFont(FormatOf(c.Font, c.Bold), height, false, nullptr);
      auto direct = DirectFont(c.Face, height, c.Bold ? platform::kFontWeightBold : platform::kFontWeightNormal);
      ASSERT_TRUE(direct);
      EXPECT_TRUE(EndsWith(shared.CanvasFont().FilePath, c.File)) << shared.CanvasFont().FilePath;
      EXPECT_EQ(shared.CanvasFont().FilePath, platform::Utf16ToUtf8(direct->FilePath()));
      EXPECT_EQ(shared.CanvasFont().EmHeight, direct->EmHeightPixels());
      EXPECT_EQ(shared.CanvasFont().CellAscent, direct->TextMetric().Ascent);
      for (char32_t code : codes) {
        const int32_t expected = direct->CharAbcWidth(code)->Advance();
        EXPECT_EQ(shared.GetCharWidth(code), expected) << uint32_t(code);
        // Asked twice on purpose: the first call measures the character and the second must give
        // the same width from the cache.
        EXPECT_EQ(shared.GetCharWidth(code), expected) << "cached " << uint32_t(code);
      }
      // The line-spacing ascent and descent: the horizontal header's values with the line
      // gap split evenly.
      const platform::TOutlineMetrics& outline = direct->OutlineMetrics();
      // The halves need not be equal. With a gap of 7, an ascent of 100 and a descent of -30, half
      // is 3, the ascent 103 and the descent 7 + 30 - 3 = 34. Their sum 137 is the full 100 + 30 +
      // 7, so the odd pixel goes to the descent and is not lost.
      const int32_t half = int32_t(outline.MacLineGap) / 2;
      EXPECT_EQ(shared.Ascent(), outline.MacAscent + half);
      // The horizontal header gives the descent as a negative number below the baseline, so
      // subtracting it yields a positive distance.
      EXPECT_EQ(shared.Descent(), int32_t(outline.MacLineGap) - outline.MacDescent - half);
      EXPECT_EQ(shared.LineHeight(), shared.Ascent() + shared.Descent());
      // What the line-spacing ascent adds over the ascent of the character cell. A painter that
      // places text by the cell top needs this difference to reach the line's baseline.
      EXPECT_EQ(shared.ExtraAscent(), shared.Ascent() - direct->TextMetric().Ascent);
      EXPECT_EQ(shared.TextMetric().Height, direct->TextMetric().Height);
      EXPECT_EQ(shared.TextMetric().AveCharWidth, direct->TextMetric().AveCharWidth);
    }
  }
}

TEST_F(FontRegistry, TypographicSpacesAreFractionsOfTheEm) {
  // An odd height makes rounding matter: for an em of 37 pixels half is 18.5 and a quarter 9.25,
  // so a plain integer division could give another width than MulDiv.
  TSharedFont& font = Fonts.SelectSharedFont(FormatOf(Fonts.ArialFont()), -37, false, nullptr);
  // The em is the cell height without the internal leading, the part of the cell reserved for
  // accents.
  const int32_t em = font.TextMetric().Height - font.TextMetric().InternalLeading;
  ASSERT_GT(em, 0);
  EXPECT_EQ(font.GetCharWidth(0x2003), em);
  EXPECT_EQ(font.GetCharWidth(0x2002), MulDiv(em, 50, 100));
  EXPECT_EQ(font.GetCharWidth(0x2005), MulDiv(em, 25, 100));
  EXPECT_EQ(font.GetCharWidth(0x2005), MulDiv(em, 25, 100));  // from the sorted list now
}

TEST_F(FontRegistry, LayoutMeasuresAtSixteenTimesTheScreenSize) {
  EXPECT_EQ(LayoutFontHeight(24), -256);  // 12 points at 96 ppi is 16 pixels
  TSharedFont& screen = Fonts.SelectSharedFont(FormatOf(Fonts.ArialFont()), HalfPointsToFontHeight(24), false, nullptr);
  // Copied as a number before the layout font is selected, so the comparison does not depend on
  // what the second selection does to the first font.
  const int32_t screenHeight = screen.TextMetric().Height;
  TSharedFont& layout = Fonts.SelectSharedFont(FormatOf(Fonts.ArialFont()), LayoutFontHeight(24), false, nullptr);
  // The screen height is rounded to whole pixels, and one screen pixel is 16 layout pixels. An
  // exact multiple cannot be expected, so the tolerance is one screen pixel.
  EXPECT_NEAR(layout.TextMetric().Height, 16 * screenHeight, 16);
  EXPECT_EQ(layout.CanvasFont().EmHeight, 256);
}

TEST_F(FontRegistry, AWidthScaleIsAFontOfItsOwn) {
  for (int32_t scale : {50, 150, 1}) {
    SCOPED_TRACE(scale);
    TSharedFont& scaled = Fonts.SelectSharedFont(FormatOf(Fonts.ArialFont(), 0, 0, scale), -40, false, nullptr);
    auto plain = DirectFont(u"Arial", -40);
    // The scale applies to the average width of the plain font. If that were 18, a scale of 50
    // would ask for 9 and 150 for 27, while 1 would round to 0. Width 0 means natural proportions,
    // not a very narrow font, hence the lower bound of 1.
    const int32_t width = std::max(1, MulDiv(plain->TextMetric().AveCharWidth, scale, 100));
    auto direct = DirectFont(u"Arial", -40, platform::kFontWeightNormal, width);
    EXPECT_EQ(scaled.GetCharWidth(U'M'), direct->CharAbcWidth(U'M')->Advance());
    // The percentage comes from the em width and height of the font really made, so it can differ
    // from the scale asked for by the rounding of the average width.
    EXPECT_EQ(scaled.CanvasFont().WidthPercent, MulDiv(direct->EmWidthPixels(), 100, direct->EmHeightPixels()));
  }
}

TEST_F(FontRegistry, PaintersAndTheMeasuringCanvasHoldTheSelectedFont) {
  TServiceBitmap bitmap({64, 64});
  // This is how the registry gets its measuring canvas: the hook hands it the canvas of the
  // bitmap, and the measuring further down selects fonts into that one.
  bitmap.SetMeasuringContextHook([&](platform::TCanvas& canvas) { Fonts.SetMeasuringCanvas(&canvas); });
  ASSERT_TRUE(bitmap.AllocateSurface());
  platform::TSurface painted(32, 32);

  // With `select` true the font goes into the painter's canvas at once, and the registry remembers
  // that canvas as the one holding it.
  TSharedFont& arial = Fonts.SelectSharedFont(FormatOf(Fonts.ArialFont()), -20, true, &painted.Canvas());
  EXPECT_EQ(Fonts.SelectedCanvas(), &painted.Canvas());
  // Measuring moves the current font into the measuring canvas first.
  arial.GetCharWidth(U'x');
  EXPECT_EQ(bitmap.Canvas().Font(), arial.CanvasFont());
  // Measuring took the selection away from the painter's canvas, so a painter that measures has to
  // select its font again before it draws.
  EXPECT_EQ(Fonts.SelectedCanvas(), &bitmap.Canvas());

  // A font made anew is selected into the canvas it was asked for, as making it selects it.
  TSharedFont& serif = Fonts.SelectSharedFont(FormatOf(Fonts.TimesNewRomanFont()), -20, false, &painted.Canvas());
  EXPECT_EQ(painted.Canvas().Font(), serif.CanvasFont());
  // Selecting a known font without `select` leaves canvases alone and forgets where it is.
  Fonts.SelectSharedFont(FormatOf(Fonts.ArialFont()), -20, false, &painted.Canvas());
  EXPECT_EQ(painted.Canvas().Font(), serif.CanvasFont());
  // The null canvas makes a later selection act again. If the registry still believed the font was
  // in place, the next call could skip the canvas, which in fact holds the serif font.
  EXPECT_EQ(Fonts.SelectedCanvas(), nullptr);
  Fonts.SelectSharedFont(FormatOf(Fonts.ArialFont()), -20, true, &painted.Canvas());
  EXPECT_EQ(painted.Canvas().Font(), arial.CanvasFont());
  EXPECT_EQ(Fonts.SelectedCanvas(), &painted.Canvas());
  bitmap.SetMeasuringContextHook(nullptr);
}

// Painters draw with the canvas font of the measuring font: glyphs land inside the advances
// that were measured, on the baseline the font's cell ascent gives.
TEST_F(FontRegistry, TextDrawnWithTheCanvasFontFitsTheMeasuredAdvances) {
  platform::TSurface surface(200, 60);
  platform::TCanvas& canvas = surface.Canvas();
  // A white ground gives every pixel a known colour, so the scan below can treat any other colour
  // as ink.
  canvas.FillRect({0, 0, 200, 60}, 0xFFFFFF);
  TSharedFont& font = Fonts.SelectSharedFont(FormatOf(Fonts.ArialFont()), -30, true, &canvas);
  const std::u16string text = u"IHI";
  std::vector<int32_t> advances;
  for (char16_t c : text) advances.push_back(font.GetCharWidth(c));
  canvas.SetFont(font.CanvasFont());  // measuring moved the selection; painters select again
  canvas.SetTextColor(0);
  // Smoothing would put partly coloured pixels beside the strokes and blur the edges that the
  // checks below compare to the pixel.
  canvas.SetTextAntialias(platform::TTextAntialias::Off);
  // With this alignment the 5 passed to DrawText is the top of the character cell, so the baseline
  // lies CellAscent pixels below it.
  canvas.SetTextAlign(platform::TTextAlign::Top);
  ASSERT_TRUE(canvas.DrawText(10, 5, text, advances));
  // Drawing may still be pending on the canvas, so it is flushed before single pixels are read.
  surface.Flush();

  // The start values lie outside the range of ink, so the first inked pixel replaces them. If
  // nothing was drawn, right stays -1 and the assertion after the loop stops the test.
  int32_t left = 200, right = -1, bottom = -1;
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 200; ++x)
      if (surface.PixelAt(x, y) != platform::ColorToPixel(0xFFFFFF)) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "nothing was drawn";
  const int32_t total = advances[0] + advances[1] + advances[2];
  EXPECT_GE(left, 10);
  EXPECT_LT(right, 10 + total);
  EXPECT_GT(right, 10 + advances[0] + advances[1]);  // the last I is drawn in its own cell
  // Rows are counted from 0, so the last inked row is one above the baseline. With a cell ascent
  // of 27 it would be row 5 + 27 - 1 = 31.
  EXPECT_EQ(bottom, 5 + font.CellAscent() - 1);      // capitals stand on the baseline
}

TEST_F(FontRegistry, KerningPairsComeFromTheBackend) {
  const TCharFormat arial = FormatOf(Fonts.ArialFont());
  // The reference is used until the end of the test, after a second table has been made. Adding a
  // table must therefore not move the ones already there.
  const TKerningPairs& pairs = Fonts.GetKerningPairs(arial, -64);
  auto direct = DirectFont(u"Arial", -64);
  ASSERT_FALSE(pairs.Pairs.empty());
  EXPECT_EQ(pairs.Pairs, direct->KerningPairs());
  // The key is not the format as passed in: its Size holds the pixel height -64 in place of the 24
  // half-points, which is why the same format at another height gets another table.
  EXPECT_EQ(pairs.Key[TCharProp::Size], -64);
  for (const platform::TKerningPair& pair : pairs.Pairs)
    ASSERT_EQ(FindKerningAmount(pairs, pair.First, pair.Second), pair.Amount);
  EXPECT_LT(FindKerningAmount(pairs, u'A', u'V'), 0);
  EXPECT_EQ(FindKerningAmount(pairs, u'x', u'x'), 0);
  // The highest possible pair sorts behind every real entry, so the search runs to the end of the
  // table and must answer 0 without reading past it.
  EXPECT_EQ(FindKerningAmount(pairs, 0xFFFF, 0xFFFF), 0);
  EXPECT_EQ(Fonts.SharedFontCount(), 0u);  // reading pairs makes no shared font

  // The same key, even with other painted properties, is the same table.
  TCharFormat red = arial;
  red[TCharProp::Color] = 0xFF;
  EXPECT_EQ(&Fonts.GetKerningPairs(red, -64), &pairs);
  const TKerningPairs& bigger = Fonts.GetKerningPairs(arial, -65);
  EXPECT_NE(&bigger, &pairs);
  EXPECT_EQ(&Fonts.GetKerningPairs(arial, -64), &pairs);
  // Finding an existing table makes it the last one too. Otherwise the table for -65 would still
  // be reported here.
  EXPECT_EQ(Fonts.LastKerningPairs(), &pairs);
}

TEST_F(FontRegistry, TrimmingKeepsTheMostUsedAndTheCurrentFont) {
  const TCharFormat arial = FormatOf(Fonts.ArialFont());
  // Each font gets its own use count: one for -10, two for -11, and so on up to five for -14.
  for (int32_t height = -10; height >= -14; --height)
    for (int32_t use = 0; use < -height - 9; ++use) Fonts.SelectSharedFont(arial, height, false, nullptr);
  // Selected last and only once, so this font is current but among the least used. By use count
  // alone the trimming would drop it.
  TSharedFont& least = Fonts.SelectSharedFont(arial, -9, false, nullptr);
  Fonts.TrimSharedFonts(2);
  // The two most used fonts and the current one remain: the limit of 2 does not count the current
  // font when it is not among them.
  EXPECT_EQ(Fonts.SharedFontCount(), 3u);
  EXPECT_EQ(Fonts.CurrentFont(), &least);
  EXPECT_EQ(least.UseCount, 1);
  // The survivors are the two most used: a selection finds them without making new ones.
  EXPECT_EQ(Fonts.SelectSharedFont(arial, -14, false, nullptr).UseCount, 6);
  EXPECT_EQ(Fonts.SelectSharedFont(arial, -13, false, nullptr).UseCount, 5);
  EXPECT_EQ(Fonts.SharedFontCount(), 3u);
}

TEST_F(FontRegistry, RefreshKeepsHandlesAndDropsFontsAndTables) {
  int changes = 0;
  Fonts.SetFontsChangedHook([&] { ++changes; });
  const int32_t missing = Fonts.FindOrAddFont(u"Quill Missing", 1);
  const int32_t liberation = Fonts.FindFont(u"Liberation Sans");
  // This call and the two after it fill the code points, the shared fonts and the kerning tables.
  // Otherwise the checks for emptied caches after the refresh would hold without any work done.
  Fonts.CodePointsOf(liberation);
  Fonts.SelectSharedFont(FormatOf(liberation), -12, false, nullptr);
  Fonts.GetKerningPairs(FormatOf(liberation), -12);
  const size_t count = Fonts.FontCount();
  Fonts.Refresh();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Fonts.FontCount(), count);
  // Documents refer to fonts by handle, so even an entry that no installed face backs must survive
  // the refresh with its number.
  EXPECT_EQ(Fonts.FindFont(u"Quill Missing"), missing);
  EXPECT_EQ(Fonts.FindFont(u"Liberation Sans"), liberation);
  EXPECT_TRUE(Fonts.Font(liberation)->Installed);
  EXPECT_FALSE(Fonts.Font(missing)->Installed);
  // The entry stays but its code points are dropped, because the face may now come from another
  // file. They are read again when next asked for.
  EXPECT_EQ(Fonts.Font(liberation)->CodePoints, nullptr);
  EXPECT_EQ(Fonts.SharedFontCount(), 0u);
  EXPECT_EQ(Fonts.CurrentFont(), nullptr);
  EXPECT_EQ(Fonts.LastKerningPairs(), nullptr);

  // The refresh left no shared font, so one is made here for the change of rendering mode to keep
  // or to drop.
  Fonts.SelectSharedFont(FormatOf(liberation), -12, false, nullptr);
  Fonts.SetRenderingMode(Fonts.Options().RenderingMode);  // unchanged: fonts stay
  EXPECT_EQ(Fonts.SharedFontCount(), 1u);
  // The rendering mode decides the quality a font is made with, so fonts made under the old mode
  // cannot be used further and are all dropped.
  Fonts.SetRenderingMode(2);
  EXPECT_EQ(Fonts.SharedFontCount(), 0u);
  EXPECT_EQ(Fonts.CurrentFont(), nullptr);
}

TEST(FontRegistryQuality, RenderingModesMapToFontQualities) {
  using platform::FontQuality;
  const FontQuality expected[] = {FontQuality::Default,   FontQuality::NonAntialiased, FontQuality::ClearType,
                                  FontQuality::ClearType, FontQuality::ClearType,      FontQuality::Default};
  for (int32_t mode = 0; mode < 6; ++mode) EXPECT_EQ(QualityForRenderingMode(mode), expected[mode]) << mode;
}

// --- code points -------------------------------------------------------------------------------

// A 'cmap' table with the given encoding records ({platform, encoding, subtable index}) and
// format 4 subtables of the given segments ({start, end}).
std::string MakeCmap(const std::vector<std::array<uint16_t, 3>>& records,
                     const std::vector<std::vector<std::pair<uint16_t, uint16_t>>>& subtables, uint16_t format = 4) {
  std::string out;
  // Font files store numbers with the high byte first, so 0x0401 is written as 04 01 whatever the
  // byte order of the machine.
  auto u16 = [&](uint32_t v) {
    out += char(v >> 8);
    out += char(v & 0xFF);
  };
  u16(0);
  u16(uint16_t(records.size()));
  std::vector<size_t> offsets;
  // The first subtable follows the 4 bytes of the header and 8 bytes for each record, so with one
  // record it starts at 12.
  size_t offset = 4 + records.size() * 8;
  for (const auto& segments : subtables) {
    offsets.push_back(offset);
    // A subtable has 14 bytes of fixed fields, 2 of padding and four arrays with 2 bytes per
    // segment. Four segments make 16 + 32 = 48 bytes, the same length that is written into the
    // subtable below.
    offset += 16 + segments.size() * 8;
  }
  for (const auto& record : records) {
    u16(record[0]);
    u16(record[1]);
    // The offset has 32 bits and is written as two halves. Several records may name the same
    // subtable, and at() throws when a test names one that was not given.
    u16(uint32_t(offsets.at(record[2]) >> 16));
    u16(uint32_t(offsets.at(record[2]) & 0xFFFF));
  }
  for (const auto& segments : subtables) {
    u16(format);
    u16(uint16_t(16 + segments.size() * 8));
    u16(0);
    // The format stores twice the number of segments, which is the length in bytes of each of the
    // four arrays.
    u16(uint16_t(segments.size() * 2));
    u16(0), u16(0), u16(0);
    // All the ends come before all the starts, with a padding word between them, as format 4
    // requires. Segments are written in the order given, so a test can pass them unsorted or
    // reversed.
    for (const auto& s : segments) u16(s.second);
    u16(0);
    for (const auto& s : segments) u16(s.first);
    for (size_t i = 0; i < segments.size() * 2; ++i) u16(0);  // deltas and range offsets
  }
  return out;
}

// The codes an ordinary font is expected to report: 128 to 159 are left out, so 32 to 255 gives 96
// + 96 = 192 codes. The counter is wider than the codes, as a 16-bit one would never get past a
// last code of 0xFFFF.
std::vector<uint16_t> Range(uint16_t first, uint16_t last) {
  std::vector<uint16_t> codes;
  for (uint32_t c = first; c <= last; ++c)
    if (c < 128 || c > 159) codes.push_back(uint16_t(c));
  return codes;
}

// Like Range but with the Latin-1 controls kept, which is what a symbol font reports for its byte
// codes.
std::vector<uint16_t> Every(uint16_t first, uint16_t last) {
  std::vector<uint16_t> codes;
  for (uint32_t c = first; c <= last; ++c) codes.push_back(uint16_t(c));
  return codes;
}

TEST(FontCodePoints, CharacterMapsGiveSortedCodePoints) {
  // The answer expected whenever no usable table is found: the caller still gets the printable
  // Latin-1 codes, and the flag tells that they are a fallback.
  const std::vector<uint16_t> latin = Range(32, 255);
  auto join = [](std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The segments are out of order on purpose, one starts below 32, and the last is the closing
  // 0xFFFF segment of the format, which must not show up as a code. The whole table is 12 + 48 =
  // 60 bytes long, which the rows with cut copies build on.
  const std::string good = MakeCmap({{3, 1, 0}}, {{{0x400, 0x401}, {0x10, 0x22}, {0x60, 0x62}, {0xFFFF, 0xFFFF}}});
  // The cuts hit different places. Ten bytes end inside the only record, which needs 12. Fourteen
  // leave 2 bytes of the subtable at offset 12. Dropping 20 of 60 bytes leaves the fixed fields
  // but not all the arrays. A reversed segment, in contrast, is a valid table without codes.
  struct Case {
    const char* Name;
    std::string Cmap;
    bool HasTable;
    std::vector<uint16_t> Codes;
  } cases[] = {
      {"no table", "", false, latin},
      {"segments, sorted, below 32 cut", good, true, join(join(Range(32, 34), Range(0x60, 0x62)), Range(0x400, 0x401))},
      {"Latin-1 controls left out", MakeCmap({{3, 1, 0}}, {{{0x7E, 0xA1}}}), true, Range(0x7E, 0xA1)},
      // The Latin-1 controls are left out before the move to byte codes, so 0x80-0x9F stay.
      {"symbol font at its byte codes", MakeCmap({{3, 0, 0}}, {{{0xF020, 0xF0FF}}}), true, Every(0x20, 0xFF)},
      {"only the first Windows record decides", MakeCmap({{1, 0, 0}, {3, 1, 1}, {3, 0, 0}}, {{{0x41, 0x42}}, {{0x61, 0x61}}}),
       true, Range(0x61, 0x61)},
      {"first Windows record not a segment map", MakeCmap({{3, 1, 0}, {3, 0, 0}}, {{{0x41, 0x42}}}, 6), false, latin},
      {"no Windows record", MakeCmap({{0, 3, 0}}, {{{0x41, 0x42}}}), false, latin},
      {"record past the end", good.substr(0, 10), false, latin},
      {"segments past the end", good.substr(0, good.size() - 20), false, latin},
      {"subtable offset past the end", MakeCmap({{3, 1, 0}}, {{{0x41, 0x42}}}).substr(0, 14), false, latin},
      {"reversed segment", MakeCmap({{3, 1, 0}}, {{{0x50, 0x40}}}), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts as the opposite of the expected value, so the check fails if the function leaves the
    // flag unwritten.
    bool hasTable = !c.HasTable;
    EXPECT_EQ(CodePointsFromCmap(c.Cmap, hasTable), c.Codes);
    EXPECT_EQ(hasTable, c.HasTable);
  }
}

TEST_F(FontRegistry, CoverageOfInstalledFacesAndStandIns) {
  EXPECT_TRUE(Fonts.FontHasChar(u"Liberation Sans", U'A'));
  EXPECT_TRUE(Fonts.FontHasChar(u"Liberation Sans", 0x0416));
  EXPECT_FALSE(Fonts.FontHasChar(u"Liberation Sans", 0x4E00));
  // A Latin-1 control is never reported for an ordinary font, unlike the same code in the symbol
  // font of the portable copy.
  EXPECT_FALSE(Fonts.FontHasChar(u"Liberation Sans", 0x85));
  // Code points are kept in 16 bits. A code above that range must be refused and not cut down to
  // 0xF600, which could match some other character.
  EXPECT_FALSE(Fonts.FontHasChar(u"Liberation Sans", 0x1F600));
  const std::vector<uint16_t>& arial = Fonts.CodePointsOf(Fonts.ArialFont());
  EXPECT_TRUE(std::is_sorted(arial.begin(), arial.end()));
  EXPECT_EQ(arial.front(), 32);
  EXPECT_EQ(&Fonts.CodePointsOf(Fonts.ArialFont()), &arial);  // read once
}

TEST(FontCodePoints, UnicodeBlocksAreFoundByRange) {
  struct Case {
    uint32_t Code;
    int32_t Row;
  } cases[] = {{0x20, 0}, {0x7F, 0}, {0x80, 1}, {0xE9, 1}, {0x100, 2}, {0x1F, kUndefined32}, {0x10000, kUndefined32}};
  // Both sides of a border are tested: 0x7F still belongs to row 0 and 0x80 to row 1. Codes below
  // the first block or beyond 16 bits give kUndefined32.
  for (const Case& c : cases) EXPECT_EQ(FindUnicodeBlock(c.Code), c.Row) << c.Code;
  for (size_t row = 0; row < UnicodeBlocks.size(); ++row) {
    // Looking up both ends of each row also shows that no two rows share an end, since one code
    // can give only one row.
    EXPECT_EQ(FindUnicodeBlock(UnicodeBlocks[row].First), int32_t(row));
    EXPECT_EQ(FindUnicodeBlock(UnicodeBlocks[row].Last), int32_t(row));
  }
}

}  // namespace
}  // namespace qlx
