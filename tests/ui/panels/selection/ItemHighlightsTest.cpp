/*
 * Checks which items stay highlighted in a list as the user clicks, moves with keys and toggles,
 * and as the list itself changes. The first test replays scripted steps from a table, with a new
 * TItemHighlights for each case, and compares only the final highlights. The second keeps one
 * object throughout, so each of its calls starts from the highlights the calls before it left.
 */
#include "ui/panels/selection/ItemHighlights.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

using platform::TShiftState;
namespace Shift = platform::ShiftState;

// One step a user takes in the list: a click or a key that moved the current item, or Space.
struct TStep {
  enum { Click, Move, Space } Kind;
  // Zero-based, and may lie outside the list: one case clicks 5 and -1 in a list of five and
  // expects {2} to stay.
  int32_t Index;
  TShiftState Shift = 0;
};

TEST(ItemHighlightsTest, MouseAndKeysHighlightAsAMultipleChoiceListDoes) {
  struct TCase {
    const char* Name;
    bool Multiple;
    std::vector<TStep> Steps;
    // In ascending order, not the order of clicking, because the vectors are compared element by
    // element.
    std::vector<int32_t> Highlighted;
  };
  const TCase cases[] = {
      {"a click highlights one", true, {{TStep::Click, 1}, {TStep::Click, 3}}, {3}},
      {"Ctrl+click adds and takes away", true,
       {{TStep::Click, 0}, {TStep::Click, 2, Shift::Ctrl}, {TStep::Click, 4, Shift::Ctrl}, {TStep::Click, 0, Shift::Ctrl}},
       {2, 4}},
      {"Shift+click runs from the last click, again from the same place", true,
       {{TStep::Click, 1}, {TStep::Click, 3, Shift::Shift}, {TStep::Click, 0, Shift::Shift}},
       {0, 1}},
      {"Shift+click after Ctrl+click runs from the Ctrl+clicked item", true,
       {{TStep::Click, 0}, {TStep::Click, 3, Shift::Ctrl}, {TStep::Click, 4, Shift::Shift}},
       {3, 4}},
      {"arrow keys move the one highlight, Shift+arrows extend it", true,
       {{TStep::Move, 1}, {TStep::Move, 2}, {TStep::Move, 3, Shift::Shift}, {TStep::Move, 4, Shift::Shift}},
       {2, 3, 4}},
      {"Ctrl+arrows move without changing, Space toggles", true,
       {{TStep::Click, 0}, {TStep::Move, 1, Shift::Ctrl}, {TStep::Move, 2, Shift::Ctrl}, {TStep::Space, 2},
        {TStep::Move, 3, Shift::Ctrl}, {TStep::Space, 3}, {TStep::Space, 0}},
       {2, 3}},
      {"a single-choice list keeps one whatever is held", false,
       {{TStep::Click, 0}, {TStep::Click, 2, Shift::Ctrl}, {TStep::Click, 4, Shift::Shift}, {TStep::Move, 3, Shift::Shift}},
       {3}},
      {"clicks outside the items change nothing", true, {{TStep::Click, 2}, {TStep::Click, 5, Shift::Ctrl}, {TStep::Click, -1}}, {2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TItemHighlights h;
    h.Reset(5);
    // Five items give valid indices 0 to 4; the -1 names none of them as current.
    h.SetMultiple(c.Multiple, -1);
    for (const TStep& step : c.Steps) {
      if (step.Kind == TStep::Click) h.Click(step.Index, step.Shift);
      else if (step.Kind == TStep::Move) h.MovedTo(step.Index, step.Shift);
      else h.Toggle(step.Index);
    }
    EXPECT_EQ(h.Highlighted(), c.Highlighted);
  }
}

TEST(ItemHighlightsTest, ChangesOfTheListKeepOnlyWhatStillStands) {
  TItemHighlights h;
  h.Reset(5);
  h.SetMultiple(true, -1);
  h.Click(1, 0);
  h.Click(4, Shift::Ctrl);
  // Fewer items: those past the end go.
  h.Resize(3);
  EXPECT_EQ(h.Highlighted(), std::vector<int32_t>{1});
  // Back to one choice: the current item stays only when it was highlighted.
  h.Click(2, Shift::Ctrl);
  // Items 1 and 2 are highlighted here; 2 is current, so 1 is dropped.
  h.SetMultiple(false, 2);
  EXPECT_EQ(h.Highlighted(), std::vector<int32_t>{2});
  h.SetMultiple(true, 0);
  h.Click(0, Shift::Ctrl);
  // Item 1 is current but not highlighted, so nothing remains, not even the just-clicked 0.
  h.SetMultiple(false, 1);
  EXPECT_TRUE(h.Highlighted().empty());
  h.Reset(3);
  EXPECT_TRUE(h.Highlighted().empty());
}

}  // namespace
}  // namespace qlx
