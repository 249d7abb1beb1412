// The batch conversion's file list and targets: which files a folder gives for the checked
// types, and that no target lands outside the target folder, whether through ".." or through
// a link standing in it; a target already there is replaced only when the user says so.
#include "ui/document/conversion/BatchConversion.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

namespace fs = std::filesystem;

String U16(const fs::path& path) { return platform::Utf8ToUtf16(path.string()); }

void WriteRtfForBatch(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "{\\rtf1\\ansi " << text << "\\par}";
}

TEST(BatchConversion, ListsTheCheckedTypesIgnoringCaseAndPassesHiddenFilesOver) {
  const fs::path src = test::MakeScratchFolder();
  for (const char* name : {"a.RTF", "b.docx", "c.doc", ".hidden.rtf", "sub/d.rtf", ".private/e.rtf", "f.rtf.bak"})
    WriteRtfForBatch(src / name, "x");
  struct TCase {
    std::vector<String> Types;
    bool Subfolders;
    std::vector<std::string> Expected;
  } cases[] = {
      {{u"RTF"}, false, {"a.RTF"}},
      {{u"RTF"}, true, {"a.RTF", "sub/d.rtf"}},
      // "*.doc" never takes a ".docx" file, and a file of two checked types is listed once.
      {{u"DOC"}, false, {"c.doc"}},
      {{u"DOC", u"DOCX", u"DOCX"}, false, {"b.docx", "c.doc"}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> listed;
    for (const String& file : CollectBatchFiles(U16(src), c.Types, c.Subfolders))
      listed.push_back(fs::relative(platform::Utf16ToUtf8(file), src).string());
    EXPECT_EQ(listed, c.Expected);
  }
}

TEST(BatchConversion, ATargetNeverLeavesTheTargetFolder) {
  EXPECT_EQ(BatchTargetPath(u"/s", u"/s/sub/a.doc", u"/t/", u".rtf"), String(u"/t/sub/a.rtf"));
  EXPECT_EQ(BatchTargetPath(u"/s/", u"/s/a.doc", u"/t", u".docx"), String(u"/t/a.docx"));
  for (const char16_t* outside : {u"/elsewhere/a.doc", u"/s/../a.doc", u"/s"})
    EXPECT_EQ(BatchTargetPath(u"/s", outside, u"/t", u".rtf"), std::nullopt) << platform::Utf16ToUtf8(outside);
}

class BatchConversionRun : public test::THeadlessShellTest {};

TEST_F(BatchConversionRun, ALinkInTheTargetFolderIsNotFollowedAndAnExistingFileIsKeptUnlessReplaced) {
  const fs::path root = test::MakeScratchFolder();
  WriteRtfForBatch(root / "src" / "sub" / "a.rtf", "new text");
  fs::create_directories(root / "outside");
  fs::create_directories(root / "target");
  fs::create_directory_symlink(root / "outside", root / "target" / "sub");
  TBatchRequest request{U16(root / "src"), U16(root / "target"), 0};
  const std::vector<String> files = {U16(root / "src" / "sub" / "a.rtf")};
  TBatchResult result = ConvertBatch(request, files);
  EXPECT_TRUE(result.Stopped);
  EXPECT_FALSE(fs::exists(root / "outside" / "a.rtf")) << "written through the link";
  ASSERT_EQ(Boxes->Shown.size(), 1u);

  // The same file in place of the link: No keeps it, Yes replaces it.
  fs::remove(root / "target" / "sub");
  WriteRtfForBatch(root / "target" / "sub" / "a.rtf", "old text");
  const auto targetHolds = [&](const std::string& text) {
    std::ifstream in(root / "target" / "sub" / "a.rtf");
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content.find(text) != std::string::npos;
  };
  Boxes->Script = {ModalResult::No};
  result = ConvertBatch(request, files);
  EXPECT_EQ(result.Converted, 0);
  EXPECT_TRUE(targetHolds("old text"));
  Boxes->Script = {ModalResult::Yes};
  result = ConvertBatch(request, files);
  EXPECT_EQ(result.Converted, 1);
  EXPECT_TRUE(targetHolds("new text"));
}

}  // namespace
}  // namespace qlx
