#include "foundation/startup/FoundationStartup.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/settings/DataFile.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/pictures/ServiceBitmap.h"
#include "foundation/settings/SettingsVersion.h"
#include "foundation/startup/StartupTable.h"
#include "foundation/text/WordChars.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qlx {
namespace {

using platform::Utf8ToUtf16;

// Each test runs the start-up under its own fake home with XDG variables and headless message
// boxes; the environment and the foundation's state come back afterwards.
class FoundationStartupTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeHome.emplace();
    Home = FakeHome->Home;
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    Boxes = boxes.get();
    OldBoxes = InstallMessageBoxBackend(std::move(boxes));
  }
  void TearDown() override {
    if (Running) StopFoundation();
    FakeHome.reset();
    InstallMessageBoxBackend(std::move(OldBoxes));
    FollowMeasurementOption(false);
    SetCurrentMeasurementUnit(DefaultMeasurementUnit());
    SetApostropheClass(TApostropheMode::WordCharacter);
    ProgramPaths = {};
  }

  TFoundationStartup Start(std::vector<String> arguments = {}) {
    Running = true;
    return StartFoundation(std::move(arguments));
  }
  bool Stop() {
    Running = false;
    const TFoundationShutdown report = StopFoundation();
    EXPECT_TRUE(report.TempFilesDeleted);  // no other instance shares the fake home
    EXPECT_FALSE(report.PendingProgramRun);
    return report.SettingsSaved;
  }
  String Path(const std::string& relative) const { return Utf8ToUtf16(Home + relative); }
  String UserFolder() const { return Path("/Documents/Quillora/"); }

  std::optional<test::TFakeHome> FakeHome;
  std::string Home;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> OldBoxes;
  bool Running = false;
};

TEST_F(FoundationStartupTest, SettingsWrittenAtExitAreReadAtTheNextStart) {
  TFoundationStartup first = Start();
  EXPECT_EQ(first.UserFolder, UserFolder());
  EXPECT_EQ(first.SettingsFile, UserFolder() + u"Quillora.ini");
  EXPECT_EQ(first.DataFile, Path("/data/Quillora/qlx.dat"));
  EXPECT_EQ(first.TempFolder, Path("/state/Quillora/tmp/"));
  EXPECT_EQ(first.SettingsVersion, 0);
  EXPECT_FALSE(platform::FileExists(first.SettingsFile));
  GeneralOptions().Measurements = static_cast<uint8_t>(TMeasurementUnit::Picas);
  GeneralOptions().FlagsDOff |= kFlagsDOffApostropheSeparates;
  EXPECT_TRUE(Stop());
  ASSERT_TRUE(platform::FileExists(first.SettingsFile));

  const TFoundationStartup second = Start();
  EXPECT_EQ(second.SettingsVersion, kProgramSettingsVersion);
  EXPECT_EQ(SettingsVersion(), kProgramSettingsVersion);
  EXPECT_EQ(GeneralOptions().RunCount, 1);
  // What the options set in the foundation took effect at start-up.
  EXPECT_EQ(CurrentMeasurementUnit(), TMeasurementUnit::Picas);
  // A later change of the option reaches every length shown from then on.
  GeneralOptions().Measurements = static_cast<uint8_t>(TMeasurementUnit::Points);
  EXPECT_EQ(CurrentMeasurementUnit(), TMeasurementUnit::Points);
  EXPECT_EQ(FormatMeasurement(400), "20 pt");
  EXPECT_NE(IsWordSeparator(u'\''), 0);
  EXPECT_TRUE(Boxes->Shown.empty());
}

TEST_F(FoundationStartupTest, DontSaveSettingsWritesNothing) {
  // A fresh home: no settings file appears.
  Start({u"-dss"});
  GeneralOptions().Histories = 20;
  EXPECT_FALSE(Stop());
  EXPECT_FALSE(platform::FileExists(UserFolder() + u"Quillora.ini"));

  // An existing file is left exactly as it was, whatever changed during the run.
  Start();
  Stop();
  const auto before = platform::ReadWholeFile(UserFolder() + u"Quillora.ini");
  ASSERT_TRUE(before);
  const TFoundationStartup run = Start({u"-DontSaveSettings"});
  EXPECT_TRUE(run.DontSaveSettings);
  GeneralOptions().Histories = 20;
  EXPECT_FALSE(Stop());
  EXPECT_EQ(platform::ReadWholeFile(UserFolder() + u"Quillora.ini"), before);
}

TEST_F(FoundationStartupTest, StandardTemplatesAreInstalledUnlessSettingsStayUnsaved) {
  const String templates = UserFolder() + u"Templates/";
  // "-dss": nothing is written, the folder is not even made.
  Start({u"-dss"});
  EXPECT_FALSE(FolderExists(templates));
  Stop();

  Start();
  EXPECT_EQ(platform::ReadWholeFile(templates + u"Normal.rtf"), LoadBuiltInTemplateText("NORMAL"));
  EXPECT_EQ(platform::ReadWholeFile(templates + u"Plain.rtf"), LoadBuiltInTemplateText("PLAIN"));
  Stop();

  // The user's own edit of a standard template survives the next start.
  ASSERT_TRUE(platform::ReplaceFileAtomically(templates + u"Normal.rtf", "{\\rtf1 mine}"));
  Start();
  EXPECT_EQ(platform::ReadWholeFile(templates + u"Normal.rtf"), Bytes("{\\rtf1 mine}"));
}

TEST_F(FoundationStartupTest, SettingsFileSwitchWithABareNameLandsInTheUserFolder) {
  const TFoundationStartup first = Start({u"-sfn", u"Other.ini"});
  EXPECT_EQ(first.SettingsFile, UserFolder() + u"Other.ini");
  // A named file that does not exist yet is reported once, and the defaults are used.
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Shown[0].Text.find("Other.ini"), std::string::npos);
  Stop();
  EXPECT_TRUE(platform::FileExists(UserFolder() + u"Other.ini"));
  EXPECT_FALSE(platform::FileExists(UserFolder() + u"Quillora.ini"));

  const TFoundationStartup second = Start({u"-SettingsFileName", u"Other.ini"});
  EXPECT_EQ(second.SettingsVersion, kProgramSettingsVersion);
  Stop();

  // A name with a folder is taken as it stands, relative to the current directory.
  const String elsewhere = Path("/elsewhere.ini");
  const TFoundationStartup third = Start({u"-sfn", elsewhere});
  EXPECT_EQ(third.SettingsFile, elsewhere);
  Stop();
  EXPECT_TRUE(platform::FileExists(elsewhere));
}

TEST_F(FoundationStartupTest, DontLoadSettingsReadsDefaults) {
  Start();
  GeneralOptions().Histories = 20;
  Stop();
  const TFoundationStartup run = Start({u"-dls"});
  EXPECT_TRUE(run.DontLoadSettings);
  EXPECT_EQ(run.SettingsVersion, 0);
  EXPECT_EQ(GeneralOptions().Histories, 10);
}

TEST_F(FoundationStartupTest, UserFolderComesFromTheDataFile) {
  const String chosen = Path("/My Letters/");
  ASSERT_TRUE(platform::CreateDirectories(chosen));
  {
    TSysData data(Path("/data/Quillora/qlx.dat"));
    data.WriteRecord(SysDataRecord::UserFolder, platform::Utf16ToUtf8(chosen));
    ASSERT_TRUE(platform::CreateDirectories(Path("/data/Quillora")));
    ASSERT_TRUE(data.Save());
  }
  const TFoundationStartup run = Start();
  EXPECT_EQ(run.UserFolder, chosen);
  EXPECT_EQ(run.SettingsFile, chosen + u"Quillora.ini");
  Stop();
  EXPECT_TRUE(platform::FileExists(chosen + u"Quillora.ini"));
}

TEST_F(FoundationStartupTest, ServicesAreConnected) {
  const TFoundationStartup run = Start();
  // Relocatable paths are relative to the user folder; an installed copy has no drive prefix.
  EXPECT_EQ(GetRelocationContext().UserFolder, run.UserFolder);
  EXPECT_FALSE(GetRelocationContext().Portable);
  EXPECT_EQ(MakeRelocatablePath(run.UserFolder + u"a.rtf"), u"%a.rtf");
  // The colour registry maps page colours: white ink on a dark page becomes the page.
  ASSERT_NE(GetColorManager(), nullptr);
  EXPECT_EQ(GetColorManager()->AdaptColorToBackgroundOf(0xFFFFFF, 0x202020), 0x202020u);
  EXPECT_EQ(GetColorManager()->AdaptColorToBackgroundOf(0x000000, 0xFFFFFF), 0x000000u);
  Stop();
  EXPECT_EQ(GetColorManager(), nullptr);
}

TEST_F(FoundationStartupTest, StepsRunInTableOrderAndShutDownInReverse) {
  std::vector<std::string> started, stopped;
  Running = true;
  StartFoundation({}, [&](const TStartupStep& step) { started.push_back(step.Name); });
  EXPECT_EQ(started, (std::vector<std::string>{"SetUpEnvironment", "Crc32Table", "CreateOptionObjects", "CommandLine",
                                               "SettingsVersion", "GlobalManagers", "LoadOptions"}));
  Running = false;
  StopFoundation([&](const TStartupStep& step) { stopped.push_back(step.Name); });
  EXPECT_EQ(stopped, std::vector<std::string>(started.rbegin(), started.rend()));
}

// A step a higher layer registers runs at its slot and sees what the steps before it made,
// and none of what later steps make.
TEST_F(FoundationStartupTest, AStepOfAHigherLayerRunsAtItsSlot) {
  struct TSeen {
    bool DataFileLoaded = false;
    bool GlobalManagers = false;
    bool Stopped = false;
    bool DataFileAtStop = false;
  } seen;
  GetStartupTable().Register({TStartupSlot::InitEngineGlobals, "EngineProbe",
                              [&] {
                                seen.DataFileLoaded = UserDataFile != nullptr;
                                seen.GlobalManagers = GlobalManagersExist();
                              },
                              [&] {
                                seen.Stopped = true;
                                seen.DataFileAtStop = UserDataFile != nullptr;
                              }});
  std::vector<std::string> order;
  Running = true;
  StartFoundation({}, [&](const TStartupStep& step) { order.push_back(step.Name); });
  GetStartupTable().Unregister("EngineProbe");
  EXPECT_EQ(order, (std::vector<std::string>{"SetUpEnvironment", "Crc32Table", "CreateOptionObjects", "EngineProbe",
                                             "CommandLine", "SettingsVersion", "GlobalManagers", "LoadOptions"}));
  EXPECT_TRUE(seen.DataFileLoaded);
  EXPECT_FALSE(seen.GlobalManagers);
  // The step left the table, but it started, so its shutdown runs, before the environment's.
  Stop();
  EXPECT_TRUE(seen.Stopped);
  EXPECT_TRUE(seen.DataFileAtStop);
  EXPECT_EQ(UserDataFile, nullptr);
}

TEST_F(FoundationStartupTest, GlobalManagersExistUntilShutdown) {
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    Start();
    EXPECT_TRUE(GlobalManagersExist());
    EXPECT_NE(GetServiceBitmap(), nullptr);
    EXPECT_NE(GetColorManager(), nullptr);
    EXPECT_NE(GetTabManager(), nullptr);
    EXPECT_NE(GetWorkBuffer(), nullptr);
    EXPECT_NE(GetGlyphStrip(), nullptr);
    Stop();
    EXPECT_FALSE(GlobalManagersExist());
    EXPECT_EQ(GetServiceBitmap(), nullptr);
    EXPECT_EQ(GetColorManager(), nullptr);
    EXPECT_EQ(GetTabManager(), nullptr);
    EXPECT_EQ(GetGlyphStrip(), nullptr);
  }
}

// Starting while a start-up is in effect shuts it down first: the settings are saved and
// read again, and nothing of the first run is left over.
TEST_F(FoundationStartupTest, StartingTwiceWithoutStoppingBeginsAfresh) {
  Start();
  GeneralOptions().Histories = 20;
  const TFoundationStartup second = Start();
  EXPECT_EQ(second.SettingsVersion, kProgramSettingsVersion);
  EXPECT_EQ(GeneralOptions().Histories, 20);
  EXPECT_TRUE(GlobalManagersExist());
  EXPECT_TRUE(Stop());
}

}  // namespace
}  // namespace qlx
