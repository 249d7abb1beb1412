/*
 * Keeps the process arguments in one stored list and answers questions about it: whether a switch
 * was given, what follows it, and which arguments are documents. The list has to be set before the
 * queries, which otherwise see no arguments. Lookups go from an enum value through the switch
 * table to a 1-based position, with 0 for absent. ParseCommandLine sorts the same list into files,
 * switches and a mode, while the usage text and SwitchText turn tables and switches back into
 * text. The screen defaults depend on none of this.
 */
#include "foundation/environment/CommandLine.h"

#include "platform/Paths.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

// Indexed by the value of TCmdLineSwitch, so the rows must keep the order of the enum. The rows
// after index 8 take a value; a new switch without one has to go before them.
const TSwitchNames kSwitchNames[kSwitchCount] = {
    {u"p", u"Print"},
    {u"pt", u"PrintTo"},
    {u"npd", u"NoPrintDialog"},
    {u"n", u"DontCreateNewDoc"},
    {u"r", u"Restored"},
    {u"m", u"Maximized"},
    {u"dls", u"DontLoadSettings"},
    {u"dss", u"DontSaveSettings"},
    {u"fs", u"FullScreen"},
    {u"sfn", u"SettingsFileName"},
    {u"sd", u"ShutDown"},
    {u"ui", u"Uninstall"},
};

namespace {

// What each switch does, in the order of the switch table, for the usage text.
struct TSwitchUsage {
  const char* Value;  // the value's name, for the switches that take one
  const char* Effect;
};
const TSwitchUsage kSwitchUsage[kSwitchCount] = {
    {nullptr, "print the named files, then quit"},
    {"FILE PRINTER...", "print FILE on the printer the following arguments name, then quit"},
    {nullptr, "when printing from the command line, confirm the print dialog at once"},
    {nullptr, "create no new document when none is opened"},
    {nullptr, "start with the main window in its normal size"},
    {nullptr, "start with the main window maximised"},
    {nullptr, "start with the factory settings; read no settings file"},
    {nullptr, "save no settings at exit and create no user folder"},
    {nullptr, "start in full screen"},
    {"FILE", "keep the settings in FILE"},
    {"VALUE", "close as soon as start-up has finished, without sounds or prompts"},
    {"VALUE", "remove the program from this computer"},
};

std::vector<String>& Arguments() {
  static std::vector<String> arguments;
  return arguments;
}

// Switch names are ASCII, so an ordinal comparison that folds ASCII letters is exact.
char16_t FoldSwitchLetter(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
bool SwitchNamesEqual(StringView a, StringView b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldSwitchLetter(x) == FoldSwitchLetter(y); });
}

// Only "-" starts a switch. On this system "/" starts every absolute path, so taking it as a
// switch character would turn "/home/ann/letter.rtf" into an unknown switch and lose the file.
bool IsSwitchArgument(StringView argument) { return !argument.empty() && argument[0] == u'-'; }

// The short form wins wherever it stands: with "-SettingsFileName a -sfn b" the result is 3, the
// position of "-sfn".
size_t PositionOfSwitch(TCmdLineSwitch which) {
  const auto& names = kSwitchNames[static_cast<uint8_t>(which)];
  const size_t position = FindSwitchArgument(names.Short);
  return position ? position : FindSwitchArgument(names.Long);
}

}  // namespace

uint8_t SwitchIndex(StringView argument) {
  if (!IsSwitchArgument(argument)) return kNoSwitch;
  argument.remove_prefix(1);
  // A lone "-" leaves an empty name here, which matches no row.
  for (uint8_t i = 0; i < kSwitchCount; ++i)
    if (SwitchNamesEqual(argument, kSwitchNames[i].Short)) return i;
  for (uint8_t i = 0; i < kSwitchCount; ++i)
    if (SwitchNamesEqual(argument, kSwitchNames[i].Long)) return i;
  return kNoSwitch;
}

void SetCommandLineArguments(std::vector<String> arguments) { Arguments() = std::move(arguments); }
const std::vector<String>& CommandLineArguments() { return Arguments(); }

// `name` comes without its "-" and need not be in the switch table, so switches kept outside it
// can be looked up too.
size_t FindSwitchArgument(StringView name) {
  const auto& arguments = Arguments();
  for (size_t i = 0; i < arguments.size(); ++i) {
    const StringView argument = arguments[i];
    if (IsSwitchArgument(argument) && SwitchNamesEqual(argument.substr(1), name)) return i + 1;
  }
  return 0;
}

bool HasCmdLineSwitch(TCmdLineSwitch which) { return PositionOfSwitch(which) != 0; }

std::optional<String> GetCmdLineSwitchArgument(TCmdLineSwitch which) {
  // With "-sfn a.ini" the position is 1 of 2 and item 1 is "a.ini"; with "-sfn" alone, 1 is not
  // below the size 1 and there is no value.
  const size_t position = PositionOfSwitch(which);
  // `position` is 1-based, so it is also the index of the argument after the switch.
  if (position == 0 || position >= Arguments().size()) return std::nullopt;
  return Arguments()[position];
}

String GetCmdLineSwitchValue(TCmdLineSwitch which, const String& fallback) {
  const std::optional<String> argument = GetCmdLineSwitchArgument(which);
  return argument ? platform::AbsolutePath(*argument) : fallback;
}

TCmdLineResult ParseCommandLine() {
  const auto& arguments = Arguments();
  TCmdLineResult result;
  result.PrintTo = HasCmdLineSwitch(TCmdLineSwitch::PrintTo);
  if (result.PrintTo) {
    // The file is the argument after the switch; everything after it names the printer.
    // (The argument after the switch rather than the second argument: with anything in
    // front of the switch, the second argument would be the switch itself.)
    const size_t position = PositionOfSwitch(TCmdLineSwitch::PrintTo);
    // "-pt a.rtf Office Laser" gives the single file a.rtf; the printer's words never become
    // files. "-pt" as the last argument gives no file, and so the mode NoFiles.
    if (position < arguments.size()) result.Files.push_back(platform::AbsolutePath(arguments[position]));
  } else {
    for (size_t i = 0; i < arguments.size(); ++i) {
      const String& argument = arguments[i];
      if (!IsSwitchArgument(argument)) {
        if (!argument.empty()) result.Files.push_back(platform::AbsolutePath(argument));
        continue;
      }
      result.SwitchArguments.push_back(argument);
      const uint8_t index = SwitchIndex(argument);
      // Taking the value here keeps it out of the files: "-sfn a.ini b.rtf" leaves only b.rtf as a
      // document. An unknown switch is 255, above the limit too, so without the first test it
      // would swallow the argument after it.
      if (index != kNoSwitch && index > kLastSwitchWithoutValue && i + 1 < arguments.size())
        result.SwitchArguments.push_back(arguments[++i]);
    }
  }
  // Files decide first: "-p" without a file is NoFiles, not Print.
  if (result.Files.empty()) {
    result.Mode = TCmdLineMode::NoFiles;
  } else if (result.PrintTo || HasCmdLineSwitch(TCmdLineSwitch::Print)) {
    result.Mode = TCmdLineMode::Print;
  } else {
    result.Mode = TCmdLineMode::Open;
  }
  return result;
}

bool StartedOnlyToPrint() { return ParseCommandLine().Mode == TCmdLineMode::Print; }

// Reads the list it is handed, not the stored one, so it can be asked before the arguments are
// set. The match is exact, including case.
bool AsksForUsage(const std::vector<String>& arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](const String& argument) { return argument == u"--help"; });
}

std::string CommandLineUsage() {
  // Each line: the switch's forms, padded to one column, then what it does.
  const auto line = [](std::string names, const char* effect) {
    // Pads to 34 characters, but leaves at least two blanks after a longer name. "  -p, -Print"
    // has 12 characters and gets 22 blanks.
    names.resize(std::max<size_t>(names.size() + 2, 34), ' ');
    return names + effect + "\n";
  };
  std::string usage =
      "Usage: quillora [SWITCH...] [FILE...]\n"
      "Opens the named documents (RTF, DOCX, ODT, Word 97-2003 and 6/95, Write, HTML, text).\n"
      "A switch starts with one \"-\" and is written short or long, in any case.\n\n";
  for (uint8_t i = 0; i < kSwitchCount; ++i) {
    std::string names = "  -" + platform::Utf16ToUtf8(kSwitchNames[i].Short) + ", -" +
                        platform::Utf16ToUtf8(kSwitchNames[i].Long);
    if (kSwitchUsage[i].Value) names += std::string(" ") + kSwitchUsage[i].Value;
    usage += line(names, kSwitchUsage[i].Effect);
  }
  return usage + line("  --help", "print this list and end");
}

String SwitchText(const std::vector<String>& switchArguments) {
  String text;
  bool valueNext = false;
  for (const auto& argument : switchArguments) {
    // An argument in value position is quoted and not looked up as a switch: "-sfn", "a b", "-p"
    // become ` -sfn "a b" -p`.
    text += valueNext ? u" \"" + argument + u"\"" : u" " + argument;
    if (valueNext) {
      valueNext = false;
      continue;
    }
    const uint8_t index = SwitchIndex(argument);
    valueNext = index != kNoSwitch && index > kLastSwitchWithoutValue;
  }
  return text;
}

TScreenDefaults ComputeScreenDefaults(int screenWidth, int pixelsPerInch,
                                      const std::function<int(int)>& scaleDesignPixels) {
  TScreenDefaults defaults;
  defaults.StatusBarPanels = 0x000FC075;
  const int dpi = pixelsPerInch > 0 ? pixelsPerInch : 96;
  // The width as it would be at 96 dpi: 3840 pixels at 192 dpi count as 1920 and get both extra
  // panel sets, 1280 at 96 dpi only the first. Widening before the multiplication keeps it from
  // overflowing.
  const long long designWidth = static_cast<long long>(screenWidth) * 96 / dpi;
  if (designWidth >= 1200) defaults.StatusBarPanels |= 0x20A;
  if (designWidth >= 1400) defaults.StatusBarPanels |= 0x1800;
  const int low = scaleDesignPixels ? scaleDesignPixels(300) : 300;
  const int high = scaleDesignPixels ? scaleDesignPixels(800) : 800;
  // Half the screen within the limits: unscaled, 1920 gives 800 and 500 gives 300. std::clamp
  // requires its upper limit not to be below the lower one, which the scaling function might
  // otherwise return.
  defaults.EllipsisWidth = std::clamp(screenWidth / 2, low, std::max(low, high));
  return defaults;
}

}  // namespace qlx
