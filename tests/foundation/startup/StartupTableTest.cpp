#include "foundation/startup/StartupTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// A table whose steps write "+name" when they start and "-name" when they shut down.
class StartupTableTest : public testing::Test {
 protected:
  void Add(TStartupSlot slot, const std::string& name, bool withStop = true) {
    TStartupStep step{slot, name, [this, name] { Log.push_back("+" + name); }, {}};
    if (withStop) step.Stop = [this, name] { Log.push_back("-" + name); };
    Table.Register(std::move(step));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TStartupStep* step : Table.OrderedSteps()) names.push_back(step->Name);
    return names;
  }

  TStartupTable Table;
  std::vector<std::string> Log;
};

TEST_F(StartupTableTest, StepsRunInSlotOrderAndShutDownInReverse) {
  // Registered out of order, as the layers do: the upper layers register after the foundation.
  Add(TStartupSlot::LoadOptions, "options");
  Add(TStartupSlot::SetUpEnvironment, "environment");
  Add(TStartupSlot::InitEngineGlobals, "engine");
  Add(TStartupSlot::CommandLine, "command line", false);
  Add(TStartupSlot::InitEngineGlobals, "engine pools");  // same slot: after the first
  Add(TStartupSlot::ControlsSetUp, "application");

  std::vector<std::string> observed;
  Table.RunStartup([&](const TStartupStep& step) { observed.push_back(step.Name); });
  const std::vector<std::string> order = {"environment", "application", "engine", "engine pools", "command line", "options"};
  EXPECT_EQ(observed, order);
  EXPECT_EQ(Names(), order);
  EXPECT_TRUE(Table.IsStarted());

  Log.clear();
  Table.RunShutdown();
  EXPECT_EQ(Log, (std::vector<std::string>{"-options", "-engine pools", "-engine", "-application", "-environment"}));
  EXPECT_FALSE(Table.IsStarted());

  // A second shutdown does nothing; a second start-up runs everything again.
  Log.clear();
  Table.RunShutdown();
  EXPECT_TRUE(Log.empty());
  Table.RunStartup();
  EXPECT_EQ(Log.size(), order.size());
}

TEST_F(StartupTableTest, RegisteringAgainReplacesOrMovesTheStep) {
  Add(TStartupSlot::CommandLine, "a");
  Add(TStartupSlot::CommandLine, "b");
  Add(TStartupSlot::CommandLine, "c");
  // Same name, same slot: replaced in place, so the order within the slot is kept.
  Table.Register({TStartupSlot::CommandLine, "a", [this] { Log.push_back("+a again"); }, {}});
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
  // Same name, another slot: the step moves.
  Add(TStartupSlot::Crc32Table, "c");
  EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b"}));
  Table.RunStartup();
  EXPECT_EQ(Log, (std::vector<std::string>{"+c", "+a again", "+b"}));

  Table.Unregister("b");
  EXPECT_FALSE(Table.IsRegistered("b"));
  EXPECT_TRUE(Table.IsRegistered("a"));
  // What started is shut down even when its step left the table meanwhile.
  Log.clear();
  Table.RunShutdown();
  EXPECT_EQ(Log, (std::vector<std::string>{"-b", "-c"}));
}

TEST_F(StartupTableTest, StartingAgainShutsTheRunningStartUpDownFirst) {
  Add(TStartupSlot::SetUpEnvironment, "env");
  Add(TStartupSlot::GlobalManagers, "managers");
  Table.RunStartup();
  Log.clear();
  Table.RunStartup();
  EXPECT_EQ(Log, (std::vector<std::string>{"-managers", "-env", "+env", "+managers"}));
}

TEST_F(StartupTableTest, AStepRegisteredWhileRunningTakesEffectNextTime) {
  Table.Register({TStartupSlot::SetUpEnvironment, "registrar",
                  [this] { Add(TStartupSlot::CommandLine, "late"); }, {}});
  Table.RunStartup();
  EXPECT_TRUE(Log.empty());
  Table.RunShutdown();
  Table.RunStartup();
  EXPECT_EQ(Log, (std::vector<std::string>{"+late"}));
}

TEST(StartupSlotNameTest, NamesTheSlotsInOrder) {
  EXPECT_STREQ(StartupSlotName(TStartupSlot::SetUpEnvironment), "SetUpEnvironment");
  EXPECT_STREQ(StartupSlotName(TStartupSlot::InitEngineGlobals), "InitEngineGlobals");
  EXPECT_STREQ(StartupSlotName(TStartupSlot::WordBinaryDefaults), "WordBinaryDefaults");
  EXPECT_STREQ(StartupSlotName(TStartupSlot::LoadOptions), "LoadOptions");
  EXPECT_EQ(static_cast<int>(TStartupSlot::WordBinaryDefaults), 24);
  EXPECT_STREQ(StartupSlotName(static_cast<TStartupSlot>(0)), "?");
}

}  // namespace
}  // namespace qlx
