/*
 * Builds small menu trees in memory and checks the captions, order and state that binding,
 * rebuilding and updating give them. Binding writes hot keys into captions, the rebuild functions
 * fill the document, window and favourites lists at their placeholders, and updating then settles
 * visibility, enabling and access keys. The lists come from callbacks in the shared
 * MenuListSources table, and a test raises the matching change flag before it rebuilds. The
 * fixture saves and restores that table around each test.
 */
#include "ui/commands/CommandMenus.h"

#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class CommandMenusTest : public testing::Test {
 protected:
  void SetUp() override {
    CreateCommandManager();
    CreateHotKeyManager();
    // Copied before a test replaces any callback, so TearDown can put the table back as it was.
    Saved = MenuListSources();
  }
  void TearDown() override {
    // Several callbacks capture locals of the test body by reference. Those locals are gone by
    // now, so the callbacks must not stay in the shared table.
    MenuListSources() = Saved;
    FreeHotKeyManager();
    FreeCommandManager();
  }
  TMenuListSources Saved;
};

// The visible captions of one level, separators as "-".
std::vector<std::string> VisibleCaptions(const TMenuNode& level) {
  // Hidden items are left out, so a position in the result can be lower than the same item's index
  // in Items.
  std::vector<std::string> out;
  for (const auto& item : level.Items)
    if (item->Visible) out.push_back(item->Caption);
  return out;
}

TEST_F(CommandMenusTest, BindingPutsTheHotKeyAfterATabOnceAndUpdateHidesPlaceholders) {
  TMenuNode menu;
  TMenuNode& file = menu.Add("&File", 0);
  TMenuNode& create = file.Add("&New", 100);
  file.Add("?", 1300);
  BindMenu(&menu);
  EXPECT_EQ(create.Caption, "&New\tCtrl+N");
  GetHotKeyManager()->SetCommandHotKeys(100, {MakeHotKey(4, 'M')});
  // A second binding replaces the text after the tab instead of adding to it: "Ctrl+N" becomes
  // "Ctrl+M".
  BindMenu(&menu);
  EXPECT_EQ(create.Caption, "&New\tCtrl+M");
  UpdateMenu(menu);
  EXPECT_EQ(VisibleCaptions(file), (std::vector<std::string>{"&New\tCtrl+M"}));
  // No executor for the file range: refused.
  EXPECT_FALSE(create.Enabled);
}

TEST_F(CommandMenusTest, ClashingAccessKeysGiveWayAfterTheFirst) {
  const struct {
    std::vector<std::string> Captions;
    std::vector<std::string> Fixed;
  } cases[] = {
      {{"&Insert", "&Index"}, {"&Insert", "I&ndex"}},
      // Fixed from the last item to the second: "&Font" first takes O, so "&Format" takes R.
      {{"&File", "&Format", "&Font"}, {"&File", "Fo&rmat", "F&ont"}},
      {{"&Tom && Jerry", "&Table"}, {"&Tom && Jerry", "T&able"}},
      {{"&A", "&B"}, {"&A", "&B"}},
  };
  for (const auto& c : cases) {
    TMenuNode menu;
    for (const std::string& caption : c.Captions) menu.Add(caption, 0);
    // In the first case both captions claim I, so the second moves on to its next letter, N. In
    // the third, "&&" is a literal ampersand and claims nothing, so only T clashes and "Table"
    // moves to A.
    UpdateMenu(menu);
    EXPECT_EQ(VisibleCaptions(menu), c.Fixed);
  }
  // The key comes back in upper case, and a caption whose only ampersands are doubled has none,
  // reported as 0.
  EXPECT_EQ(GetAccessKey("Tom && &jerry"), U'J');
  EXPECT_EQ(GetAccessKey("Tom && Jerry"), 0u);
}

TEST_F(CommandMenusTest, RecentDocumentsAreListedBetweenTheirPlaceholders) {
  TMenuNode menu;
  TMenuNode& file = menu.Add("&File", 0);
  file.Add("&Open...", 120);
  file.Add("", MenuPlaceholder::RecentStart);
  file.Add("-", 0);
  file.Add("E&xit", 360);
  // Two files share the name Notes.rtf and are therefore listed with their full paths. The third
  // is unique and shows its name alone, with "&" doubled so that it does not become an access key.
  std::vector<String> recent = {u"/c/A/Notes.rtf", u"/d/Notes.rtf", u"/e/Tom & Jerry.rtf"};
  std::vector<String> opened;
  // Captured by reference, so the new value given to recent further down is what the next rebuild
  // reads.
  MenuListSources().RecentDocuments = [&] { return recent; };
  MenuListSources().OpenFile = [&](const String& path) { opened.push_back(path); };
  CommandUnitFlags() |= CommandFlag::RecentChanged;
  RebuildRecentDocumentsMenu(menu);
  UpdateMenu(menu);
  EXPECT_EQ(VisibleCaptions(file), (std::vector<std::string>{"&Open...", "-", "/c/A/Notes.rtf", "/d/Notes.rtf", "Tom && Jerry.rtf",
                                                   "-", "Remove Obsolete", "Remove All", "-", "-", "E&xit"}));
  // Index 4 is the second document: Open, the hidden start placeholder, a separator and the first
  // document come before it. The handler passes on the real path, not the caption.
  file.Items[4]->OnClick(*file.Items[4]);
  EXPECT_EQ(opened, (std::vector<String>{u"/d/Notes.rtf"}));

  // Without the flag nothing is rebuilt; with it the old list goes first.
  recent = {u"/x/Plan.rtf"};
  // The flag is down again by this point, so the tree keeps its thirteen items, eleven visible and
  // two hidden, although recent has changed.
  RebuildRecentDocumentsMenu(menu);
  EXPECT_EQ(file.Items.size(), 11u + 2u);  // placeholders stay in the tree, hidden
  CommandUnitFlags() |= CommandFlag::RecentChanged;
  RebuildRecentDocumentsMenu(menu);
  UpdateMenu(menu);
  EXPECT_EQ(VisibleCaptions(file), (std::vector<std::string>{"&Open...", "-", "Plan.rtf", "-", "Remove Obsolete", "Remove All", "-",
                                                   "-", "E&xit"}));
}

TEST_F(CommandMenusTest, WindowListNumbersNineAndOffersTheRest) {
  TMenuNode menu;
  TMenuNode& window = menu.Add("&Window", 0);
  window.Add("", MenuPlaceholder::WindowsStart);
  std::vector<TOpenWindowEntry> open;
  // Makes DocA to DocL and marks only DocJ, the tenth, which lies just beyond the nine numbered
  // entries.
  for (int i = 0; i < 12; ++i) open.push_back({u"/docs/Doc" + String(1, char16_t(u'A' + i)) + u".rtf", i == 9});
  MenuListSources().OpenWindows = [&] { return open; };
  CommandUnitFlags() |= CommandFlag::WindowsChanged;
  RebuildWindowMenu(menu);
  UpdateMenu(menu);
  const std::vector<std::string> shown = VisibleCaptions(window);
  ASSERT_EQ(shown.size(), 12u);  // separator, nine, other, separator
  EXPECT_EQ(shown[1], "&1 DocA.rtf");
  EXPECT_EQ(shown[9], "&9 DocI.rtf");
  EXPECT_EQ(shown[10], "O&ther...");
  // The hidden placeholder comes first in Items, so the entry at 10 among the captions is at 11
  // here. It carries the check because the marked document is not among the nine listed.
  EXPECT_TRUE(window.Items[11]->Checked);
  EXPECT_EQ(window.Items[11]->Command, 90100);
}

TEST_F(CommandMenusTest, FavouritesShowFoldersFirstAndEmptyFolders) {
  TMenuNode menu;
  TMenuNode& favourites = menu.Add("Fa&vorites", 0);
  favourites.Add("", MenuPlaceholder::FavoritesStart);
  MenuListSources().FavoritesFolder = u"/fav/";
  // Paths are split below the favourites folder, and one ending in a slash stands for a folder
  // without files. Here home.rtf comes first, yet the menu must show Work before it.
  MenuListSources().Favorites = [] {
    return std::vector<String>{u"/fav/home.rtf", u"/fav/Work/Report.rtf", u"/fav/Work/Old/"};
  };
  CommandUnitFlags() |= CommandFlag::FavoritesChanged;
  RebuildFavoritesMenu(menu);
  UpdateMenu(menu);
  EXPECT_EQ(VisibleCaptions(favourites), (std::vector<std::string>{"-", "Work", "home.rtf", "-"}));
  // Index 2, after the hidden placeholder and the separator.
  const TMenuNode& work = *favourites.Items[2];
  EXPECT_EQ(VisibleCaptions(work), (std::vector<std::string>{"Old", "Report.rtf"}));
  // An empty folder still gets one disabled child, so its submenu has something to show.
  ASSERT_EQ(work.Items[0]->Items.size(), 1u);
  EXPECT_EQ(work.Items[0]->Items[0]->Caption, "(Empty)");
  EXPECT_FALSE(work.Items[0]->Items[0]->Enabled);
}

// The pair ends while it is shown; two open documents name the other (its "&" doubled, no
// folder); one or three leave the choice to the list of documents.
TEST(SideBySideMenuCaption, FollowsThePairAndTheOpenDocuments) {
  struct TCase {
    bool On;
    std::size_t Open;
    String Other;
    const char* Caption;
  };
  // On decides first: while it is set, neither the count nor the other name affects the caption.
  const TCase cases[] = {
      {true, 2, u"b.rtf", "Close Side by Side"},
      {true, 3, u"", "Close Side by Side"},
      {false, 2, u"Tom & Jerry.rtf", "View Side by Side With \"Tom && Jerry.rtf\""},
      {false, 1, u"", "View Side by Side With ..."},
      {false, 3, u"", "View Side by Side With ..."},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SideBySideMenuCaption(c.On, c.Open, c.Other), c.Caption) << c.Open;
}

}  // namespace
}  // namespace qlx
