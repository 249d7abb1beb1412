#include "engine/writers/saving/SafeFileSave.h"

#include "engine/writers/saving/WriteFaults.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qlx {
namespace {

using platform::FileAccess;
using platform::FileCreation;
using platform::FileError;
using platform::FileShare;
using platform::TFileHandle;

// The bytes depend only on size and seed, so a comparison can be repeated. Old and new contents
// use different seeds, which makes a mixture of the two show up as a mismatch.
std::string Pattern(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t x = seed;
  for (char& c : bytes) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 23);
  }
  return bytes;
}

// Directory iteration has no defined order, so the names are sorted before they are compared. A
// leftover working file in the folder would appear here as an extra name.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// What another instance of the program would see: true when the file is locked.
bool LockedByUs(const String& path) {
  FileError error = FileError::None;
  TFileHandle other = TFileHandle::Open(path, FileAccess::ReadWrite, FileShare::DenyWriters, FileCreation::OpenExisting, &error);
  // A failed open is not enough, because a missing file fails too; only InUse shows that a lock is
  // the cause.
  return !other.IsOpen() && error == FileError::InUse;
}

// A writer that sends `content` in pieces of every size class the output has: single
// bytes and words (the fast path), small blocks, and one block larger than the buffer.
uint8_t WritePieces(TWriterOutput& out, const std::string& content) {
  size_t at = 0;
  const size_t sizes[] = {1, 2, 4, 3, 1000, 70000, 17, 65536};
  // The sizes repeat after 136563 bytes, and the last piece shrinks to what is left. For 200003
  // bytes, the second 70000 block starts at 137573 and is cut to 62430.
  for (size_t i = 0; at < content.size(); ++i) {
    const size_t n = std::min(sizes[i % std::size(sizes)], content.size() - at);
    // The path follows the clipped size: "old" goes out as one byte and then one word. The word
    // takes the first character as its low byte, since the output writes the low byte first.
    if (n == 1)
      out.WriteOutputByte(static_cast<uint8_t>(content[at]));
    else if (n == 2)
      out.WriteOutputWord(static_cast<uint16_t>(static_cast<uint8_t>(content[at]) | static_cast<uint8_t>(content[at + 1]) << 8));
    else
      out.WriteOutputBytes(content.data() + at, n);
    at += n;
    // Stopping at the first failed piece hands the failure back as 2, the value the tests expect
    // from Save. Empty content skips the loop and returns 0.
    if (out.Failed()) return 2;
  }
  return 0;
}

class SafeFileSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = test::MakeScratchFolder();
    Path = platform::Utf8ToUtf16(Folder) + u"/doc.rtf";
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    // The raw pointer has to be taken before the move, after which the installed backend is owned
    // elsewhere and this is the only way to its Shown and Script.
    Boxes = boxes.get();
    Previous = InstallMessageBoxBackend(std::move(boxes));
  }
  void TearDown() override { InstallMessageBoxBackend(std::move(Previous)); }

  // The document as loaded: its file exists and is kept open and locked.
  void OpenDocument(const std::string& content) {
    // A failing ASSERT returns from this helper only, so the calling test would still carry on.
    ASSERT_TRUE(platform::ReplaceFileAtomically(Path, content));
    Doc.Handle = TFileHandle::Open(Path, FileAccess::ReadWrite, FileShare::DenyWriters);
    ASSERT_TRUE(Doc.Handle.IsOpen());
  }

  // A null owner stands for a file that no document keeps open, such as a copy. With an owner, a
  // successful save also renews the owner's handle.
  uint8_t Save(const String& target, IKeptOpenFileOwner* owner, const std::string& content) {
    return WriteFileSafely(target, owner, [&](TWriterOutput& out) { return WritePieces(out, content); });
  }

  // Gives an empty string when fewer messages were shown, so a missing message fails the
  // comparison instead of reading past the end of the list.
  std::string ShownText(size_t i) const { return i < Boxes->Shown.size() ? Boxes->Shown[i].Text : std::string(); }

  std::string Folder;
  String Path;
  TKeptOpenFile Doc;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> Previous;
};

TEST_F(SafeFileSaveTest, FailureAtAnyByteLeavesTheOldFileAsItWas) {
  const std::string oldContent = Pattern(150000, 1);
  const std::string newContent = Pattern(200003, 2);
  OpenDocument(oldContent);
  // The points cover nothing written, both sides of 65536, its double, the old length of 150000,
  // and 200002, one byte short of the complete new content.
  const uint64_t failAt[] = {0, 1, 41, 65535, 65536, 65537, 131072, 150000, 200002};
  for (uint64_t capacity : failAt) {
    SCOPED_TRACE(capacity);
    // Shown grows over the loop, and each round expects exactly one message.
    Boxes->Shown.clear();
    TScopedDiskFullStandIn full({.Capacity = capacity});  // no script: the user cancels
    EXPECT_EQ(Save(Path, &Doc, newContent), 2);
    EXPECT_EQ(platform::ReadWholeFile(Path), oldContent);
    ASSERT_EQ(Boxes->Shown.size(), 1u);
    EXPECT_EQ(ShownText(0), "Error writing file \"" + Folder + "/doc.rtf\".\rNo space left on device.");
    EXPECT_EQ(Boxes->Shown[0].Type, TMsgDlgType::Error);
    EXPECT_EQ(Boxes->Shown[0].Buttons, MsgDlgButtons::Retry | MsgDlgButtons::Cancel);
    // Only the document may remain in the folder, so a partly written working file must be gone.
    EXPECT_EQ(Entries(Folder), std::vector<std::string>{"doc.rtf"});
    // The document still holds its file, open and locked.
    EXPECT_EQ(Doc.Handle.ReadAll(), oldContent);
    EXPECT_TRUE(LockedByUs(Path));
  }
}

TEST_F(SafeFileSaveTest, FailureAtTheFinalFlushLeavesTheOldFile) {
  OpenDocument("old");
  // With no capacity set here, the failure comes from the commit step, after the writer has
  // delivered its content.
  TScopedDiskFullStandIn full({.FailCommit = true});
  EXPECT_EQ(Save(Path, &Doc, "new contents"), 2);
  EXPECT_EQ(platform::ReadWholeFile(Path), "old");
  EXPECT_EQ(ShownText(0), "Error writing file \"" + Folder + "/doc.rtf\".\rNo space left on device.");
  EXPECT_EQ(Entries(Folder), std::vector<std::string>{"doc.rtf"});
}

TEST_F(SafeFileSaveTest, SavedFileIsReopenedAndRelocked) {
  OpenDocument(Pattern(100000, 3));
  // Narrow permissions are set on the old file so that the mode check below can tell whether the
  // saved file took them over.
  ASSERT_EQ(::chmod(platform::Utf16ToUtf8(Path).c_str(), 0600), 0);
  const std::string shorter = Pattern(70001, 4);
  EXPECT_EQ(Save(Path, &Doc, shorter), 0);
  EXPECT_TRUE(Boxes->Shown.empty());
  // A shorter document leaves no tail of the old one.
  EXPECT_EQ(platform::ReadWholeFile(Path), shorter);
  ASSERT_TRUE(Doc.Handle.IsOpen());
  EXPECT_EQ(Doc.Handle.Path(), Path);
  EXPECT_EQ(Doc.Handle.Access(), FileAccess::ReadWrite);
  EXPECT_TRUE(Doc.Handle.IsLocked());
  EXPECT_EQ(Doc.Handle.ReadAll(), shorter);
  EXPECT_TRUE(LockedByUs(Path));
  struct stat info {};
  ASSERT_EQ(::stat(platform::Utf16ToUtf8(Path).c_str(), &info), 0);
  // The mask drops the file type bits from st_mode and leaves only the permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // A second save goes through the new handle as well.
  EXPECT_EQ(Save(Path, &Doc, "again"), 0);
  EXPECT_EQ(Doc.Handle.ReadAll(), "again");
  EXPECT_EQ(Entries(Folder), std::vector<std::string>{"doc.rtf"});
}

TEST_F(SafeFileSaveTest, RetryAfterSpaceWasFreedSaves) {
  OpenDocument("old");
  const std::string content = Pattern(100000, 5);
  // The first attempt stops at 70000 of 100000 bytes. One failure is allowed before space appears,
  // so the single scripted Retry is enough.
  TScopedDiskFullStandIn full({.Capacity = 70000, .FailuresBeforeSpace = 1});
  Boxes->Script = {ModalResult::Retry};
  EXPECT_EQ(Save(Path, &Doc, content), 0);
  EXPECT_EQ(full.StandIn().Failures, 1);
  EXPECT_EQ(Boxes->Shown.size(), 1u);
  // Comparing the full content shows that the retry neither lost nor repeated bytes around the
  // point of failure.
  EXPECT_EQ(platform::ReadWholeFile(Path), content);
}

TEST_F(SafeFileSaveTest, NewFileThatFailsLeavesNothing) {
  const String fresh = platform::Utf8ToUtf16(Folder) + u"/new.txt";
  for (uint64_t capacity : {uint64_t{0}, uint64_t{5}, uint64_t{65536}}) {
    SCOPED_TRACE(capacity);
    TScopedDiskFullStandIn full({.Capacity = capacity});
    EXPECT_EQ(Save(fresh, nullptr, Pattern(80000, 6)), 2);
    EXPECT_FALSE(platform::FileExists(fresh));
    // OpenDocument was not called, so the folder starts empty and has to be empty again after the
    // failure.
    EXPECT_TRUE(Entries(Folder).empty());
  }
  TScopedDiskFullStandIn cannotCreate({.FailCreate = true});
  // The loop above left its messages behind, and ShownText(0) must refer to the failure to create.
  Boxes->Shown.clear();
  EXPECT_EQ(Save(fresh, nullptr, "x"), 2);
  EXPECT_EQ(ShownText(0), "Cannot create file \"" + Folder + "/new.txt\".\rNo space left on device.");
  EXPECT_TRUE(Entries(Folder).empty());
}

TEST_F(SafeFileSaveTest, SaveAsMovesTheLockToTheNewFile) {
  OpenDocument("old");
  const String other = platform::Utf8ToUtf16(Folder) + u"/other.rtf";
  // The owner is the open document but the target is another file, so its handle moves there and
  // the old path is released with its contents unchanged.
  EXPECT_EQ(Save(other, &Doc, "new"), 0);
  EXPECT_EQ(Doc.Handle.Path(), other);
  EXPECT_TRUE(LockedByUs(other));
  EXPECT_FALSE(LockedByUs(Path));
  EXPECT_EQ(platform::ReadWholeFile(Path), "old");
  EXPECT_EQ(platform::ReadWholeFile(other), "new");
}

TEST_F(SafeFileSaveTest, CopyKeepsNoHandleAndRemovableMediaClosesIt) {
  const String copy = platform::Utf8ToUtf16(Folder) + u"/copy.rtf";
  EXPECT_EQ(Save(copy, nullptr, "copy"), 0);
  EXPECT_FALSE(LockedByUs(copy));
  TKeptOpenFile removable;
  // With KeepOpen off, the save still succeeds for this owner but leaves it without an open
  // handle.
  removable.KeepOpen = false;
  EXPECT_EQ(Save(copy, &removable, "again"), 0);
  EXPECT_FALSE(removable.Handle.IsOpen());
  EXPECT_EQ(platform::ReadWholeFile(copy), "again");
}

TEST_F(SafeFileSaveTest, FileHeldByAnotherInstanceIsNotReplaced) {
  const String held = platform::Utf8ToUtf16(Folder) + u"/held.rtf";
  ASSERT_TRUE(platform::ReplaceFileAtomically(held, "theirs"));
  // This handle plays the other instance: its DenyWriters share stops the save from taking the
  // file.
  TFileHandle otherInstance = TFileHandle::Open(held, FileAccess::ReadWrite, FileShare::DenyWriters);
  ASSERT_TRUE(otherInstance.IsOpen());
  EXPECT_EQ(Save(held, &Doc, "ours"), 2);
  // The message ends here, with no line for a system reason, unlike the failures caused by a full
  // disk or a missing folder.
  EXPECT_EQ(ShownText(0), "Cannot create file \"" + Folder + "/held.rtf\".");
  EXPECT_EQ(platform::ReadWholeFile(held), "theirs");
  EXPECT_EQ(Entries(Folder), std::vector<std::string>{"held.rtf"});
}

// The system's own reason follows the message; what was there stays.
TEST_F(SafeFileSaveTest, TheSystemsReasonFollowsTheMessage) {
  OpenDocument("old");
  // The folder "gone" is never created, so the save cannot create its file there.
  const String missing = platform::Utf8ToUtf16(Folder) + u"/gone/doc.rtf";
  EXPECT_EQ(Save(missing, nullptr, "text"), 2);
  EXPECT_EQ(ShownText(0), "Cannot create file \"" + Folder + "/gone/doc.rtf\".\rNo such file or directory.");
  EXPECT_EQ(platform::ReadWholeFile(Path), "old");
  EXPECT_EQ(Entries(Folder), std::vector<std::string>{"doc.rtf"});
}

TEST_F(SafeFileSaveTest, WriterFailureAbandonsTheSave) {
  OpenDocument("old");
  // The output itself works here; the writer's own result of 2 must be enough to discard the seven
  // bytes already sent.
  EXPECT_EQ(WriteFileSafely(Path, &Doc, [](TWriterOutput& out) {
              out.WriteOutputBytes("partial", 7);
              return uint8_t{2};
            }),
            2);
  EXPECT_EQ(platform::ReadWholeFile(Path), "old");
  EXPECT_EQ(Entries(Folder), std::vector<std::string>{"doc.rtf"});
  EXPECT_TRUE(LockedByUs(Path));
}

}  // namespace
}  // namespace qlx
