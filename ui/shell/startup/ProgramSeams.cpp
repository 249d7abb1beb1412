#include "ui/shell/startup/ProgramSeams.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/selection/RecentEditPositions.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/ViewStates.h"
#include "engine/operations/text/ExpressionCalculator.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/environment/LinkLaunching.h"
#include "foundation/environment/ScreenUtilities.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/interface/Resources.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Application.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectEngine.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/LinkedPictureDownloads.h"
#include "ui/document/files/SaveCommands.h"
#include "ui/document/keys/FastNavigation.h"
#include "ui/document/keys/TypedCharFollowUps.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/ViewStateSeams.h"
#include "ui/panels/reveal/RevealPanel.h"
#include "ui/shell/startup/AppErrorHandler.h"
#include "ui/sounds/SoundEvents.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusProgress.h"

#include <chrono>
#include <map>
#include <set>
#include <string>

namespace qlx {
namespace {

TDocDispatcher* gSeamDocuments = nullptr;

void RepaintDocumentView(TDoc& doc) {
  if (TDocForm* form = gSeamDocuments ? gSeamDocuments->FormOf(doc) : nullptr) form->RepaintView();
}

void PutTextOnClipboard(StringView text) {
  if (TClipboardManager* clipboard = GetClipboardManager()) clipboard->SetUnicodeText(text);
}

// The built-in abbreviations of a primary language, lower-cased, read once from the program's
// resources (resources/capsentex); a language without a list has none.
const std::set<String>& AbbreviationsOf(uint16_t primaryLanguage) {
  static std::map<uint16_t, std::set<String>> lists;
  auto found = lists.find(primaryLanguage);
  if (found != lists.end()) return found->second;
  std::set<String>& words = lists[primaryLanguage];
  const std::optional<std::string_view> text = FindResource("CAPSENTEX", "CAPSENTEX_" + std::to_string(primaryLanguage));
  if (!text) return words;
  size_t start = 0;
  while (start < text->size()) {
    size_t end = text->find('\n', start);
    if (end == std::string_view::npos) end = text->size();
    if (end > start) words.insert(platform::ToLower(platform::Utf8ToUtf16(text->substr(start, end - start))));
    start = end + 1;
  }
  return words;
}

}  // namespace

bool IsCapitalisationException(StringView word, uint16_t language) {
  if (word.empty()) return false;
  // The user's list of the AutoCorrect options, with what the user added there.
  if (AutocorrectOptionsFor(language).IsAbbreviation(word)) return true;
  const std::set<String>& words = AbbreviationsOf(static_cast<uint16_t>(language & 0x3FF));
  return words.count(platform::ToLower(word)) != 0;
}

void ApplyTextBoundaryOptions() {
  TTextBoundaryServices& boundaries = TextBoundaryServices();
  boundaries.TreatAddressesAsWords = (EditOptions().Flags & kEditFlagsAddressesAsWords) != 0;
  boundaries.IsSupportedExtension = [](StringView extension) {
    const String wanted = platform::ToLower(extension);
    for (const String& known : GetOptionsHolder().Autocorrect.FileExts)
      if (platform::ToLower(known) == wanted) return true;
    return false;
  };
}

void InstallProgramSeams(TMainForm& mainForm, TDocDispatcher& documents) {
  gSeamDocuments = &documents;
  SetMainWindow(&mainForm);
  SetEmergencySaveAs(EmergencySaveDocumentAs);
  // The caption's mark and the Save command follow the modified state at the next refresh.
  SetCommandStateNotifier(+[] { RequestUIUpdate(); });
  SetOpenDocumentLookup([](int32_t key) -> TDoc* {
    if (!gSeamDocuments) return nullptr;
    for (TDoc* doc : gSeamDocuments->Documents())
      if (doc->SerialNumber() == key) return doc;
    return nullptr;
  });
  SetCalcClipboardWriter(+[](StringView text) { PutTextOnClipboard(text); });
  LinkServices().PutOnClipboard = [](const String& text) { PutTextOnClipboard(text); };

  TSelectionServices& selection = SelectionServices();
  selection.Repaint = [](TDoc& doc, const TCompoundFragment&) { RepaintDocumentView(doc); };
  selection.RequestUiRefresh = [](TDoc&) { RequestUIUpdate(); };
  // A new selection hides the word-completion and clip-name lists, and a caret moved between
  // taps of Ctrl starts their count for the fast-navigation window anew.
  selection.HideTypingPopups = [](TDoc&) { HideTypingPopups(); };
  SetBeforeCommandRuns(HideTypingPopups);
  selection.ClearTypingCounters = [](TDoc&) { ResetFastNavigationTaps(); };
  // The record of AutoCorrect's last change, and the fragment the Reveal Formatting panel's
  // link selected last, belong to the place they were made at: a new selection forgets them.
  selection.ClearTypingContext = [](TDoc&) { ForgetLastCorrection(); };
  selection.ClearPanelFragment = [](TDoc& doc) { ForgetRevealWorkingFragment(doc); };
  TViewStateServices& views = ViewStateServices();
  views.Now = [] {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
  };
  views.Repaint = RepaintDocumentView;
  InstallViewStateSeams(documents);
  InstallStatusProgress();
  InstallLinkedPictureDownloads();

  TTextBoundaryServices& boundaries = TextBoundaryServices();
  boundaries.IsCapitalisationException = IsCapitalisationException;
  ApplyTextBoundaryOptions();

  TControlServices& controls = ControlServices();
  controls.PlaySoundEvent = [](int32_t event) { PlaySoundEvent(event); };
  controls.Beep = [] { SystemMessageBeep(MessageBeepType::Exclamation); };
  TMessageBoxHooks& boxes = MessageBoxHooks();
  boxes.ApplicationTerminating = [] { return platform::MessageLoopQuitting(); };
  boxes.AfterBox = [] { RequestUIUpdate(); };
  // Without a display the windows cannot go on: what the user typed is in the safe copies,
  // offered at the next start.
  platform::SetDisplayLostHandler([] { WriteEmergencySafeCopies(); });
  // New or removed fonts reach the font lists and the menus at the next refresh.
  if (TFontManager* fonts = GetFontManager()) fonts->SetFontsChangedHook([] { RequestUIUpdate(); });
}

void RemoveProgramSeams() {
  platform::SetDisplayLostHandler({});
  if (TFontManager* fonts = GetFontManager()) fonts->SetFontsChangedHook({});
  TMessageBoxHooks& boxes = MessageBoxHooks();
  boxes.ApplicationTerminating = nullptr;
  boxes.AfterBox = nullptr;
  TControlServices& controls = ControlServices();
  controls.PlaySoundEvent = nullptr;
  controls.Beep = nullptr;
  TTextBoundaryServices& boundaries = TextBoundaryServices();
  boundaries.IsCapitalisationException = nullptr;
  boundaries.IsSupportedExtension = nullptr;
  RemoveViewStateSeams();
  RemoveStatusProgress();
  RemoveLinkedPictureDownloads();
  ViewStateServices().Now = nullptr;
  ViewStateServices().Repaint = nullptr;
  SelectionServices().Repaint = nullptr;
  SelectionServices().RequestUiRefresh = nullptr;
  SelectionServices().HideTypingPopups = nullptr;
  SetBeforeCommandRuns(nullptr);
  SelectionServices().ClearTypingCounters = nullptr;
  SelectionServices().ClearTypingContext = nullptr;
  SelectionServices().ClearPanelFragment = nullptr;
  LinkServices().PutOnClipboard = nullptr;
  SetCalcClipboardWriter(nullptr);
  SetOpenDocumentLookup({});
  SetCommandStateNotifier(nullptr);
  SetEmergencySaveAs({});
  SetMainWindow(nullptr);
  gSeamDocuments = nullptr;
}

}  // namespace qlx
