// A copy installed into a folder starts from there: the program, its data folders and the
// user's files are copied by the installing worker, and the copy's main window comes.
#include "foundation/environment/InstallCopy.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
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

constexpr char kInstallTitle[] = "Install to Removable Drive";

test::TProgramWindow InstallWindowOf(const std::vector<test::TProgramWindow>& windows) {
  for (const auto& w : windows)
    if (w.Title == kInstallTitle) return w;
  return {};
}

void SaveInstallShot(test::TProgramOnDisplay& program, test::TXWindow window, const std::string& name) {
  platform::TSurface shot;
  ASSERT_TRUE(program.Grab(window, shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

// As a user does: Tools, Install to Removable Drive; Next; a folder typed; Install; the
// message names the copy's program, which then starts from the folder with the user's files.
TEST(InstalledCopyOnDisplayTest, TheToolsMenuInstallsAPortableCopyIntoATypedFolderThatRunsWithoutTraces) {
  using namespace std::chrono_literals;
  test::TProgramOnDisplay program({});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  const std::string userFile = program.Home() + "/Documents/Quillora/Templates/Carried.txt";
  std::filesystem::create_directories(std::filesystem::path(userFile).parent_path());
  std::ofstream(userFile) << "carried along";

  program.Keys("alt+t r");
  test::TProgramWindow intro;
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) { return (intro = InstallWindowOf(windows)).Id != 0; }))
      << "the install window did not come";
  program.Settle();
  SaveInstallShot(program, intro.Id, "install_to_intro");

  // "Next >", and "Install" in its place later, stand left of Cancel at the bottom right.
  program.Click(intro.Id, intro.Width - 136, intro.Height - 22);
  test::TProgramWindow destination;
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
    destination = InstallWindowOf(windows);
    return destination.Id != 0 && destination.Height != intro.Height;
  })) << "the destination page did not come";
  const std::string folder = test::MakeScratchFolder() + "/stick/Portable";
  program.Keys("ctrl+a");
  program.Type(folder);
  program.Settle();
  SaveInstallShot(program, destination.Id, "install_to_destination");
  program.Click(destination.Id, destination.Width - 136, destination.Height - 22);

  test::TProgramWindow told;
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
    // The message stands over the install window, which closes when it is answered.
    for (const auto& w : windows)
      if (!w.Popup && w.Id != program.MainWindow() && w.Title != kInstallTitle && !w.Title.empty()) told = w;
    return told.Id != 0;
  }, 120s)) << "no message followed the copy\n" << program.Output();
  program.Settle();
  SaveInstallShot(program, told.Id, "install_to_done");
  program.Keys("Return");
  EXPECT_TRUE(program.WaitForWindows([](const auto& windows) { return InstallWindowOf(windows).Id == 0; }));

  const std::string copied = folder + "/" + std::filesystem::path(test::BuiltProgram()).filename().string();
  ASSERT_TRUE(std::filesystem::exists(copied));
  EXPECT_TRUE(std::filesystem::exists(folder + "/Templates/Carried.txt"));
  // The log names what the copy's uninstaller may remove, the program among it.
  std::ifstream logFile(folder + "/Install.log");
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("File Copy: " + copied), std::string::npos) << log;

  // Started from its folder in a home it has never seen, the copy is portable: it runs on the
  // settings beside it (so it makes no first-run offer), saves them back there, and leaves
  // no traces in the home.
  const auto runCountIn = [](const std::string& settings) {
    std::ifstream in(settings);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("\nRunCount=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 10);
  };
  const int runsBefore = runCountIn(folder + "/Quillora.ini");
  EXPECT_GT(runsBefore, 0) << "the copy carries this run's settings";
  const std::string freshHome = test::MakeScratchFolder() + "/fresh-home";
  std::filesystem::create_directories(freshHome);
  test::TProgramStart start;
  start.Program = copied;
  start.Home = freshHome;
  start.BareHome = true;
  {
    test::TProgramOnDisplay copy(start);
    ASSERT_TRUE(copy.WaitForMainWindow()) << copy.Output();
    EXPECT_TRUE(copy.WaitForTitle("Doc01"));
    copy.Keys("alt+F4");
    EXPECT_EQ(copy.WaitForExit(30s), 0) << copy.Output();
  }
  EXPECT_EQ(runCountIn(folder + "/Quillora.ini"), runsBefore + 1) << "the settings beside the copy were used and kept";
  // The session's runtime folder (emptied at logout) and the font library's cache shared by
  // every program are the desktop's, not traces of the copy.
  for (auto entry = std::filesystem::recursive_directory_iterator(freshHome);
       entry != std::filesystem::recursive_directory_iterator(); ++entry) {
    const std::string relative = entry->path().string().substr(freshHome.size());
    if (relative == "/run" || relative == "/.cache" || relative == "/.cache/fontconfig") {
      if (relative != "/.cache") entry.disable_recursion_pending();
      continue;
    }
    EXPECT_TRUE(relative.starts_with("/program-output-")) << "a trace in the home: " << relative;
  }
}

// A portable copy made in a scratch folder, with the user's settings and a file of theirs.
std::string MakePortableCopy(const std::string& root) {
  const std::string user = root + "/portable-source/Documents/Quillora", data = root + "/portable-source/data/Quillora";
  std::filesystem::create_directories(user + "/Templates");
  std::filesystem::create_directories(data);
  std::ofstream(user + "/Templates/Carried.txt") << "carried back";
  std::ofstream(user + "/Quillora.ini") << "[General]\r\nRunCount=1\r\n";
  std::ofstream(data + "/qlx.dat") << "";
  TInstallSources from;
  from.ProgramFile = platform::Utf8ToUtf16(test::BuiltProgram());
  from.ProgramFolder = platform::FolderPart(from.ProgramFile);
  from.UserFolder = platform::Utf8ToUtf16(user);
  from.UserData = platform::Utf8ToUtf16(data);
  const std::string stick = root + "/stick";
  TInstallWorker worker(PortableCopyList(from, platform::Utf8ToUtf16(stick)));
  worker.Start();
  while (worker.State() == TInstallWorker::TState::Copying) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return worker.State() == TInstallWorker::TState::Finished ? stick : std::string();
}

// Starts the portable copy as a desktop shows a plugged-in stick: mounted below /run/media.
// The mount is made in a mount namespace of the program's own (over a private /run), so the
// machine's mounts stay as they are.
std::string StickStarter(const std::string& root, const std::string& stick) {
  const std::string script = root + "/run-from-stick.sh";
  const std::string program = std::filesystem::path(test::BuiltProgram()).filename().string();
  std::ofstream(script) << "#!/bin/sh\n"
                        << "exec unshare -m sh -c 'mount -t tmpfs tmpfs /run && mkdir -p /run/media/tester/STICK && "
                        << "mount --bind \"$0\" /run/media/tester/STICK && exec /run/media/tester/STICK/" << program
                        << " \"$@\"' '" << stick << "' \"$@\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

// Run from a removable drive, the Tools menu offers "Install to PC": the program goes into a
// folder of this computer, the user's files into the regular user folder of the home, the
// Desktop gets a launcher, and the installed copy starts from its folder with those files.
TEST(InstalledCopyOnDisplayTest, APortableCopyInstallsItselfIntoTheComputerAndTheInstalledCopyStarts) {
  using namespace std::chrono_literals;
  const std::string root = test::MakeScratchFolder();
  const std::string stick = MakePortableCopy(root);
  ASSERT_FALSE(stick.empty());
  const std::string home = root + "/home";
  std::filesystem::create_directories(home);
  const std::string destination = home + "/Programs/Quillora";
  const std::string programName = std::filesystem::path(test::BuiltProgram()).filename().string();
  {
    test::TProgramStart start;
    start.Program = StickStarter(root, stick);
    start.Home = home;
    test::TProgramOnDisplay portable(start);
    ASSERT_TRUE(portable.WaitForMainWindow()) << portable.Output();
    ASSERT_TRUE(portable.WaitForTitle("Doc01"));

    portable.Keys("alt+t n");
    const auto windowTitled = [](const std::vector<test::TProgramWindow>& windows, const std::string& title) {
      for (const auto& w : windows)
        if (w.Title == title) return w;
      return test::TProgramWindow{};
    };
    test::TProgramWindow intro;
    ASSERT_TRUE(portable.WaitForWindows([&](const auto& windows) { return (intro = windowTitled(windows, "Install to PC")).Id != 0; }))
        << "the window did not come as Install to PC\n" << portable.Output();
    portable.Settle();
    SaveInstallShot(portable, intro.Id, "install_to_pc_intro");
    portable.Click(intro.Id, intro.Width - 136, intro.Height - 22);
    test::TProgramWindow page;
    ASSERT_TRUE(portable.WaitForWindows([&](const auto& windows) {
      page = windowTitled(windows, "Install to PC");
      return page.Id != 0 && page.Height != intro.Height;
    })) << "the destination page did not come";
    portable.Settle();
    SaveInstallShot(portable, page.Id, "install_to_pc_destination");
    portable.Keys("ctrl+a");
    portable.Type(destination);
    portable.Settle();
    portable.Click(page.Id, page.Width - 136, page.Height - 22);
    test::TProgramWindow told;
    ASSERT_TRUE(portable.WaitForWindows([&](const auto& windows) {
      for (const auto& w : windows)
        if (!w.Popup && w.Id != portable.MainWindow() && w.Title != "Install to PC" && !w.Title.empty()) told = w;
      return told.Id != 0;
    }, 120s)) << "no message followed the copy\n" << portable.Output();
    portable.Settle();
    SaveInstallShot(portable, told.Id, "install_to_pc_done");
    portable.Keys("Return");
    EXPECT_TRUE(portable.WaitForWindows([&](const auto& windows) { return windowTitled(windows, "Install to PC").Id == 0; }));
    // The portable copy ends before the installed one starts, which would otherwise hand its
    // start over to the running instance.
    portable.Terminate();
  }

  const std::string installed = destination + "/" + programName;
  ASSERT_TRUE(std::filesystem::exists(installed));
  EXPECT_TRUE(std::filesystem::exists(home + "/Documents/Quillora/Templates/Carried.txt"));
  // The installed copy was started on the settings handed over ("-lsi -sfn <file> -ssr -sd"):
  // it counts a run of its own on top of the portable copy's, stores them and ends.
  const std::string settings = home + "/Documents/Quillora/Quillora.ini";
  const auto storedRunCount = [&] {
    std::ifstream in(settings);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("\nRunCount=");
    return at == std::string::npos ? std::string() : text.substr(at + 10, text.find_first_of("\r\n", at + 1) - at - 10);
  };
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (storedRunCount() != "3" && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(storedRunCount(), "3") << "the portable copy counted 1 run, its handed settings 2, the installed copy's start 3";
  EXPECT_TRUE(std::filesystem::exists(home + "/Desktop/Quillora Word Processor.desktop"));
  EXPECT_FALSE(std::filesystem::exists(destination + "/Templates")) << "the user's files go to the user folder";

  test::TProgramStart start;
  start.Program = installed;
  start.Home = home;
  test::TProgramOnDisplay copy(start);
  ASSERT_TRUE(copy.WaitForMainWindow()) << copy.Output();
  EXPECT_TRUE(copy.WaitForTitle("Doc01"));
  // Run from the computer, it offers to make a portable copy again.
  copy.Keys("alt+t r");
  EXPECT_TRUE(copy.WaitForWindows([&](const auto& windows) { return InstallWindowOf(windows).Id != 0; }))
      << copy.Output();
}

// The uninstaller, started as the desktop's uninstall entry starts it ("-ui") and answered
// Yes, removes what the log names inside the installation, and nothing a planted line names
// outside it: not a file of the user's, not the user's folder.
TEST(InstalledCopyOnDisplayTest, TheUninstallerRemovesNothingOutsideTheInstallation) {
  using namespace std::chrono_literals;
  const std::string home = test::MakeScratchFolder() + "/home";
  const std::string installation = home + "/Programs/Quillora";
  const std::string programName = std::filesystem::path(test::BuiltProgram()).filename().string();
  std::filesystem::create_directories(installation + "/Help");
  std::filesystem::copy_file(test::BuiltProgram(), installation + "/" + programName);
  std::ofstream(installation + "/Help/index.html") << "installed";
  std::filesystem::create_directories(home + "/notes");
  const std::string victim = home + "/notes/victim.txt";
  std::ofstream(victim) << "the user's own";
  std::filesystem::create_directories(home + "/data/Quillora");
  std::ofstream(home + "/data/Quillora/Install.log")
      << "Made Dir: " << installation << "\n"
      << "Made Dir: " << installation << "/Help\n"
      << "File Copy: " << installation << "/Help/index.html\n"
      << "File Copy: " << victim << "\n"
      << "Made Dir: " << home << "/notes\n"
      << "File Copy: " << installation << "/../../notes/victim.txt\n";

  test::TProgramStart start;
  start.Program = installation + "/" + programName;
  start.Home = home;
  start.Arguments = {"-ui"};
  test::TProgramOnDisplay program(start);
  // The question, answered Yes (its default button), then the closing message, each over the
  // main window.
  for (const char* step : {"the question", "the closing message"}) {
    test::TProgramWindow box;
    ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
      for (const auto& w : windows)
        if (!w.Popup && !w.Title.empty() && !w.Title.ends_with(" - Quillora Word Processor")) box = w;
      return box.Id != 0;
    }, 60s)) << step << " did not come\n" << program.Output();
    program.Settle();
    program.Keys("Return");
    ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
      for (const auto& w : windows)
        if (w.Id == box.Id) return false;
      return true;
    })) << step << " did not close";
  }
  EXPECT_EQ(program.WaitForExit(60s), 0) << program.Output();

  EXPECT_FALSE(std::filesystem::exists(installation + "/Help")) << "what the log names inside the installation goes";
  EXPECT_TRUE(std::filesystem::exists(victim)) << "a file outside the installation stays";
  EXPECT_TRUE(std::filesystem::is_directory(home + "/notes"));
}

}  // namespace
}  // namespace qlx
