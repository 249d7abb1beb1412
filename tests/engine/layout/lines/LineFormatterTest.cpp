/*
 * Checks how the line formatter cuts paragraphs into lines and places their characters, using
 * short strings in a fixed-width face so that expected values can be worked out by hand. A typical
 * test adds a paragraph, sets format fields such as alignment, tab table or spacing, lays it out
 * at a width in twips, and then reads the resulting lines. The format must be set before the
 * layout call, since the lines are computed there. Results are compared as dumped text or as
 * character positions in layout units, sixteen for every fifteen twips.
 */
#include "engine/layout/pagination/LayoutDump.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "platform/Unicode.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::LineLayoutTest;

// Liberation Mono at 10 points: every character is 128 layout units wide (8 pixels at 100%),
// so widths read as character counts; 120 twips make one character.
constexpr int32_t kCell = 128;
// Layout widths go in as twips while positions come back in layout units. 120 twips are exactly
// 128 units, so a width of n cells converts without rounding.
constexpr int32_t kCellTwips = 120;

// The text of each line as the dump shows it ("¶" the paragraph mark, "→" a tab, ...).
std::vector<std::string> LineTexts(const TPar& par) {
  // Takes what stands between the first quote of a dump line and the closing quote just before its
  // newline, hence the length of end - open - 2. This relies on no quote appearing among the
  // metrics and on every dump line, the last included, ending with a newline.
  std::vector<std::string> out;
  const std::string dump = DumpParagraphLines(par);
  std::size_t at = 0;
  while (at < dump.size()) {
    const std::size_t end = dump.find('\n', at);
    const std::size_t open = dump.find('"', at);
    out.push_back(dump.substr(open + 1, end - open - 2));
    at = end + 1;
  }
  return out;
}

// Measures from the first character to the end of the last, so hanging spaces and the paragraph
// mark count even where they pass the limit.
std::vector<int32_t> Widths(const TPar& par) {
  std::vector<int32_t> out;
  for (const TLine* line : par.Lines) out.push_back(line->Positions.back() - line->Positions.front());
  return out;
}

// The x after each character, from the line's origin.
std::vector<int32_t> Offsets(const TLine& line) {
  std::vector<int32_t> out;
  // Positions has one entry more than the line has characters. Starting at 1 makes result i the
  // right edge of character i, so Offsets(line)[1] is the x after the second character.
  for (std::size_t i = 1; i < line.Positions.size(); ++i) out.push_back(line.Positions[i] - line.Positions.front());
  return out;
}

// The tests use 1 for centred, 2 for right-aligned and 3 for justified.
void SetAlignment(TPar& par, int32_t alignment) { SetParFormatField(par.Format, TParProp::Alignment, alignment); }

TEST_F(LineLayoutTest, TheDumpShowsSpansPositionsMetricsAndMarks) {
  TPar& par = AddParagraph(u"ab cd\tef gh");
  SetAlignment(par, 3);
  // The limit is 1024 units. "ab cd" ends at 640, the tab runs to the half-inch stop at 768, "ef"
  // ends at 1024 and the space hangs out to 1152. In the dump x, w, a and d are layout units but h
  // is twips: 177 + 64 = 241 units, or 226 twips.
  LayOutParagraph(par, 8 * kCellTwips);
  ASSERT_EQ(par.Lines.size(), 2u);
  EXPECT_EQ(DumpLinePositions(*par.Lines[0]),
            "[0+9] x=0 w=1152 a=177 d=64 h=226 | 128 256 384 512 640 768 896 1024 1152");
  EXPECT_EQ(DumpParagraphLines(par),
            "[0+9] x=0 w=1152 a=177 d=64 h=226 \"ab cd→ef \"\n"
            "[9+3] x=0 w=384 a=177 d=64 h=226 \"gh¶\"\n")
      << "no space after the tab but the hanging one: nothing to stretch";
}

TEST_F(LineLayoutTest, BreaksLinesAtTheirOpportunities) {
  struct Case {
    const char* Name;
    std::u16string Text;
    int32_t Chars;  // the width in characters
    std::vector<std::string> Lines;
    std::vector<int32_t> Widths;  // in characters
  };
  // Widths include whatever hangs: at 9 characters, "aaaa bbbb" fills the line and its three
  // spaces bring it to 12. The paragraph mark hangs too, so "fghij¶" measures 6 in a column of 5.
  // The optional hyphen counts 0 inside a line (12 characters, width 11) and 1 where it ends the
  // line.
  const Case cases[] = {
      {"a space ends a line that fills the width exactly", u"aaaa bbbb cccc", 10, {"aaaa bbbb ", "cccc¶"}, {10, 5}},
      {"spaces hang past the limit", u"aaaa bbbb   cccc", 9, {"aaaa bbbb   ", "cccc¶"}, {12, 5}},
      {"a word longer than the line is cut where it overflows", u"abcdefghijkl", 5, {"abcde", "fghij", "kl¶"},
       {5, 5, 3}},
      {"a word longer than the line after other words", u"ab abcdefghij", 5, {"ab ", "abcde", "fghij¶"},
       {3, 5, 6}},
      {"no break after a non-breaking space", u"aa bb~cc dd", 7, {"aa ", "bb°cc ", "dd¶"}, {3, 6, 3}},
      {"no break after a non-breaking hyphen", u"aa bb=cc dd", 7, {"aa ", "bb=cc ", "dd¶"}, {3, 6, 3}},
      {"no break after U+00A0", u"aa bb\u00A0cc dd", 7, {"aa ", "bb\u00A0cc ", "dd¶"}, {3, 6, 3}},
      {"a break after a hyphen", u"aa bb-cc dd", 7, {"aa bb-", "cc dd¶"}, {6, 6}},
      {"an en dash breaks too", u"aa bb\u2013cc dd", 7, {"aa bb\u2013", "cc dd¶"}, {6, 6}},
      {"an optional hyphen takes no width inside a line", u"aa bb^cc dd", 24, {"aa bb^cc dd¶"}, {11}},
      {"an optional hyphen shows a hyphen at a line end", u"aa bb^cc dd", 6, {"aa bb^", "cc dd¶"}, {6, 6}},
      {"a line break ends the line", u"aa/bb", 24, {"aa/", "bb¶"}, {-1, 3}},
      {"the paragraph mark always fits", u"abcde", 5, {"abcde¶"}, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPar& par = AddParagraph(c.Text);
    LayOutParagraph(par, c.Chars * kCellTwips);
    EXPECT_EQ(LineTexts(par), c.Lines);
    std::vector<int32_t> expected;
    // A negative entry stands for the line "aa/", whose break is not a whole number of cells: 256
    // + 176 = 432 units.
    for (std::size_t i = 0; i < c.Widths.size(); ++i) {
      // A line break is 11 pixels wide.
      expected.push_back(c.Widths[i] < 0 ? 2 * kCell + 11 * 16 : c.Widths[i] * kCell);
    }
    EXPECT_EQ(Widths(par), expected);
  }
  // The run's face has no ideographs: the pinned Japanese face measures them, each wider than
  // a Latin cell, and a line may break after any of them.
  TPar& par = AddParagraph(u"aa \u4E00\u4E8C\u4E09\u56DB\u4E94\u516D");
  LayOutParagraph(par, 5 * kCellTwips);
  EXPECT_EQ(LineTexts(par), (std::vector<std::string>{"aa \u4E00", "\u4E8C\u4E09\u56DB", "\u4E94\u516D¶"}));
  const std::vector<int32_t> widths = Widths(par);
  ASSERT_EQ(widths.size(), 3u);
  // The middle line holds ideographs only, so a third of its width gives the advance without tying
  // the test to a font value. Three must fit in 640 units and a fourth must not. The paragraph
  // mark on the last line still measures one Latin cell.
  const int32_t ideograph = widths[1] / 3;
  EXPECT_GT(ideograph, kCell);
  EXPECT_EQ(widths, (std::vector<int32_t>{3 * kCell + ideograph, 3 * ideograph, 2 * ideograph + kCell}));
}

TEST_F(LineLayoutTest, LinesConsumeTheWholeTextWithoutGapsOrOverlaps) {
  struct Case {
    const char* Name;
    std::u16string Text;
    int32_t Width;  // twips
  };
  // The widths cover the extremes. Zero and negative columns must still use up the text, and a
  // surrogate pair must not be split by a one-cell column. The widest value still fits 32 bits
  // once converted to layout units, but multiplying it by 16 before dividing by 15 would not.
  const Case cases[] = {
      {"every kind of character", u"one two\tthree four-five six~seven eight^nine ten/eleven [2:1]twelve[2:0] thirteen",
       7 * kCellTwips},
      {"no width at all: one character a line", u"abc def", 0},
      {"a negative width", u"abc def", -500},
      {"a surrogate pair at the limit stays whole", u"a\U0001F600b\U0001F600", kCellTwips},
      {"an empty paragraph", u"", 5 * kCellTwips},
      {"tags only before the mark", u"[2:1][3:1][15:255]", 5 * kCellTwips},
      {"a very wide column", u"abc def", 0x3FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPar& par = AddParagraph(c.Text);
    LayOutParagraph(par, c.Width);
    ASSERT_FALSE(par.Lines.empty());
    // Two running sums follow the lines: start counts characters, while tagStart counts units of
    // the tagged text, where tags take room as well. Each line must begin exactly where the sums
    // stand, which rules out gaps and overlaps, and the final sums must reach the ends of both.
    int32_t start = 0, tagStart = 0;
    for (const TLine* line : par.Lines) {
      EXPECT_EQ(line->Start, start);
      EXPECT_EQ(line->TagStart, tagStart);
      // A line has to take at least one character even when nothing fits, otherwise a column of no
      // width would never get through the paragraph.
      EXPECT_GT(line->Count, 0);
      EXPECT_EQ(static_cast<int32_t>(line->Positions.size()), line->Count + 1);
      EXPECT_GT(line->Height, 0);
      if (line->Start > 0) {
        EXPECT_FALSE(par.GetChar(line->Start) >= 0xDC00 && par.GetChar(line->Start) <= 0xDFFF)
            << "a line starts inside a surrogate pair";
      }
      start += line->Count;
      tagStart += line->TagLength;
    }
    EXPECT_EQ(start, par.Length);
    EXPECT_EQ(tagStart, static_cast<int32_t>(par.Text.Size()));
  }
}

TEST_F(LineLayoutTest, TabStopsOfEveryAlignmentWithLeaders) {
  struct Case {
    const char* Name;
    std::u16string Text;
    int32_t Kind;     // -1: the default stops only
    int32_t Leader;
    int32_t TabEnd;   // x after the tab, layout units
  };
  const int32_t stop = 1440;  // 1536 layout units
  // The stop is at 1536 units and the tab gives way to the text after it. Centred "bcd" takes back
  // half of its 384 units, so the tab ends at 1344; right-aligned it ends at 1152. For "12.5" only
  // the two digits before the separator count, giving 1280. Twelve letters need 1536 units but
  // only 1408 lie between "a" and the stop, so the tab shrinks to nothing and ends at 128.
  const Case cases[] = {
      {"default stops every half inch", u"a\tb", -1, 0, 768},
      {"left", u"a\tbcd", 0, 1, 1536},
      {"centre: the text is centred on the stop", u"a\tbcd", 1, 0, 1536 - 3 * kCell / 2},
      {"right: the text ends at the stop", u"a\tbcd", 2, 2, 1536 - 3 * kCell},
      {"decimal: the separator stands at the stop", u"a\t12.5", 3, 3, 1536 - 2 * kCell},
      {"decimal without a separator: as right", u"a\t125", 3, 1, 1536 - 3 * kCell},
      {"right with text wider than the distance: not moved", u"a\tbcdefghijklm", 2, 0, kCell},
      {"centre ends at the next tab", u"a\tbc\td", 1, 0, 1536 - kCell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPar& par = AddParagraph(c.Text);
    if (c.Kind >= 0) {
      TTabTable table;
      AddTabStopParts(table, stop, c.Kind, c.Leader);
      // The format stores only the interned table's handle, so the table must come from the
      // registry that the formatter looks it up in.
      SetParFormatField(par.Format, TParProp::TabTable, Tabs.InternTable(table));
    }
    LayOutParagraph(par, 24 * kCellTwips);
    ASSERT_EQ(par.Lines.size(), 1u);
    EXPECT_EQ(Offsets(*par.Lines[0])[1], c.TabEnd);
    // The painter reads alignment and leader from the tab's tag.
    const std::size_t tab = par.BufferOffsetOfChar(1);
    ASSERT_TRUE(IsTagAt(par.Text.Data(), par.Text.Size(), tab));
    const int32_t kind = c.Kind < 0 ? 0 : c.Kind;
    // The alignment sits in the low four bits and the leader above them: decimal with leader 3
    // gives 3 + 48 = 51. Layout fills this in, as the paragraph's text was made before its stops
    // were set. Default stops count as left-aligned without a leader.
    EXPECT_EQ(par.Text.Data()[tab + 4], kind + 16 * c.Leader);
  }
}

TEST_F(LineLayoutTest, TheFirstTabOfAHangingIndentGoesToTheLeftIndent) {
  struct Case {
    const char* Name;
    int32_t OwnStop;  // 0: none
    int32_t TabEnd;
  };
  // "1." ends at 256 units. The own stop at 360 twips is 384 units, after the number and before
  // the indent, so it wins. The one at 1800 twips is 1920 units, past the indent at 1536, so the
  // indent acts as the nearer stop.
  const Case cases[] = {
      {"no own stops: the left indent", 0, 1536},
      {"an own stop beyond the indent: still the left indent", 1800, 1536},
      {"an own stop before the indent is kept", 360, 384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPar& par = AddParagraph(u"1.\tText");
    SetParFormatField(par.Format, TParProp::LeftIndent, 1440);
    SetParFormatField(par.Format, TParProp::FirstIndent, -1440);
    if (c.OwnStop > 0) {
      TTabTable table;
      AddTabStopParts(table, c.OwnStop, 0, 0);
      SetParFormatField(par.Format, TParProp::TabTable, Tabs.InternTable(table));
    }
    LayOutParagraph(par, 24 * kCellTwips);
    const TLine& line = *par.Lines[0];
    EXPECT_EQ(line.Positions[0], 0) << "the first line starts at left + first indent";
    // Index 3 is the x after "1." and the tab, where "Text" begins.
    EXPECT_EQ(line.Positions[3], c.TabEnd);
  }
}

TEST_F(LineLayoutTest, AnOverflowingTabAfterAHangingBlankStartsTheNextLine) {
  struct Case {
    std::u16string Text;
    std::vector<std::string> Lines;
  };
  // The column is 640 units wide and the stops are at 384 and 768. In the first case "aaaaa"
  // already fills it, so the space is the blank that hangs. In the second the space ends exactly
  // at 640, so the first tab, reaching 768, is the one that hangs.
  const Case cases[] = {
      {u"aaaaa \tb", {"aaaaa ", "→b¶"}},   // the space hangs, the tab does not
      {u"aaaa \t\tb", {"aaaa →", "→b¶"}},  // the first tab hangs, the second does not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    TPar& par = AddParagraph(c.Text);
    TTabTable table;
    AddTabStopParts(table, 360, 0, 0);
    AddTabStopParts(table, 720, 0, 0);
    SetParFormatField(par.Format, TParProp::TabTable, Tabs.InternTable(table));
    LayOutParagraph(par, 5 * kCellTwips);
    EXPECT_EQ(LineTexts(par), c.Lines);
  }
}

TEST_F(LineLayoutTest, JustificationStretchesTheSpacesAfterTheLastTab) {
  struct Case {
    const char* Name;
    std::u16string Text;
    std::vector<int32_t> FirstLine;
  };
  // Rounding the running total rather than each share keeps the right edge exact: three separate
  // shares of 256 would round to 85 each and end one unit short. The trailing space gets no share
  // and hangs past the limit at 1280.
  const Case cases[] = {
      // 256 units of room shared by two spaces: 128 each, cumulated.
      {"spaces share the room", u"aa bb cc dd ee", {128, 256, 512, 640, 768, 1024, 1152, 1280, 1408}},
      // Three spaces share 256: each takes its rounded cumulative share (85, 171, 256).
      {"rounded cumulative shares", u"a b c dd eeeeeeee", {128, 256 + 85, 384 + 85, 512 + 171, 640 + 171, 768 + 256,
                                                          896 + 256, 1024 + 256, 1152 + 256}},
      // "a b→c d ": only the space after the tab takes the 128 units of room.
      {"text before the last tab keeps its place", u"a b\tc d ee", {128, 256, 384, 768, 896, 1024 + 128, 1152 + 128,
                                                                   1280 + 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPar& par = AddParagraph(c.Text);
    SetAlignment(par, 3);
    LayOutParagraph(par, 10 * kCellTwips);
    ASSERT_GE(par.Lines.size(), 2u);
    EXPECT_EQ(Offsets(*par.Lines[0]), c.FirstLine);
    const TLine& last = *par.Lines.back();
    // Natural width is simply one cell per character here, the mark included, because none of the
    // last lines contains a tab.
    EXPECT_EQ(last.Positions.back() - last.Positions.front(), last.Count * kCell) << "the last line is not justified";
  }
}

TEST_F(LineLayoutTest, ALineEndingWithALineBreakIsNotJustifiedUnlessTheOptionSaysSo) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option);
    LineLayoutServices().JustifyLinesEndingWithLineBreak = option;
    TPar& par = AddParagraph(u"aa bb/cc");
    SetAlignment(par, 3);
    LayOutParagraph(par, 10 * kCellTwips);
    ASSERT_EQ(par.Lines.size(), 2u);
    // x after "aa b": the one space takes all the room of "aa bb" in 10 characters.
    EXPECT_EQ(Offsets(*par.Lines[0])[3], option ? 4 * kCell + (10 - 5) * kCell : 4 * kCell);
  }
}

TEST_F(LineLayoutTest, CentredAndRightAlignedLinesIgnoreTrailingSpaces) {
  for (int32_t alignment : {1, 2}) {
    SCOPED_TRACE(alignment);
    TPar& par = AddParagraph(u"aaaa bb cc");
    SetAlignment(par, alignment);
    LayOutParagraph(par, 8 * kCellTwips);
    ASSERT_EQ(par.Lines.size(), 2u);
    // "aaaa bb " with its space fills the 8 cells exactly, so counting that space would leave no
    // room and both alignments would start at 0. Without it one cell is free: centred lines start
    // at 64, right-aligned ones at 128.
    const int32_t room = 8 * kCell - 7 * kCell;  // "aaaa bb" without its trailing space
    EXPECT_EQ(par.Lines[0]->Positions.front(), alignment == 1 ? room / 2 : room);
  }
}

TEST_F(LineLayoutTest, SmallCapitalsReduceOnlyLowerCaseLetters) {
  TPar& par = AddParagraph(u"[9:1]Ab1c");
  LayOutParagraph(par, 24 * kCellTwips);
  // The size is in half-points, so 16 is 8 points. One advance serves for both "B" and "C" because
  // the face is fixed-width.
  const int32_t small = Advance(u'B', u"Liberation Mono", 16);  // 80% of 10 points
  ASSERT_LT(small, kCell);
  // "A" and "1" keep the full cell while "b" and "c" take the reduced one. The paragraph mark,
  // though no letter, is measured at the reduced size as well.
  EXPECT_EQ(Offsets(*par.Lines[0]), (std::vector<int32_t>{kCell, kCell + small, 2 * kCell + small,
                                                          2 * kCell + 2 * small, 2 * kCell + 2 * small +
                                                                                     Advance(u'\u00B6', u"Liberation Mono", 16)}));
}

TEST_F(LineLayoutTest, PairKerningFollowsTheThreshold) {
  std::map<int32_t, int32_t> widths;
  for (int32_t threshold : {0, 1, 40}) {
    const std::string tag = "[21:" + std::to_string(threshold) + "]AVAVTo";
    TPar& par = AddParagraph(platform::Utf8ToUtf16(tag), u"Liberation Sans", 24);
    LayOutParagraph(par, 24 * kCellTwips);
    // Spans the six letters and leaves out the paragraph mark, so that it can be compared with the
    // sum of their advances.
    widths[threshold] = par.Lines[0]->Positions[6] - par.Lines[0]->Positions[0];
  }
  int32_t plain = 0;
  // Adding up single advances gives the width without kerning, since no pair is ever measured
  // together.
  for (char16_t c : std::u16string(u"AVAVTo")) plain += Advance(c, u"Liberation Sans", 24);
  EXPECT_EQ(widths[0], plain) << "kerning off";
  EXPECT_LT(widths[1], plain) << "12 points reach a threshold of half a point";
  EXPECT_EQ(widths[40], plain) << "12 points stay below a threshold of 20 points";
}

TEST_F(LineLayoutTest, LineHeightsExactAtLeastAndMultiple) {
  // Liberation Mono 10 pt: ascent + descent = 241 layout units = 226 twips; at 20 pt 451.
  struct Case {
    const char* Name;
    int32_t Spacing;
    int32_t Multiple;
    int32_t Size;
    int32_t Offset;  // points the text is raised
    int32_t Height;
  };
  // With a multiple of 1 the spacing counts in 240ths of the text height, so 360 gives 226 + 113 =
  // 339. With 0 it is in twips: a positive value is a minimum and a negative one an exact height,
  // which cuts even 20-point text of 451 down to 240. Raising text by 3 points adds 60 twips
  // unless the height is exact.
  const Case cases[] = {
      {"single", 240, 1, 20, 0, 226},
      {"one and a half: half the text height more", 360, 1, 20, 0, 226 + 113},
      {"double", 480, 1, 20, 0, 452},
      {"exactly 240 whatever the font", -240, 0, 40, 0, 240},
      {"at least 400 with shorter content", 400, 0, 20, 0, 400},
      {"at least 100 with taller content", 100, 0, 20, 0, 226},
      {"raised text makes the line taller", 240, 1, 20, 3, 226 + 60},
      {"except under exact spacing", -300, 0, 20, 3, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string text = "Line one [20:" + std::to_string(c.Offset) + "]that[20:0] wraps to a second";
    TPar& par = AddParagraph(platform::Utf8ToUtf16(text), u"Liberation Mono", c.Size);
    SetParFormatField(par.Format, TParProp::LineSpacing, c.Spacing);
    SetParFormatField(par.Format, TParProp::LineSpacingMultiple, c.Multiple);
    LayOutParagraph(par, 16 * kCellTwips);
    ASSERT_GE(par.Lines.size(), 2u);
    // At 20 points a character is two cells wide and only "Line one" fits in the 16 cells, so the
    // first line's text is checked for 10 points alone. The raised word has to be on that line for
    // its height to show the effect.
    if (c.Size == 20) {
      EXPECT_EQ(LineTexts(par)[0], "Line one that ");
    }
    EXPECT_EQ(par.Lines[0]->Height, c.Height);
  }
}

}  // namespace
}  // namespace qlx

