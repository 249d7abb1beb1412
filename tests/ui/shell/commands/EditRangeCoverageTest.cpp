// Every command the program names between 700 and 5999 (its hint and menu-caption tables)
// asked of the real command manager with one document open: none may be refused as belonging
// to an area this build lacks, except the few listed below with the reason they stay so.
#include "foundation/interface/PackedStrings.h"
#include "foundation/interface/Resources.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace qlx {
namespace {

struct TMissingArea {
  int32_t Command;
  const char* Why;
};
// Commands that may still have no area behind them, each with the reason; none at present.
constexpr std::array<TMissingArea, 0> kMissingAreas{};

std::set<int32_t> NamedCommandsBetween(int32_t first, int32_t last) {
  std::set<int32_t> ids;
  for (const char* table : {"COMMANDHINTS", "MENUCAPTIONS"}) {
    const auto data = FindResource("COMMANDHINTS", table);
    if (!data) continue;
    for (const TPackedString& entry : LoadPackedStrings(*data))
      if (static_cast<int32_t>(entry.Key) >= first && static_cast<int32_t>(entry.Key) <= last)
        ids.insert(static_cast<int32_t>(entry.Key));
  }
  return ids;
}

TEST(EditRangeCoverageTest, NoNamedCommandIsRefusedForAMissingArea) {
  test::TFakeHome home;
  const String file = test::PrivateFixtureCopy("data/rtf/command_formats.rtf");
  auto session = test::StartTestShell({u"-dss", file});
  ASSERT_NE(GetActiveDoc(), nullptr);
  const std::set<int32_t> named = NamedCommandsBetween(700, 5999);
  ASSERT_GT(named.size(), 200u) << "the command tables were not found";
  std::set<int32_t> excused;
  for (const TMissingArea& m : kMissingAreas) excused.insert(m.Command);
  std::string refused;
  TCommandManager& manager = *GetCommandManager();
  for (int32_t id : named) {
    if (manager.IsEnabled(id) || manager.LastUnavailableReason() != Reason::AreaNotAvailable) continue;
    if (!excused.count(id)) refused += std::to_string(id) + " ";
  }
  EXPECT_EQ(refused, "") << "refused as an area not in this build";
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
