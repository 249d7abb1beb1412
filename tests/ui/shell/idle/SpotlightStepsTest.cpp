// The main window's share of the Spotlight, through the real idle pass and timer on the
// eight-page fixture (each page's paragraph says "... marks page n of the printing fixture."):
// the other instances of the selected text are marked for drawing only once the selection has
// rested for half a second, and a centring spotlight's scroll request is carried out by the
// timer.
#include "ui/shell/idle/SpotlightSteps.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/commands/HeadingHighlightCommands.h"
#include "ui/shell/idle/IdleInput.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// The clock stands still between the moves the tests make.
std::chrono::steady_clock::time_point gSpotlightNow;

class SpotlightStepsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/print_pages.rtf")});
    platform::ProcessPendingEvents();
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
    gSpotlightNow = std::chrono::steady_clock::now();
    SetIdleClock([] { return gSpotlightNow; });
    EditFlags = EditOptions().Flags;
    SpotlightFlags = ViewOptions().Spotlight;
  }
  void TearDown() override {
    SpotlightOn(*Doc) = false;
    EditOptions().Flags = EditFlags;
    ViewOptions().Spotlight = SpotlightFlags;
    SetIdleClock(nullptr);
    test::StopTestShell(std::move(Session));
  }
  void Wait(int ms) { gSpotlightNow += std::chrono::milliseconds(ms); }
  // Selects characters [from, to) of the first paragraph that contains `word`.
  void SelectIn(const char16_t* word, int32_t from, int32_t to) {
    for (int32_t par = 0; par < Doc->ParagraphCount(); ++par) {
      const size_t at = Doc->Paragraph(par).PlainText().find(word);
      if (at == String::npos) continue;
      SetSelection(*Doc, par, static_cast<int32_t>(at) + from, SelectFlag::NoUiRefresh, static_cast<int32_t>(at) + to, par);
      return;
    }
    FAIL() << "no such word";
  }
  // The marked instances, each checked to hold the wanted word.
  int32_t MarkedInstancesOf(const String& word) {
    const TCompoundFragment& marked = MatchHighlightMatches(*Doc);
    for (int32_t i = 0; i < marked.GetCount(); ++i) {
      const TDocRange& r = marked.GetRange(i);
      EXPECT_EQ(Doc->Paragraph(r.Start.Par).PlainText().substr(static_cast<size_t>(r.Start.Offset),
                                                             static_cast<size_t>(r.End.Offset - r.Start.Offset)),
                word);
    }
    return IsMatchHighlightShown(*Doc) ? marked.GetCount() : 0;
  }
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TDoc* Doc = nullptr;
  uint32_t EditFlags = 0;
  uint16_t SpotlightFlags = 0;
};

TEST_F(SpotlightStepsTest, TheInstancesAreMarkedOnlyAfterTheSelectionRestedWithTheOptionOn) {
  const struct {
    const char* Name;
    bool Spotlight, HighlightInstances;
    int Rest;
    int32_t MarkedAtMove, Marked;
  } cases[] = {
      {"resting 500 ms is not yet enough", true, true, 500, 0, 0},
      {"resting longer marks all eight", true, true, 501, 0, 8},
      {"the instances' highlighting is off", true, false, 2000, 0, 0},
      // Without the Spotlight the count of the selected text shows them as soon as it ends.
      {"no Spotlight", false, true, 2000, 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SpotlightOn(*Doc) = c.Spotlight;
    EditOptions().Flags = c.HighlightInstances ? EditFlags & ~kHighlightInstancesOffBit : EditFlags | kHighlightInstancesOffBit;
    StopMatchHighlight(*Doc);
    SelectIn(u"marks", 0, 5);
    RunIdlePass();
    EXPECT_EQ(MarkedInstancesOf(u"marks"), c.MarkedAtMove) << "under the Spotlight nothing is marked at the move itself";
    Wait(c.Rest);
    RunIdlePass();
    EXPECT_EQ(MarkedInstancesOf(u"marks"), c.Marked);
    // The cases start apart: the next one's move is a change again.
    SpotlightOn(*Doc) = false;
    RunIdlePass();
  }
}

TEST_F(SpotlightStepsTest, ANewSelectionTakesTheInstancesDownAndWaitsAgain) {
  SpotlightOn(*Doc) = true;
  EditOptions().Flags = EditFlags & ~kHighlightInstancesOffBit;
  SelectIn(u"marks", 0, 5);
  RunIdlePass();
  Wait(600);
  RunIdlePass();
  ASSERT_EQ(MarkedInstancesOf(u"marks"), 8);
  SelectIn(u"printing", 0, 8);
  RunIdlePass();
  EXPECT_EQ(MarkedInstancesOf(u"printing"), 0) << "the former instances went at the change";
  Wait(300);
  RunIdlePass();
  SelectIn(u"fixture", 0, 7);  // moving again before the pause restarts the wait
  RunIdlePass();
  Wait(300);
  RunIdlePass();
  EXPECT_EQ(MarkedInstancesOf(u"fixture"), 0);
  Wait(300);
  RunIdlePass();
  EXPECT_EQ(MarkedInstancesOf(u"fixture"), 8);
  // A selection inside a word has no instances to show.
  SelectIn(u"marks", 1, 5);
  RunIdlePass();
  Wait(600);
  RunIdlePass();
  EXPECT_EQ(MatchHighlightMatches(*Doc).GetCount(), 0);
}

TEST_F(SpotlightStepsTest, TheIdlePassTurnsAScrollRequestIntoACentredSpotlight) {
  TDocForm* form = GetDocDispatcher()->FormOf(*Doc);
  ASSERT_NE(form, nullptr);
  // The word after the page break that starts the fourth page's paragraph.
  int32_t line = -1, word = 0;
  for (int32_t par = 0; par < Doc->ParagraphCount(); ++par)
    if (const size_t at = Doc->Paragraph(par).PlainText().find(u"Delta"); at != String::npos) {
      line = par;
      word = static_cast<int32_t>(at);
    }
  ASSERT_GE(line, 0);
  // A light, centring Spotlight on the word: the window hands the painter its range.
  ViewOptions().Spotlight = 0x0042;
  SpotlightOn(*Doc) = true;
  Doc->Selection().SetSingleRange(line, word, line, word + 5);
  TDocView& view = form->View();
  form->RepaintView();
  // The line is laid out, as the caret's line is when it asks.
  TCaretPoint at;
  TDocPos pos{line, word + 2};  // inside the word: its start also ends the page break's line
  ASSERT_TRUE(PosToPoint(view, pos, at));
  const int32_t top = view.Scroll.Y;
  RunIdlePass();
  EXPECT_EQ(view.Scroll.Y, top) << "no request, no move";
  Doc->SetModeFlag(ViewFlag::SpotlightScrollRequest, true);
  RunIdlePass();
  EXPECT_FALSE(Doc->ModeFlag(ViewFlag::SpotlightScrollRequest));
  EXPECT_FALSE(Doc->ModeFlag(ViewFlag::SpotlightCentreRequest)) << "the repaint carried the centre request out";
  EXPECT_NEAR((at.Top + at.Bottom) / 2 - view.Scroll.Y, view.Area.Height / 2, 2) << "the fourth page's line stands in the middle";
}

}  // namespace
}  // namespace qlx
