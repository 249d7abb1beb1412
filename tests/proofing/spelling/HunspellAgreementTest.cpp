// The program's English (United States) checker against the system's hunspell en_US
// dictionary on a committed sample of the system word list and generated misspellings
// (written by quillora_spell_agreement --sample, which gives the figure for the whole list).
#include "platform/SpellEngine.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "tests/proofing/ProofingTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qlx {
namespace {

TEST(HunspellAgreement, SampleOfTheWordListAndItsMisspellings) {
  test::TShippedCheckers checkers;
  TSpellchecker& us = checkers.Checker(1033);
  auto hunspell = platform::TSpellEngine::Create(u"/usr/share/hunspell/en_US.aff", u"/usr/share/hunspell/en_US.dic");
  ASSERT_TRUE(hunspell);
  std::istringstream sample(test::ReadFixture("proofing/data/agreement-sample.txt"));
  std::string line;
  int total = 0, agreed = 0;
  std::string differences;
  while (std::getline(sample, line)) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string word = line.substr(0, tab);
    const bool recorded = line.substr(tab + 1) == "1";
    // The sample holds hunspell's verdicts: the system dictionary still gives them.
    ASSERT_EQ(hunspell->Spell(word), recorded) << word;
    const bool ours = us.CheckWord(us.ToAnsi(platform::Utf8ToUtf16(word)), nullptr, false, nullptr, 1033) ==
                      SpellResult::Correct;
    ++total;
    if (ours == recorded) ++agreed;
    else differences += " " + word;
  }
  ASSERT_GT(total, 250);
  // The differences are deliberate: accented loan words hunspell's list spells without
  // accents, and a final apostrophe or "'d" after a correct word, which this checker takes
  // as a clitic ending.
  EXPECT_GE(agreed * 100, total * 97) << agreed << " of " << total << "; differing:" << differences;
}

}  // namespace
}  // namespace qlx
