// The properties new tables take, kept in the user's "Default Table.rtf": opening that
// document for editing with a table in it to format, and going back to the built-in
// properties by removing it.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/tables/TableRow.h"

#include <vector>

namespace qlx {

class TDoc;

// New tables ask the open default-table document first (start-up).
void InstallDefaultTableProperties();

bool DefaultTableFileExists();
// Whether the document is the default-table document itself.
bool IsDefaultTableDocument(const TDoc& doc);

// Opens "Default Table.rtf" (a new document to be saved under that name when there is none),
// puts a 10 x 10 table in it when it has no table, selects the table and tells the user how
// to go on.
void EditDefaultTableProperties();

// Asks first; on Yes an open copy is closed without saving and the file is deleted. True when
// the built-in properties are back.
bool RestoreDefaultTableProperties();

// Asks first; on Yes "Default Table.rtf" is written anew holding a table of the given rows
// whose empty cells have the given character formats (per row and cell; an open copy is
// closed without saving first), so new tables take their properties and their cells' fonts.
// True when the file was written.
bool SaveAsDefaultTableProperties(const std::vector<TTableRowFormat>& rows,
                                  const std::vector<std::vector<TCharFormat>>& cellChars = {});
// The character format at the start of each cell of the table that holds paragraph `par`,
// per row and cell.
std::vector<std::vector<TCharFormat>> CellStartCharFormats(TDoc& doc, int32_t par);

}  // namespace qlx
