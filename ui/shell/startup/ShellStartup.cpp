#include "ui/shell/startup/ShellStartup.h"

#include "ui/document/spelling/SpellingCommands.h"
#include "ui/shell/idle/SpellingServices.h"

#include "ui/dialogs/edit/GoToDialog.h"
#include "ui/dialogs/edit/PasteSpecialDialog.h"
#include "ui/dialogs/files/EbookDialog.h"
#include "ui/dialogs/insert/FieldDialog.h"
#include "ui/dialogs/proofing/AutocorrectOptionsDialog.h"
#include "ui/dialogs/proofing/LanguageDialogs.h"
#include "ui/dialogs/toolbars/CustomizeToolbarsDialog.h"
#include "ui/dialogs/proofing/OverusedWordsWindow.h"
#include "ui/dialogs/symbols/InsertSymbolForm.h"
#include "foundation/settings/OptionRecords.h"
#include "ui/dialogs/files/PasswordDialogs.h"
#include "ui/dialogs/conversion/BatchConversionDialog.h"
#include "ui/dialogs/conversion/FileConversionDialog.h"
#include "ui/dialogs/keyboard/KeyLayoutsDialog.h"
#include "ui/dialogs/tables/DefaultTableProperties.h"
#include "ui/dialogs/tables/TablePropertiesDialog.h"
#include "ui/dialogs/lists/StringListEditor.h"
#include "ui/document/files/DocFileDialogs.h"
#include "ui/document/files/SaveCommands.h"

#include "proofing/ProofingServices.h"
#include "proofing/ProofingStartup.h"
#include "proofing/autocorrect/ParagraphRules.h"
#include "engine/EngineServices.h"
#include "engine/model/document/Doc.h"
#include "platform/Paths.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/writers/saving/SnapshotWrites.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/writers/saving/BackupCopies.h"
#include "engine/writers/saving/SafeCopies.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/CommandLine.h"
#include "foundation/colors/ColorModes.h"
#include "foundation/colors/ColorPal.h"
#include "foundation/environment/DesktopIntegration.h"
#include "foundation/environment/PostInstallUpdate.h"
#include "foundation/text/HexBytes.h"
#include "foundation/environment/LinkLaunching.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/environment/RunningInstance.h"
#include "foundation/startup/StartupTable.h"
#include "foundation/startup/WindowingStartup.h"
#include "platform/FileDrop.h"
#include "platform/Files.h"
#include "platform/FrameWindow.h"
#include "platform/Process.h"
#include "foundation/settings/OptionSections.h"
#include "platform/Unicode.h"
#include "engine/operations/formatting/FormatStepOperations.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/shell/commands/CommandAvailability.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/DocBar.h"
#include "ui/panels/board/BoardCommands.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/find/FindCommands.h"
#include "ui/panels/reveal/RevealPanel.h"
#include "ui/panels/bookmarks/BookmarkPanel.h"
#include "ui/panels/index/IndexPanel.h"
#include "ui/panels/selection/SelectionPanel.h"
#include "ui/panels/clips/ClipLibPanel.h"
#include "ui/shell/idle/IdleSteps.h"
#include "ui/commands/CommandMenus.h"
#include "ui/shell/bars/DropDownMenus.h"
#include "ui/shell/window/DesktopMetrics.h"
#include "ui/commands/HotKeyManager.h"
#include "ui/shell/startup/InstanceReceiver.h"
#include "ui/shell/commands/ShellCommands.h"
#include "ui/shell/startup/OptionsApplication.h"
#include "ui/shell/startup/ProgramSeams.h"
#include "ui/shell/startup/ShellOptionsServices.h"
#include "foundation/colors/ControlTheme.h"
#include "ui/commands/CommandCheckStates.h"
#include "ui/document/window/SideBySideView.h"
#include "ui/shell/bars/BarCheckStates.h"
#include "ui/shell/bars/BoardCommandBar.h"
#include "ui/shell/bars/DropDownPickers.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/shell/bars/ToolbarManager.h"
#include "ui/sounds/SoundEvents.h"
#include "ui/shell/help/HelpManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/idle/SafeguardTimers.h"
#include "ui/document/clipboard/ClipboardCommands.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/StartupDocuments.h"
#include "ui/shell/startup/CommandAreas.h"
#include "ui/document/commands/DocumentDialogs.h"
#include "ui/document/commands/FormatCommands.h"
#include "ui/document/commands/ProofingToolCommands.h"
#include "ui/document/popups/ClipNamePopup.h"
#include "ui/document/popups/CompletionPopup.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/dialogs/format/FormatDialogCommands.h"
#include "ui/dialogs/styles/StyleCommands.h"
#include "ui/panels/lists/ListsPanel.h"
#include "ui/dialogs/format/FormatPalette.h"
#include "ui/panels/palette/FormatPalettePanel.h"
#include "ui/panels/sections/SectionPanel.h"
#include "ui/panels/docmap/DocMapPanel.h"
#include "ui/document/keys/FastNavigation.h"
#include "ui/panels/styles/StylePanel.h"
#include "ui/dialogs/install/InstallToForm.h"
#include "ui/dialogs/options/OptionsCommands.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/document/files/DroppedFiles.h"
#include "ui/document/printing/PrintCommands.h"
#include "ui/shell/personalize/PersonalizeWizard.h"

#include <chrono>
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
// that fails. Files to print ("-p", "-pt") are printed, each as it opens, by the Print command.
void OpenStartupDocuments(TShellSession& session) {
  DocStateFlags() |= DocState::StartupOpening;
  const bool printing = session.Foundation.CommandLine.Mode == TCmdLineMode::Print;
  // A run that prints leaves the documents of the previous run closed.
  if (!printing && (LoadSaveOptions().Flags & kLoadSaveFlagsReopenDocuments))
    ReopenPreviousDocuments(*session.Documents, OptionsServices().DocumentsToReload());
  for (const String& file : session.Foundation.CommandLine.Files) {
    if (!session.Documents->OpenDocument(file)) break;
    const TDoc* loaded = session.Documents->Documents().back();
    std::printf("Quillora: loaded %s, %d paragraph(s)\n", platform::Utf16ToUtf8(file).c_str(),
                static_cast<int>(loaded->ParagraphCount()));
    if (printing) GetCommandManager()->Execute(FileCmd::PrintDocument);
  }
  // A start with nothing to open gives the user an empty document to type into, through the
  // New command as a click on it would (the sounds are muted around the start-up).
  if (!printing && session.Documents->Documents().empty() && (GeneralOptions().Flags & kGeneralFlagsNewDocumentAtStart) &&
      !HasCmdLineSwitch(TCmdLineSwitch::DontCreateNewDoc))
    GetCommandManager()->Execute(FileCmd::NewDocument);
  DocStateFlags() &= static_cast<uint16_t>(~DocState::StartupOpening);
}

// Whether the Scrapo Bank's window was open is kept in the view flags, so the next run
// shows it again; the document that was active stays active.
constexpr uint32_t kViewFlagScrapoBankShown = 0x10;
constexpr int32_t kScrapoBankWindowCommand = 6400;

void RememberScrapoBankWindow() {
  const bool shown = GetCommandManager() && GetCommandManager()->GetCheckState(kScrapoBankWindowCommand) == 1;
  uint32_t& flags = ViewOptions().Flags;
  flags = shown ? (flags | kViewFlagScrapoBankShown) : (flags & ~kViewFlagScrapoBankShown);
}

void ReopenScrapoBankWindow() {
  if (!(ViewOptions().Flags & kViewFlagScrapoBankShown) || !GetDocDispatcher()) return;
  TDoc* active = GetActiveDoc();
  ExecuteCommand(kScrapoBankWindowCommand);
  if (!active) return;
  // The window takes the focus too, or the toolkit hands it back to the bank's window.
  GetDocDispatcher()->ActivateDocument(*active);
}

TShellOptionsServices gOptionsServices;

// While the start-up runs, every question it asks is said on the output too, with the answer
// once it comes: a start-up waiting for the user is never silent, whoever watches it.
class TStartupEchoedBoxes final : public IMessageBoxBackend {
 public:
  explicit TStartupEchoedBoxes(std::unique_ptr<IMessageBoxBackend> shown) : Shown(std::move(shown)) {}
  int Show(const TMessageBoxRequest& request) override { return Answer(request).Result; }
  TMessageBoxAnswer Answer(const TMessageBoxRequest& request) override {
    std::printf("Quillora: start-up waits for an answer: %s\n", request.Text.c_str());
    const TMessageBoxAnswer answer = Shown ? Shown->Answer(request) : TMessageBoxAnswer{};
    std::printf("Quillora: start-up answered %s\n", answer.Result == ModalResult::Yes  ? "Yes"
                                                   : answer.Result == ModalResult::No ? "No"
                                                                                      : "otherwise");
    return answer;
  }
  std::unique_ptr<IMessageBoxBackend> Shown;
};

void EchoStartupQuestions() { InstallMessageBoxBackend(std::make_unique<TStartupEchoedBoxes>(InstallMessageBoxBackend(nullptr))); }

// The boxes the windowing layer installed answer alone again (unless another took their place).
void EndStartupQuestionEcho() {
  std::unique_ptr<IMessageBoxBackend> current = InstallMessageBoxBackend(nullptr);
  auto* echoed = dynamic_cast<TStartupEchoedBoxes*>(current.get());
  InstallMessageBoxBackend(echoed ? std::move(echoed->Shown) : std::move(current));
}

// The main window is shown (or, printing to a named printer, kept minimised and out of the
// way); once shown, its frame's borders are known and the outer size comes out exactly.
void ShowMainWindow(TShellSession& session, const TShellOptions& options) {
  TMainForm& form = *session.MainForm;
  if (session.Foundation.CommandLine.PrintTo) platform::SetFrameState(form, platform::TFrameState::Minimized);
  else form.Show();
  if (options.RestorePlacement) gOptionsServices.PlaceMainWindow(form);
}

// Safe copies left behind by a run that ended without closing its documents (a crash, a
// kill, a lost session) are offered before anything else opens; declining deletes them, so
// the question comes once. Copies another running instance holds are not even listed. The
// offer stands over the main window, shown at once for it: a question of a window not yet
// shown would wait for an answer with nothing else of the program on screen.
void OfferSafeCopies(TShellSession& session, const TShellOptions& options, bool& mainWindowShown) {
  const std::vector<String> found = FindSafeCopies(SafeCopyFolder());
  if (found.empty()) return;
  if (!mainWindowShown) {
    ShowMainWindow(session, options);
    mainWindowShown = true;
  }
  PlaySoundEvent(SoundEvent::SafeCopiesFound);
  UpdateUI();
  std::string question = OptionalMessageText(4);
  question.replace(question.find("%d"), 2, std::to_string(found.size()));
  if (OptionalMessageDlg(question, TMsgDlgType::Confirm, 4) == ModalResult::Yes) {
    const int restored = session.Documents->RestoreSafeCopies(found);
    std::printf("Quillora: restored %d safe cop%s\n", restored, restored == 1 ? "y" : "ies");
    if (restored > 0) PlaySoundEvent(SoundEvent::SafeCopiesRestored);
    return;
  }
  for (const String& path : found) platform::DeleteFileAt(path);
}

// The menus list the recent documents of the options and the favourites folder's files.
void InstallMenuListSources() {
  TMenuListSources& sources = MenuListSources();
  sources.RecentDocuments = [] { return GetOptionsHolder().RecentDocs.Items; };
  // The general option "Show full filenames including paths".
  sources.FullPaths = [] { return (GeneralOptions().Flags & 0x08000000u) != 0; };
  sources.FavoritesFolder = GetOptionsHolder().FavoritesFolder;
  if (!sources.FavoritesFolder.empty() && sources.FavoritesFolder.back() != u'/') sources.FavoritesFolder += u'/';
  sources.Favorites = [] {
    std::vector<String> list;
    if (!MenuListSources().FavoritesFolder.empty())
      FindFilesRecursive(MenuListSources().FavoritesFolder, u"*", list, true);
    return list;
  };
  // View Side by Side names the other document while exactly two are open.
  sources.SideBySideCaption = [] {
    const TDocDispatcher* dispatcher = GetDocDispatcher();
    const std::vector<TDoc*> none;
    const std::vector<TDoc*>& open = dispatcher ? dispatcher->Documents() : none;
    String other;
    if (open.size() == 2) {
      const TDoc* active = GetCommandTargetDoc();
      other = platform::NamePart((open[0] == active ? open[1] : open[0])->FileName);
    }
    return SideBySideMenuCaption(SideBySideView().On(), open.size(), other);
  };
  TClipboardHistorySource& history = ClipboardHistorySource();
  history.Captions = [] {
    std::vector<String> captions;
    if (const TClipboardManager* clipboard = GetClipboardManager())
      for (const auto& entry : clipboard->History()) captions.push_back(entry->Caption);
    return captions;
  };
  history.Paste = [](size_t index) { PasteClipboardHistoryEntry(index); };
}

// Links name web pages, mail addresses and files; a document of ours opens in a window here.
void InstallLinkServices(TDocDispatcher& documents) {
  TextBoundaryServices().LooksLikeUrl = [](StringView text) { return LooksLikeURL(text); };
  LinkServices().OpenDocument = [&documents](const String& path) { return documents.OpenDocument(path); };
}

void RemoveLinkServices() {
  TextBoundaryServices().LooksLikeUrl = nullptr;
  LinkServices().OpenDocument = nullptr;
}

// AutoCorrect's typed bullets and numbers become the list gallery's lists.
void InstallAutocorrectServices() {
  ParagraphRuleServices().GalleryList = MakeGalleryList;
  SetListGalleryProvider(AllGalleryEntries);
  ProofingServices().EditWordList = [](std::vector<String>& words, const String& caption, const String& label,
                                       const String& entry) {
    TStrListEditRequest request;
    request.List = &words;
    request.InitialText = entry;
    request.Caption = platform::Utf16ToUtf8(caption);
    request.Label = platform::Utf16ToUtf8(label);
    request.LoadSave = true;
    return ExecuteStrListEditDialog(request);
  };
}

// The dialogs and windows the document's commands open, from the rooms above them.
void InstallDocumentDialogs() {
  TDocumentDialogs& dialogs = DocumentDialogs();
  dialogs.PasteSpecial = ExecutePasteSpecialDialog;
  dialogs.InsertField = InsertFieldWithDialog;
  dialogs.InsertSymbol = ShowInsertSymbolForm;
  dialogs.EbookOptions = ExecuteEbookDialog;
  dialogs.AutocorrectOptions = [](int32_t language, const String& word) { return ShowAutocorrectOptions(language, word); };
  dialogs.SelectionLanguage = [](int32_t& language) {
    constexpr int32_t kLanguageHelpContext = 16000;
    return ExecuteChooseLangDialog(language, ChooseLangFlag::RecentFirst, "Language", kLanguageHelpContext);
  };
  dialogs.DefaultLanguage = ExecuteDefaultLanguageDialog;
  dialogs.BrowseByFind = BrowseByFind;
  dialogs.BrowseToRepetition = BrowseToRepetition;
  dialogs.BrowseToOverlongSentence = BrowseToOverlongSentence;
}

void RemoveDocumentDialogs() {
  TDocumentDialogs& dialogs = DocumentDialogs();
  dialogs.PasteSpecial = nullptr;
  dialogs.InsertField = nullptr;
  dialogs.InsertSymbol = nullptr;
  dialogs.EbookOptions = nullptr;
  dialogs.AutocorrectOptions = nullptr;
  dialogs.SelectionLanguage = nullptr;
  dialogs.DefaultLanguage = nullptr;
  dialogs.BrowseByFind = nullptr;
  dialogs.BrowseToRepetition = nullptr;
  dialogs.BrowseToOverlongSentence = nullptr;
}

void RemoveAutocorrectServices() {
  ParagraphRuleServices().GalleryList = nullptr;
  SetListGalleryProvider(nullptr);
  ProofingServices().EditWordList = nullptr;
  FreeCompletionPopup();
  FreeClipNamePopup();
}

// The user's hot keys come with the settings: the override records as hexadecimal text, the
// value bindings as lists of lines joined by "||". The symbol hot keys are kept as stored
// until their owner exists.
void LoadHotKeySettings() {
  THotKeyManager* hotKeys = GetHotKeyManager();
  if (!hotKeys) return;
  const TComponentValues& components = GetOptionsHolder().Components;
  const std::string& stored = components.HotKeyOverridesEx;
  if (!hotKeys->SetOverrides(stored.empty() ? std::vector<uint8_t>{} : HexToBytes(stored)) && !stored.empty())
    std::printf("Quillora: the stored hot keys were damaged and are not used\n");
  hotKeys->SetSymbolHotKeys(SymbolHotKeysFromText(GetOptionsHolder().Components.SymbolHotKeys));
  hotKeys->OnSymbolHotKey = InsertSymbolFromHotKey;
  InstallFastNavigation();
  for (int list = 0; list < THotKeyManager::kValueListCount; ++list) {
    std::vector<std::string> lines;
    for (const String& line : SplitStoredList(platform::Utf8ToUtf16(components.ComplexCmdHotKeys[size_t(list)])))
      lines.push_back(platform::Utf16ToUtf8(line));
    hotKeys->SetValueList(list, std::move(lines));
  }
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

// A set the user changed is written whole; one at its defaults is written empty, so that
// going back to the defaults (Restore Default) also replaces what an earlier exit stored.
void StoreToolbarSettings() {
  TToolbarManager* toolbars = GetToolbarManager();
  if (!toolbars) return;
  TComponentValues& stored = GetOptionsHolder().Components;
  stored.Toolbars = toolbars->BandSettings.SaveToText();
  stored.ToolbarsClassic = toolbars->ClassicSettings.SaveToText();
}

void StoreHotKeySettings() {
  if (THotKeyManager* hotKeys = GetHotKeyManager()) {
    const std::vector<uint8_t>& bytes = hotKeys->Overrides();
    GetOptionsHolder().Components.HotKeyOverridesEx = BytesToHex(bytes.data(), bytes.size());
    GetOptionsHolder().Components.SymbolHotKeys = SymbolHotKeysToText(hotKeys->SymbolHotKeys());
    for (int list = 0; list < THotKeyManager::kValueListCount; ++list) {
      std::vector<String> lines;
      for (const std::string& line : hotKeys->ValueList(list)) lines.push_back(platform::Utf8ToUtf16(line));
      GetOptionsHolder().Components.ComplexCmdHotKeys[size_t(list)] = platform::Utf16ToUtf8(JoinStoredList(lines));
    }
  }
}

// Documents are drawn with the text smoothing the options chose in an earlier run.
void ApplyStoredTextRendering() {
  TFontManager* fonts = GetFontManager();
  if (fonts && GetOptionsHolder().Live.General)
    fonts->SetRenderingMode(EffectiveTextRenderMode(GetOptionsHolder().Live.General->TxtRender, false));
}

}  // namespace

TShellSession::~TShellSession() = default;

bool HandFilesToRunningCopy(const std::vector<String>& arguments) {
  SetCommandLineArguments(arguments);
  const TCmdLineResult commandLine = ParseCommandLine();
  if (!HandOverToRunningInstance(commandLine, *MakeLocalInstanceDirectory())) return false;
  std::printf("Quillora: the files were handed to the running copy\n");
  return true;
}

std::unique_ptr<TShellSession> StartShell(int& argc, char** argv, std::vector<String> arguments,
                                          const TShellOptions& options) {
  InstallMessageBoxBackend(std::make_unique<TConsoleMessageBoxes>());
  StartEngine();
  RegisterProofingStartupSteps();
  RegisterShellStartupSteps(argc, argv, options);
  auto session = std::make_unique<TShellSession>();
  InstallOptionsServices(&gOptionsServices);
  TStartupTable::TObserver say;
  if (options.Verbose) say = [](const TStartupStep& step) { SayStep("start-up", step); };
  session->Foundation = StartFoundation(std::move(arguments), say);
  if (options.Verbose) EchoStartupQuestions();
  ApplyStoredTextRendering();

  LoadHotKeySettings();
  CreateSoundManager();
  // The shipped scheme is offered in the user folder, as the templates are; "-dss" promises
  // to leave the disk alone.
  if (!GetOptionsHolder().StorageChoice().DontSaveSettings) InstallBasicSoundScheme(GetAppFolder(TAppFolder::UserFolder));
  CreateClipboardManager();
  MessageBoxHooks().PlaySound = PlaySoundEvent;
  InstallHelpTopicViewer();
  SetKeyRepeatProbe([] {
    TDoc* active = GetActiveDoc();
    TDocForm* form = active && GetDocDispatcher() ? GetDocDispatcher()->FormOf(*active) : nullptr;
    return form && form->KeyRepeating();
  });
  InstallMenuListSources();
  LoadToolbarSettings();
  LoadProgramColorPalette(GetOptionsHolder().ColorScheme.ColPal, GetOptionsHolder().ColorScheme.MoreCols);
  // The bars, menus and windows take the colours of the selected mode.
  SetApplyColorModeHook([] {
    SetToolbarBaseColour(LiveColorMode(SelectedColorMode()).UiColor);
    // The board's lists follow the bars around them; dialogs keep the light theme.
    SetPanelControlTheme(ToolbarColors().DarkMode ? DarkPanelControlTheme() : ControlTheme());
    if (TMainForm* form = GetMainForm()) form->RepaintInterface();
  });
  ApplyColorModeToUI();
  // The Control Boards the main window docks draw their rows as command bars.
  InstallBoardCommandBars();
  session->MainForm = std::make_unique<TMainForm>();
  session->MainForm->ApplyToolbarLayout();
  InstallShellCommands(*GetCommandManager());
  GetCommandManager()->SetExecutor(TCommandRange::EditInsert, MakeDocEditCommands());
  GetCommandManager()->SetExecutor(TCommandRange::FileTools,
                                   MakeProofingToolCommands(MakePrintCommands(MakeDocFileCommands())));
  InstallDocumentCommandAreas(*GetCommandManager());
  InstallDocBarCommands(*GetCommandManager());
  InstallIdleStepHooks();
  // The format dialogs stand in front of the paragraph and font areas installed above.
  InstallFormatDialogCommands(*GetCommandManager());
  InstallStyleCommands(*GetCommandManager());
  // The find commands stand in front of the areas whose identifiers they take.
  InstallFindCommands(*GetCommandManager());
  InstallBoardCommands(*GetCommandManager());
  InstallFormatPaletteCommands(*GetCommandManager());
  RegisterSelectionPanel();
  RegisterStylePanel();
  RegisterListsPanel();
  RegisterFormatPalettePanel();
  RegisterRevealPanel();
  RegisterClipLibraryPanel();
  RegisterBookmarkPanel();
  RegisterIndexPanel();
  RegisterSectionPanel();
  RegisterDocMapPanel();
  LoadFindSettings();
  InstallSpellingCommands(*GetCommandManager());
  InstallOptionsCommands(*GetCommandManager());
  InstallInstallToCommand(*GetCommandManager());
  InstallPersonalizeCommand(*GetCommandManager());
  InstallBatchConversionCommand(*GetCommandManager());
  GetCommandManager()->SetAvailabilityRules(IsEnabledInRange);
  SetBarCheckStates(BarCheckState);
  SetPaletteColourRunner(ApplyPaletteColour);
  // Saves reach the documents' kept-open files, and Save As asks through the desktop's
  // dialog with its preview.
  InstallDocumentSaveHost();
  SetSaveAsDialogRunner(RunSaveDocumentDialog);
  InstallPasswordDialogs();
  InstallDocumentDialogs();
  // Plain text of uncertain encoding is shown to a user who is there to choose; a run
  // without a display or one that only prints goes on with the encoding the text suggests.
  if (gOnDisplay && session->Foundation.CommandLine.Mode != TCmdLineMode::Print) InstallFileConversionDialogs();
  InstallKeyLayoutsDialog();
  session->Documents = std::make_unique<TDocDispatcher>(session->MainForm.get());
  SetDocDispatcher(session->Documents.get());
  InstallDefaultTableProperties();
  InstallTablePropertiesDialog();
  InstallSpellingServices();
  // Commands run while the start-up opens files (printing them) act on the document just
  // opened, and the availability rules ask for it.
  SetActiveDocSource(GetActiveDoc);
  InstallLinkServices(*session->Documents);
  InstallAutocorrectServices();
  InstallProgramSeams(*session->MainForm, *session->Documents);
  platform::AcceptFileDrops(*session->MainForm, [documents = session->Documents.get()](const std::vector<String>& paths) {
    OpenDroppedFiles(*documents, paths);
  });
  if (options.ReceiveFromOtherCopies) {
    session->Instances = StartInstanceReceiver(*session->MainForm, *session->Documents, session->Foundation.CommandLine);
    // A restart waits for the other copies, this one counted.
    RestartEnvironment.CountInstanceWindows = [] {
      return static_cast<int>(CountRunningInstances(*MakeLocalInstanceDirectory())) + 1;
    };
  }
  if (options.RestorePlacement) gOptionsServices.PlaceMainWindow(*session->MainForm);
  // One sound for the start, not one per document.
  GetSoundManager()->Mute();
  bool mainWindowShown = false;
  OfferSafeCopies(*session, options, mainWindowShown);
  OpenStartupDocuments(*session);
  ReopenScrapoBankWindow();
  RestartSafeCopyInterval(std::chrono::steady_clock::now());
  GetSoundManager()->Unmute();
  ApplyDocumentViewOptions(GetActiveDoc());
  const bool fullScreen = HasCmdLineSwitch(TCmdLineSwitch::FullScreen);
  // "-sd": the copy only starts (a test of the start-up, or opening and closing files) and
  // ends as soon as the start-up is over.
  if (HasCmdLineSwitch(TCmdLineSwitch::ShutDown))
    session->MainForm->AfterStartup = [form = session->MainForm.get()] { form->CloseProgram(); };
  else if (options.OfferFirstRunSetup && FirstRunOfferDue())
    session->MainForm->AfterStartup = [] { OfferFirstRunPersonalization(); };
  session->MainForm->PostMessage(WM_AFTERSTARTUP, 0, 0);
  // A run that only prints has printed its files by now and ends without running the event
  // loop (see RunProgram), so the window's refreshed states would never be drawn: working
  // them out (menus, toolbars, the status bar's language name) only added to the memory the
  // run holds at its peak.
  if (session->Foundation.CommandLine.Mode != TCmdLineMode::Print) UpdateUI();
  if (!mainWindowShown) ShowMainWindow(*session, options);
  if (fullScreen) session->MainForm->SetFullScreen(true);
  RequestUIUpdate();
  PlaySoundEvent(SoundEvent::ProgramStart);
  if (options.Verbose) EndStartupQuestionEcho();
  return session;
}

TFoundationShutdown StopShell(std::unique_ptr<TShellSession> session, const TShellOptions& options) {
  // A safe copy or backup still being written ends here: its thread unwinds and its
  // temporary file goes, before any document or host it works with is torn down.
  AbandonAllSnapshotWrites();
  // The system-wide keys go back to the desktop before anything else ends.
  if (THotKeyManager* hotKeys = GetHotKeyManager()) hotKeys->UnregisterGlobalHotKeys();
  SetActiveDocSource(nullptr);
  MenuListSources() = {};
  SetBarCheckStates(nullptr);
  SetPaletteColourRunner(nullptr);
  ClipboardHistorySource() = {};
  StoreHotKeySettings();
  // An open Customize Toolbars window ends as Cancel: what it changed is not kept.
  FreeCustomizeToolbarsWindow();
  StoreToolbarSettings();
  StoreFindSettings();
  SaveProgramColorPalette(GetOptionsHolder().ColorScheme.ColPal, GetOptionsHolder().ColorScheme.MoreCols);
  if (session) {
    if (session->MainForm && options.RestorePlacement) gOptionsServices.CapturePlacement(*session->MainForm);
    session->Instances.reset();
    if (session->MainForm) platform::AcceptFileDrops(*session->MainForm, nullptr);
    if (options.ReceiveFromOtherCopies) RestartEnvironment.CountInstanceWindows = nullptr;
    RemoveLinkServices();
    RemoveAutocorrectServices();
    RemoveDocumentDialogs();
    RemoveProgramSeams();
    // The settings written below name the documents open now, to reopen them next time.
    if (session->Documents && (LoadSaveOptions().Flags & kLoadSaveFlagsReopenDocuments))
      OptionsServices().SetDocumentsToReload(CollectDocumentsToReload(*session->Documents, GetActiveDoc()));
    RememberScrapoBankWindow();
    // The documents and their windows go before the main window that holds the windows; the
    // Go To, find and Overused Words windows, which act on them, go first.
    FreeGoToDialog();
    FreeControlBoards();
    FreeFormatPalette();
    FreeClipLibrary();
    FreeFindWindows();
    FreeOverusedWordsWindow();
    // The settings are written after the windows go: the symbol window's font, character and
    // favourites are taken into the options first.
    SaveInsertSymbolOptions(GeneralOptions());
    FreeInsertSymbolForm();
    session->Documents.reset();
    // Old backups expire at exit too, when the user asked for that.
    if (CurrentBackupSettings().AutoRemove) MakeBackupCopy(nullptr, {}, BackupMode::CleanOnly);
    RemoveSpellingServices();
    SetDocDispatcher(nullptr);
    RemovePasswordDialogs();
    RemoveFileConversionDialogs();
    SetSaveAsDialogRunner(nullptr);
    RemoveDocumentSaveHost();
    session->MainForm.reset();
  }
  FreeToolbarManager();
  FreeClipboardManager();
  SetApplyColorModeHook({});
  TStartupTable::TObserver say;
  if (options.Verbose) say = [](const TStartupStep& step) {
    if (step.Stop) SayStep("shutdown", step);
  };
  const TFoundationShutdown shutdown = StopFoundation(say);
  InstallOptionsServices(nullptr);
  // The settings save above wrote the gallery when the user changed it.
  FreeListGallery();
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
  options.ReceiveFromOtherCopies = true;
  options.OfferFirstRunSetup = true;
  // Our arguments are taken before the toolkit sees argv, as it removes the ones it knows.
  std::vector<String> arguments = platform::ArgumentsFromArgv(argc, argv);
  // Asked from a terminal: the answer is the list of switches, with nothing started or written.
  if (AsksForUsage(arguments)) {
    std::fputs(CommandLineUsage().c_str(), stdout);
    return 0;
  }
  if (HandFilesToRunningCopy(arguments)) return 0;
  std::unique_ptr<TShellSession> session = StartShell(argc, argv, std::move(arguments), options);
  int exitCode = 0;
  const String program = platform::ExecutablePath();
  // A portable copy has nothing installed to remove.
  if (HasCmdLineSwitch(TCmdLineSwitch::Uninstall) && !ProgramPaths.Portable) {
    UninstallProgram(program);
  } else if (session->Foundation.CommandLine.Mode == TCmdLineMode::Print) {
    // The files were printed while they opened; printing from the command line then quits.
    std::printf("Quillora: printing from the command line is done; the program ends.\n");
  } else if (options.Mode == platform::ApplicationMode::Windowed) {
    // A portable copy leaves the desktop as it found it.
    if (!GetRelocationContext().Portable) {
      // A newer installation's shared files reach the user's folder once.
      ApplyPostInstallUpdate();
      RefreshFileAssociations(program);
    }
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
