#include "ui/shell/ShellStartup.h"

#include "ui/dialogs/PasswordDialogs.h"
#include "ui/document/DocFileDialogs.h"
#include "ui/document/SaveCommands.h"

#include "engine/EngineServices.h"
#include "engine/model/Doc.h"
#include "engine/model/DocumentLoading.h"
#include "foundation/AppFolders.h"
#include "foundation/ColorModes.h"
#include "foundation/ColorPal.h"
#include "foundation/HexBytes.h"
#include "foundation/MessageDialogs.h"
#include "foundation/OptionsHolder.h"
#include "foundation/StartupTable.h"
#include "foundation/WindowingStartup.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "ui/shell/CommandManager.h"
#include "ui/shell/CommandMenus.h"
#include "ui/shell/DesktopMetrics.h"
#include "ui/shell/HotKeyManager.h"
#include "ui/shell/ShellCommands.h"
#include "ui/shell/OptionsApplication.h"
#include "ui/shell/ShellOptionsServices.h"
#include "ui/shell/ToolbarColors.h"
#include "ui/shell/ToolbarManager.h"
#include "ui/shell/SoundEvents.h"
#include "ui/shell/MainForm.h"
#include "ui/document/DocDispatcher.h"
#include "ui/document/DocEditCommands.h"
#include "ui/document/DocFileCommands.h"

#include <cstdio>

namespace qlx {
namespace {

// Until the windowing layer brings the real boxes (and after it goes), a message is printed
// and answered as a suppressed box is (Cancel), so that a problem is still seen.
class TConsoleMessageBoxes : public IMessageBoxBackend {
 public:
  int Show(const TMessageBoxRequest& request) override {
    std::printf("Quillora: message: %s\n", request.Text.c_str());
    return ModalResult::Cancel;
  }
};

bool gOnDisplay = false;

// The toolkit belongs to the slot of the controls set-up, as every later step may measure
// text; the command manager has a slot of its own.
void RegisterShellStartupSteps(int& argc, char** argv, const TShellOptions& options) {
  const platform::ApplicationMode mode = options.Mode;
  gOnDisplay = mode == platform::ApplicationMode::Windowed;
  if (options.OwnsToolkit)
    GetStartupTable().Register({TStartupSlot::ControlsSetUp, "StartApplication",
                                [&argc, argv, mode] { platform::StartApplication(argc, argv, mode); },
                                platform::StopApplication});
  GetStartupTable().Register(
      {TStartupSlot::ControlsSetUp, "StartWindowing",
       [] { StartWindowing(gOnDisplay ? TWindowingMode::OnDisplay : TWindowingMode::Headless); },
       [] {
         if (gOnDisplay) InstallMessageBoxBackend(std::make_unique<TConsoleMessageBoxes>());
       }});
  // The environment's metrics were taken before the toolkit ran; now the desktop answers.
  GetStartupTable().Register({TStartupSlot::ControlsSetUp, "ReadDesktopMetrics", UseDesktopMetrics,
                              [] { SetDesktopMetricsSource({}); }});
  GetStartupTable().Register({TStartupSlot::CommandManager, "CreateCommandManager", CreateCommandManager,
                              FreeCommandManager});
  GetStartupTable().Register({TStartupSlot::HotKeyManager, "CreateHotKeyManager", CreateHotKeyManager,
                              FreeHotKeyManager});
}

void SayStep(const char* phase, const TStartupStep& step) {
  std::printf("Quillora: %s %d %s\n", phase, static_cast<int>(step.Slot), step.Name.c_str());
}

// The files of the command line are opened into document windows, stopping at the first
// that fails. Printing them ("-p") comes with printing.
void OpenStartupDocuments(TShellSession& session) {
  DocStateFlags() |= DocState::StartupOpening;
  for (const String& file : session.Foundation.CommandLine.Files) {
    if (!session.Documents->OpenDocument(file)) break;
    const TDoc* loaded = session.Documents->Documents().back();
    std::printf("Quillora: loaded %s, %d paragraph(s)\n", platform::Utf16ToUtf8(file).c_str(),
                static_cast<int>(loaded->ParagraphCount()));
  }
  DocStateFlags() &= static_cast<uint16_t>(~DocState::StartupOpening);
}

// The menus list the recent documents of the options and the favourites folder's files.
void InstallMenuListSources() {
  TMenuListSources& sources = MenuListSources();
  sources.RecentDocuments = [] { return GetOptionsHolder().RecentDocs.Items; };
  sources.FavoritesFolder = GetOptionsHolder().FavoritesFolder;
  if (!sources.FavoritesFolder.empty() && sources.FavoritesFolder.back() != u'/') sources.FavoritesFolder += u'/';
  sources.Favorites = [] {
    std::vector<String> list;
    if (!MenuListSources().FavoritesFolder.empty())
      FindFilesRecursive(MenuListSources().FavoritesFolder, u"*", list, true);
    return list;
  };
}

TShellOptionsServices gOptionsServices;

// The user's hot keys come with the settings: the override records as hexadecimal text. The
// lists of font, size, colour and symbol hot keys are kept as stored until their owners exist.
void LoadHotKeySettings() {
  THotKeyManager* hotKeys = GetHotKeyManager();
  if (!hotKeys) return;
  const std::string& stored = GetOptionsHolder().Components.HotKeyOverridesEx;
  if (!hotKeys->SetOverrides(stored.empty() ? std::vector<uint8_t>{} : HexToBytes(stored)) && !stored.empty())
    std::printf("Quillora: the stored hot keys were damaged and are not used\n");
}

// Both toolbar sets come from their stored text; the style is a view option.
void LoadToolbarSettings() {
  CreateToolbarManager();
  TToolbarManager& toolbars = *GetToolbarManager();
  const TComponentValues& stored = GetOptionsHolder().Components;
  toolbars.BandSettings.LoadFromText(stored.Toolbars);
  toolbars.ClassicSettings.LoadFromText(stored.ToolbarsClassic);
  toolbars.Style = ViewOptions().Toolbars[1] ? TToolbarStyle::Classic : TToolbarStyle::Bands;
}

// Only a set the user changed is written; an unchanged one keeps what was stored.
void StoreToolbarSettings() {
  TToolbarManager* toolbars = GetToolbarManager();
  if (!toolbars) return;
  TComponentValues& stored = GetOptionsHolder().Components;
  if (toolbars->BandSettings.Modified) stored.Toolbars = toolbars->BandSettings.SaveToText();
  if (toolbars->ClassicSettings.Modified) stored.ToolbarsClassic = toolbars->ClassicSettings.SaveToText();
}

void StoreHotKeySettings() {
  if (THotKeyManager* hotKeys = GetHotKeyManager()) {
    const std::vector<uint8_t>& bytes = hotKeys->Overrides();
    GetOptionsHolder().Components.HotKeyOverridesEx = BytesToHex(bytes.data(), bytes.size());
  }
}

}  // namespace

TShellSession::~TShellSession() = default;

std::unique_ptr<TShellSession> StartShell(int& argc, char** argv, std::vector<String> arguments,
                                          const TShellOptions& options) {
  InstallMessageBoxBackend(std::make_unique<TConsoleMessageBoxes>());
  StartEngine();
  RegisterShellStartupSteps(argc, argv, options);
  auto session = std::make_unique<TShellSession>();
  InstallOptionsServices(&gOptionsServices);
  TStartupTable::TObserver say;
  if (options.Verbose) say = [](const TStartupStep& step) { SayStep("start-up", step); };
  session->Foundation = StartFoundation(std::move(arguments), say);

  LoadHotKeySettings();
  CreateSoundManager();
  MessageBoxHooks().PlaySound = PlaySoundEvent;
  InstallMenuListSources();
  LoadToolbarSettings();
  LoadProgramColorPalette(GetOptionsHolder().ColorScheme.ColPal, GetOptionsHolder().ColorScheme.MoreCols);
  // The bars, menus and windows take the colours of the selected mode.
  SetApplyColorModeHook([] {
    SetToolbarBaseColour(LiveColorMode(SelectedColorMode()).UiColor);
    if (TMainForm* form = GetMainForm()) form->RepaintInterface();
  });
  ApplyColorModeToUI();
  session->MainForm = std::make_unique<TMainForm>();
  session->MainForm->ApplyToolbarLayout();
  InstallShellCommands(*GetCommandManager());
  GetCommandManager()->SetExecutor(TCommandRange::EditInsert, MakeDocEditCommands());
  GetCommandManager()->SetExecutor(TCommandRange::FileTools, MakeDocFileCommands());
  // Saves reach the documents' kept-open files, and Save As asks through the desktop's
  // dialog with its preview.
  InstallDocumentSaveHost();
  SetSaveAsDialogRunner(RunSaveDocumentDialog);
  InstallPasswordDialogs();
  session->Documents = std::make_unique<TDocDispatcher>(session->MainForm.get());
  SetDocDispatcher(session->Documents.get());
  if (options.RestorePlacement) gOptionsServices.PlaceMainWindow(*session->MainForm);
  // One sound for the start, not one per document.
  GetSoundManager()->Mute();
  OpenStartupDocuments(*session);
  GetSoundManager()->Unmute();
  SetActiveDocSource(GetActiveDoc);
  ApplyDocumentViewOptions(GetActiveDoc());
  const bool fullScreen = HasCmdLineSwitch(TCmdLineSwitch::FullScreen);
  session->MainForm->PostMessage(WM_AFTERSTARTUP, 0, 0);
  UpdateUI();
  session->MainForm->Show();
  // Once shown the frame's borders are known, and the outer size comes out exactly.
  if (options.RestorePlacement) gOptionsServices.PlaceMainWindow(*session->MainForm);
  if (fullScreen) session->MainForm->SetFullScreen(true);
  RequestUIUpdate();
  PlaySoundEvent(SoundEvent::ProgramStart);
  return session;
}

TFoundationShutdown StopShell(std::unique_ptr<TShellSession> session, const TShellOptions& options) {
  SetActiveDocSource(nullptr);
  MenuListSources() = {};
  StoreHotKeySettings();
  StoreToolbarSettings();
  SaveProgramColorPalette(GetOptionsHolder().ColorScheme.ColPal, GetOptionsHolder().ColorScheme.MoreCols);
  if (session) {
    if (session->MainForm && options.RestorePlacement) gOptionsServices.CapturePlacement(*session->MainForm);
    // The documents and their windows go before the main window that holds the windows.
    session->Documents.reset();
    SetDocDispatcher(nullptr);
    RemovePasswordDialogs();
    SetSaveAsDialogRunner(nullptr);
    RemoveDocumentSaveHost();
    session->MainForm.reset();
  }
  FreeToolbarManager();
  SetApplyColorModeHook({});
  TStartupTable::TObserver say;
  if (options.Verbose) say = [](const TStartupStep& step) {
    if (step.Stop) SayStep("shutdown", step);
  };
  const TFoundationShutdown shutdown = StopFoundation(say);
  InstallOptionsServices(nullptr);
  // The exit sound ends before the sound manager goes.
  MessageBoxHooks().PlaySound = nullptr;
  if (TSoundManager* sounds = GetSoundManager()) {
    sounds->SetAsync(false);
    PlaySoundEvent(SoundEvent::ProgramExit);
    sounds->SetAsync(true);
  }
  FreeSoundManager();
  return shutdown;
}

int RunProgram(int& argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  TShellOptions options;
  options.Mode = platform::DisplayAvailable() ? platform::ApplicationMode::Windowed
                                              : platform::ApplicationMode::Headless;
  options.Verbose = true;
  // Our arguments are taken before the toolkit sees argv, as it removes the ones it knows.
  std::unique_ptr<TShellSession> session = StartShell(argc, argv, platform::ArgumentsFromArgv(argc, argv), options);
  int exitCode = 0;
  if (options.Mode == platform::ApplicationMode::Windowed) {
    // Closing the main window ends the loop; a refused close keeps it running.
    exitCode = platform::RunMessageLoop();
  } else {
    std::printf("Quillora: no display; the main window was built off-screen and the program ends.\n");
  }
  const TFoundationShutdown shutdown = StopShell(std::move(session), options);
  std::printf("Quillora: settings %s\n", shutdown.SettingsSaved ? "saved" : "not saved (-dss)");
  return exitCode;
}

}  // namespace qlx
