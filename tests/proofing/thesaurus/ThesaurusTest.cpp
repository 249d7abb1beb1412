// The thesaurus: the shipped data gives the meanings and synonyms the thesaurus library gives
// for the same entries; damaged files keep what came before the damage; the suggestions and
// the definitions text the dialog shows.
#include "proofing/thesaurus/ThesaurusLookup.h"

#include "foundation/controls/HyperBox.h"
#include "platform/Unicode.h"
#include "proofing/spelling/Spellchecker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <mythes.hxx>

namespace qlx {
namespace {

// Lets words be compared with the library's byte strings and printed readably when a check fails.
std::string Utf8(StringView text) { return platform::Utf16ToUtf8(text); }

TEST(Thesaurus, GivesTheLibrarysMeaningsAndSynonymsForAThousandEntries) {
  struct Case {
    const char16_t* Shipped;
    const char* Index;
    const char* Data;
  };
  const Case cases[] = {
      {u"English (American).thes", "/usr/share/mythes/th_en_US_v2.idx", "/usr/share/mythes/th_en_US_v2.dat"},
      {u"French (France).thes", "/usr/share/mythes/thes_fr.idx", "/usr/share/mythes/thes_fr.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Shipped));
    TThesData ours(ProgramLexiconFolder() + c.Shipped);
    ASSERT_TRUE(ours.Valid());
    ASSERT_GT(ours.Count(), 10000u);
    MyThes library(c.Index, c.Data);
    // Spreads the samples over the whole file. The count check above keeps the step at 10 or more;
    // with 12345 entries it is 12, and the thousandth sample is entry 11988, still in range.
    const std::size_t step = ours.Count() / 1000;
    int compared = 0;
    std::string differences;
    for (std::size_t i = 0; i < ours.Count() && compared < 1000; i += step, ++compared) {
      const std::string word = Utf8(ours.Word(i));
      mentry* meanings = nullptr;
      const int count = library.Lookup(word.c_str(), static_cast<int>(word.size()), &meanings);
      const std::vector<TThesMeaning> mine = ours.Meanings(i);
      // The counts are compared first because the loops below index both lists by the same number.
      // Once same turns false, both loops stop, so no element past a mismatch is read.
      bool same = count == static_cast<int>(mine.size());
      for (int m = 0; same && m < count; ++m) {
        // The library joins the part of speech and the first synonym into its definition.
        same = std::string(meanings[m].defn).rfind(Utf8(mine[m].PartOfSpeech), 0) == 0 &&
               meanings[m].count == static_cast<int>(mine[m].Synonyms.size());
        // Synonyms must agree in order as well as in spelling, since they are compared index by
        // index.
        for (int s = 0; same && s < meanings[m].count; ++s) same = Utf8(mine[m].Synonyms[s]) == meanings[m].psyns[s];
      }
      // The library allocated the meanings, so it must free them, with the count it returned. This
      // comes after the last use of meanings and before the next lookup overwrites the pointer.
      library.CleanUpAfterLookup(&meanings, count);
      // The cap keeps the failure message short without hiding a failure: the first mismatch is
      // always added, and one entry is enough to make the string differ from the empty one.
      if (!same && differences.size() < 300) differences += word + "; ";
    }
    // Without this, a loop that ended early would leave the differences empty and look like full
    // agreement.
    EXPECT_EQ(compared, 1000);
    EXPECT_EQ(differences, "");
  }
}

TEST(Thesaurus, ADamagedFileKeepsTheEntriesBeforeTheDamage) {
  struct Case {
    const char* Name;
    std::string Bytes;
    bool Valid;
    std::vector<std::string> Words;
  };
  // The mark is a string of its own because a hex escape takes in every hex digit that follows:
  // written in one literal with "big", the b would become part of the last escape.
  const std::string bom = "\xEF\xBB\xBF";
  // The number after the bar says how many meaning lines follow. An entry that breaks off is
  // dropped whole: small|3 with a single meaning line leaves just "big", and the file counts as
  // not valid.
  const Case cases[] = {
      {"entries, an empty line between them, CR LF", bom + "big|1\r\n(adj)|large\r\n\r\nsmall|2\n(adj)|little\n(adj)|minor\n",
       true, {"big", "small"}},
      {"no byte-order mark", "big|1\n(adj)|large\n", false, {}},
      {"a head line without a bar", bom + "big|1\n(adj)|large\nsmall\n(adj)|little\n", false, {"big"}},
      {"a count that is not a positive number", bom + "big|1\n(adj)|large\nsmall|0\n", false, {"big"}},
      {"an entry cut short", bom + "big|1\n(adj)|large\nsmall|3\n(adj)|little\n", false, {"big"}},
      {"an empty word", bom + "|1\n(adj)|large\n", false, {}},
      {"a huge count", bom + "big|99999999999999\n(adj)|large\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TThesData data(u"test.thes", c.Bytes);
    EXPECT_EQ(data.Valid(), c.Valid);
    // The words are read even when Valid is false, since the entries before the damage must still
    // be reachable.
    std::vector<std::string> words;
    for (std::size_t i = 0; i < data.Count(); ++i) words.push_back(Utf8(data.Word(i)));
    EXPECT_EQ(words, c.Words);
  }
}

TEST(Thesaurus, SuggestionsAndDefinitions) {
  const std::string bom = "\xEF\xBB\xBF";
  // "harp" is the counterexample: dropping two letters from "happi" gives "hap", which "harp" does
  // not begin with, so it must not be suggested. "Happy" stands before "happen" here but after it
  // in the expected list, so suggestions do not follow file order.
  const TThesData data(u"test.thes", bom +
                                         "Happy|2\n(adj)|glad (similar term)|felicitous|blissful\n(adj)|lucky\n"
                                         "glad|1\n(adj)|happy\nhappen|1\n(verb)|occur\nhap|1\n(noun)|luck\n"
                                         "harp|1\n(noun)|instrument\n");
  // Keeps the order of the indices, so the comparisons below check the ranking too.
  auto words = [&](const std::vector<std::size_t>& at) {
    std::vector<std::string> out;
    for (std::size_t i : at) out.push_back(Utf8(data.Word(i)));
    return out;
  };
  // Not an entry: its own prefix first, then the prefixes with one and two letters dropped.
  EXPECT_EQ(words(ThesaurusSuggestions(data, u"happi")), (std::vector<std::string>{"happen", "Happy", "hap"}));
  // The word itself is never offered, whatever its case.
  EXPECT_EQ(words(ThesaurusSuggestions(data, u"HAPPY")), (std::vector<std::string>{"happen", "hap"}));
  EXPECT_EQ(data.Find(u"happy"), data.Find(u"Happy"));

  EXPECT_EQ(ThesaurusDefinitionsText(data, u"", false), u"Specify text to lookup.");
  EXPECT_EQ(ThesaurusDefinitionsText(data, u"zebra", false), u"No definitions for \"zebra\".");
  const String text = ThesaurusDefinitionsText(data, u"happy", true);
  THyperBox box;
  box.Text = text;
  box.LayoutText(2000);
  std::vector<std::string> links;
  // StartPos and EndPos index the same string that was given to the box, with EndPos exclusive.
  // Each link becomes "id:text", which the checks below split at the first colon.
  for (const THyperBoxHLink& link : box.Links())
    links.push_back(std::to_string(link.Id) + ":" + Utf8(text.substr(link.StartPos, link.EndPos - link.StartPos)));
  // The back link, then "glad " (an entry); felicitous, blissful and lucky are no entries.
  ASSERT_EQ(links.size(), 2u) << Utf8(text);
  EXPECT_EQ(links[0].substr(0, 2), "0:");
  // An entry's link id is its index plus one, so entry 0 gets id 1 and id 0 is left for the back
  // link.
  EXPECT_EQ(links[1].substr(0, links[1].find(':')), std::to_string(data.Find(u"glad") + 1));
  EXPECT_NE(text.find(u"(similar term), felicitous, blissful"), String::npos);
  EXPECT_NE(text.find(u"(adj) lucky"), String::npos);
}

}  // namespace
}  // namespace qlx
