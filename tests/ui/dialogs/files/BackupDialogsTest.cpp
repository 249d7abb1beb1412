// The backup dialogs on a backup folder filled with stamped files: sizes as the dialogs show
// them; lowering the file limit keeps each document's newest backups (and nothing changes
// when the user cancels); toggling sub-folders empties the folder after asking; a new folder
// is refused at a root and needs consent when not empty; Delete Backup Files lists each
// document once whatever the case of its name, drops stray files, and deletes only the
// ticked documents' backups. "Save to Backups" stores the document as it is now.
#include "ui/dialogs/files/BackupDialogs.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/Typing.h"
#include "engine/writers/saving/BackupCopies.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace qlx {
namespace {

TEST(BackupSizeTextTest, SizesReadAsTheDialogsShowThem) {
  const struct {
    uint64_t Bytes;
    const char* Text;
  } cases[] = {
      {0, "0 bytes"},          {4096, "4 096 bytes"},         {65534, "65 534 bytes"},
      {65535, "64 KB"},        {2 * 1024 * 1024, "2 MB"},     {1500000, "1 465 KB"},
      {16777215, "16.00 MB"},  {18087936, "17.25 MB"},        {1234567890123, "1 177 375.69 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.Bytes), c.Text) << c.Bytes;
}

class BackupDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/Backup";
    ASSERT_TRUE(ForceFolders(Folder));
    GetOptionsHolder().BackupFolder = Folder;
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }

  void Put(const String& name) { ASSERT_TRUE(platform::ReplaceFileAtomically(Folder + u"/" + name, "backup")); }
  std::vector<String> Names() {
    std::vector<String> names;
    for (const String& path : platform::FindFilesRecursive(Folder, u"*", platform::EmptyFolders::Omit))
      names.push_back(path.substr(Folder.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  String Folder;
};

TEST_F(BackupDialogsTest, LoweringTheLimitKeepsEachDocumentsNewestBackups) {
  for (const char16_t* stamp : {u" 24-05-01 1000", u" 24-05-02 1000", u" 24-05-03 1000", u" 24-05-04 1000"}) {
    Put(String(u"Letter") + stamp + u".rtf");
    Put(String(u"Notes") + stamp + u".txt");
  }
  const std::vector<String> all = Names();
  TLoadSaveOptions options;
  options.Backup_MaxFiles = 5;  // 10 copies
  const struct {
    const char* Name;
    int Answer;
    int32_t NewIndex;
    int32_t ExpectedIndex;
    size_t ExpectedFiles;
  } cases[] = {
      {"cancelled", ModalResult::Cancel, 2, 5, 8},
      {"to three", ModalResult::Yes, 2, 2, 6},
      {"up again asks nothing", ModalResult::Cancel, 9, 9, 6},
  };
  TBackupFilesForm form(options);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Boxes->Script = {c.Answer};
    form.Form().SetValue("FileNumLimitCmbBx", c.NewIndex);
    form.ControlChanged("FileNumLimitCmbBx");
    EXPECT_EQ(form.Edited().Backup_MaxFiles, c.ExpectedIndex);
    EXPECT_EQ(form.Form().Value("FileNumLimitCmbBx"), c.ExpectedIndex);
    EXPECT_EQ(Names().size(), c.ExpectedFiles);
  }
  // The oldest backup of each document went.
  const std::vector<String> left = Names();
  EXPECT_EQ(std::count(left.begin(), left.end(), u"Letter 24-05-01 1000.rtf"), 0);
  EXPECT_EQ(std::count(left.begin(), left.end(), u"Notes 24-05-04 1000.txt"), 1);
  EXPECT_NE(form.Form().Text("SizeLbl").find("Disk space currently used by the backups: 24 576 bytes"),
            std::string::npos)
      << form.Form().Text("SizeLbl");
}

TEST_F(BackupDialogsTest, SubFoldersEmptyTheFolderOnlyWithConsent) {
  Put(u"Letter 24-05-01 1000.rtf");
  TLoadSaveOptions options;
  TBackupFilesForm form(options);
  const bool before = form.Form().Value("SepFldrChkBx") == 1;
  Boxes->Script = {ModalResult::Cancel};
  form.Form().SetValue("SepFldrChkBx", before ? 0 : 1);
  form.ControlChanged("SepFldrChkBx");
  EXPECT_EQ(form.Form().Value("SepFldrChkBx") == 1, before);
  EXPECT_EQ(Names().size(), 1u);
  Boxes->Script = {ModalResult::Yes};
  form.Form().SetValue("SepFldrChkBx", before ? 0 : 1);
  form.ControlChanged("SepFldrChkBx");
  EXPECT_NE(form.Form().Value("SepFldrChkBx") == 1, before);
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(platform::IsFolderEmpty(Folder));
  EXPECT_FALSE(form.Form().Enabled("DelBtn"));
}

TEST_F(BackupDialogsTest, ANewFolderIsRefusedAtARootAndNeedsConsentWhenNotEmpty) {
  TBackupFilesForm form(TLoadSaveOptions{});
  const String other = platform::Utf8ToUtf16(test::MakeScratchFolder());
  ASSERT_TRUE(platform::ReplaceFileAtomically(other + u"/unrelated.txt", "x"));
  Boxes->Shown.clear();
  EXPECT_FALSE(form.ChangeFolder(u"/"));
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, kLocationNotAllowed);
  Boxes->Script = {ModalResult::Cancel};
  EXPECT_FALSE(form.ChangeFolder(other));
  EXPECT_EQ(GetOptionsHolder().BackupFolder, Folder);
  Boxes->Script = {ModalResult::Yes};
  EXPECT_TRUE(form.ChangeFolder(other));
  EXPECT_EQ(GetOptionsHolder().BackupFolder, other);
  EXPECT_EQ(form.Form().Text(platform::kCancelButton), "Close");
  EXPECT_EQ(form.Form().Text("LocatEdt"), platform::Utf16ToUtf8(other));
}

TEST_F(BackupDialogsTest, DeleteBackupFilesDeletesOnlyTheTickedDocuments) {
  Put(u"Letter 24-05-01 1000.rtf");
  Put(u"letter 24-05-02 1000.rtf");
  Put(u"Other 24-05-01 1000.rtf");
  Put(u"x.rtf");  // not a backup: the folder is reserved for backups
  TDelBackupFilesForm form;
  ASSERT_EQ(form.Documents(), (std::vector<String>{u"Letter.rtf", u"Other.rtf"}));
  EXPECT_FALSE(platform::FileExists(Folder + u"/x.rtf"));
  EXPECT_EQ(form.Form().ItemCount("ChkLstBx"), 2);
  // Nothing ticked: the user is told, nothing goes.
  Boxes->Shown.clear();
  EXPECT_FALSE(form.DeleteChecked());
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, kNoDocumentChosen);
  EXPECT_EQ(Names().size(), 3u);
  // Ticking by double click, as the user does.
  form.Form().SetValue("ChkLstBx", 0);
  form.Form().OnDoubleClick("ChkLstBx");
  EXPECT_TRUE(form.Checked(0));
  EXPECT_FALSE(form.Checked(1));
  EXPECT_TRUE(form.DeleteChecked());
  EXPECT_EQ(Names(), std::vector<String>{u"Other 24-05-01 1000.rtf"});
}

TEST_F(BackupDialogsTest, SaveToBackupsStoresTheDocumentAsItIsNow) {
  LoadSaveOptions().Flags &= ~0x10u;  // backups off: the command backs up all the same
  const String file = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(file));
  TDoc& doc = *GetActiveDoc();
  ASSERT_TRUE(GetCommandManager()->IsEnabled(235));
  // Unchanged: the file on disk is copied.
  ExecuteCommand(235);
  std::vector<TBackupEntry> list = SortBackupList(Folder);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].DocumentName, u"small_text.rtf");
  EXPECT_EQ(platform::ReadWholeFile(list[0].Path), platform::ReadWholeFile(file));
  // Modified: what the window shows now goes into the backup, the file stays as it was.
  platform::DeleteFileAt(list[0].Path);
  TTypeTextArgs typing;
  typing.Text = u"Unsaved words ";
  ASSERT_TRUE(PerformOperation(doc, OpCode::TypeText, typing));
  const std::optional<std::string> onDisk = platform::ReadWholeFile(file);
  ExecuteCommand(235);
  list = SortBackupList(Folder);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NE(platform::ReadWholeFile(list[0].Path).value_or("").find("Unsaved words"), std::string::npos);
  EXPECT_EQ(platform::ReadWholeFile(file), onDisk);
  EXPECT_TRUE(doc.Modified());
}

}  // namespace
}  // namespace qlx
