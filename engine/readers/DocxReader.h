// The DOCX reader of the loader: opens the package the format test found (or the caller's
// memory), translates its parts and reads the result into the document through the RTF
// reader. A package without a main document, or with a damaged or oversized part, fails the
// load before anything reaches the document, so the loader's own error message is shown and
// nothing is half-loaded.
#pragma once

#include "platform/Types.h"

#include <string_view>

namespace qlx {

class TDoc;
struct TLoadContext;

// The loader's reader of format 2.
bool ReadDocxForLoad(TLoadContext& context);
// The reader that walks the package's XML and fills the document directly.
bool ReadDocxDirectForLoad(TLoadContext& context);
// Registers ReadDocxForLoad with the loader (InstallDocumentLoader).
void RegisterDocxFormatReader();

// The rich text a package in memory translates to; empty when it is no readable DOCX
// package. For tests and fuzzing.
Bytes TranslateDocxBytes(std::string_view package);

}  // namespace qlx
