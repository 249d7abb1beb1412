// Turns the parts of a DOCX package into the rich-text stream the RTF reader reads, so a DOCX
// document enters the model through the same tested steps as every RTF document: document
// settings and properties, fonts and colours met on the way, styles with their based-on
// chains, numbering definitions with their overrides, sections with headers and footers,
// paragraphs, runs, fields, hyperlinks, bookmarks, tables, notes, pictures and text boxes.
// The whole package is translated before the document is touched, so a broken part leaves
// the document as it was.
#pragma once

#include "engine/readers/DocxPackage.h"
#include "platform/Types.h"

#include <utility>
#include <vector>

namespace qlx {

struct TDocxTranslation {
  Bytes Rtf;
  // The caret position the program's own files keep among their properties; -1 when absent.
  int32_t CaretPar = -1;
  int32_t CaretOffset = 0;
  // Hot keys of styles (by their number in the sheet), kept among the program's own records.
  std::vector<std::pair<int32_t, uint32_t>> StyleHotKeys;
};

// The package as rich text; throws TDocxBroken for a damaged or refused part, and returns
// nullopt when the package has no main document.
std::optional<TDocxTranslation> TranslateDocx(TDocxPackage& package);

}  // namespace qlx
