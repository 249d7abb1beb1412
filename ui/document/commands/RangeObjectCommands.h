// The commands that act on the range objects at the selection: hyperlinks (open, history
// forward, select, copy, delete), the table of contents (update, update page numbers,
// select, copy, delete), fields (update, select, copy, convert to text, delete), notes
// (convert, delete, select references or texts, go to), indexes (select, copy, delete, the
// order of the entry list) and locking the selection.
#pragma once

#include "ui/commands/CommandManager.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;
class TField;

// The range objects of a kind (and field type, 255 any) that meet the selection's non-empty
// ranges, or the caret's place without a selection.
std::vector<TField*> ObjectsAtSelection(TDoc& doc, int kind, uint8_t type);
// The fields of a type (255 any) at the selection, as above.
std::vector<TField*> FieldsAtSelection(TDoc& doc, uint8_t type);

// Whether the index-entry list is sorted alphabetically (else by location).
bool& SortIndexEntriesByName();

void InstallRangeObjectCommands(TCommandManager& manager);

}  // namespace qlx
