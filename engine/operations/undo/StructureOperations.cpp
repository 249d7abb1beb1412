/*
 * Starts up the structure-editing families one after another; PerformOperation returns false for
 * any code that has no entry yet.
 */
#include "engine/operations/undo/StructureOperations.h"

#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/operations/text/FragmentCopyMove.h"
#include "engine/operations/formatting/ListOperations.h"
#include "engine/operations/formatting/ParagraphCommands.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/tables/TableEditing.h"

namespace qlx {

// Registering a code again replaces its entry, so if two families shared one, the later call here
// would win.
void RegisterStructureOperations() {
  RegisterListOperations();
  RegisterTableBuildingOperations();
  RegisterTableEditingOperations();
  RegisterContentsAndIndexOperations();
  RegisterParagraphCommands();
  RegisterFragmentCopyMove();
  InstallCollapsedHeadings();
}

}  // namespace qlx
