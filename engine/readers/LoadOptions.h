// The user's options that a load reads, apart from the option records so that the readers'
// format codes and the records' format names never meet in one unit.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

// "Save cursor &position to document files".
bool KeepCaretPositionOfFiles();
// The zoom for opened documents: a percentage, a zoom kind when negative, 0 for none.
int32_t DefaultZoomOfOpenedDocuments();
// "Try opening all encrypted documents with this password."
bool ReusePasswordForAll();
void SetReusePasswordForAll(bool on);
// The template whose formats a file of this format takes (Windows Write and plain text),
// unless the file is itself in the templates folder; empty when none applies.
String TemplateForLoadedFile(int32_t format, const String& fileName);

}  // namespace qlx
