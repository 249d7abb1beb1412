/*
 * Runs the field code parsers and builders over tables of codes and expected results. The
 * tokenizer and the escaping are checked first, then the readers of single field kinds, the
 * switches for number and date formats, and the mapping between type numbers and keywords. Where a
 * builder exists, its output is fed back into the parser, so both sides must agree on quoting and
 * on switches. Tables hold UTF-8, and U8 and U16 convert at the edge of each call. The loops name
 * the current row in a trace, so a failure shows its code.
 */
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fields/FieldTypes.h"
#include "engine/model/formats/ParFormat.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace qlx {
namespace {

std::string U8(StringView text) { return platform::Utf16ToUtf8(text); }
String U16(std::string_view text) { return platform::Utf8ToUtf16(text); }

// Takes and returns UTF-8, so that a failed comparison prints readable strings.
std::vector<std::string> Tokens(std::string_view code) {
  std::vector<std::string> out;
  for (const String& token : TokenizeFieldCode(U16(code))) out.push_back(U8(token));
  return out;
}

TEST(FieldCodeTokenizer, SplitsQuotesEscapesAndBlanks) {
  using V = std::vector<std::string>;
  struct Case {
    const char* code;
    V tokens;
  } cases[] = {
      {R"(HYPERLINK "http://x.org/a b" \l "Part two")", V{"http://x.org/a b", "\\l", "Part two"}},
      {"", V{}},
      {"   ", V{}},
      {"PAGE", V{}},
      {R"(  PAGE   \* roman  )", V{"\\*", "roman"}},
      {R"("quoted keyword" arg)", V{"arg"}},
      {R"(X "say \"hi\"")", V{"say \"hi\""}},
      {R"(X say\"hi)", V{"say\"hi"}},
      {R"(X "a\\b")", V{"a\\b"}},
      // An escaped backslash before the closing quote does not escape the quote.
      {R"(X "C:\\dir\\" \o "tip")", V{"C:\\dir\\", "\\o", "tip"}},
      {R"(X "a\\\"b")", V{"a\\\"b"}},
      {"X \"say \\\xE2\x80\x9Chi\\\xE2\x80\x9D\"", V{"say \xE2\x80\x9Chi\xE2\x80\x9D"}},
      {R"(X "")", V{""}},
      {R"(X "" "")", V{"", ""}},
      {R"(X "a"b)", V{"a", "b"}},
      {"X \xE2\x80\x9C" "a b\xE2\x80\x9D c", V{"a b", "c"}},
      {"X a\r\nb\rc\nd", V{"a", "b", "c", "d"}},
      // Unbalanced quotes: the open part runs to the end and keeps its quote.
      {R"(X "abc def)", V{"\"abc def"}},
      {R"(X ")", V{"\""}},
      {R"(X a "b c)", V{"a", "\"b c"}},
      {R"(X ab"c d")", V{"ab\"c d\""}},
  };
  // The first word is the keyword and yields no token, even when it is quoted. A closing quote
  // ends its token at once, so "a"b gives a and b. A quote inside a bare word is kept as text but
  // still holds blanks together: ab"c d" stays one token with both quotes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Tokens(c.code), c.tokens);
  }
}

TEST(FieldCodeTokenizer, HostileCodesStayLinear) {
  // Long runs of quotes, backslashes and blanks must tokenize without blowing up.
  String quotes(1 << 18, u'"');
  // Each neighbouring pair of quotes is one empty token, so 262144 quotes give 131072 tokens.
  EXPECT_EQ(TokenizeFieldCode(u"X " + quotes).size(), quotes.size() / 2);
  String mixed;
  // Each round adds an escaped quote, a blank, an escaped backslash and a bare quote, so the
  // scanner has to tell real quotes from escaped ones all the way through.
  for (int i = 0; i < 30000; ++i) mixed += u"\\\" \\\\\"";
  EXPECT_FALSE(TokenizeFieldCode(u"X " + mixed).empty());
  const String blanks(1 << 18, u' ');
  // Blanks alone hold neither a keyword nor an argument.
  EXPECT_TRUE(TokenizeFieldCode(blanks).empty());
}

TEST(FieldCodeText, EscapeBacksQuotesAndBackslashes) {
  EXPECT_EQ(U8(EscapeFieldCodeText(u"a\"b\\c")), "a\\\"b\\\\c");
  EXPECT_EQ(U8(EscapeFieldCodeText(u"")), "");
  // Whatever is escaped and quoted comes back as one token.
  for (const char* text : {"plain", "with blank", "q\"uote", "back\\slash\\", "\\\"", "\"", "\xE2\x80\x9C",
                           "a \xE2\x80\x9D" "b\xE2\x80\x9C"}) {
    SCOPED_TRACE(text);
    const String code = u"X \"" + EscapeFieldCodeText(U16(text)) + u"\" \\o";
    const auto tokens = TokenizeFieldCode(code);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(U8(tokens[0]), text);
  }
}

TEST(HyperlinkFieldCode, BuildsAndParsesBack) {
  struct Case {
    const char *target, *bookmark, *tooltip, *code, *parsedTarget;
  } cases[] = {
      {"http://x.org/a b", "", "", R"(HYPERLINK "http://x.org/a b")", "http://x.org/a b"},
      {"", "Intro", "", R"(HYPERLINK \l "Intro")", ""},
      {"doc.rtf", "Part 2", "See \"it\"", R"(HYPERLINK "doc.rtf" \l "Part 2" \o "See \"it\"")", "doc.rtf"},
      {"C:\\dir\\", "", "tip", R"(HYPERLINK "C:\\dir\\" \o "tip")", "C:\\dir\\"},
      {"joe@example.com", "", "", R"(HYPERLINK "mailto:joe@example.com")", "mailto:joe@example.com"},
      {"mailto:joe@example.com", "", "", R"(HYPERLINK "mailto:joe@example.com")", "mailto:joe@example.com"},
      {"http://joe@example.com", "", "", R"(HYPERLINK "http://joe@example.com")", "http://joe@example.com"},
      {"", "", "", R"(HYPERLINK "")", ""},
  };
  // The parsed target has its own column because a bare mail address gets mailto: put before it,
  // while one that already has a scheme is left alone. An empty target is dropped when a bookmark
  // follows, but written as "" when there is nothing else.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const String code = BuildHyperlinkFieldCode(U16(c.target), U16(c.bookmark), U16(c.tooltip));
    EXPECT_EQ(U8(code), c.code);
    const THyperlink link = ParseHyperlinkFieldCode(code);
    EXPECT_EQ(U8(link.Target), c.parsedTarget);
    EXPECT_EQ(U8(link.Bookmark), c.bookmark);
    EXPECT_EQ(U8(link.Tooltip), c.tooltip);
  }
}

TEST(HyperlinkFieldCode, ParsesCodesFromDocuments) {
  struct Case {
    const char *code, *target, *bookmark, *tooltip;
  } cases[] = {
      {R"(HYPERLINK "#Intro")", "", "Intro", ""},
      {R"(HYPERLINK "#Intro" \l "Other")", "#Intro", "Other", ""},
      {R"(HYPERLINK \o "tip" "http://x.org")", "http://x.org", "", "tip"},
      {R"(HYPERLINK "http://x.org" "second")", "http://x.org", "", ""},
      {R"(HYPERLINK "http://x.org" \l)", "http://x.org", "", ""},
      {"HYPERLINK", "", "", ""},
  };
  // A lone "#Intro" is read as a bookmark, but once \l names one, the text with the # stays the
  // target. The first argument that belongs to no switch is the target and a second one is
  // ignored. \o takes the text after it, so the target may come later, and \l at the end of the
  // code leaves the bookmark empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const THyperlink link = ParseHyperlinkFieldCode(U16(c.code));
    EXPECT_EQ(U8(link.Target), c.target);
    EXPECT_EQ(U8(link.Bookmark), c.bookmark);
    EXPECT_EQ(U8(link.Tooltip), c.tooltip);
  }
}

TEST(TOCFieldCode, CanonicalCodesRoundTrip) {
  // These codes already have the switch order and quoting that the builder writes; only such codes
  // can come back letter for letter. A new switch in the builder needs its place in this order.
  for (const char* code : {
           R"(TOC \h \o "1-3" \u \p " ")",
           R"(TOC \h \o "1-9" \u \n)",
           R"(TOC \h \o "1-2" \u \r4 \b "Part \"A\"" \e "-")",
           R"(TOC \h \t "Heading 1,1,Title,2" \r1)",
           R"(TOC \h \t "Heading 1,1" \n \b "bm")",
       }) {
    SCOPED_TRACE(code);
    EXPECT_EQ(U8(BuildTOCFieldCode(ParseTOCFieldCode(U16(code)))), code);
  }
}

TEST(TOCFieldCode, ParsesSwitches) {
  struct Case {
    const char* code;
    int levels, outline, pageNumbers, rightAligned, leader, hasSeparator;
    const char *styles, *bookmark, *separator;
  } cases[] = {
      // Codes written elsewhere, which leave the page numbers' place unsaid: a right tab with
      // a dotted leader, as the field means there.
      {R"(TOC \o "1-5" \h)", 5, 1, 1, 1, 1, 0, "", "", ""},
      {"TOC", 3, 1, 1, 1, 1, 0, "", "", ""},
      {R"(TOC \o "2-5")", 3, 1, 1, 1, 1, 0, "", "", ""},
      {R"(TOC \o "1-10")", 1, 1, 1, 1, 1, 0, "", "", ""},
      {R"(TOC \o "1-3" \h \z \u)", 3, 1, 1, 1, 1, 0, "", "", ""},
      {R"(TOC \r1 \n)", 3, 1, 0, 1, 0, 0, "", "", ""},
      {R"(TOC \r9)", 3, 1, 1, 1, 3, 0, "", "", ""},
      {R"(TOC \r0)", 3, 1, 1, 1, 0, 0, "", "", ""},
      {R"(TOC \p "-" \e "" \b bm)", 3, 1, 1, 0, 0, 1, "", "bm", ""},
      {R"(TOC \t "Title,1" \e "Contents")", 3, 1, 1, 1, 1, 1, "Title,1", "", "Contents"},
  };
  // Level ranges that are not plain fall back or shrink: "1-5" gives 5, "2-5" the default 3 and
  // "1-10" gives 1. The digit after \r is clamped: \r1 and \r0 give leader 0, \r9 gives 3. \p
  // turns right alignment off and sets the leader to 0, \n turns page numbers off, and \e counts
  // as a separator only when its text is not empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const TTOC_Options o = ParseTOCFieldCode(U16(c.code));
    EXPECT_EQ(o.Levels, c.levels);
    EXPECT_EQ(o.UseOutlineLevels, c.outline);
    EXPECT_EQ(o.PageNumbers, c.pageNumbers);
    EXPECT_EQ(o.RightAligned, c.rightAligned);
    EXPECT_EQ(o.Leader, c.leader);
    EXPECT_EQ(o.HasSeparator, c.hasSeparator);
    EXPECT_EQ(U8(o.StyleList), c.styles);
    EXPECT_EQ(U8(o.Bookmark), c.bookmark);
    EXPECT_EQ(U8(o.Separator), c.separator);
  }
  // A separator switch with an empty text is not written back.
  EXPECT_EQ(U8(BuildTOCFieldCode(ParseTOCFieldCode(u"TOC \\p \" \" \\e \"\""))), R"(TOC \h \o "1-3" \u \p " ")");
}

TEST(XEFieldCode, ParsesEntries) {
  struct Case {
    const char *code, *entry, *crossReference, *bookmark, *type;
    int bold, italic;
  } cases[] = {
      {R"(XE "Apple:Red" \b \i \f "a" \r " bm " \t "See fruit")", "Apple:Red", "See fruit", "bm", "a", 1, 1},
      {R"(XE "  Pear  " \y "pair")", "Pear", "", "", "", 0, 0},
      {R"(XE "one" "two")", "two", "", "", "", 0, 0},
      {R"(XE "Apple" \b)", "Apple", "", "", "", 1, 0},
      {R"(XE \f)", "", "", "", "", 0, 0},
      {R"(XE "Fig \"1\"" \q)", "Fig \"1\"", "", "", "", 0, 0},
  };
  // Here the last free argument wins, so "one" "two" gives two, the opposite of a hyperlink's
  // target. \y takes "pair" with it, which keeps that text from replacing the entry, and the
  // unknown \q is skipped. Blanks around the entry and the bookmark are trimmed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const TXEOptions o = ParseXEFieldCode(U16(c.code));
    EXPECT_EQ(U8(o.Entry), c.entry);
    EXPECT_EQ(U8(o.CrossReference), c.crossReference);
    EXPECT_EQ(U8(o.Bookmark), c.bookmark);
    EXPECT_EQ(U8(o.EntryType), c.type);
    EXPECT_EQ(o.Bold, c.bold);
    EXPECT_EQ(o.Italic, c.italic);
  }
}

TEST(IndexFieldCode, ParsesOptions) {
  // Rows without a usable \z expect this same language: a missing switch, "0" and "abc" all give
  // 0x0409.
  InitFormatConstants(0x0409);
  struct Case {
    const char* code;
    int columns, runIn, tab, leader, headings, language;
    const char *type, *bookmark;
  } cases[] = {
      {"INDEX \\c \"2\" \\e \"\t\" \\h \"A\" \\r \\y3 \\z \"1036\" \\f \"b\" \\b \"range\"", 2, 1, 1, 2, 1, 1036, "b",
       "range"},
      {"INDEX", 0, 0, 0, 1, 0, 0x0409, "", ""},
      {R"(INDEX \c "9" \z "0")", 4, 0, 0, 1, 0, 0x0409, "", ""},
      {R"(INDEX \c "-3" \e ", ")", 0, 0, 0, 1, 0, 0x0409, "", ""},
      {R"(INDEX \c "x" \e "")", 0, 0, 1, 1, 0, 0x0409, "", ""},
      {R"(INDEX \c "99999999999" \e)", 0, 0, 1, 1, 0, 0x0409, "", ""},
      {R"(INDEX \y0 \z "abc")", 0, 0, 0, 0, 0, 0x0409, "", ""},
      {R"(INDEX \y \yx)", 0, 0, 0, 1, 0, 0x0409, "", ""},
  };
  // Column counts are held between 0 and 4: "9" gives 4, while "-3", "x" and a number too large
  // for an int give 0. \e means a tab when its text is a tab, empty or missing, but not for ", ".
  // The digit after \y is one above the leader, so \y3 gives 2, and \y without a digit keeps the
  // default 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const TIndexOptions o = ParseIndexFieldCode(U16(c.code));
    EXPECT_EQ(o.Columns, c.columns);
    EXPECT_EQ(o.RunIn, c.runIn);
    EXPECT_EQ(o.TabSeparator, c.tab);
    EXPECT_EQ(o.Leader, c.leader);
    EXPECT_EQ(o.Headings, c.headings);
    EXPECT_EQ(o.Language, c.language);
    EXPECT_EQ(U8(o.EntryType), c.type);
    EXPECT_EQ(U8(o.Bookmark), c.bookmark);
  }
}

TEST(SymbolFieldCode, ParsesCodeAndFont) {
  // Stands in for the document's knowledge of symbol faces; the parser asks it about the font
  // named in the code.
  const TSymbolFontTest isSymbol = [](StringView font) { return font == u"Symbol" || font == u"Wingdings"; };
  struct Case {
    const char* code;
    int32_t charCode;
    const char* font;  // the font before parsing is "Keep"
  } cases[] = {
      {R"(SYMBOL 61623 \f "Symbol" \s 10)", 183, "Symbol"},
      {R"(SYMBOL 61623 \f "Arial")", 61623, "Arial"},
      {R"(SYMBOL 61440 \f "Symbol")", 0xF000 - 0xF000, "Symbol"},
      {R"(SYMBOL 61439 \f "Symbol")", 61439, "Symbol"},
      {"SYMBOL", '?', "Keep"},
      {"SYMBOL abc", 0, "Keep"},
      {"SYMBOL  65", 0, "Keep"},
      {R"(SYMBOL 65 \f   "  Wingdings  " \u)", 65, "Wingdings"},
      {R"(SYMBOL 97 \f Courier New)", 97, "Courier New"},
      {R"(SYMBOL 97 \f ")", 97, ""},
      {"SYMBOL 99999999999999999999", std::numeric_limits<int32_t>::max(), "Keep"},
  };
  // With a symbol font, codes from 0xF000 (61440) up lose that offset: 61623 - 61440 = 183, and
  // 61440 itself gives 0, while 61439 stays as it is. A missing number gives a question mark, an
  // unreadable one 0, and an overflowing one the largest int32. A second blank before the number
  // makes it unreadable.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The font goes in and out. Without \f the name passed in must survive, whereas \f followed by
    // a lone quote empties it. An unquoted name keeps its inner blank, as in Courier New.
    String font = u"Keep";
    EXPECT_EQ(ParseSymbolFieldCode(U16(c.code), font, isSymbol), c.charCode);
    EXPECT_EQ(U8(font), c.font);
  }
  // Without a font test no code is reduced.
  String font;
  EXPECT_EQ(ParseSymbolFieldCode(u"SYMBOL 61623 \\f \"Symbol\"", font, nullptr), 61623);
}

TEST(SymbolFieldCode, BuildsAndParsesBack) {
  struct Case {
    int32_t charCode;
    const char *font, *code;
  } cases[] = {
      {183, "Symbol", R"(SYMBOL 183 \f "Symbol" \u)"},
      {65, "Arial", R"(SYMBOL 65 \f "Arial")"},
      {127, "Arial", R"(SYMBOL 127 \f "Arial")"},
      {128, "Times New Roman", R"(SYMBOL 128 \f "Times New Roman" \u)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const String code = BuildSymbolFieldCode(c.charCode, U16(c.font));
    EXPECT_EQ(U8(code), c.code);
    String font;
    // No font test is passed, so the number must come back exactly as it was written.
    EXPECT_EQ(ParseSymbolFieldCode(code, font, nullptr), c.charCode);
    EXPECT_EQ(U8(font), c.font);
  }
}

// A style list with Normal at 0 and Heading 1 at 1, where -1 means not found. FindStyle ignores
// case, and the lookup by built-in name knows a single localized name that FindStyle misses, so a
// row using that name passes only if the parser tries both.
class TTwoStyles : public TStyleNameLookup {
 public:
  int32_t FindStyle(StringView name) const override {
    const String lower = platform::Utf8ToUtf16(Lower(U8(name)));
    if (lower == u"normal") return 0;
    if (lower == u"heading 1") return 1;
    return -1;
  }
  int32_t FindStyleByBuiltinName(StringView name) const override { return name == u"Überschrift 1" ? 1 : -1; }
  // Any index but 0 gives Heading 1, so a parser that asked for the name of -1 would fail the row
  // for Missing, which expects its own text back.
  String StyleName(int32_t index) const override { return index == 0 ? u"Normal" : u"Heading 1"; }

 private:
  // Changes only ASCII letters; the bytes of longer UTF-8 sequences lie above 'Z' or below 'A' as
  // chars and pass unchanged.
  static std::string Lower(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  }
};

TEST(StyleRefFieldCode, FindsTheStyle) {
  const TTwoStyles styles;
  // The row with the umlaut splits its literal after \x9C because the b that follows is also a hex
  // digit and would be drawn into the escape.
  struct Case {
    const char* code;
    int32_t index;
    const char* name;
    bool noNumber, fromBottom;
  } cases[] = {
      {R"(STYLEREF "Heading 1" \l)", 1, "Heading 1", false, true},
      {R"(STYLEREF "heading 1,Title" \n)", 1, "Heading 1", true, false},
      {"STYLEREF \\* MERGEFORMAT \"\xC3\x9C" "berschrift 1\"", 1, "Heading 1", false, false},
      {R"(STYLEREF Missing \p)", -1, "Missing", false, false},
      {R"(STYLEREF \n \l)", -1, "", true, true},
      {R"(STYLEREF Normal Heading)", 0, "Normal", false, false},
  };
  // A found style is reported under the list's own spelling, so heading 1 comes back as Heading 1;
  // a missing one keeps the name from the code. Only the part before a comma is looked up,
  // MERGEFORMAT goes with its \* switch, and of two bare words the first counts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const TStyleRef ref = ParseStyleRefFieldCode(styles, U16(c.code));
    EXPECT_EQ(ref.StyleIndex, c.index);
    EXPECT_EQ(U8(ref.Name), c.name);
    EXPECT_EQ(ref.NoNumber, c.noNumber);
    EXPECT_EQ(ref.FromBottom, c.fromBottom);
  }
}

TEST(ReferenceFieldCodes, PageAndNoteReferences) {
  const TPageRef page = ParsePageRefFieldCode(u"PAGEREF _Toc123 \\h \\p");
  EXPECT_EQ(U8(page.Bookmark), "_Toc123");
  EXPECT_TRUE(page.Hyperlink);
  EXPECT_TRUE(page.Position);
  // \h takes no argument, so the bookmark may follow it, and the extra word at the end is ignored.
  const TPageRef plain = ParsePageRefFieldCode(u"PAGEREF \\h \"bm\" other");
  EXPECT_EQ(U8(plain.Bookmark), "bm");
  EXPECT_FALSE(plain.Position);

  const TNoteRef note = ParseNoteRefFieldCode(u"NOTEREF _Ref1 \\f \\h");
  EXPECT_EQ(U8(note.Bookmark), "_Ref1");
  EXPECT_TRUE(note.Hyperlink);
  EXPECT_TRUE(note.MarkFormat);
  // A code with only the keyword must give an empty bookmark and no flags.
  const TNoteRef bare = ParseNoteRefFieldCode(u"NOTEREF");
  EXPECT_EQ(U8(bare.Bookmark), "");
  EXPECT_FALSE(bare.Hyperlink || bare.MarkFormat);
}

TEST(FieldSwitches, NumberStyleIsTheFirstNameOfTheList) {
  struct Case {
    const char* code;
    int defaultStyle, style;
  } cases[] = {
      {R"(PAGE \* Arabic)", 3, 0},
      {R"(PAGE \* alphabetic)", 0, 1},
      {R"(PAGE \* ALPHABETIC)", 0, 2},
      {R"(PAGE \* roman)", 0, 3},
      {R"(PAGE \* ROMAN)", 0, 4},
      {R"(PAGE \* Roman)", 2, 2},        // case-sensitive: names neither form
      {R"(PAGE \* roman \* Arabic)", 4, 0},  // the list order decides, not the place in the code
      {R"(PAGE \* MERGEFORMAT)", 4, 4},
      {"PAGE", 255, 0},
      {"PAGE", 7, 7},
      {R"(PAGE \* romanesque)", 0, 3},   // found anywhere, also inside a word
  };
  // When no known name is found, the default comes back unchanged, as 7 does, except that 255
  // turns into 0. Letter case picks the form: alphabetic is 1 and ALPHABETIC is 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(GetNumberStyleSwitch(U16(c.code), c.defaultStyle), c.style);
  }
}

TEST(FieldSwitches, DatePictureIsTheLastArgument) {
  struct Case {
    const char *code, *picture;
  } cases[] = {
      {R"(DATE \@ "dd/MM/yyyy")", "dd/MM/yyyy"},
      {R"(DATE \@ "a" \* Upper \@ "b")", "b"},
      {R"(DATE \@ "a" \@)", "a"},
      {R"(DATE \@ "'le' d MMMM")", "'le' d MMMM"},
      {"DATE", ""},
      {R"(DATE \@)", ""},
  };
  // A later picture replaces an earlier one, but a \@ with nothing after it does not: \@ "a" \@
  // still gives a.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(U8(GetDateFormatSwitch(U16(c.code))), c.picture);
  }
}

TEST(FieldTypes, KeywordsMapBothWays) {
  // The type numbers below kFieldTypeCount that have no keyword. The loop gathers them and
  // compares the whole list, so a type that gains or loses its keyword must be entered here.
  const std::vector<int> unnamed = {0, 1, 36, 40, 47, 50, 55, 76, 82, 86, 87, 91, 92, 93, 94};
  std::vector<int> foundUnnamed;
  for (int type = 0; type < kFieldTypeCount; ++type) {
    SCOPED_TRACE(type);
    const std::string_view keyword = FieldTypeKeyword(static_cast<uint8_t>(type));
    if (keyword == "?") {
      foundUnnamed.push_back(type);
      continue;
    }
    // Mapping back to the same number also proves that no two types share a keyword.
    EXPECT_EQ(FieldTypeFromKeyword(platform::Widen(keyword)), type);
  }
  EXPECT_EQ(foundUnnamed, unnamed);
  EXPECT_EQ(FieldTypeKeyword(TFieldType::Page), "PAGE");
  EXPECT_EQ(FieldTypeKeyword(TFieldType::Formula), "=");
  EXPECT_EQ(FieldTypeKeyword(TFieldType::Shape), "SHAPE");
  // 96 answers "?" yet is absent from the list above, so it lies past the last type; such numbers
  // must be answered too.
  EXPECT_EQ(FieldTypeKeyword(96), "?");
  EXPECT_EQ(FieldTypeKeyword(255), "?");
  EXPECT_EQ(FieldTypeFromKeyword(u"hyperLink"), 88);
  // More than one spelling can lead to a type, as both of these give 4, but a longer word such as
  // PAGES does not pass for PAGE.
  EXPECT_EQ(FieldTypeFromKeyword(u"EX"), 4);
  EXPECT_EQ(FieldTypeFromKeyword(u"e"), 4);
  // The placeholder for unnamed types is not itself a keyword.
  EXPECT_EQ(FieldTypeFromKeyword(u"?"), -1);
  EXPECT_EQ(FieldTypeFromKeyword(u""), -1);
  EXPECT_EQ(FieldTypeFromKeyword(u"PAGES"), -1);
  EXPECT_EQ(FieldTypeDisplayName(33), "Current Page Number");
  EXPECT_EQ(FieldTypeDisplayName(90), "List Element");
  // A type without a display name gives an empty text, not the question mark used for keywords.
  EXPECT_EQ(FieldTypeDisplayName(12), "");
}

}  // namespace
}  // namespace qlx
