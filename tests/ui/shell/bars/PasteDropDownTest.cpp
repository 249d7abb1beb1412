// The Paste button's drop-down lists the clipboard history; an entry pastes as Paste does, so
// it is offered only where Paste is: not on a table row's end mark, where nothing can go.
#include "ui/shell/bars/DropDownMenus.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"
#include "platform/Application.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/files/DocDispatcher.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr int32_t kPasteCommand = 3360;

class PasteDropDownTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/brush_rows.rtf")});
    platform::ProcessPendingEvents();
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
    // The real history source is kept before its two callbacks are replaced, because the source is
    // shared by the whole program and outlives this test.
    Kept = ClipboardHistorySource();
    ClipboardHistorySource().Captions = [] { return std::vector<String>{u"Alpha"}; };
    ClipboardHistorySource().Paste = [](size_t) {};
  }
  void TearDown() override {
    // The source goes back before the shell stops, so no later test sees the entry "Alpha".
    ClipboardHistorySource() = Kept;
    test::StopTestShell(std::move(Session));
  }
  // The entry "Alpha" of the drop-down as it opens now.
  bool EntryEnabled() {
    // The menu is built anew on each call, so its entry reflects the caret and selection of that
    // moment.
    TMenuNode menu;
    BuildDropDownMenu(menu, kPasteCommand);
    for (const auto& item : menu.Items)
      if (item->Caption == "Alpha") return item->Enabled;
    ADD_FAILURE() << "the history's entry is not in the drop-down";
    return false;
  }
  int32_t FirstRowEnd() {
    for (int32_t par = 0; par < Doc->ParagraphCount(); ++par)
      if (IsRowEndParagraph(*Doc, par)) return par;
    // With no row end found, -1 fails the ASSERT_GT in the test, which also guarantees that rowEnd
    // - 2 is a valid paragraph.
    return -1;
  }

  // Home is declared before Session, so it is constructed first and destroyed last.
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TDoc* Doc = nullptr;
  TClipboardHistorySource Kept;
};

TEST_F(PasteDropDownTest, HistoryEntriesFollowPastesRuleAboutRowEnds) {
  const int32_t rowEnd = FirstRowEnd();
  ASSERT_GT(rowEnd, 1) << "the fixture's first row ends after its cells";
  const struct {
    const char* Name;
    int32_t Par, From, To;
    bool Enabled;
  } cases[] = {
      {"caret in the text before the table", 0, 2, 2, true},
      {"text of a cell selected", rowEnd - 2, 0, 2, true},
      {"caret on the row's end mark", rowEnd, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Equal offsets mean a bare caret: the selection is cleared first, so that nothing left from
    // the row before counts.
    if (c.From == c.To) {
      ClearSelection(*Doc, 0);
      Doc->Caret = TDocPos{c.Par, c.From};
    } else {
      SetSelection(*Doc, c.Par, c.From, SelectFlag::NoUiRefresh, c.To, c.Par);
    }
    // Checking Paste itself shows that the entry is refused along with the command, not on its
    // own.
    if (!c.Enabled) { EXPECT_FALSE(GetCommandManager()->IsEnabled(kPasteCommand)) << "Paste itself"; }
    EXPECT_EQ(EntryEnabled(), c.Enabled);
  }
}

}  // namespace
}  // namespace qlx
