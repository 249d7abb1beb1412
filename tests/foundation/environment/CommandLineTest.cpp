/*
 * Checks how the argument list is divided into files, switches and an opening mode, how single
 * switches and their values are looked up, and how the window defaults follow from the screen. The
 * arguments are process-wide: SetCommandLineArguments stores them, and the parsing and lookup
 * calls read them from there. No fixture cleans up here, so the tests that set arguments empty the
 * list themselves at the end.
 */
#include "foundation/environment/CommandLine.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Relative file names are expected as absolute paths, so the expectation depends on the directory
// the tests run in.
String InCwd(const String& name) { return platform::AbsolutePath(name); }

// One command line and its expected parse. Switches holds the switches as typed together with the
// values they consumed, in order.
struct TCommandLineCase {
  const char* Name;
  std::vector<String> Arguments;
  std::vector<String> Files;
  std::vector<String> Switches;
  TCmdLineMode Mode;
  bool PrintTo;
};

TEST(CommandLine, ParsesArgumentsIntoFilesSwitchesAndMode) {
  // A value switch such as -sd or -sfn swallows the next argument, so "x" is no file; -fs takes
  // none, so g.rtf stays a file. In "-sfn -p d.rtf", -p is the value and yet still selects Print.
  // The print-to forms keep only the first file and record no switches. Without files the mode is
  // NoFiles, even when printing was asked for.
  const std::vector<TCommandLineCase> cases = {
      {"nothing", {}, {}, {}, TCmdLineMode::NoFiles, false},
      {"one file", {u"a.rtf"}, {InCwd(u"a.rtf")}, {}, TCmdLineMode::Open, false},
      // "/" starts an absolute path, never a switch: the file must not be lost.
      {"absolute path is a file", {u"/home/ann/letter.rtf"}, {u"/home/ann/letter.rtf"}, {}, TCmdLineMode::Open, false},
      {"slash P is a file, not Print", {u"/P", u"b.rtf"}, {u"/P", InCwd(u"b.rtf")}, {}, TCmdLineMode::Open, false},
      {"long form ignoring case", {u"-print", u"b.rtf"}, {InCwd(u"b.rtf")}, {u"-print"}, TCmdLineMode::Print, false},
      {"short form", {u"b.rtf", u"-P"}, {InCwd(u"b.rtf")}, {u"-P"}, TCmdLineMode::Print, false},
      {"print without files opens nothing", {u"-p"}, {}, {u"-p"}, TCmdLineMode::NoFiles, false},
      {"double hyphen is neither switch nor file", {u"--p", u"c.rtf"}, {InCwd(u"c.rtf")}, {u"--p"}, TCmdLineMode::Open, false},
      {"value switch takes the next argument", {u"file.rtf", u"-sd", u"x"}, {InCwd(u"file.rtf")}, {u"-sd", u"x"}, TCmdLineMode::Open, false},
      {"value may look like a switch", {u"-sfn", u"-p", u"d.rtf"}, {InCwd(u"d.rtf")}, {u"-sfn", u"-p"}, TCmdLineMode::Print, false},
      {"value switch last takes nothing", {u"e.rtf", u"-sfn"}, {InCwd(u"e.rtf")}, {u"-sfn"}, TCmdLineMode::Open, false},
      {"unknown switch is kept and ignored", {u"-zz", u"f.rtf"}, {InCwd(u"f.rtf")}, {u"-zz"}, TCmdLineMode::Open, false},
      {"switch without value keeps next as file", {u"-fs", u"g.rtf"}, {InCwd(u"g.rtf")}, {u"-fs"}, TCmdLineMode::Open, false},
      {"print to: only its file", {u"-pt", u"doc.rtf", u"printer", u"x.rtf"}, {InCwd(u"doc.rtf")}, {}, TCmdLineMode::Print, true},
      {"print to long form", {u"-PrintTo", u"/d/doc.rtf"}, {u"/d/doc.rtf"}, {}, TCmdLineMode::Print, true},
      {"print to without a file", {u"-pt"}, {}, {}, TCmdLineMode::NoFiles, true},
      {"file path normalised", {u"/a/./b/../c.rtf"}, {u"/a/c.rtf"}, {}, TCmdLineMode::Open, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    SetCommandLineArguments(test.Arguments);
    const TCmdLineResult result = ParseCommandLine();
    EXPECT_EQ(result.Files, test.Files);
    EXPECT_EQ(result.SwitchArguments, test.Switches);
    EXPECT_EQ(result.Mode, test.Mode);
    EXPECT_EQ(result.PrintTo, test.PrintTo);
  }
  SetCommandLineArguments({});
}

TEST(CommandLine, SwitchIndexAndValues) {
  EXPECT_EQ(SwitchIndex(u"-p"), 0);
  // Case is ignored, and the short and long forms of a switch share one index, as -ui and
  // -Uninstall do below.
  EXPECT_EQ(SwitchIndex(u"-PRINTTO"), 1);
  EXPECT_EQ(SwitchIndex(u"-ui"), 11);
  EXPECT_EQ(SwitchIndex(u"-Uninstall"), 11);
  EXPECT_EQ(SwitchIndex(u"/p"), kNoSwitch);
  EXPECT_EQ(SwitchIndex(u"--p"), kNoSwitch);
  EXPECT_EQ(SwitchIndex(u"p"), kNoSwitch);
  EXPECT_EQ(SwitchIndex(u"-"), kNoSwitch);

  SetCommandLineArguments({u"a.rtf", u"-SettingsFileName", u"/etc/../tmp/q.ini", u"-dss"});
  // Positions count from 1, so -dss as the fourth argument gives 4 and 0 is free to mean absent.
  // The name is passed without its hyphen.
  EXPECT_EQ(FindSwitchArgument(u"dss"), 4u);
  EXPECT_EQ(FindSwitchArgument(u"dls"), 0u);
  EXPECT_TRUE(HasCmdLineSwitch(TCmdLineSwitch::DontSaveSettings));
  EXPECT_FALSE(HasCmdLineSwitch(TCmdLineSwitch::DontLoadSettings));
  // The value is made an absolute path; the long form is found when the short one is absent.
  EXPECT_EQ(GetCmdLineSwitchValue(TCmdLineSwitch::SettingsFileName, u"default"), u"/tmp/q.ini");
  EXPECT_EQ(GetCmdLineSwitchValue(TCmdLineSwitch::ShutDown, u"default"), u"default");

  SetCommandLineArguments({u"-sfn"});
  // The switch is present but nothing follows it, so it counts as having no value; the default
  // comes back unchanged, not turned into a path.
  EXPECT_EQ(GetCmdLineSwitchValue(TCmdLineSwitch::SettingsFileName, u"default"), u"default");
  EXPECT_EQ(GetCmdLineSwitchArgument(TCmdLineSwitch::SettingsFileName), std::nullopt);
  // The raw argument keeps a bare name bare, for callers that place it themselves.
  SetCommandLineArguments({u"-SettingsFileName", u"q.ini"});
  EXPECT_EQ(GetCmdLineSwitchArgument(TCmdLineSwitch::SettingsFileName), u"q.ini");
  SetCommandLineArguments({});
}

TEST(CommandLine, SwitchTextQuotesValues) {
  // Every argument gets a leading space, and only the value of a value switch is quoted; an
  // unknown switch passes through bare.
  EXPECT_EQ(SwitchText({u"-sd", u"x", u"-dss"}), u" -sd \"x\" -dss");
  EXPECT_EQ(SwitchText({u"-zz", u"-fs"}), u" -zz -fs");
  EXPECT_EQ(SwitchText({u"-sfn"}), u" -sfn");
}

TEST(CommandLine, ScreenDefaults) {
  // Stands in for the display scaling and doubles in every row, even those at 96 dpi.
  const auto doubled = [](int pixels) { return pixels * 2; };
  // The ellipsis width is half the screen width, held between the scaled limits 2 x 300 and 2 x
  // 800: 1024 gives 512 and is raised to 600, 1300 gives 650, and 4000 gives 2000 and is cut to
  // 1600. The panel bits depend on the width in design pixels instead: 1200 adds 0x20A, 1300 adds
  // no more, and 1400 adds 0x1800.
  struct {
    int Width, Dpi;
    uint32_t Panels;
    int Ellipsis;
  } cases[] = {
      {1024, 96, 0x000FC075, 600},
      {1200, 96, 0x000FC075 | 0x20A, 600},
      {1400, 96, 0x000FC075 | 0x20A | 0x1800, 700},
      // 2800 pixels at 192 dpi are 1400 design pixels; the width clamps to 2 x 800.
      {2800, 192, 0x000FC075 | 0x20A | 0x1800, 1400},
      {4000, 96, 0x000FC075 | 0x20A | 0x1800, 1600},
      {1300, 96, 0x000FC075 | 0x20A, 650},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Width);
    const auto defaults = ComputeScreenDefaults(test.Width, test.Dpi, doubled);
    EXPECT_EQ(defaults.StatusBarPanels, test.Panels);
    EXPECT_EQ(defaults.EllipsisWidth, test.Ellipsis);
  }
}

}  // namespace
}  // namespace qlx
