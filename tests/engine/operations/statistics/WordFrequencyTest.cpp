/*
 * Checks the table of repeated words and phrases that is built for a document and kept for reuse.
 * Small RTF bodies are loaded into one fixture-owned document, the table is computed, and its
 * items are flattened into a map from UTF-8 text to occurrence count. The kept table is tied to
 * the live document, so it is forgotten before that document is replaced or destroyed.
 */
#include "engine/operations/statistics/WordFrequency.h"

#include "engine/model/paragraphs/Par.h"
#include "engine/operations/text/Typing.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qlx {
namespace {

class WordFrequencyTest : public test::TEditingEngineTest {
 protected:
  void TearDown() override {
    if (Doc) ForgetWordFrequencies(*Doc);
    Doc.reset();
    TEditingEngineTest::TearDown();
  }
  void Load(const std::string& body) {
    if (Doc) ForgetWordFrequencies(*Doc);
    Doc = LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\lang1033 " + body + "}");
  }
  // Item -> number of occurrences.
  static std::map<std::string, size_t> Counts(const TWordFrequencies& table) {
    std::map<std::string, size_t> out;
    for (const TWordFrequency& f : table.Items) out[platform::Utf16ToUtf8(f.Item)] = f.Occurrences.size();
    return out;
  }
  std::unique_ptr<TDoc> Doc;
};

TEST_F(WordFrequencyTest, GroupsWithoutRegardToCaseAndDropsPhrasesThatSayNothing) {
  Load("Big red dog.\\par big red dog of the park.\\par A quiet park.\\par");
  const TWordFrequencies* table = ComputeWordFrequencies(*Doc);
  ASSERT_NE(table, nullptr);
  // Expected items are read with at(), which throws if the item is missing, while dropped phrases
  // are tested with count() so that absence is a plain zero.
  const std::map<std::string, size_t> counts = Counts(*table);
  EXPECT_EQ(counts.at("Big"), 2u);  // "Big" and "big" are one item
  EXPECT_EQ(counts.at("park"), 2u);
  EXPECT_EQ(counts.at("Big red dog"), 2u);
  // Inside every "big red dog": says nothing more.
  EXPECT_EQ(counts.count("Big red"), 0u);
  EXPECT_EQ(counts.count("red dog"), 0u);
  // Seen once.
  EXPECT_EQ(counts.count("dog of"), 0u);
  EXPECT_EQ(counts.count("quiet park"), 0u);
}

TEST_F(WordFrequencyTest, EnglishFillerPhrasesAreLeftOut) {
  struct TCase {
    const char16_t* Phrase;
    bool Excluded;
  };
  const TCase cases[] = {{u"of and the", true}, {u"the end", true}, {u"to be free", false}, {u"to be", true},
                         {u"end of", false},    {u"THE park", true}, {u"saw a", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Phrase));
    EXPECT_EQ(IsExcludedEnglishPhrase(c.Phrase), c.Excluded);
  }
}

TEST_F(WordFrequencyTest, TheTableIsKeptUntilTheHistoryChangesAndACancelLeavesNone) {
  Load("one two one two\\par");
  const TWordFrequencies* first = ComputeWordFrequencies(*Doc);
  ASSERT_NE(first, nullptr);
  int steps = 0;
  TWordFrequencyProgress counting;
  counting.Step = [&](int32_t) { ++steps; };
  // Getting the same pointer back shows reuse, and the step counter staying at 0 shows that no
  // counting ran.
  EXPECT_EQ(ComputeWordFrequencies(*Doc, counting), first);
  EXPECT_EQ(steps, 0);  // reused, not built again

  // Typing "two " at the very start turns "one two one two" into "two one two one two", so the
  // count goes from 2 to 3. The recorded edit is what makes the kept table stale.
  MakePos(0, 0, Doc->Caret);
  Doc->Selection().Clear();
  TTypeTextArgs args;
  args.Text = u"two ";
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::TypeText, args));
  const TWordFrequencies* second = ComputeWordFrequencies(*Doc, counting);
  ASSERT_NE(second, nullptr);
  EXPECT_GT(steps, 0);
  EXPECT_EQ(Counts(*second).at("two"), 3u);

  // A long document polls for the cancel request; cancelling leaves no table behind.
  std::string body;
  // 120 paragraphs give the computation enough text to reach a point where it asks Cancelled.
  for (int i = 0; i < 120; ++i) body += "word " + std::to_string(i) + "\\par ";
  Load(body);
  TWordFrequencyProgress cancel;
  cancel.Cancelled = [] { return true; };
  EXPECT_EQ(ComputeWordFrequencies(*Doc, cancel), nullptr);
  EXPECT_EQ(CachedWordFrequencies(*Doc), nullptr);
}

}  // namespace
}  // namespace qlx
