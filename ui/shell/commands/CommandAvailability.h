// The program-wide availability rules: before a range's executor is asked, the command
// manager checks what every command of the range needs (a document, no selected shapes, text
// selected, not a header being edited, Print Layout ...) and records the reason of the first
// test that fails. Executors then refuse only for what belongs to their own area.
#pragma once

#include "ui/commands/AvailabilityReasons.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// The rules of identifiers below 200000 (and the argument commands above), as the manager
// consults them; false records the reason on the manager.
bool IsEnabledInRange(int32_t id);
bool IsArgumentCommandEnabled(int32_t id);

// Shapes are selected as objects in the command target document (records reason 104).
bool AreObjectsSelected();
// The documents Close & Delete may delete: those chosen in the document bar (or the command
// target alone) that hold their own file open for writing: not untitled, not read-only, not
// opened from a copy, not the Scrapo Bank.
std::vector<TDoc*> GetDeletableDocuments(bool fromDocBar);
// The selection is nothing but end marks of table rows, or, without a selection, the caret
// stands on such a mark: Paste and what pastes like it (the clipboard history's entries)
// have nowhere to put anything.
bool OnlyRowEndsAtSelection(TDoc& doc);
// A page, column or section break in any paragraph from the first to the last selected one.
bool SelectionHasBreakCharacters(TDoc& doc);

}  // namespace qlx
