/*
 * Checks how a paragraph's tagged buffer is read as characters, and how positions, byte offsets,
 * formats and code pages relate to it. Most tests load a text in the [kind:value] notation, or
 * append to it piece by piece, and compare the answers of several queries with a small table. The
 * remaining tests cover list labels, the paragraph index, saved layout state and the splitting of
 * fragments at paragraph breaks. Calls that hand out scratch text run under a TTextBufferGuard,
 * and the fixture checks after each test that none is left on the stack.
 */
#include "engine/model/paragraphs/LanguageCodePages.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "platform/CodePages.h"
#include "platform/Unicode.h"
#include "tests/engine/model/paragraphs/ParTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qlx {
namespace {

using test::Notation;
using test::SetParText;

std::string ParTextUtf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

class ParText : public testing::Test {
 protected:
  // Text without a language tag is treated as English in these tests;
  // AnsiTextFollowsTheLanguageOfEachRun, for one, expects code page 1252 before its first language
  // tag.
  void SetUp() override { InitFormatConstants(0x0409); }
  void TearDown() override { EXPECT_EQ(TextBufferDepth(), 0) << "every scratch text was released"; }
  test::TFakeDoc Doc;
};

TEST_F(ParText, MarkOnlyParagraph) {
  TPar par(&Doc);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  EXPECT_EQ(par.Length, 1);
  // Has to stay in scope for as long as the returned text is read, since leaving the scope
  // releases the scratch buffer.
  TTextBufferGuard guard;
  EXPECT_EQ(std::u16string(par.GetPlainText()), u"\x02");
  EXPECT_EQ(par.GetLastChar(), SpecialChar::ParagraphMark);
}

TEST_F(ParText, PlainTextOfEveryObjectKind) {
  // Object tags become one character each: kinds 24, 25, 26 and 27 give 3, 4, 5 and 10 whatever
  // their value, and kind 23 gives its own code. Property and range tags give nothing, so the row
  // with [2:1], [28:103] and [3:1] reads as just a, b and the mark.
  struct Case {
    std::u16string_view tagged;
    std::u16string_view plain;
  } cases[] = {
      {u"ab[23:2]", u"ab\x02"},
      {u"a[23:9]b[23:11][23:12][23:15][23:16][23:2]", u"a\tb\x0b\x0c\x0f\x10\x02"},
      {u"a[23:262]b[23:2]", u"a\x06" u"b\x02"},  // kind 23 yields the low byte of its code
      {u"x[24:5]", u"x\x03"},
      {u"x[25:0]", u"x\x04"},
      {u"x[26:9]", u"x\x05"},
      {u"[27:501]y[23:2]", u"\x0ay\x02"},
      {u"[2:1]a[28:103][3:1]b[29:103][23:2][29:104]", u"ab\x02"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ParTextUtf8(std::u16string(c.tagged)));
    TPar par(&Doc);
    SetParText(par, c.tagged);
    EXPECT_EQ(par.Length, static_cast<int32_t>(c.plain.size()));
    {
      TTextBufferGuard guard;
      EXPECT_EQ(std::u16string(par.GetPlainText()), c.plain);
    }
    EXPECT_EQ(par.PlainText(), c.plain);
    // Runs one position past each end, where GetChar must return 0 and not fail.
    for (int32_t n = -1; n <= par.Length; ++n) {
      const char16_t expected = n >= 0 && n < par.Length ? c.plain[static_cast<std::size_t>(n)] : 0;
      EXPECT_EQ(par.GetChar(n), expected) << n;
    }
    EXPECT_EQ(par.GetLastChar(), c.plain.empty() ? 0 : c.plain.back());
  }
}

TEST_F(ParText, BuiltTextRoundTripsThroughPlainText) {
  // A paragraph built as a reader builds one: properties that differ from the default, text,
  // objects and the mark. The plain text is the characters in order, tags left out.
  TPar par(&Doc);
  TCharFormat bold = DefaultCharFormat();
  bold[TCharProp::Bold] = 1;
  bold[TCharProp::Size] = 28;
  // Only properties that differ from the base are written, in property order and not in the order
  // they were set, so size 28 comes before bold.
  AppendCharFormatTags(par.Text, bold, &DefaultCharFormat());
  EXPECT_EQ(ParTextUtf8(Notation(par.Text)), "[1:28][2:1]");
  par.AppendText(u"Hello");
  par.AppendTag(TTagKind::Special, SpecialChar::Tab);
  par.AppendTag(static_cast<uint8_t>(TCharProp::Bold), 0);
  par.AppendText(u"world");
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.NormalizeTags();
  EXPECT_EQ(par.PlainText(), u"Hello\tworld\x02");
  // Five letters, a tab, five letters and the mark make 12; the two property tags and the bold-off
  // tag add nothing.
  EXPECT_EQ(par.Length, 12);
  EXPECT_EQ(par.CharFormatAt(0)[TCharProp::Bold], 1);
  // Hello fills 0 to 4 and the tab is 5, so 6 is the w, the first character after bold is turned
  // off. Size has no later tag and stays 28.
  EXPECT_EQ(par.CharFormatAt(6)[TCharProp::Bold], 0);
  EXPECT_EQ(par.CharFormatAt(6)[TCharProp::Size], 28);
}

TEST_F(ParText, AppendCharFormatTagsSkipsUndefinedAndEqualProperties) {
  TCharFormat f;
  MakeCharFormatUndefined(f);
  f[TCharProp::Italic] = 1;
  f[TCharProp::Color] = 0xFF;
  // Equal to the default on purpose: it is left out when the default is the base, and written as
  // [1:24] when there is no base. Undefined properties are left out both times.
  f[TCharProp::Size] = DefaultCharFormat()[TCharProp::Size];
  TMemory withBase;
  AppendCharFormatTags(withBase, f, &DefaultCharFormat());
  EXPECT_EQ(ParTextUtf8(Notation(withBase)), "[3:1][15:255]");
  TMemory withoutBase;
  AppendCharFormatTags(withoutBase, f, nullptr);
  EXPECT_EQ(ParTextUtf8(Notation(withoutBase)), "[1:24][3:1][15:255]");
}

TEST_F(ParText, TagInsertionAtCharacterOffsets) {
  // Inserting a tag at the offset of character n changes the format from n on and leaves the
  // characters alone.
  struct Case {
    // Values outside the text are clamped: -3 acts as 0, and 99 as the last character, the mark.
    // At 3 the new tag lands behind the existing [3:1], because the offset is that of the
    // character itself and not of the tags before it.
    int32_t at;
    std::u16string_view result;
  } cases[] = {
      {-3, u"[2:1]ab[23:9][3:1]c[23:2]"},
      {0, u"[2:1]ab[23:9][3:1]c[23:2]"},
      {1, u"a[2:1]b[23:9][3:1]c[23:2]"},
      {2, u"ab[2:1][23:9][3:1]c[23:2]"},
      {3, u"ab[23:9][3:1][2:1]c[23:2]"},
      {4, u"ab[23:9][3:1]c[2:1][23:2]"},
      {99, u"ab[23:9][3:1]c[2:1][23:2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    TPar par(&Doc);
    SetParText(par, u"ab[23:9][3:1]c[23:2]");
    InsertFormatTag(par.Text, par.BufferOffsetOfChar(c.at), static_cast<uint8_t>(TCharProp::Bold), 1);
    // The tag went directly into the buffer. Length needs no recount, as a property tag has no
    // width.
    par.TextChanged();
    EXPECT_EQ(ParTextUtf8(Notation(par.Text)), ParTextUtf8(std::u16string(c.result)));
    EXPECT_EQ(par.PlainText(), u"ab\tc\x02");
    const int32_t from = std::clamp(c.at, 0, par.Length - 1);
    for (int32_t n = 0; n < par.Length; ++n) EXPECT_EQ(par.CharFormatAt(n)[TCharProp::Bold], n >= from ? 1 : 0) << n;
  }
}

TEST_F(ParText, BufferOffsetsSkipZeroWidthTags) {
  TPar par(&Doc);
  SetParText(par, u"a[2:1]b[23:9][28:103]c[23:2][29:103]");
  // Bytes: a 0-1, tag 2-10, b 11-12, tab 13-21, begin 22-30, c 31-32, mark 33-41, end 42-50.
  struct Case {
    // The offset after a character is not always where the next one starts: the tab ends at 22,
    // but c starts at 31, behind the 9-byte begin tag. Numbers past the end resolve to the mark at
    // 33, and negative ones to the first character.
    int32_t n;
    std::size_t of;
    std::size_t after;
  } cases[] = {
      {-5, 0, 2}, {0, 0, 2}, {1, 11, 13}, {2, 13, 22}, {3, 31, 33}, {4, 33, 42}, {5, 33, 42}, {100, 33, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(par.BufferOffsetOfChar(c.n), c.of);
    EXPECT_EQ(par.BufferOffsetAfterChar(c.n), c.after);
  }
}

TEST_F(ParText, CodeUnitsZeroAndOneAreRefused) {
  TPar par(&Doc);
  // The length is given because the literal holds a zero unit, which would otherwise end it. A tag
  // starts with two zero bytes, so a stored zero unit could be taken for one. Of the six units, 0
  // and 1 are dropped and a, b, c and 2 are kept.
  par.AppendText(std::u16string_view(u"a\0b\x01" u"c\x02", 6));
  EXPECT_EQ(par.Length, 4);
  EXPECT_EQ(par.PlainText(), u"abc\x02");
  EXPECT_TRUE(IsWellFormedTaggedText({par.Text.Data(), par.Text.Size()}));
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  EXPECT_EQ(par.GetLastChar(), SpecialChar::ParagraphMark) << "the text still walks backward";
  EXPECT_EQ(StripForbiddenUnits(std::u16string_view(u"\x01x\0", 3)), u"x");
  par.AppendText(std::u16string_view(u"\0\x01", 2));
  EXPECT_EQ(par.Length, 5);
}

TEST_F(ParText, SurrogatePairs) {
  // U+1D11E is D834 DD1E: two positions, kept in order even with a tag between the halves.
  const std::u16string clef = u"\U0001D11E";
  ASSERT_EQ(clef.size(), 2u);
  TPar par(&Doc);
  // The literal is split after DD1E so that the b is not read as another hex digit.
  SetParText(par, u"a\xD834[2:1]\xDD1E" u"b[23:2]");
  par.NormalizeTags();
  EXPECT_EQ(par.Length, 5);
  EXPECT_EQ(par.PlainText(), u"a" + clef + u"b\x02");
  EXPECT_EQ(par.GetChar(1), 0xD834);
  EXPECT_EQ(par.GetChar(2), 0xDD1E);
  EXPECT_EQ(par.BufferOffsetOfChar(2), 13u);  // after the tag that splits the pair
  {
    // One ANSI byte per position, so the byte offsets still match the characters.
    TTextBufferGuard guard;
    // Neither half of the pair converts by itself, so each becomes one question mark.
    EXPECT_STREQ(par.GetAnsiText(), "a??b\x02");
  }
  // Appended pairs and lone halves pass through unchanged.
  TPar lone(&Doc);
  lone.AppendText(clef + u"\xDC00" + clef);
  EXPECT_EQ(lone.Length, 5);
  EXPECT_EQ(lone.PlainText(), clef + u"\xDC00" + clef);
  EXPECT_TRUE(lone.IsWordBreakAt(0xD834, 0)) << "each surrogate unit on its own is a separator";
}

TEST_F(ParText, AnsiTextFollowsTheLanguageOfEachRun) {
  // English (1252), then Russian (1251), then Greek (1253).
  TPar par(&Doc);
  // The tag values are decimal language codes: 1049 is 0x0419, Russian, and 1032 is 0x0408, Greek.
  SetParText(par, u"\u00e9[22:1049]\u0436[22:1032]\u03b1[23:2]");
  EXPECT_EQ(par.AnsiCodePageAt(0), 1252);
  EXPECT_EQ(par.AnsiCodePageAt(1), 1251);
  EXPECT_EQ(par.AnsiCodePageAt(2), 1253);
  // The checks above only map languages to code pages and run everywhere; the conversion below
  // needs a converter that knows these pages.
  if (!platform::IsSupportedCodePage(1251) || !platform::IsSupportedCodePage(1253))
    GTEST_SKIP() << "the code pages of this machine's converter lack 1251 or 1253";
  TTextBufferGuard guard;
  const char* ansi = par.GetAnsiText();
  EXPECT_STREQ(ansi, "\xe9\xe6\xe1\x02");
  EXPECT_EQ(par.GetAnsiChar(1), '\xe6');
}

TEST_F(ParText, LanguageCodePages) {
  // The whole code matters, not just the primary language in its low ten bits: 0x0404 and 0x0804
  // are both Chinese but take 950 and 936, and 0x041A and 0x0C1A share a primary language but take
  // 1250 and 1251.
  struct Case {
    uint16_t language;
    int codePage;
  } cases[] = {{0x0409, 1252}, {0x040C, 1252}, {0x0419, 1251}, {0x0405, 1250}, {0x0408, 1253}, {0x041F, 1254},
               {0x040D, 1255}, {0x0401, 1256}, {0x0425, 1257}, {0x042A, 1258}, {0x041E, 874},  {0x0411, 932},
               {0x0804, 936},  {0x0412, 949},  {0x0404, 950},  {0x0C04, 950},  {0x041A, 1250}, {0x0C1A, 1251},
               {0x042C, 1254}, {0x082C, 1251}};
  for (const auto& c : cases) EXPECT_EQ(AnsiCodePageOfLanguage(c.language), c.codePage) << std::hex << c.language;
  platform::SetSystemAnsiCodePage(1250);
  EXPECT_EQ(AnsiCodePageOfLanguage(0), 1250) << "a neutral language takes the system code page";
  // The system code page is set outside the fixture, so 1250 must not carry over into later tests.
  platform::SetSystemAnsiCodePage(1252);
  EXPECT_EQ(ToAnsiByte(u'\x05', 1252), '\x05');
  EXPECT_EQ(ToAnsiByte(u'\u4e2d', 1252), '?');
}

TEST_F(ParText, SectionBreakAndBreakQueries) {
  TPar section(&Doc);
  // The two end tags after the section break have no width and must not hide it from the queries.
  SetParText(section, u"ab[24:42][29:103][29:104]");
  EXPECT_EQ(section.GetSectionBreak(), 42);
  EXPECT_TRUE(section.EndsWithBreak(true));
  EXPECT_FALSE(section.EndsWithBreak(false));

  TPar plain(&Doc);
  SetParText(plain, u"ab[23:2]");
  EXPECT_EQ(plain.GetSectionBreak(), kNoObject);
  EXPECT_FALSE(plain.EndsWithBreak(true));

  TPar pageBreak(&Doc);
  SetParText(pageBreak, u"[23:8][23:6]x[23:2]");
  EXPECT_TRUE(pageBreak.EndsWithBreak(false));
  EXPECT_TRUE(pageBreak.OnlyBreaksBefore(0));
  // Positions 0 and 1 hold the two break characters. Asking about 3 takes in the x and gives
  // false, while asking about 0 is true because nothing stands before it.
  EXPECT_TRUE(pageBreak.OnlyBreaksBefore(2));
  EXPECT_FALSE(pageBreak.OnlyBreaksBefore(3));
  EXPECT_FALSE(plain.OnlyBreaksBefore(1));

  TPar note(&Doc);
  SetParText(note, u"[23:16] text[23:2]");
  EXPECT_TRUE(note.HasAutoNoteNumber());
  EXPECT_FALSE(plain.HasAutoNoteNumber());
}

TEST_F(ParText, SymbolPositions) {
  // Literals in a symbol font, and every literal inside a SYMBOL field whatever the font tags
  // inside it say; after the field the font saved at its begin (as changed inside) returns.
  TPar par(&Doc);
  SetParText(par, u"a[0:7]bc[0:3]d[28:107]ef[0:7]g[29:107]h[0:3]i[23:9][23:2]");
  // Positions: a0 b1 c2 d3 e4 f5 g6 h7 i8 tab9 mark10
  EXPECT_EQ(par.GetSymbolPositions(), (std::vector<int32_t>{1, 2, 4, 5, 6, 7}));
  TPar none(&Doc);
  SetParText(none, u"abc[23:2]");
  EXPECT_TRUE(none.GetSymbolPositions().empty());
}

TEST_F(ParText, WordBreaksAndElidingApostrophes) {
  TPar par(&Doc);
  SetParText(par, u"l'a[22:1036]l'a[22:1040]l'a[23:2]");  // English, French, Italian
  EXPECT_FALSE(par.IsWordBreakAt(u'\'', 1));
  EXPECT_TRUE(par.IsWordBreakAt(u'\'', 4));
  // The character is passed in and the position selects the language, so a backtick can be asked
  // about where the text holds an apostrophe.
  EXPECT_TRUE(par.IsWordBreakAt(u'`', 7));
  EXPECT_FALSE(par.IsWordBreakAt(u'`', 1));
  EXPECT_TRUE(par.IsWordBreakAt(u' ', 0));
  EXPECT_FALSE(par.IsWordBreakAt(u'x', 4));
}

TEST_F(ParText, ListLabelText) {
  constexpr TObjHandle kList = 12;
  // Both levels serve the same label; only what follows the number differs, a tab or nothing.
  Doc.Levels[{kList, 0}] = {true, true, TListFollow::Tab, 3};
  Doc.Levels[{kList, 1}] = {true, true, TListFollow::Nothing, 3};
  TPar par(&Doc);
  SetParText(par, u"Item[23:2]");
  SetParFormatField(par.Format, TParProp::List, kList);
  SetParFormatField(par.Format, TParProp::ListLevel, 0);
  auto label = std::make_unique<TPar>(&Doc);
  SetParText(*label, u"1.[23:9]");
  // Taken before the move, because the paragraph owns the label afterwards and the local pointer
  // is empty.
  TPar* labelPar = label.get();
  par.SetLabel(std::move(label));
  EXPECT_TRUE(par.HasListLabel());
  EXPECT_FALSE(labelPar->HasListLabel());
  EXPECT_EQ(labelPar->LabelOwner(), &par);
  EXPECT_TRUE(labelPar->Flags & ParFlag::ListLabel);
  EXPECT_TRUE(par.HasNumberedLabel());
  // The label text ends in a tab, which comes back as a single space when the level is followed by
  // a tab.
  EXPECT_EQ(ParTextUtf8(par.GetListLabelText()), "1. ");
  EXPECT_EQ(Doc.Refreshes, 1);

  SetParFormatField(par.Format, TParProp::ListLevel, 1);
  EXPECT_EQ(ParTextUtf8(par.GetListLabelText()), "1.\t") << "followed by nothing: the whole label";

  TPar unlisted(&Doc);
  SetParText(unlisted, u"x[23:2]");
  EXPECT_FALSE(unlisted.HasNumberedLabel());
  EXPECT_TRUE(unlisted.GetListLabelText().empty());
}

TEST_F(ParText, IndexIsCachedOrSearched) {
  TPar a(&Doc), b(&Doc), c(&Doc);
  Doc.Pars = {&a, &b, &c};
  c.CachedIndex = 2;
  EXPECT_EQ(c.GetIndex(), 2);
  // Position 0 holds a, so the cached value has to be checked against the list before it is used,
  // and the search then finds 1.
  b.CachedIndex = 0;  // stale
  EXPECT_EQ(b.GetIndex(), 1);
  TPar stray(&Doc);
  EXPECT_EQ(stray.GetIndex(), -1);
}

TEST_F(ParText, LayoutStateIsSavedAndRestored) {
  TPar par(&Doc);
  SetParText(par, u"abc[23:2]");
  par.Flags |= ParFlag::LaidOut;
  // Saving also clears LaidOut, so the text can be changed for a while without the paragraph
  // passing as laid out. The saved state is moved back in below and brings text, length and flag
  // with it.
  TParLayoutState saved = par.SaveLayoutState();
  EXPECT_FALSE(par.Flags & ParFlag::LaidOut);
  SetParText(par, u"changed for a moment[23:2]");
  par.RestoreLayoutState(std::move(saved));
  EXPECT_EQ(par.PlainText(), u"abc\x02");
  EXPECT_EQ(par.Length, 4);
  EXPECT_TRUE(par.Flags & ParFlag::LaidOut);
}

TEST_F(ParText, TextFragmentsSplitIntoParagraphs) {
  TParFormat first{};
  SetParFormatField(first, TParProp::Alignment, 2);
  TMemory fragment;
  AppendTextUnits(fragment, u"one");
  AppendFormatTag(fragment, static_cast<uint8_t>(TCharProp::Bold), 1);
  AppendParagraphBreak(fragment, first);
  // A format whose bytes hold zero words and 0x1D: the reader skips them whole.
  TParFormat second{};
  second.Bytes[5] = 0x1D;
  AppendParagraphBreak(fragment, second);
  AppendTextUnits(fragment, u"two");
  std::vector<std::pair<std::u16string, int32_t>> pieces;
  ASSERT_TRUE(SplitTextFragment({fragment.Data(), fragment.Size()}, [&](const TFragmentPiece& p) {
    TMemory text;
    text.Append(p.Text.data(), p.Text.size());
    // A piece without a format gets -1, which tells the text after the last break from a paragraph
    // whose alignment is 0.
    pieces.emplace_back(Notation(text), p.Format ? GetParFormatField(*p.Format, TParProp::Alignment) : -1);
  }));
  // Two breaks make three pieces. The breaks stand next to each other, so the middle piece is
  // empty but is still reported.
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(ParTextUtf8(pieces[0].first), "one[2:1]");
  EXPECT_EQ(pieces[0].second, 2);
  EXPECT_EQ(ParTextUtf8(pieces[1].first), "");
  EXPECT_EQ(ParTextUtf8(pieces[2].first), "two");
  EXPECT_EQ(pieces[2].second, -1);

  // Cut short inside a paragraph format or inside a tag: refused.
  const std::size_t cuts[] = {6 + kTagSize + 4 + 20, 6 + 5, fragment.Size() - 6 - 20, fragment.Size() - 1};
  for (std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(SplitTextFragment({fragment.Data(), cut}, [](const TFragmentPiece&) {}));
  }
  TMemory truncatedTag;
  AppendTextUnits(truncatedTag, u"ab");
  AppendFormatTag(truncatedTag, 2, 1);
  // Leaves 7 of the tag's 9 bytes, which both the splitter and the check for well-formed text must
  // refuse.
  truncatedTag.SetSize(truncatedTag.Size() - 2);
  EXPECT_FALSE(SplitTextFragment({truncatedTag.Data(), truncatedTag.Size()}, [](const TFragmentPiece&) {}));
  EXPECT_FALSE(IsWellFormedTaggedText({truncatedTag.Data(), truncatedTag.Size()}));
}

}  // namespace
}  // namespace qlx
