/*
 * Checks the temporary states laid over a document's view: the hover preview, the match highlight,
 * split panes and the Spotlight. The engine reaches formatting marks, the scroll origin and the
 * clock through ViewStateServices, and the tests answer those calls from plain variables. A test
 * therefore sets a selection, caret or scroll place, calls the engine, and reads the outcome from
 * the document and from those variables. The services and the highlight switch are shared by the
 * whole process, so they are put back after each test.
 */
#include "engine/operations/selection/ViewStates.h"

#include "engine/layout/painting/Spotlight.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/Operation.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// Builds a main story with one paragraph per text, each closed by a paragraph mark. The offsets
// used in the tests count from the start of these texts, with the end of a range exclusive.
std::unique_ptr<TDoc> MakeViewDoc(const std::vector<std::u16string>& texts) {
  auto doc = NewDoc();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::unique_ptr<TPar> fresh;
    // The new document already has paragraph 0, so the first text fills that one and fresh stays
    // null. For later texts fresh owns the paragraph until it is moved into the document, while
    // par only points at it.
    TPar* par = i == 0 ? &doc->Paragraph(0) : (fresh = doc->CreatePar()).get();
    par->Format = DefaultParFormat();
    par->AppendText(texts[i]);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->RecountLength();
    if (fresh) doc->AppendParagraph(TStory::Main, std::move(fresh));
  }
  return doc;
}

// Stands in for the window: Symbols is the formatting marks switch, X and Y the scroll origin. The
// callbacks capture the fixture itself, so they must not stay installed after it is gone.
class ViewStatesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    ViewStateServices() = TViewStateServices{};
    ViewStateServices().SpecialSymbolsShown = [this](TDoc&) { return Symbols; };
    ViewStateServices().ToggleSpecialSymbols = [this](TDoc&) { Symbols = !Symbols; };
    ViewStateServices().ViewOrigin = [this](TDoc&, int32_t& x, int32_t& y) {
      x = X;
      y = Y;
    };
    ViewStateServices().ScrollTo = [this](TDoc&, int32_t x, int32_t y) {
      X = x;
      Y = y;
    };
    // The fragment is ignored; a fixed jump is enough to show that a scroll was asked for, for
    // example from 500 to 1500.
    ViewStateServices().ScrollToFragment = [this](TDoc&, const TCompoundFragment&) { Y += 1000; };
  }
  void TearDown() override {
    // Drops callbacks that point into the fixture, and the clock one test installs over its own
    // local variable.
    ViewStateServices() = TViewStateServices{};
    MatchHighlightDisabled() = false;
  }
  bool Symbols = false;
  int32_t X = 0, Y = 0;
};

TEST_F(ViewStatesTest, AHoverPreviewGivesTheDocumentBackExactlyAsItWas) {
  auto doc = MakeViewDoc({u"one two", u"three"});
  doc->Selection().SetSingleRange(0, 0, 0, 3);
  doc->Caret = TDocPos{0, 3};
  Y = 500;
  BeginHoverPreview(*doc, nullptr, TDocRange{{1, 0}, {1, 5}}, true);
  EXPECT_EQ(HoverPreviewState(*doc), 1);
  // The ticks: shown (with formatting marks), then counting to 6 and back to 2.
  const std::vector<int> states = {2, 3, 4, 5, 6, 2};
  // Six ticks start from state 1. The last one goes from 6 back to 2, not to 1, so a shown preview
  // cycles without returning to its waiting state.
  for (int expected : states) {
    HoverPreviewTick(*doc);
    EXPECT_EQ(HoverPreviewState(*doc), expected);
  }
  EXPECT_TRUE(Symbols);
  EXPECT_EQ(doc->Selection().GetRange(0).Start.Par, 1);
  EXPECT_NE(Y, 500);
  EndHoverPreview(*doc);
  EXPECT_EQ(HoverPreviewState(*doc), 0);
  EXPECT_FALSE(Symbols);
  EXPECT_EQ(Y, 500);
  EXPECT_EQ(doc->Caret.Offset, 3);
  EXPECT_EQ(doc->Selection().GetRange(0).End.Offset, 3);
  EXPECT_EQ(doc->Selection().GetRange(0).Start.Par, 0);

  // Committing keeps what is shown; with the caret flag the caret goes to its start.
  BeginHoverPreview(*doc, nullptr, TDocRange{{1, 1}, {1, 4}}, false);
  // One tick takes the preview from waiting to shown, so the commit has something on display to
  // keep.
  HoverPreviewTick(*doc);
  CommitHoverPreview(*doc, true);
  EXPECT_EQ(doc->Caret.Par, 1);
  EXPECT_EQ(doc->Caret.Offset, 1);
}

// The main window's timer step: a preview waits until the pointer has rested more than half a
// second after its last change, then moves on once per rest; the step says whether the timer
// is still needed, which it is not once the preview ended.
TEST_F(ViewStatesTest, TheTimerStepTicksAPreviewOnlyAfterItsRest) {
  int64_t now = 10000;
  // Captured by reference, so changing now moves the engine's clock as well.
  ViewStateServices().Now = [&now] { return now; };
  auto doc = MakeViewDoc({u"one two", u"three"});
  EXPECT_FALSE(HoverPreviewTimerStep(*doc, now)) << "no preview: no tick needed";
  BeginHoverPreview(*doc, nullptr, TDocRange{{1, 0}, {1, 5}}, false);
  // Times of the timer's steps and the state after each: the preview began at 10000.
  const std::vector<std::pair<int64_t, int>> steps = {{10100, 1}, {10500, 1}, {10501, 2}, {10900, 2}, {11002, 3}};
  // The rest must exceed 500 ms: 10500 is exactly 500 after the start and changes nothing, 10501
  // moves on. The wait then counts from 10501, so 10900 (399 later) is too early and 11002 (501
  // later) reaches state 3.
  for (const auto& [at, state] : steps) {
    SCOPED_TRACE(at);
    now = at;
    EXPECT_TRUE(HoverPreviewTimerStep(*doc, now));
    EXPECT_EQ(HoverPreviewState(*doc), state);
  }
  EndHoverPreview(*doc);
  EXPECT_FALSE(HoverPreviewTimerStep(*doc, now + 1000));
  EXPECT_EQ(HoverPreviewState(*doc), 0);
}

TEST_F(ViewStatesTest, OnlyAWholeWordRangeOfAtMost1024CharactersArmsTheMatchHighlight) {
  const std::u16string longWord(1025, u'w');
  struct TCase {
    const char* Name;
    std::u16string Text;
    int32_t From, To;
    bool Armed;
  };
  // In the first text "word" covers offsets 9 to 13, so an end of 12 cuts off its last letter. The
  // two long cases lie on either side of the length limit, and both end at a word's end, so only
  // the length tells them apart.
  const std::vector<TCase> cases = {
      {"a whole word", u"find the word here", 9, 13, true},
      {"ending inside a word", u"find the word here", 9, 12, false},
      {"1024 characters", longWord.substr(0, 1024) + u" x", 0, 1024, true},
      {"1025 characters", longWord + u" x", 0, 1025, false},
      {"spaces only", u"a   b", 1, 4, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeViewDoc({c.Text});
    doc->Selection().SetSingleRange(0, c.From, 0, c.To);
    StartMatchHighlight(*doc);
    EXPECT_EQ(MatchHighlightState(*doc) >= 0, c.Armed);
  }
  auto doc = MakeViewDoc({u"word and word"});
  doc->Selection().SetSingleRange(0, 0, 0, 4);
  // The switch is looked at when the highlight starts, so after clearing it the highlight has to
  // be started again before results can be set.
  MatchHighlightDisabled() = true;
  StartMatchHighlight(*doc);
  EXPECT_EQ(MatchHighlightState(*doc), kMatchHighlightOff);
  MatchHighlightDisabled() = false;
  StartMatchHighlight(*doc);
  TCompoundFragment matches;
  // The results include the selected word itself at 0 to 4 as well as the other one at 9 to 13.
  matches.SetSingleRange(0, 0, 0, 4);
  matches.AppendRange(TDocRange{{0, 9}, {0, 13}});
  SetMatchHighlightResults(*doc, matches);
  EXPECT_TRUE(IsMatchHighlightShown(*doc));
  // Painting: the other match stands in for the selection, then the selection comes back.
  SwapMatchHighlightIn(*doc);
  // Only one range is swapped in, because the match that equals the selection is left out.
  ASSERT_EQ(doc->Selection().GetCount(), 1);
  EXPECT_EQ(doc->Selection().GetRange(0).Start.Offset, 9);
  SwapMatchHighlightIn(*doc);
  EXPECT_EQ(doc->Selection().GetRange(0).Start.Offset, 0);
  // Unlike the swap, this takes both matches as a real selection and ends the highlight.
  SelectHighlightedMatches(*doc);
  EXPECT_EQ(doc->Selection().GetCount(), 2);
  EXPECT_EQ(MatchHighlightState(*doc), kMatchHighlightOff);
}

TEST_F(ViewStatesTest, SplitPanesKeepTheirOwnPlaceAndMirrorBack) {
  auto doc = MakeViewDoc({u"alpha", u"beta"});
  doc->Caret = TDocPos{0, 2};
  Y = 300;
  ToggleSplitView(*doc);
  ASSERT_TRUE(SplitViewOf(*doc).Split);
  EXPECT_EQ(SplitViewOf(*doc).Inactive.Caret.Offset, 2);
  // Moves only the active pane; the inactive one keeps the caret and scroll place it received at
  // the split, which the swap then brings back.
  doc->Caret = TDocPos{1, 1};
  Y = 900;
  SwapSplitPanes(*doc, false);
  EXPECT_EQ(doc->Caret.Par, 0);
  EXPECT_EQ(Y, 300);
  EXPECT_EQ(SplitViewOf(*doc).Inactive.Caret.Par, 1);
  const int32_t position = SplitViewOf(*doc).Position;
  // Mirroring twice must cancel out, whatever the position was.
  MirrorSplitPanes(*doc);
  MirrorSplitPanes(*doc);
  EXPECT_EQ(SplitViewOf(*doc).Position, position);
}

TEST_F(ViewStatesTest, SpotlightWidensEndsInDifferentCellsToWholeRows) {
  auto doc = test::MakeTableDoc({test::TRowSpec{0, {1000, 2000}, {"a", "b"}}, test::TRowSpec{0, {1000, 2000}, {"c", "d"}}});
  // Paragraph 0 stands before the table and paragraph 4 is the cell "c". The start is outside the
  // table and stays as it is; only the end moves, to the end of its row.
  doc->Selection().SetSingleRange(0, 1, 4, 1);
  const TDocRange r = SpotlightRange(*doc);
  EXPECT_EQ(r.Start.Par, 0);
  EXPECT_EQ(r.Start.Offset, 1);
  EXPECT_EQ(r.End.Par, 6);  // the second row's end
  doc->Selection().Clear();
  // With no selection the Spotlight takes the caret's whole paragraph, here the one after the
  // table.
  doc->Caret = TDocPos{7, 2};
  const TDocRange caret = SpotlightRange(*doc);
  EXPECT_EQ(caret.Start.Par, 7);
  EXPECT_EQ(caret.End.Offset, doc->Paragraph(7).Length);
}

TEST_F(ViewStatesTest, TheSpotlightMarksTheSelectedTextsInstancesIgnoringCase) {
  auto doc = MakeViewDoc({u"Cat dog", u"a cat and CAT", u"concatenate", u"dog"});
  const struct {
    const char* Name;
    int32_t Par, From, To;
    std::vector<TDocRange> Expected;
  } cases[] = {
      {"a word", 0, 0, 3, {{{0, 0}, {0, 3}}, {{1, 2}, {1, 5}}, {{1, 10}, {1, 13}}, {{2, 3}, {2, 6}}}},
      {"a word in another paragraph", 3, 0, 3, {{{0, 4}, {0, 7}}, {{3, 0}, {3, 3}}}},
      {"one instance only: nothing to show", 1, 6, 9, {{{1, 6}, {1, 9}}}},
      {"inside a word", 0, 1, 3, {}},
      {"nothing selected", 1, 2, 2, {}},
  };
  // All cases share one document, so each call must replace the marks of the case before; the last
  // two expect an empty list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    doc->Selection().SetSingleRange(c.Par, c.From, c.Par, c.To);
    // A single instance is still listed but not shown. Matches may lie inside longer words, as in
    // "concatenate" at 3 to 6, though the selection itself must be a whole word.
    EXPECT_EQ(MarkSelectionInstances(*doc), c.Expected.size() > 1);
    const TCompoundFragment& marked = MatchHighlightMatches(*doc);
    ASSERT_EQ(marked.GetCount(), static_cast<int32_t>(c.Expected.size()));
    for (int32_t i = 0; i < marked.GetCount(); ++i) {
      EXPECT_TRUE(SamePos(marked.GetRange(i).Start, c.Expected[i].Start)) << i;
      EXPECT_TRUE(SamePos(marked.GetRange(i).End, c.Expected[i].End)) << i;
    }
    EXPECT_EQ(IsMatchHighlightShown(*doc), c.Expected.size() > 1);
  }
}

TEST_F(ViewStatesTest, ASpotlightReevaluationFallsDueOnceAfterItsDelay) {
  auto doc = MakeViewDoc({u"one"});
  InvalidateSpotlight(*doc, 1000);
  EXPECT_FALSE(TakeDueSpotlightReevaluation(*doc, 5000, 500)) << "nothing is asked while the Spotlight is off";
  SpotlightOn(*doc) = true;
  InvalidateSpotlight(*doc, 1000);
  // Exactly 500 ms after the move is not yet due; the wait has to be longer than the delay.
  EXPECT_FALSE(TakeDueSpotlightReevaluation(*doc, 1500, 500));
  InvalidateSpotlight(*doc, 1400);  // another move starts the wait again
  // 501 ms after the first move but only 101 after the second, so it is not due until 1901.
  EXPECT_FALSE(TakeDueSpotlightReevaluation(*doc, 1501, 500));
  EXPECT_TRUE(TakeDueSpotlightReevaluation(*doc, 1901, 500));
  EXPECT_FALSE(TakeDueSpotlightReevaluation(*doc, 3000, 500)) << "consumed";
}

}  // namespace
}  // namespace qlx
