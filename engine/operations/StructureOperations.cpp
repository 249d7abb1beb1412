/*
 * Groups the registrations of the units that rebuild document structure, from lists and tables to
 * moved fragments, so that start-up reaches them through one call, and installs the
 * collapsed-heading support after them.
 */
#include "engine/operations/StructureOperations.h"

#include "engine/operations/CollapsedHeadings.h"
#include "engine/operations/ContentsAndIndex.h"
#include "engine/operations/FragmentCopyMove.h"
#include "engine/operations/ListOperations.h"
#include "engine/operations/ParagraphCommands.h"
#include "engine/operations/TableBuilding.h"
#include "engine/operations/TableEditing.h"

namespace qlx {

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
