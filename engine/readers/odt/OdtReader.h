// The ODT reader of the loader: reads an OpenDocument text package (the one the format test
// found, or the caller's memory) straight into the document model: properties, settings,
// styles, list styles, master pages with headers and footers, sections and columns, and the
// body with its fields, notes, bookmarks, links, frames and tables. The package's parts are
// unpacked and parsed with the same caps as DOCX packages before anything reaches the
// document, so a damaged or oversized part fails the load with the loader's own message, and
// an encrypted package is refused with a message that says so.
#pragma once

#include "platform/Types.h"

#include <string_view>

namespace qlx {

struct TLoadContext;

// Shown for a package whose parts are encrypted; the document is not read.
inline constexpr std::string_view kOdtEncryptedRefused =
    "Document \"%s\" cannot be opened because it is encrypted with a password, and Quillora doesn't support "
    "encrypted OpenDocument files.";

// The loader's reader of format 3.
bool ReadOdtForLoad(TLoadContext& context);
// Registers ReadOdtForLoad with the loader (InstallDocumentLoader).
void RegisterOdtFormatReader();

}  // namespace qlx
