/*
 * Finds and copies fixtures, keeps track of scratch folders, runs shell tools and lowers the
 * process's rights for a while. Scratch folders are recorded as they are made and removed together
 * when the process exits normally. Fixture and folder problems are recorded as test failures, and
 * the helper still returns a value, so the calling test runs on.
 */
#include "tests/support/TestEnvironment.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace qlx::test {

namespace {
// The scratch folders live in the object that removes them at exit, so that they are never
// destroyed before it (a separate function-local static would be).
struct ScratchCleaner {
  std::vector<std::filesystem::path> Folders;
  ~ScratchCleaner() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor
    // and lets the loop go on to the next folder.
    for (auto& folder : Folders) std::filesystem::remove_all(folder, ignored);
  }
};

std::vector<std::filesystem::path>& ScratchFolders() {
  static ScratchCleaner cleaner;
  return cleaner.Folders;
}
}  // namespace

std::string TestsFolder() { return QLX_TESTS_FOLDER; }

std::string ReadFixture(const std::string& relativePath) {
  std::ifstream in(TestsFolder() + "/" + relativePath, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "missing fixture " << relativePath;
    return {};
  }
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

std::string MakeScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qlx-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot make a scratch folder";
    return {};
  }
  ScratchFolders().push_back(pattern);
  return pattern;
}

String PrivateFixtureCopy(const std::string& relativePath) {
  const std::string bytes = ReadFixture(relativePath);
  // Only the file name is kept: a fixture "a/b/c.txt" becomes "c.txt" directly in the new folder.
  const std::string path = MakeScratchFolder() + "/" + std::filesystem::path(relativePath).filename().string();
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) { ADD_FAILURE() << "cannot copy the fixture " << relativePath; }
  return platform::Utf8ToUtf16(path);
}

int RunTool(const std::string& command, std::string* output) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::string text;
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  // This is a wait status, not the plain exit code: on Linux a tool that exits with 1 gives 256.
  // Zero still means success, and -1 is returned when the pipe could not be opened.
  const int status = ::pclose(pipe);
  if (output) *output = text;
  return status;
}

namespace {
constexpr uid_t kNobodyId = 65534;
}  // namespace

TScopedOrdinaryUser::TScopedOrdinaryUser() {
  if (geteuid() != 0) return;
  // The group must change first, because once the user is no longer root the group change would be
  // refused.
  Switched = setegid(kNobodyId) == 0 && seteuid(kNobodyId) == 0;
  EXPECT_TRUE(Switched) << "cannot act as an ordinary user";
}

TScopedOrdinaryUser::~TScopedOrdinaryUser() {
  if (!Switched) return;
  // The order is reversed here: root must be regained before the group can be set back.
  EXPECT_EQ(seteuid(0), 0);
  EXPECT_EQ(setegid(0), 0);
}

}  // namespace qlx::test
