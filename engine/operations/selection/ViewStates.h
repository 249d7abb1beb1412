// View state of a document that is not an undoable edit: the hover preview (a side panel
// shows a fragment while the pointer rests on an item, then gives the document back as it
// was), the highlight of the other occurrences of the selected word, the second pane of a
// split window, and the range Spotlight leaves undimmed. What only the window can do
// (scrolling, repainting, the formatting-marks command, the time) arrives through
// TViewStateServices; without them the states still move as they should.
#pragma once

#include "platform/HookRegistry.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>

namespace qlx {

class TDoc;

struct TViewStateServices {
  // Milliseconds; none: the match highlight waits for nothing.
  THook<std::function<int64_t()>> Now{"view states: the clock", THookFiller::Program};
  THook<std::function<bool(TDoc&)>> SpecialSymbolsShown{"view states: the formatting-marks option", THookFiller::Program};
  THook<std::function<void(TDoc&)>> ToggleSpecialSymbols{"view states: the formatting-marks command", THookFiller::Program};
  // The document window's origin in twips and its scrolling (the program's view-state seams).
  THook<std::function<void(TDoc&, int32_t& x, int32_t& y)>> ViewOrigin{"view states: the view's origin (twips)",
                                                                      THookFiller::Program};
  THook<std::function<void(TDoc&, int32_t x, int32_t y)>> ScrollTo{"view states: the view scrolled to an origin",
                                                                  THookFiller::Program};
  THook<std::function<void(TDoc&, const TCompoundFragment&)>> ScrollToFragment{
      "view states: the view scrolled to a fragment", THookFiller::Program};
  THook<std::function<void(TDoc&)>> Repaint{"view states: the view repainted", THookFiller::Program};
  THook<std::function<void(TDoc&)>> PaintInactivePane{"view states: the split view's other pane repainted",
                                                     THookFiller::Program};
  // Of this document; the find commands install it at start-up.
  THook<std::function<bool(TDoc&)>> FindPanelShowsResults{"view states: the find panel shows results",
                                                         THookFiller::Program};
};
TViewStateServices& ViewStateServices();

// --- hover preview ---
enum class THoverState : uint8_t { Idle = 0, Armed = 1 };  // 2-6: shown, counting ticks
void BeginHoverPreview(TDoc& doc, const TCompoundFragment* fragment, const TDocRange& range, bool showSpecialSymbols);
// Called by the window's timer more than 500 ms after the last change while not idle.
void HoverPreviewTick(TDoc& doc);
// The main window's timer step for one document: the preview ticks once its last change is
// more than kHoverPreviewRestMs old. True while the preview is under way (the timer is needed).
inline constexpr int64_t kHoverPreviewRestMs = 500;
bool HoverPreviewTimerStep(TDoc& doc, int64_t nowMs);
void EndHoverPreview(TDoc& doc);
void CommitHoverPreview(TDoc& doc, bool caretToStart);
uint8_t HoverPreviewState(TDoc& doc);
const TCompoundFragment& HoverPreviewFragment(TDoc& doc);
int64_t HoverPreviewChangedAt(TDoc& doc);

// --- match highlight ---
inline constexpr int32_t kMatchHighlightOff = -1;
inline constexpr int32_t kMatchHighlightDone = -2;
// The option bit that switches the highlight off (set = off).
bool& MatchHighlightDisabled();
// Exact matching of the instances: capitals must agree too (off: they are ignored). The option
// lasts for the run.
bool& MatchHighlightExact();
// The document's Spotlight switch (its view state; off for a new document).
bool& SpotlightOn(TDoc& doc);
// After every selection change: arms the background search when one word-bounded range of at
// most 1024 characters inside one paragraph is selected.
void StartMatchHighlight(TDoc& doc);
int32_t MatchHighlightState(TDoc& doc);
const String& MatchHighlightText(TDoc& doc);
// The instances found (the fragment the instances layer draws while the highlight is shown).
const TCompoundFragment& MatchHighlightMatches(TDoc& doc);
// The background search reports its matches and that it is done.
void SetMatchHighlightResults(TDoc& doc, const TCompoundFragment& matches);
void SelectHighlightedMatches(TDoc& doc);
// A hover preview of every highlighted instance as the selection; the highlight stays while
// the preview lasts, and ending the preview gives the selection back with it.
void PreviewHighlightedMatches(TDoc& doc);
void StopMatchHighlight(TDoc& doc);
bool IsMatchHighlightShown(TDoc& doc);
// The painters call it before and after drawing: the matches stand in for the selection.
void SwapMatchHighlightIn(TDoc& doc);

// --- split view ---
struct TSplitPaneData {
  TCompoundFragment Selection;
  TDocPos Caret{};
  int32_t OriginX = 0;
  int32_t OriginY = 0;
  int32_t Zoom = 100;
  uint8_t ZoomKind = 0;
  uint8_t ViewMode = 0;
};
struct TSplitView {
  bool Split = false;
  uint8_t Orientation = 0;
  int32_t Position = 5000;  // hundredths of a percent of the window
  bool SecondActive = false;
  TSplitPaneData Inactive;
};
const TSplitView& SplitViewOf(TDoc& doc);
uint8_t& SplitOrientationOption();
bool& ShowJumpsInOtherPane();
void ToggleSplitView(TDoc& doc);
void SwapSplitPanes(TDoc& doc, bool keepSelection);
void SwapPanesBeforeJump(TDoc& doc);
void MirrorSplitPanes(TDoc& doc);

// --- spotlight ---
// While the Spotlight is on, the other instances of the selected text are not looked for at
// every move of the caret; a move only asks for a re-evaluation (time in ms), which is due
// once the user has paused.
void InvalidateSpotlight(TDoc& doc, int64_t now);
// True, and the request consumed, when a re-evaluation has been pending for more than `delay`
// ms.
bool TakeDueSpotlightReevaluation(TDoc& doc, int64_t now, int64_t delay);
// Milliseconds until a pending re-evaluation falls due (at least 1); -1 when none is pending.
int64_t SpotlightReevaluationWait(TDoc& doc, int64_t now, int64_t delay);
// Marks every instance of the selected text (the selection the instances highlight takes, see
// StartMatchHighlight) in the text the reader sees, headers and footers left out, ignoring
// case, as the instances to draw; the highlight is done then. True when the view shows them
// (more than one found); a selection that does not qualify marks nothing.
bool MarkSelectionInstances(TDoc& doc);

}  // namespace qlx
