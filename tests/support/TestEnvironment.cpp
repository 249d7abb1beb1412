#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace qlx::test {

namespace {
std::vector<std::filesystem::path>& ScratchFolders() {
  static std::vector<std::filesystem::path> folders;
  return folders;
}

struct ScratchCleaner {
  ~ScratchCleaner() {
    std::error_code ignored;
    for (auto& folder : ScratchFolders()) std::filesystem::remove_all(folder, ignored);
  }
} gCleaner;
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
