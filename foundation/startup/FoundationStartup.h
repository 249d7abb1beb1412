// The foundation's part of the program's start-up and shutdown: its steps in the start-up
// table read the command line, find the program's folders and data file, connect the services
// that lower units leave open, create the shared registries, choose and read the settings,
// and at exit save them and clean up. The main block and the start-up tests call the same two
// functions, which run the whole table, higher layers' steps included.
#pragma once

#include "foundation/environment/CommandLine.h"
#include "foundation/startup/StartupTable.h"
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

// Puts the foundation's steps into the start-up table (again; registering twice is harmless).
void RegisterFoundationStartupSteps();

// Registers the foundation's steps and runs the whole start-up table, given the process
// arguments after the program name; `after` is told after each step. The foundation's part:
//  1. SetUpEnvironment: the program's own paths (the portable flag comes first, as it moves
//     every other folder), the data file, which names the user folder and the interface zoom
//     the desktop metrics are scaled by, the services left open below (the removable-drive
//     test of the file lists, the folders behind relocatable paths), and the temporary
//     folder, which also marks this process as a running instance;
//  2. Crc32Table; CreateOptionObjects: the options holder;
//  3. CommandLine: the command line and the word-character tables for the user's language;
//  4. SettingsVersion: the settings store from "-dls" and "-sfn" and its "LastRunVer";
//  5. GlobalManagers: the shared registries and the off-screen surface;
//  6. LoadOptions: the options and what they set at once (measurement unit, apostrophe class).
TFoundationStartup StartFoundation(std::vector<String> arguments, const TStartupTable::TObserver& after = {});

// What the options decide for the foundation's own state: the measurement unit and the class
// of the apostrophes. Run after the options are loaded and after the options dialog.
void ApplyOptionsToFoundation();

// What the shutdown did, for the main block to report.
struct TFoundationShutdown {
  bool SettingsSaved = false;     // false when "-dss" kept them from being saved
  bool PendingProgramRun = false;
  bool TempFilesDeleted = false;  // false while another instance runs
};

// The shutdown, the table in reverse: saves the options unless "-dss" was given, frees the
// shared registries and the options, starts the pending program, deletes the temporary
// leftovers (unless another instance runs) and frees what the start-up made, so that a later
// StartFoundation begins afresh.
TFoundationShutdown StopFoundation(const TStartupTable::TObserver& after = {});

}  // namespace qlx
