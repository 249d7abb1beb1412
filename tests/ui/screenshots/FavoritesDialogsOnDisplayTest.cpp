// The favourites dialogs on a real display (Xvfb), opened from File > Favorites with the menu
// keys: Add to Favorites lists the favourites tree indented by level, starts on the top when
// the remembered subfolder is gone, and links the document into the folder chosen (a double
// click is OK); Organize Favorites shows the folder and its Remove Obsolete deletes the links
// whose documents are gone, keeps the others, and can be used once.
#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

namespace fs = std::filesystem;
namespace XKey = test::XKey;
using test::XModifier::Alt;

class FavoritesDialogsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  FavoritesDialogsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/page_dialogs.rtf") {}
};

TEST_F(FavoritesDialogsOnDisplayTest, AddChoosesTheSubfolderAndOrganizeRemovesObsoleteLinks) {
  std::string favoritesFolder = platform::Utf16ToUtf8(GetOptionsHolder().FavoritesFolder);
  while (favoritesFolder.size() > 1 && favoritesFolder.back() == '/') favoritesFolder.pop_back();
  const fs::path favorites = favoritesFolder;
  fs::create_directories(favorites / "Work" / "Letters");
  const fs::path kept = fs::path(Home.Home) / "kept.rtf";
  std::ofstream(kept) << "{\\rtf1 kept}";
  fs::create_symlink(kept, favorites / "kept.rtf");
  fs::create_symlink(fs::path(Home.Home) / "gone.rtf", favorites / "Work" / "gone.rtf");
  GeneralOptions().FavSubfolder = u"Deleted";
  const std::string document = platform::Utf16ToUtf8(Doc().FileName);
  const std::string name = fs::path(document).filename().string();
  const auto openAdd = [&] { Input.Keys({{'f', Alt}, {'v'}, {'f'}}); };

  // The remembered subfolder is gone: Enter takes the top row, the favourites folder itself.
  std::vector<std::string> rows;
  TRun first;
  RunDialog(first, "AddToFavForm", openAdd, [&] { rows = test::ModalDialogListItems("FldrLstBx"); },
            [&] { Input.Key(XKey::Return); });
  ASSERT_TRUE(first.Scripted);
  const std::string top = favorites.filename().string();
  EXPECT_EQ(rows, (std::vector<std::string>{top, "     Work", "          Letters"}));
  EXPECT_TRUE(fs::is_symlink(favorites / name));
  EXPECT_EQ(GeneralOptions().FavSubfolder, u"");
  test::WriteSurfacePng(first.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/add_to_favorites.png");

  // A double click on a row two levels down links the document there.
  TRun second;
  RunDialog(second, "AddToFavForm", openAdd, [] {}, [&] { Input.DoubleClickChildItem("FldrLstBx", 2); });
  ASSERT_TRUE(second.Scripted);
  ASSERT_TRUE(fs::is_symlink(favorites / "Work" / "Letters" / name));
  EXPECT_EQ(fs::read_symlink(favorites / "Work" / "Letters" / name).string(), document);
  EXPECT_EQ(GeneralOptions().FavSubfolder, u"Work/Letters");

  std::string folderShown;
  bool removeStaysEnabled = true;
  TRun organize;
  RunDialog(
      organize, "OrgFavForm", [&] { Input.Keys({{'f', Alt}, {'v'}, {'o'}}); },
      [&] {
        folderShown = test::ModalDialogText("FldrEdt");
        Input.ClickChild("RemoveBtn");
        removeStaysEnabled = test::ModalDialogControlEnabled("RemoveBtn");
      },
      [&] { Input.Key(XKey::Escape); });
  ASSERT_TRUE(organize.Scripted);
  EXPECT_EQ(folderShown, favorites.string());
  EXPECT_FALSE(removeStaysEnabled);
  EXPECT_FALSE(fs::is_symlink(favorites / "Work" / "gone.rtf"));
  EXPECT_TRUE(fs::is_symlink(favorites / "kept.rtf"));
  EXPECT_TRUE(fs::is_symlink(favorites / "Work" / "Letters" / name));
  test::WriteSurfacePng(organize.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/organize_favorites.png");
}

}  // namespace
}  // namespace qlx
