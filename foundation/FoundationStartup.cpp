#include "foundation/FoundationStartup.h"

#include "foundation/AppEnvironment.h"
#include "foundation/AppFolders.h"
#include "foundation/ColorContrast.h"
#include "foundation/ColorManager.h"
#include "foundation/DataFile.h"
#include "foundation/FileList.h"
#include "foundation/MeasurementUnits.h"
#include "foundation/OptionRecords.h"
#include "foundation/OptionsHolder.h"
#include "foundation/RelocatablePaths.h"
#include "foundation/SettingsVersion.h"
#include "foundation/WordChars.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

namespace qlx {

namespace {

constexpr char16_t kDefaultSettingsFileName[] = u"Quillora.ini";

// The user folder the data file names (stored as UTF-8), else the default one.
String ChooseUserFolder() {
  UserFolderPath = platform::Utf8ToUtf16(UserDataFile->ReadRecord(SysDataRecord::UserFolder));
  return GetAppFolder(TAppFolder::UserFolder);
}

// The services that lower units leave to the environment.
void ConnectServices(const String& userFolder) {
  if (!GetColorManager()) InstallColorManager(std::make_unique<TColorManager>());
  // Views are laid out again by the document layer, which installs its own hooks later.
  GetColorManager()->SetHooks({.RelayoutAllDocumentViews = {}, .MapColorToBackground = MapColorToBackground});

  SetRemovableDriveTest(IsRemovableDrivePath);

  // "/" is no drive a portable copy could move away from, so no path is made relative to it.
  TRelocationContext context;
  context.UserFolder = userFolder;
  context.ProgramDrive = ProgramPaths.ProgramMount == u"/" ? String() : ProgramPaths.ProgramMount;
  context.Portable = ProgramPaths.Portable;
  SetRelocationContext(std::move(context));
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
  return choice;
}

}  // namespace

TFoundationStartup StartFoundation(std::vector<String> arguments) {
  TFoundationStartup report;
  SetCommandLineArguments(std::move(arguments));
  InitProgramPaths();
  report.CommandLine = ParseCommandLine();
  InitWordCharTables(platform::UserDefaultLanguageId() & 0x3FF);

  LoadDataFiles();
  report.DataFile = UserDataFile->Path;
  report.UserFolder = ChooseUserFolder();
  ConnectServices(report.UserFolder);

  TOptionsHolder& holder = GetOptionsHolder();
  holder.SetUserFolder(report.UserFolder);
  holder.SetStorageChoice(StorageChoiceFromCommandLine());
  const TStorageChoice& choice = holder.StorageChoice();
  report.DontLoadSettings = choice.DontLoadSettings;
  report.DontSaveSettings = choice.DontSaveSettings;
  report.SettingsFile = ResolveSettingsFileName(choice.SettingsFileName.value_or(kDefaultSettingsFileName));
  // The version decides how older keys are read, so it is known before anything else reads.
  report.SettingsVersion = ReadSettingsVersion(holder.GetStorage());
  holder.LoadOptions();
  ApplyOptionsToFoundation();

  report.TempFolder = GetTempFolder();
  return report;
}

void ApplyOptionsToFoundation() {
  const TGeneralOptions& general = GeneralOptions();
  SetCurrentMeasurementUnit(MeasurementUnitFromSetting(general.Measurements));
  SetApostropheClass(TApostropheMode::FromOptions, general.FlagsDOff);
}

TFoundationShutdown StopFoundation() {
  TFoundationShutdown report;
  TOptionsHolder& holder = GetOptionsHolder();
  report.SettingsSaved = !holder.StorageChoice().DontSaveSettings;
  holder.SaveOptionsAtExit();
  // The pending program starts first: a restart must not wait for the clean-up.
  report.PendingProgramRun = RunPendingProgram();
  report.TempFilesDeleted = DeleteLeftoverTempFiles();

  FreeOptionsHolder();
  InstallColorManager(nullptr);
  SetRemovableDriveTest(nullptr);
  SetRelocationContext({});
  UserDataFile.reset();
  UserFolderPath.clear();
  ClearTempFolderCache();
  ClearAppFolderCache();
  return report;
}

}  // namespace qlx
