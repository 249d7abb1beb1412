#include "foundation/startup/FoundationStartup.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/packages/Crc32.h"
#include "foundation/settings/DataFile.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/settings/FileList.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/environment/RunningInstance.h"
#include "foundation/settings/SettingsVersion.h"
#include "foundation/startup/StartupEnvironment.h"
#include "foundation/environment/UserFolderChange.h"
#include "foundation/text/WordChars.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

namespace qlx {

namespace {

constexpr char16_t kDefaultSettingsFileName[] = u"Quillora.ini";

// The user folder the data file names (stored as UTF-8), else the default one.
// A change the user asked for in the options is applied first: an empty old folder is
// switched at once; one with contents waits until the contents can be asked about.
String ChooseUserFolder() {
  UserFolderPath = platform::Utf8ToUtf16(UserDataFile->ReadRecord(SysDataRecord::UserFolder));
  TUserFolderChangeContext change;
  change.Portable = ProgramPaths.Portable;
  change.Uninstalling = HasCmdLineSwitch(TCmdLineSwitch::Uninstall);
  change.CountOtherCopies = [] { return CountRunningInstances(*MakeLocalInstanceDirectory()); };
  ApplyUserFolderChange(*UserDataFile, change);
  return GetAppFolder(TAppFolder::UserFolder);
}

// The services that lower units leave to the environment. The colour registry's are set
// where the registry is made (foundation/startup/GlobalManagers.cpp).
void ConnectServices(const String& userFolder) {
  SetRemovableDriveTest(IsRemovableDrivePath);

  // "/" is no drive a portable copy could move away from, so no path is made relative to it.
  TRelocationContext context;
  context.UserFolder = userFolder;
  context.ProgramDrive = ProgramPaths.ProgramMount == u"/" ? String() : ProgramPaths.ProgramMount;
  context.Portable = ProgramPaths.Portable;
  SetRelocationContext(std::move(context));
}

void DisconnectServices() {
  SetRemovableDriveTest(nullptr);
  SetRelocationContext({});
}

// "-sfn" with a bare name means a file in the user folder; a name with a folder is taken
// relative to the current directory, as any path on the command line.
std::optional<String> SettingsFileSwitch() {
  std::optional<String> name = GetCmdLineSwitchArgument(TCmdLineSwitch::SettingsFileName);
  if (name && name->find(u'/') != String::npos) name = GetFullLongPath(*name);
  return name;
}

TStorageChoice StorageChoiceFromCommandLine() {
  TStorageChoice choice;
  choice.DontLoadSettings = HasCmdLineSwitch(TCmdLineSwitch::DontLoadSettings);
  choice.DontSaveSettings = HasCmdLineSwitch(TCmdLineSwitch::DontSaveSettings);
  choice.SettingsFileName = SettingsFileSwitch();
  choice.SettingsFileOnlyRead = FindSwitchArgument(kReadHandedSettingsSwitch) != 0;
  choice.SaveToStandardFile = FindSwitchArgument(kSaveStandardSettingsSwitch) != 0;
  return choice;
}

// What the running start-up reports; the steps fill it in.
TFoundationStartup gReport;
TFoundationShutdown gShutdownReport;
std::vector<String> gArguments;

// The program's own paths (the portable flag first, as it moves every other folder), the
// data file that names the user folder, and the temporary folder. Its shutdown is the
// program's last act: the pending program starts, the leftovers go, the state is cleared.
void SetUpEnvironment() {
  SetCommandLineArguments(std::move(gArguments));
  InitProgramPaths();
  LoadDataFiles();
  // The interface zoom is known from here on.
  InitEnvironmentMetrics();
  gReport.DataFile = UserDataFile->Path;
  gReport.UserFolder = ChooseUserFolder();
  ConnectServices(gReport.UserFolder);
  gReport.TempFolder = GetTempFolder();
}

void ShutDownEnvironment() {
  // The pending program starts first: a restart must not wait for the clean-up.
  gShutdownReport.PendingProgramRun = RunPendingProgram();
  gShutdownReport.TempFilesDeleted = DeleteLeftoverTempFiles();
  DisconnectServices();
  UserDataFile.reset();
  UserFolderPath.clear();
  ClearTempFolderCache();
  ClearAppFolderCache();
}

// Builds the table when the program first uses it; later uses find it cached.
void WarmCrc32Table() { UpdateCrc32(kCrc32Initial, nullptr, 0); }

void CreateOptionObjects() { GetOptionsHolder().SetUserFolder(gReport.UserFolder); }

void ReadCommandLine() {
  gReport.CommandLine = ParseCommandLine();
  InitWordCharTables(platform::UserDefaultLanguageId() & 0x3FF);
}

// "-dls", "-dss" and "-sfn" choose the store; its "LastRunVer" decides how older keys are
// read, so it is known before anything else reads.
void ChooseSettingsStore() {
  TOptionsHolder& holder = GetOptionsHolder();
  holder.SetStorageChoice(StorageChoiceFromCommandLine());
  const TStorageChoice& choice = holder.StorageChoice();
  gReport.DontLoadSettings = choice.DontLoadSettings;
  gReport.DontSaveSettings = choice.DontSaveSettings;
  gReport.SettingsFile = ResolveSettingsFileName(choice.SettingsFileName.value_or(kDefaultSettingsFileName));
  gReport.SettingsVersion = ReadSettingsVersion(holder.GetStorage());
}

void LoadOptions() {
  GetOptionsHolder().LoadOptions();
  ApplyOptionsToFoundation();
  // A missing standard template is written back now, so that the first new document finds
  // it; "-dss" promises to leave the disk alone, so then the built-in texts serve instead.
  InstallDefaultTemplates(GetOptionsHolder().StorageChoice().DontSaveSettings);
}

void SaveOptions() {
  TOptionsHolder& holder = GetOptionsHolder();
  gShutdownReport.SettingsSaved = !holder.StorageChoice().DontSaveSettings;
  holder.SaveOptionsAtExit();
}

}  // namespace

void RegisterFoundationStartupSteps() {
  TStartupTable& table = GetStartupTable();
  table.Register({TStartupSlot::SetUpEnvironment, "SetUpEnvironment", SetUpEnvironment, ShutDownEnvironment});
  table.Register({TStartupSlot::Crc32Table, "Crc32Table", WarmCrc32Table, {}});
  table.Register({TStartupSlot::CreateOptionObjects, "CreateOptionObjects", CreateOptionObjects, FreeOptionsHolder});
  table.Register({TStartupSlot::CommandLine, "CommandLine", ReadCommandLine, {}});
  table.Register({TStartupSlot::SettingsVersion, "SettingsVersion", ChooseSettingsStore, {}});
  table.Register({TStartupSlot::GlobalManagers, "GlobalManagers", CreateGlobalManagers, FreeGlobalManagers});
  table.Register({TStartupSlot::LoadOptions, "LoadOptions", LoadOptions, SaveOptions});
}

TFoundationStartup StartFoundation(std::vector<String> arguments, const TStartupTable::TObserver& after) {
  RegisterFoundationStartupSteps();
  gReport = {};
  gArguments = std::move(arguments);
  GetStartupTable().RunStartup(after);
  return gReport;
}

void ApplyOptionsToFoundation() {
  const TGeneralOptions& general = GeneralOptions();
  FollowMeasurementOption(true);
  SetApostropheClass(TApostropheMode::FromOptions, general.FlagsDOff);
}

TFoundationShutdown StopFoundation(const TStartupTable::TObserver& after) {
  gShutdownReport = {};
  GetStartupTable().RunShutdown(after);
  return gShutdownReport;
}

}  // namespace qlx
