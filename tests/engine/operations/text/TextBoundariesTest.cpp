/*
 * Checks how positions in a paragraph are resolved to words, addresses, file paths, sentences and
 * list numbers, how word steps move, and how spans are turned into text. Most tests write the
 * position as a bar, and many the result as brackets, inside the sample text itself; Marked and
 * WithSpan translate between that notation and offsets. The word tables and the boundary services
 * are shared by the whole process, so the fixture sets them up before each test and puts them back
 * afterwards.
 */
#include "engine/operations/text/TextBoundaries.h"

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/ModelConstants.h"
#include "foundation/text/WordChars.h"
#include "tests/engine/operations/SelectionTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::MakeTextDoc;

class TextBoundariesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    // The tables are built again in TearDown as well, so a word class changed by one test does not
    // reach the next.
    InitWordCharTables(9);
    test::InstallBoundaryStandIns();
  }
  void TearDown() override {
    test::ClearBoundaryServices();
    InitWordCharTables(9);
  }
};

// "foo |bar": the text without the bar and the bar's offset.
std::pair<std::u16string, int32_t> Marked(std::u16string s) {
  // The input must contain a bar: without one, find gives npos and erase throws.
  const auto at = s.find(u'|');
  s.erase(at, 1);
  return {s, static_cast<int32_t>(at)};
}

// "foo [bar]": the text and the span between the brackets ("" span: length 0).
std::u16string WithSpan(std::u16string text, const TTextSpan& span) {
  if (span.Length == 0) return text + u" (none)";
  // The closing bracket goes in first; inserting the opening one first would shift the end of the
  // span by one.
  text.insert(static_cast<std::size_t>(span.Offset + span.Length), u"]");
  text.insert(static_cast<std::size_t>(span.Offset), u"[");
  return text;
}

// Makes the text printable in failure messages. A unit above 0xFF keeps only its low byte, on both
// sides of a comparison alike.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST_F(TextBoundariesTest, WordsAddressesAndPathsAtAPosition) {
  enum TWhat { Word, Url, Path, WordAsAddress };
  struct TCase {
    TWhat What;
    std::u16string Input;     // "|" marks the position
    std::u16string Expected;  // "[...]" marks the span; "(none)" when empty
  };
  const std::vector<TCase> cases = {
      {Word, u"one tw|o three", u"one [two] three"},
      {Word, u"one |two", u"one [two]"},
      {Word, u"one| two", u"[one] two"},
      {Word, u"a ,|, b", u"a ,, b (none)"},
      {Word, u"mail me@ex|ample.com now", u"mail me@[example].com now"},
      {WordAsAddress, u"mail me@ex|ample.com now", u"mail [me@example.com] now"},
      {WordAsAddress, u"no addr|ess here", u"no [address] here"},
      {Url, u"see (http://x.org/a|b). ok", u"see ([http://x.org/ab]). ok"},
      {Url, u"see www.|x.org, ok", u"see [www.x.org], ok"},
      {Url, u"just wor|ds", u"just words (none)"},
      {Url, u"call +49|@x.de", u"call [+49@x.de]"},
      {Path, u"open \"rep|ort.txt\" now", u"open \"[report.txt]\" now"},
      {Path, u"open rep|ort.doc now", u"open report.doc now (none)"},
      {Path, u"open (notes.|rtf).", u"open ([notes.rtf])."},
      {Path, u"a file.| b", u"a file. b (none)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Narrow(c.Input));
    const auto [text, at] = Marked(c.Input);
    auto doc = MakeTextDoc({text});
    // Set anew for each case because the services keep their value; it is the only difference
    // between Word and WordAsAddress, which call the same function.
    TextBoundaryServices().TreatAddressesAsWords = c.What == WordAsAddress;
    TTextSpan span;
    switch (c.What) {
      case Word: case WordAsAddress: span = GetWordAtPos(*doc, TDocPos{0, at}); break;
      case Url: span = GetUrlAtPos(*doc, TDocPos{0, at}); break;
      case Path: span = GetFilePathAtPos(*doc, TDocPos{0, at}); break;
    }
    EXPECT_EQ(Narrow(WithSpan(text, span)), Narrow(c.Expected));
  }
}

TEST_F(TextBoundariesTest, CtrlLeftAndCtrlRightInOneParagraph) {
  struct TCase {
    bool Right;
    bool Addresses;
    std::u16string From;
    std::u16string To;
  };
  const std::vector<TCase> cases = {
      {false, false, u"foo bar|", u"foo |bar"},
      {false, false, u"foo b|ar", u"foo |bar"},
      {false, false, u"foo |bar", u"|foo bar"},
      {false, false, u"foo, |bar", u"foo|, bar"},
      {false, false, u"foo...|bar", u"foo|...bar"},
      {false, false, u"go x\u0007..|", u"go x\u0007|.."},
      {false, true, u"at www.x.org|", u"at |www.x.org"},
      {true, false, u"|foo bar", u"foo |bar"},
      {true, false, u"f|oo  bar", u"foo  |bar"},
      {true, false, u"foo|, bar", u"foo, |bar"},
      {true, false, u"foo|...bar", u"foo...|bar"},
      {true, false, u"x|\u0007y", u"x\u0007|y"},
      {true, false, u"a |www.x.org b", u"a www|.x.org b"},
      {true, true, u"a |www.x.org b", u"a www.x.org |b"},
      {true, true, u"a www.x|.org b", u"a www.x.org |b"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Narrow(c.From));
    TextBoundaryServices().TreatAddressesAsWords = c.Addresses;
    const auto [text, at] = Marked(c.From);
    const auto [expectedText, expected] = Marked(c.To);
    auto doc = MakeTextDoc({text});
    const TDocPos got = c.Right ? GetNextWordStart(*doc, TDocPos{0, at}) : GetPreviousWordStart(*doc, TDocPos{0, at});
    EXPECT_EQ(got.Par, 0);
    EXPECT_EQ(got.Offset, expected);
  }
}

TEST_F(TextBoundariesTest, ApostropheFollowsTheWordClasses) {
  auto doc = MakeTextDoc({u"don't go"});
  EXPECT_EQ(GetNextWordStart(*doc, TDocPos{0, 0}).Offset, 4) << "a word character is passed, then the walk stops";
  // The apostrophe stands at offset 3. As a word character it is taken in before the walk stops,
  // giving 4; as a separator it stops the walk in front of it.
  SetApostropheClass(TApostropheMode::Separator);
  EXPECT_EQ(GetNextWordStart(*doc, TDocPos{0, 0}).Offset, 3) << "a separator stops the walk at it";
  SetApostropheClass(TApostropheMode::WordCharacter);
}

TEST_F(TextBoundariesTest, WordStepsCrossParagraphsButNotTheNavigationRange) {
  auto doc = MakeTextDoc({u"one", u"two", u"three"});
  // Ctrl+Left at a paragraph start goes to the previous shown paragraph's mark.
  EXPECT_TRUE(SamePos(GetPreviousWordStart(*doc, TDocPos{2, 0}), TDocPos{1, 3}));
  // With the middle paragraph hidden, a step left from the third must pass over it to the mark of
  // the first, and a step right from the first must land in the third.
  TextBoundaryServices().IsParagraphHidden = [](TDoc&, int32_t par) { return par == 1; };
  EXPECT_TRUE(SamePos(GetPreviousWordStart(*doc, TDocPos{2, 0}), TDocPos{0, 3}));
  EXPECT_TRUE(SamePos(GetNextWordStart(*doc, TDocPos{0, 3}), TDocPos{2, 0})) << "from the mark to the next shown one";
  // Offset 4 is behind the mark of "one". The step enters the third paragraph and goes on through
  // "three" to its mark at offset 5, where the step from the mark itself had stopped at the
  // paragraph's start.
  EXPECT_TRUE(SamePos(GetNextWordStart(*doc, TDocPos{0, 4}), TDocPos{2, 5})) << "after the mark: on through a word";
  // Taken out again so that the remaining checks see all three paragraphs.
  TextBoundaryServices().IsParagraphHidden = nullptr;
  EXPECT_TRUE(SamePos(GetPreviousWordStart(*doc, TDocPos{0, 0}), TDocPos{0, 0})) << "the story's first paragraph";
  // The range is the whole middle paragraph, its mark included, so steps at either end must stay
  // put although there are paragraphs on both sides.
  TextBoundaryServices().NavigationRange = [](TDoc&) { return TDocRange{{1, 0}, {1, 4}}; };
  EXPECT_TRUE(SamePos(GetPreviousWordStart(*doc, TDocPos{1, 0}), TDocPos{1, 0}));
  EXPECT_TRUE(SamePos(GetNextWordStart(*doc, TDocPos{1, 3}), TDocPos{1, 4})) << "the range's last mark: to its end";
  EXPECT_TRUE(SamePos(GetNextWordStart(*doc, TDocPos{1, 4}), TDocPos{1, 4}));
}

// A pass that holds a paragraph's text steps through it as the plain steps do, also where a
// step leaves the paragraph (past its mark) and must read the next one's own text.
TEST_F(TextBoundariesTest, WordStepsOverAHeldTextMatchThePlainSteps) {
  auto doc = MakeTextDoc({u"see www.example.com, now.", u"a longer second one"});
  for (int32_t par = 0; par < doc->ParagraphCount(); ++par) {
    const std::u16string held = doc->Paragraph(par).PlainText();
    // Runs up to Length itself, the place behind the mark, since from there the step leaves the
    // paragraph and the held text no longer applies.
    for (int32_t at = 0; at <= doc->Paragraph(par).Length; ++at) {
      SCOPED_TRACE(testing::Message() << "paragraph " << par << " offset " << at);
      const TDocPos pos{par, at};
      EXPECT_TRUE(SamePos(GetNextWordStart(*doc, pos, held), GetNextWordStart(*doc, pos)));
    }
  }
}

TEST_F(TextBoundariesTest, SentenceStarts) {
  struct TCase {
    std::u16string Input;
    bool Start;
  };
  const std::vector<TCase> cases = {
      {u"|Hello there.", true},
      {u"\"|Hello\"", true},
      {u"It ends. |Next one", true},
      {u"It ends! |Next", true},
      {u"Is it? \"|Next", true},
      {u"said \"Wow!\" |then", false},
      {u"no stop |here", false},
      {u"stop.|Glued", false},
      {u"Ask Mr. |Smith", false},
      {u"apples etc. |and", false},
      {u"in the U.S. |today", false},
      {u"wait... |and", false},
      {u"wait . . . |and", false},
      {u"Born in 1990. |Then", true},
      {u"1. |First item", true},
      {u"iv) |Fourth item", true},
      {u"b. |Second item", true},
      {u"*\t|Bullet text", true},
      {u"\u0010 |Note text", true},
      {u"\u0010 note |text", false},
      {u"we met , |hello there", false},
      {u"she said : |yes", false},
      {u"yes , and then ; |more", false},
      {u"It ends . |Next", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Narrow(c.Input));
    const auto [text, at] = Marked(c.Input);
    auto doc = MakeTextDoc({text});
    EXPECT_EQ(IsSentenceStart(*doc, TDocPos{0, at}), c.Start);
  }
}

TEST_F(TextBoundariesTest, SentenceRanges) {
  struct TCase {
    std::u16string Input;
    std::u16string Expected;
  };
  // The range leaves out the blank after the sentence and takes in a list number in front of it,
  // also when the position is in the number. A closing quote belongs to the sentence it ends. The
  // opening quote starts the range only where the sentence starts with it, as after "Done.", and
  // not in the middle as after "He said".
  const std::vector<TCase> cases = {
      {u"One two. Thr|ee four. Five.", u"One two. [Three four.] Five."},
      {u"O|ne two. Three.", u"[One two.] Three."},
      {u"Ask Mr. Smith to|day. Then", u"[Ask Mr. Smith today.] Then"},
      {u"1. The fi|rst item", u"[1. The first item]"},
      {u"1|. The first item", u"[1. The first item]"},
      {u"He said \"Go|.\" Then", u"[He said \"Go.\"] Then"},
      {u"Done. \"Go|.\" Then", u"Done. [\"Go.\"] Then"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Narrow(c.Input));
    const auto [text, at] = Marked(c.Input);
    auto doc = MakeTextDoc({text});
    const TDocRange r = GetSentenceRange(*doc, TDocPos{0, at});
    EXPECT_EQ(r.Start.Par, 0);
    // Subtracting the offsets gives a length because both ends are expected in paragraph 0.
    EXPECT_EQ(Narrow(WithSpan(text, TTextSpan{0, r.Start.Offset, r.End.Offset - r.Start.Offset})), Narrow(c.Expected));
  }
}

TEST_F(TextBoundariesTest, ListNumberTokens) {
  struct TCase {
    std::u16string Text;
    int32_t Offset, Length;
    bool Token;
  };
  const std::vector<TCase> cases = {
      {u"12. x", 0, 2, true}, {u"IV) x", 0, 2, true}, {u"iv. x", 0, 2, true}, {u"a) x", 0, 1, true},
      {u"ab) x", 0, 2, false}, {u"12 x", 0, 2, false}, {u"x 1. y", 2, 1, false}, {u"x\u00071. y", 2, 1, true},
      {u"1. x", 0, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Narrow(c.Text));
    auto doc = MakeTextDoc({c.Text});
    EXPECT_EQ(IsListNumberToken(*doc, TTextSpan{0, c.Offset, c.Length}), c.Token);
  }
}

TEST_F(TextBoundariesTest, SpanTextFlags) {
  using namespace SpanTextFlag;
  // a, tab, non-breaking space, non-breaking hyphen, optional hyphen, ^, line break, picture
  auto doc = MakeTextDoc({u"a\t\u000B\u000C\u000F^\u0007\u000Ab", u""});
  struct TCase {
    uint32_t Flags;
    std::u16string Expected;
  };
  // With no flags the optional hyphen disappears, the picture becomes a space, and the line break
  // and the paragraph mark become \r\n. With BreaksAsSpaces each of those breaks gives one space,
  // not two. With CaretCodes a real caret is doubled, which keeps it apart from codes such as ^t
  // and ^p.
  const std::vector<TCase> cases = {
      {0, u"a\t -^\r\n b\r\n"},
      {BreaksAsSpaces, u"a  -^  b "},
      {CaretCodes, u"a^t\u00A0\u2011^^^l^gb^p"},
      {NoBreakSpaceAsNbsp | HyphensAsUnicode, u"a\t\u00A0\u2011\u00AD^\r\n b\r\n"},
      {OptionalHyphenAsSpace, u"a\t - ^\r\n b\r\n"},
      {SpecialNames, u"a<tab character> -^<line break><picture>b"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Flags);
    // Length includes the paragraph mark, so the span ends with it. SpecialNames gives nothing for
    // that mark after other text.
    EXPECT_EQ(Narrow(GetSpanText(*doc, TTextSpan{0, 0, doc->Paragraph(0).Length}, c.Flags)), Narrow(c.Expected));
  }
  // The second paragraph is empty, so its mark is at offset 0.
  EXPECT_EQ(Narrow(GetSpanText(*doc, TTextSpan{1, 0, 1}, SpecialNames)), "<paragraph end mark>")
      << "a mark read alone is named";
  TDocRange r{};
  // Starts at the "b", offset 8 of the first paragraph, and ends behind the mark of the empty
  // second one. GetFullRangeText therefore meets two marks and gives two spaces.
  MakeRange(0, 8, 1, 1, r);
  EXPECT_EQ(Narrow(GetRangeText(*doc, r, 0)), "b") << "the first paragraph only, without its mark";
  EXPECT_EQ(Narrow(GetFullRangeText(*doc, r, BreaksAsSpaces)), "b  ");
}

TEST_F(TextBoundariesTest, EightBitAndNumberedParagraphText) {
  auto doc = MakeTextDoc({u"a\tb\u000Bc\u2013d\u4E00f?", u"  title text "});
  EXPECT_EQ(GetSpanTextAnsi(*doc, TTextSpan{0, 0, doc->Paragraph(0).Length}), "a b c-d f?")
      << "what has no 8-bit form is a blank; a real question mark stays; the mark goes";
  TDocRange r{};
  // Starts at the "b" and reaches into the second paragraph, yet the result stops at the end of
  // the first.
  MakeRange(0, 2, 1, 1, r);
  EXPECT_EQ(GetRangeTextAnsi(*doc, r), "b c-d f?");

  EXPECT_EQ(Narrow(GetNumberedParagraphText(*doc, 1)), "title text");
  TPar& title = doc->Paragraph(1);
  // Clearing takes the paragraph mark away too, so it is appended again after the text. The
  // capitals tag has to come before the text it formats, and the length is counted anew at the
  // end.
  title.Text.Clear();
  title.AppendTag(static_cast<uint8_t>(TCharProp::AllCaps), 1);
  title.AppendText(u"  title text ");
  title.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  title.RecountLength();
  // The stored letters are still lower case; the function applies the format and trims the blanks
  // on both sides.
  EXPECT_EQ(Narrow(GetNumberedParagraphText(*doc, 1)), "TITLE TEXT") << "capitals as they are shown";
}

}  // namespace
}  // namespace qlx
