// The count of the selected text's instances: what counts as an instance, which selections
// are counted, and, through the real idle pass on the eight-page fixture (each page's
// paragraph says "... marks page n ..."), a count in slices that shows its moving marker
// in the status bar's context panel while it runs and the total once it has finished.
#include "ui/shell/idle/SelectedTextCounter.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/idle/IdleInput.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"
#include "ui/shell/window/StatusContextPanel.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(SelectedTextCounterTest, InstancesIgnoreCaseAndMayOverlap) {
  const struct {
    const char16_t* Paragraph;
    const char16_t* Text;
    int64_t Expected;
  } cases[] = {
      {u"cat dog Cat caT", u"cat", 3}, {u"aaa", u"aa", 2},          {u"", u"a", 0},
      {u"abc", u"abcd", 0},            {u"\u00C4bc \u00E4BC", u"\u00E4bc", 2}, {u"cats", u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Paragraph, c.Paragraph + std::char_traits<char16_t>::length(c.Paragraph)));
    EXPECT_EQ(CountInstancesIn(c.Paragraph, c.Text), c.Expected);
  }
}

// With exact matching the capitals must agree too, accented ones included.
TEST(SelectedTextCounterTest, ExactInstancesKeepTheirCapitals) {
  const struct {
    const char16_t* Paragraph;
    const char16_t* Text;
    int64_t Expected;
  } cases[] = {
      {u"cat dog Cat caT cat", u"cat", 2}, {u"cat dog Cat caT", u"Cat", 1}, {u"\u00C4bc \u00E4bc", u"\u00E4bc", 1},
      {u"AAA", u"aa", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Paragraph, c.Paragraph + std::char_traits<char16_t>::length(c.Paragraph)));
    EXPECT_EQ(CountInstancesIn(c.Paragraph, c.Text, true), c.Expected);
  }
}

// Every read of the clock is 100 ms later: each slice takes one paragraph, and the marker moves
// on every pass.
std::chrono::steady_clock::time_point gCounterNow;

class SelectedTextCounterShellTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/print_pages.rtf")});
    platform::ProcessPendingEvents();
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
    gCounterNow = std::chrono::steady_clock::now();
    SetIdleClock([] { return gCounterNow += std::chrono::milliseconds(100); });
  }
  void TearDown() override {
    SetIdleClock(nullptr);
    test::StopTestShell(std::move(Session));
  }
  // Selects characters [from, to) of the first paragraph that contains `word`.
  void SelectIn(const char16_t* word, int32_t from, int32_t to, int32_t endParOffset = 0) {
    for (int32_t par = 0; par < Doc->ParagraphCount(); ++par)
      if (Doc->Paragraph(par).PlainText().find(word) != String::npos) {
        const int32_t at = static_cast<int32_t>(Doc->Paragraph(par).PlainText().find(word));
        SetSelection(*Doc, par, at + from, SelectFlag::NoUiRefresh, at + to, par + endParOffset);
        return;
      }
    FAIL() << "no such word";
  }
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TDoc* Doc = nullptr;
};

TEST_F(SelectedTextCounterShellTest, TheCountRunsInSlicesWithAMarkerAndEndsWithTheTotal) {
  SelectIn(u"marks", 0, 5);
  bool markerSeen = false;
  for (int pass = 0; pass < 200 && SelectedTextCounter().Cursor != SelectedTextCount::Finished; ++pass) {
    RunIdlePass();
    // The marker is drawn red (the rich label's colour code for 0x0000FF).
    if (GetMainForm()->StatusBar().ContextText().find(u"\x0E" u"255\x0E") != String::npos) markerSeen = true;
  }
  ASSERT_EQ(SelectedTextCounter().Cursor, SelectedTextCount::Finished);
  EXPECT_EQ(SelectedTextCounter().Instances, 8);
  EXPECT_TRUE(markerSeen) << "the count took several slices and showed its marker meanwhile";
  UpdateUI();
  const String shown = GetMainForm()->StatusBar().ContextText();
  // The total is the link that selects the instances.
  EXPECT_EQ(shown.substr(0, shown.find(u"        ")),
            u"The document contains \f\x01\x02" u"1\x03" u"8\x01\f instances of the selected text.");
  const TStatusContextPanel* panel = GetMainForm()->StatusBar().ContextPanelIfMade();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsVisible());
}

// The finished count hands the places it found to the document, which shows them until the
// selection changes; the count for the next selection brings them back.
TEST_F(SelectedTextCounterShellTest, TheFinishedCountHandsItsInstancesToTheDocument) {
  auto countToTheEnd = [] {
    // The first pass sees the new selection (a count that ended before may still stand).
    RunIdlePass();
    for (int pass = 0; pass < 200 && SelectedTextCounter().Cursor != SelectedTextCount::Finished; ++pass) RunIdlePass();
    ASSERT_EQ(SelectedTextCounter().Cursor, SelectedTextCount::Finished);
  };
  SelectIn(u"marks", 0, 5);
  countToTheEnd();
  ASSERT_TRUE(IsMatchHighlightShown(*Doc));
  const TCompoundFragment& found = MatchHighlightMatches(*Doc);
  ASSERT_EQ(found.GetCount(), 8);
  for (int32_t i = 0; i < found.GetCount(); ++i) {
    const TDocRange& r = found.GetRange(i);
    ASSERT_EQ(r.Start.Par, r.End.Par);
    EXPECT_EQ(Doc->Paragraph(r.Start.Par).PlainText().substr(r.Start.Offset, r.End.Offset - r.Start.Offset), u"marks");
    if (i > 0) { EXPECT_GT(r.Start.Par, found.GetRange(i - 1).Start.Par) << "one a page, in order"; }
  }
  // Another place of the same word: the change stops the highlight, the next count restores it.
  SelectIn(u"page", 0, 4);
  EXPECT_FALSE(IsMatchHighlightShown(*Doc));
  SelectIn(u"marks", 0, 5);
  EXPECT_FALSE(IsMatchHighlightShown(*Doc));
  countToTheEnd();
  EXPECT_TRUE(IsMatchHighlightShown(*Doc));
  EXPECT_EQ(MatchHighlightMatches(*Doc).GetCount(), 8);
}

TEST_F(SelectedTextCounterShellTest, OnlyTextWithinOneParagraphIsCounted) {
  const struct {
    const char* Name;
    int32_t From, To, EndParOffset;
    bool Counted;
  } cases[] = {
      {"a word", 0, 5, 0, true},
      {"nothing selected", 0, 0, 0, false},
      {"only a blank", 5, 6, 0, false},
      {"across two paragraphs", 0, 5, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SelectIn(u"marks", c.From, c.To, c.EndParOffset);
    RunIdlePass();
    EXPECT_EQ(SelectedTextCounter().Cursor != SelectedTextCount::Off, c.Counted);
  }
  // Switching off the instances' highlighting ends it.
  SelectIn(u"marks", 0, 5);
  RunIdlePass();
  ASSERT_NE(SelectedTextCounter().Cursor, SelectedTextCount::Off);
  const uint32_t flags = EditOptions().Flags;
  EditOptions().Flags |= 0x10000;
  RunIdlePass();
  EXPECT_EQ(SelectedTextCounter().Cursor, SelectedTextCount::Off);
  EditOptions().Flags = flags;
  // The close link stops it; it stays stopped for the same selection.
  SelectIn(u"marks", 0, 5);
  RunIdlePass();
  StopSelectedTextCount(*Doc);
  RunIdlePass();
  EXPECT_EQ(SelectedTextCounter().Cursor, SelectedTextCount::Off);
  UpdateUI();
  EXPECT_TRUE(GetMainForm()->StatusBar().ContextText().empty());
}

}  // namespace
}  // namespace qlx
