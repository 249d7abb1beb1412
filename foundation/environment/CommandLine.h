// The program's command line: the switch table, the tests that ask for a switch or its
// value, and the start-up step that splits the arguments into files to open or print and
// the switches given. A switch begins with "-"; "/" begins an absolute path, never a switch.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

enum class TCmdLineSwitch : uint8_t {
  Print = 0,             // "p": print the files, then quit
  PrintTo = 1,           // "pt": print one file to the printer named by the following arguments
  NoPrintDialog = 2,     // "npd"
  DontCreateNewDoc = 3,  // "n"
  Restored = 4,          // "r"
  Maximized = 5,         // "m"
  DontLoadSettings = 6,  // "dls"
  DontSaveSettings = 7,  // "dss"
  FullScreen = 8,        // "fs"
  SettingsFileName = 9,  // "sfn" <file>
  ShutDown = 10,         // "sd" <value>
  Uninstall = 11,        // "ui" <value>
};
inline constexpr uint8_t kSwitchCount = 12;
inline constexpr uint8_t kNoSwitch = 255;
// Switches above this index take the next argument as their value.
inline constexpr uint8_t kLastSwitchWithoutValue = 8;

// Two more switches, which only "Install to PC" gives the copy it installed, with "-sfn"
// naming the settings it hands over and "-sd": "-lsi" reads the named file without ever
// writing it, "-ssr" saves the settings into the copy's standard settings file at exit.
inline constexpr char16_t kReadHandedSettingsSwitch[] = u"lsi";
inline constexpr char16_t kSaveStandardSettingsSwitch[] = u"ssr";

struct TSwitchNames {
  const char16_t* Short;
  const char16_t* Long;
};
extern const TSwitchNames kSwitchNames[kSwitchCount];

// What the command-line step found.
enum class TCmdLineMode : uint8_t { NoFiles = 0, Open = 1, Print = 2 };

struct TCmdLineResult {
  std::vector<String> Files;  // absolute paths, in command-line order
  // The switches given, each switch and each value a separate argument, in order: what a
  // restart passes on, never joined into one text that a shell would have to split again.
  std::vector<String> SwitchArguments;
  bool PrintTo = false;
  TCmdLineMode Mode = TCmdLineMode::NoFiles;
};

// The index of a switch argument ("-p", "-Print", ignoring case), or kNoSwitch. Exactly one
// leading "-" is removed, so "--p" is no switch.
uint8_t SwitchIndex(StringView argument);

// The process arguments after the program name, which the switch tests read. The main block
// sets them once; tests set their own.
void SetCommandLineArguments(std::vector<String> arguments);
const std::vector<String>& CommandLineArguments();

// The position (1 = first argument) of the first argument "-name" (ignoring case); 0 when
// there is none.
size_t FindSwitchArgument(StringView name);
bool HasCmdLineSwitch(TCmdLineSwitch which);
// The argument after the switch as it was given; nullopt when the switch is absent or is the
// last argument.
std::optional<String> GetCmdLineSwitchArgument(TCmdLineSwitch which);
// The argument after the switch, made an absolute path; `fallback` when the switch is absent
// or is the last argument.
String GetCmdLineSwitchValue(TCmdLineSwitch which, const String& fallback);

// The start-up step: files, switches, PrintTo and the mode, from the arguments set above.
TCmdLineResult ParseCommandLine();
// Whether the program was started to print its files and end ("-p" or "-pt" with files): such
// a run edits nothing and ends with the last printed page.
bool StartedOnlyToPrint();

// Whether the arguments ask for the list of switches ("--help"). "--help" is no switch (only one
// leading "-" is removed) and no file, so taking it costs no document name a user could give.
bool AsksForUsage(const std::vector<String>& arguments);
// What "--help" prints: how to call the program, and each switch in both forms with its effect.
std::string CommandLineUsage();

// The switch arguments as one text for display and logs: each preceded by a blank, values in
// quotation marks.
String SwitchText(const std::vector<String>& switchArguments);

// The screen-dependent defaults worked out before anything else at start-up.
struct TScreenDefaults {
  uint32_t StatusBarPanels = 0;  // the built-in panel set for "SBarPanels3"
  int EllipsisWidth = 0;         // pixels to which paths in menus and lists are shortened
};
// `screenWidth` in pixels, `pixelsPerInch` of that screen; `scaleDesignPixels` scales a size
// designed for the 13-pixel interface font.
TScreenDefaults ComputeScreenDefaults(int screenWidth, int pixelsPerInch,
                                      const std::function<int(int)>& scaleDesignPixels);

}  // namespace qlx
