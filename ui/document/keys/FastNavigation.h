// Fast navigation: up to ten places (one per digit) marked in any open documents and gone
// back to with Ctrl and the digit. Three quick taps of Ctrl in a document window open the
// small "Fast Navigation" window with ten digit buttons: a digit key or a click marks the
// active document's selection under that digit (one step, "fast navigation"), or empties a
// digit that holds a place. Ctrl+digit goes to the place a digit holds; a digit without one
// leaves the key to its ordinary hot key.
#pragma once

#include "platform/Keys.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;

// The Ctrl-tap count: a key released in a document window (Ctrl counts, any other key
// restarts it); `now` in milliseconds. True when this release opens the window.
bool CountFastNavigationTap(platform::TVirtualKey key, platform::TShiftState shiftAtRelease, uint32_t now);
// Any other key pressed in a document window restarts the count.
void ResetFastNavigationTaps();

// The open document a digit's place lies in, or null (empty, or its document closed: the
// digit is emptied then).
TDoc* FastNavigationSlotDocument(int32_t digit);
// The hint of a digit's button: the document and the page (or, in Draft, the paragraph) of
// its place; empty for an empty digit.
String FastNavigationButtonHint(int32_t digit);
// A digit key or button in the window: empties a digit holding a place (the window stays,
// false), else marks the active document's selection under it (the window closes, true).
bool ToggleFastNavigationSlot(int32_t digit);
// Ctrl+digit: activates the place's document and selects the place; false for an empty digit.
bool RecallFastNavigationSlot(int32_t digit);

// Shows the window modally (the third Ctrl tap).
void ShowFastNavigationWindow();
// Hands the hot-key manager its Ctrl+digit answer (start-up).
void InstallFastNavigation();

}  // namespace qlx
