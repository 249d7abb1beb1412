// Formats described in words: one phrase per defined property in a fixed order, the
// negative forms only where asked for or where nothing else tells, colour samples and
// no-break spaces for the rich panels, and the document's lists and tables of tab stops and
// borders read through their indexes.
#include "engine/find/FormatDescription.h"

#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// One row of the character table. The properties in Props are set on a format that is otherwise
// undefined, so a property left out and a property set to 0 are different cases. Flags are the raw
// bits: 2 asks for the negative forms, 4 for colour samples, and 12 adds the no-break spaces to
// the samples.
struct TCharCase {
  const char* Name;
  std::vector<std::pair<TCharProp, int32_t>> Props;
  uint32_t Flags;
  const char* Expected;
};

TCharFormat UndefinedChars() {
  TCharFormat f;
  MakeCharFormatUndefined(f);
  return f;
}

// The paragraph counterpart. Starting from zeros would not do, because 0 is a real value here: tab
// table 0 can read "no tab stops" and border set 0 reads "no paragraph borders".
TParFormat UndefinedPars() {
  TParFormat f;
  MakeParFormatUndefined(f);
  return f;
}

// Either format may be null, and then only the other one is described. The separator is fixed here
// and the expected strings of both tables depend on it. Without a document a list cannot be named.
std::string DescribedUtf8(const TCharFormat* c, const TParFormat* p, uint32_t flags, const TDoc* doc = nullptr) {
  return platform::Utf16ToUtf8(DescribeFormat(c, p, u"; ", flags, doc));
}

using FormatDescriptionTest = test::RtfReaderTest;

TEST_F(FormatDescriptionTest, CharacterPropertiesInOrder) {
  using P = TCharProp;
  // Sizes are in half points, so 21 reads 10.5 pt, while kerning 25 drops its half and reads 12
  // pt. Spacing is in twentieths of a point: 30 gives 1.5 pt. Colours keep red in the low byte, so
  // 0x0000FF is red and its sample is the decimal 255 between two \x13 marks. The literal is split
  // after \x13 because the digits would otherwise be read as part of the escape. The last row sets
  // colour before size and still expects size first: the order belongs to the description, not to
  // the setting.
  const std::vector<TCharCase> cases = {
      {"bold and double underline", {{P::Bold, 1}, {P::Underline, 3}}, 0, "bold; double underline"},
      {"zeros say the negative", {{P::Bold, 0}, {P::Italic, 0}, {P::SmallCaps, 0}}, 0, "not bold; not italic; no small caps"},
      {"strike off alone says nothing", {{P::Strike, 0}}, 0, ""},
      {"strike off alone, negatives asked", {{P::Strike, 0}}, 2, "not strike"},
      {"strike off beside double strike off", {{P::Strike, 0}, {P::DoubleStrike, 0}}, 0, "not strike"},
      {"double strike off, negatives asked", {{P::Strike, 0}, {P::DoubleStrike, 0}}, 2, "not strike; not double strike"},
      {"an underline code of no name", {{P::Underline, 5}}, 0, ""},
      {"thick long dash", {{P::Underline, 55}}, 0, "thick long dash underline"},
      {"half points", {{P::Size, 21}}, 0, "font size: 10.5 pt"},
      {"scale and spacing", {{P::HScale, 100}, {P::Spacing, 30}}, 0, "no character scaling; character spacing: 1.5 pt"},
      {"scaled, normal spacing", {{P::HScale, 150}, {P::Spacing, 0}}, 0, "character scale: 150%; normal character spacing"},
      {"offsets", {{P::Offset, -3}}, 0, "vertical offset down: 3 pt"},
      {"no offset, kerning", {{P::Offset, 0}, {P::Kerning, 25}}, 0, "no vertical offset; kerning: 12 pt and greater"},
      {"scripts", {{P::Script, 2}}, 0, "subscript"},
      {"unknown script", {{P::Script, 7}}, 0, ""},
      {"highlight any and none", {{P::Highlight, int32_t(0xFE000000)}}, 0, "highlight color: (Any)"},
      {"no highlight", {{P::Highlight, int32_t(0xFF000000)}}, 0, "highlight color: (None)"},
      {"a colour in lower case", {{P::Color, 0x0000FF}}, 0, "font color: red"},
      {"a colour with its sample", {{P::Color, 0x0000FF}}, 4, "font color: \x13" "255\x13 red"},
      {"the automatic colour has no sample", {{P::Color, int32_t(0xFF000000)}}, 4, "font color: auto"},
      {"style and language have no phrase", {{P::CharStyle, 3}, {P::Language, 0x0409}}, 2, ""},
      {"no-break spaces inside values", {{P::Color, 0x0000FF}, {P::Size, 24}}, 12,
       "font size: 12\xC2\xA0pt; font color: \x13" "255\x13\xC2\xA0red"},
  };
  for (const TCharCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row needs a fresh format, or the properties of the row before would add their phrases
    // to this one.
    TCharFormat f = UndefinedChars();
    for (const auto& [property, value] : c.Props) f[property] = value;
    EXPECT_EQ(DescribedUtf8(&f, nullptr, c.Flags), c.Expected);
  }
}

TEST_F(FormatDescriptionTest, DefaultFontAndSizeStandInForUndefinedOnes) {
  TCharFormat f = UndefinedChars();
  // Only bold is set, so the font and size phrases can come from nowhere but the defaults asked
  // for by the flag.
  f[TCharProp::Bold] = 1;
  const std::string described = DescribedUtf8(&f, nullptr, DescribeFlag::DefaultFontAndSize);
  // The default size is read instead of written out. It is in half points, and the integer
  // division fits a default of whole points.
  EXPECT_EQ(described, "font: Arial; font size: " + std::to_string(DefaultCharFormat()[TCharProp::Size] / 2) + " pt; bold");
}

// Expected is an owned string here, not a pointer as in TCharCase, because many rows join it at
// run time from measurements and a pointer into such a temporary would dangle.
struct TParCase {
  const char* Name;
  std::vector<std::pair<TParProp, int32_t>> Props;
  uint32_t Flags;
  std::string Expected;
};

TEST_F(FormatDescriptionTest, ParagraphPropertiesInOrder) {
  using P = TParProp;
  // Indents and tab positions are expected in whatever unit FormatMeasurement writes, so the test
  // does not depend on the unit in force. 720 twips are half an inch.
  const std::string half = FormatMeasurement(720);
  const std::string quarter = FormatMeasurement(360);
  // The cast keeps a single byte, so the rows using it need a decimal separator within ASCII.
  const std::string separator(1, static_cast<char>(platform::DecimalSeparator()));
  TTabTable stops;
  AddTabStopParts(stops, 720, 0, 0);
  AddTabStopParts(stops, 1440, 3, 0);
  // A paragraph format holds only an index, so the stops have to be interned before a row can
  // refer to them.
  const int32_t tabs = GetTabManager()->InternTable(stops);
  TBorderSet borders;
  InitBorderSet(borders);
  // Only the top side is given and the other sides keep what InitBorderSet put there, yet the
  // phrase names every side. The width is in twips: 30 reads 1 1/2 pt.
  borders[TBorderSide::Top] = TBorder{30, kBorderStyleSingle, 0x0000FF, 80, {}};
  const int32_t boxed = InternBorderSet(borders);
  // The first row sets a left indent of 1080 and a first line of -360, and 1080 - 360 leaves the
  // 720 that is spoken. With the multiple rule, line spacing counts in 240ths of a line: 300 gives
  // 1.25 and 360 the named 1.5. Without it the value is in twips and its sign chooses the phrase:
  // -240 is exactly 12 pt, 250 at least 12.5 pt. Outline levels count from 0, so 1 is spoken as 2,
  // and 9 is body text.
  const std::vector<TParCase> cases = {
      {"a hanging first line is taken off the left indent", {{P::FirstIndent, -360}, {P::LeftIndent, 1080}}, 0,
       "first line outdent: " + quarter + "; left indent: " + half},
      {"no first line indent", {{P::FirstIndent, 0}}, 0, "no first line indent/outdent"},
      {"multiple line spacing", {{P::LineSpacing, 300}, {P::LineSpacingMultiple, 1}}, 0,
       "single line spacing multiple: 1" + separator + "25"},
      {"named multiples", {{P::LineSpacing, 360}, {P::LineSpacingMultiple, 1}}, 0, "1.5 lines spacing"},
      {"exact line spacing", {{P::LineSpacing, -240}, {P::LineSpacingMultiple, 0}}, 0, "line spacing exactly: 12 pt"},
      {"at least", {{P::LineSpacing, 250}, {P::LineSpacingMultiple, 0}}, 0, "line spacing at least: 12" + separator + "5 pt"},
      {"spacing without its rule says nothing", {{P::LineSpacing, 300}}, 0, ""},
      {"alignment and toggles", {{P::Alignment, 3}, {P::KeepWithNext, 0}, {P::NoHyphenation, 0}}, 0,
       "justified alignment; do not keep with next paragraph; \"do not hyphenate\" turned off"},
      {"automatic and point spaces", {{P::SpaceBefore, -20}, {P::SpaceAfter, 120}}, 0,
       "spacing before: Auto; spacing after: 6 pt"},
      {"outline levels", {{P::OutlineLevel, 9}}, 0, "outline level: body text"},
      {"second level", {{P::OutlineLevel, 1}}, 0, "outline level: 2"},
      {"no tab stops said only when asked", {{P::TabTable, 0}}, 0, ""},
      {"no tab stops", {{P::TabTable, 0}}, 2, "no tab stops"},
      {"tab stops by kind", {{P::TabTable, tabs}}, 0, "tab stops: " + half + ", " + FormatMeasurement(1440) + " decimal"},
      {"no borders", {{P::Borders, 0}}, 0, "no paragraph borders"},
      {"a top border", {{P::Borders, boxed}}, 0,
       "paragraph borders: left - no border, top - 1 1/2 pt red, right - no border, bottom - no border, inside - no border"},
      {"shading", {{P::Shading, -1}}, 0, "no paragraph shading"},
      {"style and table level have no phrase", {{P::Style, 2}, {P::TableLevel, 1}}, 2, ""},
  };
  for (const TParCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TParFormat f = UndefinedPars();
    for (const auto& [property, value] : c.Props) SetParFormatField(f, property, value);
    EXPECT_EQ(DescribedUtf8(nullptr, &f, c.Flags), c.Expected);
  }
}

TEST_F(FormatDescriptionTest, ListsAreNamedByTheirKindInTheirDocument) {
  // The first list is marked simple and has one bullet level. The second has two numbered levels,
  // and its paragraph uses \ilvl1, which counts from 0 and is therefore spoken as level 2.
  auto loaded = Load(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
      "{\\*\\listtable{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}}\\listid1}"
      "{\\list\\listtemplateid2{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
      "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}\\listid2}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}}"
      "\\pard\\ls1 bullet\\par\\pard\\ls2\\ilvl1 outline\\par}");
  // A failed load has to end the test here, before the document is dereferenced.
  ASSERT_TRUE(loaded.Result.Ok);
  TDoc& doc = *loaded.Doc;
  const std::vector<std::string> expected = {"simple bulleted list", "outline list (level 2)"};
  for (int32_t par = 0; par < 2; ++par) {
    SCOPED_TRACE(par);
    TParFormat f = UndefinedPars();
    // Only the list and its level are copied from the loaded paragraph. Its other properties are
    // defined too and would add phrases of their own.
    for (TParProp p : {TParProp::List, TParProp::ListLevel})
      SetParFormatField(f, p, GetParFormatField(doc.Paragraph(par).Format, p));
    EXPECT_EQ(DescribedUtf8(nullptr, &f, 0, &doc), expected[static_cast<std::size_t>(par)]);
    // Without its document a list has no phrase.
    EXPECT_EQ(DescribedUtf8(nullptr, &f, 0), "");
  }
}

}  // namespace
}  // namespace qlx
