/*
 * Checks how handles open, lock, read and write, using a fresh ten-byte file for each test. The
 * locking tests keep one handle open, try another open of the same path, and look at whether it
 * succeeded and often at the FileError too, since a lock conflict must be told apart from a
 * missing permission or a missing file. A handle owns its lock until it is closed or overwritten,
 * so the lifetime of the local handles is part of what is tested. The permission test may run its
 * check in a child process, because root is not held back by mode bits.
 */
#include "platform/FileHandle.h"

#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qlx::platform {
namespace {

// With the creation mode fixed, an open that is expected to fail cannot create the file instead.
TFileHandle OpenExisting(const String& path, FileAccess access, FileShare share, FileError* error = nullptr) {
  return TFileHandle::Open(path, access, share, FileCreation::OpenExisting, error);
}

class FileHandleTest : public testing::Test {
 protected:
  void SetUp() override {
    Path = Utf8ToUtf16(test::MakeScratchFolder()) + u"/doc.rtf";
    // Each digit equals its own offset, so a read at offset 3 has to begin with "3".
    ASSERT_TRUE(ReplaceFileAtomically(Path, "0123456789"));
  }
  String Path;
};

// OFD locks conflict between two open file descriptions even in one process, which is
// what lets one test stand for two instances of the program.
TEST_F(FileHandleTest, SecondOpenSeesInUse) {
  // Starting from Other shows that a successful open writes None itself rather than leaving the
  // variable alone.
  FileError error = FileError::Other;
  TFileHandle first = OpenExisting(Path, FileAccess::ReadWrite, FileShare::DenyWriters, &error);
  ASSERT_TRUE(first.IsOpen());
  EXPECT_EQ(error, FileError::None);
  EXPECT_TRUE(first.IsLocked());

  // Each case is tried while first holds the file for writing. Asking for DenyNone helps only a
  // reader: a second writer is refused whichever share it names.
  struct Case {
    FileAccess access;
    FileShare share;
    bool opens;
  } cases[] = {
      {FileAccess::ReadWrite, FileShare::DenyWriters, false},
      {FileAccess::Read, FileShare::DenyWriters, false},
      {FileAccess::ReadWrite, FileShare::DenyNone, false},  // a writer keeps out
      {FileAccess::Read, FileShare::DenyNone, true},        // reading a copy is allowed
  };
  for (const Case& c : cases) {
    // The trace number has the access in its tens and the share in its units.
    SCOPED_TRACE(static_cast<int>(c.access) * 10 + static_cast<int>(c.share));
    TFileHandle second = OpenExisting(Path, c.access, c.share, &error);
    EXPECT_EQ(second.IsOpen(), c.opens);
    EXPECT_EQ(error, c.opens ? FileError::None : FileError::InUse);
  }
  first.Close();
  // This is the same request that the first case saw refused, so its success shows that Close gave
  // up the lock.
  TFileHandle again = OpenExisting(Path, FileAccess::ReadWrite, FileShare::DenyWriters, &error);
  EXPECT_TRUE(again.IsOpen());
}

TEST_F(FileHandleTest, ReadersShareButKeepWritersOut) {
  TFileHandle reader1 = TFileHandle::Open(Path, FileAccess::Read, FileShare::DenyWriters);
  TFileHandle reader2 = TFileHandle::Open(Path, FileAccess::Read, FileShare::DenyWriters);
  EXPECT_TRUE(reader1.IsOpen());
  EXPECT_TRUE(reader2.IsOpen());
  FileError error = FileError::None;
  // Two readers hold the file here, both with DenyWriters. Their locks get along with each other,
  // but not with the one a writer needs.
  TFileHandle writer = OpenExisting(Path, FileAccess::ReadWrite, FileShare::DenyWriters, &error);
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(error, FileError::InUse);
}

// Runs `check` with the permissions of an ordinary user: as root, in a child process that
// has dropped to the "nobody" account, since root opens anything.
template <typename Check>
void AsOrdinaryUser(Check check) {
  if (::geteuid() != 0) {
    check();
    return;
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child has to end inside this block. If it returned, it would go on running the remaining
  // tests beside the parent; _exit also skips the exit handlers it inherited.
  if (child == 0) {
    // The group is changed first, because a process that has given up root may no longer change
    // it. Exit code 0 means the check passed, 1 that it failed, and 2 that the drop did not work
    // or the test had already failed before the fork, a state the child inherits.
    const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(dropped && !testing::Test::HasFailure() ? (check(), testing::Test::HasFailure() ? 1 : 0) : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code to read, so that is ruled out first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed in the unprivileged child";
}

TEST_F(FileHandleTest, InUseIsNotAccessDenied) {
  ASSERT_EQ(::chmod(Utf16ToUtf8(Path).c_str(), 0444), 0);
  // The child runs as another user and needs the execute bit on the folder to reach the file;
  // without it the reader below would be refused as well.
  ASSERT_EQ(::chmod(Utf16ToUtf8(FolderPart(Path)).c_str(), 0755), 0);
  const String path = Path;
  AsOrdinaryUser([&path] {
    FileError error = FileError::None;
    TFileHandle writer = OpenExisting(path, FileAccess::ReadWrite, FileShare::DenyWriters, &error);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(error, FileError::AccessDenied);
    TFileHandle reader = OpenExisting(path, FileAccess::Read, FileShare::DenyWriters, &error);
    EXPECT_TRUE(reader.IsOpen());
  });
}

TEST_F(FileHandleTest, MissingFileAndCreation) {
  FileError error = FileError::None;
  const String fresh = Path + u".new";
  EXPECT_FALSE(OpenExisting(fresh, FileAccess::Read, FileShare::DenyNone, &error).IsOpen());
  EXPECT_EQ(error, FileError::NotFound);
  TFileHandle created =
      TFileHandle::Open(fresh, FileAccess::ReadWrite, FileShare::DenyWriters, FileCreation::OpenOrCreate, &error);
  ASSERT_TRUE(created.IsOpen());
  // The fallback 99 keeps a failed Size from passing as the expected 0.
  EXPECT_EQ(created.Size().value_or(99), 0u);
}

TEST_F(FileHandleTest, ReopenReadOnlyKeepsTheLock) {
  TFileHandle handle = TFileHandle::Open(Path, FileAccess::ReadWrite, FileShare::DenyWriters);
  ASSERT_TRUE(handle.IsOpen());
  // The reopened handle still locks, but now as a reader: writers stay out, while another reader
  // with DenyWriters gets in, which a handle open for writing would have prevented.
  ASSERT_TRUE(handle.ReopenReadOnly());
  EXPECT_EQ(handle.Access(), FileAccess::Read);
  EXPECT_FALSE(handle.WriteAt(0, "x"));
  FileError error = FileError::None;
  TFileHandle writer = OpenExisting(Path, FileAccess::ReadWrite, FileShare::DenyWriters, &error);
  EXPECT_EQ(error, FileError::InUse);
  // Other readers may now share the file.
  EXPECT_TRUE(TFileHandle::Open(Path, FileAccess::Read, FileShare::DenyWriters).IsOpen());
  char buffer[4] = {};
  EXPECT_TRUE(handle.ReadExactlyAt(3, buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), "3456");
}

TEST_F(FileHandleTest, PositionedReadsAndWrites) {
  TFileHandle handle = TFileHandle::Open(Path, FileAccess::ReadWrite, FileShare::DenyWriters);
  ASSERT_TRUE(handle.IsOpen());
  char buffer[8] = {};
  // Of the 10 bytes, 4 remain from offset 6.
  EXPECT_EQ(handle.ReadAt(6, buffer, 8).value_or(99), 4u);  // short at the end
  EXPECT_EQ(std::string(buffer, 4), "6789");
  // The same short read is a failure for ReadExactlyAt, which wants all 8 bytes.
  EXPECT_FALSE(handle.ReadExactlyAt(6, buffer, 8));
  // Reading past the end succeeds with 0 bytes; the fallback 99 would give away an error.
  EXPECT_EQ(handle.ReadAt(100, buffer, 8).value_or(99), 0u);
  // Beyond 4 GiB: the file becomes sparse, and sizes stay 64-bit.
  const uint64_t far = (uint64_t{1} << 32) + 5;
  // far is 4294967301. Cut to 32 bits it would be 5, and the write would land among the digits.
  ASSERT_TRUE(handle.WriteAt(far, "end"));
  EXPECT_EQ(handle.Size().value_or(0), far + 3);
  EXPECT_TRUE(handle.ReadExactlyAt(far, buffer, 3));
  EXPECT_EQ(std::string(buffer, 3), "end");
  // Cutting the file to 4 bytes drops the sparse part before ReadAll loads everything into memory.
  // The "0123" left over also shows that the far write did not touch the start.
  ASSERT_TRUE(handle.Resize(4));
  EXPECT_EQ(handle.ReadAll().value_or(""), "0123");
  EXPECT_TRUE(handle.Flush());
}

TEST_F(FileHandleTest, MovedHandleOwnsTheLock) {
  TFileHandle first = TFileHandle::Open(Path, FileAccess::ReadWrite, FileShare::DenyWriters);
  TFileHandle moved = std::move(first);
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_FALSE(TFileHandle::Open(Path, FileAccess::ReadWrite, FileShare::DenyWriters).IsOpen());
  // Assigning an empty handle releases the lock that moved was holding, so the next open succeeds.
  moved = TFileHandle();
  EXPECT_TRUE(TFileHandle::Open(Path, FileAccess::ReadWrite, FileShare::DenyWriters).IsOpen());
}

TEST_F(FileHandleTest, OnlyRegularFilesOpen) {
  FileError error = FileError::None;
  EXPECT_FALSE(OpenExisting(FolderPart(Path), FileAccess::Read, FileShare::DenyNone, &error).IsOpen());
  EXPECT_EQ(error, FileError::Other);
  const String pipe = FolderPart(Path) + u"/pipe";
  // The pipe has no writer, so an open that waited for one would hang the test instead of failing
  // it.
  ASSERT_EQ(::mkfifo(Utf16ToUtf8(pipe).c_str(), 0600), 0);
  EXPECT_FALSE(OpenExisting(pipe, FileAccess::Read, FileShare::DenyWriters, &error).IsOpen());
  EXPECT_EQ(error, FileError::Other);
}

}  // namespace
}  // namespace qlx::platform
