/*
 * Pins the contents of the constant tables behind the user interface: texts, colours, paper sizes,
 * field and style names, languages and Unicode blocks. Where position carries meaning, the tests
 * fix the table's size and sample rows at known indexes, so a row added, lost or moved shows up as
 * a shifted name. Other tests check rules that hold for a whole table, such as ascending order or
 * the form of a text. The tests share no state and can run in any order.
 */
#include "foundation/interface/UiCommandTexts.h"
#include "foundation/interface/UiPanelTexts.h"
#include "foundation/interface/UiTables.h"
#include "foundation/interface/UiTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qlx {
namespace {

TEST(UiRecordTables, AppTitleAndMarkupCodesAreTheProgramsOwnBytes) {
  EXPECT_EQ(AppTitle, "Quillora Word Processor");
  // The reveal panel's markup codes must survive as single control bytes, not as escapes.
  EXPECT_EQ(RevealFormattedWithTexts[0].substr(0, 32), std::string_view("\rThe document is formatted with "));
  // The fixed sentence fills the first 32 characters, counting the leading carriage return, so the
  // markup starts at index 32. An escape left as text would put a backslash there instead of the
  // byte 1.
  EXPECT_EQ(RevealFormattedWithTexts[0].substr(32, 3), std::string_view("\x01\x02%", 3));
  EXPECT_EQ(RevealNoObjectsTexts[2].front(), '\x0F');
  EXPECT_EQ(RevealNoObjectsTexts[2].back(), '\x0F');
  EXPECT_EQ(PictureWrapChoices[0], "&In line\rwith text");
  // Non-ANSI symbols are UTF-8.
  EXPECT_EQ(BorderWidthNames[0], "\xC2\xBC pt");
  // The literal is split before "curly" because c is a hex digit and would be taken into the \x9C
  // escape.
  EXPECT_EQ(QuoteStyleNames[0], "\xE2\x80\x9C" "curly" "\xE2\x80\x9D");
}

TEST(UiRecordTables, NamedColorsAreSortedByValueWithTheirNames) {
  ASSERT_EQ(NamedColors.size(), 139u);
  // is_sorted fails when a later entry compares as coming before an earlier one. With <= an equal
  // pair counts too, so a repeated colour value fails as well as a falling one.
  EXPECT_TRUE(std::is_sorted(NamedColors.begin(), NamedColors.end(),
                             [](const TNamedColor& a, const TNamedColor& b) { return a.Color <= b.Color; }))
      << "values must be strictly ascending for the binary search";
  // Red sits in the low byte and blue in the high one, so Red is 0x0000FF and Blue is 0xFF0000.
  // Sorting by value therefore orders the table by blue first, then green, then red.
  struct Case {
    size_t Index;
    uint32_t Color;
    std::string_view Name;
  } cases[] = {
      {0, 0x000000, "Black"},          {2, 0x00008B, "Dark Red"},     {3, 0x0000FF, "Red"},
      {44, 0x800000, "Navy"},          {65, 0x993366, "Rebecca Purple"}, {129, 0xFF0000, "Blue"},
      {130, 0xFF00FF, "Magenta"},      {135, 0xFFFF00, "Aqua"},       {138, 0xFFFFFF, "White"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(NamedColors[c.Index].Color, c.Color);
    EXPECT_EQ(NamedColors[c.Index].Name, c.Name);
  }
}

TEST(UiRecordTables, ColorSchemePresets) {
  ASSERT_EQ(ColorSchemePresets.size(), 17u);
  EXPECT_EQ(ColorSchemePresets[0].Name, "Standard");
  EXPECT_EQ(ColorSchemePresets[0].Text, "");
  EXPECT_EQ(ColorSchemePresets[8].Name, "Sleepwalker's Fantasy");
  EXPECT_EQ(ColorSchemePresets[8].Text,
            "00D3D3D30000000000908070002020200080808000484848008B8B8B00808080005B5B5B0091919100F0FFFF00FFFFFF");
  EXPECT_EQ(ColorSchemePresets[16].Name, "Plum Aroma");
  EXPECT_EQ(ColorSchemePresets[16].Text,
            "00E1E4FF00696969007EFF53006647090011F10500C5B57E007B063500FF9C3900D96C0000EAD2C80000000000000000");
  for (const TColorSchemePreset& preset : ColorSchemePresets) {
    SCOPED_TRACE(preset.Name);
    // The texts are runs of eight-digit groups, at most 15 of them; the two long samples above
    // have 96 digits, which is 12 groups. The empty text of "Standard" passes as zero groups.
    EXPECT_EQ(preset.Text.size() % 8, 0u);
    EXPECT_LE(preset.Text.size(), 15u * 8);
  }
}

// Sizes agree with 1440 units to the inch: 8 1/2 * 1440 = 12240 and 11 * 1440 = 15840. The last
// row, "custom", has -1 for both sides and no marked dimensions, which is why the loop at the end
// stops one row early.
TEST(UiRecordTables, PaperSizes) {
  ASSERT_EQ(PaperSizes.size(), 36u);
  struct Case {
    size_t Index;
    TPaperSize Row;
  } cases[] = {
      {0, {12240, 15840, 1, "US Letter, ^8 1/2^ x ^11^ in"}},
      {9, {11905, 16838, 9, "A4 sheet, ^210^ x ^297^ mm"}},
      {18, {5220, 9360, 38, "6 3/4 Envelope, ^3 5/8^ x ^6 1/2^ in"}},
      {31, {6236, 12472, 27, "E65 (or DL) Envelope, ^110^ x ^220^ mm"}},
      {34, {6236, 13039, 36, "Italian Envelope, ^110^ x ^230^ mm"}},
      {35, {-1, -1, 0, "custom"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Row.Name);
    EXPECT_EQ(PaperSizes[c.Index].Width, c.Row.Width);
    EXPECT_EQ(PaperSizes[c.Index].Height, c.Row.Height);
    EXPECT_EQ(PaperSizes[c.Index].PaperCode, c.Row.PaperCode);
    EXPECT_EQ(PaperSizes[c.Index].Name, c.Row.Name);
  }
  // Every named size marks exactly two dimensions.
  for (size_t i = 0; i + 1 < PaperSizes.size(); ++i) {
    SCOPED_TRACE(PaperSizes[i].Name);
    // Each dimension stands between a pair of ^ marks, so two dimensions make four marks.
    EXPECT_EQ(std::count(PaperSizes[i].Name.begin(), PaperSizes[i].Name.end(), '^'), 4);
  }
}

TEST(UiRecordTables, FieldTypeDisplayNamesAndChoices) {
  ASSERT_EQ(FieldTypeDisplayNames.size(), 96u);
  EXPECT_EQ(FieldTypeDisplayNames[10], "Style Reference");
  EXPECT_EQ(FieldTypeDisplayNames[33], "Current Page Number");
  EXPECT_EQ(FieldTypeDisplayNames[90], "List Element");
  EXPECT_EQ(FieldTypeDisplayNames[0], "");
  EXPECT_EQ(FieldTypeDisplayNames[34], "");
  // Unnamed types keep an empty entry so that the index stays the field type; the count catches a
  // name lost or added anywhere in the 96 rows.
  EXPECT_EQ(std::count_if(FieldTypeDisplayNames.begin(), FieldTypeDisplayNames.end(),
                          [](std::string_view name) { return !name.empty(); }),
            26);

  ASSERT_EQ(FieldChoices.size(), 25u);
  EXPECT_EQ(FieldChoices[0].FieldCode, 15);
  EXPECT_EQ(FieldChoices[0].Description, "The document title as found in the \"File | Properties...\" dialog");
  EXPECT_EQ(FieldChoices[7].FieldCode, 29);
  EXPECT_EQ(FieldChoices[7].Switch, "\\p");
  EXPECT_EQ(FieldChoices[7].Name, "Document Filename (including path)");
  // Codes such as 12298 and 328 lie beyond the 96 display names, so a choice's FieldCode cannot be
  // used unchecked as an index into that table.
  EXPECT_EQ(FieldChoices[23].FieldCode, 12298);
  EXPECT_EQ(FieldChoices[23].Switch, "\\n");
  EXPECT_EQ(FieldChoices[24].FieldCode, 328);
  EXPECT_EQ(FieldChoices[24].Switch, "");
  EXPECT_EQ(FieldChoices[24].Name, "");
  EXPECT_EQ(FieldChoices[24].Description, "Number of a footnote or endnote");
}

TEST(UiRecordTables, StyleDisplayNamesFollowStyleIds) {
  ASSERT_EQ(StyleIdDisplayNames.size(), 92u);
  // The samples sit mostly at the ends of numbered runs: TOC 1 at 19 and TOC 9 at 27 leave room
  // for exactly nine entries, so a missing or extra row moves a later name off its id.
  struct Case {
    size_t Id;
    std::string_view Name;
  } cases[] = {{0, "Normal"},       {9, "Heading 9"},        {19, "TOC 1"},      {27, "TOC 9"},
               {47, "List"},        {51, "List 5"},          {56, "List Bullet 5"}, {65, "Default Paragraph Font"},
               {72, "List Continue 5"}, {78, "Body Text First Indent 2"}, {91, "TOC Title"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(StyleIdDisplayNames[c.Id], c.Name);
  }
}

TEST(UiRecordTables, LanguageOptionSetsAndHelpAddresses) {
  ASSERT_EQ(LanguageOptionSets.size(), 2u);
  EXPECT_EQ(LanguageOptionSets[0].PrimaryLanguage, 12);
  EXPECT_EQ(LanguageOptionSets[0].OptionCount, 3);
  EXPECT_EQ(LanguageOptionSets[0].Captions[0], "Replace \"ae\" with \"\xC3\xA6\", \"oe\" with \"\xC5\x93\"");
  EXPECT_EQ(LanguageOptionSets[1].PrimaryLanguage, 10);
  EXPECT_EQ(LanguageOptionSets[1].OptionCount, 2);
  EXPECT_EQ(LanguageOptionSets[1].Captions[1],
            "Replace ! and ? at the beginning of sentences with \xC2\xA1 and \xC2\xBF");
  // This set has two options, and the caption slot after them is empty; OptionCount says how many
  // captions to use.
  EXPECT_EQ(LanguageOptionSets[1].Captions[2], "");

  for (std::string_view address : HelpWebAddresses) {
    SCOPED_TRACE(address);
    EXPECT_EQ(address.substr(0, 8), "https://");
  }
}

TEST(UiRecordTables, UnicodeBlocksAreSortedAndDisjoint) {
  ASSERT_EQ(UnicodeBlocks.size(), 120u);
  for (size_t i = 0; i < UnicodeBlocks.size(); ++i) {
    SCOPED_TRACE(UnicodeBlocks[i].Name);
    EXPECT_LE(UnicodeBlocks[i].First, UnicodeBlocks[i].Last);
    // The first block has no predecessor, and i - 1 would wrap around. First and Last are both
    // inside the block, so the next block must start above Last; gaps between blocks are allowed.
    if (i > 0) {
      EXPECT_GT(UnicodeBlocks[i].First, UnicodeBlocks[i - 1].Last);
    }
  }
  EXPECT_EQ(UnicodeBlocks[0].First, 0x0020);
  EXPECT_EQ(UnicodeBlocks[0].Last, 0x007F);
  EXPECT_EQ(UnicodeBlocks[0].Name, "Basic Latin");
  EXPECT_EQ(UnicodeBlocks[60].First, 0x2190);
  EXPECT_EQ(UnicodeBlocks[60].Name, "Arrows");
  EXPECT_EQ(UnicodeBlocks[119].First, 0xFF00);
  EXPECT_EQ(UnicodeBlocks[119].Last, 0xFFEF);
  EXPECT_EQ(UnicodeBlocks[119].Name, "Halfwidth and Fullwidth Forms");
}

}  // namespace
}  // namespace qlx
