// The Word 97-2003 binary writer: saves a document as a compound file with the streams
// "WordDocument", "1Table" and the summary property sets, the text as one piece (8-bit when
// every character allows it, else UTF-16), character and paragraph properties in formatted
// disk pages, and the style sheet, fonts, sections, bookmarks, fields and document
// properties in the table stream. It registers with the save dispatcher for format code 1.
#pragma once

#include <cstdint>

namespace qlx {

struct TSaveContext;

// Writes the context's document as a Word binary file into its output. 0 when written, 2 when
// the output failed.
uint8_t WriteWordBinary(TSaveContext& context);

// Makes WriteWordBinary the writer of format code 1 at the save dispatcher.
void RegisterWordBinaryWriter();

}  // namespace qlx
