// A copy installed into a folder starts from there: the program, its data folders and the
// user's files are copied by the installing worker, and the copy's main window comes.
#include "foundation/environment/InstallCopy.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace qlx {
namespace {

TEST(InstalledCopyOnDisplayTest, ACopyInstalledIntoAFolderStartsFromIt) {
  const std::string root = test::MakeScratchFolder();
  const std::string user = root + "/Documents/Quillora", data = root + "/data/Quillora";
  std::filesystem::create_directories(user + "/Templates");
  std::filesystem::create_directories(data);
  std::ofstream(user + "/Templates/Note.txt") << "carried along";
  std::ofstream(data + "/qlx.dat") << "";
  TInstallSources from;
  from.ProgramFile = platform::Utf8ToUtf16(test::BuiltProgram());
  from.ProgramFolder = platform::FolderPart(from.ProgramFile);
  from.UserFolder = platform::Utf8ToUtf16(user);
  from.UserData = platform::Utf8ToUtf16(data);
  const std::string destination = root + "/stick/Quillora";
  TInstallWorker worker(PortableCopyList(from, platform::Utf8ToUtf16(destination)));
  worker.Start();
  while (worker.State() == TInstallWorker::TState::Copying) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(worker.State(), TInstallWorker::TState::Finished);
  ASSERT_TRUE(WriteInstallLog(platform::Utf8ToUtf16(destination), worker.Made()));
  EXPECT_TRUE(std::filesystem::exists(destination + "/Templates/Note.txt"));

  test::TProgramStart start;
  start.Program = destination + "/" + std::filesystem::path(test::BuiltProgram()).filename().string();
  test::TProgramOnDisplay program(start);
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  EXPECT_TRUE(program.WaitForTitle("Doc01"));
}

}  // namespace
}  // namespace qlx
