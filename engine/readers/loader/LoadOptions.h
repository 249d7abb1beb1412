// The user's options that a load reads, apart from the option records so that the readers'
// format codes and the records' format names never meet in one unit.
#pragma once

#include "foundation/environment/DocTemplates.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>

namespace qlx {

// "Always show the "File &conversion" dialog when opening plain text files".
bool AlwaysShowFileConversion();
// "Save cursor &position to document files".
bool KeepCaretPositionOfFiles();
// The zoom for opened documents: a percentage, a zoom kind when negative, 0 for none.
int32_t DefaultZoomOfOpenedDocuments();
// "Try opening all encrypted documents with this password."
bool ReusePasswordForAll();
void SetReusePasswordForAll(bool on);
// The file of the template whose formats a file of this format takes (Windows Write and plain
// text), unless the file is itself in the templates folder; nullopt when none applies. The
// setting's name is found in the templates folder (an empty one is "Normal.rtf").
std::optional<TTemplateOpenPlan> TemplateForLoadedFile(int32_t format, const String& fileName);

}  // namespace qlx
