/*
 * Checks the screen geometry helpers, the beep for message types and the filling of undefined
 * values. The geometry functions receive the monitor list as an argument, so one made-up
 * two-monitor layout serves them all, whatever screen the test runs on. The beep test installs a
 * recording backend in place of the process-wide one and puts the old one back after each row.
 */
#include "foundation/environment/ScreenUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

namespace qlx {
namespace {

using platform::TMonitor;
using platform::TScreenEdge;

// Two monitors side by side: a 1920 × 1080 primary with a 40-pixel bar at the bottom and a
// 1280 × 1024 one to its right with a 30-pixel bar at the top.
std::vector<TMonitor> TwoMonitors() {
  // Each entry holds the full bounds, then the part left free by the bar, then whether it is the
  // primary. Right and bottom edges are exclusive, so x = 1920 already belongs to the second
  // monitor.
  return {
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
      {{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}, false},
  };
}

// The larger overlap decides the monitor: from 1800 to 2600, 120 columns lie on the primary and
// 680 on the second, giving index 1. Without any overlap the primary is chosen. Being on the
// monitors is a stricter question: a rectangle at 1045 to 1075 has index 0 but lies wholly in the
// bar below 1040, so it does not count, and neither does an empty one.
TEST(ScreenUtilitiesTest, MonitorPlacementOfRectangles) {
  const std::vector<TMonitor> monitors = TwoMonitors();
  struct TCase {
    const char* What;
    TRect Rect;
    int32_t Monitor;
    bool OnMonitors;
  };
  const TCase cases[] = {
      {"inside the primary", {100, 100, 900, 700}, 0, true},
      {"inside the second", {2000, 100, 2600, 700}, 1, true},
      {"mostly on the second", {1800, 100, 2600, 700}, 1, true},
      {"mostly on the primary", {1000, 100, 2000, 700}, 0, true},
      {"off every monitor", {5000, 5000, 5100, 5100}, 0, false},
      {"below the second, within the primary's height", {1920, 1030, 2000, 1080}, 0, false},
      {"only on the primary's bar", {100, 1045, 300, 1075}, 0, false},
      {"empty, corner on the second", {2500, 500, 2500, 500}, 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(MonitorIndexFromRect(monitors, c.Rect), c.Monitor);
    EXPECT_EQ(IsRectOnMonitors(monitors, c.Rect), c.OnMonitors);
  }
  // With no monitors there is no primary to fall back on, so the result is -1 and must not be used
  // as an index.
  EXPECT_EQ(MonitorIndexFromRect({}, {0, 0, 10, 10}), -1);
  // The primary need not come first.
  std::vector<TMonitor> swapped = {monitors[1], monitors[0]};
  // The fallback follows the primary flag, not position 0.
  EXPECT_EQ(MonitorIndexFromRect(swapped, {5000, 5000, 5100, 5100}), 1);
}

// Without a window rectangle the primary monitor is used, and without monitors the results are an
// empty rectangle and 0. The reserved height is the full height less the free height, wherever the
// bar sits: 1024 - 994 = 30 on the second and 1080 - 1040 = 40 on the primary.
TEST(ScreenUtilitiesTest, WorkAreaAndReservedHeightOfTheMainWindowsMonitor) {
  const std::vector<TMonitor> monitors = TwoMonitors();
  EXPECT_EQ(MainWindowWorkArea(monitors, TRect{2000, 100, 2600, 700}), (TRect{1920, 30, 3200, 1024}));
  EXPECT_EQ(MainWindowWorkArea(monitors, TRect{100, 100, 900, 700}), (TRect{0, 0, 1920, 1040}));
  EXPECT_EQ(MainWindowWorkArea(monitors, std::nullopt), (TRect{0, 0, 1920, 1040}));
  EXPECT_EQ(MainWindowWorkArea({}, std::nullopt), TRect{});
  EXPECT_EQ(ReservedScreenHeight(monitors, TRect{2000, 100, 2600, 700}), 30);
  EXPECT_EQ(ReservedScreenHeight(monitors, std::nullopt), 40);
  EXPECT_EQ(ReservedScreenHeight({}, std::nullopt), 0);
}

// One pixel is given up at the bar's edge while the opposite edge stays put. On the left, the
// origin moves to 1 and the width drops to 1919, so the right side is still at 1920; on the right,
// only the width changes.
TEST(ScreenUtilitiesTest, AutoHideTaskbarLeavesOnePixel) {
  struct TCase {
    std::optional<TScreenEdge> Edge;
    int32_t Left, Top, Width, Height;
  };
  const TCase cases[] = {
      {std::nullopt, 0, 0, 1920, 1000},
      {TScreenEdge::Left, 1, 0, 1919, 1000},
      {TScreenEdge::Top, 0, 1, 1920, 999},
      {TScreenEdge::Right, 0, 0, 1919, 1000},
      {TScreenEdge::Bottom, 0, 0, 1920, 999},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Edge ? int(*c.Edge) : -1);
    int32_t left = 0, top = 0, width = 1920, height = 1000;
    AdjustForAutoHideTaskbar(c.Edge, left, top, width, height);
    EXPECT_EQ(left, c.Left);
    EXPECT_EQ(top, c.Top);
    EXPECT_EQ(width, c.Width);
    EXPECT_EQ(height, c.Height);
  }
  // Linux desktops never report an auto-hiding taskbar, nor a padded border.
  int32_t left = 0, top = 0, width = 1920, height = 1000;
  AdjustForAutoHideTaskbar(left, top, width, height);
  EXPECT_EQ(height, 1000);
  EXPECT_EQ(GetThemePaddedBorder(), 0);
}

// Pretends that only the events listed in Assigned have a sound and notes every beep, so a test
// can see which type was finally played.
class TRecordingSounds final : public ISystemSounds {
 public:
  explicit TRecordingSounds(std::vector<std::string> assigned) : Assigned(std::move(assigned)) {}
  bool HasSound(std::string_view event) override {
    Asked.emplace_back(event);
    return std::find(Assigned.begin(), Assigned.end(), event) != Assigned.end();
  }
  void Beep(uint32_t type) override { Beeps.push_back(type); }

  std::vector<std::string> Assigned;
  std::vector<std::string> Asked;
  std::vector<uint32_t> Beeps;
};

// Only a question has a substitute, the exclamation; the other types stay silent without their own
// sound. A type outside the table goes straight to the backend unchanged, even with no sounds
// assigned.
TEST(ScreenUtilitiesTest, SystemMessageBeepPerType) {
  using namespace MessageBeepType;
  struct TCase {
    const char* What;
    std::vector<std::string> Assigned;
    uint32_t Type;
    std::vector<uint32_t> Beeps;
  };
  const TCase cases[] = {
      {"question with its sound", {"SystemQuestion"}, Question, {Question}},
      {"question falls back to the exclamation", {"SystemExclamation"}, Question, {Exclamation}},
      {"question without either", {"SystemHand"}, Question, {}},
      {"hand with its sound", {"SystemHand"}, Hand, {Hand}},
      {"hand does not fall back", {"SystemExclamation"}, Hand, {}},
      {"asterisk without its sound", {"SystemQuestion", "SystemExclamation"}, Asterisk, {}},
      {"exclamation with its sound", {"SystemExclamation"}, Exclamation, {Exclamation}},
      {"a type outside the table beeps directly", {}, 0, {0}},
      {"another outside type", {}, 0xFFFFFFFF, {0xFFFFFFFF}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto sounds = std::make_unique<TRecordingSounds>(c.Assigned);
    // Ownership moves to the installed backend on the next line; this pointer stays valid until
    // that backend is replaced.
    TRecordingSounds* recording = sounds.get();
    auto previous = InstallSystemSounds(std::move(sounds));
    SystemMessageBeep(c.Type);
    // Has to be read before the previous backend returns, because the recorder is destroyed when
    // it is replaced.
    EXPECT_EQ(recording->Beeps, c.Beeps);
    InstallSystemSounds(std::move(previous));
  }
  // The silent backend the sound manager has not yet replaced plays nothing and never fails.
  InstallSystemSounds(nullptr);
  // There is nothing to compare here: the call only has to return normally.
  SystemMessageBeep(Question);
}

TEST(ScreenUtilitiesTest, FillUndefined) {
  // A character format record: 23 values, with a guard on either side.
  std::vector<int32_t> record(25, 7);
  // Starts one past the front guard, so writing too early or too far would change one of the
  // sevens.
  FillUndefined(record.data() + 1, 23);
  EXPECT_EQ(record.front(), 7);
  EXPECT_EQ(record.back(), 7);
  // The fill value is the lowest 32-bit integer; both sides are compared as unsigned to avoid
  // mixing signs.
  for (size_t i = 1; i <= 23; ++i) EXPECT_EQ(uint32_t(record[i]), 0x80000000u) << i;
  // A count of zero must write nothing, though the pointer is at the front guard.
  FillUndefined(record.data(), 0);
  EXPECT_EQ(record.front(), 7);
}

}  // namespace
}  // namespace qlx
