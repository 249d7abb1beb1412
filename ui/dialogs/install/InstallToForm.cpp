#include "ui/dialogs/install/InstallToForm.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/CommandLine.h"
#include "foundation/controls/DriveFolderLists.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/interface/UiTexts.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/units/Scaling.h"
#include "platform/Files.h"
#include "platform/FolderDialog.h"
#include "platform/Folders.h"
#include "platform/FormControls.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/install/InstallPicture.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/shell/help/PollingProgressBar.h"
#include "ui/shell/help/ProgressFooter.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qlx {

namespace {

using platform::TControlKind;

// The worker is looked at every 50 ms; the mount table every second.
constexpr uint32_t kInstallPollInterval = 50;
constexpr int32_t kTicksPerDriveWatch = 20;
constexpr int32_t kFolderListRows = 8;

constexpr char kNoDriveText[] = "Please connect a removable drive to your computer, or choose a folder:";

// "-lsi -sfn <file> -ssr -sd": the installed copy reads the handed file, saves its settings
// as its own and ends after start-up.
std::vector<String> InstalledCopySettingsArguments(const String& handedFile) {
  const auto dashed = [](const char16_t* name) { return u"-" + String(name); };
  return {dashed(kReadHandedSettingsSwitch), dashed(kSwitchNames[uint8_t(TCmdLineSwitch::SettingsFileName)].Short),
          handedFile, dashed(kSaveStandardSettingsSwitch), dashed(kSwitchNames[uint8_t(TCmdLineSwitch::ShutDown)].Short)};
}

size_t DirectionIndex() { return InstallDirection() == TInstallDirection::ToComputer ? 1 : 0; }

// A text of the direction's column; labels break their lines at "\n".
std::string InstallerText(const std::array<std::string_view, 2>& table) {
  std::string text(table[DirectionIndex()]);
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

platform::TFormSpec InstallToSpec() {
  platform::TFormSpec spec;
  spec.Name = "InstallToForm";
  spec.Caption = InstallerText(InstallerDialogTitles);
  spec.HelpContext = 232000;
  spec.ClientSize = {540, 300};
  spec.Buttons = DlgButtonSet::Cancel;
  spec.Controls = {
      platform::FormControl("PictureBx", TControlKind::Custom, "", {}),
      platform::FormControl("IntroLbl", TControlKind::Label, InstallerText(InstallerExplanations).c_str(), {}),
      platform::FormControl("DestinationLbl", TControlKind::Label, InstallerText(InstallerFolderPrompts).c_str(), {}),
      platform::FormControl("DriveCmb", TControlKind::ComboBox, "", {}),
      platform::FormControl("FolderEdt", TControlKind::Edit, "", {}),
      platform::FormControl("BrowseBtn", TControlKind::Button, "&Browse...", {}),
      platform::FormControl("FolderLst", TControlKind::Custom, "", {}),
      platform::FormControl("NoteLbl", TControlKind::Label, InstallerText(InstallerTransferNotes).c_str(), {}),
      platform::FormControl("StatusLbl", TControlKind::Label, "Installing. Please wait...", {}),
      platform::FormControl("ProgressBx", TControlKind::Custom, "", {}),
      platform::FormControl("NextBtn", TControlKind::Button, "&Next >", {}),
      platform::FormControl("InstallBtn", TControlKind::Button, "&Install", {}),
  };
  for (platform::TControlSpec& control : spec.Controls) {
    if (control.Kind == TControlKind::Label) control.WordWrap = true;
    if (control.Name == "NextBtn") control.Default = true;
  }
  return spec;
}

}  // namespace

TInstallToForm::TInstallToForm()
    : TStdDlgForm(InstallToSpec()),
      Progress(std::make_unique<TPollingProgressBar>([this] { Tick(); }, kInstallPollInterval)),
      Direction(InstallDirection()),
      DriveBox(std::make_unique<TDriveComboBox>(
          Form(), "DriveCmb", Direction == TInstallDirection::ToComputer ? TDriveFilter::Fixed : TDriveFilter::Removable)),
      FolderList(std::make_unique<TDirectoryListBox>()),
      Picture(std::make_unique<TInstallPicture>(Direction)) {
  platform::TForm& f = Form();
  f.AttachWindow("PictureBx", *Picture);
  f.AttachWindow("ProgressBx", *Progress);
  FolderList->Attach(f, "FolderLst");
  FolderList->SetProgramsFolder(platform::GetSpecialFolder(platform::SpecialFolder::Home));
  DriveBox->SetDirList(FolderList.get());
  f.OnChange = [this](const std::string& name) {
    if (name == "DriveCmb") DriveBox->ItemChosen();
  };
  for (const char* later : {"DestinationLbl", "DriveCmb", "FolderEdt", "BrowseBtn", "FolderLst", "NoteLbl", "StatusLbl",
                            "ProgressBx", "InstallBtn"})
    f.SetVisible(later, false);
  Arrange();
  f.FocusControl("NextBtn");
}

TInstallToForm::~TInstallToForm() {
  Progress->StopPolling();
  DriveBox->SetDirList(nullptr);
  // The worker's destructor stops it after the current file and waits for it.
  Worker.reset();
}

void TInstallToForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  // The picture stands at the left; the pages' texts and controls take the room right of it.
  const TSize card = Picture->CardSize();
  const int32_t left = m + card.Width + 2 * gap;
  const int32_t width = std::max(f.ClientSize().Width, left + layout.Width("DestinationLbl") / 2 + m);
  const int32_t inner = width - left - m;
  layout.Place("PictureBx", m, m, card.Width, card.Height);
  int32_t y = m;
  if (f.Visible("IntroLbl")) y = layout.PlaceWrapped("IntroLbl", left, y, inner).Bottom + 2 * gap;
  if (f.Visible("DestinationLbl")) {
    y = layout.PlaceWrapped("DestinationLbl", left, y, inner).Bottom + layout.LabelGap();
    y = layout.Place("DriveCmb", left, y, inner).Bottom + gap;
    const int32_t browseWidth = layout.ButtonWidth({"BrowseBtn"});
    layout.Place("FolderEdt", left, y, inner - browseWidth - gap, layout.EditHeight());
    y = layout.Place("BrowseBtn", left + inner - browseWidth, y, browseWidth, layout.EditHeight()).Bottom + gap;
    y = layout.Place("FolderLst", left, y, inner, kFolderListRows * ScaledListItemHeight() + 2).Bottom + 2 * gap;
    y = layout.PlaceWrapped("NoteLbl", left, y, inner).Bottom + 2 * gap;
  }
  y = std::max(y, m + card.Height + 2 * gap);
  PlaceProgressFooter(*this, layout, y, width, {"NextBtn", "InstallBtn"});
}

void TInstallToForm::ControlClick(const std::string& name) {
  if (name == "NextBtn") ShowDestinationPage();
  else if (name == "InstallBtn") StartInstall();
  else if (name == "BrowseBtn") Browse();
}

void TInstallToForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (kind == TDlgButtonKind::Cancel && !MayClose()) SetModalResult(platform::FormResult::None);
}

void TInstallToForm::ShowDestinationPage() {
  platform::TForm& f = Form();
  f.SetVisible("IntroLbl", false);
  f.SetVisible("NextBtn", false);
  for (const char* shown : {"DestinationLbl", "DriveCmb", "FolderEdt", "BrowseBtn", "FolderLst", "NoteLbl", "InstallBtn"})
    f.SetVisible(shown, true);
  DriveBox->BuildList();
  // Without a drive to start on, the list opens the home folder, from where any folder is
  // reached; the typed destination stays the user's until a folder is chosen.
  if (DriveBox->Drives().empty()) FolderList->SetDirectory(platform::GetSpecialFolder(platform::SpecialFolder::Home));
  FolderList->OnDirectoryChange = [this] { FolderChosen(); };
  UpdateDestinationControls();
  Arrange();
  f.FocusControl("FolderEdt");
  Progress->StartPolling();
}

// Without a removable drive the user may still name any folder: a folder on a stick mounted
// elsewhere, or a portable copy kept on this computer.
void TInstallToForm::UpdateDestinationControls() {
  platform::TForm& f = Form();
  const std::vector<platform::TDriveInfo>& drives = DriveBox->Drives();
  f.SetText("DestinationLbl", drives.empty() && Direction == TInstallDirection::ToRemovable
                                  ? std::string(kNoDriveText)
                                  : InstallerText(InstallerFolderPrompts));
  f.SetEnabled("DriveCmb", !drives.empty());
  const bool listed = std::any_of(drives.begin(), drives.end(),
                                  [&](const platform::TDriveInfo& drive) { return drive.MountPoint == DriveBox->Drive(); });
  if (!drives.empty() && !listed) DriveBox->SetDrive(StartDrive());
  f.SetEnabled("InstallBtn", true);
}

// Into this computer the drive of the home folder, where this user's programs go; else the
// first drive listed.
String TInstallToForm::StartDrive() const {
  const std::vector<platform::TDriveInfo>& drives = DriveBox->Drives();
  if (drives.empty()) return {};
  if (Direction == TInstallDirection::ToComputer) {
    const String homeDrive = platform::MountPointOf(platform::GetSpecialFolder(platform::SpecialFolder::Home));
    for (const platform::TDriveInfo& drive : drives)
      if (drive.MountPoint == homeDrive) return homeDrive;
  }
  return drives.front().MountPoint;
}

void TInstallToForm::FolderChosen() {
  Form().SetText("FolderEdt", platform::Utf16ToUtf8(NormalisedInstallDestination(
                                  FolderList->Directory(), platform::GetSpecialFolder(platform::SpecialFolder::Home))));
}

void TInstallToForm::Browse() {
  platform::TForm& f = Form();
  String folder = platform::Utf8ToUtf16(f.Text("FolderEdt"));
  if (platform::BrowseForFolder(u"Please choose the folder where you want to install Quillora:", folder))
    FolderList->SetDirectory(folder);
}

void TInstallToForm::Tick() {
  if (Worker) PollWorker();
  else if (++WatchTicks % kTicksPerDriveWatch == 0) WatchDrives();
}

// A drive plugged in while the page is open is chosen; when the chosen one is pulled, the
// folder named for it is given up.
void TInstallToForm::WatchDrives() {
  const auto mountPoints = [](const std::vector<platform::TDriveInfo>& drives) {
    std::vector<String> points;
    for (const platform::TDriveInfo& drive : drives) points.push_back(drive.MountPoint);
    return points;
  };
  const std::vector<String> before = mountPoints(DriveBox->Drives());
  DriveBox->BuildList();
  const std::vector<String> now = mountPoints(DriveBox->Drives());
  if (now == before) return;
  const String chosen = DriveBox->Drive();
  String select = std::find(now.begin(), now.end(), chosen) != now.end() ? chosen : String();
  for (const String& drive : now)
    if (std::find(before.begin(), before.end(), drive) == before.end()) {
      select = drive;
      break;
    }
  if (select.empty() && !now.empty()) select = now.front();
  if (!select.empty()) DriveBox->SetDrive(select);
  UpdateDestinationControls();
}

void TInstallToForm::StartInstall() {
  platform::TForm& f = Form();
  const String typed = platform::Utf8ToUtf16(f.Text("FolderEdt"));
  Destination = NormalisedInstallDestination(typed, platform::GetSpecialFolder(platform::SpecialFolder::Home));
  if (Destination.empty() || (!platform::CreateDirectories(Destination) && !platform::DirectoryExists(Destination)) ||
      !platform::DirectoryExists(Destination)) {
    ShowErrorFmtW("Cannot create folder \"%s\".", Destination.empty() ? typed : Destination);
    return;
  }
  f.SetText("FolderEdt", platform::Utf16ToUtf8(Destination));
  for (const char* page : {"DestinationLbl", "DriveCmb", "FolderEdt", "BrowseBtn", "FolderLst", "NoteLbl"})
    f.SetVisible(page, false);
  f.SetVisible("StatusLbl", true);
  f.SetVisible("ProgressBx", true);
  f.SetEnabled("InstallBtn", false);
  Arrange();
  Worker = std::make_unique<TInstallWorker>(Direction == TInstallDirection::ToComputer
                                                ? ComputerCopyList(RunningInstallSources(), RegularUserFolders(), Destination)
                                                : PortableCopyList(RunningInstallSources(), Destination));
  // Full only after the finishing steps.
  Progress->Show(0, int64_t(Worker->Count()) * 110 / 100);
  Worker->Start();
}

void TInstallToForm::PollWorker() {
  using TState = TInstallWorker::TState;
  Progress->Show(Worker->Copied(), int64_t(Worker->Count()) * 110 / 100);
  switch (Worker->State()) {
    case TState::Asking: {
      Progress->StopPolling();
      const int answer = MessageDlgFmt("Error writing file \"%s\".", platform::Utf16ToUtf8(Worker->FailedTarget()),
                                       TMsgDlgType::Error, MsgDlgButtons::Abort | MsgDlgButtons::Retry | MsgDlgButtons::Ignore);
      Worker->Answer(answer);
      Progress->StartPolling();
      return;
    }
    case TState::Finished: Finish(); return;
    case TState::Failed:
      Progress->StopPolling();
      SetModalResult(platform::FormResult::Cancel);
      Form().EndModal(platform::FormResult::Cancel);
      return;
    default: return;
  }
}

void TInstallToForm::Finish() {
  Progress->StopPolling();
  Progress->Show(1, 1);
  Installed = Destination;
  const String program = platform::IncludeTrailingSeparator(Destination) + platform::NamePart(OwnExecutablePath());
  if (Direction == TInstallDirection::ToComputer) {
    const TRegularUserFolders to = RegularUserFolders();
    // A log that cannot be saved leaves the installation usable; only its uninstaller lacks it.
    FinishComputerInstall(Destination, program, Worker->Made(), to);
    HandSettingsToInstalledCopy(program);
    ShowInformation("A non-portable copy of Quillora has been successfully installed to your PC.\r\rTo launch it, "
                    "double-click the Quillora shortcut on your Desktop.");
  } else {
    // The copy starts with this run's settings (the ones on disk may be older, or none), and
    // the settings file beside its program is what makes it run portable wherever it lies.
    std::vector<TInstallCopy> made = Worker->Made();
    const String settings = platform::IncludeTrailingSeparator(Destination) + u"Quillora.ini";
    TOptionsHolder& holder = GetOptionsHolder();
    holder.SaveOptions(holder.Live, settings);
    if (platform::FileExists(settings)) made.push_back({String(), settings});
    WriteInstallLog(Destination, made);
    // Paths go in whole, never through a format: a folder may hold "%".
    ShowInformation("A portable copy of your Quillora has been successfully installed to \"" +
                    platform::Utf16ToUtf8(Destination) +
                    "\".\r\rTo launch it, run the following executable file:\r\r" + platform::Utf16ToUtf8(program));
    platform::LaunchProgram(u"xdg-open", {Destination});
  }
  SetModalResult(platform::FormResult::OK);
  Form().EndModal(platform::FormResult::OK);
}

// The settings of this run, with the paths on this removable drive written in full (the
// installed copy will not run from it), go to a private temporary file; the installed copy
// starts on it, stores them as its own settings and ends at once. Each argument is passed as
// it is, never through a command text a shell would split.
void TInstallToForm::HandSettingsToInstalledCopy(const String& program) {
  const std::optional<String> handed = platform::CreateTempFile(u".tmp");
  if (!handed) return;
  const TRelocationContext saved = GetRelocationContext();
  TRelocationContext context = saved;
  context.WritingForInstalledCopy = true;
  SetRelocationContext(context);
  TOptionsHolder& holder = GetOptionsHolder();
  holder.SaveOptions(holder.Live, *handed);
  SetRelocationContext(saved);
  platform::LaunchProgram(program, InstalledCopySettingsArguments(*handed));
}

bool TInstallToForm::MayClose() {
  if (!Worker || Worker->State() == TInstallWorker::TState::Finished ||
      Worker->State() == TInstallWorker::TState::Failed)
    return true;
  Progress->StopPolling();
  if (MessageDlg("Are you sure that you want to abort the installation?", TMsgDlgType::Confirm,
                 MsgDlgButtons::No | MsgDlgButtons::Abort) != ModalResult::Abort) {
    Progress->StartPolling();
    return false;
  }
  Worker.reset();
  return true;
}

void RunInstallCopy() {
  TInstallToForm form;
  form.ShowModal();
}

namespace {

constexpr int32_t kInstallToCommand = 660;

class TInstallToCommand final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kInstallToCommand; }
  // Both ways are built: to a removable drive, and from one into this computer.
  bool Allowed(int32_t) override { return true; }
  void Run(int32_t, const TVarCommandParam*) override { RunInstallCopy(); }
};

}  // namespace

void InstallInstallToCommand(TCommandManager& manager) {
  PutExecutorInFront<TInstallToCommand>(manager, TCommandRange::FileTools);
}

}  // namespace qlx
