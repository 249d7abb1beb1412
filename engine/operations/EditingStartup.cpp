#include "engine/operations/EditingStartup.h"

#include "engine/operations/DocumentSettingsOperations.h"
#include "engine/operations/FieldEvaluation.h"
#include "engine/operations/FormatStepOperations.h"
#include "engine/operations/FormattingOperations.h"
#include "engine/operations/ListNumbering.h"
#include "engine/operations/ListOperations.h"
#include "engine/operations/ShapeOperations.h"
#include "engine/operations/TableBuilding.h"
#include "engine/operations/TableEditing.h"
#include "engine/operations/TableRowFormats.h"
#include "engine/operations/TextEditing.h"
#include "engine/operations/Typing.h"

namespace qlx {

void RegisterEditingOperations() {
  RegisterDocumentSettingsOperations();
  RegisterFormattingOperations();
  RegisterFormatStepOperations();
  RegisterFieldOperations();
  RegisterTableOperations();
  RegisterTextEditingOperations();
  RegisterTypingOperations();
  RegisterShapeOperations();
  RegisterListOperations();
  RegisterTableBuildingOperations();
  RegisterTableEditingOperations();
  InstallListRenumberer();
}

}  // namespace qlx
