// The Spotlight of a document window: switching it on and off for the document, handing the
// painter its range and options before every paint, the room above and below the pages that
// lets the first and last lines be centred, and the settings dialog's effect on the open
// windows.
#pragma once

#include "engine/layout/painting/Spotlight.h"

namespace qlx {

class TDoc;
class TDocForm;

// The options as the "Spotlight" and "SpotlightH" view settings give them.
TSpotlightOptions CurrentSpotlightOptions();
// On for the document and not in print preview.
bool SpotlightShown(TDocForm& form);
// The text cursor stays hidden under a Spotlight that hides it.
bool SpotlightHidesCaret(TDocForm& form);

// Before a paint: the painter gets the switch, the current range and the options; the view
// gets its padding (the pages are arranged again when it changed).
void SyncSpotlight(TDocForm& form);

// Switches the document's Spotlight and repaints; leaving it scrolls back by half of the
// padding it took away.
void ToggleSpotlight(TDocForm& form);

// The "Spotlight" command: while the settings were never chosen the settings dialog comes
// first and Cancel ends the command. True when the Spotlight was toggled.
bool RunSpotlightCommand(TDocForm& form);

// The "Spotlight settings" command: the dialog on the stored settings; OK stores them and
// every window with Spotlight on is arranged and painted again. True on OK.
bool RunSpotlightSettings();

// After the caret or the selection moved: the spotlight is evaluated again.
void SpotlightCaretMoved(TDocForm& form);

}  // namespace qlx
