/*
 * Delays the costly marking of the selected text's instances until the selection has rested, and
 * turns scroll requests into centre requests. Each idle pass compares the document with the
 * selection remembered here; a difference restarts the wait, and a wait that has run out leads to
 * marking and a repaint.
 */
#include "ui/shell/idle/SpotlightSteps.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/commands/HeadingHighlightCommands.h"
#include "ui/shell/idle/IdleInput.h"

#include <chrono>

namespace qlx {
namespace {

// The selection the last re-evaluation was asked for.
struct TSpotlitSelection {
  // Compared as an address and never followed, so it may outlast the document.
  const TDoc* Doc = nullptr;
  TCompoundFragment Selection;
  TDocPos Caret{};
};
TSpotlitSelection gSpotlit;

int64_t SpotlightNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(IdleNow().time_since_epoch()).count();
}

// The caret is compared too, since it can move while the selection stays equal.
bool SpotlitSelectionMoved(TDoc& doc) {
  return gSpotlit.Doc != &doc || !SamePos(gSpotlit.Caret, doc.Caret) || !gSpotlit.Selection.Equals(doc.Selection());
}

void RepaintSpotlitView(const TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->RepaintView();
}

}  // namespace

void RunSpotlightReevaluationStep(TDoc& doc) {
  if (!SpotlightOn(doc)) {
    // Forgetting the selection makes it count as moved when the Spotlight is next switched on.
    gSpotlit = {};
    return;
  }
  const int64_t now = SpotlightNowMs();
  if (SpotlitSelectionMoved(doc)) {
    gSpotlit.Doc = &doc;
    gSpotlit.Selection = doc.Selection();
    gSpotlit.Caret = doc.Caret;
    // Instances of the former selection go at once; the new ones wait for the pause.
    const bool wereShown = IsMatchHighlightShown(doc);
    StartMatchHighlight(doc);
    if (wereShown) RepaintSpotlitView(doc);
    InvalidateSpotlight(doc, now);
  }
  if (!TakeDueSpotlightReevaluation(doc, now, kSpotlightReevaluationDelayMs)) {
    const int64_t wait = SpotlightReevaluationWait(doc, now, kSpotlightReevaluationDelayMs);
    // Without this request no pass might come when the wait ends, as the user is idle by then.
    if (wait > 0) platform::RequestIdlePassIn(std::chrono::milliseconds(wait));
    return;
  }
  // The option is stored inverted: set means the instances are not highlighted.
  if (EditOptions().Flags & kHighlightInstancesOffBit) return;
  MarkSelectionInstances(doc);
  RepaintSpotlitView(doc);
}

void RunSpotlightScrollRequestStep(TDoc& doc) {
  if (!doc.ModeFlag(ViewFlag::SpotlightScrollRequest)) return;
  // Both flags are changed before the repaint, which acts on the centre request.
  doc.SetModeFlag(ViewFlag::SpotlightScrollRequest, false);
  doc.SetModeFlag(ViewFlag::SpotlightCentreRequest, true);
  RepaintSpotlitView(doc);
}

}  // namespace qlx
