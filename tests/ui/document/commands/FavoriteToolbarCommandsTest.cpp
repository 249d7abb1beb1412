// The toolbar options and Add to Favorites through the program's own command manager after a
// real start-up: the options toggle (the tooltip styles as one choice of three), the active
// document lands in the favourites folder, and the commands whose dialogs are missing say so.
#include "engine/model/document/Doc.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/DirectoryWalk.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class FavoriteToolbarCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    const String file = test::PrivateFixtureCopy("data/rtf/browse_kinds.rtf");
    Session = test::StartTestShell({u"-dss", file});
    test::InstallHeadlessBoxes();
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(FavoriteToolbarCommandsTest, ToolbarOptionsToggle) {
  TCommandManager& manager = *GetCommandManager();
  for (int32_t id : {1500, 1501, 1506}) {
    SCOPED_TRACE(id);
    const int before = manager.GetCheckState(id);
    ASSERT_TRUE(ExecuteCommand(id));
    EXPECT_EQ(manager.GetCheckState(id), 1 - before);
    ASSERT_TRUE(ExecuteCommand(id));
    EXPECT_EQ(manager.GetCheckState(id), before);
  }
  for (int32_t chosen : {1504, 1502, 1503}) {
    SCOPED_TRACE(chosen);
    ASSERT_TRUE(ExecuteCommand(chosen));
    for (int32_t id = 1502; id <= 1504; ++id) EXPECT_EQ(manager.GetCheckState(id), id == chosen ? 1 : 0) << id;
  }
}

TEST_F(FavoriteToolbarCommandsTest, AddToFavoritesLinksTheDocument) {
  String folder = GetOptionsHolder().FavoritesFolder;
  ASSERT_FALSE(folder.empty());
  if (folder.back() != u'/') folder += u'/';
  ASSERT_TRUE(ExecuteCommand(1260));
  const auto entries = platform::ListFolder(folder);
  bool found = false;
  for (const platform::TDirEntry& e : entries) found = found || e.Name == u"browse_kinds.rtf";
  EXPECT_TRUE(found);
  // With a sub-folder to choose, Add to Favorites asks where through its dialog; Organize
  // Favorites has its own.
  ASSERT_TRUE(ForceFolders(folder + u"Work/"));
  TCommandManager& manager = *GetCommandManager();
  EXPECT_TRUE(manager.IsEnabled(1260));
  EXPECT_TRUE(manager.IsEnabled(1270));
  // Envelopes has its dialog.
  EXPECT_TRUE(manager.IsEnabled(1200));
}

}  // namespace
}  // namespace qlx
