/*
 * Connects the proofing layer to the application's windows and gives the main window its entry
 * points for spelling work. Installation fills tables of callbacks; these look up the active
 * document, its form or the status bar when they are called, so a window that is not there is
 * simply passed over. The timer and idle functions then drive the background check through the
 * active document's spelling state and ask for a UI update when something may look different. The
 * status bar's panel is drawn from that same state, so the entry points share little beyond the
 * animation frame and the progress total.
 */
#include "ui/shell/idle/SpellingServices.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/model/document/Doc.h"
#include "foundation/environment/DownloadFile.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Application.h"
#include "proofing/ProofingServices.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "proofing/checking/SpellcheckRun.h"
#include "proofing/modules/ProofingModules.h"
#include "ui/dialogs/proofing/AdjustWordCaseDialog.h"
#include "ui/dialogs/proofing/LanguageDialogs.h"
#include "ui/dialogs/proofing/SpellcheckDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"

#include <chrono>

namespace qlx {

namespace {

// The frame runs from 0 to 5 and then wraps, so a picture chosen by it must exist for each of
// these six values.
constexpr int32_t kAnimationFrames = 6;
// Both the rest needed before the offer and the delay before another try while a modal window is
// open.
constexpr auto kModuleOfferIdle = std::chrono::milliseconds(5000);

int32_t gAnimationFrame = 0;

// Gives null without a dispatcher as well as for a document that has no form; the callers test the
// result before they use it.
TDocForm* FormOfDocument(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->FormOf(doc) : nullptr;
}

TStatusBar* Bar() {
  TMainForm* main = GetMainForm();
  return main ? &main->StatusBar() : nullptr;
}

// Upper end of the current progress range. BeginProgress keeps it at 1 or more, and the later
// callbacks measure against it, so BeginProgress has to come first.
int32_t gProgressTotal = 0;

// The lambdas capture nothing: they find their document, form or bar anew at each call, so the
// table holds no pointer to a window that may since have closed.
void InstallProofingServices() {
  TProofingServices& services = ProofingServices();
  services.AskWordCase = [](TSpellchecker& checker, std::string& word) { return AskWordCapitalization(word, checker.Language); };
  services.RepaintSpellingMarks = [] {
    if (TDoc* doc = GetActiveDoc()) RepaintSpellingMarks(*doc);
  };
  services.ShowSpellcheckDialog = ShowSpellcheckDialog;
  services.ChooseLanguage = ExecuteChooseLangDialog;
  services.OpenDocuments = [] {
    TDocDispatcher* dispatcher = GetDocDispatcher();
    return dispatcher ? dispatcher->Documents() : std::vector<TDoc*>{};
  };
  services.ActiveDocument = GetActiveDoc;
  services.RepaintDocument = [](TDoc& doc) {
    if (TDocForm* form = FormOfDocument(doc)) form->RepaintView();
  };
  // A checked word's marks change only on the lines of its range: those lines are painted
  // again, not the whole view (the checks run while the user types).
  services.RepaintDocumentRange = [](TDoc& doc, int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset) {
    TDocForm* form = FormOfDocument(doc);
    if (!form) return;
    TDocRange range;
    MakeRange(startPar, startOffset, endPar, endOffset, range);
    TCompoundFragment lines;
    // Emptied before the range is added, so that the fragment holds this one range and no other
    // lines are repainted.
    lines.SetCount(0);
    lines.AppendRange(range);
    form->RepaintLines(lines);
  };
  services.ScrollToCaret = [](TDoc& doc) {
    TDocForm* form = FormOfDocument(doc);
    if (!form) return;
    SetCaretAtParChar(form->View(), doc.Caret.Par, doc.Caret.Offset, CaretSet::NoLineEndAdjust, doc.Caret.Line);
    form->AfterCaretMove();
  };
  services.RequestUIUpdate = RequestUIUpdate;
  services.BeginProgress = [](const std::string& text, int32_t total) {
    // A run with nothing to do passes 0; the bar then gets the range 0 to 1 rather than an empty
    // one.
    gProgressTotal = std::max(total, 1);
    if (TStatusBar* bar = Bar()) {
      bar->SetStatusText(1, text);
      bar->SetProgress(0, 0, gProgressTotal);
    }
  };
  services.SetProgress = [](int32_t position) {
    // A position beyond the announced total shows a full bar: with a total of 40, position 45 is
    // drawn as 40.
    if (TStatusBar* bar = Bar()) bar->SetProgress(std::min(position, gProgressTotal), 0, gProgressTotal);
  };
  services.EndProgress = [](bool complete) {
    if (TStatusBar* bar = Bar()) {
      // A run that was broken off skips this, so the bar is not filled for work that was not done;
      // the status text is reset either way.
      if (complete) bar->SetProgress(gProgressTotal, 0, gProgressTotal);
      bar->SetStatusText(0, "");
    }
  };
  services.RunCommand = [](TDoc& doc, int32_t command) {
    // The command acts on the pushed document, which need not be the active one. The result is
    // kept in a variable so that the target is popped before returning.
    PushCommandTargetDoc(&doc);
    const bool ran = ExecuteCommand(command);
    PopCommandTargetDoc();
    return ran;
  };
}

}  // namespace

void InstallSpellingServices() {
  InstallProofingServices();
  // While a message box is up the checker only draws what it found (the box may be about the
  // very word), and checks nothing new.
  MessageBoxHooks().SuspendSpellCheck = [](bool suspended) {
    TSpellcheckManager& manager = GetSpellcheckManager();
    // Only this one bit changes, so other flags of the manager survive a message box.
    if (suspended) manager.Flags |= SpellManagerFlag::AsYouTypeSuspended;
    else manager.Flags &= uint8_t(~SpellManagerFlag::AsYouTypeSuspended);
  };
  DownloadProgressHooks().StatusBarProgress = [](int64_t position, int64_t total) {
    if (TStatusBar* bar = Bar()) {
      // Brings 64-bit byte counts into the bar's 32-bit range. A total of 5,000,000,000 gives
      // scale 3 and a range of 1,666,666,666; position 3,000,000,000 then shows as 1,000,000,000.
      // A total of 0 becomes 1 below.
      const int64_t scale = total > 0x7FFFFFFF ? total / 0x7FFFFFFF + 1 : 1;
      bar->SetProgress(int32_t(position / scale), 0, int32_t(std::max<int64_t>(total, 1) / scale));
    }
  };
}

// Assigning fresh tables drops the callbacks in one go. Of the message box hooks just the one set
// above is cleared, so hooks installed there by others stay.
void RemoveSpellingServices() {
  ProofingServices() = TProofingServices();
  MessageBoxHooks().SuspendSpellCheck = nullptr;
  DownloadProgressHooks() = TDownloadProgressHooks();
}

bool BackgroundSpellingRunning() {
  const TDoc* doc = GetActiveDoc();
  return doc && (SpellingOptions() & SpellOption::AsYouType) && doc->Spelling.State == SpellState::Running;
}

// A pending language guess counts as work only after the missing languages have been offered;
// until then a finished scan gives false and the tick may rest.
bool BackgroundSpellingHasWork() {
  const TDoc* doc = GetActiveDoc();
  if (!doc || !(SpellingOptions() & SpellOption::AsYouType)) return false;
  return doc->Spelling.State == SpellState::Running ||
         (doc->Spelling.LanguageGuessRunning && MissingLanguages().AllOffered());
}

void RunSpellingTick() {
  TDoc* doc = GetActiveDoc();
  // The form serves only to learn of print preview; without a document the tick still runs and is
  // handed null.
  TDocForm* form = doc ? FormOfDocument(*doc) : nullptr;
  TTickConditions conditions;
  conditions.ModalWindowOpen = platform::ModalWindowOpen();
  conditions.PrintPreview = form && form->View().PrintPreview();
  if (BackgroundSpellcheckTick(doc, conditions)) RequestUIUpdate();
}

void AdvanceSpellingAnimation() {
  TDoc* doc = GetActiveDoc();
  if (!doc || !(SpellingOptions() & SpellOption::AsYouType)) return;
  gAnimationFrame = (gAnimationFrame + 1) % kAnimationFrames;
  // The frame moves on even when no scan runs, but a repaint of the panel is asked for only during
  // one.
  if (doc->Spelling.State == SpellState::Running) RequestUIUpdate();
}

int32_t SpellingAnimationFrame() { return gAnimationFrame; }

void OfferMissingModulesWhenIdle() {
  if (MissingLanguages().AllOffered()) return;
  const auto idle = std::chrono::steady_clock::now() - platform::LastInputTime();
  // After 3200 ms without input the next pass is asked for in 1801 ms. The cast cuts off fractions
  // of a millisecond, so the extra one keeps the pass from coming just short of the limit.
  if (idle < kModuleOfferIdle) {
    platform::RequestIdlePassIn(std::chrono::duration_cast<std::chrono::milliseconds>(kModuleOfferIdle - idle) +
                                std::chrono::milliseconds(1));
    return;
  }
  TMainForm* main = GetMainForm();
  if (!main) return;
  if (platform::ModalWindowOpen()) {
    platform::RequestIdlePassIn(kModuleOfferIdle);
    return;
  }
  OfferProofingModuleDownload();
  // A language guess waits for every missing language to be offered.
  RequestUIUpdate();
}

// Having no document gives the same 0 as having the option switched off.
int32_t SpellingPanelState(TDoc* doc) {
  if (!doc || !(SpellingOptions() & SpellOption::AsYouType)) return 0;
  return doc->Spelling.State;
}

std::string SpellingPanelHint(int32_t state) {
  // Indexed by the panel state, so the order must follow the state values. The entries have no
  // final full stop because the return line adds it.
  static constexpr const char* kTexts[] = {
      "Automatic spellchecking disabled",
      "Click to start automatic spellchecking",
      "Automatic spellchecking complete. No misspelling to report",
      "Automatic spellchecking complete. Some words have no identifiable language (<none> marking)\ror belong to a "
      "language with no installed spellchecker.\r\rClick to move on to the next item",
      "Automatic spellchecking complete. Potential misspellings detected.\r\rClick to move on to the next item",
      "Automatic spellchecking in progress",
  };
  return std::string(kTexts[std::clamp(state, 0, 5)]) + ".\r\rRight-click for options.";
}

}  // namespace qlx
