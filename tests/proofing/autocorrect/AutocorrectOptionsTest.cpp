/*
 * Checks the built-in AutoCorrect lists, the rules for ordinal suffixes and the way a language's
 * options are stored. Most storage tests make a round trip: options are changed, saved to settings
 * text, read back as settings of the current version and compared with the changed ones. What is
 * saved is the difference from the built-in values, so the tests look for the entries that must be
 * missing as well as for those that must be there.
 */
#include "proofing/autocorrect/AutocorrectOptions.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/SettingsVersion.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectLists.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qlx {
namespace {

class AutocorrectOptionsTest : public testing::Test {
 protected:
  // Stored() changes the settings version for the whole process, so it is put back after each
  // test.
  void TearDown() override { SetSettingsVersion(0); }
};

std::string SavedText(TAutocorrectLangOptions& options) {
  TIniFile ini(u"", true, TIniFile::Mode::Write);
  options.Save(ini);
  return ini.Text();
}

// Settings written by this version.
std::unique_ptr<TIniFile> Stored(const std::string& text) {
  // The version is set before the text is read and stays set, so options built from the result are
  // read under it too.
  SetSettingsVersion(kProgramSettingsVersion);
  return TIniFile::FromBytes(text, true);
}

TEST_F(AutocorrectOptionsTest, BuiltInListsAreShippedForTheFourLanguages) {
  // These are primary language numbers, the low ten bits of a full identifier: 0x409 & 0x3FF is 9
  // for English, and 0x40C gives 12 for French.
  for (int32_t language : {7, 9, 10, 12}) {
    SCOPED_TRACE(language);
    EXPECT_GT(LoadBuiltInList(TBuiltInList::Replacements, language).size(), 100u);
    EXPECT_FALSE(LoadBuiltInList(TBuiltInList::Abbreviations, language).empty());
  }
  EXPECT_EQ(LoadBuiltInList(TBuiltInList::Ordinals, 9).size(), 13u);
  // A language without a list of its own takes the symbols every language has.
  const std::vector<String> shared = LoadBuiltInList(TBuiltInList::Replacements, 16);
  EXPECT_EQ(shared.size(), 8u);
  // A list entry is the key, a tab and the replacement in one string.
  EXPECT_NE(std::find(shared.begin(), shared.end(), u"(c)\t\u00A9"), shared.end());
}

TEST_F(AutocorrectOptionsTest, UserChangesAreStoredAsDifferencesAndSurviveNewBuiltInPairs) {
  TSettingsStorage none;
  TAutocorrectLangOptions options(9, none);
  // A missing key gives a negative index, which the cast to size_t below would turn into a huge
  // one, so the test stops here first.
  ASSERT_GE(options.FindExactKey(u"teh"), 0);
  options.DeletePair(static_cast<std::size_t>(options.FindExactKey(u"teh")));
  options.SetPair(u"qlx", u"Quillora");
  const std::string saved = SavedText(options);
  EXPECT_NE(saved.find("RplcTxt=qlx\tQuillora"), std::string::npos) << saved;
  // A removed built-in pair is written with its old value under a key of its own, apart from the
  // added pairs.
  EXPECT_NE(saved.find("RplcTxt_Rmv=teh\tthe"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Flags="), std::string::npos);  // defaults are not written

  // Read back: the removal stays removed, the addition stays, every other built-in pair is there.
  auto stored = Stored(saved);
  TAutocorrectLangOptions again(9, *stored);
  EXPECT_LT(again.FindExactKey(u"teh"), 0);
  ASSERT_GE(again.FindExactKey(u"qlx"), 0);
  EXPECT_EQ(again.GetPair(static_cast<std::size_t>(again.FindExactKey(u"qlx"))).Value, u"Quillora");
  // One pair was removed and one added, so equal sizes show that no other built-in pair was lost
  // or doubled.
  EXPECT_EQ(again.RplcTxt.size(), options.RplcTxt.size());
  EXPECT_GE(again.FindExactKey(u"tehy"), 0);
}

TEST_F(AutocorrectOptionsTest, CharacterSetsStoreEachChangedCharacterOnce) {
  TSettingsStorage none;
  TAutocorrectLangOptions options(9, none);
  ASSERT_TRUE(options.NoSpaceBeforeHas(u'!'));
  ASSERT_FALSE(options.NoSpaceBeforeHas(u'&'));
  options.NoSpaceBefore.erase(std::find(options.NoSpaceBefore.begin(), options.NoSpaceBefore.end(), u'!'));
  // The set is kept sorted, so the new character goes in at its lower bound; the final comparison
  // of the whole sets depends on the order too.
  options.NoSpaceBefore.insert(std::lower_bound(options.NoSpaceBefore.begin(), options.NoSpaceBefore.end(), u'&'), u'&');
  const std::string saved = SavedText(options);
  // One string holds both kinds of change: "!" was in the built-in set and is now out, "&" was not
  // and is now in. A listed character is thus the opposite of its default.
  EXPECT_NE(saved.find("SR=!&"), std::string::npos) << saved;
  auto stored = Stored(saved);
  TAutocorrectLangOptions again(9, *stored);
  EXPECT_FALSE(again.NoSpaceBeforeHas(u'!'));
  EXPECT_TRUE(again.NoSpaceBeforeHas(u'&'));
  EXPECT_EQ(again.NoSpaceBefore, options.NoSpaceBefore);
}

TEST_F(AutocorrectOptionsTest, OrdinalSuffixes) {
  TSettingsStorage none;
  TAutocorrectLangOptions english(9, none), french(12, none);
  struct TCase {
    TAutocorrectLangOptions* Options;
    const char16_t* Word;
    int32_t SuffixLength;
  };
  // Length 0 means no ordinal. English needs the suffix that fits the number, so "3rd" gives 2 and
  // "3th" gives 0; Roman numerals count as well, as in "XXth". Case matters in French: "2e" gives
  // 1, "2E" gives 0.
  const TCase cases[] = {
      {&english, u"21st", 2}, {&english, u"11th", 2}, {&english, u"11st", 0}, {&english, u"3rd", 2},
      {&english, u"3th", 0},  {&english, u"XXth", 2}, {&french, u"XXe", 1},   {&french, u"le", 0},
      {&french, u"XXXIe", 0}, {&french, u"1er", 2},   {&french, u"2e", 1},    {&french, u"2E", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Narrow(c.Word));
    EXPECT_EQ(c.Options->FindOrdinalSuffix(c.Word).Length, c.SuffixLength);
  }
}

TEST_F(AutocorrectOptionsTest, UnloadedLanguagesKeepTheirStoredSections) {
  auto stored = Stored("[Autocorrect\\7]\nQuotes=0\nRplcTxt=xx\tyy\n[Autocorrect\\9]\nTwoSentSpcs=0\n");
  TAutocorrectManager manager;
  // Only English is asked for, so the section of language 7 can reach the output only from the
  // stored settings handed to SaveAll.
  TAutocorrectLangOptions& english = manager.GetLangOptions(0x409);
  english.TwoSentSpcs = true;
  TIniFile out(u"", true, TIniFile::Mode::Write);
  manager.SaveAll(out, *stored);
  EXPECT_NE(out.Text().find("[Autocorrect\\7]"), std::string::npos);
  EXPECT_NE(out.Text().find("RplcTxt=xx\tyy"), std::string::npos);
  // The option is back at its default, so neither the new value nor the stored 0 may be written.
  EXPECT_EQ(out.Text().find("TwoSentSpcs"), std::string::npos) << out.Text();
}

}  // namespace
}  // namespace qlx
