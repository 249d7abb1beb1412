// Two tables that a deletion brings together become one: the deletion commands ask, before
// they delete, whether what they remove is all that separates two tables, and afterwards, when
// it was and AutoCorrect's table option is on, the rows below take the geometry of the row
// above them ("AutoCorrect", chained to the deletion so that one Undo takes both back).
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;

// Delete with the caret on the empty paragraph between two tables.
bool ForwardDeleteSeparatesTables(TDoc& doc);
// Backspace at the start of a table whose paragraph before is empty and follows a table.
bool BackspaceSeparatesTables(TDoc& doc);
// A single selected range of whole paragraphs that lies between two different tables.
bool SelectionSeparatesTables(TDoc& doc);

// After a deletion that separated two tables: when the caret, with nothing selected, stands
// at the start of a row whose preceding paragraph lies in a table, the rows from there take
// the edges of the row above.
void JoinTablesAtCaret(TDoc& doc);

}  // namespace qlx
