// The application's one error handler: every error that escapes an event handler, a timer
// or the idle pass comes here. Before anything else it writes an emergency safe copy of
// every modified document, so that no work is lost whatever follows. An error outside a
// document operation is then only reported; one inside a guarded document operation also
// closes that document (which can no longer be trusted), after offering to save it under
// another name, and keeps its safe copy for the next start's restore offer.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <string>

namespace qlx {

class TDoc;

inline constexpr const char* kDocumentWillBeClosed = "%s. Document \"%s\" will be closed.";
inline constexpr const char* kEmergencySaveQuestion =
    "Document \"%s\" was modified. Quillora could try to save it under a different name. Would you like to save this "
    "document under a different name?";
inline constexpr const char16_t* kEmergencySaveTitle = u"Emergency saving ";

// Installs the handler with the event loop (the main window does at its creation) and
// removes it again.
void InstallApplicationErrorHandler();
void RemoveApplicationErrorHandler();

// The handler itself (what the event loop calls).
void HandleApplicationError(const std::string& message);

// True while the handler closes a failed document: timers, the idle pass and the refresh
// pass do nothing meanwhile.
bool EmergencyInProgress();

// Writes a safe copy of every modified open document, whether or not one was due. The
// number of documents that could not be written.
int WriteEmergencySafeCopies();

// Save As with a dialog title, for the emergency save; installed by the save commands.
// Without one the question is still asked and the safe copy stays for the next start.
using TEmergencySaveAs = std::function<bool(TDoc& doc, const String& dialogTitle)>;
void SetEmergencySaveAs(TEmergencySaveAs saveAs);

}  // namespace qlx
