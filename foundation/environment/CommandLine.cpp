#include "foundation/environment/CommandLine.h"

#include "platform/Paths.h"

#include <algorithm>

namespace qlx {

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

std::vector<String>& Arguments() {
  static std::vector<String> arguments;
  return arguments;
}

// Switch names are ASCII, so an ordinal comparison that folds ASCII letters is exact.
char16_t FoldSwitchLetter(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SwitchNamesEqual(StringView a, StringView b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldSwitchLetter(x) == FoldSwitchLetter(y); });
}

// Only "-" starts a switch. On this system "/" starts every absolute path, so taking it as a
// switch character would turn "/home/ann/letter.rtf" into an unknown switch and lose the file.
bool IsSwitchArgument(StringView argument) { return !argument.empty() && argument[0] == u'-'; }

size_t PositionOfSwitch(TCmdLineSwitch which) {
  const auto& names = kSwitchNames[static_cast<uint8_t>(which)];
  const size_t position = FindSwitchArgument(names.Short);
  return position ? position : FindSwitchArgument(names.Long);
}

}  // namespace

uint8_t SwitchIndex(StringView argument) {
  if (!IsSwitchArgument(argument)) return kNoSwitch;
  argument.remove_prefix(1);
  for (uint8_t i = 0; i < kSwitchCount; ++i)
    if (SwitchNamesEqual(argument, kSwitchNames[i].Short)) return i;
  for (uint8_t i = 0; i < kSwitchCount; ++i)
    if (SwitchNamesEqual(argument, kSwitchNames[i].Long)) return i;
  return kNoSwitch;
}

void SetCommandLineArguments(std::vector<String> arguments) { Arguments() = std::move(arguments); }
const std::vector<String>& CommandLineArguments() { return Arguments(); }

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
      if (index != kNoSwitch && index > kLastSwitchWithoutValue && i + 1 < arguments.size())
        result.SwitchArguments.push_back(arguments[++i]);
    }
  }
  if (result.Files.empty()) {
    result.Mode = TCmdLineMode::NoFiles;
  } else if (result.PrintTo || HasCmdLineSwitch(TCmdLineSwitch::Print)) {
    result.Mode = TCmdLineMode::Print;
  } else {
    result.Mode = TCmdLineMode::Open;
  }
  return result;
}

String SwitchText(const std::vector<String>& switchArguments) {
  String text;
  bool valueNext = false;
  for (const auto& argument : switchArguments) {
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
  const long long designWidth = static_cast<long long>(screenWidth) * 96 / dpi;
  if (designWidth >= 1200) defaults.StatusBarPanels |= 0x20A;
  if (designWidth >= 1400) defaults.StatusBarPanels |= 0x1800;
  const int low = scaleDesignPixels ? scaleDesignPixels(300) : 300;
  const int high = scaleDesignPixels ? scaleDesignPixels(800) : 800;
  defaults.EllipsisWidth = std::clamp(screenWidth / 2, low, std::max(low, high));
  return defaults;
}

}  // namespace qlx
