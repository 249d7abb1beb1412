#include "proofing/spelling/LexiconCollation.h"

#include "platform/Unicode.h"
#include "platform/WordCollation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// The byte-wise shortcut must give the collator's own answer: for words and for the phrases of
// several words that context checks look up, with blanks met before, at and after the first
// difference, and with bytes the shortcut leaves to the collator.
TEST(LexiconCollationTest, TheShortcutAgreesWithTheCollatorOnWordsAndPhrases) {
  const std::vector<std::string> words = {
      "a",          "a ",          "a b",        "a  b",      "a0",       "ab",          "aB",      "A b",
      "a lot",      "alot",        "a lots",     "a-lot",     "a'lot",    "of the",      "of the the",
      "of thee",    "of them",     "of the 1",   "of the a",  "ofthe",    "the the",     "the",     "theater",
      "the quietly", "then",       "the\xE9",   "t\xE9 the", "9 lives",  "9lives",      " the",    "  ",
      "ad hoc",     "ad-hoc",      "adhoc",      "Ad Hoc",    "ad hoc.",  "ad hocs",     "z",       "Z z"};
  for (const uint16_t language : {uint16_t(0x0409), uint16_t(0x040C), uint16_t(0x0407)}) {
    const TLexiconCollation& order = TLexiconCollation::ForLanguage(language);
    const platform::TWordCollator collator(language);
    for (const std::string& a : words) {
      for (const std::string& b : words) {
        SCOPED_TRACE(std::to_string(language) + ": \"" + a + "\" vs \"" + b + "\"");
        const int expected = Sign(collator.Compare(order.Charset().ToWide(a), order.Charset().ToWide(b)));
        EXPECT_EQ(Sign(order.Compare(a, b)), expected);
      }
    }
  }
}

}  // namespace
}  // namespace qlx
