// The find engine against GNU grep: every pattern of the table is written once in the find
// language and once as grep's extended or Perl-compatible expression, both run over the same
// text (generated, and the plain-text fixtures), and the matches must agree in number and
// position. grep reads the text as one record (-z), so "^p" is a newline to it and matches
// may run over paragraphs as the engine's do.
#include "engine/find/PatternCompiler.h"
#include "engine/find/PatternMatcher.h"
#include "engine/find/SearchLoop.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/Par.h"
#include "platform/ProgramRun.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qlx {
namespace {

// One search and its grep equivalents. CompareDiffWithGrep runs grep once for each form that is
// not nullptr, and adds -i when Exact is false.
struct TDiffCase {
  const char16_t* Find;
  bool Wildcards;
  bool Exact;
  bool WholeWords;
  // grep's form: -E (leftmost-longest, so only where that agrees with backtracking; a tab is
  // the character itself there, and a newline would split the pattern) and -P; nullptr
  // where the form cannot say it. -F for the literal cases.
  const char* Ere;
  // In this form (?s) lets the dot match a newline too, and a lazy +? or *? stops at the shortest
  // match, as the engine's @ and * are expected to.
  const char* Pcre;
  const char* Fixed;
  // Loose matching folds accents, which grep -i does not: such cases run on ASCII text only.
  bool AsciiOnly;
};

// A form must find the same spans as the engine, not merely similar words. For "r|e" only the "e"
// is expected in the match, so grep gets a lookbehind, (?<=r)e; "|e|s" likewise needs the
// lookahead e(?=s). A greedy -E form can stand beside a lazy -P one where the end is fixed: in
// \b[A-Z][a-z]+\b the closing word boundary makes both run to the end of the word.
const TDiffCase kCases[] = {
    {u"the", false, true, false, nullptr, nullptr, "the", false},
    {u"café", false, true, false, nullptr, nullptr, "café", false},
    {u"Keeper", false, false, false, nullptr, nullptr, "keeper", true},
    {u"QUICK brown", false, false, false, nullptr, nullptr, "quick brown", true},
    {u"the", false, true, true, "\\bthe\\b", "\\bthe\\b", nullptr, false},
    {u"<[A-Z][a-z]@>", true, true, false, "\\b[A-Z][a-z]+\\b", "\\b[A-Z][a-z]+?\\b", nullptr, true},
    {u"[0-9]{2,4}", true, true, false, "[0-9]{2,4}", "[0-9]{2,4}", nullptr, false},
    {u"[A-Z]{2,}", true, true, false, "[A-Z]{2,}", "[A-Z]{2,}", nullptr, false},
    {u"c[aeiou]t", true, true, false, "c[aeiou]t", "c[aeiou]t", nullptr, false},
    {u"b?g", true, true, false, "b.g", "(?s)b.g", nullptr, false},
    {u"t*e", true, true, false, nullptr, "(?s)t.*?e", nullptr, false},
    {u"e?{3}", true, true, false, "e.{3}", "(?s)e.{3}", nullptr, false},
    {u"(an)\\1", true, true, false, "(an)\\1", "(an)\\1", nullptr, false},
    {u"([a-z]@)e\\1", true, true, false, nullptr, "([a-z]+?)e\\1", nullptr, false},
    {u"<[a-z]{3}>", true, true, false, "\\b[a-z]{3}\\b", "\\b[a-z]{3}\\b", nullptr, true},
    {u"[!a-z ^p]", true, true, false, nullptr, "[^a-z \\n]", nullptr, false},
    {u"^#^#", false, true, false, "[0-9][0-9]", "[0-9][0-9]", nullptr, false},
    {u"^$^$^$^$", false, true, false, "[A-Za-z]{4}", "[A-Za-z]{4}", nullptr, true},
    {u"e^p", false, true, false, nullptr, "e\\n", nullptr, false},
    {u"^p^p", false, true, false, nullptr, "\\n\\n", nullptr, false},
    {u"[0-9]@[.,]", true, true, false, nullptr, "[0-9]+?[.,]", nullptr, false},
    {u"o{2}", true, true, false, "o{2}", "o{2}", nullptr, false},
    {u"(an)@d", true, true, false, nullptr, "(an)+?d", nullptr, false},
    {u"^w", false, true, false, "[ \t]+", "[ \\t]+", nullptr, false},
    {u"r|e", true, true, false, nullptr, "(?<=r)e", nullptr, false},
    {u"th|e", true, true, false, nullptr, "(?<=th)e", nullptr, false},
    {u"e|s", true, true, false, nullptr, "(?<=e)s", nullptr, false},
    {u"|e|s", true, true, false, nullptr, "e(?=s)", nullptr, false},
    {u"a|n|d", true, true, false, nullptr, "(?<=a)n(?=d)", nullptr, false},
    {u"<<The", true, true, false, nullptr, "(?m)^The", nullptr, false},
    {u"[a-z]@ing>", true, true, false, nullptr, "[a-z]+?ing\\b", nullptr, true},
    {u"[aeiou]{2,3}", true, true, false, "[aeiou]{2,3}", "[aeiou]{2,3}", nullptr, false},
    {u"l{1,}l", true, true, false, "l{1,}l", "l+l", nullptr, false},
    {u"[a-z]{1,}s>", true, true, false, "[a-z]+s\\b", "[a-z]+s\\b", nullptr, true},
    {u"^t", false, true, false, "\t", "\\t", nullptr, false},
    {u"[.,;:]^w", true, true, false, "[.,;:][ \t]+", "[.,;:][ \\t]+", nullptr, false},
    {u"(a)(n)\\2\\1", true, true, false, "(a)(n)\\2\\1", "(a)(n)\\2\\1", nullptr, false},
    {u"[!^p]{5}^p", true, true, false, nullptr, "[^\\n]{5}\\n", nullptr, false},
};

// Prose of a few thousand words from a fixed generator: sentences of vocabulary words with
// capitals, numbers, punctuation, tabs, doubled spaces and empty lines.
std::vector<std::string> GeneratedDiffLines() {
  // The vocabulary feeds the table: "cat", "cot" and "cut" for c[aeiou]t, "bag", "big" and "bog"
  // for b?g, "banana" and "anand" for (an)\1, "NASA" and "HTTP" for [A-Z]{2,}. Removing a word can
  // leave a case with fewer matches or none, and it would still pass when both sides find nothing.
  static const char* kWords[] = {"the",  "quick", "brown", "fox",  "jumps", "over",   "lazy",  "dog",   "cat",   "cot",
                                 "cut",  "bag",   "big",   "bog",  "ant",   "anand",  "banana", "need",  "seen",  "tree",
                                 "book", "moon",  "ring",  "sing", "singing", "bring", "kings", "ale",  "ere",   "roof",
                                 "all",  "ball",  "shell", "NASA", "HTTP",  "Paris",  "Rome",  "Oslo", "and",   "dandy"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  uint32_t seed = 12345;
  // Gives a number from 0 to n - 1; n must not be 0. The unsigned product wraps at 32 bits by
  // design, and the upper half is used because the low bits of such a generator repeat after short
  // periods. The first call turns the seed 12345 into 3554416254, whose upper half is 54236;
  // next(9) then gives 2, so the first line is not empty.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::vector<std::string> lines;
  for (int line = 0; line < 400; ++line) {
    // About one line in nine is empty, which puts two newlines in a row into the text for "^p^p".
    if (next(9) == 0) {
      lines.emplace_back();
      continue;
    }
    std::string text;
    const uint32_t words = 3 + next(10);
    for (uint32_t w = 0; w < words; ++w) {
      // The second draw is made only when the first did not choose a doubled space. The doubled
      // spaces and tabs give "^w" runs longer than one character and "^t" something to find.
      if (w > 0) text += next(12) == 0 ? "  " : (next(20) == 0 ? "\t" : " ");
      // Of fourteen values, one gives a whole number up to 19999, one a number with a point, and
      // the rest a word. Five-digit numbers test the upper bound of [0-9]{2,4}, which has to stop
      // after four digits.
      switch (next(14)) {
        case 0: text += std::to_string(next(20000)); break;
        case 1: text += std::to_string(next(100)) + "." + std::to_string(next(100)); break;
        default: {
          std::string word = kWords[next(kWordCount)];
          // Small and capital ASCII letters lie 32 apart ('a' is 97, 'A' is 65). The test leaves
          // words such as "NASA", which already start with a capital, as they are.
          if (w == 0 && word[0] >= 'a') word[0] = static_cast<char>(word[0] - 32);
          text += word;
        }
      }
      const uint32_t p = next(16);
      if (p == 0) text += ",";
      if (p == 1) text += ";";
      if (p == 2) text += ":";
    }
    text += ".";
    lines.push_back(text);
  }
  return lines;
}

// std::getline drops the newlines; both sides of the comparison add one back after each line.
std::vector<std::string> DiffFixtureLines(const std::string& path) {
  std::istringstream in(test::ReadFixture(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// In UTF-8 all bytes of a character outside ASCII are 0x80 or above, so testing bytes is enough.
// The cast matters where char is signed, since such bytes would be negative there.
bool IsAsciiText(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    for (const char c : line)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

using TDiffSpans = std::vector<std::pair<int64_t, int64_t>>;

// The engine's matches as UTF-16 offsets of the text with one newline after every line.
TDiffSpans EngineDiffMatches(const std::vector<std::string>& lines, const TDiffCase& c) {
  std::vector<std::u16string> paragraphs;
  std::vector<int64_t> lineStart;
  int64_t at = 0;
  for (const std::string& line : lines) {
    paragraphs.push_back(platform::Utf8ToUtf16(line));
    lineStart.push_back(at);
    // The extra 1 stands for the newline after the paragraph. The lines "ab", "" and "c" start at
    // 0, 3 and 4.
    at += static_cast<int64_t>(paragraphs.back().size()) + 1;
  }
  auto doc = test::MakeTextDoc(paragraphs);
  TToken root;
  String error;
  TPatternSettings settings;
  // Wildcards and whole words shape the compiled pattern, while exactness goes to the matcher
  // through the search context.
  settings.Wildcards = c.Wildcards;
  settings.WholeWords = c.WholeWords;
  EXPECT_TRUE(CompileFindPattern(root, c.Find, settings, error)) << platform::Utf16ToUtf8(error);
  TSearchContext context;
  context.Doc = doc.get();
  context.Exact = c.Exact;
  TCompoundFragment whole;
  const int32_t last = doc->ParagraphCount() - 1;
  // One range over all paragraphs, so that a match may begin in one paragraph and end in another.
  whole.SetSingleRange(0, 0, last, doc->Paragraph(last).Length);
  TPatternMatcher matcher(root, context);
  TSearchRequest request;
  request.Fragment = &whole;
  TDiffSpans spans;
  // Each search starts where the one before said to resume, and the first that finds nothing ends
  // the loop.
  while (true) {
    const TFindResult result = SearchFrom(matcher, request);
    if (!result.Found) break;
    const TDocRange& r = result.FoundPart;
    // A position in a paragraph becomes an offset in the whole text. With the lines "ab" and "cd",
    // which start at 0 and 3, paragraph 1 at offset 1 becomes 4.
    spans.emplace_back(lineStart[static_cast<std::size_t>(r.Start.Par)] + r.Start.Offset,
                       lineStart[static_cast<std::size_t>(r.End.Par)] + r.End.Offset);
    request.Start = result.Resume;
  }
  return spans;
}

// grep's matches (-z -o -b) as UTF-16 offsets of the same text.
TDiffSpans GrepDiffMatches(const std::vector<std::string>& lines, const std::string& mode, const char* pattern, bool ignoreCase) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const std::string file = test::MakeScratchFolder() + "/text.txt";
  // Binary mode keeps "\n" a single byte, on which the byte offsets rely. The temporary stream is
  // closed at the end of this statement, so the file is complete before grep opens it.
  std::ofstream(file, std::ios::binary) << text;
  // UTF-16 offset of every byte offset that starts a character.
  std::vector<int64_t> units(text.size() + 1, 0);
  int64_t u = 0;
  for (std::size_t b = 0; b < text.size(); ++b) {
    units[b] = u;
    const auto byte = static_cast<unsigned char>(text[b]);
    // Continuation bytes (10xxxxxx) add nothing, and a lead byte from 0xF0 up adds two, for a
    // surrogate pair. In "café" the final letter takes bytes 3 and 4 but one unit, so a match over
    // bytes 0 to 5 becomes [0,4).
    if ((byte & 0xC0) != 0x80) u += byte >= 0xF0 ? 2 : 1;
  }
  // The extra element serves a match that ends at the very end of the text.
  units[text.size()] = u;
  // The program run is env, which sets the locale so that grep reads the file as UTF-8 characters.
  // With -o, -b gives the byte offset of the match itself, and -e keeps the pattern from being
  // taken for an option.
  std::vector<String> args = {u"LC_ALL=C.UTF-8", u"grep", u"-z", u"-o", u"-b", platform::Utf8ToUtf16(mode)};
  if (ignoreCase) args.push_back(u"-i");
  args.insert(args.end(), {u"-e", platform::Utf8ToUtf16(pattern), platform::Utf8ToUtf16(file)});
  const platform::TProgramRun run = platform::RunProgram(u"env", args, 20000);
  // grep exits with 0 when it found something, 1 when it found nothing and 2 on an error, so 1 is
  // a valid, empty result.
  EXPECT_TRUE(run.Started && !run.TimedOut && run.ExitCode <= 1) << run.Output;
  TDiffSpans spans;
  std::size_t pos = 0;
  while (pos < run.Output.size()) {
    // With -z the output records end in a zero byte, so a newline inside a match does not split
    // it.
    const std::size_t end = run.Output.find('\0', pos);
    const std::string record = run.Output.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? run.Output.size() : end + 1;
    // The first colon ends the offset; later ones may belong to the match, as with [.,;:]. The
    // record "12:the" has its colon at 2 and a size of 6, so the match is 3 bytes long and covers
    // bytes 12 to 15.
    const std::size_t colon = record.find(':');
    if (colon == std::string::npos) continue;
    const auto start = static_cast<std::size_t>(std::stoll(record.substr(0, colon)));
    const std::size_t length = record.size() - colon - 1;
    if (start + length > text.size()) continue;
    spans.emplace_back(units[start], units[start + length]);
  }
  return spans;
}

// Writes spans as half-open ranges, the end excluded. The count is of all spans, the positions are
// of the first twelve, which keeps a failure message readable.
std::string DescribeSpans(const TDiffSpans& spans) {
  std::string out = std::to_string(spans.size()) + " matches:";
  for (std::size_t i = 0; i < spans.size() && i < 12; ++i)
    out += " [" + std::to_string(spans[i].first) + "," + std::to_string(spans[i].second) + ")";
  return out;
}

void CompareDiffWithGrep(const std::string& textName, const std::vector<std::string>& lines) {
  const bool ascii = IsAsciiText(lines);
  for (const TDiffCase& c : kCases) {
    if (c.AsciiOnly && !ascii) continue;
    SCOPED_TRACE(textName + ": " + platform::Utf16ToUtf8(c.Find));
    const TDiffSpans ours = EngineDiffMatches(lines, c);
    // The engine has run once for this case; its spans are held against each form in turn, so a
    // failure in one form alone points to that expression or grep mode.
    if (c.Fixed) {
      EXPECT_EQ(DescribeSpans(ours), DescribeSpans(GrepDiffMatches(lines, "-F", c.Fixed, !c.Exact))) << "grep -F " << c.Fixed;
    }
    if (c.Ere) {
      EXPECT_EQ(DescribeSpans(ours), DescribeSpans(GrepDiffMatches(lines, "-E", c.Ere, !c.Exact))) << "grep -E " << c.Ere;
    }
    if (c.Pcre) {
      EXPECT_EQ(DescribeSpans(ours), DescribeSpans(GrepDiffMatches(lines, "-P", c.Pcre, !c.Exact))) << "grep -P " << c.Pcre;
    }
  }
}

// The engine's globals are set up before each test, ahead of any document or pattern being made.
class FindDifferentialTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineGlobals(0x0409); }
};

TEST_F(FindDifferentialTest, GeneratedTextMatchesAsGrepFinds) { CompareDiffWithGrep("generated", GeneratedDiffLines()); }

// Each fixture goes through the whole table by itself, so a single accented letter drops the
// ASCII-only cases for that fixture and not for the other.
TEST_F(FindDifferentialTest, PlainTextFixturesMatchAsGrepFinds) {
  CompareDiffWithGrep("prose", DiffFixtureLines("data/txt/prose.txt"));
  CompareDiffWithGrep("accents", DiffFixtureLines("data/txt/accents.txt"));
}

}  // namespace
}  // namespace qlx
