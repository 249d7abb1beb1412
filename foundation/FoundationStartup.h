// The foundation's part of the program's start-up and shutdown, in one place: it reads the
// command line, finds the program's folders and data file, connects the services that lower
// units leave open for the environment to fill in, chooses and reads the settings, and at exit
// saves them and cleans up. The main block and the start-up tests call the same two functions.
#pragma once

#include "foundation/CommandLine.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

// What the start-up did, for the main block to report.
struct TFoundationStartup {
  TCmdLineResult CommandLine;
  String DataFile;         // the path of "qlx.dat"
  String UserFolder;       // ending in "/"
  String SettingsFile;     // the file the settings are read from and saved to
  bool DontLoadSettings = false;
  bool DontSaveSettings = false;
  int32_t SettingsVersion = 0;  // "LastRunVer" of the settings read, 0 when none
  String TempFolder;       // ending in "/"
};

// Runs the start-up in order, given the process arguments after the program name:
//  1. the command line and the program's own paths (the portable flag comes first, as it
//     moves every other folder), and the word-character tables for the user's language;
//  2. the data file, which names the user folder, and the user folder;
//  3. the services left open below: the colour registry's background mapping, the
//     removable-drive test of the file lists, the folders behind relocatable paths;
//  4. the settings store from "-dls" and "-sfn", its "LastRunVer", the options and what
//     they set at once (measurement unit, apostrophe class);
//  5. the temporary folder, which also marks this process as a running instance.
TFoundationStartup StartFoundation(std::vector<String> arguments);

// What the options decide for the foundation's own state: the measurement unit and the class
// of the apostrophes. Run after the options are loaded and after the options dialog.
void ApplyOptionsToFoundation();

// What the shutdown did, for the main block to report.
struct TFoundationShutdown {
  bool SettingsSaved = false;     // false when "-dss" kept them from being saved
  bool PendingProgramRun = false;
  bool TempFilesDeleted = false;  // false while another instance runs
};

// The shutdown, in reverse: saves the options unless "-dss" was given, starts the pending
// program, deletes the temporary leftovers (unless another instance runs) and frees what the
// start-up made, so that a later StartFoundation begins afresh.
TFoundationShutdown StopFoundation();

}  // namespace qlx
