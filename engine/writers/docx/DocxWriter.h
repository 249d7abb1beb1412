// The DOCX writer: turns a document, or a range of it, into a WordprocessingML package
// (content types, relationships, properties, settings, styles, numbering, the body with its
// sections, headers, footers, notes, tables and pictures). Values the vocabulary has no place
// for travel as the program's own "qlx:" comments, which our reader restores. It registers
// with the save dispatcher for format code 2; the package is built in memory and reaches the
// file through the safe save, so a failed write never costs the old file.
#pragma once

#include <cstdint>

namespace qlx {

struct TSaveContext;

// Writes the context's range of its document as a DOCX package. 0 when written; 2 when the
// package could not be built or the output failed.
uint8_t WriteDocx(TSaveContext& context);

// Makes WriteDocx the writer of format 2 at the save dispatcher.
void RegisterDocxWriter();

}  // namespace qlx
