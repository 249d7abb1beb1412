// The Format Palette's store: the built-in palette as its items, an edited palette surviving
// its own RTF text, moves and deletes keeping every item whole, the name rules, damaged
// stored text falling back to the built-in palette, and samples measured by the layout.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Unicode.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/format/FormatPalette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

std::vector<std::string> PaletteNames(const TFormatPalette& palette) {
  std::vector<std::string> names;
  for (int32_t k = 0; k < palette.Count(); ++k) names.push_back(platform::Utf16ToUtf8(palette.ItemLabel(k, false)));
  return names;
}

// The palette's documents are read and laid out by the program's own start-up.
class FormatPaletteStore : public test::THeadlessShellTest {};

int32_t PaletteItemNamed(const TFormatPalette& palette, const char* name) {
  for (int32_t k = 0; k < palette.Count(); ++k)
    if (platform::Utf16ToUtf8(palette.ItemLabel(k, false)) == name) return k;
  return -1;
}

TEST_F(FormatPaletteStore, TheBuiltInPaletteHoldsItsFormats) {
  TFormatPalette palette;
  palette.LoadDefault();
  EXPECT_FALSE(palette.Modified());
  const std::vector<std::string> expected = {
      "No formatting", "Bold", "Italic", "Bold Italic", "Bold Red", "Underline", "Strikethrough", "Arial",
      "Verdana", "Times New Roman", "Font Size 8pt", "Font Size 10pt", "Font Size 12pt", "Font Size 14pt",
      "Condensed", "Expanded", "Internet Address", "Shadow", "Outline", "Shadow+Outline", "Embossed", "Engraved"};
  ASSERT_EQ(PaletteNames(palette), expected);

  const struct {
    const char* Item;
    TCharProp Prop;
    int32_t Value;  // kUndefined32: only that it is defined
  } cases[] = {
      {"Bold", TCharProp::Bold, 1},          {"Bold Italic", TCharProp::Italic, 1},
      {"Font Size 8pt", TCharProp::Size, 16}, {"Font Size 12pt", TCharProp::Size, 24},  // given as overrides
      {"Font Size 14pt", TCharProp::Size, 28}, {"Times New Roman", TCharProp::Font, kUndefined32},
      {"Shadow", TCharProp::Shadow, 1},      {"Engraved", TCharProp::Engrave, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item);
    const TStyle* item = palette.Item(PaletteItemNamed(palette, c.Item));
    ASSERT_NE(item, nullptr);
    const int32_t value = item->CharFormat[c.Prop];
    if (c.Value == kUndefined32) {
      EXPECT_NE(value, kUndefined32);
    } else {
      EXPECT_EQ(value, c.Value);
    }
  }
  const TStyle& condensed = *palette.Item(PaletteItemNamed(palette, "Condensed"));
  const TStyle& expanded = *palette.Item(PaletteItemNamed(palette, "Expanded"));
  EXPECT_LT(condensed.CharFormat[TCharProp::Spacing], 0);
  EXPECT_EQ(expanded.CharFormat[TCharProp::Spacing], -condensed.CharFormat[TCharProp::Spacing]);
  // "No formatting" leaves the text's own format alone.
  EXPECT_TRUE(IsCharFormatUndefined(PaletteItemCharFormat(*palette.Item(0))));
  EXPECT_NE(palette.Item(PaletteItemNamed(palette, "Arial"))->CharFormat[TCharProp::Font],
            palette.Item(PaletteItemNamed(palette, "Verdana"))->CharFormat[TCharProp::Font]);
}

// An added, renamed and keyed item, moved to the top, comes back from the palette's own RTF
// text with its name, key and formats.
TEST_F(FormatPaletteStore, AnEditedPaletteSurvivesItsRtfText) {
  TFormatPalette palette;
  palette.LoadDefault();
  TCharFormat bold;
  MakeCharFormatUndefined(bold);
  bold[TCharProp::Bold] = 1;
  bold[TCharProp::Size] = 30;
  const int32_t added = palette.AddFormat(&bold);
  EXPECT_TRUE(palette.Modified());
  EXPECT_EQ(platform::Utf16ToUtf8(palette.ItemLabel(added, false)), "Format 1");
  EXPECT_EQ(palette.AddFormat(nullptr), added + 1);
  EXPECT_EQ(platform::Utf16ToUtf8(palette.ItemLabel(added + 1, false)), "Format 2");
  palette.DeleteFormat(added + 1);
  palette.Item(added)->Name = palette.Item(added)->DisplayName = u"Big";
  const THotKeyValue key = MakeHotKeyValue(platform::ShiftState::Ctrl | platform::ShiftState::Alt, 'B');
  palette.Item(added)->HotKey = key;
  for (int32_t k = added; k > 0; --k) ASSERT_TRUE(palette.MoveFormat(k, -1));
  EXPECT_FALSE(palette.MoveFormat(0, -1));
  EXPECT_FALSE(palette.MoveFormat(palette.Count() - 1, 1));
  EXPECT_EQ(palette.IndexOfHotKey(key), 0);

  const std::string rtf = palette.SaveToRtf();
  ASSERT_FALSE(rtf.empty());
  TFormatPalette again;
  ASSERT_TRUE(again.LoadFromRtf(rtf));
  ASSERT_EQ(PaletteNames(again), PaletteNames(palette));
  const TStyle& big = *again.Item(0);
  EXPECT_EQ(big.HotKey, key);
  EXPECT_EQ(big.CharFormat[TCharProp::Bold], 1);
  EXPECT_EQ(big.CharFormat[TCharProp::Size], 30);
  // Each item still names its own place, so the list stays whole.
  for (int32_t k = 0; k < again.Count(); ++k) EXPECT_EQ(again.Item(k)->Index(), k + 1);
  const TStyle& movedDown = *again.Item(1);
  EXPECT_EQ(platform::Utf16ToUtf8(movedDown.Name), "No formatting");
}

TEST_F(FormatPaletteStore, NamesMustBeFilledShortAndNew) {
  TFormatPalette palette;
  palette.LoadDefault();
  const int32_t bold = PaletteItemNamed(palette, "Bold");
  const struct {
    String Name;
    const char* Problem;
  } cases[] = {
      {u"", "This value cannot be blank."},
      {String(255, u'x'), ""},
      {String(256, u'x'), "Format name cannot be longer than 255 characters."},
      {u"Bold", ""},  // an item keeps its own name
      {u"Italic", "The Format Palette already includes a format with the \"Italic\" name.\rPlease choose another name."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Name.substr(0, 10)));
    EXPECT_EQ(FormatNameProblem(palette, bold, c.Name), c.Problem);
  }
}

// Stored text that is no palette (cut short, not RTF at all, empty) gives the built-in one.
TEST_F(FormatPaletteStore, DamagedStoredTextGivesTheBuiltInPalette) {
  for (const char* stored : {"", "not rtf at all", "{\\rtf1{\\stylesheet{\\s0 Normal;}", "{\\rtf1\\ansi}"}) {
    SCOPED_TRACE(stored);
    GetOptionsHolder().Components.FormatPalette = stored;
    TFormatPalette palette;
    EXPECT_EQ(palette.Count(), 22);
    EXPECT_EQ(platform::Utf16ToUtf8(palette.ItemLabel(0, false)), "No formatting");
  }
  GetOptionsHolder().Components.FormatPalette.clear();
}

// A sample is as wide as its text laid out: a larger size, a wider sample; a hot key shown
// lengthens it.
TEST_F(FormatPaletteStore, SamplesAreMeasuredByTheLayout) {
  TFormatPalette palette;
  palette.LoadDefault();
  const int32_t small = palette.MeasureItem(PaletteItemNamed(palette, "Font Size 8pt"), false);
  const int32_t large = palette.MeasureItem(PaletteItemNamed(palette, "Font Size 14pt"), false);
  EXPECT_GT(small, 10);
  EXPECT_GT(large, small * 14 / 8 - 10);
  const int32_t bold = PaletteItemNamed(palette, "Bold");
  const int32_t plain = palette.MeasureItem(bold, true);
  palette.Item(bold)->HotKey = MakeHotKeyValue(platform::ShiftState::Ctrl, 'B');
  EXPECT_GT(palette.MeasureItem(bold, true), plain);
  EXPECT_EQ(palette.MeasureItem(bold, false), plain);
}

}  // namespace
}  // namespace qlx
