// The pattern language: what each construct compiles to, and every refusal with its message.
#include "engine/find/CaretCodes.h"
#include "engine/find/PatternCompiler.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

std::string CompilerTestUtf8(const String& s) { return platform::Utf16ToUtf8(s); }

// The outcome of one compile. The tests take references into Root's items, so the struct has to
// outlive them.
struct TCompiledPattern {
  TToken Root;
  bool Ok = false;
  String Error;
};

// The result is reported through out, with Ok standing for the return value. Some tests pass the
// same struct twice, so they also rely on a compile replacing what an earlier one left in Root.
void CompileFindForTest(TCompiledPattern& out, StringView text, bool wildcards, bool wholeWords = false) {
  TPatternSettings settings;
  settings.Wildcards = wildcards;
  settings.WholeWords = wholeWords;
  out.Ok = CompileFindPattern(out.Root, text, settings, out.Error);
}

TEST(PatternCompilerTest, RefusalsSayWhatIsWrong) {
  // Most messages quote the faulty piece of the pattern, though "[!]" is reported as "[]". Counts
  // must be above zero and in rising order, so {0} and {3,1} are refused. A group holding only "*"
  // can match empty text, and repeating it without an upper limit, as in "(*)@", is refused; the
  // bounded "(*){2}" is among the accepted patterns below.
  struct TCase {
    const char16_t* Pattern;
    bool Wildcards;
    const char* Error;  // "" for a refusal without a message
  } cases[] = {
      {u"a{0,0}", true, "\"{0,0}\" is not allowed."},
      {u"a{3,1}", true, "\"{3,1}\" is not allowed."},
      {u"a{0}", true, "\"{0}\" is not allowed."},
      {u"a{,2}", true, "\"{,2}\" is not allowed."},
      {u"a{2x3}", true, "\"{2x3}\" is not allowed."},
      {u"a{2", true, "Missing closing bracket \"}\"."},
      {u"[z-a]", true, "\"[...z-a...\" is not allowed."},
      {u"[]", true, "\"[]\" is not allowed."},
      {u"[!]", true, "\"[]\" is not allowed."},
      {u"[-a]", true, "\"[-\" is not allowed."},
      {u"[a--b]", true, "\"[...--\" is not allowed."},
      {u"[a-]", true, "\"...-]\" is not allowed."},
      {u"[^t-z]", true, "\"[^...-\" is not allowed."},
      {u"[a^?]", true, "\"[...^?...]\" is not allowed."},
      {u"[abc", true, "Missing closing bracket \"]\"."},
      {u"(ab", true, "Missing closing bracket \")\"."},
      {u"ab(", true, "Missing closing bracket \")\"."},
      {u"ab)", true, "Closing bracket \")\" with no opening bracket."},
      {u"ab]", true, "Closing bracket \"]\" with no opening bracket."},
      {u"ab}", true, "Closing bracket \"}\" with no opening bracket."},
      {u"@a", true, "\"@\" must be preceded by a character."},
      {u"{2}", true, "\"{\" must be preceded by a character."},
      {u"a|@", true, "\"|@\" is not allowed."},
      {u"a|{2}", true, "\"|{\" is not allowed."},
      {u"a||b", true, "\"||\" is not allowed."},
      {u"a|b|c|d", true, "\"...|...|...|...\" is not allowed."},
      {u"(a|b)", true, "\"(...|...)\" is not allowed."},
      {u"((a))", true, "\"(...(...)...)\" is not allowed."},
      {u"a><b", true, "\"><\" is not allowed."},
      {u"a<<<<b", true, "\"<<<<\" is not allowed."},
      {u"a>>", true, "\">>\" is not allowed."},
      {u"<>a", true, "\"<>\" is not allowed."},
      {u"\\1(a)", true, "\"\\1\" is not a valid group number."},
      {u"(a)\\0", true, "\"\\0\" is not a valid group number."},
      {u"ab\\", true, "\"\\\" must be followed by a character."},
      {u"[a\\", true, "\"\\\" must be followed by a character."},
      {u"ab^", false, "\"^\" must be followed by a character to form a valid special character."},
      {u"a^z", false, "\"^z\" is not allowed."},
      {u"a^&", false, "\"^&\" is not allowed."},
      {u"a^c", false, "\"^c\" is not allowed."},
      {u"a^u", false, "\"^u\" is not allowed."},
      {u"a^5", false, "\"^5\" is not allowed."},
      {u"a^x1F", false, "\"^x1F\" is not allowed."},
      {u"a^é", false, "\"^é\" is not allowed."},
      {u"()", true, ""},
      {u"(<)", true, ""},
      {u"<>", true, "\"<>\" is not allowed."},
      {u"<", true, ""},
      {u"(*)@", true, ""},
      {u"(*){2,}", true, ""},
      {u"a\x01", false, ""},
      {u"\\\x01", true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(CompilerTestUtf8(c.Pattern));
    TCompiledPattern compiled;
    CompileFindForTest(compiled, c.Pattern, c.Wildcards);
    // Ok is checked apart from the message because several refusals leave the message empty, so an
    // empty error does not mean success.
    EXPECT_FALSE(compiled.Ok);
    EXPECT_EQ(CompilerTestUtf8(compiled.Error), c.Error);
  }
}

TEST(PatternCompilerTest, AcceptedPatternsCompileToTheirElements) {
  // "*" and "?" compile to the same code and differ in their counts: {0,*} against a single match.
  // An open-ended repeat of "?" is not greedy, a fixed one is. A repeat after "<" is dropped.
  // ^0169, ^u169 and ^x00A9 all give character 169, while ^169 without the leading zero gives
  // 8976, the character that code page 437 has at 169.
  struct TCase {
    const char16_t* Pattern;
    bool Wildcards;
    const char* Elements;  // kind:code{min,max}greedy per element
  } cases[] = {
      {u"a{2}", true, "1:97{2,2}g"},
      {u"a{2,}", true, "1:97{2,*}g"},
      {u"a{2 ; 5 }", true, "1:97{2,5}g"},
      {u"a@", true, "1:97{1,*}"},
      {u"*", true, "1:20{0,*}"},
      {u"?{2,}", true, "1:20{2,*}"},
      {u"?{2}", true, "1:20{2,2}g"},
      {u"(ab){2,}", true, "0:0{2,*}g"},
      {u"(*){2}", true, "0:0{2,2}"},
      {u"<<a", true, "7:0{1,1} 1:97{1,1}"},
      {u"<a{3}", true, "5:0{1,1} 1:97{3,3}g"},
      {u"<{3}a", true, "5:0{1,1} 1:97{1,1}"},
      {u"^w", false, "2:0{1,*}g"},
      {u"^p^t^s^~^-^+^=^^", false, "1:2{1,1} 1:9{1,1} 1:11{1,1} 1:12{1,1} 1:15{1,1} 1:8212{1,1} 1:8211{1,1} 1:94{1,1}"},
      {u"^0169^u169^x00A9^169", false, "1:169{1,1} 1:169{1,1} 1:169{1,1} 1:8976{1,1}"},
      {u"^1^2^9^11^12^13^14", false, "1:10{1,1} 1:16{1,1} 1:9{1,1} 1:7{1,1} 1:8{1,1} 1:2{1,1} 1:6{1,1}"},
      {u"\u00A0\u2011\u00AD\t", false, "1:11{1,1} 1:12{1,1} 1:15{1,1} 1:9{1,1}"},
      {u"f\\(x\\)", true, "1:102{1,1} 1:40{1,1} 1:120{1,1} 1:41{1,1}"},
      {u"a*b", false, "1:97{1,1} 1:42{1,1} 1:98{1,1}"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(CompilerTestUtf8(c.Pattern));
    TCompiledPattern compiled;
    CompileFindForTest(compiled, c.Pattern, c.Wildcards);
    // The assertion ends the whole test at the first refused pattern, since its elements would
    // mean nothing, and prints the refusal.
    ASSERT_TRUE(compiled.Ok) << CompilerTestUtf8(compiled.Error);
    std::string elements;
    // Only the top level is written out, so "(ab){2,}" shows as the single element 0:0{2,*}g and
    // the letters inside the group do not appear.
    for (const auto& item : compiled.Root.Items) {
      if (!elements.empty()) elements += ' ';
      // Kinds are written as the numbers of their enumerators, so reordering TTokenKind changes
      // these strings even when the compiler behaves the same.
      elements += std::to_string(static_cast<int>(item->Kind)) + ":" + std::to_string(item->Code) + "{" +
                  std::to_string(item->MinCount) + "," +
                  (item->MaxCount == kUnlimitedCount ? std::string("*") : std::to_string(item->MaxCount)) + "}" +
                  (item->Greedy ? "g" : "");
    }
    EXPECT_EQ(elements, c.Elements);
  }
}

TEST(PatternCompilerTest, SetsPipesGroupsAndFlags) {
  TCompiledPattern set;
  // The lower-case range brings in two letters that lie outside it, æ and œ, as ranges of their
  // own after a-z.
  CompileFindForTest(set, u"[a-z]", true);
  ASSERT_TRUE(set.Ok);
  const TToken& s = *set.Root.Items[0];
  ASSERT_EQ(s.Ranges.size(), 3u);  // a-z, æ, œ
  EXPECT_EQ(TToken::RangeFirst(s.Ranges[0]), u'a');
  EXPECT_EQ(TToken::RangeLast(s.Ranges[0]), u'z');
  EXPECT_EQ(TToken::RangeFirst(s.Ranges[1]), 0x00E6);
  EXPECT_EQ(TToken::RangeFirst(s.Ranges[2]), 0x0153);

  TCompiledPattern pipes;
  CompileFindForTest(pipes, u"Mr. |Smith|,", true);
  ASSERT_TRUE(pipes.Ok);
  // The pipes are not elements themselves. "Mr. " takes places 0 to 3, so the found part starts at
  // 4, and the five letters of Smith put its end, one past the last, at 9.
  EXPECT_EQ(pipes.Root.FoundFirst, 4);
  EXPECT_EQ(pipes.Root.FoundAfter, 9);

  TCompiledPattern groups;
  CompileFindForTest(groups, u"(ab)(cd)\\2\\1", true);
  ASSERT_TRUE(groups.Ok);
  ASSERT_EQ(groups.Root.Groups.size(), 2u);
  EXPECT_EQ(groups.Root.Items[2]->Kind, TTokenKind::BackReference);
  // Items 0 and 1 are the groups, so item 2 is the typed \2. Typed group numbers start at 1 and
  // GroupIndex at 0.
  EXPECT_EQ(groups.Root.Items[2]->GroupIndex, 1);

  // "^-" makes optional hyphens count; any other pattern passes over them.
  TCompiledPattern hyphen;
  CompileFindForTest(hyphen, u"a^-b", false);
  EXPECT_FALSE(hyphen.Root.SkipOptionalHyphens);
  // Compiling into the same struct also checks that the flag is set anew and does not stay off
  // after "^-".
  CompileFindForTest(hyphen, u"ab", false);
  EXPECT_TRUE(hyphen.Root.SkipOptionalHyphens);

  // Whole words put anchors only beside word characters.
  TCompiledPattern words;
  // Both patterns have four elements for different reasons: "-ab-" is four plain characters with
  // no anchor, while "ab" is two letters between two anchors. That is why the kinds are checked
  // for the second one.
  CompileFindForTest(words, u"-ab-", false, true);
  EXPECT_EQ(words.Root.Items.size(), 4u);
  CompileFindForTest(words, u"ab", false, true);
  ASSERT_EQ(words.Root.Items.size(), 4u);
  EXPECT_EQ(words.Root.Items.front()->Kind, TTokenKind::WordStart);
  EXPECT_EQ(words.Root.Items.back()->Kind, TTokenKind::WordEnd);
}

// An empty pattern is accepted here and stands for any text in the wanted format. What is
// generated depends on whether that format has a paragraph part.
TEST(PatternCompilerTest, EmptyFindPatternIsGeneratedFromTheFormat) {
  TPatternSettings settings;
  TToken root;
  String error;
  settings.FindFormatHasParagraphPart = false;
  ASSERT_TRUE(CompileFindPattern(root, u"", settings, error));
  EXPECT_TRUE(root.Generated);
  ASSERT_EQ(root.Items.size(), 1u);
  EXPECT_TRUE(root.Items[0]->Greedy);  // generated ?{1,} is greedy, unlike a typed one
  settings.FindFormatHasParagraphPart = true;
  ASSERT_TRUE(CompileFindPattern(root, u"", settings, error));
  // With a paragraph part there are two elements: an excluded set, then an element that matches at
  // most once.
  ASSERT_EQ(root.Items.size(), 2u);
  EXPECT_EQ(root.Items[0]->Kind, TTokenKind::ExcludedSet);
  EXPECT_EQ(root.Items[1]->MaxCount, 1);
}

TEST(PatternCompilerTest, ReplacePatterns) {
  TPatternSettings settings;
  settings.Wildcards = true;
  TToken find, replace;
  String error;
  ASSERT_TRUE(CompileFindPattern(find, u"(John) (Smith)", settings, error));
  // The settings hold a pointer, so the replacement is checked against whatever find contains at
  // that moment, and find must outlive the compiles that use it.
  settings.FindRoot = &find;
  struct TCase {
    const char16_t* Pattern;
    bool Wildcards;
    // Null means accepted here, unlike the refusal table, where an empty string is a refusal
    // without a message. In a replacement the search wildcards are plain text, so "(a)*[b]{|}"
    // passes. \3 is refused because the find pattern has two groups.
    const char* Error;  // nullptr: accepted
  } cases[] = {
      {u"\\2, \\1", true, nullptr},
      {u"^&^&", true, nullptr},
      {u"^&\\1", true, "\"^&...\\n\" is not allowed."},
      {u"\\3", true, "\"\\3\" is not a valid group number."},
      {u"(a)*[b]{|}", true, nullptr},
      {u"^13^c^t", false, nullptr},
      {u"^1", false, "\"^1\" is not allowed."},
      {u"^2", false, "\"^2\" is not allowed."},
      {u"^w", false, "\"^w\" is not allowed."},
      {u"^?", false, "\"^?\" is not allowed."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(CompilerTestUtf8(c.Pattern));
    // Only the replacement changes mode from row to row; find stays as compiled with wildcards.
    settings.Wildcards = c.Wildcards;
    const bool ok = CompileReplacePattern(replace, c.Pattern, settings, error);
    EXPECT_EQ(ok, c.Error == nullptr);
    // The error string is shared by the rows, so it is read only after a refusal.
    if (c.Error) {
      EXPECT_EQ(CompilerTestUtf8(error), c.Error);
    }
  }
  // The last rows of the table left wildcards off, and \2 is a group reference only with them on.
  settings.Wildcards = true;
  ASSERT_TRUE(CompileReplacePattern(replace, u"\\2, \\1", settings, error));
  MarkReplaceReferences(find, replace);
  EXPECT_TRUE(find.Groups[0]->Referenced);
  EXPECT_TRUE(find.Groups[1]->Referenced);
  EXPECT_FALSE(find.UsesFoundText);
  ASSERT_TRUE(CompileReplacePattern(replace, u"^&^&", settings, error));
  MarkReplaceReferences(find, replace);
  EXPECT_TRUE(find.UsesFoundText);
  // Marking starts afresh each time: the reference set by the earlier "\2, \1" has to be gone once
  // the replacement is "^&^&".
  EXPECT_FALSE(find.Groups[0]->Referenced);
  // A back-reference to a group outside the found part is refused as typed.
  settings.FindRoot = &find;
  // The pipe starts the found part after "Mr ", which leaves group 1 outside it and group 2
  // inside.
  ASSERT_TRUE(CompileFindPattern(find, u"(Mr) |(Smith)", settings, error));
  EXPECT_FALSE(CompileReplacePattern(replace, u"\\1", settings, error));
  EXPECT_EQ(CompilerTestUtf8(error), "\"\\1\" is not allowed.");
  EXPECT_TRUE(CompileReplacePattern(replace, u"\\2", settings, error));
}

// The entries are checked by position, so adding or moving one changes what a menu built from the
// table shows. The "&" in a caption marks its access key.
TEST(PatternCompilerTest, CaretCodeTableKeepsTheMenuOrder) {
  const auto& table = CaretCodeTable();
  EXPECT_EQ(table.front().Letter, u'p');
  EXPECT_EQ(table[4].Caption, "Section &Break");
  EXPECT_EQ(table.back().Code, PatternCode::Clipboard);
  EXPECT_EQ(CompilerTestUtf8(EscapeWildcards(u"f(x) = [a]*2?")), "f\\(x\\) = \\[a\\]\\*2\\?");
}

}  // namespace
}  // namespace qlx
