/*
 * Checks what happens at start to a request for another user folder, and how paths stored by a
 * portable copy follow the drive it runs from. The current and the requested folder are records in
 * a data file; ApplyUserFolderChange reads them, consults the callbacks of its context and either
 * switches, drops the request or leaves it waiting. Both tests work on real folders in a scratch
 * place. UserFolderPath and the relocation context are globals, so each test puts them back when
 * it is done.
 */
#include "foundation/environment/UserFolderChange.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/settings/DataFile.h"
#include "foundation/settings/RelocatablePaths.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

namespace fs = std::filesystem;

// None means that no Ask callback is installed at all, whereas Cancel is a callback that returns
// no choice.
enum class TAnswer { None, Cancel, Leave, Move };

struct TChangeCase {
  const char* Name;
  bool WithRequest;
  bool OldHasContents;
  size_t OtherCopies;
  TAnswer Answer;
  bool Portable;
  // Expected:
  bool Changed;
  bool Asked;
  // The records are compared after the call. A request that has been dealt with is not removed but
  // made equal to the folder in use: "new" after a switch, "old" after Cancel. A request that
  // still waits differs from UserFolderRecord.
  const char* UserFolderRecord;  // "old" or "new"
  const char* RequestRecord;     // "old", "new" or "" (absent)
  bool ContentsMoved;
};

TEST(UserFolderChange, RequestIsAppliedOnlyWhenItCanBeAndOtherwiseWaits) {
  const std::vector<TChangeCase> cases = {
      {"no request", false, true, 0, TAnswer::Move, false, false, false, "old", "", false},
      {"empty folder switches without asking", true, false, 0, TAnswer::None, false, true, false, "new", "new", false},
      {"contents moved", true, true, 0, TAnswer::Move, false, true, true, "new", "new", true},
      {"contents left", true, true, 0, TAnswer::Leave, false, true, true, "new", "new", false},
      {"cancel drops the request", true, true, 0, TAnswer::Cancel, false, false, true, "old", "old", false},
      // Another copy works in the old folder: the request must survive to a later start.
      {"another copy runs", true, false, 1, TAnswer::Move, false, false, false, "old", "new", false},
      {"nobody to ask about contents", true, true, 0, TAnswer::None, false, false, false, "old", "new", false},
      {"portable copy", true, false, 0, TAnswer::Move, true, false, false, "old", "new", false},
  };
  for (const TChangeCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const fs::path root = test::MakeScratchFolder();
    const String oldFolder = platform::Utf8ToUtf16((root / "Old").string());
    const String newFolder = platform::Utf8ToUtf16((root / "New").string());
    // Only the old folder is created here, so a settings.ini found under New can only have been
    // moved there.
    fs::create_directories(root / "Old");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // change runs.
    if (test.OldHasContents) std::ofstream(root / "Old" / "settings.ini") << "x";
    TSysData data(platform::Utf8ToUtf16((root / "qlx.dat").string()));
    // Records hold UTF-8, while the folder strings in the program are UTF-16.
    data.WriteRecord(SysDataRecord::UserFolder, platform::Utf16ToUtf8(oldFolder));
    if (test.WithRequest) data.WriteRecord(SysDataRecord::RequestedFolder, platform::Utf16ToUtf8(newFolder));
    bool asked = false;
    TUserFolderChangeContext context;
    context.Portable = test.Portable;
    context.CountOtherCopies = [&] { return test.OtherCopies; };
    // With no answer the callback stays empty. A folder with contents then cannot be switched and
    // the request waits, but an empty folder needs no question and switches anyway.
    if (test.Answer != TAnswer::None)
      context.Ask = [&](const String& current, const String& requested) -> std::optional<TUserFolderChoice> {
        asked = true;
        EXPECT_EQ(current, oldFolder);
        EXPECT_EQ(requested, newFolder);
        if (test.Answer == TAnswer::Cancel) return std::nullopt;
        return TUserFolderChoice{test.Answer == TAnswer::Move ? TUserFolderContents::Move : TUserFolderContents::Leave,
                                 true};
      };
    EXPECT_EQ(ApplyUserFolderChange(data, context), test.Changed);
    EXPECT_EQ(asked, test.Asked);
    // Everything other than "old" counts as the new folder, so an absent record ("") has to be
    // handled before this is called.
    auto folderOf = [&](const char* which) { return std::string(which) == "old" ? oldFolder : newFolder; };
    EXPECT_EQ(platform::Utf8ToUtf16(data.ReadRecord(SysDataRecord::UserFolder)), folderOf(test.UserFolderRecord));
    if (std::string(test.RequestRecord).empty()) {
      EXPECT_FALSE(data.HasRecord(SysDataRecord::RequestedFolder));
    } else {
      EXPECT_EQ(platform::Utf8ToUtf16(data.ReadRecord(SysDataRecord::RequestedFolder)), folderOf(test.RequestRecord));
    }
    if (!test.Portable) {
      // The path in use must match the record even when the change was put off; with another copy
      // running, both still name the old folder.
      EXPECT_EQ(UserFolderPath, folderOf(test.UserFolderRecord));
    }
    // Checked in every row, so that contents the user chose to leave are also seen to stay out of
    // the new folder.
    EXPECT_EQ(fs::exists(root / "New" / "settings.ini"), test.ContentsMoved);
    if (test.ContentsMoved) {
      EXPECT_FALSE(fs::exists(root / "Old" / "settings.ini"));
    }
    // The path is global; clearing it keeps one row's folder from reaching the next.
    UserFolderPath.clear();
  }
}

// The leading mount point of a stored path is replaced by the current one: /media and /run/media
// are followed by a user and a label, /mnt by one name. The swap is made only if the file exists
// at the new place, so missing.rtf keeps its old path. So do a path under /home and one too short
// to hold a label.
TEST(UserFolderChange, PortablePathsFollowTheProgramsMountPoint) {
  const fs::path stick = test::MakeScratchFolder();
  fs::create_directories(stick / "Docs");
  std::ofstream(stick / "Docs" / "a.rtf") << "x";
  const String mount = platform::Utf8ToUtf16(stick.string());
  struct TCase {
    String Stored;
    String Expected;
  };
  const std::vector<TCase> cases = {
      {u"/media/ann/OLDSTICK/Docs/a.rtf", mount + u"/Docs/a.rtf"},
      {u"/run/media/ann/OLDSTICK/Docs/a.rtf", mount + u"/Docs/a.rtf"},
      {u"/mnt/usb/Docs/a.rtf", mount + u"/Docs/a.rtf"},
      {u"/media/ann/OLDSTICK/Docs/missing.rtf", u"/media/ann/OLDSTICK/Docs/missing.rtf"},
      {u"/home/ann/Docs/a.rtf", u"/home/ann/Docs/a.rtf"},
      {u"/media/ann", u"/media/ann"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(test.Stored));
    EXPECT_EQ(FixPortableMountPoint(test.Stored, mount), test.Expected);
  }
  // Stored paths come back this way when a portable copy reads its settings.
  TRelocationContext context;
  context.ProgramDrive = mount;
  context.Portable = true;
  SetRelocationContext(context);
  EXPECT_EQ(ExpandRelocatablePath(u"/media/ann/OLDSTICK/Docs/a.rtf"), mount + u"/Docs/a.rtf");
  // The file still exists on the stick, so the flag alone decides that the path comes back as
  // stored.
  context.Portable = false;
  SetRelocationContext(context);
  EXPECT_EQ(ExpandRelocatablePath(u"/media/ann/OLDSTICK/Docs/a.rtf"), u"/media/ann/OLDSTICK/Docs/a.rtf");
  // The context is global and would otherwise apply to later tests.
  SetRelocationContext({});
}

}  // namespace
}  // namespace qlx
