#include "engine/readers/rtf/RtfLexer.h"

#include "foundation/text/HexBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qlx {
namespace {

// One token in a compact form: {  }  \word[N][?]  \~  'text'  x[hex]  bin(N:hex[+][!])
// U+XXXX  tab  nbsp. "?" marks a word outside the table, "+" more \bin data to come, "!" \bin
// data cut short by the end of the input.
std::string Describe(const TRtfToken& t) {
  char buffer[32];
  switch (t.Kind) {
    case TRtfTokenKind::End: return "end";
    case TRtfTokenKind::GroupOpen: return "{";
    case TRtfTokenKind::GroupClose: return "}";
    case TRtfTokenKind::ControlWord: {
      std::string s = "\\" + std::string(t.Word);
      if (t.HasParam) s += std::to_string(t.Number);
      if (t.Keyword == kRtfUnknownKeyword) s += "?";
      return s;
    }
    case TRtfTokenKind::ControlSymbol: return std::string("\\") + t.Symbol;
    case TRtfTokenKind::Text: return "'" + std::string(t.Bytes) + "'";
    case TRtfTokenKind::HexBytes: return "x[" + BytesToHex(t.Bytes) + "]";
    case TRtfTokenKind::Binary:
      return "bin(" + std::to_string(t.Number) + ":" + BytesToHex(t.Bytes) + (t.BinaryContinues ? "+" : "") +
             (t.BinaryTruncated ? "!" : "") + ")";
    case TRtfTokenKind::Unicode: std::snprintf(buffer, sizeof buffer, "U+%04X", t.Code); return buffer;
    case TRtfTokenKind::Special: return t.Symbol == '\t' ? "tab" : "nbsp";
  }
  return "?";
}

std::string Lex(TInputBuffer& input) {
  TRtfLexer lexer(input);
  std::string out;
  for (;;) {
    const TRtfToken& t = lexer.Next();
    if (t.Kind == TRtfTokenKind::End) break;
    if (!out.empty()) out += ' ';
    out += Describe(t);
  }
  return out;
}

std::string LexMemory(std::string_view rtf) {
  TInputBuffer input;
  input.AttachMemory(rtf);
  return Lex(input);
}

std::string LexChunks(std::string_view rtf, size_t chunk) {
  TMemorySource source(rtf, chunk);
  TInputBuffer input;
  input.Attach(source);
  return Lex(input);
}

struct LexCase {
  std::string_view rtf;
  std::string_view tokens;
};

void ExpectTokens(const std::vector<LexCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rtf));
    EXPECT_EQ(LexMemory(c.rtf), c.tokens);
    // The same bytes arriving one at a time through a source give the same tokens.
    EXPECT_EQ(LexChunks(c.rtf, 1), c.tokens);
  }
}

TEST(RtfLexer, SnippetsToTokens) {
  ExpectTokens({
      {"{\\rtf1\\ansi Hello}", "{ \\rtf1? \\ansi? 'Hello' }"},
      {"\\fs24 one", "\\fs24 'one'"},
      {"\\fs24  two", "\\fs24 ' two'"},  // one delimiting space only
      {"\\b\\b0 x\\b-1;", "\\b \\b0 'x' \\b-1 ';'"},
      {"\\PAR\\Par\\par", "\\par \\par \\par"},
      {"\\private1 x", "\\private1? 'x'"},  // the word "private" with the parameter 1
      {"a\\\nb\\\r\nc", "'a' \\par 'b' \\par 'c'"},
      {"a\r\nb\x01" "c", "'a' 'b' 'c'"},
      {"\\'e9\\'E8x\\'41", "x[e9e8] 'x' x[41]"},
      {"\\'4", "x[04]"},
      {"\\'4z", "x[04] 'z'"},
      {"\\'zz", "'zz'"},
      {"\\{\\}\\\\\\~\\-\\_\\*\\:\\|", "\\{ \\} \\\\ \\~ \\- \\_ \\* \\: \\|"},
      {"{\\*\\destination text}", "{ \\* \\destination? 'text' }"},
      {"a\tb\xA0" "c", "'a' tab 'b' nbsp 'c'"},
      {"{a{b}c}", "{ 'a' { 'b' } 'c' }"},
      {"}}x{", "} } 'x' {"},
      {"\\", ""},
      {"x\\", "'x'"},
      {"\\tab\\tx720\\tqdec", "\\tab \\tx720 \\tqdec"},
  });
}

TEST(RtfLexer, NumericParameters) {
  struct Case {
    std::string_view rtf;
    bool hasParam;
    int32_t number;
    int32_t param;
    uint32_t length;
    std::string_view after;  // the token that follows
  } cases[] = {
      {"\\b x", false, 0, 1, 0, "'x'"},
      {"\\b0 x", true, 0, 0, 1, "'x'"},
      {"\\li-360x", true, -360, -360, 4, "'x'"},
      {"\\li-x", true, 0, 0, 1, "'x'"},  // a lone minus sign is a parameter of 0
      {"\\li- x", true, 0, 0, 1, "'x'"},
      {"\\fs2147483647 x", true, 2147483647, 2147483647, 10, "'x'"},
      {"\\li-2147483648 x", true, INT32_MIN, INT32_MIN, 11, "'x'"},
      // Overflow wraps modulo 2^32: an unsigned 32-bit id reads as the writer's bit pattern.
      {"\\fs2147483648 x", true, INT32_MIN, INT32_MIN, 10, "'x'"},
      {"\\listid4294967295 x", true, -1, -1, 10, "'x'"},
      {"\\fs4294967320 x", true, 24, 24, 10, "'x'"},
      {"\\fs99999999999999999999 x", true, static_cast<int32_t>(1661992959u), 1661992959, 20, "'x'"},
      {"\\fs007 x", true, 7, 7, 3, "'x'"},
      {"\\fs24.5", true, 24, 24, 2, "'.5'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rtf));
    TInputBuffer input;
    input.AttachMemory(c.rtf);
    TRtfLexer lexer(input);
    const TRtfToken& t = lexer.Next();
    ASSERT_EQ(t.Kind, TRtfTokenKind::ControlWord);
    EXPECT_EQ(t.HasParam, c.hasParam);
    EXPECT_EQ(t.Number, c.number);
    EXPECT_EQ(t.Param(), c.param);
    EXPECT_EQ(t.ParamLength, c.length);
    EXPECT_EQ(Describe(lexer.Next()), c.after);
  }
}

TEST(RtfLexer, OverlongWordsAndParametersAreConsumedWhole) {
  const std::string longWord = "\\" + std::string(5000, 'p') + "ar x";
  EXPECT_EQ(LexMemory(longWord).substr(0, 34), "\\" + std::string(32, 'p') + "?");
  EXPECT_EQ(LexMemory(longWord).substr(35), "'x'");
  EXPECT_EQ(LexChunks(longWord, 3), LexMemory(longWord));

  // A parameter far longer than the buffer's look-ahead, and than the buffer itself.
  const std::string digits(200000, '7');
  const std::string longNumber = "\\fs" + digits + " x";
  TInputBuffer input;
  TMemorySource source(longNumber, 5);
  input.Attach(source);
  TRtfLexer lexer(input);
  const TRtfToken& t = lexer.Next();
  EXPECT_TRUE(t.Is(TRtfKw::Fs));
  EXPECT_EQ(t.ParamLength, digits.size());
  EXPECT_EQ(Describe(lexer.Next()), "'x'");
}

TEST(RtfLexer, UnicodeCharactersAndTheirFallbacks) {
  ExpectTokens({
      {"\\u8212?x", "U+2014 'x'"},
      {"\\uc0\\u8212?", "\\uc0 U+2014 '?'"},
      {"\\uc2\\u8212\\'97\\'96x", "\\uc2 U+2014 'x'"},
      {"\\uc2\\u8212 ab c", "\\uc2 U+2014 ' c'"},
      {"\\u-3913?", "U+F0B7"},
      {"\\u-1?", "U+FFFF"},
      {"\\u70000?x", "U+1170 'x'"},  // the low 16 bits
      {"\\u65?", "U+0041"},
      // Control words pass without counting, groups are skipped whole, \bin data is never
      // read as RTF, control symbols and line-end bytes count as one and nothing.
      {"\\u8212\\b ?x", "U+2014 'x'"},
      {"\\u8212{\\*\\alt ab}?x", "U+2014 'x'"},
      {"\\u8212\\bin3 {}}?x", "U+2014 'x'"},
      {"\\u8212\\~x", "U+2014 'x'"},
      {"\\u8212\r\n?x", "U+2014 'x'"},
      // The count belongs to the group; a closing brace ends the skip without being eaten.
      {"{\\uc2 a}\\u8212?x", "{ \\uc2 'a' } U+2014 'x'"},
      {"{\\uc3\\u8212}x", "{ \\uc3 U+2014 } 'x'"},
      {"{\\uc2{\\u8212?}?x}", "{ \\uc2 { U+2014 } '?x' }"},
      // Out-of-range counts: a negative one skips nothing, a huge one stops at the group end.
      {"\\uc-5\\u8212?", "\\uc-5 U+2014 '?'"},
      {"{\\uc4294967295\\u8212 abc}x", "{ \\uc-1 U+2014 'abc' } 'x'"},
      {"{\\uc2147483647\\u8212 abc}x", "{ \\uc2147483647 U+2014 } 'x'"},
      {"\\u8212", "U+2014"},
      {"\\u8212\\", "U+2014"},
  });
}

TEST(RtfLexer, BinaryDataIsTakenRawAndNeverBeyondTheInput) {
  ExpectTokens({
      {"\\bin3 abcdef", "bin(3:616263) 'def'"},
      {"\\bin3abc}", "bin(3:616263) }"},
      {"\\bin2 {}x", "bin(2:7b7d) 'x'"},  // braces inside the data are data
      {"\\bin4 \\'41x", "bin(4:5c273431) 'x'"},
      {"\\bin10 abc", "bin(10:616263!)"},
      {"\\bin2147483647 ab", "bin(2147483647:6162!)"},
      {"\\bin99999999999 ab", "bin(1215752191:6162!)"},
      {"\\bin-5 abc", "bin(-5:) 'abc'"},
      {"\\bin0 abc", "bin(0:) 'abc'"},
      {"\\bin abc", "bin(0:) 'abc'"},
      {"\\bin5", "bin(5:!)"},
  });

  // Data longer than the buffer arrives in pieces; together they are the data exactly.
  std::string data(3 * kInputBlockSize + 123, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 300);
  const std::string rtf = "{\\bin" + std::to_string(data.size()) + " " + data + "}x";
  TMemorySource source(rtf, 1000);
  TInputBuffer input;
  input.Attach(source);
  TRtfLexer lexer(input);
  EXPECT_EQ(lexer.Next().Kind, TRtfTokenKind::GroupOpen);
  std::string collected;
  for (;;) {
    const TRtfToken& t = lexer.Next();
    ASSERT_EQ(t.Kind, TRtfTokenKind::Binary);
    EXPECT_FALSE(t.BinaryTruncated);
    collected += t.Bytes;
    if (!t.BinaryContinues) break;
  }
  EXPECT_EQ(collected, data);
  EXPECT_EQ(Describe(lexer.Next()), "}");
  EXPECT_EQ(Describe(lexer.Next()), "'x'");
}

TEST(RtfLexer, GroupsDeeperThanTheLimitAreFlattened) {
  const int nesting = kMaxRtfGroupDepth + 300;
  const std::string rtf = std::string(nesting, '{') + "x" + std::string(nesting, '}') + "y";
  for (size_t chunk : {size_t{0}, size_t{7}}) {
    SCOPED_TRACE(chunk);
    TMemorySource source(rtf, chunk);
    TInputBuffer input;
    input.Attach(source);
    TRtfLexer lexer(input);
    int opens = 0, closes = 0, deepest = 0;
    std::string text;
    for (;;) {
      const TRtfToken& t = lexer.Next();
      if (t.Kind == TRtfTokenKind::End) break;
      opens += t.Kind == TRtfTokenKind::GroupOpen;
      closes += t.Kind == TRtfTokenKind::GroupClose;
      deepest = std::max(deepest, t.Depth);
      if (t.Kind == TRtfTokenKind::Text) text += std::string(t.Bytes) + "@" + std::to_string(t.Depth) + " ";
    }
    EXPECT_EQ(opens, kMaxRtfGroupDepth);
    EXPECT_EQ(closes, kMaxRtfGroupDepth);
    EXPECT_EQ(deepest, kMaxRtfGroupDepth);
    EXPECT_EQ(text, "x@" + std::to_string(kMaxRtfGroupDepth) + " y@0 ");
    EXPECT_EQ(lexer.Depth(), 0);
  }
}

TEST(RtfLexer, SkipGroupPassesOverTheInnermostGroup) {
  struct Case {
    std::string rtf;
    std::string tokens;  // tokens after the first group opened by "{\*" was skipped
  } cases[] = {
      {"{\\*\\foo {a}\\{b\\bin2 }}c} d", "' d'"},
      {"{a{\\*\\foo x}b}", "'b' }"},
      {"{\\*\\foo {unclosed", ""},
      {"{\\*" + std::string(kMaxRtfGroupDepth + 50, '{') + std::string(kMaxRtfGroupDepth + 50, '}') + "}z",
       "'z'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rtf);
    TInputBuffer input;
    input.AttachMemory(c.rtf);
    TRtfLexer lexer(input);
    std::string rest;
    bool skipped = false;
    for (;;) {
      const TRtfToken& t = lexer.Next();
      if (t.Kind == TRtfTokenKind::End) break;
      if (!skipped && t.Kind == TRtfTokenKind::ControlSymbol && t.Symbol == '*') {
        lexer.SkipGroup();
        skipped = true;
        continue;
      }
      if (skipped) rest += (rest.empty() ? "" : " ") + Describe(t);
    }
    EXPECT_TRUE(skipped);
    EXPECT_EQ(rest, c.tokens);
  }
  // Deep nesting beyond the limit, skipped from a group shown at the limit.
  const int nesting = kMaxRtfGroupDepth + 100;
  const std::string rtf = std::string(nesting, '{') + "\\uc5 x" + std::string(nesting, '}') + "y";
  TInputBuffer input;
  input.AttachMemory(rtf);
  TRtfLexer lexer(input);
  while (lexer.Next().Depth < kMaxRtfGroupDepth) {
  }
  lexer.SkipGroup();
  EXPECT_EQ(lexer.Depth(), kMaxRtfGroupDepth - 1);
  EXPECT_EQ(lexer.UnicodeSkipCount(), 1);
  int closes = 0;
  const TRtfToken* t;
  while ((t = &lexer.Next())->Kind == TRtfTokenKind::GroupClose) ++closes;
  EXPECT_EQ(closes, kMaxRtfGroupDepth - 1);
  EXPECT_EQ(Describe(*t), "'y'");
}

TEST(RtfLexer, AGroupCloseCanBePutBack) {
  TInputBuffer input;
  input.AttachMemory("{\\uc3{x}}}y");
  TRtfLexer lexer(input);
  std::string seen;
  int putBack = 0;
  for (;;) {
    const TRtfToken& t = lexer.Next();
    if (t.Kind == TRtfTokenKind::End) break;
    seen += Describe(t) + std::to_string(t.Depth) + " ";
    // Each close once put back: the inner one, the outer one and the stray one.
    if (t.Kind == TRtfTokenKind::GroupClose && putBack < 3) {
      ++putBack;
      lexer.PutBackGroupClose();
      seen += "^" + std::to_string(lexer.Depth()) + "/" + std::to_string(lexer.UnicodeSkipCount()) + " ";
      const TRtfToken& again = lexer.Next();
      seen += Describe(again) + std::to_string(again.Depth) + " ";
    }
  }
  EXPECT_EQ(seen, "{1 \\uc31 {2 'x'2 }1 ^2/3 }1 }0 ^1/3 }0 }0 ^0/1 }0 'y'0 ");
}

// A document large enough to need many refills, with every kind of token placed across the
// block boundaries, gives the same tokens from memory and from sources of any chunk size.
TEST(RtfLexer, RefillsNeverChangeTheTokens) {
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\uc1 ";
  for (int i = 0; rtf.size() < 5 * kInputBlockSize; ++i) {
    rtf += "{\\b\\fs" + std::to_string(20 + i % 30) + " Paragraph " + std::to_string(i) + " \\'e9t\\'e9 ";
    rtf += "\\u" + std::to_string(8000 + i % 500) + "?";
    if (i % 7 == 0) rtf += "\\bin" + std::to_string(i % 97) + " " + std::string(static_cast<size_t>(i % 97), '}');
    if (i % 11 == 0) rtf += std::string(static_cast<size_t>(i % 300), 'w');
    rtf += "}\\par\r\n";
  }
  rtf += "}";
  const std::string expected = LexMemory(rtf);
  for (size_t chunk : {size_t{1}, size_t{7}, size_t{4096}, size_t{0}}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(LexChunks(rtf, chunk), expected);
  }
}

}  // namespace
}  // namespace qlx
