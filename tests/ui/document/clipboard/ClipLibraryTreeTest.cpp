// The clip library's snapshot on a fixture library of documents, pictures and subfolders:
// what a scan keeps and leaves out, what a rescan reports after changes on disk, and the
// folder and name searches the panel and the clip-name pop-up use.
#include "ui/document/clipboard/ClipLibraryTree.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace qlx {
namespace {

namespace fs = std::filesystem;

// Creates the folders on the way first, since an output stream does not. The stream is a temporary
// that closes at the end of its statement, so the whole file is on disk before a scan looks at it.
void WriteClipFixtureFile(const fs::path& path, const std::string& bytes = "{\\rtf1 x}") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Documents, pictures, nested folders, and what never counts: dot files and folders, a pipe
// and a link to a folder (a loop back to the root).
fs::path MakeClipFixtureLibrary() {
  // The library is a named folder inside the scratch folder, because the tests also check the
  // root's own name.
  const fs::path root = fs::path(test::MakeScratchFolder()) / "Clip Library";
  WriteClipFixtureFile(root / "Letters" / "Greeting.rtf");
  WriteClipFixtureFile(root / "Letters" / "Address.txt", "12 High Street");
  WriteClipFixtureFile(root / "Letters" / "Closings" / "Regards.rtf");
  WriteClipFixtureFile(root / "Images" / "Arrows" / "left.png", "png");
  WriteClipFixtureFile(root / "Images" / "logo.jpg", "jpg");
  WriteClipFixtureFile(root / "Symbols" / "star.rtf");
  // This folder is called Images but is below Tables; it shows whether a folder is classed by its
  // top-level parent or by its own name.
  WriteClipFixtureFile(root / "Tables" / "Images" / "grid.rtf");
  WriteClipFixtureFile(root / "Archive" / "old.rtf");
  WriteClipFixtureFile(root / ".hidden" / "secret.rtf");
  WriteClipFixtureFile(root / "Letters" / ".draft.rtf");
  // Opening a pipe for reading waits until something writes to it, so a scan that took it for a
  // clip could hang.
  mkfifo((root / "Letters" / "pipe").c_str(), 0600);
  // A scan that followed this link would come back to the root and go round again.
  fs::create_directory_symlink(root, root / "Loop");
  return root;
}

String ClipPathOf(const fs::path& path) { return platform::Utf8ToUtf16(path.string()); }

// Keeps the order of the snapshot, so comparing the result checks the sorting as well as the
// contents. The helper for folders below does the same.
std::vector<std::string> ClipFileNamesOf(const TClipLibFolder& folder) {
  std::vector<std::string> names;
  for (const TClipFile& file : folder.Files()) names.push_back(platform::Utf16ToUtf8(file.Name));
  return names;
}

std::vector<std::string> ClipFolderNamesOf(const TClipLibFolder& folder) {
  std::vector<std::string> names;
  for (const auto& child : folder.Folders()) names.push_back(platform::Utf16ToUtf8(child->Name()));
  return names;
}

TEST(ClipLibraryTreeTest, MissingLibraryIsCreatedWithItsImagesFolder) {
  const fs::path root = fs::path(test::MakeScratchFolder()) / "Clip Library";
  TClipLibrary library(ClipPathOf(root));
  // The first scan has no earlier snapshot to compare with and reports a changed structure. It
  // also creates the root and its Images folder on disk, so the second scan below finds nothing
  // new.
  EXPECT_EQ(library.Rescan(), TClipRescan::StructureChanged);
  ASSERT_NE(library.Root(), nullptr);
  EXPECT_EQ(library.Root()->Name(), u"Clip Library");
  // Folder paths end in a slash, while names do not.
  EXPECT_EQ(library.Root()->Path(), ClipPathOf(root) + u"/");
  EXPECT_EQ(ClipFolderNamesOf(*library.Root()), std::vector<std::string>{"Images"});
  EXPECT_TRUE(fs::is_directory(root / "Images"));
  EXPECT_EQ(library.Rescan(), TClipRescan::Unchanged);
}

TEST(ClipLibraryTreeTest, ScanKeepsFilesAndFoldersInNameOrderWithoutHiddenOnesPipesOrFolderLinks) {
  const fs::path root = MakeClipFixtureLibrary();
  TClipLibrary library(ClipPathOf(root));
  library.Rescan();
  const TClipLibFolder& top = *library.Root();
  EXPECT_EQ(ClipFolderNamesOf(top), (std::vector<std::string>{"Archive", "Images", "Letters", "Symbols", "Tables"}));
  // In name order Archive is 0, Images 1 and Letters 2; other tests here use the same index.
  const TClipLibFolder& letters = *top.Folders()[2];
  // The fixture also put .draft.rtf and a pipe into this folder, and neither is listed.
  EXPECT_EQ(ClipFileNamesOf(letters), (std::vector<std::string>{"Address.txt", "Greeting.rtf"}));
  EXPECT_EQ(ClipFolderNamesOf(letters), std::vector<std::string>{"Closings"});
  EXPECT_EQ(letters.Parent(), &top);
  EXPECT_EQ(letters.Folders()[0]->Path(), ClipPathOf(root / "Letters" / "Closings") + u"/");
}

// Each change is made on the fixture after a first scan; the old folder objects must survive
// every rescan that finds no structure change.
TEST(ClipLibraryTreeTest, RescanReportsHowMuchChangedOnDisk) {
  // Change receives the library's root and alters the disk between two scans.
  struct TCase {
    const char* What;
    std::function<void(const fs::path&)> Change;
    TClipRescan Expected;
  };
  const auto oneDayLater = [](const fs::path& file) {
    const auto info = platform::GetFileInfo(ClipPathOf(file));
    ASSERT_TRUE(info);
    // Write times are in nanoseconds, so a day is 86,400 times 1,000,000,000, far beyond 32 bits;
    // the cast makes the product 64 bits wide. The time of day stays the same, so a comparison
    // that ignored the date would miss the change.
    ASSERT_TRUE(platform::SetFileWriteTime(ClipPathOf(file), info->WriteTime + int64_t(86400) * 1'000'000'000));
  };
  const std::vector<TCase> cases = {
      {"nothing", [](const fs::path&) {}, TClipRescan::Unchanged},
      {"a hidden file added", [](const fs::path& r) { WriteClipFixtureFile(r / "Letters" / ".new.rtf"); },
       TClipRescan::Unchanged},
      {"a clip renamed", [](const fs::path& r) { fs::rename(r / "Letters" / "Greeting.rtf", r / "Letters" / "Hello.rtf"); },
       TClipRescan::FilesChanged},
      {"a clip renamed only in case",
       [](const fs::path& r) { fs::rename(r / "Images" / "logo.jpg", r / "Images" / "Logo.jpg"); },
       TClipRescan::FilesChanged},
      {"a clip rewritten at the same time of day one day later",
       [&](const fs::path& r) { oneDayLater(r / "Letters" / "Closings" / "Regards.rtf"); }, TClipRescan::FilesChanged},
      {"a clip rewritten with other content in the same second",
       [](const fs::path& r) {
         // The old write time is put back after the rewrite, so the time cannot give the change
         // away. The length can: the file grows from 9 bytes to 21.
         const auto before = platform::GetFileInfo(ClipPathOf(r / "Symbols" / "star.rtf"));
         WriteClipFixtureFile(r / "Symbols" / "star.rtf", "{\\rtf1 a longer star}");
         platform::SetFileWriteTime(ClipPathOf(r / "Symbols" / "star.rtf"), before->WriteTime);
       },
       TClipRescan::FilesChanged},
      {"a clip deleted", [](const fs::path& r) { fs::remove(r / "Archive" / "old.rtf"); }, TClipRescan::FilesChanged},
      {"a deep subfolder added", [](const fs::path& r) { fs::create_directory(r / "Letters" / "Closings" / "Formal"); },
       TClipRescan::StructureChanged},
      {"a folder renamed", [](const fs::path& r) { fs::rename(r / "Archive", r / "Attic"); }, TClipRescan::StructureChanged},
      {"a folder renamed only in case", [](const fs::path& r) { fs::rename(r / "Archive", r / "archive"); },
       TClipRescan::StructureChanged},
      {"a folder added while a clip changed elsewhere",
       [](const fs::path& r) {
         // A file change and a folder change come together here, and the stronger result is the
         // one reported.
         fs::remove(r / "Letters" / "Address.txt");
         fs::create_directory(r / "Symbols" / "Greek");
       },
       TClipRescan::StructureChanged},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case changes the disk, so each gets a fixture of its own.
    const fs::path root = MakeClipFixtureLibrary();
    TClipLibrary library(ClipPathOf(root));
    int changes = 0;
    library.OnChanged = [&](TClipLibrary&) { ++changes; };
    library.Rescan();
    const TClipLibFolder* rootBefore = library.Root();
    // These plain pointers serve to compare identity. After a structure change the old folders may
    // be gone, so the comparison below is left out for those cases.
    const TClipLibFolder* lettersBefore = library.Root()->Folders()[2].get();
    // The first scan may have called OnChanged as well; only calls from the second one are to
    // count.
    changes = 0;
    c.Change(root);
    EXPECT_EQ(library.Rescan(), c.Expected);
    // The callback runs once per rescan that finds something, even when two things changed, and
    // not at all otherwise.
    EXPECT_EQ(changes, c.Expected == TClipRescan::Unchanged ? 0 : 1);
    if (c.Expected != TClipRescan::StructureChanged) {
      EXPECT_EQ(library.Root(), rootBefore);
      EXPECT_EQ(library.Root()->Folders()[2].get(), lettersBefore);
    }
    // The kept snapshot now matches the disk: another rescan finds nothing.
    EXPECT_EQ(library.Rescan(), TClipRescan::Unchanged);
  }
}

TEST(ClipLibraryTreeTest, RescanMovesTheNewFileListsIntoTheKeptFolders) {
  const fs::path root = MakeClipFixtureLibrary();
  TClipLibrary library(ClipPathOf(root));
  library.Rescan();
  // This reference is kept across the rescan on purpose: the same folder object must show the new
  // list. The ASSERT on the result ends the test before the reference is used if the folders were
  // rebuilt.
  const TClipLibFolder& letters = *library.Root()->Folders()[2];
  WriteClipFixtureFile(root / "Letters" / "Apology.rtf");
  ASSERT_EQ(library.Rescan(), TClipRescan::FilesChanged);
  EXPECT_EQ(ClipFileNamesOf(letters), (std::vector<std::string>{"Address.txt", "Apology.rtf", "Greeting.rtf"}));
}

TEST(ClipLibraryTreeTest, FoldersKnowTheirTopLevelFolderAndAreFoundByPath) {
  const fs::path root = MakeClipFixtureLibrary();
  TClipLibrary library(ClipPathOf(root));
  library.Rescan();
  TClipLibFolder& top = *library.Root();
  struct TCase {
    fs::path Folder;
    bool Images, Symbols, Tables;
  };
  // The flags follow the folder directly below the root. Images/Arrows therefore counts as Images,
  // Tables/Images counts as Tables only, and the root belongs to none of the three.
  const std::vector<TCase> cases = {
      {root, false, false, false},
      {root / "Images", true, false, false},
      {root / "Images" / "Arrows", true, false, false},
      {root / "Symbols", false, true, false},
      {root / "Tables" / "Images", false, false, true},
      {root / "Letters" / "Closings", false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Folder.string());
    // The closing slash is part of the key that folders are looked up by, so it is added to the
    // path here.
    const TClipLibFolder* folder = top.FindByPath(ClipPathOf(c.Folder) + u"/");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Path(), ClipPathOf(c.Folder) + u"/");
    EXPECT_EQ(folder->IsInImagesFolder(), c.Images);
    EXPECT_EQ(folder->IsInSymbolsFolder(), c.Symbols);
    EXPECT_EQ(folder->IsInTablesFolder(), c.Tables);
  }
  EXPECT_EQ(top.FindByPath(ClipPathOf(root / "Images" / "Arrows")), nullptr) << "the path must end in a slash";
  EXPECT_EQ(top.FindByPath(ClipPathOf(root / "images" / "arrows") + u"/"), nullptr) << "paths are case-sensitive";
}

TEST(ClipLibraryTreeTest, NameSearchesOfTheClipNamePopup) {
  const fs::path root = MakeClipFixtureLibrary();
  // These two begin with "ar" in different letter case, and neither is directly in the root, so
  // the search has to ignore case and go down into subfolders.
  WriteClipFixtureFile(root / "Letters" / "argument.rtf");
  WriteClipFixtureFile(root / "Images" / "Arrows" / "Archer.png", "png");
  TClipLibrary library(ClipPathOf(root));
  library.Rescan();
  // Runs one search and returns the paths relative to the folder above the root, so that they
  // start with "Clip Library" wherever the scratch folder is.
  const auto matches = [&](StringView prefix, TClipMatchMode mode, const fs::path& current) {
    std::vector<std::string> paths;
    std::vector<TClipMatch> found;
    library.Root()->CollectMatches(prefix, mode, ClipPathOf(current) + u"/", found);
    for (const TClipMatch& m : found)
      paths.push_back(fs::relative(platform::Utf16ToUtf8(m.Path), root.parent_path()).string());
    return paths;
  };
  // Files match by their names without extension, from the last file of a folder to the
  // first, folders from the first to the last.
  EXPECT_EQ(matches(u"AR", TClipMatchMode::Files, root),
            (std::vector<std::string>{"Clip Library/Images/Arrows/Archer.png", "Clip Library/Letters/argument.rtf"}));
  // The same letters now find folders only: Archive in the root, then Arrows one level deeper.
  EXPECT_EQ(matches(u"ar", TClipMatchMode::Folders, root),
            (std::vector<std::string>{"Clip Library/Archive", "Clip Library/Images/Arrows"}));
  // The root takes part in the folder search under its own name.
  EXPECT_EQ(matches(u"clip", TClipMatchMode::Folders, root), std::vector<std::string>{"Clip Library"});
  // An empty prefix matches every file of the current folder, but Closings/Regards.rtf below it is
  // not searched. The names come in reverse, and "argument" is between the two capitalised ones
  // because the sorting ignores case.
  EXPECT_EQ(matches(u"", TClipMatchMode::CurrentFolderFiles, root / "Letters"),
            (std::vector<std::string>{"Clip Library/Letters/Greeting.rtf", "Clip Library/Letters/argument.rtf",
                                      "Clip Library/Letters/Address.txt"}));
  EXPECT_TRUE(matches(u"png", TClipMatchMode::Files, root).empty()) << "extensions are not matched";
}

}  // namespace
}  // namespace qlx
