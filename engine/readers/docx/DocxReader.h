// The DOCX reader of the loader: opens the package the format test found (or the caller's
// memory), parses every part it needs and walks their XML trees into the document: settings
// and properties, styles, numbering, sections with headers and footers, paragraphs, runs,
// fields, hyperlinks, bookmarks, tables, notes, pictures and text boxes. A package without a
// main document, or with a damaged or oversized part, fails the load before anything reaches
// the document, so the loader's own error message is shown and nothing is half-loaded.
#pragma once

namespace qlx {

struct TLoadContext;

// The loader's reader of format 2.
bool ReadDocxForLoad(TLoadContext& context);
// Registers ReadDocxForLoad with the loader (InstallDocumentLoader).
void RegisterDocxFormatReader();

}  // namespace qlx
