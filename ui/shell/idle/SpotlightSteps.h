// The main window's share of the Spotlight. The whole view repaints with the spotlight at
// every move of the caret, so the other instances of the selected text are not looked for
// then: each change of the selection only asks for a re-evaluation, and the idle pass marks
// the instances for drawing once the user has left the selection alone for half a second. A
// centring spotlight does not scroll at the caret move either: the timer turns its scroll
// request into a centre request, which the repaint carries out.
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;

// How long the selection must rest before its instances are marked.
inline constexpr int64_t kSpotlightReevaluationDelayMs = 500;

// The idle pass's step for the active document: notes a changed selection as a pending
// re-evaluation (taking down instances already shown), and once one is older than the delay,
// marks the instances and repaints, when the Spotlight is on and the instances of the selected
// text are to be highlighted.
void RunSpotlightReevaluationStep(TDoc& doc);

// The main window's timer step for the active document: a pending scroll request becomes a
// centre request and the view repaints, centring the spotlight.
void RunSpotlightScrollRequestStep(TDoc& doc);

}  // namespace qlx
