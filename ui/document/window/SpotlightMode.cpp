#include "ui/document/window/SpotlightMode.h"

#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsServices.h"
#include "ui/dialogs/writing/SpotlightSettingsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/idle/IdleInput.h"

#include <chrono>

namespace qlx {
namespace {

int64_t SpotlightMoveTimeMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(IdleNow().time_since_epoch()).count();
}

// A centring spotlight needs room to bring the first line down to the middle and the last
// line up to it: half a window above the pages and half below.
int32_t SpotlightPaddingFor(TDocForm& form) {
  if (!SpotlightShown(form) || !CurrentSpotlightOptions().Centre) return 0;
  return form.View().Area.Height;
}

// True when the padding changed (the pages were arranged again).
bool ArrangeForSpotlight(TDocForm& form) {
  TDocView& view = form.View();
  view.SpotlightCentres = SpotlightShown(form) && CurrentSpotlightOptions().Centre;
  const int32_t padding = SpotlightPaddingFor(form);
  if (padding == view.SpotlightPadding) return false;
  view.SpotlightPadding = padding;
  view.Rearrange();
  return true;
}

void ForEachSpotlitWindow(void (*action)(TDocForm&)) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return;
  for (TDoc* doc : dispatcher->Documents())
    if (TDocForm* form = dispatcher->FormOf(*doc); form && SpotlightOn(*doc)) action(*form);
}

void RearrangeAndRepaint(TDocForm& form) {
  ArrangeForSpotlight(form);
  form.RepaintView();
  form.UpdateCaretState();
  form.RebuildCaret();
}

}  // namespace

TSpotlightOptions CurrentSpotlightOptions() {
  return TSpotlightOptions::FromBits(ViewOptions().Spotlight, ViewOptions().SpotlightH);
}

bool SpotlightShown(TDocForm& form) { return SpotlightOn(form.Document()) && !form.View().PrintPreview(); }

bool SpotlightHidesCaret(TDocForm& form) {
  return (ViewOptions().Spotlight & SpotlightBit::HideCaret) && SpotlightShown(form);
}

void SyncSpotlight(TDocForm& form) {
  TViewPainter& painter = form.Painter();
  const TSpotlightOptions options = CurrentSpotlightOptions();
  ArrangeForSpotlight(form);
  // The settings dialog shows the effect on its own sample; the windows leave it out meanwhile.
  painter.SpotlightOn = SpotlightShown(form) && !SpotlightSettingsOpen();
  painter.Spotlight = options;
  if (!painter.SpotlightOn) {
    painter.SpotlightRange = {};
    return;
  }
  SpotlightWholeParagraphs() = options.WholeParagraph;
  painter.SpotlightRange = SpotlightRange(form.Document());
}

void ToggleSpotlight(TDocForm& form) {
  TDoc& doc = form.Document();
  const int32_t paddingBefore = form.View().SpotlightPadding;
  SpotlightOn(doc) = !SpotlightOn(doc);
  ArrangeForSpotlight(form);
  if (SpotlightOn(doc)) {
    if (CurrentSpotlightOptions().Centre) doc.SetModeFlag(ViewFlag::SpotlightCentreRequest, true);
    InvalidateSpotlight(doc, SpotlightMoveTimeMs());
  } else {
    doc.SetModeFlag(ViewFlag::SpotlightCentreRequest, false);
    doc.SetModeFlag(ViewFlag::SpotlightScrollRequest, false);
    // The pages move up by the room taken away above them: so does the view.
    if (paddingBefore > 0) form.View().ScrollToY(form.View().Scroll.Y - paddingBefore / 2);
  }
  RearrangeAndRepaint(form);
}

bool RunSpotlightCommand(TDocForm& form) {
  if (ViewOptions().Spotlight & SpotlightBit::NotSetUp) {
    if (!RunSpotlightSettings()) return false;
  }
  ToggleSpotlight(form);
  return true;
}

bool RunSpotlightSettings() {
  uint16_t flags = ViewOptions().Spotlight;
  int32_t height = ViewOptions().SpotlightH;
  const int32_t screenHeight = OptionsServices().ScreenSize().Height;
  const bool accepted =
      ExecuteSpotlightSettingsDialog(flags, height, screenHeight, [] { ForEachSpotlitWindow(RearrangeAndRepaint); });
  // The dialog clears the first-use bit even when cancelled.
  ViewOptions().Spotlight = accepted ? flags : static_cast<uint16_t>(ViewOptions().Spotlight & ~SpotlightBit::NotSetUp);
  if (accepted) ViewOptions().SpotlightH = height;
  ForEachSpotlitWindow(RearrangeAndRepaint);
  return accepted;
}

void SpotlightCaretMoved(TDocForm& form) {
  if (!SpotlightShown(form)) return;
  InvalidateSpotlight(form.Document(), SpotlightMoveTimeMs());
}

}  // namespace qlx
