/*
 * Carries out the View and Window commands: zoom steps and presets, view modes, header and footer
 * editing, split windows, spotlight, the Scrapo Bank window, side-by-side viewing and switching
 * between documents. Two executors divide the ids, one for each command range, and pass the work
 * to the document's window or to program-wide options. Zoom goes out again as command 206100 with
 * a parameter. Some settings work with no document open, so Allowed and Run treat them before they
 * look for one, and the two must agree on which those are.
 */
#include "ui/document/commands/ViewWindowHelpCommands.h"

#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "ui/dialogs/files/DocumentListDialog.h"
#include "ui/document/commands/ArgumentWindowCommands.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/document/window/WhiteSpaceView.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/window/SideBySideView.h"
#include "ui/document/clipboard/ScrapoBank.h"
#include "ui/document/window/SplitWindow.h"
#include "ui/document/window/SpotlightMode.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <string>

namespace qlx {
namespace {

// Gives null when the document, the dispatcher or the window is missing, so one test by the caller
// covers the three cases.
TDocForm* FormOfTarget() {
  TDoc* doc = GetCommandTargetDoc();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return doc && dispatcher ? dispatcher->FormOf(*doc) : nullptr;
}

void ZoomTo(int32_t percent) {
  TVarCommandParam param;
  // Keeps the steps within 10 to 500 percent: zooming in at 495 asks for 505 and gets 500.
  param.Number = std::clamp(percent, 10, 500);
  ExecuteCommandWithParam(206100, param);
}

void SetViewModeOfTarget(int32_t mode) {
  TDocForm* form = FormOfTarget();
  if (!form) return;
  form->View().SetViewMode(mode);
  // The window is refreshed as after an edit, since the new mode lays the text out differently.
  form->AfterEdit();
}

void ActivateDocumentNumber(int32_t number) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // Numbers count from 1, so number 3 is entry 2 of the list. A number past the end does nothing,
  // as a document may have closed since the menu was built.
  if (!dispatcher || number < 1 || number > static_cast<int32_t>(dispatcher->Documents().size())) return;
  TDoc* doc = dispatcher->Documents()[static_cast<size_t>(number - 1)];
  dispatcher->ActivateDocument(*doc);
}

constexpr int32_t kHeaderFooterCommand = 7200;
constexpr int32_t kSameAsPreviousCommand = 7340;
constexpr int32_t kHideWhiteSpaceCommand = 8110;

constexpr int32_t kSpotlightCommand = 8120, kSpotlightSettingsCommand = 8121, kCloseSpotlightCommand = 8122;
bool IsSpotlightCommand(int32_t id) { return id >= kSpotlightCommand && id <= kCloseSpotlightCommand; }

void RunSpotlightCommandOf(int32_t id) {
  // The settings are handled before the window is looked up, because they work without a document.
  if (id == kSpotlightSettingsCommand) {
    RunSpotlightSettings();
    return;
  }
  TDocForm* form = FormOfTarget();
  if (!form) return;
  // 8120 runs the spotlight command itself; 8122 can just switch the spotlight off and does
  // nothing when it is off already.
  if (id == kSpotlightCommand) RunSpotlightCommand(*form);
  else if (SpotlightOn(form->Document())) ToggleSpotlight(*form);
}

bool IsSplitCommand(int32_t id) { return id >= 8125 && id <= 8133; }
constexpr int32_t kSplitSettingsCommand = 8127, kDimInactivePaneCommand = 8131, kFollowLinksIntoNextPaneCommand = 8132;
bool IsViewCommandBuilt(int32_t id) {
  return id == kHeaderFooterCommand || id == kSameAsPreviousCommand || id == kHideWhiteSpaceCommand || (id >= 6170 && id <= 6174) ||
         id == 6195 || id == 6196 || (id >= 8100 && id <= 8102) || IsSplitCommand(id) || IsSpotlightCommand(id);
}

// The split orientation the next split takes: panes side by side or one above the other.
bool gSplitSideBySide = false;

void RunSplitCommand(int32_t id) {
  TDocForm* form = FormOfTarget();
  if (!form) return;
  TSplitWindow& split = form->Split();
  switch (id) {
    case 8125:
    // 8125 opens or closes the split. 8128 shares the call but is allowed with an open split
    // alone, so there it closes.
    case 8128: split.Toggle(gSplitSideBySide); break;
    case 8126: split.SwapSides(); break;
    case 8129:
    case 8130:
      // 8130 puts the panes side by side, 8129 one above the other. The choice is kept in a
      // program-wide variable, so it holds for other windows too.
      gSplitSideBySide = id == 8130;
      // An open split turns to the new orientation at once.
      if (split.On()) {
        // The first call closes the split and the second opens it again in the new orientation; a
        // single call would leave it closed.
        split.Toggle();
        split.Toggle(gSplitSideBySide);
      }
      break;
    case 8133: split.Swap(); break;
    case kSplitSettingsCommand:
      // The band's drop-down when a shown bar holds the button, else the same menu at the
      // window's top left.
      if (TDocumentHost* host = GetDocumentHost(); host && !host->OpenBandDropDown(kSplitSettingsCommand))
        host->ShowCommandDropDownMenu(kSplitSettingsCommand, host->HostWindow().ClientToScreen({0, 0}));
      break;
    default: break;
  }
}
constexpr int32_t kScrapoBankWindowCommand = 6400;

bool IsScrapoBankWindowShown() {
  TClipboardManager* clipboard = GetClipboardManager();
  // ScrapoBankExists is asked before the bank is fetched, because this also serves State, which
  // merely wants to know whether the window is open.
  return clipboard && clipboard->ScrapoBankExists() && clipboard->GetScrapoBank().IsWindowShown();
}

// Shows the Scrapo Bank in a document window, or closes that window when it is open; the
// bank keeps its content either way.
void ToggleScrapoBankWindow() {
  TClipboardManager* clipboard = GetClipboardManager();
  if (!clipboard) return;
  TScrapoBank& bank = clipboard->GetScrapoBank();
  if (bank.IsWindowShown()) bank.CloseWindow();
  else bank.ShowWindow();
  UpdateUI();
}

// Claimed so that Allowed can refuse them with a reason; Run is not meant to see these ids.
bool IsViewDialogCommand(int32_t id) { return id >= 6420 && id <= 6591; }

class TViewModeCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return IsViewCommandBuilt(id) || IsViewDialogCommand(id) || id == kScrapoBankWindowCommand;
  }
  bool Allowed(int32_t id) override {
    if (id == kScrapoBankWindowCommand) return GetClipboardManager() != nullptr && GetDocDispatcher() != nullptr;
    if (IsViewDialogCommand(id)) {
      // Expand All and Collapse All belong to the menu of a panel's report box, which runs them itself.
      RefuseCommand(id == 6590 || id == 6591 ? Reason::OnlyInsideItsDialog : Reason::DialogNotAvailable);
      return false;
    }
    // These three settings come before the document test at the end, which would otherwise turn
    // them off when nothing is open.
    if (id == kSpotlightSettingsCommand) return true;
    // The split's settings are the program's: they hold for the next split as well.
    if (id == kDimInactivePaneCommand || id == kFollowLinksIntoNextPaneCommand) return true;
    if (id == 8126 || id == 8128 || id == 8133) {
      // Only a split window has panes to swap or a split to close.
      TDocForm* form = FormOfTarget();
      // With no document there is no window either, and the command is refused without a reason of
      // its own.
      return form && form->Split().On();
    }
    return GetCommandTargetDoc() != nullptr;  // reason 0: no document
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    if (id == kScrapoBankWindowCommand) {
      ToggleScrapoBankWindow();
      return;
    }
    // Run leaves early for the settings Allowed lets through without a document; further down a
    // missing document ends the command.
    if (id == kSpotlightSettingsCommand) {
      RunSpotlightCommandOf(id);
      UpdateUI();
      return;
    }
    if (id == kDimInactivePaneCommand || id == kFollowLinksIntoNextPaneCommand) {
      if (id == kDimInactivePaneCommand) ToggleDimInactivePane();
      else ToggleFollowLinksIntoNextPane();
      UpdateUI();
      return;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    // A zoom of zero or less counts as 100, so the presets and steps start from a usable
    // percentage.
    const int32_t zoom = doc->Zoom() > 0 ? doc->Zoom() : 100;
    switch (id) {
      case 6170: case 6171: case 6172: case 6173: {
        // The presets fit the page width, the text width, the whole page or two pages.
        TVarCommandParam param;
        // The fit number counts from 1: 6170 gives 1 and 6173 gives 4. The current zoom is packed
        // into the same argument.
        param.Number = MakeZoomArgument(zoom, id - 6170 + 1);
        ExecuteCommandWithParam(206100, param);
        break;
      }
      case 6174: ZoomTo(100); break;
      case 6195:
        // The step starts from the document's present zoom: 100 becomes 90, while 15 would become
        // 5 and is held at 10.
        ZoomTo(zoom - 10);
        PlaySoundEvent(10100);
        break;
      case 6196:
        ZoomTo(zoom + 10);
        PlaySoundEvent(10120);
        break;
      case 8100: SetViewModeOfTarget(1); break;
      case 8101: SetViewModeOfTarget(0); break;
      case 8102: SetViewModeOfTarget(2); break;
      case kHeaderFooterCommand:
        if (TDocForm* form = GetDocDispatcher()->FormOf(*doc)) {
          // Headers and footers stand in the white space: it is shown before they are edited.
          if (!form->View().EditingHeaderFooter() && WhiteSpaceHiddenOption()) ToggleWhiteSpace();
          ToggleHeaderFooterEditing(*form);
        }
        break;
      case kSameAsPreviousCommand:
        if (TDocForm* form = GetDocDispatcher()->FormOf(*doc)) ToggleSameAsPrevious(*form);
        break;
      case kHideWhiteSpaceCommand: ToggleWhiteSpace(); break;
      default:
        // Split and spotlight ids form separate blocks, 8125 to 8133 and 8120 to 8122, so at most
        // one of these two lines acts.
        if (IsSplitCommand(id)) RunSplitCommand(id);
        if (IsSpotlightCommand(id)) RunSpotlightCommandOf(id);
        break;
    }
    UpdateUI();
  }
  int State(int32_t id) override {
    if (id == kScrapoBankWindowCommand) return IsScrapoBankWindowShown() ? 1 : 0;
    TDoc* doc = GetCommandTargetDoc();
    if (doc && id == kHeaderFooterCommand) {
      TDocForm* form = GetDocDispatcher()->FormOf(*doc);
      return form && form->View().EditingHeaderFooter() ? 1 : 0;
    }
    if (doc && id == kSameAsPreviousCommand) {
      TDocForm* form = GetDocDispatcher()->FormOf(*doc);
      return form && EditedHeaderFooterIsLinked(*form) ? 1 : 0;
    }
    // This option and the two after it are read without a document, as they hold for the program.
    if (id == kHideWhiteSpaceCommand) return WhiteSpaceHiddenOption() ? 1 : 0;
    if (id == kDimInactivePaneCommand) return DimInactivePaneOption() ? 1 : 0;
    if (id == kFollowLinksIntoNextPaneCommand) return FollowLinksIntoNextPaneOption() ? 1 : 0;
    if (id == kSpotlightCommand) return doc && SpotlightOn(*doc) ? 1 : 0;
    if (doc && (id == 8125 || id == 8129 || id == 8130)) {
      TDocForm* form = FormOfTarget();
      if (id == 8125) return form && form->Split().On() ? 1 : 0;
      // The orientation buttons show what the next split will use, even with no split open: while
      // the variable is false, 8129 is checked and 8130 is not.
      return (id == 8130) == gSplitSideBySide ? 1 : 0;
    }
    if (!doc || id < 8100 || id > 8102) return 0;
    // The same pairing as in Run: 8100 is mode 1, 8101 is mode 0 and 8102 is mode 2. Change both
    // together.
    constexpr int32_t kModeOfCommand[] = {1, 0, 2};
    return doc->ViewMode == kModeOfCommand[id - 8100] ? 1 : 0;
  }
};

bool IsSideBySideCommand(int32_t id) { return id >= 90400 && id <= 90407 && id != 90404; }

constexpr int32_t kActivateWindowHelpTopic = 35000;
constexpr int32_t kSideBySideHelpTopic = 218200;

// View Side by Side pairs the document with the other one when exactly two are open; with
// more the partner is chosen from the list of the others.
bool SideBySideAllowed(int32_t id) {
  TSideBySideView& pair = SideBySideView();
  if (id == 90400) {
    TDocDispatcher* dispatcher = GetDocDispatcher();
    // An open pair can be ended whatever the document count, so this is tested first.
    if (pair.On()) return true;
    if (dispatcher && dispatcher->Documents().size() >= 2 && GetCommandTargetDoc()) return true;
    RefuseCommand(Reason::FewerThanTwoDocuments);
    return false;
  }
  // The remaining commands arrange or end an existing pair and are off without one.
  return pair.On();
}

TDoc* SideBySidePartner(TDoc& doc) {
  const std::vector<TDoc*>& open = GetDocDispatcher()->Documents();
  // With two documents open the partner is the one that is not doc, and no list is shown. The
  // dispatcher is used untested here, since SideBySideAllowed lets the start through only when
  // there is one.
  if (open.size() == 2) return open[0] == &doc ? open[1] : open[0];
  return ExecuteDocumentListDialog("View Side by Side With ...", &doc, kSideBySideHelpTopic);
}

// "Activate Window": the chosen document's window comes to the front.
void ChooseAndActivateDocument() {
  TDoc* chosen = ExecuteDocumentListDialog("Activate Window", nullptr, kActivateWindowHelpTopic);
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // A null choice leaves the active window as it is.
  if (chosen && dispatcher) dispatcher->ActivateDocument(*chosen);
}

void RunSideBySideCommand(int32_t id) {
  TSideBySideView& pair = SideBySideView();
  switch (id) {
    case 90400:
    case 90407:
      // 90400 both starts and ends the view; 90407 can just end it, and with no pair it falls
      // through without effect.
      if (pair.On()) {
        pair.End();
      } else if (id == 90400) {
        TDoc* doc = GetCommandTargetDoc();
        TDoc* partner = doc ? SideBySidePartner(*doc) : nullptr;
        // No pair is started when no partner was chosen, or when the partner is the document
        // itself.
        if (partner && partner != doc) pair.Start(*doc, *partner);
      }
      break;
    case 90401: pair.ToggleSynchronized(); break;
    case 90402:
    // 90402 stacks the two windows and 90403 undoes that.
    case 90403: pair.SetStacked(id == 90402); break;
    case 90405: pair.Arrange(); break;
    case 90406: pair.Swap(); break;
    default: break;
  }
}

class TWindowNumberCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return (id >= 90105 && id <= 90113) || id == 90100 || IsSideBySideCommand(id); }
  bool Allowed(int32_t id) override {
    if (id == 90100) return GetDocDispatcher() && !GetDocDispatcher()->Documents().empty();
    if (IsSideBySideCommand(id)) return SideBySideAllowed(id);
    TDocDispatcher* dispatcher = GetDocDispatcher();
    // 90105 to 90113 stand for documents 1 to 9. With two open, 90106 gives 2 and is allowed,
    // while 90107 gives 3 and is not.
    return dispatcher && id - 90104 <= static_cast<int32_t>(dispatcher->Documents().size());
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    // The side-by-side ids and 90100 are sorted out first, because the last branch turns whatever
    // is left into a document number.
    if (IsSideBySideCommand(id)) RunSideBySideCommand(id);
    else if (id == 90100) ChooseAndActivateDocument();
    else ActivateDocumentNumber(id - 90104);
    RequestUIUpdate();
  }
  int State(int32_t id) override {
    const TSideBySideView& pair = SideBySideView();
    if (id == 90400) return pair.On() ? 1 : 0;
    if (id == 90401) return pair.Synchronized() ? 1 : 0;
    // Exactly one of the two is checked at a time, following the pair's stacked setting, whether
    // or not a pair is open.
    if (id == 90402 || id == 90403) return (id == 90402) == pair.Stacked() ? 1 : 0;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher || id < 90105 || id > 90113) return 0;
    // Counts from 0 here, unlike the number in Run: 90105 is entry 0. The size is tested before
    // the entry is read, and the active document's number is checked.
    const size_t index = static_cast<size_t>(id - 90105);
    return index < dispatcher->Documents().size() && dispatcher->Documents()[index] == GetCommandTargetDoc() ? 1 : 0;
  }
};

}  // namespace

// Each executor goes in front of the range its ids belong to, View for the 6000s and 8000s and
// Window for the 90000s.
void InstallViewWindowHelpCommands(TCommandManager& manager) {
  PutExecutorInFront<TViewModeCommands>(manager, TCommandRange::View);
  PutExecutorInFront<TWindowNumberCommands>(manager, TCommandRange::Window);
}

}  // namespace qlx
