/*
 * Tests a drive combo and a folder list that steer each other on one form: choosing a drive moves
 * the list, and opening a folder on another drive moves the combo. The folders are created on
 * disk, since the list reads the real file system, while the drives are handed in through
 * BuildListFrom. The form's change handler passes a choice in the combo to ItemChosen, and
 * OnDirectoryChange counts the folders opened.
 */
#include "foundation/controls/DriveFolderLists.h"

#include "platform/Forms.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace fs = std::filesystem;

platform::TFormSpec DriveFolderForm() {
  platform::TFormSpec spec;
  spec.Name = "DriveFolderFrm";
  spec.Controls = {
      {.Name = "DriveCmb", .Kind = platform::TControlKind::ComboBox, .Bounds = {8, 8, 208, 29}},
      {.Name = "FolderLst", .Kind = platform::TControlKind::Custom, .Bounds = {8, 36, 208, 200}},
  };
  return spec;
}

// Folders are real (the list reads them); the scratch folder's own mount stands for the
// drives, as every folder of the test lies on it.
struct DriveFolderFixture : ::testing::Test {
  DriveFolderFixture() : Form(DriveFolderForm()), Drives(Form, "DriveCmb", TDriveFilter::All) {
    Root = test::MakeScratchFolder();
    for (const char* folder : {"Work/Letters/Old", "Work/Bills", "Work/.hidden", "Other"})
      fs::create_directories(fs::path(Root) / folder);
    List.Attach(Form, "FolderLst");
    Drives.SetDirList(&List);
    List.OnDirectoryChange = [this] { ++Changes; };
    Form.OnChange = [this](const std::string& name) {
      if (name == "DriveCmb") Drives.ItemChosen();
    };
    Form.Open();
  }
  // List is declared after Drives and so destroyed first; unlinking here keeps Drives from holding
  // a pointer to a list that is gone.
  ~DriveFolderFixture() override { Drives.SetDirList(nullptr); }

  // An empty argument gives the scratch folder itself, without a trailing separator.
  String Path(const std::string& below) const { return platform::Utf8ToUtf16(below.empty() ? Root : Root + "/" + below); }
  TPoint ItemPoint(int32_t index) {
    // Selects the item too, as the first click of a double click would.
    List.List().SetItemIndex(index);
    const TRect rect = List.List().ItemRect(index);
    return {rect.Left + 2, rect.Top + 2};
  }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (const TListItem& item : List.List().Items())
      items.push_back(platform::Utf16ToUtf8(item.Text) + (item.Data == TDirectoryListBox::kAncestorItem ? "+" : ""));
    return items;
  }

  std::string Root;
  // Must stay declared before Drives, whose constructor takes it.
  platform::TForm Form;
  TDriveComboBox Drives;
  TDirectoryListBox List;
  int Changes = 0;
};

TEST_F(DriveFolderFixture, ListsAncestorsThenVisibleSubfoldersAndOpensWhatIsChosen) {
  List.SetDirectory(Path("Work"));
  EXPECT_EQ(platform::Utf16ToUtf8(List.Directory()), Root + "/Work");
  const std::vector<std::string> items = Items();
  // The root is an entry of its own, hence the + 1: for /tmp/x/Work the depth is 3 and the entries
  // are /, tmp, x and Work. The open folder is the last of them, at index 3, and its subfolders
  // follow.
  const size_t ancestors = size_t(TDirectoryListBox::PathDepth(List.Directory())) + 1;
  ASSERT_EQ(items.size(), ancestors + 2);
  EXPECT_EQ(items.front(), "/+");
  EXPECT_EQ(items[ancestors - 1], "Work+");
  // Sorted by name; the hidden folder is left out.
  EXPECT_EQ(std::vector<std::string>(items.begin() + long(ancestors), items.end()),
            (std::vector<std::string>{"Bills", "Letters"}));
  EXPECT_EQ(List.List().ItemIndex(), int32_t(ancestors - 1));
  EXPECT_EQ(Changes, 1);

  // A double click on a subfolder opens it; on an ancestor goes up to it.
  List.OnDoubleClick(platform::TMouseButton::Left, platform::ShiftState::Double,
                     ItemPoint(int32_t(ancestors) + 1));
  // The point was two places after the open folder: Bills is first and Letters second. In the new
  // list the ancestors keep their places, so ancestors - 2 is the scratch folder, the parent of
  // Work.
  EXPECT_EQ(platform::Utf16ToUtf8(List.Directory()), Root + "/Work/Letters");
  List.OnDoubleClick(platform::TMouseButton::Left, platform::ShiftState::Double,
                     ItemPoint(int32_t(ancestors) - 2));
  EXPECT_EQ(platform::Utf16ToUtf8(List.Directory()), Root);
}

TEST_F(DriveFolderFixture, AFolderThatIsGoneOpensItsNearestExistingAncestor) {
  struct {
    const char* Asked;
    // Relative to the scratch folder, like Asked; empty means the scratch folder itself.
    const char* Opened;
  } cases[] = {{"Work/Letters/Missing/Deeper", "Work/Letters"}, {"Work/Bills/", "Work/Bills"}, {"Nowhere", ""}};
  // Two missing levels are climbed in the first case, a trailing separator is dropped in the
  // second, and in the third the search ends at the scratch folder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asked);
    List.SetDirectory(Path(c.Asked));
    EXPECT_EQ(List.Directory(), Path(c.Opened));
  }
}

TEST_F(DriveFolderFixture, PickingADriveMovesTheListAndAFolderElsewhereMovesTheBox) {
  // Taken from the real mount, so that a folder of the test is recognised as lying on this drive.
  const String scratchDrive = platform::MountPointOf(Path(""));
  const String otherDrive = u"/proc";  // a mount of its own that never holds the scratch tree
  Drives.BuildListFrom({{scratchDrive, {}, platform::TDriveKind::Fixed}, {otherDrive, {}, platform::TDriveKind::Removable}});
  ASSERT_EQ(Form.ItemCount("DriveCmb"), 2);
  EXPECT_TRUE(Drives.Drive().empty()) << "filling the box chooses no drive";
  EXPECT_EQ(Changes, 0);
  List.SetDirectory(Path("Work/Letters"));
  // Opening the folder is enough: the combo finds the drive that holds it, without a choice by the
  // user.
  EXPECT_EQ(Drives.Drive(), scratchDrive);
  EXPECT_EQ(Form.Value("DriveCmb"), 0);

  // The same path below the other drive does not exist there: its root opens.
  Form.SetValue("DriveCmb", 1);
  Drives.ItemChosen();
  EXPECT_EQ(List.Directory(), otherDrive);
  // Back on a drive that holds the programs folder, its own "Quillora" folder opens.
  fs::create_directories(fs::path(Root) / "Other/Quillora");
  // The subfolder has to exist by now, as a missing folder would give way to an existing ancestor.
  List.SetProgramsFolder(Path("Other"));
  Form.SetValue("DriveCmb", 0);
  Drives.ItemChosen();
  EXPECT_EQ(List.Directory(), Path("Other/Quillora"));

  // Only removable drives under that filter.
  Drives.SetFilter(TDriveFilter::Removable);
  Drives.BuildListFrom({{scratchDrive, {}, platform::TDriveKind::Fixed}, {otherDrive, {}, platform::TDriveKind::Removable}});
  // The fixed drive is filtered out, so index 0 now means the removable one.
  EXPECT_EQ(Form.ItemCount("DriveCmb"), 1);
  EXPECT_EQ(Form.Value("DriveCmb"), -1) << "the current drive is not among them";
  Form.SetValue("DriveCmb", 0);
  EXPECT_EQ(Form.Text("DriveCmb"), "/proc");
}

TEST(DirectoryListBox, PathDepthCountsTheSeparatorsWithoutATrailingOne) {
  struct {
    const char16_t* Path;
    int32_t Depth;
  } cases[] = {{u"/", 0}, {u"/home", 1}, {u"/home/ann/", 2}, {u"/a/b/c", 3}};
  // The root counts 0, and /home/ann/ counts 2, as it would without its last separator.
  for (const auto& c : cases) EXPECT_EQ(TDirectoryListBox::PathDepth(c.Path), c.Depth) << platform::Utf16ToUtf8(c.Path);
}

}  // namespace
}  // namespace qlx
