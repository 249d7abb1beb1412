#include "engine/operations/statistics/ParWordList.h"

#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

class ParWordListTest : public test::TEditingEngineTest {
 protected:
  static std::unique_ptr<TDoc> DocOf(const std::string& text) {
    return LoadEditable("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\lang1033 " + text + "\\par}");
  }
  // "text@start-end" per entry, phrases marked with '+', numbers with '#'.
  static std::vector<std::string> Entries(TDoc& doc, int32_t par) {
    std::vector<std::string> out;
    for (const TWordListEntry& e : BuildWordList(doc, par).Entries)
      out.push_back(std::string(e.Phrase ? "+" : "") + (e.NumberOrAbbreviation ? "#" : "") + platform::Utf16ToUtf8(e.Text) + "@" +
                    std::to_string(e.Start) + "-" + std::to_string(e.End));
    return out;
  }
};

TEST_F(ParWordListTest, WordsAndPhrasesOfASentence) {
  struct TCase {
    const char* Rtf;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      // Digits around "," and "." keep a number whole.
      {"Pay 1,000.5 now", {"Pay@0-3", "+Pay 1,000.5@0-11", "+Pay 1,000.5 now@0-15", "1,000.5@4-11", "+1,000.5 now@4-15", "now@12-15"}},
      // A whole number carries the number flag.
      {"Room 12", {"Room@0-4", "+Room 12@0-7", "#12@5-7"}},
      // A hyphenated pair: no phrase ends inside it or starts at its second half.
      {"well-known fact", {"well@0-4", "+well-known@0-10", "+well-known fact@0-15", "known@5-10", "fact@11-15"}},
      // Brackets and quotation marks break phrases.
      {"big (red) dog", {"big@0-3", "red@5-8", "dog@10-13"}},
      // A trailing apostrophe goes; "#" is dropped from the separators.
      {"dogs' #cats", {"dogs@0-4", "+dogs cats@0-11", "cats@7-11"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rtf);
    auto doc = DocOf(c.Rtf);
    std::vector<std::string> got = Entries(*doc, 0);
    EXPECT_EQ(got, c.Expected);
  }
}

TEST_F(ParWordListTest, SentencesAreNumberedAndPhrasesStayInside) {
  auto doc = DocOf("One two. Three four.");
  const TParWordList& list = BuildWordList(*doc, 0);
  std::vector<std::pair<int32_t, std::string>> got;
  for (const TWordListEntry& e : list.Entries) got.emplace_back(e.Sentence, platform::Utf16ToUtf8(e.Text));
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {0, "One"}, {0, "One two"}, {0, "two"}, {1, "Three"}, {1, "Three four"}, {1, "four"}};
  EXPECT_EQ(got, expected);
}

TEST_F(ParWordListTest, AnEditMakesTheListStaleAndTheIndexFollowsTheParagraph) {
  auto doc = DocOf("alpha beta");
  ASSERT_EQ(Entries(*doc, 0).size(), 3u);
  EXPECT_TRUE(doc->Paragraph(0).Flags & ParFlag::WordListCurrent);
  MakePos(0, 5, doc->Caret);
  doc->Selection().Clear();
  TTypeTextArgs args;
  args.Text = u" gamma";
  ASSERT_TRUE(PerformOperation(*doc, OpCode::TypeText, args));
  doc->Paragraph(0).NormalizeTags();
  EXPECT_FALSE(doc->Paragraph(0).Flags & ParFlag::WordListCurrent);
  const std::vector<std::string> expected = {"alpha@0-5", "+alpha gamma@0-11", "+alpha gamma beta@0-16", "gamma@6-11",
                                             "+gamma beta@6-16", "beta@12-16"};
  EXPECT_EQ(Entries(*doc, 0), expected);
}

// A layout done for a while on other text puts the paragraph back as it was: the list built
// for that other text must not pass for the restored one's.
TEST_F(ParWordListTest, RestoringALayoutStateMakesTheListStale) {
  auto doc = DocOf("alpha beta");
  ASSERT_EQ(Entries(*doc, 0).front(), "alpha@0-5");
  TPar& par = doc->Paragraph(0);
  TParLayoutState saved = par.SaveLayoutState();
  par.Text.Clear();
  par.AppendText(u"gamma");
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
  ASSERT_EQ(Entries(*doc, 0).front(), "gamma@0-5");
  par.RestoreLayoutState(std::move(saved));
  EXPECT_EQ(Entries(*doc, 0).front(), "alpha@0-5");
}

TEST_F(ParWordListTest, AnEmptyParagraphHasNoEntries) {
  auto doc = DocOf("");
  EXPECT_TRUE(BuildWordList(*doc, 0).Entries.empty());
}

TEST(ParSpellingStateTest, CheckedSpansMarksAndGenerations) {
  TPar par(nullptr);
  par.AddCheckedSpan(0, 10);
  par.AddCheckedSpan(20, 30);
  EXPECT_EQ(par.Spelling.CheckedFrom(), 0);
  EXPECT_EQ(par.Spelling.CheckedTo(), 10);
  par.AddCheckedSpan(5, 25);
  EXPECT_EQ(par.Spelling.CheckedTo(), 25);
  EXPECT_TRUE(par.IsSpellingChecked(2, 8));

  par.AddSpellingMark(3, 6, kMisspeltMarkKind);
  par.AddSpellingMark(3, 6, kNoCheckerMarkKind);  // same place: not added again
  par.AddSpellingMark(8, 9, kNoCheckerMarkKind);
  EXPECT_EQ(par.Spelling.Marks().size(), 2u);
  EXPECT_EQ(par.Spelling.MarkCountWord(), 2u | kHasNoCheckerWord | kHasMisspelling);
  // Any change of the text makes the state stale at once.
  par.AppendText(u"x");
  EXPECT_FALSE(par.SpellingIsCurrent());
  par.AddCheckedSpan(0, 10);
  par.AddCheckedSpan(5, 25);
  EXPECT_TRUE(par.IsSpellingChecked(2, 8));

  RaiseSpellingGeneration();
  EXPECT_FALSE(par.IsSpellingChecked(2, 8));
  par.ResetSpellingIfStale();
  EXPECT_TRUE(par.Spelling.Marks().empty());
  EXPECT_EQ(par.Spelling.MarkCountWord(), 0u);
  par.AddCheckedSpan(4, 4);  // empty: nothing checked
  EXPECT_FALSE(par.IsSpellingChecked(4, 4) && par.Spelling.CheckedTo() != 0);
  EXPECT_EQ(par.Spelling.CheckedTo(), 0);
}

}  // namespace
}  // namespace qlx
