#include "engine/operations/statistics/BackgroundStatistics.h"
#include "engine/operations/statistics/DocumentStatistics.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "foundation/text/WordChars.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qlx {
namespace {

using test::MakeTextDoc;

class DocumentStatisticsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    InitWordCharTables(9);
    test::InstallBoundaryStandIns();
  }
  void TearDown() override { test::ClearBoundaryServices(); }
};

void SetParText(TPar& par, const std::u16string& text) {
  par.Text.Clear();
  par.AppendText(text);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
}

// Every number below was counted by hand from the text.
TEST_F(DocumentStatisticsTest, CountsOfWholeDocuments) {
  struct TCase {
    std::vector<std::u16string> Paragraphs;
    int32_t Words, Sentences, CharsWithoutSpaces, CharsWithSpaces, Paragraphs_, Pictures;
  };
  const std::vector<TCase> cases = {
      {{u""}, 0, 0, 0, 0, 1, 0},
      {{u"One two. Three four five."}, 5, 2, 21, 25, 1, 0},
      {{u"Hello world.", u"", u"Second paragraph here."}, 5, 2, 31, 34, 3, 0},
      // A non-breaking space is a character but not one without spaces; a tab is neither.
      {{u"a\u000Bb\tc"}, 3, 1, 3, 4, 1, 0},
      // A list number and its full stop start the paragraph's only sentence.
      {{u"1. Introduction to things"}, 4, 1, 22, 25, 1, 0},
      // An inline object is a picture, not a character.
      {{u"Look here \u000A"}, 2, 1, 8, 10, 1, 1},
      // A sentence of figures and signs alone has no letter and is not a sentence.
      {{u"12 + 30 = 42"}, 3, 0, 8, 12, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Paragraphs[0].begin(), c.Paragraphs[0].end()));
    auto doc = MakeTextDoc(c.Paragraphs);
    const TDocStatistics full = ComputeStatistics(*doc, {WholeTextRange(*doc)}, TStatisticsMode::Full);
    EXPECT_EQ(full.Words, c.Words);
    EXPECT_EQ(full.Sentences, c.Sentences);
    EXPECT_EQ(full.CharsWithoutSpaces, c.CharsWithoutSpaces);
    EXPECT_EQ(full.CharsWithSpaces, c.CharsWithSpaces);
    EXPECT_EQ(full.Paragraphs, c.Paragraphs_);
    EXPECT_EQ(full.Pictures, c.Pictures);
    // The quick modes agree on words and characters and leave the rest alone.
    for (TStatisticsMode mode : {TStatisticsMode::WordsAndCharacters, TStatisticsMode::Quick}) {
      const TDocStatistics quick = ComputeStatistics(*doc, {WholeTextRange(*doc)}, mode);
      EXPECT_EQ(quick.Words, c.Words);
      EXPECT_EQ(quick.CharsWithoutSpaces, c.CharsWithoutSpaces);
      EXPECT_EQ(quick.CharsWithSpaces, c.CharsWithSpaces);
      EXPECT_EQ(quick.Sentences, 0);
      EXPECT_EQ(quick.Paragraphs, 0);
    }
  }
}

TEST_F(DocumentStatisticsTest, RangesCountOnlyTheirText) {
  auto doc = MakeTextDoc({u"alpha beta gamma", u"delta epsilon"});
  struct TCase {
    const char* Name;
    std::vector<TDocRange> Ranges;
    int32_t Words, CharsWithSpaces;
  };
  const std::vector<TCase> cases = {
      {"inside one word", {{{0, 1}, {0, 3}}}, 1, 2},
      {"a word cut by two ranges counts once", {{{0, 0}, {0, 8}}, {{0, 8}, {0, 10}}}, 2, 10},
      {"across the paragraph mark", {{{0, 11}, {1, 5}}}, 2, 10},
      {"ranges past the end are clipped", {{{1, 6}, {9, 3}}}, 1, 7},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TDocStatistics stats = ComputeStatistics(*doc, c.Ranges, TStatisticsMode::WordsAndCharacters);
    EXPECT_EQ(stats.Words, c.Words);
    EXPECT_EQ(stats.CharsWithSpaces, c.CharsWithSpaces);
  }
}

TEST_F(DocumentStatisticsTest, NotesAreCountedWithTheMainText) {
  auto doc = MakeTextDoc({u"Main text here."});
  test::AppendStoryParagraphs(*doc, TStory::Footnotes, {u"A footnote."});
  test::AppendStoryParagraphs(*doc, TStory::Endnotes, {u"An endnote."});
  test::AppendStoryParagraphs(*doc, TStory::HeadersFooters, {u"Header words are not counted"});
  // References in the main text to a footnote at offset 4 and an endnote at offset 9.
  for (const auto& [offset, kind] : {std::pair{4, kFootnote}, std::pair{9, kEndnote}}) {
    auto container = NewField(TRangeKind::NoteContainer);
    container->NoteKind = kind;
    auto reference = NewField(TRangeKind::NoteReference);
    LinkNoteObjects(*container, *reference);
    reference->Range = {{0, offset}, {0, offset + 1}};
    doc->AddRangeObject(std::move(container));
    doc->AddRangeObject(std::move(reference));
  }
  const TDocStatistics stats = ComputeStatistics(*doc, {WholeTextRange(*doc)}, TStatisticsMode::Full);
  EXPECT_EQ(stats.Words, 7);
  EXPECT_EQ(stats.Sentences, 3);
  EXPECT_EQ(stats.Paragraphs, 3);
  EXPECT_EQ(stats.Footnotes, 1);
  EXPECT_EQ(stats.Endnotes, 1);
  const TDocStatistics firstWords = ComputeStatistics(*doc, {{{0, 0}, {0, 5}}}, TStatisticsMode::Full);
  EXPECT_EQ(firstWords.Footnotes, 1);
  EXPECT_EQ(firstWords.Endnotes, 0);
}

TEST_F(DocumentStatisticsTest, MessageLinesFollowTheCounts) {
  auto doc = MakeTextDoc({u"x"});
  doc->SetModeFlag(DocMode::Untitled, true);
  doc->ViewMode = 1;
  TDocStatistics stats;
  stats.Words = 1234;
  stats.CharsWithSpaces = 5;
  const TStatisticsMessage message = BuildStatisticsMessage(*doc, stats, 2);
  EXPECT_EQ(message.Caption, "Selection Statistics");
  EXPECT_EQ(message.Text.rfind("Selected fragments: 2\rWords: 1 234\rSentences: 0\r", 0), 0u) << message.Text;
  EXPECT_NE(message.Text.find("\rFile size: (unsaved document)\rFormat: Rich Text Format"), std::string::npos);
  doc->ViewMode = 0;
  EXPECT_EQ(BuildStatisticsMessage(*doc, stats, 0).Text.rfind("Pages: 0\rWords:", 0), 0u);
}

TEST_F(DocumentStatisticsTest, MessageEndsWithTheDatesBlockWhenThereAreDates) {
  auto doc = MakeTextDoc({u"x"});
  TDocStatistics stats;
  const std::string bare = BuildStatisticsMessage(*doc, stats, 0).Text;
  EXPECT_EQ(bare.find("Created:"), std::string::npos) << "no dates: no block";
  EXPECT_EQ(BuildStatisticsMessage(*doc, stats, 0).Caption, "Document Statistics");

  doc->CreationTime = 45349.4375;      // 27 February 2024, 10:30
  doc->ModificationTime = 45350.75;    // the next day, 18:00
  doc->Author = u"Ann";
  struct TCase {
    const char* Name;
    bool Untitled;
    double Modified;
    std::vector<std::string> Lines;  // the line starts after the blank line
  } cases[] = {
      {"saved and modified", false, 45350.75, {"Created: ", "Modified: ", "Last saved by: Ann"}},
      {"modified at its creation", false, 45349.4375, {"Created: ", "Last saved by: Ann"}},
      {"never saved", true, 45350.75, {"Created: ", "Modified: "}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    doc->SetModeFlag(DocMode::Untitled, c.Untitled);
    doc->ModificationTime = c.Modified;
    const std::string text = BuildStatisticsMessage(*doc, stats, 0).Text;
    const size_t block = text.find("\r\rCreated: ");
    ASSERT_NE(block, std::string::npos) << text;
    std::vector<std::string> lines;
    for (size_t at = block + 2; at != std::string::npos && at < text.size();) {
      const size_t end = text.find('\r', at);
      lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? end : end + 1;
    }
    ASSERT_EQ(lines.size(), c.Lines.size()) << text;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(c.Lines[i], 0), 0u) << lines[i];
    EXPECT_NE(lines[0].find("2024"), std::string::npos) << lines[0];
  }
}

// A cell that continues a vertical merge holds no text of its own, even when a file put some
// there.
TEST_F(DocumentStatisticsTest, ContinuedMergedCellsAreNotCounted) {
  auto doc = test::MakeTableDoc({{0, {1000, 2000}, {"^A1", "B1"}}, {0, {1000, 2000}, {"~ghost", "B2"}}});
  const TDocStatistics stats = ComputeStatistics(*doc, {WholeTextRange(*doc)}, TStatisticsMode::Full);
  EXPECT_EQ(stats.Words, 5);  // before, A1, B1, B2, after
  EXPECT_EQ(stats.CharsWithSpaces, 6 + 2 + 2 + 2 + 5);
}

// A clock that moves one millisecond each time it is read: a budget of 2 counts two paragraphs.
struct TSteppingClock {
  uint32_t Now = 0;
  uint32_t operator()() { return Now++; }
};

TCountTotals ExpectedTotals(TDoc& doc) {
  const TDocStatistics stats = ComputeStatistics(doc, {WholeTextRange(doc)}, TStatisticsMode::WordsAndCharacters);
  return {stats.CharsWithoutSpaces, stats.CharsWithSpaces, stats.Words};
}

TCountTotals SweepToEnd(TBackgroundStatistics& counter, TDoc& doc, TSteppingClock& clock) {
  for (int guard = 0; guard < 1000 && !counter.Step(doc, std::ref(clock), 2); ++guard) {}
  EXPECT_TRUE(counter.SweepDone(doc));
  return counter.Totals(doc).value_or(TCountTotals{-1, -1, -1});
}

TEST_F(DocumentStatisticsTest, SlicedCountingFollowsEditsMadeBetweenSlices) {
  auto doc = MakeTextDoc({u"one two", u"three", u"four five six", u"seven", u"eight nine", u"ten"});
  TBackgroundStatistics counter;
  TSteppingClock clock;
  // The first slice counts the last two paragraphs and publishes nothing yet.
  EXPECT_FALSE(counter.Step(*doc, std::ref(clock), 2));
  EXPECT_FALSE(counter.Totals(*doc).has_value());
  // Edit a paragraph already counted, one not reached yet, and remove one.
  SetParText(doc->Paragraph(5), u"ten eleven twelve");
  SetParText(doc->Paragraph(0), u"zero");
  doc->RemoveParagraph(2);
  const TCountTotals afterEdits = SweepToEnd(counter, *doc, clock);
  EXPECT_EQ(afterEdits, ExpectedTotals(*doc));
  EXPECT_EQ(afterEdits.Words, 8);  // zero three seven eight nine ten eleven twelve

  // Once done, nothing more is counted until the text changes and the sweep is restarted.
  EXPECT_FALSE(counter.Step(*doc, std::ref(clock), 2));
  auto inserted = doc->CreatePar();
  SetParText(*inserted, u"a new paragraph");
  doc->InsertParagraph(TStory::Main, 1, std::move(inserted));
  counter.Restart(*doc);
  const TCountTotals afterInsert = SweepToEnd(counter, *doc, clock);
  EXPECT_EQ(afterInsert, ExpectedTotals(*doc));
  EXPECT_EQ(afterInsert.Words, 11);
}

// Once a sweep has counted the whole document, a restart after edits counts only the changed
// paragraphs, at once (a sweep of six paragraphs at two a slice would take three steps), and
// the totals still match the text. A paragraph removed and one made in its place may share an
// address. A restart while a sweep is under way sweeps again.
TEST_F(DocumentStatisticsTest, RestartAfterASweepRecountsOnlyTheChangedParagraphs) {
  struct TCase {
    const char* Name;
    void (*Edit)(TDoc& doc);
    int32_t Words;  // counted by hand
  } cases[] = {
      {"one paragraph's text", [](TDoc& doc) { SetParText(doc.Paragraph(2), u"four"); }, 8},
      {"nothing", [](TDoc&) {}, 10},
      {"a paragraph removed", [](TDoc& doc) { doc.RemoveParagraph(1); }, 9},
      {"a paragraph inserted",
       [](TDoc& doc) {
         auto par = doc.CreatePar();
         SetParText(*par, u"a new paragraph");
         doc.InsertParagraph(TStory::Main, 4, std::move(par));
       },
       13},
      {"a paragraph replaced by a new one",
       [](TDoc& doc) {
         doc.RemoveParagraph(5);
         auto par = doc.CreatePar();
         SetParText(*par, u"ten and more");
         doc.InsertParagraph(TStory::Main, 5, std::move(par));
       },
       12},
      {"two paragraphs' text and one removed",
       [](TDoc& doc) {
         SetParText(doc.Paragraph(0), u"");
         SetParText(doc.Paragraph(5), u"x y z");
         doc.RemoveParagraph(3);
       },
       9},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeTextDoc({u"one two", u"three", u"four five six", u"seven", u"eight nine", u"ten"});
    TBackgroundStatistics counter;
    TSteppingClock clock;
    SweepToEnd(counter, *doc, clock);
    c.Edit(*doc);
    counter.Restart(*doc);
    EXPECT_TRUE(counter.Step(*doc, std::ref(clock), 2));
    EXPECT_EQ(counter.Totals(*doc), ExpectedTotals(*doc));
    EXPECT_EQ(counter.Totals(*doc)->Words, c.Words);
  }
}

// Too many changed paragraphs for one go are swept in slices; a restart that cuts that sweep
// short leaves paragraphs uncounted, so the next restart sweeps again rather than recounting
// only what changed since.
TEST_F(DocumentStatisticsTest, ASweepCutShortIsSweptAgain) {
  auto doc = MakeTextDoc({u"one two", u"three"});
  TBackgroundStatistics counter;
  TSteppingClock clock;
  SweepToEnd(counter, *doc, clock);
  for (int i = 0; i < 400; ++i) {
    auto par = doc->CreatePar();
    SetParText(*par, u"pasted words");
    doc->InsertParagraph(TStory::Main, 1, std::move(par));
  }
  counter.Restart(*doc);
  EXPECT_FALSE(counter.Step(*doc, std::ref(clock), 2));
  SetParText(doc->Paragraph(0), u"one");
  counter.Restart(*doc);
  const TCountTotals totals = SweepToEnd(counter, *doc, clock);
  EXPECT_EQ(totals, ExpectedTotals(*doc));
  EXPECT_EQ(totals.Words, 802);
}

TEST_F(DocumentStatisticsTest, ProgressVisitsEveryCountedParagraphInItsSpan) {
  auto doc = MakeTextDoc({u"a", u"b c", u"d", u"e"});
  std::vector<std::array<int32_t, 3>> seen;
  const TDocStatistics stats =
      ComputeStatistics(*doc, {TDocRange{{1, 2}, {2, 1}}}, TStatisticsMode::Full,
                        [&](int32_t par, int32_t first, int32_t last) { seen.push_back({par, first, last}); });
  EXPECT_EQ(stats.Words, 2);  // "c" and "d"
  const std::vector<std::array<int32_t, 3>> expected = {{1, 1, 2}, {2, 1, 2}};
  EXPECT_EQ(seen, expected);
}

// With a selection the published totals are the selection's: whole paragraphs from the kept
// counts, a partly selected one with its selected part only.
TEST_F(DocumentStatisticsTest, SweepTotalsFollowTheSelection) {
  auto doc = MakeTextDoc({u"one two three", u"four five", u"six"});
  struct TCase {
    const char* Name;
    std::vector<TDocRange> Ranges;
    TCountTotals Expected;  // without spaces, with spaces, words: counted by hand
  } cases[] = {
      {"nothing selected", {}, {22, 25, 6}},
      {"part of one paragraph and the next whole", {{{0, 4}, {1, 9}}}, {16, 18, 4}},
      {"two ranges", {{{0, 4}, {0, 7}}, {{2, 0}, {2, 3}}}, {6, 6, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    doc->Selection().Clear();
    for (const TDocRange& range : c.Ranges) doc->Selection().AppendRange(range);
    TBackgroundStatistics counter;
    TSteppingClock clock;
    EXPECT_EQ(SweepToEnd(counter, *doc, clock), c.Expected);
  }
}

}  // namespace
}  // namespace qlx
