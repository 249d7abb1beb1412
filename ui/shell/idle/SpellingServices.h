// What the windows do for spelling: the services the proofing layer asks for (the open
// documents, their repaints, scrolling to a word, the status bar's progress, the dialogs),
// the main window's timer and idle work (the 10 ms background tick, the panel's animation, the
// offer of missing proofing modules once the user is idle) and the status bar's spelling panel.
#pragma once

#include <cstdint>
#include <string>

namespace qlx {

class TDoc;

void InstallSpellingServices();
void RemoveSpellingServices();

// Whether the active document's background scan has work: it runs (the typed word's wait
// included), or its language guess may go on. The 10 ms tick runs while it has.
bool BackgroundSpellingHasWork();
// Whether the active document's scan runs (the spelling panel's animation runs while it does).
bool BackgroundSpellingRunning();
// The background tick (the main window's 10 ms timer).
void RunSpellingTick();
// The spelling panel's frame while a scan runs (the 300 ms timer).
void AdvanceSpellingAnimation();
int32_t SpellingAnimationFrame();
// Offers the proofing modules of languages found without a checker, once 5 s passed without
// input (an idle step: it asks for the pass's next turn while it waits).
void OfferMissingModulesWhenIdle();

// The spelling panel: 0 automatic spelling off, else the document's state (1-5).
int32_t SpellingPanelState(TDoc* doc);
std::string SpellingPanelHint(int32_t state);

}  // namespace qlx
