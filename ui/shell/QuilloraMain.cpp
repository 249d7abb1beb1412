// The main block: start-up, message loop and shutdown of the program. For now it runs the
// start-up steps that exist and says what each did, one line each.
#include "foundation/AppEnvironment.h"
#include "foundation/AppFolders.h"
#include "foundation/CommandLine.h"
#include "foundation/DataFile.h"
#include "platform/Application.h"
#include "platform/Process.h"
#include "platform/Unicode.h"

#include <cstdio>
#include <string>

namespace {

int gArgc = 0;  // the toolkit keeps a reference to the argument count

void Say(const char* what, const qlx::String& value) {
  std::printf("Quillora: %s: %s\n", what, qlx::platform::Utf16ToUtf8(value).c_str());
}

const char* ModeName(qlx::TCmdLineMode mode) {
  switch (mode) {
    case qlx::TCmdLineMode::NoFiles: return "no files";
    case qlx::TCmdLineMode::Open: return "open";
    case qlx::TCmdLineMode::Print: return "print";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qlx;
  // Our arguments are taken before the toolkit sees argv, as it removes the ones it knows.
  SetCommandLineArguments(platform::ArgumentsFromArgv(argc, argv));
  InitProgramPaths();

  const TCmdLineResult commandLine = ParseCommandLine();
  std::printf("Quillora: command line: mode %s, %zu file(s), switches:%s\n", ModeName(commandLine.Mode),
              commandLine.Files.size(), platform::Utf16ToUtf8(SwitchText(commandLine.SwitchArguments)).c_str());

  LoadDataFiles();
  Say("data file", UserDataFile->Path);
  UserFolderPath = platform::Utf8ToUtf16(UserDataFile->ReadRecord(SysDataRecord::UserFolder));
  const String userFolder = GetAppFolder(TAppFolder::UserFolder);
  Say("user folder", userFolder);
  Say("settings file", GetCmdLineSwitchValue(TCmdLineSwitch::SettingsFileName, userFolder + u"Quillora.ini"));
  const String temp = GetTempFolder();
  Say("temporary folder", temp.empty() ? String(u"(none could be made safe)") : temp);

  gArgc = argc;
  platform::StartApplication(gArgc, argv, platform::ApplicationMode::Windowed);
  std::printf("Quillora: start-up ran; the main window is not built yet.\n");
  platform::StopApplication();

  RunPendingProgram();
  DeleteLeftoverTempFiles();
  return 0;
}
