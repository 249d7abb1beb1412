// The repetition search's rules on small documents: the distance limit, homophones from the
// shipped groups only while they are asked for, numbers never starting a repetition, and a
// repeated phrase grown over its words but not over a number at its edge.
#include "proofing/overused/OverusedWordsSearch.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/text/TextBoundaries.h"
#include "platform/Unicode.h"
#include "proofing/overused/OverusedWordsData.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/proofing/ProofingTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

class OverusedWordsSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    ResetOverusedWordsData();
  }
  void TearDown() override { ResetOverusedWordsData(); }
  // The same-word test asks the language's checker for base forms.
  test::TShippedCheckers Checkers;
};

// "w1 w2 ..." : n distinct filler words.
std::u16string Fillers(int n) {
  std::u16string text;
  for (int i = 0; i < n; ++i) {
    // Letters only, so no filler is a number and none repeats another.
    std::u16string word = u"q";
    for (int k = i; k >= 0; k = k / 26 - 1) word += static_cast<char16_t>(u'a' + k % 26);
    text += word + u" ";
  }
  return text;
}

std::string Found(TDoc& doc, uint8_t flags, int32_t distance = 15) {
  TRepetitionSearch search;
  search.Flags = flags;
  search.MinDistance = distance;
  const std::optional<TRepetition> found = FindRepetition(doc, search);
  if (!found) return "none";
  return platform::Utf16ToUtf8(GetRangeText(doc, found->First, 0)) + "|" +
         platform::Utf16ToUtf8(GetRangeText(doc, found->Second, 0));
}

TEST_F(OverusedWordsSearchTest, RepetitionRules) {
  struct TCase {
    const char* Name;
    std::u16string Text;
    uint8_t Flags;
    std::string Expected;
  };
  const TCase cases[] = {
      {"15 words later is reported", u"apple " + Fillers(14) + u"apple.", 0, "apple|apple"},
      {"16 words later is not", u"apple " + Fillers(15) + u"apple.", 0, "none"},
      {"a homophone while asked for", u"Their car is there.", OverusedFlag::Homophones, "Their|there"},
      {"no homophone otherwise", u"Their car is there.", 0, "none"},
      {"an inflected form while asked for", u"They walked and walk.", OverusedFlag::InflectedForms, "walked|walk"},
      {"numbers start nothing", u"Room 12 or 12 then.", 0, "none"},
      {"the default pairs to ignore", u"The dog saw the cat.", 0, "none"},
      {"a phrase grows, not over a number", u"Buy 3 red apples, then 3 red apples.", 0, "red apples|red apples"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = test::MakeTextDoc({c.Text});
    EXPECT_EQ(Found(*doc, c.Flags), c.Expected);
  }
}

TEST_F(OverusedWordsSearchTest, OverlongSentencesCountTheirWords) {
  auto doc = test::MakeTextDoc({u"Short one. " + Fillers(7) + u"end. Tiny."});
  const std::optional<TOverlongSentence> found = FindOverlongSentence(*doc, TDocPos{0, 0}, true, false, 8);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->Words, 8);
  EXPECT_EQ(found->Range.Start.Offset, 11);
  EXPECT_FALSE(FindOverlongSentence(*doc, TDocPos{0, 0}, true, false, 9).has_value());
  EXPECT_FALSE(FindOverlongSentence(*doc, found->Range.Start, false, true, 8).has_value()) << "none before it";
}

}  // namespace
}  // namespace qlx
