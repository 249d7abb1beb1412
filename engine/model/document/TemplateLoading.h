// Loading a built-in template into a document: the standard templates "Normal.rtf" and
// "Plain.rtf" are read from the program's own RTF text when their files are missing, through
// the installed document loader, as any document is read from memory.
#pragma once

#include "engine/model/document/DocumentLoading.h"
#include "platform/Types.h"

namespace qlx {

class TDoc;

// Loads the built-in template whose standard file name is the name part of `path` into the
// empty document, with `options` set for memory input. False when the name is neither
// "Normal.rtf" nor "Plain.rtf" (ignoring case), or when the loader fails. The options keep
// no pointer into the text after the call.
// FIXME: the document should take `path` as its file name here; the caller does that until
// TDoc carries its file name.
bool LoadBuiltInTemplate(const String& path, TDocOpeningOptions& options, TDoc& doc);

}  // namespace qlx
