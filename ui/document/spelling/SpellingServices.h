// What the windows do for spelling: the services the proofing layer asks for (the open
// documents, their repaints, scrolling to a word, the status bar's progress, the dialogs),
// the main window's timer work (the 10 ms background tick, the panel's animation, the offer of
// missing proofing modules once the user is idle) and the status bar's spelling panel.
#pragma once

#include <cstdint>
#include <string>

namespace qlx {

class TDoc;

void InstallSpellingServices();
void RemoveSpellingServices();

// The background tick (the main window's 10 ms timer).
void RunSpellingTick();
// The spelling panel's frame while a scan runs (the 300 ms timer).
void AdvanceSpellingAnimation();
int32_t SpellingAnimationFrame();
// Offers the proofing modules of languages found without a checker, once 5 s passed without
// input (the 100 ms timer's deferred messages).
void OfferMissingModulesWhenIdle();

// The spelling panel: 0 automatic spelling off, else the document's state (1-5).
int32_t SpellingPanelState(TDoc* doc);
std::string SpellingPanelHint(int32_t state);

}  // namespace qlx
