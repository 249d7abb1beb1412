// Making a format the default of new documents: after the user agrees, the change is made to
// the main text of the default template and the template file is written again (unless it
// is open in a window, where the user saves it). The format dialogs' "Default..." buttons
// use it.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <memory>
#include <string>

namespace qlx {

class TDoc;

// Asks the question with the note that new documents of the default template change, and on
// Yes runs `change` on the template's document and writes it. True when the template was
// changed (and, when not open, written).
bool ConfirmTemplateDefault(const std::string& question, const std::function<void(TDoc& templateDoc)>& change);

// Writes a template that was loaded without a window back to its file as RTF and frees it
// (its open file keeps writers out while it lives). False, after telling the user, when the
// file cannot be written.
bool WriteHiddenTemplate(std::unique_ptr<TDoc>& loaded, const String& path);
// The same for any document without a window, to a file whose folder exists.
bool WriteHiddenDocument(std::unique_ptr<TDoc>& loaded, const String& path);

}  // namespace qlx
