#include "engine/layout/lines/ParagraphLines.h"

#include "engine/layout/lines/ParagraphLineBuilder.h"
#include "engine/layout/pagination/LayoutDump.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/fields/Field.h"
#include "platform/Unicode.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::LineLayoutTest;

// An inch is 1440 twips or 1536 layout units, so 15 twips make 16 units and a cell of 120 twips is
// 128 units. At 100% a pixel is 16 units, which makes the cell 8 pixels wide.
constexpr int32_t kLinesCell = 128;       // Liberation Mono 10 pt, layout units
constexpr int32_t kLinesCellTwips = 120;  // the same in twips

// Cuts the paragraph's plain text by the character offsets of its lines. Special characters come
// through as control bytes, which is why the expected texts contain \x02 for the paragraph mark,
// \x06 for a column break, \x07 for a line break, \x08 for a page break, \x0A for an object and
// \x0F for an optional hyphen.
std::vector<std::string> ParagraphLineTexts(const TPar& par) {
  std::vector<std::string> out;
  const String text = par.PlainText();
  for (const TLine* line : par.Lines) out.push_back(platform::Utf16ToUtf8(text.substr(line->Start, line->Count)));
  return out;
}

// Knows the points of a few words, as a pattern hyphenator would find them.
class TStandInHyphenator : public IHyphenator {
 public:
  // Points exist for US English text alone, the language with the code 0x0409.
  bool HasData(uint16_t language) const override { return language == 0x0409; }
  std::vector<int32_t> Hyphenate(StringView word, uint16_t) const override {
    ++Calls;
    auto it = Words.find(String(word));
    return it == Words.end() ? std::vector<int32_t>{} : it->second;
  }
  // A point counts the letters before the break, so 2 and 6 stand for hy-phen-ation. The entry for
  // "ation" has no points and gives the same answer as a word that is not in the map.
  std::map<String, std::vector<int32_t>> Words{{u"hyphenation", {2, 6}}, {u"ation", {}}};
  mutable int Calls = 0;
};

class HyphenationTest : public LineLayoutTest {
 protected:
  void SetUp() override {
    LineLayoutTest::SetUp();
    // The layout reaches the hyphenator through this shared pointer, so it is set before a test
    // lays out a paragraph. With a zone of 0 no word is moved down whole for lack of room; the
    // case that needs a zone sets its own.
    LineLayoutServices().Hyphenator = &Hyphenator;
    Doc->AutoHyphenation = 1;
    Doc->HyphenationZone = 0;
  }
  TStandInHyphenator Hyphenator;
};

TEST_F(HyphenationTest, AnOverflowingWordIsRewoundAndLaidOutAgainAtItsPoints) {
  struct Case {
    const char* Name;
    std::u16string Text;
    // Column width in characters, so 10 means 1200 twips. The hyphen takes a cell too: "aa hyphen"
    // and its hyphen fill 10 cells exactly.
    int32_t Chars;
    int32_t Limit;  // consecutive hyphenated lines; 0 = none
    bool Auto;
    std::vector<std::string> Lines;
    std::vector<bool> Hyphenated;
    int32_t Zone = 0;
  };
  // In 5 cells "hyphen-" would need 7, so the first line falls back to the point after 2 letters.
  // The next line starts inside the word and uses the point at 6, because "phen-" is exactly 5
  // cells. With a limit of one the second line may not be hyphenated again, so it is cut after
  // five letters as "phena".
  const Case cases[] = {
      {"after a space: rewound to the space, broken at the last point that fits", u"aa hyphenation", 10, 0, true,
       {"aa hyphen", "ation\x02"}, {true, false}},
      {"a word longer than an empty line", u"hyphenation", 5, 0, true, {"hy", "phen", "ation\x02"},
       {true, true, false}},
      {"the limit of consecutive hyphenated lines", u"hyphenation", 5, 1, true, {"hy", "phena", "tion\x02"},
       {true, false, false}},
      {"without automatic hyphenation the word is cut", u"hyphenation", 5, 0, false, {"hyphe", "natio", "n\x02"},
       {false, false, false}},
      {"an optional hyphen in the line keeps its own break", u"aa hyphe^nation", 10, 0, true,
       {"aa hyphe\x0F", "nation\x02"}, {false, false}},
      // 900 twips of zone: after "aa " only 840 remain, so the word moves down whole; on
      // the next line the points leave room enough.
      {"the hyphenation zone", u"aa hyphenation", 10, 0, true, {"aa ", "hyphen", "ation\x02"},
       {false, true, false}, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The document is shared by the cases, so each one sets the limit, the automatic setting and
    // the zone before its layout; otherwise values of the case before would carry over.
    Doc->HyphenationLimit = c.Limit;
    Doc->AutoHyphenation = c.Auto ? 1 : 0;
    Doc->HyphenationZone = c.Zone;
    TPar& par = AddParagraph(c.Text);
    LayOutParagraph(par, c.Chars * kLinesCellTwips);
    EXPECT_EQ(ParagraphLineTexts(par), c.Lines);
    std::vector<bool> hyphenated;
    for (const TLine* line : par.Lines) hyphenated.push_back(line->Has(LineFlag::Hyphenated));
    EXPECT_EQ(hyphenated, c.Hyphenated);
    for (const TLine* line : par.Lines) {
      // A hyphenated line shows the hyphen's width after its last character.
      const int32_t width = line->Positions.back() - line->Positions.front();
      const int32_t shown = line->Has(LineFlag::Hyphenated) || ParagraphLineTexts(par)[line->Index].back() == '\x0F';
      // An optional hyphen counts as a character but has width only where the line breaks at it,
      // so it is taken out of the count and added back as a shown hyphen. "aa hyphe" with its
      // optional hyphen has 9 characters and 9 cells. An automatic hyphen is not a character: "aa
      // hyphen" has 9 characters and 10 cells. The paragraph mark is one cell wide.
      EXPECT_EQ(width, (line->Count - (ParagraphLineTexts(par)[line->Index].back() == '\x0F' ? 1 : 0) + shown) * kLinesCell)
          << DumpLine(*line);
    }
  }
}

TEST_F(HyphenationTest, AColumnNarrowerThanOneLetterStillTakesALetterALine) {
  // The first letter goes in by character-break mode; a hyphenation restart rewinds past it
  // and must let it in again rather than end an empty line.
  TPar& par = AddParagraph(u"hyphenation");
  // Half a cell, 60 twips, so not even the first letter fits.
  LayOutParagraph(par, kLinesCellTwips / 2);
  const std::vector<std::string> lines = ParagraphLineTexts(par);
  ASSERT_EQ(lines.size(), 11u);
  std::string all;
  for (const std::string& line : lines) all += line;
  EXPECT_EQ(all, "hyphenation\x02");
  // Ten lines hold a single letter; the last one holds "n" and the paragraph mark, which stays
  // with the letter before it although there is no room for it.
  for (const TLine* line : par.Lines) EXPECT_EQ(line->Count, line->Index == 10 ? 2 : 1);
}

TEST_F(HyphenationTest, TheRewindRestoresTheFormatAndMetricsOfTheBreak) {
  // The size changes to 20 points inside the word, after the last break opportunity; the
  // restart must measure "hyph" at 10 points again and take the change anew.
  TPar& par = AddParagraph(u"aa hyph[1:40]enation");
  // The tag raises the size to 40 half-points, where a letter is about two cells wide. "aa hyph"
  // takes 7 cells and "en" 4, so with a hyphen of 2 cells the line needs 13 of its 14. One more
  // letter and a hyphen would need 15, and the last point lies after "hyphen" anyway.
  LayOutParagraph(par, 14 * kLinesCellTwips);
  ASSERT_EQ(ParagraphLineTexts(par), (std::vector<std::string>{"aa hyphen", "ation\x02"}));
  const TLine& first = *par.Lines[0];
  EXPECT_TRUE(first.Has(LineFlag::Hyphenated));
  const int32_t big = Advance(u'e', u"Liberation Mono", 40);
  std::vector<int32_t> expected;
  // Seven characters at 10 points come first, then "e" and "n" at 20 points. The hyphen has no
  // position of its own: its width is added to the end of "n", so nine characters still give nine
  // end positions.
  for (int32_t k = 1; k <= 7; ++k) expected.push_back(k * kLinesCell);
  expected.push_back(7 * kLinesCell + big);
  expected.push_back(7 * kLinesCell + 2 * big + big);  // the hyphen in the 20-point font
  std::vector<int32_t> got(first.Positions.begin() + 1, first.Positions.end());
  EXPECT_EQ(got, expected);
  // The next line starts in the format in force after the consumed size tag.
  EXPECT_EQ(Doc->GetCharFormat(par.Lines[1]->FormatIndex)[TCharProp::Size], 40);
  EXPECT_EQ(Doc->GetCharFormat(first.FormatIndex)[TCharProp::Size], DefaultCharFormat()[TCharProp::Size])
      << "the first line starts before the paragraph's own format tags";
  // 177 is the ascent of a line holding 10-point Liberation Mono alone.
  EXPECT_GT(first.Ascent, 177) << "the 20-point letters on the line raise its ascent";
}

TEST_F(LineLayoutTest, LinesFlowBesideAnExclusionInBandsOfPieces) {
  // A shape covers characters 10-13 of a 24-character column for 600 twips: three bands of
  // two pieces each (the third one taller for its 14-point word), then full lines below.
  TPar& par = AddParagraph(
      u"one two three four five six seven [1:28]eight[1:20] nine ten eleven twelve thirteen fourteen fifteen");
  // The shape leaves 10 cells on its left and, from cell 14 to 24, another 10 on its right. Its
  // bottom at 600 twips decides how many bands are needed: they start at 0, 226 and 452, and the
  // next row at 770 is clear of it.
  const TRect shape{10 * kLinesCellTwips, 0, 14 * kLinesCellTwips, 600};
  LayOutParagraph(par, 24 * kLinesCellTwips, std::span(&shape, 1));
  // In the dump x, w, a and d are layout units, while h and the fixed tops are twips: 177 + 64 =
  // 241 units make 226 twips. The piece "three four " is 11 cells wide in a space of 10, because
  // the space at a line's end may hang over. In band 2 "nine ten " has no 14-point text but takes
  // the ascent and height of "eight " beside it. The width 1023 is five letters of 179 units and a
  // 10-point space of 128.
  EXPECT_EQ(DumpParagraphLines(par),
            "[0+8] x=0 w=1024 a=177 d=64 h=226 band0 first fixed@0 \"one two \"\n"
            "[8+11] x=1792 w=1408 a=177 d=64 h=226 band0 first fixed@0 \"three four \"\n"
            "[19+9] x=0 w=1152 a=177 d=64 h=226 band1 fixed@226 \"five six \"\n"
            "[28+6] x=1792 w=768 a=177 d=64 h=226 band1 fixed@226 \"seven \"\n"
            "[34+6] x=0 w=1023 a=249 d=90 h=318 band2 fixed@452 \"eight \"\n"
            "[40+9] x=1792 w=1152 a=249 d=90 h=318 band2 fixed@452 \"nine ten \"\n"
            "[49+23] x=0 w=2944 a=177 d=64 h=226 fixed@770 \"eleven twelve thirteen \"\n"
            "[72+17] x=0 w=2176 a=177 d=64 h=226 \"fourteen fifteen¶\"\n");
  // Pieces of a band share the row, the top and the metrics; the limits are the shape's edge
  // and the column's.
  EXPECT_EQ(par.Lines[0]->Row, par.Lines[1]->Row);
  EXPECT_EQ(par.Lines[0]->MaxWidth, 10 * kLinesCellTwips);
  // MaxWidth is the right limit counted from the column's left edge, not the width of the piece:
  // this piece is 10 cells wide but its limit is 24.
  EXPECT_EQ(par.Lines[1]->MaxWidth, 24 * kLinesCellTwips);
  ASSERT_GT(par.Lines.size(), 6u);
  const TLine& below = *par.Lines[6];
  EXPECT_FALSE(below.Has(LineFlag::BesideShapes));
  EXPECT_TRUE(below.Has(LineFlag::FixedTop)) << "the first line after the bands keeps its top";
  EXPECT_EQ(below.Top, 226 + 226 + 318);
  // Lines further down carry no fixed top; the first one after the bands is enough to hold the
  // distance.
  EXPECT_FALSE(par.Lines[7]->Has(LineFlag::FixedTop));
}

// The rectangles box layout would find for a paragraph.
class TStandInExclusions : public IExclusionRects {
 public:
  // Gives the same rectangles for any paragraph, so a test can go through the interface instead of
  // passing the rectangles itself.
  std::vector<TRect> ExclusionsFor(const TPar&) const override { return Rects; }
  std::vector<TRect> Rects;
};

TEST_F(LineLayoutTest, AnExclusionAsWideAsTheColumnPushesTheLinesBelowIt) {
  TPar& par = AddParagraph(u"one two three");
  TStandInExclusions shapes;
  shapes.Rects.push_back({0, 0, 24 * kLinesCellTwips, 500});
  // No room is left on either side, so the paragraph gets no pieces beside the shape and its one
  // line starts at the shape's bottom, 500. The paragraph is still flagged as flowing around
  // shapes, although none of its lines stands beside one.
  LayOutParagraph(par, 24 * kLinesCellTwips, &shapes);
  ASSERT_EQ(par.Lines.size(), 1u);
  EXPECT_TRUE(par.Lines[0]->Has(LineFlag::FixedTop));
  EXPECT_EQ(par.Lines[0]->Top, 500);
  EXPECT_TRUE(par.Flags & ParFlag::FlowsAroundShapes);
}

TEST_F(LineLayoutTest, ABandTooNarrowForAWordMovesBelowTheShape) {
  // Left of the shape there is room for 3 characters, right of it none: "abcdefgh" cannot
  // stand beside it, and goes below it.
  TPar& par = AddParagraph(u"abcdefgh");
  // In a plain column of 3 cells a word this long would be cut into parts. Beside a shape it is
  // not: the line moves down to the shape's bottom at 300, where the whole column is free.
  const TRect shape{3 * kLinesCellTwips, 0, 24 * kLinesCellTwips, 300};
  LayOutParagraph(par, 24 * kLinesCellTwips, std::span(&shape, 1));
  ASSERT_EQ(par.Lines.size(), 1u);
  EXPECT_EQ(ParagraphLineTexts(par)[0], "abcdefgh\x02");
  EXPECT_EQ(par.Lines[0]->Top, 300);
}

TEST_F(LineLayoutTest, BreakCharactersEndLines) {
  struct Case {
    const char* Name;
    std::u16string Text;
    int32_t ViewMode;
    // Whether another paragraph comes after this one in the story. It decides if a paragraph mark
    // behind a page break stays on the line of the break or gets a line of its own.
    bool FollowedByParagraph;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"a page break in the middle ends its line", u"aa#bb", 0, true, {"aa\x08", "bb\x02"}},
      {"in draft a page break after text starts the next line", u"aa#bb", 1, true, {"aa", "\x08", "bb\x02"}},
      {"a page break before the mark keeps the mark on its line", u"aa#", 0, true, {"aa\x08\x02"}},
      {"unless the paragraph ends its story", u"aa#", 0, false, {"aa\x08", "\x02"}},
      {"a column break", u"aa|bb", 0, true, {"aa\x06", "bb\x02"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Doc->ViewMode = c.ViewMode;
    TPar& par = AddParagraph(c.Text);
    // The following paragraph has to exist before the layout, since the builder's result depends
    // on it.
    if (c.FollowedByParagraph) AddParagraph(u"next");
    LayOutParagraph(par, 24 * kLinesCellTwips);
    EXPECT_EQ(ParagraphLineTexts(par), c.Lines);
    for (const TLine* line : par.Lines) {
      const std::string text = ParagraphLineTexts(par)[line->Index];
      // Lines without a page break are passed over, which also leaves out the column break case.
      if (text.back() != '\x08' && text.find('\x08') == std::string::npos) continue;
      // The break mark reaches the right limit of a left-aligned line, at least 150 pixels.
      const int32_t at = static_cast<int32_t>(text.find('\x08'));
      const int32_t mark = line->Positions[at + 1] - line->Positions[at];
      // When the paragraph mark follows on the same line, the break is not the last character, and
      // its end is not compared with the right limit.
      if (text.size() == static_cast<std::size_t>(at) + 1) {
        EXPECT_EQ(line->Positions[at + 1], 24 * kLinesCell);
      }
      // 150 pixels are 2400 units. After "aa" the break covers the remaining 22 cells, 2816 units,
      // so the limit of the column is what counts in these cases.
      EXPECT_GE(mark, 150 * 16);
    }
    // The flag is expected where page break and paragraph mark share a line, and the one case with
    // a single line is that one. A page break that ends its line with more lines below does not
    // set it on the first line.
    EXPECT_EQ(par.Lines[0]->Has(LineFlag::PageBreakAtEnd), c.Lines.size() == 1);
  }
}

// The font and size set before a line break reach the break and the lines after it, also
// when the break is the paragraph's first character.
TEST_F(LineLayoutTest, LinesAfterALeadingLineBreakAreMeasuredInTheirFont) {
  TPar& par = AddParagraph(u"/aaaa bbbb cccc");
  LayOutParagraph(par, 5 * kLinesCellTwips);
  ASSERT_EQ(ParagraphLineTexts(par), (std::vector<std::string>{"\x07", "aaaa ", "bbbb ", "cccc\x02"}));
  for (const TLine* line : par.Lines) {
    SCOPED_TRACE(line->Index);
    EXPECT_EQ(line->Ascent, par.Lines[1]->Ascent);
    if (line->Index > 0) EXPECT_EQ(line->Positions[4] - line->Positions[0], 4 * kLinesCell);
  }
}

TEST_F(LineLayoutTest, ADropCapTakesALineOfItsOwn) {
  auto field = NewField(TRangeKind::DropCap);
  field->DropCap = std::make_unique<TDropCap>();
  // A negative line spacing is an exact height: -720 gives the drop cap's line a height of 720
  // twips, whatever the letter measures.
  field->DropCap->LineSpacing = -720;
  const TObjHandle handle = Doc->AddRangeObject(std::move(field));
  // Tags 28 and 29 open and close the range of the object with this handle. Here the range holds
  // just the "W", so the rest of the word goes to the next line.
  const std::string text = "[28:" + std::to_string(handle) + "]W[29:" + std::to_string(handle) + "]ord after word";
  TPar& par = AddParagraph(platform::Utf8ToUtf16(text));
  LayOutParagraph(par, 24 * kLinesCellTwips);
  ASSERT_EQ(par.Lines.size(), 2u);
  EXPECT_EQ(ParagraphLineTexts(par)[0], "W");
  EXPECT_TRUE(par.Lines[0]->Has(LineFlag::DropCap));
  EXPECT_EQ(par.Lines[0]->Height, 720);
  EXPECT_EQ(par.Lines[0]->Positions.front(), 0);
  EXPECT_EQ(ParagraphLineTexts(par)[1], "ord after word\x02");
}

TEST_F(LineLayoutTest, RebuildingFromALineKeepsTheLinesAbove) {
  TPar& par = AddParagraph(u"one two [2:1]three four five six seven eight nine");
  LayOutParagraph(par, 8 * kLinesCellTwips);
  ASSERT_GT(par.Lines.size(), 3u);
  const std::vector<std::string> before = ParagraphLineTexts(par);
  const TLine* kept = par.Lines[1];
  const int32_t format = par.Lines[2]->FormatIndex;
  BuildLines(par, 2, 8 * kLinesCellTwips);
  EXPECT_EQ(par.Lines[1], kept);
  EXPECT_EQ(ParagraphLineTexts(par), before);
  EXPECT_EQ(par.Lines[2]->FormatIndex, format) << "the bold of line 1 carries into line 2";
  EXPECT_EQ(Doc->GetCharFormat(format)[TCharProp::Bold], 1);
}

TEST_F(LineLayoutTest, ALineStartsWithItsOwnFormatPastSixteenBitsOfFormats) {
  // A long document interns a format per distinct run; fill the list past 16 bits first.
  TCharFormat filler = DefaultCharFormat();
  // 65537 formats that differ in their spacing, so none shares an index with another. The formats
  // of the paragraph added next get indexes above 0xFFFF.
  for (int32_t k = 0; k <= 0x10000; ++k) {
    filler[TCharProp::Spacing] = 100000 + k;
    Doc->InternCharFormat(filler);
  }
  TPar& par = AddParagraph(u"one two [2:1]three four five six seven eight nine");
  LayOutParagraph(par, 8 * kLinesCellTwips);
  ASSERT_GT(par.Lines.size(), 3u);
  const int32_t format = par.Lines[2]->FormatIndex;
  EXPECT_GT(format, 0xFFFF);
  ASSERT_LT(format, Doc->CharFormatCount());
  // An index cut to 16 bits would still name a valid format, but an early one without bold, so the
  // content is checked as well as the number.
  EXPECT_EQ(Doc->GetCharFormat(format)[TCharProp::Bold], 1);
  EXPECT_EQ(Doc->GetCharFormat(format)[TCharProp::Spacing], DefaultCharFormat()[TCharProp::Spacing]);
}

TEST_F(LineLayoutTest, FindLineOfOffsetAtASoftAndAHardLineEnd) {
  TPar& soft = AddParagraph(u"aaaa bbbb cccc");
  LayOutParagraph(soft, 5 * kLinesCellTwips);
  ASSERT_EQ(soft.Lines.size(), 3u);
  EXPECT_EQ(FindLineOfOffset(soft, 10, 0, false), soft.Lines[1]) << "a caret at a soft end stays up";
  EXPECT_EQ(FindLineOfOffset(soft, 10, 2, false), soft.Lines[2]) << "not above minLine";
  EXPECT_EQ(FindLineOfOffset(soft, 11, 0, false), soft.Lines[2]);
  TPar& hard = AddParagraph(u"aaaa/bbbb/cccc");
  LayOutParagraph(hard, 24 * kLinesCellTwips);
  ASSERT_EQ(hard.Lines.size(), 3u);
  // After a line break the same offset belongs to the line below, because the caret has passed the
  // break. The last argument turns this round and gives the line that the break ends.
  EXPECT_EQ(FindLineOfOffset(hard, 10, 0, false), hard.Lines[2]);
  EXPECT_EQ(FindLineOfOffset(hard, 10, 0, true), hard.Lines[1]);
}

TEST_F(LineLayoutTest, ResetLinesUsesTheInstalledBuilderAndTheZoomWidthsTheFormatter) {
  TPar& par = AddParagraph(u"aaaa bbbb");
  SetParFormatField(par.Format, TParProp::RightIndent, 19 * kLinesCellTwips);
  // Of 24 cells the indent takes 19, leaving 5, so "aaaa " and "bbbb" cannot share a line. A
  // layout that ignored the indent would give one line.
  ResetLines(par, true, 24 * kLinesCellTwips);
  ASSERT_EQ(par.Lines.size(), 2u) << "the right indent narrows the line to 5 characters";
  // Mono at 100%: 8 pixels a character, re-measured at the zoom by the formatter.
  EXPECT_EQ(par.Lines[0]->GetCharX(3), 24);
  Doc->SetZoom(200);
  // At 200% three characters are 48 pixels, and GetCharX halves them to 24. Callers get positions
  // at 100% whatever the zoom, so a result has to be scaled before it is used at the zoom.
  EXPECT_EQ(par.Lines[0]->GetCharX(3), 24) << "back at 100% from 16-pixel characters";
}

TEST_F(LineLayoutTest, APieceBesideAShapeIsMeasuredAtTheZoomFromItsOwnStart) {
  // The shape takes the first 5 characters: the piece starts at 40 pixels, its tab goes to
  // the stop at one inch (96 pixels) and the text after it follows at every zoom.
  TPar& par = AddParagraph(u"ab\tcd");
  const TRect shape{0, 0, 5 * kLinesCellTwips, 400};
  LayOutParagraph(par, 24 * kLinesCellTwips, std::span(&shape, 1));
  ASSERT_EQ(par.Lines.size(), 1u);
  TLine& piece = *par.Lines[0];
  ASSERT_TRUE(piece.Has(LineFlag::BesideShapes));
  // "ab" runs from 40 to 56 pixels and the tab covers 40 more to reach 96, which is 1536 units.
  // The stop is counted from the column's edge; counted from the start of the piece it would lie
  // at 136 pixels.
  EXPECT_EQ(piece.Positions[3], 1536);
  for (int32_t zoom : {100, 200, 75}) {
    SCOPED_TRACE(zoom);
    Doc->SetZoom(zoom);
    EXPECT_EQ(piece.GetCharX(0), 40);
    EXPECT_EQ(piece.GetCharX(3), 96);
    EXPECT_EQ(piece.GetCharX(4), 104);
  }
}

// A picture 1 inch by half an inch, and a horizontal rule.
class TStandInObjects : public IInlineObjects {
 public:
  TInlineObjectInfo Describe(const TPar&, TObjHandle shape) const override {
    TInlineObjectInfo info;
    if (shape == 2) {
      info.HorizontalRule = true;
      // In tenths of a percent: 500 is half the column, 1440 of its 2880 twips.
      info.RulePercent = 500;
      info.RuleHeight = 20;
      info.RuleAlign = 1;
    } else if (shape == 3) {
      // Ten inches wide: scaled to fit the column.
      info.Width = 14400;
      // The height limit of 14400 is far above the picture's 720, so the width of the column alone
      // decides the scale: 2880 of 14400 twips, or 20%.
      info.Height = 720;
      info.FitToArea = true;
      info.LimitHeight = 14400;
    } else {
      info.Width = 1440;
      info.Height = 720;
    }
    return info;
  }
  void StoreSize(TObjHandle shape, int32_t width, int32_t height, int32_t, int32_t) override {
    // Keeps the size the layout settled on, in twips, so the test can compare it with the size
    // that was asked for.
    Stored[shape] = {width, height};
  }
  std::map<TObjHandle, std::pair<int32_t, int32_t>> Stored;
};

TEST_F(LineLayoutTest, InlineObjectsAndHorizontalRules) {
  TStandInObjects objects;
  LineLayoutServices().InlineObjects = &objects;
  // [27:n] places the object with handle n in the text, where it counts as one character. The
  // plain picture stays among the letters of its line, while the rule breaks the line before and
  // after itself.
  TPar& par = AddParagraph(u"ab[27:1]cd[27:2]ef");
  LayOutParagraph(par, 24 * kLinesCellTwips);
  ASSERT_EQ(ParagraphLineTexts(par), (std::vector<std::string>{"ab\x0A" "cd", "\x0A", "ef\x02"}));
  const TLine& picture = *par.Lines[0];
  EXPECT_EQ(picture.Positions[3] - picture.Positions[2], 1536) << "one inch";
  EXPECT_EQ(picture.Ascent, 768) << "half an inch tall";
  const TLine& rule = *par.Lines[1];
  EXPECT_TRUE(rule.Has(LineFlag::Rule));
  // The rule asked for a height of 20 and is stored with 120 twips, which are the 128 units of
  // ascent checked below.
  EXPECT_EQ(objects.Stored[2], std::make_pair(24 * kLinesCellTwips / 2, 120));
  EXPECT_EQ(rule.Positions.front(), (24 * kLinesCell - 12 * kLinesCell) / 2) << "centred by its own alignment";
  EXPECT_EQ(rule.Ascent, 128);
  EXPECT_EQ(rule.Descent, 0);

  TPar& fitted = AddParagraph(u"ab[27:3]ef");
  LayOutParagraph(fitted, 24 * kLinesCellTwips);
  ASSERT_EQ(ParagraphLineTexts(fitted), (std::vector<std::string>{"ab", "\x0A", "ef\x02"}))
      << "a fitted picture starts a line of its own";
  EXPECT_TRUE(fitted.Lines[1]->Has(LineFlag::FittedPicture));
  EXPECT_EQ(fitted.Lines[1]->Positions[1] - fitted.Lines[1]->Positions[0], 24 * kLinesCell) << "20% of ten inches";
}

TEST_F(LineLayoutTest, OnlyTheFirstCharacterOfASymbolFieldTakesItsFont) {
  auto field = NewFieldOfType(TFieldType::Symbol);
  // 87 is the code of "W", and the \f switch names the font. The field's range holds two letters,
  // so the test can tell the first one from the rest of the field.
  field->Code = u"SYMBOL 87 \\f \"Liberation Sans\"";
  const TObjHandle handle = Doc->AddRangeObject(std::move(field));
  const std::string text = "a[28:" + std::to_string(handle) + "]WW[29:" + std::to_string(handle) + "]W";
  TPar& par = AddParagraph(platform::Utf8ToUtf16(text));
  LayOutParagraph(par, 24 * kLinesCellTwips);
  const TLine& line = *par.Lines[0];
  const int32_t sansW = Advance(u'W', u"Liberation Sans", 20);
  // Were both fonts to give the same width, the checks below could not tell which one was used.
  ASSERT_NE(sansW, kLinesCell);
  EXPECT_EQ(line.Positions[2] - line.Positions[1], sansW);
  EXPECT_EQ(line.Positions[3] - line.Positions[2], kLinesCell);
  EXPECT_EQ(line.Positions[4] - line.Positions[3], kLinesCell);
}

TEST_F(LineLayoutTest, ANoteMarkIsAsWideAsItsNumberAndTheLineKnowsItsReference) {
  auto container = NewField(TRangeKind::NoteContainer);
  auto mark = NewField(TRangeKind::NoteReference);
  LinkNoteObjects(*container, *mark);
  mark->MarkText = u"12";
  // Taken before the document becomes the owner of the mark, as the unique pointer is empty after
  // the move.
  TField* markField = mark.get();
  Doc->AddRangeObject(std::move(container));
  const TObjHandle handle = Doc->AddRangeObject(std::move(mark));
  const std::string h = std::to_string(handle);
  // The mark is a single character between the tags of its range, but it is measured as its text
  // "12". Three letters and two digits fill the 5 cells, so "bbbb" starts the next line.
  TPar& par = AddParagraph(platform::Utf8ToUtf16("aaa[28:" + h + "][23:16][29:" + h + "] bbbb"));
  LayOutParagraph(par, 5 * kLinesCellTwips);
  ASSERT_EQ(par.Lines.size(), 2u);
  const TLine& first = *par.Lines[0];
  EXPECT_EQ(first.Positions[4] - first.Positions[3], 2 * kLinesCell) << "the width of \"12\"";
  EXPECT_EQ(first.LastFootnoteRef, markField);
  EXPECT_EQ(first.LastEndnoteRef, nullptr);
  // The reference belongs to the line that holds it and is not handed on to the lines below.
  EXPECT_EQ(par.Lines[1]->LastFootnoteRef, nullptr);
}

class TStandInSpacing : public IParagraphSpacing {
 public:
  int32_t SpaceAfter(const TPar&) const override { return 100; }
  int32_t BorderSpaceBelow(const TPar&) const override { return 7; }
};

TEST_F(LineLayoutTest, TheLastLineTakesTheBottomBorderAndTheSpaceAfter) {
  TBorderSet set;
  InitBorderSet(set);
  // The first and the fourth number of a side are what it adds to a line's height: the bottom
  // border gives 15 + 80 = 95 twips and the between border 10 + 40 = 50.
  set[TBorderSide::Top] = {10, 1, 0, 40, {}};
  set[TBorderSide::Between] = {10, 1, 0, 40, {}};
  set[TBorderSide::Bottom] = {15, 1, 0, 80, {}};
  const int32_t borders = InternBorderSet(set);
  TPar& first = AddParagraph(u"aaaa bbbb");
  TPar& second = AddParagraph(u"cccc");
  // Both paragraphs get the same border set, which makes them one group: the first ends with the
  // between border, the second with the bottom border. The top border does not show in the height
  // of the first line.
  SetParFormatField(first.Format, TParProp::Borders, borders);
  SetParFormatField(second.Format, TParProp::Borders, borders);
  LayOutParagraph(first, 5 * kLinesCellTwips);
  LayOutParagraph(second, 5 * kLinesCellTwips);
  ASSERT_EQ(first.Lines.size(), 2u);
  EXPECT_EQ(first.Lines[0]->Height, 226);
  EXPECT_EQ(first.Lines[1]->Height, 226 + 10 + 40) << "inside the group: the between border";
  EXPECT_EQ(second.Lines[0]->Height, 226 + 15 + 80) << "the group's last paragraph: the bottom border";

  TStandInSpacing spacing;
  // With a spacing service installed its two values replace the height taken from the border set:
  // 226 + 7 + 100 = 333 instead of 321.
  LineLayoutServices().Spacing = &spacing;
  LayOutParagraph(second, 5 * kLinesCellTwips);
  EXPECT_EQ(second.Lines[0]->Height, 226 + 7 + 100) << "pagination's spacing when it is installed";
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// Paragraph text comes from files: whatever tags and values it holds, layout must take every
// character exactly once and never crash. Seeded, so a failure repeats.
// Hyphenates every word after each second character.
class TEagerHyphenator : public IHyphenator {
 public:
  bool HasData(uint16_t) const override { return true; }
  std::vector<int32_t> Hyphenate(StringView word, uint16_t) const override {
    std::vector<int32_t> points;
    // A point always lies inside the word: five letters give 2 and 4, two letters give none.
    for (int32_t i = 2; i < static_cast<int32_t>(word.size()); i += 2) points.push_back(i);
    return points;
  }
};

// Objects of any size, rules and fitted pictures among them.
class TAnyObjects : public IInlineObjects {
 public:
  TInlineObjectInfo Describe(const TPar&, TObjHandle shape) const override {
    TInlineObjectInfo info;
    // The size and the kind follow from the handle alone, so a round repeats exactly. Unsigned
    // arithmetic keeps the remainders of a negative handle from being negative. Handle 15 is
    // divisible by 3 and by 5, which makes it a rule and a fitted picture at once.
    const uint32_t v = static_cast<uint32_t>(shape);
    info.Width = static_cast<int32_t>(v % 5000);
    info.Height = static_cast<int32_t>((v / 7) % 40000);
    info.HorizontalRule = v % 3 == 0;
    info.RulePercent = static_cast<int32_t>(v % 1200);
    info.RuleWidth = static_cast<int32_t>(v % 9000);
    info.RuleHeight = static_cast<int32_t>(v % 40000);
    info.FitToArea = v % 5 == 0;
    info.LimitHeight = static_cast<int32_t>(v % 3000);
    return info;
  }
  void StoreSize(TObjHandle, int32_t, int32_t, int32_t, int32_t) override {}
};

TEST_F(LineLayoutTest, AnyTaggedTextIsLaidOutWhole) {
  TEagerHyphenator hyphenator;
  TAnyObjects objects;
  LineLayoutServices().Hyphenator = &hyphenator;
  LineLayoutServices().InlineObjects = &objects;
  Doc->AutoHyphenation = 1;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The lowest bits of such a generator repeat after a few steps, so they are dropped before the
    // remainder is taken. n must not be 0.
    return (seed >> 8) % n;
  };
  // The two halves of a surrogate pair are separate entries, so a half may stand alone or in the
  // wrong order. The no-break space, the ideograph and the hyphen follow different break rules
  // from plain letters.
  const char16_t units[] = {u'a', u'b', u' ', u'-', u'\u00A0', u'\u4E00', u'"', u'\u00E9', 0xD83D, 0xDE00, u'.'};
  auto dropCap = NewField(TRangeKind::DropCap);
  dropCap->DropCap = std::make_unique<TDropCap>();
  dropCap->DropCap->LineSpacing = -500;
  const TObjHandle capHandle = Doc->AddRangeObject(std::move(dropCap));
  auto symbol = NewFieldOfType(TFieldType::Symbol);
  symbol->Code = u"SYMBOL 87 \\f \"Liberation Serif\"";
  const TObjHandle symbolHandle = Doc->AddRangeObject(std::move(symbol));
  const TObjHandle noteHandle = Doc->AddRangeObject(NewField(TRangeKind::NoteReference));
  // Values for tags of any kind: small numbers, negative ones, the undefined value and the largest
  // integer, along with handles of objects that exist. A tag may therefore name a real object, a
  // wrong one or none.
  const int32_t values[] = {0,   1,   2,    -1,           3,          9,         11,           12,
                            15,  16,  40,   255,          1000,       kUndefined32, 0x7FFFFFFF, -240,
                            capHandle, symbolHandle, noteHandle};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    auto owned = Doc->CreatePar();
    TPar& par = *owned;
    par.Format = DefaultParFormat();
    SetParFormatField(par.Format, TParProp::Alignment, static_cast<int32_t>(next(5)));
    // From -1500 to 1499, so first lines may hang to the left; the line spacing below likewise
    // runs from -500 to 499 and covers exact heights as well as minimum ones.
    SetParFormatField(par.Format, TParProp::FirstIndent, static_cast<int32_t>(next(3000)) - 1500);
    SetParFormatField(par.Format, TParProp::LineSpacing, static_cast<int32_t>(next(1000)) - 500);
    SetParFormatField(par.Format, TParProp::LineSpacingMultiple, static_cast<int32_t>(next(2)));
    par.AppendTag(static_cast<uint8_t>(TCharProp::Font), Face(u"Liberation Sans"));
    const int items = static_cast<int>(next(60));
    for (int i = 0; i < items; ++i) {
      // About one item in four is a tag; the rest are single characters.
      if (next(4) == 0) {
        uint8_t kind = static_cast<uint8_t>(next(30));
        // Random values do not reach the font property, because a font tag becomes a bold one.
        // Sizes are drawn from 0 to 199, and special characters from 0 to 16.
        if (kind == static_cast<uint8_t>(TCharProp::Font)) kind = static_cast<uint8_t>(TCharProp::Bold);
        int32_t value = values[next(std::size(values))];
        if (kind == static_cast<uint8_t>(TCharProp::Size)) value = static_cast<int32_t>(next(200));
        if (kind == static_cast<uint8_t>(TTagKind::Special)) value = static_cast<int32_t>(next(17));
        par.AppendTag(kind, value);
      } else {
        par.AppendText(std::u16string(1, units[next(std::size(units))]));
      }
    }
    // The mark has to come last, and the length is counted once the text is complete: the
    // character total of the lines is compared with it below.
    par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par.RecountLength();
    TPar& added = Doc->AppendParagraph(TStory::Main, std::move(owned));
    std::vector<TRect> shapes;
    for (uint32_t n = next(3); n > 0; --n) {
      const int32_t left = static_cast<int32_t>(next(3000)), top = static_cast<int32_t>(next(1000));
      // The added 1 keeps a shape from being empty. Up to two shapes are made, and they may
      // overlap or reach outside the column.
      shapes.push_back({left, top, left + static_cast<int32_t>(next(2000)) + 1, top + static_cast<int32_t>(next(800)) + 1});
    }
    Doc->ViewMode = static_cast<int32_t>(next(3));
    // The width may be 0, so the builder has to get on even where no letter fits.
    LayOutParagraph(added, static_cast<int32_t>(next(4000)), shapes);
    int32_t chars = 0, bytes = 0;
    for (const TLine* line : added.Lines) {
      // The lines have to join without gap or overlap: each starts where the characters of the
      // lines before it end. Their byte lengths must add up to the whole text in the same way, so
      // tags are neither lost nor taken twice.
      EXPECT_EQ(line->Start, chars);
      // One position before the first character and one after each character.
      EXPECT_EQ(static_cast<int32_t>(line->Positions.size()), line->Count + 1);
      chars += line->Count;
      bytes += line->TagLength;
    }
    EXPECT_EQ(chars, added.Length);
    EXPECT_EQ(bytes, static_cast<int32_t>(added.Text.Size()));
    // The painter's pass at the zoom runs the formatter over each line again; the sanitizers
    // watch it.
    Doc->SetZoom(static_cast<int32_t>(next(300)) + 25);
    for (TLine* line : added.Lines) (void)line->GetCharX(line->Count);
    // Stops at the first round that fails, so the printed lines belong to the round named in the
    // trace.
    if (HasFailure()) {
      std::printf("%s", DumpParagraphLines(added).c_str());
      break;
    }
  }
}

// The text of a paragraph made by AddParagraph replaced by other text in the same font, as an
// edit leaves it: its lines stay as they were laid out.
void ReplaceMonoText(TPar& par, int32_t face, std::u16string_view notation) {
  par.Text.Clear();
  // Tags, text and mark are appended in the same order as for a newly added paragraph. The byte
  // offsets of the lines are compared later, and other tags in front would shift them.
  par.AppendTag(static_cast<uint8_t>(TCharProp::Font), face);
  par.AppendTag(static_cast<uint8_t>(TCharProp::Size), 20);
  test::AppendNotation(par, notation);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
}

// Everything a line records, for comparing two layouts of the same text.
std::string LineRecord(const TLine& line) {
  // The note reference is compared by its address, which works because both paragraphs name the
  // same field. Index, start and byte offset are included, since a kept line has to be moved when
  // text above it grows or shrinks.
  return DumpLinePositions(line) + " index " + std::to_string(line.Index) + " row " + std::to_string(line.Row) +
         " height " + std::to_string(line.Height) + " bytes " + std::to_string(line.TagStart) + "+" +
         std::to_string(line.TagLength) + " chars " + std::to_string(line.Start) + "+" + std::to_string(line.Count) +
         " flags " + std::to_string(line.Flags) + " format " + std::to_string(line.FormatIndex) + " width " +
         std::to_string(line.MaxWidth) + " notes " + std::to_string(reinterpret_cast<std::uintptr_t>(line.LastFootnoteRef)) +
         " key " + std::to_string(line.TextKey) + (line.Box ? " placed" : "");
}

std::vector<std::string> LineRecords(const TPar& par) {
  std::vector<std::string> records;
  for (const TLine* line : par.Lines) records.push_back(LineRecord(*line));
  return records;
}

// A paragraph laid out again after an edit of its text keeps the lines the edit left as they
// were and comes out as a full layout of the edited text: the same lines, positions, heights
// and offsets.
TEST_F(LineLayoutTest, LinesLaidOutAgainAfterAnEditAreThoseOfAFullLayout) {
  TStandInObjects objects;
  LineLayoutServices().InlineObjects = &objects;
  auto container = NewField(TRangeKind::NoteContainer);
  auto mark = NewField(TRangeKind::NoteReference);
  LinkNoteObjects(*container, *mark);
  mark->MarkText = u"12";
  Doc->AddRangeObject(std::move(container));
  const std::string handle = std::to_string(Doc->AddRangeObject(std::move(mark)));
  const std::string note = "[28:" + handle + "][23:16][29:" + handle + "]";
  // 27 characters a line: five words and room for three letters more, but the line that a
  // line break ends. The lines as laid out before each edit:
  //   "aaaa bbbb cccc dddd eeee " "ffff gggg hhhh iiii jjjj " "kkkk llll/"
  //   "mmmm nnnn oooo pppp qqqq " "rrrr ssss tttt uuuu vvvv " "wwww xxxx"
  const std::string text = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll/"
                           "mmmm nnnn oooo pppp qqqq rrrr ssss tttt uuuu vvvv wwww xxxx";
  // Works on a copy, so positions found in the original text stay valid for every case.
  auto edit = [&text](std::size_t at, std::size_t erase, const std::string& insert) {
    std::string edited = text;
    return edited.replace(at, erase, insert);
  };
  const std::size_t lineThree = text.find("mmmm");
  struct TCase {
    const char* Name;
    std::string Before;
    std::string After;
    int32_t FirstIndent;
    std::size_t KeptLines;  // old line records in the new layout, counted by hand
  } cases[] = {
      {"a letter typed inside a line", text, edit(text.find("cccc") + 2, 0, "Z"), 0, 5},
      {"a word wrapped to the next lines until a short line takes it", text, edit(text.find("bbbb") + 2, 0, "ZZZZ"), 0, 3},
      {"a word taken back up when letters go", text, edit(text.find("bbbb"), 5, ""), 0, 3},
      {"two words joined at a line end", text, edit(text.find("eeee") + 4, 1, ""), 0, 3},
      {"a word split at a line end", text, edit(text.find("ffff") + 2, 0, " "), 0, 3},
      {"a bigger font makes a line taller", text, edit(text.find("nnnn") + 2, 0, "[1:40]n[1:20]"), 0, 4},
      {"a bigger font from the edit to the end", text, edit(text.find("gggg") + 2, 0, "[1:40]"), 0, 0},
      {"a letter typed on the last line", text, edit(text.size() - 2, 0, "Z"), 0, 4},
      {"a letter typed on the first line of a long paragraph", text + " " + text, edit(2, 0, "Z") + " " + text, 0, 10},
      {"a line break typed", text, edit(text.find("iiii"), 0, "/"), 0, 3},
      {"a line break typed at the paragraph's start", text, "/" + text, 0, 5},
      {"text deleted across three lines", text, edit(text.find("cccc"), text.find("kkkk") - text.find("cccc"), ""), 0, 3},
      {"a tab before the edit on its line", edit(lineThree, 5, "mm\t"), edit(lineThree, 5, "mmZ\t"), 0, 4},
      {"a note reference after the edit on its line", edit(text.find("pppp") + 4, 0, note),
       edit(text.find("nnnn") + 2, 0, "Z").replace(text.find("pppp") + 5, 0, note), 0, 4},
      {"a picture after the edit on its line", edit(text.find("ssss"), 14, "ss[27:1]"),
       edit(text.find("ssss"), 14, "ss[27:1]").replace(text.find("rrrr") + 1, 0, "Z"), 0, 4},
      {"a letter typed before a page break that gave the next line the first-line indent", "#" + text, "Z#" + text, 360, 5},
      {"the indent of a line after a page break stays", "#" + text, "#" + edit(text.find("gggg"), 0, "Z"), 360, 5},
  };
  const int32_t width = 27 * kLinesCellTwips;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPar& edited = AddParagraph(platform::Utf8ToUtf16(c.Before));
    TPar& fresh = AddParagraph(platform::Utf8ToUtf16(c.After));
    // Keeps both paragraphs from being the last of the story, where a page break before the mark
    // is laid out differently.
    AddParagraph(u"next");
    // Both paragraphs need the same indent before the first layout, or the comparison would show
    // the formats and not the rebuild.
    SetParFormatField(edited.Format, TParProp::FirstIndent, c.FirstIndent);
    SetParFormatField(fresh.Format, TParProp::FirstIndent, c.FirstIndent);
    DefaultParagraphLineBuilder().BuildLines(edited, 0, width, TLineExclusions{});
    const std::vector<TLine*> before = edited.Lines;

    ReplaceMonoText(edited, Face(u"Liberation Mono"), platform::Utf8ToUtf16(c.After));
    // Needs the lines of the old text still in place, as they are what it compares with and keeps.
    // The width has to be the one they were built for.
    DefaultParagraphLineBuilder().RebuildAfterTextEdit(edited, width);
    DefaultParagraphLineBuilder().BuildLines(fresh, 0, width, TLineExclusions{});
    EXPECT_EQ(LineRecords(edited), LineRecords(fresh));
    EXPECT_EQ(ParagraphLineTexts(edited), ParagraphLineTexts(fresh));
    // A line counts as kept when the same object is still in the paragraph. This catches a rebuild
    // that gives correct lines but makes them all anew.
    const auto kept = std::count_if(edited.Lines.begin(), edited.Lines.end(), [&before](const TLine* line) {
      return std::find(before.begin(), before.end(), line) != before.end();
    });
    EXPECT_EQ(static_cast<std::size_t>(kept), c.KeptLines);
  }
}

// A word's hyphenation points depend on the whole word, and how many hyphenated lines may
// follow each other on the lines above: laid out again after an edit, the lines come out as a
// full layout of the edited text.
TEST_F(HyphenationTest, LinesLaidOutAgainAfterAnEditKeepTheHyphenationOfAFullLayout) {
  // In the first case the edit touches the last line, yet "hyphenationx" is unknown to the
  // hyphenator, so the break after "hy" two lines above has to go as well. In the third, "ation
  // hy-" would fit in 10 cells, but the limit of one forbids it below the hyphenated "aa hyphen";
  // once that hyphen is gone, the lines below may be hyphenated.
  struct TCase {
    const char* Name;
    std::u16string Before;
    std::u16string After;
    int32_t Chars;
    int32_t Limit;
  } cases[] = {
      {"the end of a hyphenated word changed: it has no points any more", u"hyphenation", u"hyphenationx", 5, 0},
      {"a word made hyphenable by its last letters", u"hyphenationx aa", u"hyphenation aa", 5, 0},
      {"a hyphenated line above, with a limit of one", u"aa hyphenation hyphenation", u"aa hyphenationx hyphenation", 10, 1},
      {"a word split before the lines that its hyphenation limited, with a limit of one",
       u"hyphenation hyphenation hyphenation", u"hyphen ation hyphenation hyphenation", 9, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set before the first layout, so the old lines, the rebuilt ones and the fresh ones follow
    // the same limit.
    Doc->HyphenationLimit = c.Limit;
    TPar& edited = AddParagraph(c.Before);
    TPar& fresh = AddParagraph(c.After);
    const int32_t width = c.Chars * kLinesCellTwips;
    DefaultParagraphLineBuilder().BuildLines(edited, 0, width, TLineExclusions{});
    ReplaceMonoText(edited, Face(u"Liberation Mono"), c.After);
    DefaultParagraphLineBuilder().RebuildAfterTextEdit(edited, width);
    DefaultParagraphLineBuilder().BuildLines(fresh, 0, width, TLineExclusions{});
    // Compares the flags and positions too, so a hyphen left over from the old text shows even
    // where the line's text is the same.
    EXPECT_EQ(LineRecords(edited), LineRecords(fresh));
  }
}

}  // namespace
}  // namespace qlx
