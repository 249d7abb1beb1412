#include "ui/dialogs/install/InstallToForm.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/FolderDialog.h"
#include "platform/Folders.h"
#include "platform/FormControls.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "ui/dialogs/MeasuredLayout.h"
#include "ui/shell/commands/ExecutorLayers.h"
#include "ui/shell/help/PollingProgressBar.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// The worker is looked at every 50 ms; the mount table every second.
constexpr uint32_t kInstallPollInterval = 50;
constexpr int32_t kTicksPerDriveWatch = 20;

constexpr char kIntroText[] =
    "Installed on a removable drive (memory flash drive, external hard disk, etc), Quillora Word Processor becomes "
    "portable and will travel with you.\n\n\nOnce created, such a portable copy of Quillora can be run on any computer "
    "directly from the removable drive. No further install is required. Simply plug the removable drive into the host "
    "PC, then launch Quillora from the removable drive itself: Quillora will automatically use the settings stored on "
    "the removable drive. Any change to these settings will automatically be saved back to the removable drive. No "
    "traces will be left on the host PC.\n\n\nClick \"Next\" to proceed.";
constexpr char kDestinationText[] =
    "Please choose the removable drive and the folder where you want to install Quillora:";
constexpr char kNoDriveText[] = "Please connect a removable drive to your computer, or choose a folder:";
constexpr char kNoteText[] =
    "All the settings and files of your standard copy of Quillora will automatically be transferred to that removable "
    "drive.\nIn effect, a portable clone of your current Quillora copy will be created on the removable drive.\n\nNote "
    "that Quillora files already present on the removable drive (if any) will be overwritten with the corresponding "
    "Quillora files from your PC.";

platform::TFormSpec InstallToSpec() {
  platform::TFormSpec spec;
  spec.Name = "InstallToForm";
  spec.Caption = "Install to Removable Drive";
  spec.ClientSize = {460, 300};
  spec.Buttons = DlgButtonSet::Cancel;
  spec.Controls = {
      platform::FormControl("IntroLbl", TControlKind::Label, kIntroText, {}),
      platform::FormControl("DestinationLbl", TControlKind::Label, kDestinationText, {}),
      platform::FormControl("DriveCmb", TControlKind::ComboBox, "", {}),
      platform::FormControl("FolderEdt", TControlKind::Edit, "", {}),
      platform::FormControl("BrowseBtn", TControlKind::Button, "&Browse...", {}),
      platform::FormControl("NoteLbl", TControlKind::Label, kNoteText, {}),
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
      Progress(std::make_unique<TPollingProgressBar>([this] { Tick(); }, kInstallPollInterval)) {
  platform::TForm& f = Form();
  f.AttachWindow("ProgressBx", *Progress);
  f.OnChange = [this](const std::string& name) {
    if (name == "DriveCmb") DriveChosen();
  };
  for (const char* later :
       {"DestinationLbl", "DriveCmb", "FolderEdt", "BrowseBtn", "NoteLbl", "StatusLbl", "ProgressBx", "InstallBtn"})
    f.SetVisible(later, false);
  Arrange();
  f.FocusControl("NextBtn");
}

TInstallToForm::~TInstallToForm() {
  Progress->StopPolling();
  // The worker's destructor stops it after the current file and waits for it.
  Worker.reset();
}

void TInstallToForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t width = std::max(f.ClientSize().Width, layout.Width("DestinationLbl") / 2 + 2 * m);
  const int32_t inner = width - 2 * m;
  int32_t y = m;
  if (f.Visible("IntroLbl")) y = layout.PlaceWrapped("IntroLbl", m, y, inner).Bottom + 2 * gap;
  if (f.Visible("DestinationLbl")) {
    y = layout.PlaceWrapped("DestinationLbl", m, y, inner).Bottom + layout.LabelGap();
    y = layout.Place("DriveCmb", m, y, inner).Bottom + gap;
    const int32_t browseWidth = layout.ButtonWidth({"BrowseBtn"});
    layout.Place("FolderEdt", m, y, inner - browseWidth - gap, layout.EditHeight());
    y = layout.Place("BrowseBtn", m + inner - browseWidth, y, browseWidth, layout.EditHeight()).Bottom + 2 * gap;
    y = layout.PlaceWrapped("NoteLbl", m, y, inner).Bottom + 2 * gap;
  }
  if (f.Visible("StatusLbl")) {
    y = layout.PlaceWrapped("StatusLbl", m, y, inner).Bottom + gap;
    y = layout.Place("ProgressBx", m, y, inner, layout.EditHeight()).Bottom + 2 * gap;
  }
  const int32_t buttonWidth = layout.ButtonWidth({"NextBtn", "InstallBtn", "CancelBtn"});
  f.SetClientSize({width, y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
  const TRect cancel = f.ControlBounds(TDlgButtons::ButtonName(TDlgButtonKind::Cancel));
  // "Install" takes the place of "Next >" on the destination page.
  for (const char* next : {"NextBtn", "InstallBtn"})
    layout.Place(next, cancel.Left - gap - buttonWidth, cancel.Top, buttonWidth, cancel.Bottom - cancel.Top);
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
  for (const char* shown : {"DestinationLbl", "DriveCmb", "FolderEdt", "BrowseBtn", "NoteLbl", "InstallBtn"})
    f.SetVisible(shown, true);
  FillDriveList({});
  UpdateDestinationControls();
  Arrange();
  f.FocusControl("FolderEdt");
  Progress->StartPolling();
}

void TInstallToForm::FillDriveList(const String& select) {
  Drives = platform::RemovableMountPoints();
  std::vector<std::string> items;
  for (const String& drive : Drives) items.push_back(platform::Utf16ToUtf8(drive));
  platform::TForm& f = Form();
  f.SetItems("DriveCmb", items);
  const auto found = std::find(Drives.begin(), Drives.end(), select);
  f.SetValue("DriveCmb", Drives.empty() ? -1 : found != Drives.end() ? int32_t(found - Drives.begin()) : 0);
}

// Without a removable drive the user may still name any folder: a folder on a stick mounted
// elsewhere, or a portable copy kept on this computer.
void TInstallToForm::UpdateDestinationControls() {
  platform::TForm& f = Form();
  f.SetText("DestinationLbl", Drives.empty() ? kNoDriveText : kDestinationText);
  f.SetEnabled("DriveCmb", !Drives.empty());
  if (!Drives.empty() && f.Text("FolderEdt").empty()) DriveChosen();
  f.SetEnabled("InstallBtn", true);
}

void TInstallToForm::DriveChosen() {
  platform::TForm& f = Form();
  const int32_t index = f.Value("DriveCmb");
  if (index < 0 || index >= int32_t(Drives.size())) return;
  f.SetText("FolderEdt", platform::Utf16ToUtf8(NormalisedInstallDestination(
                             Drives[size_t(index)], platform::GetSpecialFolder(platform::SpecialFolder::Home))));
}

void TInstallToForm::Browse() {
  platform::TForm& f = Form();
  String folder = platform::Utf8ToUtf16(f.Text("FolderEdt"));
  if (platform::BrowseForFolder(u"Please choose the folder where you want to install Quillora:", folder))
    f.SetText("FolderEdt", platform::Utf16ToUtf8(folder));
}

void TInstallToForm::Tick() {
  if (Worker) PollWorker();
  else if (++WatchTicks % kTicksPerDriveWatch == 0) WatchDrives();
}

// A drive plugged in while the page is open is chosen; when the chosen one is pulled, the
// folder named for it is given up.
void TInstallToForm::WatchDrives() {
  const std::vector<String> now = platform::RemovableMountPoints();
  if (now == Drives) return;
  platform::TForm& f = Form();
  const int32_t index = f.Value("DriveCmb");
  const String chosen = index >= 0 && index < int32_t(Drives.size()) ? Drives[size_t(index)] : String();
  String select = chosen;
  for (const String& drive : now)
    if (std::find(Drives.begin(), Drives.end(), drive) == Drives.end()) {
      select = drive;
      break;
    }
  const std::string typed = f.Text("FolderEdt");
  const bool followsDrive = !chosen.empty() && platform::Utf8ToUtf16(typed).starts_with(chosen);
  FillDriveList(select);
  if (followsDrive || select != chosen) {
    f.SetText("FolderEdt", "");
    DriveChosen();
  }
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
  for (const char* page : {"DestinationLbl", "DriveCmb", "FolderEdt", "BrowseBtn", "NoteLbl"}) f.SetVisible(page, false);
  f.SetVisible("StatusLbl", true);
  f.SetVisible("ProgressBx", true);
  f.SetEnabled("InstallBtn", false);
  Arrange();
  Worker = std::make_unique<TInstallWorker>(PortableCopyList(RunningInstallSources(), Destination));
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
  // A log that cannot be saved leaves the copy usable; only its uninstaller lacks it.
  WriteInstallLog(Destination, Worker->Made());
  Installed = Destination;
  const String program = platform::IncludeTrailingSeparator(Destination) + platform::NamePart(OwnExecutablePath());
  // Paths go in whole, never through a format: a folder may hold "%".
  ShowInformation("A portable copy of your Quillora has been successfully installed to \"" +
                  platform::Utf16ToUtf8(Destination) +
                  "\".\r\rTo launch it, run the following executable file:\r\r" + platform::Utf16ToUtf8(program));
  platform::LaunchProgram(u"xdg-open", {Destination});
  SetModalResult(platform::FormResult::OK);
  Form().EndModal(platform::FormResult::OK);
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

void RunInstallToRemovable() {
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
  bool Allowed(int32_t) override {
    if (InstallDirection() == TInstallDirection::ToRemovable) return true;
    RefuseCommand(Reason::AreaNotAvailable);
    return false;
  }
  void Run(int32_t, const TVarCommandParam*) override {
    if (InstallDirection() == TInstallDirection::ToRemovable) RunInstallToRemovable();
  }
};

}  // namespace

void InstallInstallToCommand(TCommandManager& manager) {
  PutExecutorInFront<TInstallToCommand>(manager, TCommandRange::FileTools);
}

}  // namespace qlx
