// Making a format the default of new documents: after the user agrees, the change is made to
// the main text of the default template and the template file is written again (unless it
// is open in a window, where the user saves it). The format dialogs' "Default..." buttons
// use it.
#pragma once

#include <functional>
#include <string>

namespace qlx {

class TDoc;

// Asks the question with the note that new documents of the default template change, and on
// Yes runs `change` on the template's document and writes it. True when the template was
// changed (and, when not open, written).
bool ConfirmTemplateDefault(const std::string& question, const std::function<void(TDoc& templateDoc)>& change);

}  // namespace qlx
