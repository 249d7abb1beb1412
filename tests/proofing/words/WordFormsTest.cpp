#include "proofing/words/WordForms.h"

#include "proofing/overused/OverusedWordsData.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "tests/proofing/ProofingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace qlx {
namespace {

bool Holds(const std::vector<std::string>& forms, const std::string& form) {
  return std::find(forms.begin(), forms.end(), form) != forms.end();
}

TEST(WordForms, BaseFormsOfEnglishWords) {
  // The rules alone: once another test has loaded the shipped inflection groups, the forms
  // they know are left out of the list, so they are set aside while this test runs.
  TInflectionGroups& builtIn = WordFormsData(1033).BuiltIn;
  const TInflectionGroups shipped = std::exchange(builtIn, TInflectionGroups{});
  struct TCase {
    std::string Word;
    std::vector<std::string> Present, Absent;
  };
  const std::vector<TCase> cases = {
      {"running", {"runn", "runne", "runny"}, {"run"}},
      {"parties", {"part", "parte", "party"}, {}},
      {"wolves", {"wolf", "wolfe"}, {}},
      {"chemistries", {"chemist"}, {}},
      {"unhappiness", {"happiness", "happy"}, {}},
      {"abolition", {"abolish"}, {}},
      {"arachnophobia", {"arachnophobe"}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Word);
    std::vector<std::string> forms;
    GetBaseForms(c.Word, 1033, forms);
    for (const std::string& f : c.Present) EXPECT_TRUE(Holds(forms, f)) << f << " in " << testing::PrintToString(forms);
    for (const std::string& f : c.Absent) EXPECT_FALSE(Holds(forms, f)) << f;
  }
  BaseFormsWithoutPrefixes = true;
  std::vector<std::string> forms;
  GetBaseForms("unhappiness", 1033, forms);
  BaseFormsWithoutPrefixes = false;
  EXPECT_FALSE(Holds(forms, "happiness"));
  builtIn = shipped;
}

TEST(WordForms, SameWordByRulesAndByTheUsersGroups) {
  test::TShippedCheckers checkers;
  // The shipped inflection groups join a stem's forms (a derived word such as "happiness" is
  // another word); words outside them go by the rules.
  GetOverusedWordsData(1033);
  EXPECT_TRUE(AreFormsOfSameWord("houses", "housing", 1033));
  EXPECT_FALSE(AreFormsOfSameWord("happiness", "happy", 1033));
  EXPECT_TRUE(AreFormsOfSameWord("zorblats", "zorblat", 1033));
  EXPECT_FALSE(AreFormsOfSameWord("happy", "table", 1033));
  // Words whose capitalisation classes differ are one word when a group of the user joins them.
  WordFormsData(9).Custom.AddLine({"Bob", "bobbing"});
  EXPECT_TRUE(AreFormsOfSameWord("Bob", "bobbing", 1033));
  ResetOverusedWordsData();
}

TEST(WordForms, CanonicalFormPrefersTheLexiconAndFewerCapitals) {
  test::TShippedCheckers checkers;
  TSpellchecker& us = checkers.Checker(1033);
  EXPECT_EQ(us.GetCanonicalForm("HOUSE"), "house");
  EXPECT_EQ(us.GetCanonicalForm("PARIS"), "Paris");
  EXPECT_EQ(us.GetCanonicalForm("ZORBLAT"), "ZORBLAT");
  EXPECT_EQ(us.GetCanonicalForm("Zorblat"), "Zorblat");
  EXPECT_EQ(us.GetCanonicalForm("ZORBLAT"), "Zorblat");
}

}  // namespace
}  // namespace qlx
