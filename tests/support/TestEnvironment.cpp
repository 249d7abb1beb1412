#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace qlx::test {

namespace {
// The scratch folders live in the object that removes them at exit, so that they are never
// destroyed before it (a separate function-local static would be).
struct ScratchCleaner {
  std::vector<std::filesystem::path> Folders;
  ~ScratchCleaner() {
    std::error_code ignored;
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
  if (!::mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot make a scratch folder";
    return {};
  }
  ScratchFolders().push_back(pattern);
  return pattern;
}

}  // namespace qlx::test
